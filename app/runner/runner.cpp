// The headless runner: runs a script line by line as each line is reached, so the lines before a
// bad one have run and nothing after it does.
#include "app/runner/runner.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "app/harness/headless_game.h"
#include "app/runner/runner_script.h"

namespace {

constexpr int ExitBadLine = 2;
constexpr int ExitCannotStart = 1;

// Runs the script to its end or to its first bad line.
int RunScript(std::istream& script, std::string_view scriptName, TRunTrace* trace) {
  TRunner runner(trace);
  std::string line;
  int lineNumber = 1;
  for (; std::getline(script, line); ++lineNumber) {
    const TParsed parsed = ParseLine(line);
    std::string problem = parsed.Problem;
    if (problem.empty() && parsed.Command) problem = runner.Run(*parsed.Command);
    if (!problem.empty()) {
      std::cerr << "tarvolin-headless: " << scriptName << ": line " << lineNumber << ": " << problem
                << '\n';
      return ExitBadLine;
    }
  }
  // a script that stops on a read error is not a shorter script
  if (script.bad()) {
    std::cerr << "tarvolin-headless: " << scriptName << ": line " << lineNumber
              << ": cannot read the script\n";
    return ExitBadLine;
  }
  return 0;
}

}  // namespace

int RunnerMain(int argc, char** argv, TRunTrace* trace) {
  if (argc >= 2 && IsReplayTool(argv[1])) {
    FindArtBesideThisProgram(argv[0]);
    return ReplayToolMain(argc, argv);
  }
  if (argc != 2) {
    std::cerr << "usage: tarvolin-headless SCRIPT   (a file, or - for standard input)\n";
    return ExitBadLine;
  }
  FindArtBesideThisProgram(argv[0]);
  const std::string_view scriptName = argv[1];
  std::ifstream file;
  if (scriptName != "-") {
    // a directory opens like a file on some systems and then reads as nothing
    std::error_code error;
    if (std::filesystem::is_directory(argv[1], error)) {
      std::cerr << "tarvolin-headless: cannot read the script " << scriptName
                << ": it is a directory\n";
      return ExitBadLine;
    }
    file.open(argv[1]);
    if (!file) {
      std::cerr << "tarvolin-headless: cannot read the script " << scriptName << '\n';
      return ExitBadLine;
    }
  }
  try {
    return RunScript(scriptName == "-" ? std::cin : file, scriptName, trace);
  } catch (const std::exception& error) {
    // the game's own words when it cannot start, such as a missing picture
    std::cerr << "tarvolin: " << error.what() << '\n';
    return ExitCannotStart;
  }
}
