/*
 * Holds texts in one table per language, filled from JSON dictionaries, and looks them up by key.
 * LoadDictionary gets the bytes through the resource service and feeds them to ParseDictionary,
 * which adds to the existing tables, so a later dictionary overwrites equal keys. Find tries the
 * current language and then the default one, and GetString builds on it.
 */
#include "framework/localization/LocalizationService.h"

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "framework/resource/ResourceService.h"

#include <nlohmann/json.hpp>

namespace framework {

namespace {

const engine::Logger s_log{"Localization"};

}  // namespace

// m_self holds a pointer to this service for load callbacks to watch through a weak_ptr, so they
// can tell when the service is gone.
LocalizationService::LocalizationService(ResourceService* resources)
    : m_resources(resources), m_self(std::make_shared<LocalizationService*>(this)) {}

LocalizationService::~LocalizationService() = default;

bool LocalizationService::ParseDictionary(std::string_view text, std::string_view sourceName) {
    const std::string_view source = sourceName.empty() ? std::string_view{"dictionary"} : sourceName;
    nlohmann::json root;
    std::string error;
    if (!engine::ParseJsonText(text, root, error)) {
        s_log.Error("Dictionary '{}' is not valid JSON: {}", source, error);
        return false;
    }
    if (!root.is_object()) {
        s_log.Error("Dictionary '{}' must be a JSON object of languages, not a {}.", source,
                    root.type_name());
        return false;
    }
    // Bad entries are logged and skipped while good ones are kept. {"en": {"a": "x", "b": 3}}
    // stores a, reports b and returns false.
    bool allGood = true;
    for (const auto& [language, strings] : root.items()) {
        if (!strings.is_object()) {
            s_log.Error("Dictionary '{}': language '{}' must be an object of key -> text, not a {}.", source,
                        language, strings.type_name());
            allGood = false;
            continue;
        }
        auto& table = m_strings[language];
        for (const auto& [key, value] : strings.items()) {
            if (!value.is_string()) {
                s_log.Error("Dictionary '{}': '{}' of language '{}' must be a string, not a {}.", source, key,
                            language, value.type_name());
                allGood = false;
                continue;
            }
            table[key] = value.get<std::string>();
        }
    }
    return allGood;
}

void LocalizationService::LoadDictionary(std::string dictionaryName, std::string assetPath, int priority,
                                         LoadDictionaryCallbacks callbacks) {
    if (m_resources == nullptr) {
        s_log.Error(
            "Can not load dictionary '{}' from '{}': the localisation service has no resource service.",
            dictionaryName, assetPath);
        if (callbacks.onFailure) callbacks.onFailure(dictionaryName, assetPath, "No resource service.");
        return;
    }
    std::weak_ptr<LocalizationService*> self = m_self;
    // Shared because the success and the failure callback both need the same set, and only one of
    // them can own it by move.
    auto shared = std::make_shared<LoadDictionaryCallbacks>(std::move(callbacks));
    LoadAssetCallbacks assetCallbacks;
    assetCallbacks.onSuccess = [self, shared, dictionaryName](const std::string& path,
                                                              const std::string& bytes, float seconds) {
        // The load may finish after the service is destroyed. The caller then hears of a failure,
        // and no member is touched.
        const auto alive = self.lock();
        if (!alive) {
            if (shared->onFailure)
                shared->onFailure(dictionaryName, path, "The localisation service is gone.");
            return;
        }
        LocalizationService& service = **alive;
        const std::filesystem::path file = service.m_resources->Resolve(path);
        // Parse errors alone do not fail the load: it fails only if the current language also has
        // no strings, counting those from earlier dictionaries. The resolved file path serves just
        // to name the source in the log.
        if (!service.ParseDictionary(bytes, file.empty() ? path : file.string()) && service.Count() == 0) {
            if (shared->onFailure) shared->onFailure(dictionaryName, path, "The dictionary can not be read.");
            return;
        }
        if (shared->onSuccess) shared->onSuccess(dictionaryName, path, seconds);
    };
    assetCallbacks.onFailure = [shared, dictionaryName](const std::string& path, const std::string& error) {
        if (shared->onFailure) shared->onFailure(dictionaryName, path, error);
    };
    m_resources->LoadAsset(std::move(assetPath), priority, std::move(assetCallbacks));
}

// Counts the current language only; texts that Find would take from the default language are not
// included.
int LocalizationService::Count() const {
    const auto it = m_strings.find(m_language);
    return it == m_strings.end() ? 0 : static_cast<int>(it->second.size());
}

// The pointer leads into the table itself, so a later dictionary with the same key changes the
// text behind it.
const std::string* LocalizationService::Find(std::string_view key) const {
    for (const std::string_view language : {std::string_view{m_language}, kDefaultLanguage}) {
        const auto table = m_strings.find(language);
        if (table == m_strings.end()) continue;
        const auto it = table->second.find(key);
        if (it != table->second.end()) return &it->second;
    }
    return nullptr;
}

std::string LocalizationService::GetString(std::string_view key) const {
    if (const std::string* text = Find(key)) return *text;
    // A key found in m_warnedKeys is not logged again, so a text asked for every frame does not
    // flood the log. The caller still gets a visible marker, such as "<NoKey>menu.start".
    if (!m_warnedKeys.contains(key)) {
        m_warnedKeys.emplace(key);
        s_log.Warn("Localisation key '{}' is not in language '{}'.", key, m_language);
    }
    return "<NoKey>" + std::string(key);
}

// Replaces {n} with args[n]: "{1} of {0}" with "9" and "3" gives "3 of 9". Anything else is copied
// as it stands, including "{}" and an index beyond args. Braces have no escape, so "{{0}}" gives
// "{9}", and inserted text is not scanned again.
std::string LocalizationService::FormatString(std::string_view format, const std::vector<std::string>& args) {
    std::string result;
    result.reserve(format.size());
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '{') {
            size_t j = i + 1;
            size_t index = 0;
            // Since j starts at i + 1, at most four digits are read. The index stays within 9999
            // and can not overflow, and a fifth digit leaves the brace as plain text.
            while (j < format.size() && format[j] >= '0' && format[j] <= '9' && j - i <= 4) {
                index = index * 10 + static_cast<size_t>(format[j] - '0');
                ++j;
            }
            if (j > i + 1 && j < format.size() && format[j] == '}' && index < args.size()) {
                result += args[index];
                i = j + 1;
                continue;
            }
        }
        result += format[i++];
    }
    return result;
}

}  // namespace framework
