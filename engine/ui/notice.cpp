// Notices: every tick on every screen, a posted notice's lines are queued over the board until
// its time runs out.
#include "engine/ui/notice.h"

#include <array>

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
    QueueText(NoticeX, NoticeY + NoticeLineStep * line, NoticeFont, 0, NoticeLine(Shown, line));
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
