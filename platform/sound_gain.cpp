// Loudness arithmetic: hundredths of a decibel to amplitudes, the mixer's volume and stereo gains.
#include "platform/sound_gain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int PanLimit = 10000;  // the sound device's widest pan, one side silent

// The amplitude factor of an attenuation in hundredths of a decibel (20 dB per factor of 10).
double Amplitude(int hundredthsOfDecibel) {
  return std::pow(10.0, static_cast<double>(hundredthsOfDecibel) / 2000.0);
}

int Scaled(double amplitude, int fullScale) {
  return std::clamp(static_cast<int>(std::lround(amplitude * fullScale)), 0, fullScale);
}

}  // namespace

double VolumeAmplitude(int volume) {
  return Amplitude(std::min(volume, 0));
}

TStereoAmplitudes PanAmplitudes(int pan) {
  pan = std::clamp(pan, -PanLimit, PanLimit);
  const double attenuated = Amplitude(-std::abs(pan));
  TStereoAmplitudes amplitudes;
  if (pan < 0) amplitudes.Right = attenuated;
  if (pan > 0) amplitudes.Left = attenuated;
  return amplitudes;
}

int MixerVolume(int volume) {
  return Scaled(VolumeAmplitude(volume), MixerFullVolume);
}

TStereoGains PanGains(int pan) {
  const TStereoAmplitudes amplitudes = PanAmplitudes(pan);
  return {static_cast<uint8_t>(Scaled(amplitudes.Left, StereoFullGain)),
          static_cast<uint8_t>(Scaled(amplitudes.Right, StereoFullGain))};
}
