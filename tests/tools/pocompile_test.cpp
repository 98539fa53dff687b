// The catalog compiler, run as its own program on small catalogs in a scratch folder: what it
// writes for a good catalog, and how it names the file and line of a bad one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path CompilerPath = TARVOLIN_BUILD_DIR "/pocompile";

constexpr const char* Header =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"X-Language-Name: Deutsch\\n\"\n\n";

class PoCompileTest : public testing::Test {
 protected:
  // Each test gets a folder named after the process id; it is cleared first so files left there by
  // an earlier run cannot leak into the result.
  PoCompileTest()
      : dir_(fs::temp_directory_path() / ("pocompile-" + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The template lists Ready before Place, while the good catalog lists Place first, so the
    // order checked in catalogs.h can only come from the template.
    Write("tarvolin.pot", std::string(Header) +
                              "msgctxt \"Ready\"\nmsgid \"SPIEL FERTIG\"\nmsgstr \"\"\n\n"
                              "#, c-format\nmsgctxt \"Place\"\nmsgid \"PLATZ %d\"\nmsgstr \"\"\n");
  }
  ~PoCompileTest() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the compiler reads it.
    std::ofstream(dir_ / name) << text;
  }
  std::string Read(const std::string& name) {
    std::stringstream text;
    text << std::ifstream(dir_ / name).rdbuf();
    return text.str();
  }
  // Exit code and what the compiler said on its error stream.
  std::pair<int, std::string> Compile(const std::string& catalog) {
    Write("de.po", catalog);
    // Every path is wrapped in single quotes so a temp folder with spaces survives the shell; the
    // arguments are the output folder, the template and the catalog, and stderr goes to the file
    // errors.
    const std::string command = "'" + CompilerPath.string() + "' '" + dir_.string() + "' '" +
                                (dir_ / "tarvolin.pot").string() + "' '" +
                                (dir_ / "de.po").string() + "' 2>'" +
                                (dir_ / "errors").string() + "'";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, and WEXITSTATUS takes the program's exit code out of it.
    return {WEXITSTATUS(status), Read("errors")};
  }

  fs::path dir_;
};

TEST_F(PoCompileTest, AGoodCatalogBecomesTablesOfWindows1252Bytes) {
  const auto [exit, errors] =
      Compile(std::string(Header) +
              "msgctxt \"Place\"\nmsgid \"PLATZ %d\"\nmsgstr \"PLATZ %d\"\n\n"
              "msgctxt \"Ready\"\nmsgid \"SPIEL FERTIG\"\nmsgstr \"SPIEL \"\n\"LÄUFT\"\n");
  ASSERT_EQ(exit, 0) << errors;
  const std::string header = Read("catalogs.h");
  EXPECT_NE(header.find("  Ready,\n  Place,\n"), std::string::npos) << "the template's order";
  const std::string source = Read("catalogs.cpp");
  // Ä arrives as UTF-8 and must come out as the single Windows-1252 byte 0xC4, written as the
  // octal escape \304.
  EXPECT_NE(source.find("\"SPIEL L\\304UFT\""), std::string::npos) << source;  // Ä is 0xC4
  EXPECT_NE(source.find("\"PLATZ %d\""), std::string::npos) << source;
}

TEST_F(PoCompileTest, ABadCatalogIsNamedWithItsLineAndWritesNothing) {
  struct TCase {
    const char* Body;
    const char* Says;
  };
  const TCase cases[] = {
      {"msgctxt \"Ready\"\nmsgid \"SPIEL FERTIG\"\nmsgstr \"PRÊT\"\n", "de.po:8: the game's fonts have no \"Ê\""},
      {"msgctxt \"Ready\"\nmsgid \"SPIEL FERTIG\"\nmsgstr \"fertig\"\n", "de.po:8: the game's fonts have no \"f\""},
      {"msgctxt \"Ready\"\nmsgid \"SPIEL FERTIG\"\nmsgstr \"\"\n", "Ready is not translated"},
      {"#, fuzzy\nmsgctxt \"Ready\"\nmsgid \"SPIEL FERTIG\"\nmsgstr \"BEREIT\"\n", "fuzzy"},
      {"msgctxt \"Gone\"\nmsgid \"X\"\nmsgstr \"Y\"\n", "the key Gone is not in the template"},
      {"msgctxt \"Ready\"\nmsgid \"SPIEL FERTIG\"\nmsgstr \"FERTIG\"\n", "no translation of Place"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Body);
    // The loop's cases share one folder, so a catalogs.cpp from an earlier case is removed before
    // each run.
    fs::remove(dir_ / "catalogs.cpp");
    const auto [exit, errors] = Compile(std::string(Header) + c.Body);
    EXPECT_NE(exit, 0);
    EXPECT_NE(errors.find(c.Says), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(dir_ / "catalogs.cpp"));
  }
}

}  // namespace
