// An append-only file of JSON lines: how the desktop back ends of the outside services (ads,
// analytics, the device bridge) leave a record a run can be checked against. The file opens at
// the first line and every line is flushed, so a run that is killed keeps what it wrote. An
// empty path records nothing; a file that can not be opened is reported once and then ignored.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace KivSpace {

// One JSON object built in place, for the lines written during play (an ad request, a
// vibration): no document tree, no heap. A line that would outgrow the buffer keeps the fields
// that fit and is marked truncated, still a valid object.
class JsonLine {
public:
    JsonLine& Add(std::string_view key, std::string_view text);
    JsonLine& Add(std::string_view key, const char* text) { return Add(key, std::string_view(text)); }
    JsonLine& Add(std::string_view key, int64_t number);
    JsonLine& Add(std::string_view key, std::span<const int64_t> numbers);
    // The object's text, closed and ending in a line break; it stays valid until the next Add.
    std::string_view Text();

private:
    bool Key(std::string_view key);
    bool Put(std::string_view text);
    bool PutString(std::string_view text);
    bool Commit(size_t start, bool ok);

    static constexpr size_t kCapacity = 1024;
    char m_text[kCapacity];
    size_t m_length = 0;
    bool m_truncated = false;
};

class JsonlJournal {
public:
    JsonlJournal() = default;
    explicit JsonlJournal(std::filesystem::path file);

    JsonlJournal(JsonlJournal&& other) noexcept;
    JsonlJournal& operator=(JsonlJournal&& other) noexcept;
    JsonlJournal(const JsonlJournal&) = delete;
    JsonlJournal& operator=(const JsonlJournal&) = delete;
    ~JsonlJournal();

    void Write(const nlohmann::json& line);
    void Write(JsonLine& line);
    const std::filesystem::path& File() const { return m_file; }

private:
    // Appends one whole line with a single write, so nothing is buffered in between.
    void WriteText(std::string_view text);

    std::filesystem::path m_file;
    int m_fd = -1;
    bool m_failed = false;
};

}  // namespace KivSpace
