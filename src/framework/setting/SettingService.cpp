/*
 * Keeps the settings as one JSON object in memory and mirrors it to a file with a backup beside
 * it. Load tries the main file, then the backup, then settles for an empty object. Changes only
 * touch m_root and raise m_dirty; Update and the destructor turn that flag into a Save, which
 * writes a temp file, keeps the backup and renames, in that order. m_mainIsGood ties loading to
 * saving: it decides whether the file on disk may become the backup.
 */
#include "framework/setting/SettingService.h"

#include "engine/core/FileRead.h"
#include "engine/core/JsonText.h"
#include "engine/core/Limits.h"
#include "engine/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace framework {

namespace {

const engine::Logger s_log{"Setting"};

// Reads errno, so call it before anything else, close() included, can change it.
std::string ErrnoText() {
    return std::strerror(errno);
}

// Writes `text` to `path` and forces it to the device before returning.
bool WriteDurably(const std::filesystem::path& path, std::string_view text, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "can not create '" + path.string() + "': " + ErrnoText();
        return false;
    }
    // write() may take fewer bytes than asked, so the loop goes on from the offset: of 5000 bytes,
    // a first write of 4096 leaves 904.
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "can not write '" + path.string() + "': " + ErrnoText();
            ::close(fd);
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // write() only hands the bytes to the kernel; without this the later rename could reach the
    // device before the contents do.
    if (::fsync(fd) != 0) {
        error = "can not flush '" + path.string() + "': " + ErrnoText();
        ::close(fd);
        return false;
    }
    // Some file systems report a write error only at close, so its result counts too.
    if (::close(fd) != 0) {
        error = "can not close '" + path.string() + "': " + ErrnoText();
        return false;
    }
    return true;
}

// The rename is only durable once the folder's entry is on the device too; best effort.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

SettingService::SettingService(std::filesystem::path file) : m_file(std::move(file)) {}

SettingService::~SettingService() {
    if (m_dirty) Save();
}

// Parses into a local value first, so on failure m_root and m_dirty stay as they were. Success
// clears m_dirty, which is why LoadBackup raises it again afterwards.
bool SettingService::LoadText(std::string_view text, std::string& error) {
    nlohmann::json parsed;
    if (!engine::ParseJsonText(text, parsed, error)) {
        error = "it is not valid JSON (" + error + ")";
        return false;
    }
    if (!parsed.is_object()) {
        error = std::string("its top level is a JSON ") + parsed.type_name() + ", not an object";
        return false;
    }
    m_root = std::move(parsed);
    m_dirty = false;
    return true;
}

std::filesystem::path SettingService::BackupPath() const {
    std::filesystem::path backup = m_file;
    backup += ".bak";
    return backup;
}

// Memory is reset first, so a failing path ends with the backup's values or an empty object. A
// false result can still mean that settings were recovered.
bool SettingService::Load() {
    m_root = nlohmann::json::object();
    m_dirty = false;
    // Until the file has been read whole, KeepBackup must not put it over the last good copy.
    m_mainIsGood = false;
    std::error_code ec;
    // A dangling link is "there" too: it must be moved aside, not silently replaced.
    if (!std::filesystem::exists(std::filesystem::symlink_status(m_file, ec))) {
        s_log.Info("No settings file '{}' yet; starting from defaults.", m_file.string());
        return true;
    }
    std::string text;
    std::string error;
    if (!engine::ReadRegularFile(m_file, engine::limits::kMaxSettingsFileBytes, text, error)) {
        MoveAside("it can not be read: " + error);
        LoadBackup();
        return false;
    }
    if (!LoadText(text, error)) {
        MoveAside(error);
        LoadBackup();
        return false;
    }
    m_mainIsGood = true;
    return true;
}

