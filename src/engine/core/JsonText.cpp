#include "engine/core/JsonText.h"

#include "engine/core/Limits.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <vector>

namespace engine {

namespace {

// The DOM builder with its errors kept instead of thrown, with the place they happened.
// Also counts the nesting as it goes: deeper than limits::kMaxJsonDepth ends the parse.
class CheckedDomParser : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
    using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;

public:
    explicit CheckedDomParser(nlohmann::json& root) : Base(root, false) {}

    bool start_object(std::size_t elements) { return Deeper() && Base::start_object(elements); }
    bool start_array(std::size_t elements) { return Deeper() && Base::start_array(elements); }
    bool end_object() { return --depth, Base::end_object(); }
    bool end_array() { return --depth, Base::end_array(); }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        failed = true;
        this->position = position;
        message = ex.what();
        return false;
    }

    bool failed = false;
    bool tooDeep = false;
    std::size_t position = 0;
    std::string message;

private:
    bool Deeper() {
        if (++depth <= limits::kMaxJsonDepth) return true;
        tooDeep = true;
        return false;
    }
    int depth = 0;
};

// Reads the JSON the game ships (and any other valid text it can) into the same tree the
// library's parser builds, at a fraction of its cost: the library's lexer goes through its input
// a character at a time behind several layers, and a level scene is a hundred kilobytes of it.
// Anything out of the ordinary (any error, a \u escape, a byte order mark, a number that does not
// fit its type) makes it give up; the library then reads the text again, so every message, and
// every edge of the grammar, stays the library's own.
class QuickReader {
public:
    explicit QuickReader(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {}

    bool Read(nlohmann::json& out) {
        if (!SkipSpace() || m_at == m_end) return false;
        if (!Value(out)) return false;
        return SkipSpace() && m_at == m_end;
    }

private:
    // Also skips comments, as the library does when told to ignore them.
    bool SkipSpace() {
        while (m_at != m_end) {
            const char c = *m_at;
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                ++m_at;
            } else if (c == '/') {
                if (m_end - m_at < 2) return false;
                if (m_at[1] == '/') {
                    m_at += 2;
                    while (m_at != m_end && *m_at != '\n' && *m_at != '\r') {
                        if (*m_at == '\0') return false;
                        ++m_at;
                    }
                } else if (m_at[1] == '*') {
                    m_at += 2;
                    for (;;) {
                        if (m_end - m_at < 2 || *m_at == '\0') return false;
                        if (m_at[0] == '*' && m_at[1] == '/') break;
                        ++m_at;
                    }
                    m_at += 2;
                } else {
                    return false;
                }
            } else {
                return true;
            }
        }
        return true;
    }

