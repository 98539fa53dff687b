// Notices: a short message in the game's own large font over the board, shown for a few seconds
// when something outside the game went wrong (the winners file). Play goes on under it. And the
// pause picture the desktop shows while the game stands still.
#pragma once

enum class TNotice {
  None,
  WinnersReadOnly,  // the winners file is there but could not be read: no save in this run
  WinnersNotSaved,  // a confirmed entry could not be written to the winners file
};

// Ticks a notice stays on the screen, about five seconds.
inline constexpr int NoticeTicks = 150;

// Called by the winners file when a load or a save fails. Shows the notice from the next queued
// frame for NoticeTicks ticks; a newer notice replaces the one on the screen.
void PostNotice(TNotice notice);
// Called by the control panel once per tick on every screen: queues the notice's lines while it
// lasts and counts its time down.
void QueueNotice();
// No notice is shown.
void ResetNotices();
// The notice on the screen now, TNotice::None when there is none.
TNotice CurrentNotice();
// The lines of a notice, top to bottom.
inline constexpr int NoticeLines = 3;
const char* NoticeLine(TNotice notice, int line);

// Called by the form when the desktop pauses the game, between ticks: the frame last shown is
// dimmed to half its brightness and "PAUSE" and "WEITER MIT P" are drawn over it. Uses the text
// queue, which the next tick empties again, so the game never sees it.
void DrawPauseOverlay();
