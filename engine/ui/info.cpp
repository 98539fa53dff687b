// The info screen: every frame while Screen is 3, the corners are lit and the game's name, the
// maker's other games and the addresses are queued over the board area.
#include "engine/ui/info.h"

#include "engine/text1252.h"
#include "engine/ui/language.h"
#include "engine/ui/text.h"

// Running text in green, the names of the games and the addresses in blue. The addresses use the
// reserved name EXAMPLE: they lead nowhere real.
namespace {
constexpr int Text = FontMediumGreen;
constexpr int Name = FontMediumBlue;
}  // namespace

const std::array<TScreenLine, InfoLineCount> InfoLines = {{
    {60, Text, "TARVOLIN 1.0 FREEWARE 2026"},
    {160, Text, "WEITERE FREEWARESPIELE VON"},
    {180, Text, "WWW.TARVOLIN.EXAMPLE:"},
    {200, Name, "-FUNKENFLUG"},
    {220, Text, " ,EIN FLINKES GESCHICKSPIEL"},
    {240, Text, " ,MIT FUNKEN UND SPIEGELN"},
    {260, Name, W1252<"-WÜRFELTURM">()},
    {280, Text, W1252<" ,STAPELN SIE DIE WÜRFEL">()},
    {300, Text, W1252<" ,SO HOCH SIE KÖNNEN">()},
    {320, Name, "-MURMELBAHN"},
    {340, Text, " ,BAUEN SIE IHRE BAHN UND"},
    {360, Text, "  LASSEN SIE DIE KUGELN ROLLEN"},
    {380, Name, "-FARBFLUT & FARBFLUT 2"},
    {400, Text, W1252<" ,FÜR DIE GANZE FAMILIE">()},
    {440, Text, "ALLES BEI:"},
    {460, Name, "           WWW.TARVOLIN.EXAMPLE"},
    {480, Text, "KONTAKT:"},
    {500, Name, "           POST@TARVOLIN.EXAMPLE"},
}};

void InfoScreen() {
  LightScreenCorners(1.5);
  for (std::size_t k = 0; k < InfoLines.size(); ++k) {
    const TScreenLine& line = InfoLines[k];
    const auto key = static_cast<TText>(static_cast<std::size_t>(TText::Info01) + k);
    QueueText(InfoTextX, line.Y, line.Font, 0, GameText(key, line.Text));
  }
}
