// Loudness arithmetic: hundredths of a decibel to exact amplitude factors, and a wave mixed into
// the device's samples at them.
#include "platform/sound_gain.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Every volume the game can give has its own gain: quiet waves stay audible and no two nearby
// settings fall onto one step.
TEST(SoundGain, VolumeGivesItsExactAmplitude) {
  const struct {
    int Volume;
    double Expected;
  } cases[] = {
      {0, 1.0},           // full level
      {500, 1.0},         // above full is played as full
      {-600, 0.501187},   // 6 dB down halves the amplitude
      {-2000, 0.1},       // 20 dB down: a tenth
      {-4000, 0.01},      // these two fell onto one mixer step of 1/128
      {-4500, 0.005623},  //
      {-4817, 0.003904},  // rounded to silence on the mixer's 0..128 steps
      {-8000, 0.0001},    //
      {-10000, 0.0},      // silent
      {INT_MIN, 0.0},     // beyond silent stays silent
  };
  for (const auto& c : cases) {
    const TVoiceGains gains = VoiceGains(c.Volume, 0);
    EXPECT_NEAR(gains.Left, c.Expected, c.Expected * 1e-4 + 1e-9) << "volume " << c.Volume;
    EXPECT_EQ(gains.Left, gains.Right) << "volume " << c.Volume;
  }
}

TEST(SoundGain, PanAttenuatesTheOppositeSideOnTopOfTheVolume) {
  const struct {
    int Volume, Pan;
    double Left, Right;
  } cases[] = {
      {0, 0, 1.0, 1.0},           // centre: both sides full
      {0, -600, 1.0, 0.501187},   // left: the right side 6 dB down
      {0, 600, 0.501187, 1.0},    // right: the left side 6 dB down
      {-2000, -2000, 0.1, 0.01},  // a quiet wave at the left screen edge
      {0, 10000, 0.0, 1.0},       // fully right: the left side silent
      {0, INT_MIN, 1.0, 0.0},     // beyond the device's range is clamped, not wrapped
      {0, INT_MAX, 0.0, 1.0},     //
  };
  for (const auto& c : cases) {
    const TVoiceGains gains = VoiceGains(c.Volume, c.Pan);
    EXPECT_NEAR(gains.Left, c.Left, 1e-5) << c.Volume << " pan " << c.Pan;
    EXPECT_NEAR(gains.Right, c.Right, 1e-5) << c.Volume << " pan " << c.Pan;
  }
}

TEST(SoundGain, VoiceIsAddedToTheDeviceSamplesAndSaturates) {
  const std::vector<int16_t> wave = {1000, -1000, 30000, -30000};
  const TVoiceGains gains{0.5f, 0.25f};

  // stereo: left and right scaled on their own, added to what is there
  std::vector<int16_t> stereo = {1, 2, 0, 0, 10000, -10000, -10000, 10000};
  MixVoice(stereo.data(), 2, wave.data(), wave.size(), gains);
  EXPECT_EQ(stereo, (std::vector<int16_t>{501, 252, -500, -250, 25000, -2500, -25000, 2500}));

  // a third channel is left alone; full gain saturates instead of wrapping
  std::vector<int16_t> three = {30000, -30000, 7, 0, 0, 7};
  MixVoice(three.data(), 3, wave.data() + 2, 2, {1.0f, 1.0f});
  EXPECT_EQ(three, (std::vector<int16_t>{INT16_MAX, 0, 7, -30000, -30000, 7}));

  // mono: the mean of both sides
  std::vector<int16_t> mono = {0, 0};
  MixVoice(mono.data(), 1, wave.data(), 2, gains);
  EXPECT_EQ(mono, (std::vector<int16_t>{375, -375}));
}

// The browser plays at these amplitudes too: no steps, so two volumes a hundredth of a decibel
// apart still differ.
TEST(SoundGain, AmplitudesAreExactWithoutSteps) {
  const struct {
    int Volume;
    double Expected;
  } cases[] = {
      {0, 1.0}, {700, 1.0}, {-2000, 0.1}, {-4000, 0.01}, {-6000, 0.001}, {-10000, 0.0},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(VolumeAmplitude(c.Volume), c.Expected, c.Expected * 1e-9) << "volume " << c.Volume;
  }
  EXPECT_LT(VolumeAmplitude(-3501), VolumeAmplitude(-3500));
  EXPECT_GT(VolumeAmplitude(-6000), VolumeAmplitude(-7000));
}

TEST(SoundGain, PanAmplitudesAttenuateTheOppositeSide) {
  const struct {
    int Pan;
    double Left, Right;
  } cases[] = {
      {0, 1.0, 1.0},
      {-2000, 1.0, 0.1},
      {4000, 0.01, 1.0},
      {-1000000, 1.0, 0.0},  // clamped to the device's range: silent
  };
  for (const auto& c : cases) {
    const TStereoAmplitudes amplitudes = PanAmplitudes(c.Pan);
    EXPECT_NEAR(amplitudes.Left, c.Left, 1e-12) << "pan " << c.Pan;
    EXPECT_NEAR(amplitudes.Right, c.Right, 1e-12) << "pan " << c.Pan;
  }
}

}  // namespace
