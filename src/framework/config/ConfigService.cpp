/*
 * Turns tab-separated config text into typed entries and answers lookups from them. LoadConfig
 * fetches the text through the resource service and passes it to ParseConfig, which adds each
 * valid line to one shared map. The getters all go through Find, then check the entry's type
 * before returning the stored value. Entries from several files accumulate in the same map until
 * they are removed, so the first file to define a key wins.
 */
#include "framework/config/ConfigService.h"

#include "engine/core/Log.h"
#include "framework/datatable/DataRowText.h"
#include "framework/datatable/DataTableFile.h"
#include "framework/resource/ResourceService.h"

#include <vector>

namespace framework {

namespace {

const engine::Logger s_log{"Config"};

// The names must stay in the order of the Type enum, whose value is the index. It takes an int
// because Type is private to ConfigService and can't be named here.
const char* TypeName(int type) {
    static const char* const kNames[] = {"int", "float", "bool", "string"};
    return kNames[type];
}

}  // namespace

// m_self owns only a small cell holding this pointer, not the service. Load callbacks keep a weak
// reference to it, which expires when the service is destroyed and its last owner goes.
ConfigService::ConfigService(ResourceService* resources)
    : m_resources(resources), m_self(std::make_shared<ConfigService*>(this)) {}

ConfigService::~ConfigService() = default;

// The views point into the map's own keys. Adding entries leaves them valid, but RemoveAllConfigs
// makes them dangle.
std::vector<std::string_view> ConfigService::Keys() const {
    std::vector<std::string_view> keys;
    keys.reserve(m_entries.size());
    for (const auto& [key, entry] : m_entries)
        keys.push_back(key);
    return keys;
}

bool ConfigService::ParseConfig(std::string_view text, std::string_view sourceName) {
    const std::string_view source = sourceName.empty() ? std::string_view{"config"} : sourceName;
    bool allGood = true;
    std::vector<std::string_view> columns;
    ForEachTextRow(text, [&](int lineNumber, std::string_view line) {
        // Marks the whole parse as failed but ends only the current row, since each caller returns
        // from the row callback right after it.
        auto bad = [&](const std::string& why) {
            s_log.Error("{}:{}: {}; the line is skipped.", source, lineNumber, why);
            allGood = false;
        };
        SplitDataRow(line, columns);
        // Columns past the third are ignored, which leaves room for the optional note.
        if (columns.size() < 3)
            return bad("expected 'Key<TAB>Type<TAB>Value', found " + std::to_string(columns.size()) +
                       " column(s)");
        const std::string_view key = columns[0];
        const std::string_view type = columns[1];
        const std::string_view value = columns[2];
        if (key.empty()) return bad("the key is empty");
        Entry entry;
        // The raw text is kept whatever the type, so GetString can return any entry as it was
        // written.
        entry.text.assign(value);
        bool parsed = true;
        if (type == "int") {
            entry.type = Type::Int;
            parsed = ParseInt32(value, entry.intValue);
            // Filled in so GetFloat can read an int entry directly: "Speed<TAB>int<TAB>5" stores
            // intValue 5 and floatValue 5.0. Above 16777216 not every int has an exact float, so
            // 16777217 reads back as 16777216.
            entry.floatValue = static_cast<float>(entry.intValue);
        } else if (type == "float") {
            entry.type = Type::Float;
            parsed = ParseFloat(value, entry.floatValue);
        } else if (type == "bool") {
            entry.type = Type::Bool;
            parsed = ParseBool(value, entry.boolValue);
        } else if (type == "string") {
            entry.type = Type::String;
        } else {
            return bad("unknown type '" + std::string(type) + "' of key '" + std::string(key) +
                       "' (int, float, bool or string)");
        }
        if (!parsed)
            return bad("value '" + std::string(value) + "' of key '" + std::string(key) +
                       "' is not a valid " + std::string(type));
        // Also catches keys from files parsed earlier, because the map is not cleared between
        // calls. A duplicate makes ParseConfig return false.
        if (m_entries.contains(key))
            return bad("key '" + std::string(key) + "' is given twice (the first one stays)");
        m_entries.emplace(std::string(key), std::move(entry));
    });
    return allGood;
}

void ConfigService::LoadConfig(std::string configName, std::string assetPath, int priority,
                               LoadConfigCallbacks callbacks) {
    if (m_resources == nullptr) {
        s_log.Error("Can not load config '{}' from '{}': the config service has no resource service.",
                    configName, assetPath);
        // This failure is reported before LoadConfig returns, unlike the answers that come through
        // the resource service.
        if (callbacks.onFailure) callbacks.onFailure(configName, assetPath, "No resource service.");
        return;
    }
    // The load can outlast this service, so the success callback holds a weak reference instead of
    // capturing this.
    std::weak_ptr<ConfigService*> self = m_self;
    // Shared because the success and failure handlers both need the same callbacks.
    auto shared = std::make_shared<LoadConfigCallbacks>(std::move(callbacks));
    LoadAssetCallbacks assetCallbacks;
    assetCallbacks.onSuccess = [self, shared, configName](const std::string& path, const std::string& bytes,
                                                          float seconds) {
        const auto alive = self.lock();
        // Nothing of the service may be touched here; the caller is told of a failure even though
        // the bytes arrived.
        if (!alive) {
            if (shared->onFailure) shared->onFailure(configName, path, "The config service is gone.");
            return;
        }
        ConfigService& service = **alive;
        // The resolved file path makes log messages point at the real file; if it comes back
        // empty, the asset path is used.
        const std::filesystem::path file = service.m_resources->Resolve(path);
        // Bad lines are reported and skipped; the config still counts as loaded, as a table does.
        service.ParseConfig(bytes, file.empty() ? path : file.string());
        if (shared->onSuccess) shared->onSuccess(configName, path, seconds);
    };
    assetCallbacks.onFailure = [shared, configName](const std::string& path, const std::string& error) {
        if (shared->onFailure) shared->onFailure(configName, path, error);
    };
    m_resources->LoadAsset(std::move(assetPath), priority, std::move(assetCallbacks));
}

// The wanted type only words the log message; checking the entry's type is left to the caller. The
// pointer is valid until the entries are removed.
const ConfigService::Entry* ConfigService::Find(std::string_view key, const char* wanted) const {
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        s_log.Error("Config '{}' is not found; {} default used.", key, wanted);
        return nullptr;
    }
    return &it->second;
}

