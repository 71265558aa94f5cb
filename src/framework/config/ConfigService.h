// Config service: read-only typed values by key, read once from a config asset.
//
// The config file is text: one entry per line, tab-separated "Key<TAB>Type<TAB>Value[<TAB>Note]",
// Type one of int, float, bool, string; lines beginning with '#' and empty lines are skipped. A bad
// line is reported with its file and line and skipped. Asking for a key the config does not hold is
// refused with a logged error and the default value.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

class ResourceService;

struct LoadConfigCallbacks {
    std::function<void(const std::string& configName, const std::string& assetPath, float seconds)> onSuccess;
    std::function<void(const std::string& configName, const std::string& assetPath, const std::string& error)>
        onFailure;
};

class ConfigService {
public:
    explicit ConfigService(ResourceService* resources = nullptr);
    ~ConfigService();
    ConfigService(const ConfigService&) = delete;
    ConfigService& operator=(const ConfigService&) = delete;

    // Adds the entries of one config file. Returns false when any line was bad (the good ones are kept).
    bool ParseConfig(std::string_view text, std::string_view sourceName = {});
    // Loads the config asset through the resource service; answered from a later resource update.
    void LoadConfig(std::string configName, std::string assetPath, int priority,
                    LoadConfigCallbacks callbacks = {});

    bool HasConfig(std::string_view key) const { return m_entries.contains(key); }
    int Count() const { return static_cast<int>(m_entries.size()); }
    // The keys of every entry, in key order.
    std::vector<std::string_view> Keys() const;
    void RemoveAllConfigs() { m_entries.clear(); }

    // An int entry also answers GetFloat; GetString gives any entry's value as written.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

private:
    enum class Type { Int, Float, Bool, String };
    struct Entry {
        Type type = Type::String;
        std::string text;
        int intValue = 0;
        float floatValue = 0.0f;
        bool boolValue = false;
    };

    const Entry* Find(std::string_view key, const char* wanted) const;

    ResourceService* m_resources;
    std::map<std::string, Entry, std::less<>> m_entries;
    std::shared_ptr<ConfigService*> m_self;
};

}  // namespace framework
