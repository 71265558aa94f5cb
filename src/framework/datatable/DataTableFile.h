// Splitting a data table file into its rows. Text files: one row per line; lines beginning with '#'
// (the column headers) and empty lines are skipped; a UTF-8 byte order mark and CR line ends are
// tolerated. Byte files: each row record is preceded by its byte length as a 7-bit encoded int.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace framework {

// Calls `row(lineNumber, line)` (1-based line numbers of the file) for every row line.
void ForEachTextRow(std::string_view text,
                    const std::function<void(int lineNumber, std::string_view line)>& row);

// Calls `row(rowIndex, offset, bytes, size)` for every record (offset: of the record's first byte).
// Returns false with `error` set when the framing itself is broken; the rows before it were given.
bool ForEachByteRow(
    std::string_view bytes,
    const std::function<void(int rowIndex, size_t offset, const uint8_t* data, size_t size)>& row,
    std::string& error);

}  // namespace framework