int ConfigService::GetInt(std::string_view key, int defaultValue) const {
    const Entry* entry = Find(key, "int");
    if (entry == nullptr) return defaultValue;
    // No conversion is made: a float entry of 2.0 gives the default, not 2.
    if (entry->type != Type::Int) {
        s_log.Error("Config '{}' is a {}, not an int; default used.", key,
                    TypeName(static_cast<int>(entry->type)));
        return defaultValue;
    }
    return entry->intValue;
}

float ConfigService::GetFloat(std::string_view key, float defaultValue) const {
    const Entry* entry = Find(key, "float");
    if (entry == nullptr) return defaultValue;
    // Int entries pass because ParseConfig filled their floatValue too.
    if (entry->type != Type::Float && entry->type != Type::Int) {
        s_log.Error("Config '{}' is a {}, not a float; default used.", key,
                    TypeName(static_cast<int>(entry->type)));
        return defaultValue;
    }
    return entry->floatValue;
}

bool ConfigService::GetBool(std::string_view key, bool defaultValue) const {
    const Entry* entry = Find(key, "bool");
    if (entry == nullptr) return defaultValue;
    if (entry->type != Type::Bool) {
        s_log.Error("Config '{}' is a {}, not a bool; default used.", key,
                    TypeName(static_cast<int>(entry->type)));
        return defaultValue;
    }
    return entry->boolValue;
}

std::string ConfigService::GetString(std::string_view key, std::string_view defaultValue) const {
    const Entry* entry = Find(key, "string");
    // No type check, since each entry keeps its text: a bool written as "true" comes back as
    // "true".
    return entry == nullptr ? std::string(defaultValue) : entry->text;
}

}  // namespace framework
