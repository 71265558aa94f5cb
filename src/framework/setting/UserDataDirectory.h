// Where the game keeps its user data (settings, logs): the folder given on the command line when
// there is one, else $XDG_DATA_HOME/kivrace, else ~/.local/share/kivrace.
#pragma once

#include <filesystem>
#include <string_view>

namespace framework {

inline constexpr std::string_view kUserDataFolderName = "kivrace";

// The rule itself, over the given values (empty when unset), so it can be checked without the
// process environment. A relative XDG_DATA_HOME is ignored, as the XDG rules ask.
std::filesystem::path ResolveUserDataDirectory(std::string_view overridePath, std::string_view xdgDataHome,
                                               std::string_view home);

// The same over the process environment. Falls back to "./kivrace" when not even HOME is set.
std::filesystem::path UserDataDirectory(std::string_view overridePath = {});

}  // namespace framework
