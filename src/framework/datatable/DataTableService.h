// Data table service: creates, holds and hands out the game's data tables.
//
// A table is bound to its row class by name: the rows of table "X" (or "X_Own", a second table of
// the same rows under its own name "Own") are of the class registered as prefix + "X", where the
// game names its prefix ("KivSpace.DR" gives "KivSpace.DRX"). Row classes are registered by that
// full class name before any table is created.
//
// Tables come from a text file (one row per line) or its baked byte form; a row that does not parse
// is reported with the file and line and skipped, and the rest of the table is still read.
#pragma once

#include "framework/datatable/DataRowBase.h"
#include "framework/datatable/DataTable.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace framework {

class ResourceService;

enum class DataTableFormat { Text, Bytes };

struct LoadDataTableCallbacks {
    std::function<void(const std::string& tableName, const std::string& assetPath, float seconds)> onSuccess;
    std::function<void(const std::string& tableName, const std::string& assetPath, const std::string& error)>
        onFailure;
};

class DataTableService {
public:
    // `resources` is needed by LoadDataTable only; it must outlive this service's pending loads.
    explicit DataTableService(ResourceService* resources = nullptr);
    ~DataTableService();
    DataTableService(const DataTableService&) = delete;
    DataTableService& operator=(const DataTableService&) = delete;

    // What comes before a table's type name in its row class name; empty until the game sets it.
    void SetRowClassPrefix(std::string prefix) { m_rowClassPrefix = std::move(prefix); }
    const std::string& RowClassPrefix() const { return m_rowClassPrefix; }

    template <typename TRow>
    void RegisterRowType(std::string className) {
        RegisterRowType(
            std::move(className), std::type_index(typeid(TRow)),
            [] { return std::unique_ptr<DataRowBase>(std::make_unique<TRow>()); },
            [](std::string name, std::string rowClass) {
                return std::unique_ptr<DataTableBase>(std::make_unique<DataTable<TRow>>(
                    std::move(name), std::move(rowClass), std::type_index(typeid(TRow))));
            });
    }
    bool HasRowType(std::string_view className) const;
    // A new, empty row of the registered class; none if the class is not registered.
    std::unique_ptr<DataRowBase> CreateDataRow(std::string_view className) const;

    // The row class name and own name bound to a table name: "Level_Hard" with the prefix
    // "KivSpace.DR" gives "KivSpace.DRLevel" and "Hard". False for an empty name or one with
    // nothing before its first '_'. Logs nothing.
    static bool SplitTableName(std::string_view tableName, std::string_view rowClassPrefix,
                               std::string& rowClassName, std::string& ownName);
    // The registered row class of a table name; empty after logging the warning of what is wrong.
    std::string RowClassNameOf(std::string_view tableName) const;

    // The table of a row class, by its own name (empty for the table named after the class alone).
    template <typename TRow>
    const DataTable<TRow>* GetDataTable(std::string_view ownName = {}) const {
        return static_cast<const DataTable<TRow>*>(FindTable(std::type_index(typeid(TRow)), ownName));
    }
    template <typename TRow>
    bool HasDataTable(std::string_view ownName = {}) const {
        return FindTable(std::type_index(typeid(TRow)), ownName) != nullptr;
    }
    // By full table name ("Level", "Level_Hard").
    const DataTableBase* GetDataTableBase(std::string_view tableName) const;
    int Count() const { return static_cast<int>(m_tables.size()); }

    // Creates the table from a whole file's content. `sourceName` names the file in messages.
    // None when the name is invalid, no row class is bound to it or the table exists already.
    const DataTableBase* CreateDataTable(std::string_view tableName, std::string_view content,
                                         DataTableFormat format, std::string_view sourceName = {});
    bool DestroyDataTable(std::string_view tableName);

    // Loads the file at `assetPath` (".txt" text, ".bytes" byte form) through the resource service
    // and creates the table from it; the callbacks report the outcome from a later resource update.
    void LoadDataTable(std::string tableName, std::string assetPath, int priority,
                       LoadDataTableCallbacks callbacks = {});
    // The form a table asset is in, from its extension; false for any other extension.
    static bool FormatOfAssetPath(std::string_view assetPath, DataTableFormat& format);

private:
    struct RowType {
        std::type_index type;
        std::function<std::unique_ptr<DataRowBase>()> createRow;
        std::function<std::unique_ptr<DataTableBase>(std::string name, std::string rowClassName)> createTable;
    };
    using TableKey = std::pair<std::type_index, std::string>;

    void RegisterRowType(std::string className, std::type_index type,
                         std::function<std::unique_ptr<DataRowBase>()> createRow,
                         std::function<std::unique_ptr<DataTableBase>(std::string, std::string)> createTable);
    const DataTableBase* FindTable(std::type_index type, std::string_view ownName) const;
    void ReadTextRows(DataTableBase& table, const RowType& rowType, std::string_view text,
                      std::string_view sourceName) const;
    void ReadByteRows(DataTableBase& table, const RowType& rowType, std::string_view bytes,
                      std::string_view sourceName) const;

    ResourceService* m_resources;
    std::string m_rowClassPrefix;
    std::map<std::string, RowType, std::less<>> m_rowTypes;
    std::map<TableKey, std::unique_ptr<DataTableBase>> m_tables;
    // Pending loads hold a weak reference to this, so a load finishing after the service is gone
    // only reports failure instead of touching freed memory.
    std::shared_ptr<DataTableService*> m_self;
};

}  // namespace framework
