// The first-run guide and the store hint: every tick while the app has turned them on (never in
// the runner or the engine's default), after the control panel. The guide's steps stand over the
// board, one per click; the hint points at the store once per run when its empty rows run low.
#pragma once

inline constexpr int GuideSteps = 4;
// How long the store hint stays, about five seconds.
inline constexpr int HintTicks = 150;
// The hint comes when no more than this many store rows are empty.
inline constexpr int HintEmptyRows = 3;

// Called by the form once per tick after the control panel: starts the guide on the first tick
// when TGameOptions::GuideAtStart is set, and with TGameOptions::Hints each time the help screen
// is entered; a click moves it on (the click that opened the help screen does not); queues the
// shown step's texts and the hint's.
void GuideStep();
// Called by the form between the objects and the text: darkens the board under the guide's and
// the hint's texts so they read well on any stones.
void ShadeUnderGuide();
// The step shown, 1..GuideSteps; 0 when the guide is not shown.
int GuideShown();
// True while the store hint is shown.
bool HintShown();
// No guide shown or started yet, no hint given: as at program start.
void ResetGuide();
