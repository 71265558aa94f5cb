// DataRow<Derived>: gives a row class both parse forms, its byte writer and its field lists from one
// field list, so the text form, the byte form and the bake tool can never disagree on the columns.
//
// A row class lists its fields once, in column order:
//
//     template <typename Self, typename Visit>
//     static void Fields(Self& self, Visit&& visit) {
//         visit(FieldName{"AssetName"}, self.m_assetName);
//         visit(FieldName{"Player", 1}, self.m_player1);   // "Player1"
//     }
//
// Field types are int32_t, float, bool and std::string. A row that derives lookups from its fields
// declares its own `void BuildLookups()` (private, with DataRow<Derived> as friend), which hides the
// empty one here: it runs after every successful parse of either form.
//
// Text form: column 0 is not read, column 1 is Id, column 2 is a free note, fields follow from
// column 3. Columns past the last field must be empty.
#pragma once

#include "framework/datatable/ByteReader.h"
#include "framework/datatable/DataRowBase.h"
#include "framework/datatable/DataRowText.h"

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace framework {

struct FieldName {
    std::string_view base;
    int index = 0;  // 0: the name is `base` alone; otherwise base followed by the number

    std::string ToString() const { return index == 0 ? std::string(base) : fmt::format("{}{}", base, index); }
};

inline constexpr size_t kFirstFieldColumn = 3;

template <typename Derived>
class DataRow : public DataRowBase {
public:
    int Id() const override { return m_id; }

    bool ParseDataRow(std::string_view dataRowString, std::string* error = nullptr) override;
    bool ParseDataRow(const uint8_t* bytes, size_t size, std::string* error = nullptr) override;
    void WriteBytes(ByteWriter& writer) const override;
    std::vector<std::string> FieldNames() const override;
    std::vector<std::string> FieldValues() const override;

protected:
    // Rows without lookup arrays build nothing.
    void BuildLookups() {}

    int32_t m_id = 0;

private:
    static void Finish(Derived& row) { row.BuildLookups(); }
    static std::string ToText(int32_t v) { return std::to_string(v); }
    static std::string ToText(float v) { return fmt::format("{}", v); }
    static std::string ToText(bool v) { return v ? "True" : "False"; }
    static std::string ToText(const std::string& v) { return v; }
};

template <typename Derived>
bool DataRow<Derived>::ParseDataRow(std::string_view dataRowString, std::string* error) {
    std::vector<std::string_view> columns;
    SplitDataRow(dataRowString, columns);

    // Parsed into a fresh row so that a failure leaves this one as it was.
    Derived next;
    std::string reason;
    if (columns.size() < 2 || !ParseInt32(columns[1], next.m_id)) {
        reason =
            columns.size() < 2 ? "no Id column" : fmt::format("column 1 (Id) '{}' is not an int", columns[1]);
    } else {
        size_t column = kFirstFieldColumn;
        Derived::Fields(next, [&](FieldName name, auto& value) {
            if (!reason.empty()) return;
            if (column >= columns.size()) {
                reason = fmt::format("column {} ({}) is missing", column, name.ToString());
            } else if (!ParseColumn(columns[column], value)) {
                reason = fmt::format("column {} ({}) '{}' is not a valid {}", column, name.ToString(),
                                     columns[column], ColumnTypeName(value));
            }
            ++column;
        });
        for (size_t extra = column; reason.empty() && extra < columns.size(); ++extra) {
            if (!columns[extra].empty())
                reason = fmt::format("column {} '{}' is past the last field (expected {} columns)", extra,
                                     columns[extra], column);
        }
    }
    if (!reason.empty()) {
        if (error) *error = std::move(reason);
        return false;
    }
    Finish(next);
    static_cast<Derived&>(*this) = std::move(next);
    return true;
}

template <typename Derived>
bool DataRow<Derived>::ParseDataRow(const uint8_t* bytes, size_t size, std::string* error) {
    ByteReader reader(bytes, size);
    Derived next;
    std::string failedField = "Id";
    reader.Read(next.m_id);
    Derived::Fields(next, [&](FieldName name, auto& value) {
        if (!reader.Failed() && !reader.Read(value)) failedField = name.ToString();
    });
    if (reader.Failed() || !reader.AtEnd()) {
        if (error) {
            *error = reader.Failed()
                         ? fmt::format("field {}: {}", failedField, reader.Error())
                         : fmt::format("{} bytes left over after the last field", reader.Remaining());
        }
        return false;
    }
    Finish(next);
    static_cast<Derived&>(*this) = std::move(next);
    return true;
}

template <typename Derived>
void DataRow<Derived>::WriteBytes(ByteWriter& writer) const {
    const auto& self = static_cast<const Derived&>(*this);
    writer.Write(self.m_id);
    Derived::Fields(self, [&](FieldName, const auto& value) { writer.Write(value); });
}

template <typename Derived>
std::vector<std::string> DataRow<Derived>::FieldNames() const {
    std::vector<std::string> names;
    Derived::Fields(static_cast<const Derived&>(*this),
                    [&](FieldName name, const auto&) { names.push_back(name.ToString()); });
    return names;
}

template <typename Derived>
std::vector<std::string> DataRow<Derived>::FieldValues() const {
    std::vector<std::string> values;
    Derived::Fields(static_cast<const Derived&>(*this),
                    [&](FieldName, const auto& value) { values.push_back(ToText(value)); });
    return values;
}

}  // namespace framework
