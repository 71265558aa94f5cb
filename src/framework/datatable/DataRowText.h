// The text form of data rows: one row per line, columns separated by tabs, each column stripped of
// double quotes at both ends (spaces are kept). Values are parsed strictly: a column that is not
// exactly a decimal int32, a decimal float in fixed notation with a point ("1.5", also "3"), or
// True/False (any case) fails its row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

// Splits `line` on tabs into `columns` (views into `line`), quotes trimmed from each column.
void SplitDataRow(std::string_view line, std::vector<std::string_view>& columns);
std::string_view TrimQuotes(std::string_view column);

bool ParseInt32(std::string_view text, int32_t& value);
bool ParseFloat(std::string_view text, float& value);
bool ParseBool(std::string_view text, bool& value);
inline bool ParseString(std::string_view text, std::string& value) {
    value.assign(text);
    return true;
}

// Overloads so field visitors can parse any field type.
inline bool ParseColumn(std::string_view text, int32_t& value) {
    return ParseInt32(text, value);
}
inline bool ParseColumn(std::string_view text, float& value) {
    return ParseFloat(text, value);
}
inline bool ParseColumn(std::string_view text, bool& value) {
    return ParseBool(text, value);
}
inline bool ParseColumn(std::string_view text, std::string& value) {
    return ParseString(text, value);
}

// Type names for messages ("int", "float", "bool", "string").
inline const char* ColumnTypeName(const int32_t&) {
    return "int";
}
inline const char* ColumnTypeName(const float&) {
    return "float";
}
inline const char* ColumnTypeName(const bool&) {
    return "bool";
}
inline const char* ColumnTypeName(const std::string&) {
    return "string";
}

}  // namespace framework
