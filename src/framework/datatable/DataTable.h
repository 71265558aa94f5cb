// A loaded data table: its rows in file order and by id. DataTableBase holds the rows behind the
// row base class; DataTable<TRow> is the typed view the game reads through. A table only ever holds
// rows of its one row class (the service creates them), so the typed view's casts are safe.
#pragma once

#include "framework/datatable/DataRowBase.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace framework {

class DataTableBase {
public:
    DataTableBase(std::string name, std::string rowClassName, std::type_index rowType)
        : m_name(std::move(name)), m_rowClassName(std::move(rowClassName)), m_rowType(rowType) {}
    virtual ~DataTableBase() = default;
    DataTableBase(const DataTableBase&) = delete;
    DataTableBase& operator=(const DataTableBase&) = delete;

    // The full table name ("Level", "Level_Hard") and the bound row class ("KivSpace.DRLevel").
    const std::string& Name() const { return m_name; }
    const std::string& RowClassName() const { return m_rowClassName; }
    std::type_index RowType() const { return m_rowType; }

    int Count() const { return static_cast<int>(m_rows.size()); }
    bool HasDataRow(int id) const { return m_byId.contains(id); }
    // None when the table holds no row with this id.
    const DataRowBase* GetDataRowBase(int id) const {
        const auto it = m_byId.find(id);
        return it == m_byId.end() ? nullptr : it->second;
    }
    // Rows in the order of the file they came from.
    const DataRowBase* GetDataRowBaseAt(int index) const {
        return index >= 0 && index < Count() ? m_rows[static_cast<size_t>(index)].get() : nullptr;
    }

    // Takes the row unless its id is already held (then the row is dropped and false returned).
    bool AddDataRow(std::unique_ptr<DataRowBase> row) {
        const int id = row->Id();
        if (m_byId.contains(id)) return false;
        m_byId.emplace(id, row.get());
        m_rows.push_back(std::move(row));
        return true;
    }

private:
    std::string m_name;
    std::string m_rowClassName;
    std::type_index m_rowType;
    std::vector<std::unique_ptr<DataRowBase>> m_rows;
    std::unordered_map<int, const DataRowBase*> m_byId;
};

template <typename TRow>
class DataTable final : public DataTableBase {
public:
    using DataTableBase::DataTableBase;

    const TRow* GetDataRow(int id) const { return static_cast<const TRow*>(GetDataRowBase(id)); }
    const TRow* GetDataRowAt(int index) const { return static_cast<const TRow*>(GetDataRowBaseAt(index)); }

    std::vector<const TRow*> GetAllDataRows() const {
        std::vector<const TRow*> rows;
        rows.reserve(static_cast<size_t>(Count()));
        for (int i = 0; i < Count(); ++i)
            rows.push_back(GetDataRowAt(i));
        return rows;
    }
};

}  // namespace framework
