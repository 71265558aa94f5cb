/*
 * Walks the content of a table file and hands each row to a callback, without parsing the row
 * itself. Text is cut at line ends, while byte content is cut by the length in front of each
 * record. The callbacks get views into the caller's buffer, not copies.
 */
#include "framework/datatable/DataTableFile.h"

#include "framework/datatable/ByteReader.h"

#include <fmt/format.h>

namespace framework {

void ForEachTextRow(std::string_view text,
                    const std::function<void(int lineNumber, std::string_view line)>& row) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Without a final newline, end is the text size, so start lands one past it and the loop
        // ends.
        start = end + 1;
        // Counted before the skip below, so comments and empty lines keep the numbers true to the
        // file.
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        row(lineNumber, line);
    }
}

bool ForEachByteRow(
    std::string_view bytes,
    const std::function<void(int rowIndex, size_t offset, const uint8_t* data, size_t size)>& row,
    std::string& error) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    ByteReader reader(data, bytes.size());
    int rowIndex = 0;
    while (!reader.AtEnd()) {
        const size_t lengthAt = reader.Position();
        int32_t length = 0;
        if (!reader.Read7BitEncodedInt32(length)) {
            error = fmt::format("row {}: the length at byte {} can not be read: {}", rowIndex, lengthAt,
                                reader.Error());
            return false;
        }
        // A length equal to the remaining bytes is fine: that is the last record.
        if (length < 0 || static_cast<size_t>(length) > reader.Remaining()) {
            error =
                fmt::format("row {}: the length {} at byte {} runs past the end of the file ({} bytes left)",
                            rowIndex, length, lengthAt, reader.Remaining());
            return false;
        }
        const size_t offset = reader.Position();
        row(rowIndex, offset, data + offset, static_cast<size_t>(length));
        // The step uses the stored length, whatever the callback made of the record, so one bad
        // row does not shift those after it.
        reader.Skip(static_cast<size_t>(length));
        ++rowIndex;
    }
    return true;
}

}  // namespace framework
