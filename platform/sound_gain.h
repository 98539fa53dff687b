// Loudness arithmetic for the sound devices: the game gives volume and pan in hundredths of a
// decibel; every copy of a wave plays at exactly that gain, mixed by the desktop's audio thread
// or by the browser's audio graph. Used on every play.
#pragma once

#include <cstddef>
#include <cstdint>

// The amplitude factor 0..1 of a volume in hundredths of a decibel: 10^(volume / 2000). Volumes
// above 0 play at full level; -10000 and below are silent.
double VolumeAmplitude(int volume);

// The amplitude factors 0..1 of the two sides for a pan in hundredths of a decibel: the side away
// from the pan is attenuated by |pan| (negative pan leans left, so the right side is quieter), the
// other stays at 1. A pan of 10000 or more silences the far side.
struct TStereoAmplitudes {
  double Left = 1.0;
  double Right = 1.0;
};
TStereoAmplitudes PanAmplitudes(int pan);

// The amplitude factors of one play on the left and right side.
struct TVoiceGains {
  float Left = 1.0f;
  float Right = 1.0f;
};

// The gains of a volume and a pan: both sides at the volume's amplitude, the far side attenuated
// by the pan on top.
TVoiceGains VoiceGains(int volume, int pan);

// Adds frames of a mono wave at these gains to interleaved 16-bit device samples of `channels`
// channels, saturating: the first two channels are left and right, further ones stay as they
// are, and a single channel gets the mean of both sides.
void MixVoice(int16_t* device, int channels, const int16_t* wave, std::size_t frames,
              TVoiceGains gains);
