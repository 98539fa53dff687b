// Languages: the lookup of the game's texts in the chosen catalog, every tick while the screens
// queue their texts. Reads fixed tables only; nothing is allocated.
#include "engine/ui/language.h"

#include "engine/shell/form.h"

std::optional<int> FindLanguage(std::string_view code) {
  for (int k = 0; k < CatalogCount; ++k) {
    if (Catalogs[static_cast<std::size_t>(k)].Code == code) return k;
  }
  return std::nullopt;
}

bool LanguageChosen() {
  const int language = GameOptions().Language;
  return language >= 0 && language < CatalogCount;
}

std::string_view GameText(TText key, std::string_view original) {
  if (!LanguageChosen()) return original;
  return Catalogs[static_cast<std::size_t>(GameOptions().Language)]
      .Texts[static_cast<std::size_t>(key)];
}
