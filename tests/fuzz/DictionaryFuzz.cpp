// A localisation dictionary: parsed, then a text looked up and formatted.
#include "FuzzSupport.h"
#include "framework/localization/LocalizationService.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivfuzz::QuietLog();
    // A new dictionary for each input, so no entry from one run can change what the next one looks
    // up.
    framework::LocalizationService dictionary(nullptr);
    // The view carries the length, since the input has no terminating zero.
    dictionary.ParseDictionary(std::string_view(reinterpret_cast<const char*>(data), size), "Fuzz.json");
    dictionary.SetLanguage("English");
    (void)dictionary.GetString("Home.Level", 12);
    (void)dictionary.GetString("Loading.progress", "50");
    return 0;
}
