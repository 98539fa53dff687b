// Clips: a record played back with its own frames and written as an animated WebP
// (`tarvolin-headless --clip`). Run on the command line, never in a game.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct TClipOptions {
  int64_t From = -1;   // the first game tick shown; -1: 20 seconds before the end
  int64_t To = -1;     // the last; -1: the game's end
  int Speed = 1;       // every Speed-th tick is shown, each for one tick's time
  double Scale = 1.0;  // the picture's size against 800 x 600
};

struct TClipResult {
  std::string Problem;  // empty when the clip was written
  int Frames = 0;       // frames in the file (repeated pictures are one frame shown longer)
  int Ticks = 0;        // game ticks the clip covers
  std::size_t Bytes = 0;
};

// Plays the record and writes the clip to out.
TClipResult WriteClip(std::span<const uint8_t> record, const TClipOptions& options,
                      const std::string& out);

// `--clip FILE out.webp [--from T] [--to T] [--speed N] [--scale S]`: exit 0 when written, 2 on
// a bad command line or a record that is refused, 1 when the clip cannot be made or written.
int ClipMain(int argc, char** argv);
