// Setting service: persisted typed values by key, kept in one JSON file whose top-level members are
// the keys ("Setting.User", "Setting.MusicMuted", ...). Objects go through nlohmann-json's
// to_json/from_json and are stored as JSON objects, so the file stays readable and mergeable.
//
// When it writes: Set*/Remove* change the values in memory and mark them unsaved; Save() writes at
// once; Update() (once a frame) writes when something is unsaved, so a burst of changes in one frame
// costs one write and a change is on disk by the next frame; the destructor writes what is left.
//
// Every write goes to "<file>.tmp", is flushed to the device and then renamed over the file, so a
// crash leaves either the old file or the new one, never half of one. A file that can not be read or
// parsed is moved aside to "<file>.corrupt-<n>" with a warning, and the settings start from defaults.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace framework {

class SettingService {
public:
    static constexpr std::string_view kFileName = "settings.json";

    explicit SettingService(std::filesystem::path file);
    ~SettingService();
    SettingService(const SettingService&) = delete;
    SettingService& operator=(const SettingService&) = delete;

    // Reads the file, replacing what is in memory. A missing file is a fresh start. Returns false
    // when the file was unreadable or corrupt (it was moved aside and defaults are used).
    bool Load();
    bool Save();
    void Update();

    const std::filesystem::path& FilePath() const { return m_file; }
    bool HasUnsavedChanges() const { return m_dirty; }

    bool HasSetting(std::string_view key) const { return m_root.contains(key); }
    bool RemoveSetting(std::string_view key);
    void RemoveAllSettings();
    int Count() const { return static_cast<int>(m_root.size()); }

    bool GetBool(std::string_view key, bool defaultValue = false) const;
    void SetBool(std::string_view key, bool value) { Set(key, value); }
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetInt(std::string_view key, int value) { Set(key, value); }
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetFloat(std::string_view key, float value) { Set(key, value); }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

    // None when the key is absent or its value does not convert (a warning says why).
    template <typename T>
    std::optional<T> GetObject(std::string_view key) const {
        const auto it = m_root.find(key);
        if (it == m_root.end()) return std::nullopt;
        try {
            return it->template get<T>();
        } catch (const nlohmann::json::exception& ex) {
            WarnUnreadable(key, ex.what());
            return std::nullopt;
        }
    }
    template <typename T>
    T GetObject(std::string_view key, T defaultValue) const {
        std::optional<T> value = GetObject<T>(key);
        return value ? std::move(*value) : std::move(defaultValue);
    }
    template <typename T>
    void SetObject(std::string_view key, const T& value) {
        Set(key, nlohmann::json(value));
    }

private:
    void Set(std::string_view key, nlohmann::json value);
    void WarnUnreadable(std::string_view key, std::string_view what) const;
    void MoveAside(const std::string& what);

    std::filesystem::path m_file;
    nlohmann::json m_root = nlohmann::json::object();
    bool m_dirty = false;
};

}  // namespace framework
