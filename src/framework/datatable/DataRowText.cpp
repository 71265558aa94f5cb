/*
 * Cuts one text row into column views and turns single columns into typed values. SplitDataRow
 * breaks the line at tabs and passes each piece through TrimQuotes, and the parsers then take one
 * column each. A parser writes its output only on success, so a column that fails leaves the
 * caller's value as it was.
 */
#include "framework/datatable/DataRowText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace framework {

std::string_view TrimQuotes(std::string_view column) {
    // Quotes are stripped one by one and need not pair up: ""a" becomes a, and a column of nothing
    // but quotes ends up empty.
    while (!column.empty() && column.front() == '"')
        column.remove_prefix(1);
    while (!column.empty() && column.back() == '"')
        column.remove_suffix(1);
    return column;
}

void SplitDataRow(std::string_view line, std::vector<std::string_view>& columns) {
    columns.clear();
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            // What follows the last tab is a column even when empty, so "a<TAB>" gives two columns
            // and an empty line gives one.
            columns.push_back(TrimQuotes(line.substr(start)));
            return;
        }
        columns.push_back(TrimQuotes(line.substr(start, tab - start)));
        start = tab + 1;
    }
}

bool ParseInt32(std::string_view text, int32_t& value) {
    // from_chars takes no '+', no spaces and no hex without asking, which is the strictness we want.
    if (text.empty()) return false;
    int32_t parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, 10);
    // from_chars stops at the first character it can't use, so "12x" is caught only by the end
    // check; 2147483648 is caught by ec.
    if (ec != std::errc{} || end != text.data() + text.size()) return false;
    value = parsed;
    return true;
}

bool ParseFloat(std::string_view text, float& value) {
    // Fixed notation only: "1.5", "-0.25", "3" and ".5" read; "1e3", "inf", "nan" and "1,5" do not.
    if (text.empty()) return false;
    float parsed = 0.0f;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::fixed);
    // Even in fixed notation from_chars accepts "inf" and "nan", so isfinite has to turn them
    // away.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

bool ParseBool(std::string_view text, bool& value) {
    auto equalsIgnoringCase = [text](std::string_view word) {
        return text.size() == word.size() &&
               std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
                   auto lower = [](char c) {
                       return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
                   };
                   return lower(a) == lower(b);
               });
    };
    if (equalsIgnoringCase("true")) {
        value = true;
        return true;
    }
    if (equalsIgnoringCase("false")) {
        value = false;
        return true;
    }
    return false;
}

}  // namespace framework