// Leaves m_mainIsGood false: the main file is missing or bad, so the next Save must not replace
// the backup these values came from.
bool SettingService::LoadBackup() {
    const std::filesystem::path backup = BackupPath();
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(backup, ec))) {
        s_log.Warn("No settings backup '{}'; starting from defaults.", backup.string());
        return false;
    }
    std::string text;
    std::string error;
    if (!engine::ReadRegularFile(backup, engine::limits::kMaxSettingsFileBytes, text, error) ||
        !LoadText(text, error)) {
        s_log.Warn("The settings backup '{}' is unusable too ({}); starting from defaults.", backup.string(),
                   error);
        m_root = nlohmann::json::object();
        return false;
    }
    s_log.Warn("Settings read from the last good copy '{}'.", backup.string());
    // Written back at the next update, so the main file is whole again.
    m_dirty = true;
    return true;
}

// Takes the first free number, so earlier bad copies are kept: with .corrupt-1 and .corrupt-2
// present, the file becomes .corrupt-3. A failed rename is only logged and the bad file stays
// where it is.
void SettingService::MoveAside(const std::string& what) {
    std::error_code ec;
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = m_file;
        aside += ".corrupt-" + std::to_string(n);
        if (!std::filesystem::exists(std::filesystem::symlink_status(aside, ec))) break;
    }
    std::filesystem::rename(m_file, aside, ec);
    if (ec) {
        s_log.Warn("Settings file '{}' is unusable: {}. It could not be moved aside ({}).", m_file.string(),
                   what, ec.message());
    } else {
        s_log.Warn("Settings file '{}' is unusable: {}. It was moved to '{}'.", m_file.string(), what,
                   aside.string());
    }
}

// The file about to be replaced was read or written by us, so it is a good one: keep it. A hard
// link keeps it without copying and without a moment in which the main file is missing.
void SettingService::KeepBackup() {
    // A bad file that could not be moved aside must not replace the last good copy.
    if (!m_mainIsGood) return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(m_file, ec))) return;
    // The new backup is built under its own name and renamed into place, so a failure midway
    // leaves the previous backup intact.
    std::filesystem::path staged = BackupPath();
    staged += ".tmp";
    // A leftover from an interrupted run would make create_hard_link fail, since it does not
    // overwrite.
    std::filesystem::remove(staged, ec);
    std::filesystem::create_hard_link(m_file, staged, ec);
    // Some file systems have no hard links; then the bytes are copied.
    if (ec) {
        ec.clear();
        std::filesystem::copy_file(m_file, staged, std::filesystem::copy_options::overwrite_existing, ec);
    }
    if (!ec) std::filesystem::rename(staged, BackupPath(), ec);
    if (ec) {
        s_log.Debug("Could not keep a backup of '{}': {}.", m_file.string(), ec.message());
        std::filesystem::remove(staged, ec);
    }
}

bool SettingService::Save() {
    std::error_code ec;
    const std::filesystem::path folder = m_file.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    std::filesystem::path temp = m_file;
    temp += ".tmp";
    auto failed = [&](const std::string& why) {
        // Once until it works again: a full disk must not fill the log as well.
        if (m_failedSaves == 0) {
            s_log.Error("Can not save settings to '{}': {}. Retrying until it works.", m_file.string(), why);
        } else {
            s_log.Debug("Saving settings to '{}' failed again: {}.", m_file.string(), why);
        }
        ++m_failedSaves;
        // The pauses after failures 1, 2 and 3 are 0.5, 1 and 2 seconds. The shift stops at 7,
        // where 0.5 * 128 = 64 is cut to 60, so a long run of failures can not overflow it.
        m_retryIn = std::min(60.0f, 0.5f * static_cast<float>(1 << std::min(m_failedSaves - 1, 7)));
        // This overwrites ec, so a caller must have built `why` from it beforehand, as the rename
        // failure does.
        std::filesystem::remove(temp, ec);
        return false;
    };
    std::string text;
    try {
        // Replace, not throw, on strings that are not UTF-8: a bad name must not lose the whole file.
        text = m_root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    } catch (const std::exception& ex) {
        return failed(std::string("the settings can not be written as JSON: ") + ex.what());
    }
    std::string error;
    if (!WriteDurably(temp, text, error)) return failed(error);
    // Must come before the rename: afterwards m_file already names the new contents.
    KeepBackup();
    std::filesystem::rename(temp, m_file, ec);
    if (ec) return failed("renaming '" + temp.string() + "' failed: " + ec.message());
    SyncFolder(folder);
    m_mainIsGood = true;
    if (m_failedSaves > 0)
        s_log.Info("Settings saved to '{}' after {} failed attempts.", m_file.string(), m_failedSaves);
    m_failedSaves = 0;
    m_retryIn = 0.0f;
    m_dirty = false;
    return true;
}

