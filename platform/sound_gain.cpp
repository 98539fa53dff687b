// Loudness arithmetic: hundredths of a decibel to amplitude factors, and one wave mixed into the
// device's samples at them.
#include "platform/sound_gain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int Silence = 10000;  // the sound device's attenuation that is no sound at all

// The amplitude factor of an attenuation in hundredths of a decibel (20 dB per factor of 10).
double Amplitude(int hundredthsOfDecibel) {
  if (hundredthsOfDecibel <= -Silence) return 0.0;
  return std::pow(10.0, static_cast<double>(std::min(hundredthsOfDecibel, 0)) / 2000.0);
}

int16_t Saturated(float sample) {
  return static_cast<int16_t>(std::clamp(std::lround(sample), long{INT16_MIN}, long{INT16_MAX}));
}

}  // namespace

double VolumeAmplitude(int volume) {
  return Amplitude(volume);
}

TStereoAmplitudes PanAmplitudes(int pan) {
  // the pan is taken as a magnitude first, so no pan can overflow
  const double far = Amplitude(pan < 0 ? std::max(pan, -Silence) : -std::min(pan, Silence));
  TStereoAmplitudes amplitudes;
  if (pan < 0) amplitudes.Right = far;
  if (pan > 0) amplitudes.Left = far;
  return amplitudes;
}

TVoiceGains VoiceGains(int volume, int pan) {
  const double level = VolumeAmplitude(volume);
  const TStereoAmplitudes sides = PanAmplitudes(pan);
  return {static_cast<float>(level * sides.Left), static_cast<float>(level * sides.Right)};
}

void MixVoice(int16_t* device, int channels, const int16_t* wave, std::size_t frames,
              TVoiceGains gains) {
  if (channels == 1) {
    const float both = (gains.Left + gains.Right) / 2.0f;
    for (std::size_t i = 0; i < frames; ++i) {
      device[i] = Saturated(static_cast<float>(device[i]) + both * static_cast<float>(wave[i]));
    }
    return;
  }
  for (std::size_t i = 0; i < frames; ++i) {
    int16_t* frame = device + i * static_cast<std::size_t>(channels);
    const auto sample = static_cast<float>(wave[i]);
    frame[0] = Saturated(static_cast<float>(frame[0]) + gains.Left * sample);
    frame[1] = Saturated(static_cast<float>(frame[1]) + gains.Right * sample);
  }
}
