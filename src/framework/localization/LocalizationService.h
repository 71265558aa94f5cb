// Localisation service: the game's texts by key in the current language.
//
// A dictionary file is a JSON object of languages, each an object of key -> text:
//     { "English": { "Home.Level": "Level {0}", ... }, ... }
// A key missing from the current language is looked up in the default language; a key missing from
// both gives the visible marker "<NoKey>key" and a warning (once per key, not once per frame).
// GetString(key, args...) puts the arguments in for "{0}", "{1}", ...
#pragma once

#include <fmt/format.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

class ResourceService;

struct LoadDictionaryCallbacks {
    std::function<void(const std::string& dictionaryName, const std::string& assetPath, float seconds)>
        onSuccess;
    std::function<void(const std::string& dictionaryName, const std::string& assetPath,
                       const std::string& error)>
        onFailure;
};

class LocalizationService {
public:
    static constexpr std::string_view kDefaultLanguage = "English";

    explicit LocalizationService(ResourceService* resources = nullptr);
    ~LocalizationService();
    LocalizationService(const LocalizationService&) = delete;
    LocalizationService& operator=(const LocalizationService&) = delete;

    void SetLanguage(std::string language) { m_language = std::move(language); }
    const std::string& Language() const { return m_language; }

    // Adds every language's strings from one dictionary file. Returns false when the file is not a
    // dictionary (nothing is added) or some entries were bad (the good ones are kept).
    bool ParseDictionary(std::string_view text, std::string_view sourceName = {});
    void LoadDictionary(std::string dictionaryName, std::string assetPath, int priority,
                        LoadDictionaryCallbacks callbacks = {});

    bool HasRawString(std::string_view key) const { return Find(key) != nullptr; }
    // Strings known in the current language.
    int Count() const;
    void RemoveAllRawStrings() { m_strings.clear(); }

    std::string GetString(std::string_view key) const;
    template <typename... Args>
    std::string GetString(std::string_view key, const Args&... args) const {
        const std::vector<std::string> texts{fmt::format("{}", args)...};
        return FormatString(GetString(key), texts);
    }

    // Replaces each "{n}" with args[n]; a "{n}" without an argument stays as written.
    static std::string FormatString(std::string_view format, const std::vector<std::string>& args);

private:
    const std::string* Find(std::string_view key) const;

    ResourceService* m_resources;
    std::string m_language{kDefaultLanguage};
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> m_strings;
    mutable std::set<std::string, std::less<>> m_warnedKeys;
    std::shared_ptr<LocalizationService*> m_self;
};

}  // namespace framework
