// The desktop's speakers: the six waves converted once at start to the audio device's rate, each
// play a new copy mixed by our own voices at its exact volume and pan. The device is opened on a
// thread of its own while the first black frames are shown, so the picture never waits for it;
// no sound is played before the load tick anyway.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/components.h"
#include "platform/sound_gain.h"

class SdlSound {
 public:
  SdlSound() = default;
  // Waits for the device to be opened, then closes it.
  ~SdlSound();
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  // Called once at start, before the first tick: gives every wave its Handle, then opens the
  // audio device and converts the waves to its rate in the background. Without a device, or
  // until it is open, the game plays silently; a missing device is said once on stderr.
  void Prepare(WaveList& waves);
  // Starts a new copy of a prepared wave; copies already playing keep their volume and pan.
  void Play(const TWave& wave, int volume, int pan);
  // The device is open and the voices are mixed into it: from now on a play is heard.
  bool Ready() const { return ready_.load(std::memory_order_acquire); }

 private:
  // A wave's samples as the game holds them, copied for the opening thread.
  struct TPendingWave {
    int SampleRate = 0;
    std::vector<int16_t> Samples;
  };
  // A play on its way from the game's thread to the audio thread.
  struct TPlay {
    int Handle = -1;
    TVoiceGains Gains;
  };
  // One copy of a wave being mixed; owned by the audio thread.
  struct TVoice {
    const int16_t* Samples = nullptr;  // nullptr for a free voice
    std::size_t Length = 0;
    std::size_t Position = 0;
    TVoiceGains Gains;
    uint64_t Started = 0;
  };
  // copies overlap freely: a settling stone may start a sound in every tick
  static constexpr std::size_t VoiceCapacity = 64;
  static constexpr uint32_t PlayQueueCapacity = 64;

  // On the opening thread: opens the device, converts the pending waves and hooks in the voices.
  void OpenDevice(const std::vector<TPendingWave>& waves);
  // The wave as mono samples at the device's rate; empty when it cannot be converted.
  static std::vector<int16_t> Convert(const TPendingWave& wave, int deviceRate);

  // Runs on the audio thread for every block of samples: starts the queued plays and adds every
  // voice to the block.
  static void MixVoices(void* self, uint8_t* stream, int bytes);
  // A queued play takes a free voice; when every voice is busy the oldest copy makes room.
  void StartQueuedPlays();

  // written by the opening thread before ready_ is set; read by the game only after it is set
  bool open_ = false;
  int deviceChannels_ = 0;
  std::vector<std::vector<int16_t>> converted_;  // mono samples at the device's rate, by Handle
  std::atomic<bool> ready_ = false;              // the voices are hooked into the device
  std::thread opener_;

  // A queue of one writer (Play) and one reader (the audio thread), with no lock and no allocation.
  std::array<TPlay, PlayQueueCapacity> plays_{};
  std::atomic<uint32_t> playsQueued_{0};
  std::atomic<uint32_t> playsTaken_{0};
  std::array<TVoice, VoiceCapacity> voices_{};
  uint64_t voicesStarted_ = 0;
};
