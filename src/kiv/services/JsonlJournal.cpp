/*
 * Builds JSON lines in a fixed buffer and appends them to a file through a raw descriptor. Each
 * JsonLine field is put together by small append steps joined with &&, and Commit then keeps the
 * field or rolls it back, so the buffer never holds half a field. Both Write overloads end in
 * WriteText, which opens the file on first use and stops for good after a failure.
 */
#include "kiv/services/JsonlJournal.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace KivSpace {

namespace {
const engine::Logger s_log{"Services"};
}

// JsonLine ---------------------------------------------------------------------------------------

namespace {
// What closes a line, with the marker of a cut one: room for it is always kept.
constexpr std::string_view kTruncatedEnd = ",\"truncated\":true}\n";
}  // namespace

// Appends the text whole or not at all. The check leaves the 19 bytes of kTruncatedEnd free, so
// fields fill at most 1005 of the 1024 bytes and Text() can close the object without a check of
// its own.
bool JsonLine::Put(std::string_view text) {
    if (m_length + text.size() + kTruncatedEnd.size() > kCapacity) return false;
    std::memcpy(m_text + m_length, text.data(), text.size());
    m_length += text.size();
    return true;
}

bool JsonLine::PutString(std::string_view text) {
    if (!Put("\"")) return false;
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass for control
        // characters; as unsigned they are copied unchanged.
        const auto u = static_cast<unsigned char>(c);
        bool ok = true;
        if (c == '"' || c == '\\') {
            const char escaped[2] = {'\\', c};
            ok = Put({escaped, 2});
        } else if (u < 0x20) {
            static constexpr char kHex[] = "0123456789abcdef";
            const char escaped[6] = {'\\', 'u', '0', '0', kHex[u >> 4], kHex[u & 15]};
            ok = Put({escaped, 6});
        } else {
            ok = Put({&c, 1});
        }
        if (!ok) return false;
    }
    return Put("\"");
}

bool JsonLine::Key(std::string_view key) {
    // Once a field was left out, later ones are refused even if they would fit.
    if (m_truncated) return false;
    // The opening brace is written with the first field, so rolling that field back to length 0
    // removes the brace too.
    return Put(m_length == 0 ? "{" : ",") && PutString(key) && Put(":");
}

bool JsonLine::Commit(size_t start, bool ok) {
    if (ok) return true;
    m_length = start;  // the field that did not fit is left out whole
    m_truncated = true;
    return false;
}

JsonLine& JsonLine::Add(std::string_view key, std::string_view text) {
    const size_t start = m_length;
    Commit(start, Key(key) && PutString(text));
    return *this;
}

JsonLine& JsonLine::Add(std::string_view key, int64_t number) {
    const size_t start = m_length;
    // The longest int64_t takes 20 characters with its sign; to_chars adds no terminator, so the
    // length comes from its end pointer.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    Commit(start, Key(key) && Put({digits, static_cast<size_t>(end - digits)}));
    return *this;
}

JsonLine& JsonLine::Add(std::string_view key, std::span<const int64_t> numbers) {
    const size_t start = m_length;
    bool ok = Key(key) && Put("[");
    for (size_t i = 0; ok && i < numbers.size(); ++i) {
        char digits[24];
        const char* end = std::to_chars(digits, digits + sizeof digits, numbers[i]).ptr;
        ok = (i == 0 || Put(",")) && Put({digits, static_cast<size_t>(end - digits)});
    }
    Commit(start, ok && Put("]"));
    return *this;
}

std::string_view JsonLine::Text() {
    // A complete object needs just the last two characters, the brace and the line break.
    std::string_view end = m_truncated ? kTruncatedEnd : kTruncatedEnd.substr(kTruncatedEnd.size() - 2);
    if (m_length == 0) {
        m_text[m_length++] = '{';
        if (m_truncated) end.remove_prefix(1);  // no field before the marker: no comma
    }
    // m_length does not count the ending, so a later Add overwrites it.
    std::memcpy(m_text + m_length, end.data(), end.size());
    return {m_text, m_length + end.size()};
}

// JsonlJournal -----------------------------------------------------------------------------------

JsonlJournal::JsonlJournal(std::filesystem::path file) : m_file(std::move(file)) {
    // The data folder may not be made yet (a first run, a bench's fresh folder): the records must
    // not be lost for want of it. Made here, not at the first line, which may come in play.
    std::error_code ec;
    // A folder that can not be made throws nothing here; the open at the first line then fails and
    // is logged.
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);
}

// The source gives up its descriptor, or its destructor would close the file under the new owner.
JsonlJournal::JsonlJournal(JsonlJournal&& other) noexcept
    : m_file(std::move(other.m_file)), m_fd(std::exchange(other.m_fd, -1)), m_failed(other.m_failed) {}

JsonlJournal& JsonlJournal::operator=(JsonlJournal&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_file = std::move(other.m_file);
        m_fd = std::exchange(other.m_fd, -1);
        m_failed = other.m_failed;
    }
    return *this;
}

JsonlJournal::~JsonlJournal() {
    if (m_fd >= 0) ::close(m_fd);
}

void JsonlJournal::WriteText(std::string_view text) {
    if (m_file.empty() || m_failed) return;
    if (m_fd < 0) {
        m_fd = ::open(m_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (m_fd < 0) {
            s_log.Error("Can not open '{}' for writing ({}); its records are dropped.", m_file.string(),
                        std::strerror(errno));
            m_failed = true;
            return;
        }
    }
    while (!text.empty()) {
        const ssize_t n = ::write(m_fd, text.data(), text.size());
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            s_log.Error("Can not write to '{}' ({}); its records are dropped.", m_file.string(),
                        std::strerror(errno));
            m_failed = true;
            return;
        }
        // A write may take part of the text: after 60 of 100 bytes the loop goes on with the last
        // 40.
        text.remove_prefix(static_cast<size_t>(n));
    }
}

void JsonlJournal::Write(const nlohmann::json& line) {
    // Tested here as well, to spare the dump when nothing would be written.
    if (m_file.empty() || m_failed) return;
    WriteText(line.dump() + '\n');
}

void JsonlJournal::Write(JsonLine& line) {
    WriteText(line.Text());
}

}  // namespace KivSpace
