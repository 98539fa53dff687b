// The help screen: every frame while Screen is 2, the corners are lit and the help text is
// queued over the board area. The texts are the game's own, spelling included; a chosen language
// puts its own line at each place (the catalogs keep the headings where these have them).
#include "engine/ui/help.h"

#include "engine/shell/lighting.h"
#include "engine/text1252.h"
#include "engine/ui/language.h"
#include "engine/ui/text.h"

// A section heading stands out in the bright font; "DAS STEINELAGER:" has always stood in the
// body font.
namespace {
// Section headings use the bright small font. The one exception is the Steinelager heading, which
// stands in Body like the text lines.
constexpr int Heading = FontSmallBright;
constexpr int Body = FontSmallGreen;
}  // namespace

// The k-th entry is translated through key TText::Help01 + k, so the table's order, not its Y,
// picks the catalog line. Inserting or moving an entry shifts the translation of every later
// entry. For example, "DAS SPIELARTEN-MENÜ:" at y 200 is index 14 and is looked up as Help01 + 14.
// Y runs from 60 upward in steps of 10.
const std::array<TScreenLine, HelpLineCount> HelpLines = {{
    {60, Heading, W1252<"DIE KNÖPFE:">()},
    {70, Body, W1252<"DER START-KNOPF: -STARTET DAS GEWÄHLTE SPIEL">()},
    {80, Body, W1252<"DER NEU  -KNOPF: -NUR BEI EINTRAG IN DIE SIEGERTABELLE NÖTIG">()},
    {90, Body, W1252<"                 -DORT LÖSCHT ER DIE EINGABE">()},
    {100, Body, W1252<"DER ENTER-KNOPF: -NUR BEI EINTRAG IN DIE SIEGERTABELLE NÖTIG">()},
    {110, Body, W1252<"                 -DORT BESTÄTIGT ER DIE EINGABE">()},
    {120, Body, W1252<"DER ENDE -KNOPF: -BEENDET DAS AKTUELLE SPIEL MIT <GAME OVER> ">()},
    {130, Body, W1252<"DER EXIT -KNOPF: -DAS GANZE SPIEL WIRD VERLASSEN">()},
    {140, Body, W1252<"DER SPIEL-KNOPF: -ZEIGT DAS AKTUELLE SPIEL AN">()},
    {150, Body, W1252<"DER HILFE-KNOPF: -ZEIGT DIESE HILFE AN">()},
    {160, Body, W1252<"                  (GRATULIERE, DEN HABEN SIE BEREITS GEFUNDEN)">()},
    {170, Body, W1252<"DER INFO -KNOPF: -ZEIGT INFORMATIONEN AN">()},
    {180, Body, W1252<"DER SOUND-KNOPF: -R. MAUSTASTE: LEISER,  L. MAUSTASTE: LAUTER">()},
    {190, Body, W1252<"DER HELL.-KNOPF: -R. MAUSTASTE: DUNKLER, L. MAUSTASTE: HELLER">()},
    {200, Heading, W1252<"DAS SPIELARTEN-MENÜ:">()},
    {210, Body, W1252<"...BEFINDET SICH RECHTS OBEN. WENN KEIN SPIEL LÄUFT, KLICKEN">()},
    {220, Body, W1252<"SIE AUF EINE SPIELART, UM SIE ANZEIGEN ZU LASSEN.">()},
    {230, Body, W1252<"KLICKEN SIE NUN AUF <START>, UM DIESE SPIELART ZU SPIELEN.">()},
    {240, Heading, W1252<"DIE SIEGER-TAFEL:">()},
    {250, Body, W1252<"...BEFINDET SICH RECHTS UNTEN. SIE ZEIGT DIE ZUR GEWÄHLTEN SPIEL- ">()},
    {260, Body, W1252<"ART GEHÖRENDEN SIEGER AN.">()},
    {270, Body, W1252<"SCHON BALD WERDEN SIE DORT AUCH DRIN STEHEN.">()},
    {280, Heading, W1252<"DAS SPIEL:">()},
    {290, Body, W1252<"ENTNEHMEN SIE MIT DER MAUS STEINE AUS DEM STEINLAGER.">()},
    {300, Body, W1252<"PLATZIEREN SIE DIESE STEINE DANN MIT MIT DER MAUS AUF DEN OBEREN,">()},
    {310, Body, W1252<"HELL DARGESTELLTEN, HEXAGONALEN FELDERN DES SPIELFELDES. KLICKEN">()},
    {320, Body, W1252<"SIE MIT DER LINKEN MAUSTASTE, UM DIE STEINE LOSZULASSEN. SIE">()},
    {330, Body, W1252<"WERDEN NACH UNTEN RUTSCHEN BIS SIE ZUM LIEGEN KOMMEN.">()},
    {340, Body, W1252<"DIE STEINE HABEN UNTERSCHIEDLICHE FARBEN. ">()},
    {350, Body, W1252<"WENN SICH 3 ODER MEHR STEINE GLEICHER FARBE BERÜHREN EXPLODIEREN">()},
    {360, Body, W1252<"SIE. FÜR JEDEN SO ABGERÄUMTEN STEIN GIBT ES PUNKTE. JE MEHR">()},
    {370, Body, W1252<"STEINE AUF EINMAL EXPLODIEREN, UM SO MEHR PUNKTE GIBT ES.">()},
    {380, Body, W1252<"AUCH DIE FELDER DES SPIELFELDES HABEN UNTERSCHIELDICHE FARBEN.">()},
    {390, Body, W1252<"WENN EIN STEIN EXPLODIERT, DER DIE GLEICHE FARBE HAT, WIE DAS">()},
    {400, Body, W1252<"FELD AUF DEM ER LIEGT, DANN GIBT ES DOPPELT SOVOELE PUNKTE DAFÜR.">()},
    {410, Body, W1252<"DAS STEINELAGER:">()},
    {420, Body, W1252<"UNTER DEN EINZELNEN REIHEN DES STEINELAGERS STEHEN ZAHLEN.">()},
    {430, Body, W1252<"JEWEILS EINE DIESER ZAHLEN WIRD SEHR SCHNELL KLEINER. WENN SIE">()},
    {440, Body, W1252<"GLEICH 0 IST, DANN WIRD DIE JEWEILIGE REIHE DES LAGERS MIT 3">()},
    {450, Body, W1252<"STEINEN GEFÜLLT UND DER COUNTDOWN EINER ANDEREN REIHE BEGINNT. ">()},
    {460, Body, W1252<"DER ANFANGSWERT DES COUNTDOWNS SINKT EBENFALLS, NUR LANGSAMER.">()},
    {470, Body, W1252<"DAS SIEHT MAN DARAN, DAS DIE ZAHLEN UNTER DEN ANDEREN REIHEN">()},
    {480, Body, W1252<"LANGSAM KLEINER WERDEN. DAS HAT DEN EFFEKT, DAS IMMER WENIGER">()},
    {490, Body, W1252<"ZEIT VERGEHT, BIS EINE NEUE REIHE MIT STEINEN GEFÜLLT WIRD.">()},
    {500, Body, W1252<"IRGENDWANN WERDEN SIE NICHT MEHR HINTERHERKOMMEN, DAS LAGER ZU">()},
    {510, Body, W1252<"LEEREN. WENN DAS LAGER VOLL IST, DANN IST DAS SPIEL ZU ENDE.">()},
    {520, Body, W1252<"VON ZEIT ZU ZEIT GIBT ES EINEN SOG. AUFFÜLLBONUS, DER DIE BE-">()},
    {530, Body, W1252<"LOHNUNG DAFÜR IST, DAS DIE REIHEN IMMER SCHNELLER VOLL SIND.">()},
}};

