// The catalog compiler: at build time, turns the template and the language catalogs (gettext .po
// files in UTF-8) into one header and one source of fixed tables of Windows-1252 texts, so the
// game reads and allocates nothing for its languages while it runs.
//
//   pocompile OUT_DIR TEMPLATE.pot CODE.po...
//
// Every message carries its key as msgctxt; the template's order gives the keys' order. A catalog
// must translate every key of the template and nothing else. A character the game's fonts lack
// fails the build with the file and line where it stands.
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TMessage {
  std::string Key;
  std::string Id;
  std::string Text;  // UTF-8 as written
  int Line = 0;      // where msgstr starts
  bool Fuzzy = false;
  bool CFormat = false;
};

struct TCatalogFile {
  std::string Path;
  std::string Code;
  std::string Name;  // X-Language-Name of the header: the language's own name
  std::vector<TMessage> Messages;
};

[[noreturn]] void Fail(const std::string& path, int line, const std::string& problem) {
  std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line, problem.c_str());
  std::exit(1);
}

// The contents of a quoted po string, escapes resolved.
std::string Unquote(const std::string& path, int line, const std::string& text) {
  const std::size_t first = text.find('"');
  const std::size_t last = text.rfind('"');
  if (first == std::string::npos || last == first) Fail(path, line, "expected a quoted string");
  std::string out;
  for (std::size_t i = first + 1; i < last; ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i >= last) Fail(path, line, "a backslash ends the string");
    switch (text[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      default: Fail(path, line, std::string("unknown escape \\") + text[i]);
    }
  }
  return out;
}

TCatalogFile ReadCatalog(const std::string& path) {
  std::ifstream in(path);
  if (!in) Fail(path, 0, "cannot be read");
  TCatalogFile file;
  file.Path = path;
  const std::size_t slash = path.find_last_of('/');
  const std::string base = path.substr(slash == std::string::npos ? 0 : slash + 1);
  file.Code = base.substr(0, base.find('.'));

  std::vector<TMessage> all;
  TMessage current;
  std::string* field = nullptr;
  bool open = false;
  bool fuzzy = false;
  bool cformat = false;
  auto finish = [&] {
    if (open) all.push_back(current);
    current = TMessage();
    open = false;
    field = nullptr;
  };
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      finish();
      fuzzy = cformat = false;
      continue;
    }
    if (line[0] == '#') {
      if (line.rfind("#,", 0) == 0) {
        if (line.find("fuzzy") != std::string::npos) fuzzy = true;
        if (line.find("c-format") != std::string::npos) cformat = true;
      }
      continue;
    }
    auto starts = [&](const char* word) { return line.rfind(word, 0) == 0; };
    if (starts("msgctxt ")) {
      finish();
      open = true;
      current.Fuzzy = fuzzy;
      current.CFormat = cformat;
      fuzzy = cformat = false;
      field = &current.Key;
    } else if (starts("msgid ")) {
      if (!open) {
        open = true;
        current.Fuzzy = fuzzy;
        current.CFormat = cformat;
        fuzzy = cformat = false;
      }
      field = &current.Id;
    } else if (starts("msgstr ")) {
      if (!open) Fail(path, number, "msgstr without msgid");
      field = &current.Text;
      current.Line = number;
    } else if (line[0] == '"') {
      if (field == nullptr) Fail(path, number, "a string continues nothing");
      *field += Unquote(path, number, line);
      continue;
    } else {
      Fail(path, number, "not a po line: " + line);
    }
    *field = Unquote(path, number, line.substr(line.find(' ')));
  }
  finish();

  for (TMessage& message : all) {
    if (message.Key.empty() && message.Id.empty()) {
      // the header: the texts are UTF-8, and it may name the language in its own words
      if (message.Text.find("charset=UTF-8") == std::string::npos) {
        Fail(path, message.Line, "the header must declare charset=UTF-8");
      }
      const std::size_t at = message.Text.find("X-Language-Name: ");
      if (at != std::string::npos) {
        const std::size_t from = at + 17;
        file.Name = message.Text.substr(from, message.Text.find('\n', from) - from);
      }
      continue;
    }
    if (message.Key.empty()) Fail(path, message.Line, "a message without its key (msgctxt)");
    file.Messages.push_back(message);
  }
  return file;
}

// The glyphs the game's fonts hold, outside the capitals and digits: the small fonts' punctuation
// and the large fonts' extra signs. Where a character is drawn decides which font it meets; the
// screens' test checks that.
bool FontsHave(unsigned char byte) {
  if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')) return true;
  for (const char c : std::string(" .,;:-_!?+/\\[]=*<>()&@")) {
    if (static_cast<unsigned char>(c) == byte) return true;
  }
  return byte == 0xC4 || byte == 0xD6 || byte == 0xDC;  // Ä Ö Ü
}

