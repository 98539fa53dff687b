// artgen's contact sheets: every sheet of the game enlarged on one PNG, and the stones and
// fields under simulated colour-vision deficiencies.
#pragma once

#include <string>

// Writes the contact sheet; false when the file cannot be written.
bool WritePreview(const std::string& path);
// Writes the stones and fields as seen with normal vision and three colour-vision deficiencies;
// false when the file cannot be written.
bool WriteColourVisionSheet(const std::string& path);
