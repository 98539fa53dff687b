// The language of the web game: read once, when the page starts the game.
#include "app/web/page_language.h"

#include <array>
#include <cctype>

#include "engine/ui/language.h"

namespace {

constexpr std::string_view FallbackLanguage = "en";
constexpr std::size_t LongestCode = 8;

// The shipped catalog of a tag's language part ("fr" of "fr-CA"), if there is one.
std::optional<int> CatalogOfTag(std::string_view tag) {
  tag = tag.substr(0, tag.find_first_of("-_"));
  while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
  if (tag.empty() || tag.size() > LongestCode) return std::nullopt;
  std::array<char, LongestCode> code{};
  for (std::size_t i = 0; i < tag.size(); ++i) {
    code[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(tag[i])));
  }
  return FindLanguage({code.data(), tag.size()});
}

}  // namespace

int PageLanguage(std::string_view asked, std::string_view preferred) {
  if (const auto catalog = CatalogOfTag(asked)) return *catalog;
  while (!preferred.empty()) {
    const auto comma = preferred.find(',');
    if (const auto catalog = CatalogOfTag(preferred.substr(0, comma))) return *catalog;
    if (comma == std::string_view::npos) break;
    preferred.remove_prefix(comma + 1);
  }
  return FindLanguage(FallbackLanguage).value_or(OriginalTexts);
}
