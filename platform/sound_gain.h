// Loudness arithmetic for the desktop sound device: the game gives volume and pan in hundredths
// of a decibel; every copy of a wave is mixed at exactly that gain. Used on every play and by the
// audio thread's mixing.
#pragma once

#include <cstddef>
#include <cstdint>

// The amplitude factors of one play on the left and right side.
struct TVoiceGains {
  float Left = 1.0f;
  float Right = 1.0f;
};

// The gains of a volume and a pan in hundredths of a decibel: both sides at amplitude
// 10^(volume / 2000), and the side away from the pan attenuated by |pan| more (negative pan
// leans left, so the right side is quieter). Volumes above 0 play at full level; -10000 and
// below, and the far side of a pan of 10000 or more, are silent.
TVoiceGains VoiceGains(int volume, int pan);

// Adds frames of a mono wave at these gains to interleaved 16-bit device samples of `channels`
// channels, saturating: the first two channels are left and right, further ones stay as they
// are, and a single channel gets the mean of both sides.
void MixVoice(int16_t* device, int channels, const int16_t* wave, std::size_t frames,
              TVoiceGains gains);
