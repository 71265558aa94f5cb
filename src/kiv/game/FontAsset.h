// The game's font asset ("Fonts/LiberationSans SDF.asset"): which faces the text is drawn with, at
// what atlas size, with which characters past ASCII. The engine builds its font before any asset
// is read, from the same values built in; the asset is read to hold them to that, so an edit or a
// misspelled key in it is reported instead of doing nothing without a word.
#pragma once

#include <string_view>

namespace KivSpace {

// Reads the asset's JSON text strictly (`fileName` names it in messages) and warns about every
// value that differs from the font the engine builds. False when the text is not an object.
bool CheckFontAsset(std::string_view text, std::string_view fileName);

}  // namespace KivSpace
