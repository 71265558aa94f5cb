// The sane limits every reader of outside input holds to, in one place, so that a broken install
// or a hand-edited file can cost a message but never the stack, the memory or the machine.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::limits {

// Nesting of arrays and objects in any JSON file. The deepest shipped file nests about a dozen
// levels; writers and object builders recurse, so this also bounds their stack use.
inline constexpr int kMaxJsonDepth = 256;

// Largest file read whole (scenes, prefabs, tables, dictionaries). The biggest shipped asset is
// well under a megabyte.
inline constexpr std::uintmax_t kMaxAssetFileBytes = 64ull << 20;
// Largest settings file read back; ours are a few hundred bytes.
inline constexpr std::uintmax_t kMaxSettingsFileBytes = 4ull << 20;

// Largest magnitude of a number read into a float field of a scene or prefab (metres, degrees,
// seconds, rates). Anything beyond is a typing error, and would overflow the physics and
// navigation arithmetic long before it meant anything.
inline constexpr double kMaxFieldMagnitude = 1.0e6;

// Cells of one navigation voxel grid (width x depth). Four million cells cover a square
// kilometre at the default quarter-metre cell, and cost a few tens of megabytes to bake.
inline constexpr std::int64_t kMaxNavGridCells = 4ll << 20;

// The log in the data folder: one file up to this size, then rotated, keeping this many old ones.
inline constexpr std::size_t kMaxLogFileBytes = 4u << 20;
inline constexpr std::size_t kLogFilesKept = 2;

}  // namespace engine::limits