    bool Value(nlohmann::json& out) {
        switch (*m_at) {
            case '{':
                return Object(out);
            case '[':
                return Array(out);
            case '"': {
                std::string text;
                if (!String(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't':
                return Literal("true", out, true);
            case 'f':
                return Literal("false", out, false);
            case 'n':
                return Literal("null", out, nullptr);
            default:
                return Number(out);
        }
    }

    template <typename T>
    bool Literal(std::string_view word, nlohmann::json& out, T value) {
        if (static_cast<size_t>(m_end - m_at) < word.size() || std::string_view(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        out = value;
        return true;
    }

    bool Deeper() { return ++m_depth <= limits::kMaxJsonDepth; }

    bool Object(nlohmann::json& out) {
        if (!Deeper()) return false;
        ++m_at;
        out = nlohmann::json::object();
        auto& members = *out.get_ptr<nlohmann::json::object_t*>();
        if (!SkipSpace() || m_at == m_end) return false;
        if (*m_at != '}') {
            for (;;) {
                std::string key;
                if (*m_at != '"' || !String(key) || !SkipSpace() || m_at == m_end || *m_at != ':')
                    return false;
                ++m_at;
                if (!SkipSpace() || m_at == m_end) return false;
                // A repeated key keeps its last value, as with the library.
                if (!Value(members[std::move(key)]) || !SkipSpace() || m_at == m_end) return false;
                if (*m_at == '}') break;
                if (*m_at != ',') return false;
                ++m_at;
                if (!SkipSpace() || m_at == m_end) return false;
            }
        }
        ++m_at;
        --m_depth;
        return true;
    }

    bool Array(nlohmann::json& out) {
        if (!Deeper()) return false;
        ++m_at;
        // The items wait on a stack shared by every array under way, so that each array is
        // given its room once, at its end, rather than grown an item at a time.
        const size_t first = m_items.size();
        if (!SkipSpace() || m_at == m_end) return false;
        if (*m_at != ']') {
            for (;;) {
                nlohmann::json item;
                if (!Value(item) || !SkipSpace() || m_at == m_end) return false;
                m_items.push_back(std::move(item));
                if (*m_at == ']') break;
                if (*m_at != ',') return false;
                ++m_at;
                if (!SkipSpace() || m_at == m_end) return false;
            }
        }
        ++m_at;
        --m_depth;
        const auto from = m_items.begin() + static_cast<std::ptrdiff_t>(first);
        out = nlohmann::json::array_t(std::make_move_iterator(from), std::make_move_iterator(m_items.end()));
        m_items.erase(from, m_items.end());
        return true;
    }

    // From the opening quote; plain runs are copied whole.
    bool String(std::string& out) {
        ++m_at;
        for (;;) {
            const char* run = m_at;
            while (m_at != m_end) {
                const auto c = static_cast<unsigned char>(*m_at);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++m_at;
            }
            out.append(run, m_at);
            if (m_at == m_end) return false;
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                if (!Utf8Sequence(out)) return false;
                continue;
            }
            if (m_end - m_at < 2) return false;
            char plain = 0;
            switch (m_at[1]) {
                case '"':
                    plain = '"';
                    break;
                case '\\':
                    plain = '\\';
                    break;
                case '/':
                    plain = '/';
                    break;
                case 'b':
                    plain = '\b';
                    break;
                case 'f':
                    plain = '\f';
                    break;
                case 'n':
                    plain = '\n';
                    break;
                case 'r':
                    plain = '\r';
                    break;
                case 't':
                    plain = '\t';
                    break;
                default:
                    return false;  // \u and anything wrong: the library's turn
            }
            out.push_back(plain);
            m_at += 2;
        }
    }

    // One well-formed UTF-8 sequence of two to four bytes (no overlong forms, no surrogates,
    // nothing past U+10FFFF), the same ranges the library accepts.
    bool Utf8Sequence(std::string& out) {
        const auto* b = reinterpret_cast<const unsigned char*>(m_at);
        const auto left = static_cast<size_t>(m_end - m_at);
        auto in = [&](size_t i, unsigned lo, unsigned hi) { return i < left && b[i] >= lo && b[i] <= hi; };
        size_t length = 0;
        if (b[0] >= 0xC2 && b[0] <= 0xDF) {
            length = in(1, 0x80, 0xBF) ? 2 : 0;
        } else if (b[0] == 0xE0) {
            length = in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
        } else if ((b[0] >= 0xE1 && b[0] <= 0xEC) || b[0] == 0xEE || b[0] == 0xEF) {
            length = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
        } else if (b[0] == 0xED) {
            length = in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
        } else if (b[0] == 0xF0) {
            length = in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        } else if (b[0] >= 0xF1 && b[0] <= 0xF3) {
            length = in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        } else if (b[0] == 0xF4) {
            length = in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        }
        if (length == 0) return false;
        out.append(m_at, length);
        m_at += length;
        return true;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, typed as the library types it: unsigned
    // without a sign, signed with one, a double with a fraction or an exponent.
    bool Number(nlohmann::json& out) {
        const char* start = m_at;
        auto digit = [this] { return m_at != m_end && *m_at >= '0' && *m_at <= '9'; };
        const bool negative = *m_at == '-';
        if (negative) ++m_at;
        if (!digit()) return false;
        if (*m_at == '0') {
            ++m_at;
        } else {
            while (digit())
                ++m_at;
        }
        bool whole = true;
        if (m_at != m_end && *m_at == '.') {
            whole = false;
            ++m_at;
            if (!digit()) return false;
            while (digit())
                ++m_at;
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            whole = false;
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-')) ++m_at;
            if (!digit()) return false;
            while (digit())
                ++m_at;
        }
        if (whole && negative) return Parsed<std::int64_t>(start, out);
        if (whole) return Parsed<std::uint64_t>(start, out);
        return Parsed<double>(start, out);
    }

    // Out of range (an overflow, but also an underflow) is left to the library, which has its
    // own answer for each.
    template <typename T>
    bool Parsed(const char* start, nlohmann::json& out) {
        T value{};
        const auto [end, error] = std::from_chars(start, m_at, value);
        if (error != std::errc() || end != m_at) return false;
        out = value;
        return true;
    }

    const char* m_at;
    const char* m_end;
    int m_depth = 0;
    std::vector<nlohmann::json> m_items;
};

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." -> the
// part after the library's own place, which we give in our own words.
std::string ProblemOf(std::string what) {
    if (const size_t tag = what.find("] "); what.starts_with("[json.exception.") && tag != std::string::npos)
        what.erase(0, tag + 2);
    if (what.starts_with("parse error"))
        if (const size_t colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    return what;
}

}  // namespace

std::string LineAndColumnText(std::string_view text, size_t offset) {
    int line = 1;
    int column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

int JsonNestingDepth(std::string_view text, int limit, size_t& offset) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (depth > limit) {
                offset = i;
                return depth;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
    // The parser itself keeps its own stack, but everything that walks the tree later (writers,
    // object builders, the tree's own destructor in older versions) recurses: deep trees are
    // refused while they are read, before one is built.
    nlohmann::json root;
    if (QuickReader(text).Read(root)) {
        out = std::move(root);
        return true;
    }
    root = nullptr;
    try {
        CheckedDomParser sax(root);
        // Comments are allowed: generated assets open with a "// Generated by ..." line.
        const bool ok =
            nlohmann::json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json,
                                      /*strict=*/true, /*ignore_comments=*/true);
        if (sax.tooDeep) {
            size_t deepAt = 0;
            JsonNestingDepth(text, limits::kMaxJsonDepth, deepAt);
            error = LineAndColumnText(text, deepAt) + ": arrays and objects nested deeper than " +
                    std::to_string(limits::kMaxJsonDepth) + " levels";
            return false;
        }
        if (!ok || sax.failed) {
            const size_t at = sax.position > 0 ? sax.position - 1 : 0;
            error = LineAndColumnText(text, at) + ": " +
                    (sax.failed ? ProblemOf(sax.message) : std::string("the JSON text is incomplete"));
            return false;
        }
    } catch (const std::exception& ex) {
        error = "line 1, column 1: " + ProblemOf(ex.what());
        return false;
    }
    out = std::move(root);
    return true;
}

}  // namespace engine
