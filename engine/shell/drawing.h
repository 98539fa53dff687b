// Scene drawing: after the logic of a tick, the lit floor, the pool objects in layer order with
// the screen swing, and the queued text on top, all onto the back buffer of Form1.
#pragma once

#include <cstdint>

class PictureSurface;

// The frame loop clears the back buffer to black at the start of every tick.
inline constexpr uint16_t ClearColour = 0;

// The screen swing that explosions start.
inline int32_t ShakeAmount = 0;    // amplitude in pixels, lowered by 1 per tick, at most 10
inline int32_t ShakePrevious = 0;  // amplitude left by the last swing step; 0 starts afresh
inline double ShakeAngle = 0.0;    // phase in radians, grows by pi per step

// Program start: no swing.
void ResetShake();
// An explosion: the screen swings two pixels to either side, fading out.
void StartShake();

// The frame loop calls these four once per tick, in this order, after the logic. Nothing is drawn
// while there is no Form1, and a sheet that is not loaded draws nothing; neither is an error.

// Lowers the swing by one step and turns its phase by half a swing.
void UpdateShake();
// Lights every floor tile, then draws it from the floor sheet by its brightness and pattern.
// Expects the back buffer as the clear left it under the floor.
void DrawFloor();
// Draws every live object that meets the screen horizontally, lower layers first, swung
// sideways, clipped to the screen.
void DrawObjects();
// Draws every text-queue entry with a glyph, in queue order, so later text covers earlier text.
// With TGameOptions::ShadeUnderText, the board under the glyphs is shaded first.
void DrawTextQueue();
// The open area of the board and the screens, inside the frame pieces.
inline constexpr int BoardAreaLeft = 100;
inline constexpr int BoardAreaTop = 60;
inline constexpr int BoardAreaRight = 590;  // exclusive
inline constexpr int BoardAreaBottom = 540;  // exclusive
// The shade reaches this far beyond a glyph's cell, so the ring around its strokes is shaded.
inline constexpr int ShadeMargin = 2;
// Darkens the board under every queued glyph that lies over it (not the exit dialog's texts,
// which lie on the dialog box) to a quarter of its brightness, each pixel once however many
// glyph cells cover it. Called by DrawTextQueue when the option is on.
void ShadeUnderQueuedText();
// Draws text-queue entry e from sheet, the sheet of the entry's font: a plain keyed copy, or an
// additive blend for a large font with an AddStrength above 0. Called by DrawTextQueue.
void DrawTextEntry(int e, const PictureSurface& sheet);