namespace {

// A point at which one light is added.
struct TCorner {
  int X;
  int Y;
};
// Four points: x 40 and 660 crossed with y 40 and 560.
constexpr std::array<TCorner, 4> Corners = {{{40, 40}, {660, 40}, {40, 560}, {660, 560}}};

}  // namespace

// Adds the same factor at every corner. The help screen passes 1.3 and the info screen passes 1.5.
void LightScreenCorners(double factor) {
  for (const TCorner& corner : Corners) AddLight(corner.X, corner.Y, factor);
}

// Runs in each frame the help screen is up. It lights the corners, then queues the title at (480,
// 60) and every table line at HelpTextX and its own Y. GameText gives the chosen catalog's line,
// or the table's text when no language is chosen.
void HelpScreen() {
  LightScreenCorners(1.3);
  QueueText(480, 60, FontMediumGreen, 0, GameText(TText::HelpTitle, "HILFE"));
  for (std::size_t k = 0; k < HelpLines.size(); ++k) {
    const TScreenLine& line = HelpLines[k];
    // This relies on Help01 onward being consecutive keys, one per HelpLines entry.
    const auto key = static_cast<TText>(static_cast<std::size_t>(TText::Help01) + k);
    QueueText(HelpTextX, line.Y, line.Font, 0, GameText(key, line.Text));
  }
}
