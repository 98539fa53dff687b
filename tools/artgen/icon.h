// The game's icon for the desktop: three stones of a column on a board field, at every size the
// icon theme asks for.
#pragma once

#include <array>
#include <string>

inline constexpr std::array<int, 6> IconSizes = {16, 32, 48, 64, 128, 256};

// Writes OUTDIR/icons/hicolor/NxN/apps/tarvolin.png for every size. False, with the file named on
// stderr, when one cannot be written.
bool WriteIcons(const std::string& outDir);