// With no failure pending the elapsed time is not used and unsaved changes are written at once. A
// failed Save sets m_retryIn anew, so the countdown starts over after each attempt.
void SettingService::Update(float realElapseSeconds) {
    if (!m_dirty) return;
    if (m_failedSaves > 0) {
        m_retryIn -= realElapseSeconds;
        if (m_retryIn > 0.0f) return;
    }
    Save();
}

// The pointer leads into m_root, so a later change to the settings can invalidate it; use it at
// once.
const nlohmann::json* SettingService::GetJson(std::string_view key) const {
    const auto it = m_root.find(key);
    return it == m_root.end() ? nullptr : &*it;
}

// Marks the settings unsaved even when the value equals the stored one. m_root has to be an object
// here, which its initial value, Load and LoadText all ensure.
void SettingService::Set(std::string_view key, nlohmann::json value) {
    m_root[std::string(key)] = std::move(value);
    m_dirty = true;
}

bool SettingService::RemoveSetting(std::string_view key) {
    const auto it = m_root.find(key);
    if (it == m_root.end()) return false;
    m_root.erase(it);
    m_dirty = true;
    return true;
}

void SettingService::RemoveAllSettings() {
    if (m_root.empty()) return;
    m_root = nlohmann::json::object();
    m_dirty = true;
}

void SettingService::WarnUnreadable(std::string_view key, std::string_view what) const {
    s_log.Warn("Setting '{}' in '{}' can not be read: {}; default used.", key, m_file.string(), what);
}

bool SettingService::GetBool(std::string_view key, bool defaultValue) const {
    const auto it = m_root.find(key);
    if (it == m_root.end()) return defaultValue;
    if (!it->is_boolean()) {
        WarnUnreadable(key, std::string("it is a ") + it->type_name() + ", not a bool");
        return defaultValue;
    }
    return it->get<bool>();
}

// The JSON library parses non-negative integers as unsigned and negative ones as signed, so both
// are checked: 2147483647 passes, 2147483648 does not, and 5.0 is a float and fails. `ok` tells a
// failure from a stored 0.
static int GetIntChecked(const nlohmann::json& value, bool& ok) {
    ok = false;
    if (value.is_number_unsigned()) {
        const auto wide = value.get<uint64_t>();
        if (wide <= INT32_MAX) {
            ok = true;
            return static_cast<int>(wide);
        }
    } else if (value.is_number_integer()) {
        const auto wide = value.get<int64_t>();
        if (wide >= INT32_MIN && wide <= INT32_MAX) {
            ok = true;
            return static_cast<int>(wide);
        }
    }
    return 0;
}

int SettingService::GetInt(std::string_view key, int defaultValue) const {
    const auto it = m_root.find(key);
    if (it == m_root.end()) return defaultValue;
    bool ok = false;
    const int value = GetIntChecked(*it, ok);
    if (!ok) {
        WarnUnreadable(key, std::string("it is a ") + it->type_name() + ", not a 32-bit int");
        return defaultValue;
    }
    return value;
}

// Integers are accepted too, so a stored 1 reads as 1.0. The range is checked before narrowing:
// 1e39 is finite as a double but beyond float's maximum of about 3.4e38.
float SettingService::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = m_root.find(key);
    if (it == m_root.end()) return defaultValue;
    const double value = it->is_number() ? it->get<double>() : 0.0;
    if (!it->is_number() || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        WarnUnreadable(key, std::string("it is a ") + it->type_name() + ", not a finite float");
        return defaultValue;
    }
    return static_cast<float>(value);
}

std::string SettingService::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = m_root.find(key);
    if (it == m_root.end()) return std::string(defaultValue);
    if (!it->is_string()) {
        WarnUnreadable(key, std::string("it is a ") + it->type_name() + ", not a string");
        return std::string(defaultValue);
    }
    return it->get<std::string>();
}

}  // namespace framework
