// The desktop's speakers: the six waves converted once at start to the audio device's format,
// each play a new copy on a free mixer channel with its own volume and pan. The device is opened
// on a thread of its own while the first black frames are shown, so the picture never waits for
// it; no sound is played before the load tick anyway.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/components.h"

struct Mix_Chunk;

class SdlSound {
 public:
  SdlSound() = default;
  // Waits for the device to be opened, then closes it.
  ~SdlSound();
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  // Called once at start, before the first tick: gives every wave its Handle, then opens the
  // audio device and converts the waves to its format in the background. Without a device, or
  // until it is open, the game plays silently; a missing device is said once on stderr.
  void Prepare(WaveList& waves);
  // Starts a new copy of a prepared wave; copies already playing keep their volume and pan.
  void Play(const TWave& wave, int volume, int pan);

 private:
  // A wave's samples as the game holds them, copied for the opening thread.
  struct PendingWave {
    int SampleRate = 0;
    std::vector<int16_t> Samples;
  };

  // On the opening thread: opens the device and converts the pending waves into chunks.
  void OpenDevice(const std::vector<PendingWave>& waves);
  // The wave in the device's format; empty when it cannot be converted.
  static std::vector<uint8_t> Convert(const PendingWave& wave);
  // A free channel for a new copy; when every channel is busy the oldest copy makes room.
  // -1 when there is no channel at all.
  static int FreeChannel();

  // written by the opening thread before ready_ is set; read by the game only after it is set
  bool open_ = false;
  std::vector<std::vector<uint8_t>> converted_;  // the sample data the chunks point into
  std::vector<Mix_Chunk*> chunks_;               // by TWave::Handle; nullptr when silent
  std::atomic<bool> ready_ = false;
  std::thread opener_;
};
