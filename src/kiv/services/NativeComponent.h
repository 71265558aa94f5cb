// The device bridge (GameEntry::Native): vibrations and toasts. The desktop has neither, so
// each request is logged and appended, one JSON line each, to "device.jsonl" in the user data
// directory, where a run can be checked for what the phone would have done.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace KivSpace {

class NativeComponent {
public:
    // Vibration patterns: wait, vibrate, wait, ... in milliseconds.
    static inline const std::vector<long> NomalVibartePat{0, 30};

    explicit NativeComponent(std::filesystem::path logFile) : m_logFile(std::move(logFile)) {}

    void Vibrate(const std::vector<long>& pattern, int repeat);
    // One vibration of `patter` milliseconds.
    void Vibrate(long patter, int repeat);
    void ShowToast(const std::string& text);
    int Requests() const { return m_requests; }

private:
    void Record(const std::string& kind, const std::string& detail);
    std::filesystem::path m_logFile;
    std::ofstream m_log;  // opened at the first request and kept: vibrations come with every food
    int m_requests = 0;
};

}  // namespace KivSpace
