// The desktop's speakers: the six waves converted once at start to the audio device's rate,
// each play a new copy mixed by our own voices at its exact volume and pan.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/components.h"
#include "platform/sound_gain.h"

class SdlSound {
 public:
  // Opens the audio device. Without one the game plays silently and says so once on stderr.
  SdlSound();
  ~SdlSound();
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  // Called once at start, before the first tick: converts every wave to the device's format and
  // sets its Handle. Waves that cannot be converted keep Handle -1 and stay silent.
  void Prepare(WaveList& waves);
  // Starts a new copy of a prepared wave; copies already playing keep their volume and pan.
  void Play(const TWave& wave, int volume, int pan);

 private:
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

  // Runs on the audio thread for every block of samples: starts the queued plays and adds every
  // voice to the block.
  static void MixVoices(void* self, uint8_t* stream, int bytes);
  // A queued play takes a free voice; when every voice is busy the oldest copy makes room.
  void StartQueuedPlays();

  bool open_ = false;
  bool mixing_ = false;  // the voices are hooked into the device
  int deviceChannels_ = 0;
  std::vector<std::vector<int16_t>> converted_;  // mono samples at the device's rate, by Handle

  // A queue of one writer (Play) and one reader (the audio thread), with no lock and no allocation.
  std::array<TPlay, PlayQueueCapacity> plays_{};
  std::atomic<uint32_t> playsQueued_{0};
  std::atomic<uint32_t> playsTaken_{0};
  std::array<TVoice, VoiceCapacity> voices_{};
  uint64_t voicesStarted_ = 0;
};
