/*
 * Picks the user data folder from the first usable candidate; UserDataDirectory feeds the
 * environment's values into that rule.
 */
#include "framework/setting/UserDataDirectory.h"

#include <cstdlib>

namespace framework {

std::filesystem::path ResolveUserDataDirectory(std::string_view overridePath, std::string_view xdgDataHome,
                                               std::string_view home) {
    // The override is used as given, without the folder name that the other choices append.
    if (!overridePath.empty()) return std::filesystem::path(overridePath);
    if (!xdgDataHome.empty() && std::filesystem::path(xdgDataHome).is_absolute())
        return std::filesystem::path(xdgDataHome) / kUserDataFolderName;
    if (!home.empty()) return std::filesystem::path(home) / ".local" / "share" / kUserDataFolderName;
    return std::filesystem::path(".") / kUserDataFolderName;
}

std::filesystem::path UserDataDirectory(std::string_view overridePath) {
    auto env = [](const char* name) {
        const char* value = std::getenv(name);
        // getenv returns null for an unset variable, and a string_view must not be built from
        // null.
        return value == nullptr ? std::string_view{} : std::string_view{value};
    };
    return ResolveUserDataDirectory(overridePath, env("XDG_DATA_HOME"), env("HOME"));
}

}  // namespace framework
