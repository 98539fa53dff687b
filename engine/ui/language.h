// Languages: while a tick's logic runs, the screens take their texts from here: the catalog of
// the language the app chose, compiled from po/ when the game was built, or the game's original
// texts when no language was chosen (the runner's and the tests' default).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "catalogs.h"
#include "engine/text1252.h"

// The language of TGameOptions::Language when none was chosen: the game's original texts.
inline constexpr int OriginalTexts = -1;

// The catalog of a language code ("en", "de", "fr", "es"), by its index in Catalogs; empty for a
// code the game does not ship.
std::optional<int> FindLanguage(std::string_view code);

// True while the form's options name a catalog.
bool LanguageChosen();

// The text of key in the chosen language; original when no language is chosen.
std::string_view GameText(TText key, std::string_view original);

// The text of key in the chosen language with its "%d" replaced by number (cut at the capacity).
// Only called while a language is chosen: the original texts are put together where they stand.
template <std::size_t Capacity>
void FormatGameText(TText key, int64_t number, TShortString<Capacity>& text) {
  const std::string_view pattern = GameText(key, {});
  const std::size_t at = pattern.find("%d");
  text.Clear();
  if (at == std::string_view::npos) {
    text.Append(pattern);
    return;
  }
  text.Append(pattern.substr(0, at));
  text.AppendNumber(number);
  text.Append(pattern.substr(at + 2));
}
