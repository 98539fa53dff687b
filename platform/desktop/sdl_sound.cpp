// The desktop's speakers: SDL_mixer with many channels, so copies of a sound overlap.
#include "platform/desktop/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/desktop/start_trace.h"
#include "platform/sound_gain.h"

namespace {

constexpr int DeviceRate = 44100;
constexpr int DeviceChannels = 2;
constexpr int DeviceChunkSamples = 1024;  // about 23 ms of latency
// ALSA prints several lines of its own on stderr when it finds no sound card; our one line says
// enough. Its message handler is switched off when the library is there to be loaded.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
void IgnoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                     const char* /*format*/, ...) {}

void SilenceAlsa() {
  // loaded once and kept: SDL opens the same library later and finds the handler in place
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return;
  using SetHandler = int (*)(AlsaErrorHandler);
  auto* setHandler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setHandler != nullptr) setHandler(IgnoreAlsaError);
}

}  // namespace

SdlSound::~SdlSound() {
  if (opener_.joinable()) opener_.join();
  if (!open_) return;
  Mix_HookMusic(nullptr, nullptr);  // the voices' samples are freed after this
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSound::Prepare(WaveList& waves) {
  if (opener_.joinable()) return;  // prepared once
  std::vector<TPendingWave> pending;
  for (TWave& wave : waves.Items()) {
    wave.Handle = static_cast<int>(pending.size());
    pending.push_back({wave.SampleRate, wave.Samples});
  }
  converted_.resize(pending.size());
  opener_ = std::thread([this, pending = std::move(pending)] {
    OpenDevice(pending);
    SDL_TLSCleanup();  // SDL keeps data for a thread it did not start until told it ends
  });
}

void SdlSound::OpenDevice(const std::vector<TPendingWave>& waves) {
  TraceStart("sound thread started");
  SilenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "tarvolin: no sound device (%s); playing silently\n", SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(DeviceRate, AUDIO_S16SYS, DeviceChannels, DeviceChunkSamples) != 0) {
    std::fprintf(stderr, "tarvolin: no sound device (%s); playing silently\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  int deviceRate = 0;
  Uint16 deviceFormat = 0;
  int deviceChannels = 0;
  if (Mix_QuerySpec(&deviceRate, &deviceFormat, &deviceChannels) == 0) return;
  // the voices mix 16-bit samples at the device's rate; the pan needs to know its channels
  if (deviceFormat != AUDIO_S16SYS || deviceChannels < 1) return;
  deviceChannels_ = deviceChannels;
  for (size_t handle = 0; handle < waves.size(); ++handle) {
    converted_[handle] = Convert(waves[handle], deviceRate);
  }
  // from here on the audio thread reads the converted samples, which no longer change
  Mix_HookMusic(MixVoices, this);
  ready_.store(true, std::memory_order_release);
  TraceStart("sound ready");
}

std::vector<int16_t> SdlSound::Convert(const TPendingWave& wave, int deviceRate) {
  std::vector<int16_t> samples;
  if (wave.Samples.empty() || wave.SampleRate <= 0) return samples;
  SDL_AudioStream* stream =
      SDL_NewAudioStream(AUDIO_S16SYS, 1, wave.SampleRate, AUDIO_S16SYS, 1, deviceRate);
  if (stream == nullptr) return samples;
  const auto bytes = static_cast<int>(wave.Samples.size() * sizeof(int16_t));
  if (SDL_AudioStreamPut(stream, wave.Samples.data(), bytes) == 0 &&
      SDL_AudioStreamFlush(stream) == 0) {
    samples.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
    const int got = SDL_AudioStreamGet(stream, samples.data(),
                                       static_cast<int>(samples.size() * sizeof(int16_t)));
    samples.resize(got > 0 ? static_cast<size_t>(got) / sizeof(int16_t) : 0);
  }
  SDL_FreeAudioStream(stream);
  return samples;
}

void SdlSound::Play(const TWave& wave, int volume, int pan) {
  if (!ready_.load(std::memory_order_acquire) || wave.Handle < 0 ||
      wave.Handle >= static_cast<int>(converted_.size()) ||
      converted_[static_cast<size_t>(wave.Handle)].empty()) {
    return;
  }
  const uint32_t queued = playsQueued_.load(std::memory_order_relaxed);
  // a full queue means the audio thread has stalled: the play is dropped, not waited for
  if (queued - playsTaken_.load(std::memory_order_acquire) >= PlayQueueCapacity) return;
  plays_[queued % PlayQueueCapacity] = {wave.Handle, VoiceGains(volume, pan)};
  playsQueued_.store(queued + 1, std::memory_order_release);
}

void SdlSound::StartQueuedPlays() {
  const uint32_t queued = playsQueued_.load(std::memory_order_acquire);
  uint32_t taken = playsTaken_.load(std::memory_order_relaxed);
  for (; taken != queued; ++taken) {
    const TPlay& play = plays_[taken % PlayQueueCapacity];
    TVoice* voice = &voices_[0];
    for (TVoice& candidate : voices_) {
      if (candidate.Samples == nullptr) {
        voice = &candidate;
        break;
      }
      if (candidate.Started < voice->Started) voice = &candidate;
    }
    const std::vector<int16_t>& samples = converted_[static_cast<size_t>(play.Handle)];
    *voice = {samples.data(), samples.size(), 0, play.Gains, ++voicesStarted_};
  }
  playsTaken_.store(taken, std::memory_order_release);
}

void SdlSound::MixVoices(void* self, uint8_t* stream, int bytes) {
  auto& sound = *static_cast<SdlSound*>(self);
  sound.StartQueuedPlays();
  auto* device = reinterpret_cast<int16_t*>(stream);
  const auto channels = static_cast<size_t>(sound.deviceChannels_);
  const size_t frames = static_cast<size_t>(bytes) / sizeof(int16_t) / channels;
  for (TVoice& voice : sound.voices_) {
    if (voice.Samples == nullptr) continue;
    const size_t count = std::min(frames, voice.Length - voice.Position);
    MixVoice(device, sound.deviceChannels_, voice.Samples + voice.Position, count, voice.Gains);
    voice.Position += count;
    if (voice.Position == voice.Length) voice.Samples = nullptr;
  }
}
