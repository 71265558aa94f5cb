#include "engine/core/JsonText.h"

#include "engine/core/Limits.h"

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
    try {
        CheckedDomParser sax(root);
        const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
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
