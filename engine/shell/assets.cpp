// Pictures: loading the 13 bitmaps into their sheets, finding the art folder, and the frame grid.
#include "engine/shell/assets.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/ui/text.h"
#include "engine/world/pool.h"

namespace {

// The sheets, owned here for the whole run: six fonts, the floor and six object sheets.
std::array<PictureSurface, AssetFileCount> Sheets;
std::string ExecutableDir;

enum : int {
  FontOne,
  FontSix,
  FontSeven,
  FontTwo,
  FontThree,
  FontFour,
  Floor,
  Layout,
  Buttons,
  Fields,
  Shadows,
  Stones,
  Explosions
};

}  // namespace

const std::array<TAssetFile, AssetFileCount> AssetFiles = {{
    {"res/schriftz/font1gruen.bmp", true},
    {"res/schriftz/font1dgruen.bmp", true},
    {"res/schriftz/font1.bmp", true},
    {"res/schriftz/font2gruen.bmp", true},
    {"res/schriftz/font3.bmp", true},
    {"res/schriftz/font5.bmp", true},
    {"res/fboden/fliesenm.bmp", false},
    {"res/layouts/layout2.bmp", false},
    {"res/layouts/knoepfe2.bmp", false},
    {"res/steine/felderm.bmp", false},
    {"res/steine/schatten.bmp", true},
    {"res/steine/steinem.bmp", false},
    {"res/effekte/expl.bmp", false},
}};

PictureSurface* FontSheet(int font) {
  if (Sheets[FontOne].Empty()) return nullptr;
  switch (font) {
    case FontSmallGreen:
      return &Sheets[FontOne];
    case FontMediumGreen:
      return &Sheets[FontTwo];
    case FontLargeGold:
      return &Sheets[FontThree];
    case FontMediumBlue:
      return &Sheets[FontFour];
    case FontSmallDark:
      return &Sheets[FontSix];
    case FontSmallBright:
      return &Sheets[FontSeven];
    default:
      return nullptr;
  }
}

void LoadAssets() {
  const TArtSearch search = SearchArt();
  const std::filesystem::path folder = search.Folder;
  for (int i = 0; i < AssetFileCount; ++i) {
    try {
      Sheets[i].LoadFromFile((folder / AssetFiles[i].Path).lexically_normal().string());
    } catch (const BitmapError& error) {
      if (search.Whole) throw;
      // the file named is of the most complete folder; the player also learns where else we looked
      std::string searched;
      for (const std::string& place : search.Searched) {
        searched += (searched.empty() ? "" : ", ") + place;
      }
      throw BitmapError(std::string(error.what()) + " (no folder holds all " +
                        std::to_string(AssetFileCount) + " pictures; searched: " + searched + ")");
    }
    if (AssetFiles[i].MagentaKey) Sheets[i].SetTransparentColour(255, 0, 255);
  }
  FloorSheet = &Sheets[Floor];
  SheetTable[KindLayout][1] = &Sheets[Layout];
  SheetTable[KindButton][1] = &Sheets[Buttons];
  SheetTable[KindBoard][SubKindField] = &Sheets[Fields];
  SheetTable[KindBoard][SubKindShadow] = &Sheets[Shadows];
  SheetTable[KindBoard][SubKindStone] = &Sheets[Stones];
  SheetTable[KindExplosion][1] = &Sheets[Explosions];
}

void ResetAssets() {
  for (PictureSurface& sheet : Sheets) sheet = PictureSurface();
  SheetTable = {};
  FloorSheet = nullptr;
}

void SetExecutablePath(std::string_view path) {
  ExecutableDir = std::filesystem::path(path).parent_path().string();
}

namespace {

// How many of the 13 files lie in the folder as plain files, which a load could read.
int UsableArtFiles(const std::filesystem::path& folder) {
  std::error_code error;
  int usable = 0;
  for (const TAssetFile& file : AssetFiles) {
    if (std::filesystem::is_regular_file(folder / file.Path, error)) ++usable;
  }
  return usable;
}

}  // namespace

TArtSearch SearchArt() {
  namespace fs = std::filesystem;
  const fs::path beside(ExecutableDir);
  const fs::path candidates[] = {
      fs::path("."),
      beside,
      beside.empty() ? fs::path() : beside / ".." / "share" / "tarvolin",
      // installed as Debian installs games: /usr/games beside /usr/share/games
      beside.empty() ? fs::path() : beside / ".." / "share" / "games" / "tarvolin",
      fs::path(TARVOLIN_DATA_DIR),
  };
  TArtSearch search;
  int mostUsable = -1;
  std::vector<fs::path> seen;
  for (const fs::path& folder : candidates) {
    if (folder.empty()) continue;
    // the working directory is often the executable's folder too: each folder is looked at once
    std::error_code error;
    const fs::path same = fs::weakly_canonical(folder, error);
    if (std::find(seen.begin(), seen.end(), same) != seen.end()) continue;
    seen.push_back(same);
    const std::string name = folder.lexically_normal().string();
    search.Searched.push_back(name);
    const int usable = UsableArtFiles(folder);
    if (usable == AssetFileCount) {
      search.Folder = name;
      search.Whole = true;
      return search;
    }
    // on a tie the earlier folder stays, so an empty search names the working directory's file
    if (usable > mostUsable) {
      mostUsable = usable;
      search.Folder = name;
    }
  }
  return search;
}

std::string FindArtDirectory() {
  return SearchArt().Folder;
}
