// Parsing JSON text from a file without trusting it: every problem (bad syntax, a number beyond
// the range of a double, nesting deeper than limits::kMaxJsonDepth, bad UTF-8) comes back as
// "line L, column C: <problem>"; nothing throws out of here. Comments (// and /* */) are skipped.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace engine {

// True with `out` set, or false with `error` set to "line L, column C: <problem>".
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error);

// The deepest nesting of arrays and objects in `text` (strings skipped). When it passes
// `limit`, returns the first depth past it and sets `offset` to where that happens.
int JsonNestingDepth(std::string_view text, int limit, size_t& offset);

// "line L, column C" of the byte at `offset` (both from 1).
std::string LineAndColumnText(std::string_view text, size_t offset);

}  // namespace engine
