// Setting service: persisted typed values by key, kept in one JSON file whose top-level members are
// the keys ("Setting.User", "Setting.MusicMuted", ...). Objects go through nlohmann-json's
// to_json/from_json and are stored as JSON objects, so the file stays readable and mergeable.
//
// When it writes: Set*/Remove* change the values in memory and mark them unsaved; Save() writes at
// once; Update() (once a frame) writes when something is unsaved, so a burst of changes in one frame
// costs one write and a change is on disk by the next frame; the destructor writes what is left.
//
// Every write goes to "<file>.tmp", is flushed to the device and then renamed over the file, so a
// crash leaves either the old file or the new one, never half of one. Before the rename the file
// being replaced (one we read or wrote, so a good one) is kept as "<file>.bak".
//
// A file that can not be read or parsed (not a regular file, too big, bad JSON, nested too deep, a
// number out of range) is moved aside to "<file>.corrupt-<n>" with a warning; then the backup is
// read instead, and only when it is unusable too do the settings start from defaults.
//
// A failed write (read-only or full disk) is reported once; Update retries it with a growing
// pause (half a second, doubling, at most a minute) until it succeeds, which is reported too.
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
    // Replaces what is in memory with the settings in `text` (the file's contents); false with
    // `error` set when the text is not a usable settings object.
    bool LoadText(std::string_view text, std::string& error);
    bool Save();
    // Once a frame, with the frame's real (unscaled) length.
    void Update(float realElapseSeconds = 0.0f);

    std::filesystem::path BackupPath() const;
    // Failed writes since the last good one.
    int FailedSaves() const { return m_failedSaves; }
    // The raw stored value, or null; for readers that check each member themselves.
    const nlohmann::json* GetJson(std::string_view key) const;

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
    bool LoadBackup();
    void KeepBackup();

    std::filesystem::path m_file;
    nlohmann::json m_root = nlohmann::json::object();
    bool m_dirty = false;
    // Whether the file on disk is one we read whole or wrote: only such a file becomes the backup.
    bool m_mainIsGood = false;
    int m_failedSaves = 0;
    float m_retryIn = 0.0f;
};

}  // namespace framework
