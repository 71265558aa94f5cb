#include "framework/setting/SettingService.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace framework {

namespace {

const engine::Logger s_log{"Setting"};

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
    if (::fsync(fd) != 0) {
        error = "can not flush '" + path.string() + "': " + ErrnoText();
        ::close(fd);
        return false;
    }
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

bool SettingService::Load() {
    m_root = nlohmann::json::object();
    m_dirty = false;
    std::error_code ec;
    if (!std::filesystem::exists(m_file, ec)) {
        s_log.Info("No settings file '{}' yet; starting from defaults.", m_file.string());
        return true;
    }
    std::ifstream in(m_file, std::ios::binary);
    std::ostringstream buffer;
    if (in) buffer << in.rdbuf();
    if (!in || in.bad() || !std::filesystem::is_regular_file(m_file, ec)) {
        MoveAside("it can not be read");
        return false;
    }
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(buffer.str());
    } catch (const nlohmann::json::parse_error& ex) {
        MoveAside(std::string("it is not valid JSON (") + ex.what() + ")");
        return false;
    }
    if (!parsed.is_object()) {
        MoveAside(std::string("its top level is a JSON ") + parsed.type_name() + ", not an object");
        return false;
    }
    m_root = std::move(parsed);
    return true;
}

void SettingService::MoveAside(const std::string& what) {
    std::error_code ec;
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = m_file;
        aside += ".corrupt-" + std::to_string(n);
        if (!std::filesystem::exists(aside, ec)) break;
    }
    std::filesystem::rename(m_file, aside, ec);
    if (ec) {
        s_log.Warn(
            "Settings file '{}' is unusable: {}. It could not be moved aside ({}); starting from defaults.",
            m_file.string(), what, ec.message());
    } else {
        s_log.Warn("Settings file '{}' is unusable: {}. It was moved to '{}'; starting from defaults.",
                   m_file.string(), what, aside.string());
    }
}

bool SettingService::Save() {
    std::error_code ec;
    const std::filesystem::path folder = m_file.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    std::filesystem::path temp = m_file;
    temp += ".tmp";
    // Replace, not throw, on strings that are not UTF-8: a bad name must not lose the whole file.
    const std::string text = m_root.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (!WriteDurably(temp, text, error)) {
        s_log.Error("Can not save settings to '{}': {}.", m_file.string(), error);
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, m_file, ec);
    if (ec) {
        s_log.Error("Can not save settings to '{}': renaming '{}' failed: {}.", m_file.string(),
                    temp.string(), ec.message());
        std::filesystem::remove(temp, ec);
        return false;
    }
    SyncFolder(folder);
    m_dirty = false;
    return true;
}

void SettingService::Update() {
    if (m_dirty) Save();
}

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

static int GetIntChecked(const nlohmann::json& value, bool& ok) {
    ok = false;
    if (value.is_number_integer()) {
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

float SettingService::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = m_root.find(key);
    if (it == m_root.end()) return defaultValue;
    if (!it->is_number()) {
        WarnUnreadable(key, std::string("it is a ") + it->type_name() + ", not a number");
        return defaultValue;
    }
    return it->get<float>();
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
