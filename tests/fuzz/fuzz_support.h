// Shared by the fuzz targets: a scratch working directory of their own, and a finding that stops
// the run with a message.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Moves the process into a fresh directory under the system's temporary folder, so the files a
// target writes (the winners file, an input copied to disk) never land in the source tree. The
// paths on libFuzzer's command line (corpora, inputs, the dictionary, where findings go) keep
// meaning what they meant where the fuzzer was started: relative ones are made absolute, and
// findings go there, not into the scratch directory.
inline void EnterScratchDirectory(const char* name, int* argc, char*** argv) {
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  const std::filesystem::path origin = std::filesystem::current_path();
  const auto fromOrigin = [&](std::string_view path) {
    return path.empty() || path.front() == '/' ? std::string(path) : (origin / path).string();
  };
  bool artifactPrefixGiven = false;
  for (int i = 0; i < *argc; ++i) {
    const std::string_view argument = (*argv)[i];
    std::string rewritten(argument);
    if (i > 0 && !argument.starts_with('-')) {
      rewritten = fromOrigin(argument);
    } else {
      for (const std::string_view flag : {"-dict=", "-artifact_prefix=", "-exact_artifact_path="}) {
        if (!argument.starts_with(flag)) continue;
        rewritten = std::string(flag) + fromOrigin(argument.substr(flag.size()));
        if (flag == "-artifact_prefix=") artifactPrefixGiven = true;
      }
    }
    arguments.push_back(rewritten);
  }
  if (!artifactPrefixGiven) arguments.push_back("-artifact_prefix=" + origin.string() + "/");
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(arguments.size());
  *argv = pointers.data();

  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
    std::perror("cannot make a scratch directory");
    std::abort();
  }
}

// A finding: libFuzzer keeps the input that led here.
[[noreturn]] inline void Finding(std::string_view what) {
  std::fprintf(stderr, "FINDING: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

inline void WriteInput(const char* path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) ||
      std::fclose(file) != 0) {
    std::perror(path);
    std::abort();
  }
}