// UTF-8 to Windows-1252; a character the fonts lack stops the build. "%d" stands for a number in
// the texts marked c-format.
std::string To1252(const TCatalogFile& file, const TMessage& message) {
  std::string out;
  const std::string& text = message.Text;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    unsigned code = lead;
    std::size_t length = 1;
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      code = lead & 0x0Fu;
      length = 3;
    } else if (lead >= 0xC0) {
      code = lead & 0x1Fu;
      length = 2;
    } else if (lead >= 0x80) {
      Fail(file.Path, message.Line, "not UTF-8");
    }
    if (length == 4 || i + length > text.size()) {
      Fail(file.Path, message.Line, "a character the game's fonts lack in \"" + text + "\"");
    }
    for (std::size_t k = 1; k < length; ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    if (message.CFormat && code == '%' && i + 1 < text.size() && text[i + 1] == 'd') {
      out += "%d";
      i += 2;
      continue;
    }
    if (code > 0xFF || !FontsHave(static_cast<unsigned char>(code))) {
      std::string shown = text.substr(i, length);
      Fail(file.Path, message.Line,
           "the game's fonts have no \"" + shown + "\" (in \"" + text + "\")");
    }
    out += static_cast<char>(code);
    i += length;
  }
  return out;
}

std::string CLiteral(const std::string& bytes) {
  std::string out = "\"";
  char hex[8];
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\' && byte != '?') {
      out += c;
    } else {
      std::snprintf(hex, sizeof hex, "\\%03o", byte);
      out += hex;
    }
  }
  return out + "\"";
}

void Write(const std::string& path, const std::string& text) {
  std::ifstream old(path, std::ios::binary);
  std::stringstream kept;
  kept << old.rdbuf();
  if (old && kept.str() == text) return;  // unchanged: nothing that includes it rebuilds
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) Fail(path, 0, "cannot be written");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: pocompile OUT_DIR TEMPLATE.pot CODE.po...\n");
    return 2;
  }
  const std::string outDir = argv[1];
  const TCatalogFile templ = ReadCatalog(argv[2]);
  std::map<std::string, int> keyLine;
  std::map<std::string, bool> keyFormat;  // the template says which texts hold a number
  for (const TMessage& message : templ.Messages) {
    keyFormat[message.Key] = message.CFormat;
    if (!keyLine.emplace(message.Key, message.Line).second) {
      Fail(templ.Path, message.Line, "the key " + message.Key + " is there twice");
    }
  }

  std::vector<TCatalogFile> catalogs;
  std::vector<std::vector<std::string>> texts;
  for (int i = 3; i < argc; ++i) {
    TCatalogFile file = ReadCatalog(argv[i]);
    std::map<std::string, std::string> byKey;
    for (TMessage& message : file.Messages) {
      if (keyLine.count(message.Key) == 0) {
        Fail(file.Path, message.Line, "the key " + message.Key + " is not in the template");
      }
      if (message.Fuzzy) Fail(file.Path, message.Line, "a fuzzy translation of " + message.Key);
      if (message.Text.empty()) Fail(file.Path, message.Line, message.Key + " is not translated");
      message.CFormat = keyFormat[message.Key];
      if (!byKey.emplace(message.Key, To1252(file, message)).second) {
        Fail(file.Path, message.Line, "the key " + message.Key + " is there twice");
      }
    }
    std::vector<std::string> row;
    for (const TMessage& message : templ.Messages) {
      auto found = byKey.find(message.Key);
      if (found == byKey.end()) Fail(file.Path, 0, "no translation of " + message.Key);
      row.push_back(found->second);
    }
    if (file.Name.empty()) Fail(file.Path, 1, "the header has no X-Language-Name");
    texts.push_back(row);
    catalogs.push_back(file);
  }

  std::string header =
      "// The game's texts in every language it ships: generated by the catalog compiler from\n"
      "// po/*.po when the game is built. Do not edit.\n"
      "#pragma once\n\n#include <array>\n#include <cstdint>\n#include <string_view>\n\n"
      "// The keys of the game's texts, in the template's order.\n"
      "enum class TText : uint16_t {\n";
  for (const TMessage& message : templ.Messages) header += "  " + message.Key + ",\n";
  header += "};\n\ninline constexpr int TextKeyCount = " + std::to_string(templ.Messages.size()) +
            ";\ninline constexpr int CatalogCount = " + std::to_string(catalogs.size()) +
            ";\n\n// One language: its code (the catalog's file name), its own name in UTF-8 (for the\n"
            "// apps' menus), its texts in Windows-1252 by key.\nstruct TCatalog {\n  std::string_view Code;\n"
            "  std::string_view Name;\n  std::array<std::string_view, TextKeyCount> Texts;\n};\n\n"
            "extern const std::array<TCatalog, CatalogCount> Catalogs;\n";

  std::string source =
      "// The game's texts in every language it ships: generated by the catalog compiler from\n"
      "// po/*.po when the game is built. Do not edit.\n"
      "#include \"catalogs.h\"\n\nconst std::array<TCatalog, CatalogCount> Catalogs = {{\n";
  for (std::size_t c = 0; c < catalogs.size(); ++c) {
    source += "    {" + CLiteral(catalogs[c].Code) + ", " +
              CLiteral(catalogs[c].Name) +
              ", {{\n";
    for (const std::string& text : texts[c]) source += "        " + CLiteral(text) + ",\n";
    source += "    }}},\n";
  }
  source += "}};\n";

  Write(outDir + "/catalogs.h", header);
  Write(outDir + "/catalogs.cpp", source);
  return 0;
}
