// How colours look to players with a colour-vision deficiency: the simulation of Machado,
// Oliveira and Fernandes (2009) at full severity, applied in linear RGB, and CIE lightness to
// compare colours by. Used by artgen's colour-vision contact sheet and by the tests of the art.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

enum class TVision { Normal, Protanopia, Deuteranopia, Tritanopia };

inline constexpr std::array<TVision, 4> Visions = {TVision::Normal, TVision::Protanopia,
                                                   TVision::Deuteranopia, TVision::Tritanopia};

inline const char* VisionName(TVision vision) {
  switch (vision) {
    case TVision::Protanopia:
      return "protanopia";
    case TVision::Deuteranopia:
      return "deuteranopia";
    case TVision::Tritanopia:
      return "tritanopia";
    default:
      return "normal";
  }
}

// An sRGB colour with channels 0..255.
struct TSrgb {
  double R = 0;
  double G = 0;
  double B = 0;
};

inline double SrgbToLinear(double channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double LinearToSrgb(double linear) {
  const double c = std::clamp(linear, 0.0, 1.0);
  return 255.0 * (c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

inline TSrgb SimulateVision(TVision vision, TSrgb colour) {
  using TMatrix = std::array<std::array<double, 3>, 3>;
  static constexpr TMatrix Protan = {{{0.152286, 1.052583, -0.204868},
                                      {0.114503, 0.786281, 0.099216},
                                      {-0.003882, -0.048116, 1.051998}}};
  static constexpr TMatrix Deutan = {{{0.367322, 0.860646, -0.227968},
                                      {0.280085, 0.672501, 0.047413},
                                      {-0.011820, 0.042940, 0.968881}}};
  static constexpr TMatrix Tritan = {{{1.255528, -0.076749, -0.178779},
                                      {-0.078411, 0.930809, 0.147602},
                                      {0.004733, 0.691367, 0.303900}}};
  if (vision == TVision::Normal) return colour;
  const TMatrix& m = vision == TVision::Protanopia     ? Protan
                     : vision == TVision::Deuteranopia ? Deutan
                                                       : Tritan;
  const double in[3] = {SrgbToLinear(colour.R), SrgbToLinear(colour.G), SrgbToLinear(colour.B)};
  double out[3];
  for (int row = 0; row < 3; ++row) {
    out[row] = m[row][0] * in[0] + m[row][1] * in[1] + m[row][2] * in[2];
  }
  return {LinearToSrgb(out[0]), LinearToSrgb(out[1]), LinearToSrgb(out[2])};
}

// CIE L*, 0 (black) .. 100 (white).
inline double Lightness(TSrgb colour) {
  const double y = 0.2126 * SrgbToLinear(colour.R) + 0.7152 * SrgbToLinear(colour.G) +
                   0.0722 * SrgbToLinear(colour.B);
  return y > 216.0 / 24389 ? 116 * std::cbrt(y) - 16 : y * 24389.0 / 27;
}
