// Base of every data table row. A row has a 32-bit id (its key in its table) and reads itself from
// either of the two table forms: a text line (tab-separated, see DataRowText.h) or its byte record
// (see ByteReader.h). Rows are created and owned by the data table service; game code only reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

class ByteWriter;

class DataRowBase {
public:
    virtual ~DataRowBase() = default;

    virtual int Id() const = 0;

    // Both return true when the whole row was read; on false the row is unchanged and `error`
    // (when given) says which column or byte failed.
    virtual bool ParseDataRow(std::string_view dataRowString, std::string* error = nullptr) = 0;
    virtual bool ParseDataRow(const uint8_t* bytes, size_t size, std::string* error = nullptr) = 0;

    // The byte record that ParseDataRow(bytes) reads back: Id, then the fields in column order.
    virtual void WriteBytes(ByteWriter& writer) const = 0;

    // Field names in column order, not counting Id and the two unread columns.
    virtual std::vector<std::string> FieldNames() const = 0;
    // Field values as text, in the same order; floats in their shortest exact form.
    virtual std::vector<std::string> FieldValues() const = 0;
};

}  // namespace framework
