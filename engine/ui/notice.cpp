// Notices: every tick on every screen, a posted notice's lines are queued over the board until
// its time runs out; between ticks, the pause picture over the last frame.
#include "engine/ui/notice.h"

#include <array>
#include <string_view>

#include "engine/shell/drawing.h"
#include "engine/shell/form.h"
#include "engine/ui/language.h"
#include "engine/ui/text.h"

namespace {

constexpr int NoticeFont = FontMediumGreen;
// Below the exit dialog's texts, so both can be read at once.
constexpr int NoticeX = 240;
constexpr int NoticeY = 320;
constexpr int NoticeLineStep = 20;

using TNoticeText = std::array<const char*, NoticeLines>;
constexpr std::array<TNoticeText, 3> NoticeTexts = {{
    {"", "", ""},
    {"SIEGERLISTE NICHT", "LESBAR: SIE WIRD", "NICHT GESPEICHERT"},
    {"SIEGERLISTE KONNTE", "NICHT GESPEICHERT", "WERDEN"},
}};

// The same notices in the chosen language, line by line; the first row stands for no notice,
// which is never queued.
constexpr std::array<std::array<TText, NoticeLines>, 3> NoticeKeys = {{
    {TText::Dialog3, TText::Dialog3, TText::Dialog3},
    {TText::NoticeReadOnly1, TText::NoticeReadOnly2, TText::NoticeReadOnly3},
    {TText::NoticeNotSaved1, TText::NoticeNotSaved2, TText::NoticeNotSaved3},
}};

constexpr int PauseFont = FontLargeGold;
constexpr int PauseY = 280;
constexpr int PauseHintFont = FontMediumGreen;
constexpr int PauseHintY = 320;

TNotice Shown = TNotice::None;
int TicksLeft = 0;

}  // namespace

void PostNotice(TNotice notice) {
  Shown = notice;
  TicksLeft = notice == TNotice::None ? 0 : NoticeTicks;
}

void QueueNotice() {
  if (TicksLeft <= 0) return;
  for (int line = 0; line < NoticeLines; ++line) {
    QueueText(NoticeX, NoticeY + NoticeLineStep * line, NoticeFont, 0,
              GameText(NoticeKeys[static_cast<int>(Shown)][line], NoticeLine(Shown, line)));
  }
  if (--TicksLeft == 0) Shown = TNotice::None;
}

TNotice CurrentNotice() {
  return Shown;
}

const char* NoticeLine(TNotice notice, int line) {
  return NoticeTexts[static_cast<int>(notice)][line];
}

void ResetNotices() {
  Shown = TNotice::None;
  TicksLeft = 0;
}

// ---------------------------------------------------------------------------------------------
// THE PAUSE PICTURE

namespace {

// Text centred on the picture; a text's characters start one advance to the right of its x.
void QueueCentred(int y, int font, std::string_view text) {
  const int advance = FontAdvance(font);
  const int width = static_cast<int>(text.size()) * advance;
  QueueText(DisplayWidth / 2 - width / 2 - advance, y, font, 0, text);
}

}  // namespace

void DrawPauseOverlay() {
  if (Form1 == nullptr) return;
  PictureSurface& picture = Form1->DXDraw1.Surface();
  for (int y = 0; y < picture.Height(); ++y) {
    TPixel* row = picture.Row(y);
    // every channel of RGB565 halved at once
    for (int x = 0; x < picture.Width(); ++x) row[x] = static_cast<TPixel>((row[x] >> 1) & 0x7BEF);
  }
  ResetTextQueue();
  QueueCentred(PauseY, PauseFont, GameText(TText::PauseTitle, "PAUSE"));
  QueueCentred(PauseHintY, PauseHintFont, GameText(TText::PauseResume, "WEITER MIT P"));
  DrawTextQueue();
}
