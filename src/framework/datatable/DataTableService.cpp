/*
 * Binds table names to registered row classes, builds tables from text or byte content and keeps
 * them for lookup. CreateDataTable resolves the name, has the registered factories make the table
 * and its rows, and stores the filled table; LoadDataTable ends in the same call once the asset
 * has arrived. Row classes must therefore be registered, and the class prefix set, before a table
 * is created. A bad row costs only itself, while a bad name or a taken key means no table at all.
 */
#include "framework/datatable/DataTableService.h"

#include "engine/core/Log.h"
#include "framework/datatable/DataRow.h"
#include "framework/datatable/DataRowText.h"
#include "framework/datatable/DataTableFile.h"
#include "framework/resource/ResourceService.h"

#include <algorithm>

namespace framework {

namespace {

const engine::Logger s_log{"DataTable"};

// The heading line of a text table ("#<TAB>Id<TAB><TAB>AssetName<TAB>...") names the field each
// column holds. A heading that is not the name of its column's field (a misspelling, a column
// added to the file but not to the row class) means the column is read as something else than
// the file says, or not at all: each one is a warning. A table without a heading line (a test's
// few rows) is not checked.
void CheckHeadings(std::string_view text, const DataRowBase& row, std::string_view sourceName) {
    // With the mark left in place, a heading on the first line would not start with '#' and would
    // be missed.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string_view> headings;
    int lineNumber = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.starts_with('#')) continue;
        SplitDataRow(line, headings);
        // Only a '#' line with "Id" in its second column is the heading; other comment lines are
        // cleared away, so an empty list after the loop means none was found.
        if (headings.size() > 1 && headings[1] == "Id") break;
        headings.clear();
    }
    if (headings.empty()) return;
    const std::vector<std::string> names = row.FieldNames();
    // The longer side sets the range, so surplus headings and fields without a heading are both
    // visited. With three fields and five headings from the first field column on, the last two
    // are compared with an empty name.
    const size_t columns = std::max(headings.size(), kFirstFieldColumn + names.size());
    for (size_t column = kFirstFieldColumn; column < columns; ++column) {
        const std::string_view heading = column < headings.size() ? headings[column] : std::string_view{};
        const size_t field = column - kFirstFieldColumn;
        const std::string_view name =
            field < names.size() ? std::string_view(names[field]) : std::string_view{};
        // Two empty names also match, so an unheaded column that no field reads passes without a
        // warning.
        if (heading == name) continue;
        if (name.empty()) {
            s_log.Warn("{}:{}: column {} is headed '{}', but the row reads no field there", sourceName,
                       lineNumber, column, heading);
        } else if (heading.empty()) {
            s_log.Warn("{}:{}: column {} ({}) has no heading", sourceName, lineNumber, column, name);
        } else {
            s_log.Warn("{}:{}: column {} is headed '{}', but the row reads it as '{}'", sourceName,
                       lineNumber, column, heading, name);
        }
    }
}

}  // namespace

// m_self wraps a plain pointer to this service, and loads take only weak references to it. As the
// last member it is released first on destruction, so those references expire before the tables
// go.
DataTableService::DataTableService(ResourceService* resources)
    : m_resources(resources), m_self(std::make_shared<DataTableService*>(this)) {}

DataTableService::~DataTableService() = default;

void DataTableService::RegisterRowType(
    std::string className, std::type_index type, std::function<std::unique_ptr<DataRowBase>()> createRow,
    std::function<std::unique_ptr<DataTableBase>(std::string, std::string)> createTable) {
    // Registering the same class and type again does nothing, so repeated setup is harmless. A
    // name already bound to another type keeps its first binding.
    if (const auto it = m_rowTypes.find(className); it != m_rowTypes.end()) {
        if (it->second.type != type)
            s_log.Error(
                "Data row class name '{}' is already registered for another row type; kept the first.",
                className);
        return;
    }
    m_rowTypes.emplace(std::move(className), RowType{type, std::move(createRow), std::move(createTable)});
}

bool DataTableService::HasRowType(std::string_view className) const {
    return m_rowTypes.contains(className);
}

std::unique_ptr<DataRowBase> DataTableService::CreateDataRow(std::string_view className) const {
    const auto it = m_rowTypes.find(className);
    return it == m_rowTypes.end() ? nullptr : it->second.createRow();
}

bool DataTableService::SplitTableName(std::string_view tableName, std::string_view rowClassPrefix,
                                      std::string& rowClassName, std::string& ownName) {
    // Only the first underscore splits: "Level_Hard_2" gives type part "Level" and own name
    // "Hard_2". Without one, substr takes the whole name; "_Hard" has an empty type part and fails
    // before either output is written.
    const size_t underscore = tableName.find('_');
    const std::string_view typePart = tableName.substr(0, underscore);
    if (typePart.empty()) return false;
    rowClassName.assign(rowClassPrefix);
    rowClassName.append(typePart);
    ownName.assign(underscore == std::string_view::npos ? std::string_view{}
                                                        : tableName.substr(underscore + 1));
    return true;
}

std::string DataTableService::RowClassNameOf(std::string_view tableName) const {
    std::string rowClassName;
    std::string ownName;
    // An empty string serves as the failure result; it can't be mistaken for a class name, as a
    // successful split puts at least one character there.
    if (!SplitTableName(tableName, m_rowClassPrefix, rowClassName, ownName)) {
        s_log.Warn("Data table name is invalid.");
        return {};
    }
    if (!HasRowType(rowClassName)) {
        s_log.Warn("Can not get data row type with class name '{}'.", rowClassName);
        return {};
    }
    return rowClassName;
}

const DataTableBase* DataTableService::FindTable(std::type_index type, std::string_view ownName) const {
    // Own names are short (usually empty), so building the key does not reach the heap.
    const auto it = m_tables.find(TableKey{type, std::string(ownName)});
    return it == m_tables.end() ? nullptr : it->second.get();
}

const DataTableBase* DataTableService::GetDataTableBase(std::string_view tableName) const {
    // The map is keyed by row type and own name, so a search by full table name has to walk the
    // tables.
    for (const auto& [key, table] : m_tables)
        if (table->Name() == tableName) return table.get();
    return nullptr;
}

const DataTableBase* DataTableService::CreateDataTable(std::string_view tableName, std::string_view content,
                                                       DataTableFormat format, std::string_view sourceName) {
    const std::string rowClassName = RowClassNameOf(tableName);
    if (rowClassName.empty()) return nullptr;
    std::string unusedClass;
    std::string ownName;
    // RowClassNameOf has already split this name and found its class, so neither this call nor the
    // find below can fail.
    SplitTableName(tableName, m_rowClassPrefix, unusedClass, ownName);

    const RowType& rowType = m_rowTypes.find(rowClassName)->second;
    // The key is the row type and own name, not the full name. "Level" and "Level_" both have an
    // empty own name, so the second one created is refused as existing.
    TableKey key{rowType.type, ownName};
    if (m_tables.contains(key)) {
        s_log.Error("Data table '{}' already exists.", tableName);
        return nullptr;
    }
    const std::string source = sourceName.empty() ? std::string(tableName) : std::string(sourceName);
    // The table is filled before it is stored, so lookups by type or name do not find it half
    // read. Rows that fail are only logged: a non-null result means the table exists, possibly
    // with no rows.
    std::unique_ptr<DataTableBase> table = rowType.createTable(std::string(tableName), rowClassName);
    if (format == DataTableFormat::Text)
        ReadTextRows(*table, rowType, content, source);
    else
        ReadByteRows(*table, rowType, content, source);
    s_log.Debug("Data table '{}' has {} rows from '{}'.", tableName, table->Count(), source);
    // Taken before the move empties the unique_ptr. The table itself stays where it is, so the
    // pointer holds until the table is destroyed.
    const DataTableBase* created = table.get();
    m_tables.emplace(std::move(key), std::move(table));
    return created;
}

void DataTableService::ReadTextRows(DataTableBase& table, const RowType& rowType, std::string_view text,
                                    std::string_view sourceName) const {
    // FieldNames is virtual, so a spare row is created just to ask for the names; it does not
    // enter the table.
    CheckHeadings(text, *rowType.createRow(), sourceName);
    ForEachTextRow(text, [&](int lineNumber, std::string_view line) {
        std::unique_ptr<DataRowBase> row = rowType.createRow();
        std::string reason;
        if (!row->ParseDataRow(line, &reason)) {
            s_log.Error("Can not parse data row string '{}'.", line);
            s_log.Error("{}:{}: {}", sourceName, lineNumber, reason);
            return;
        }
        // The id is read before the move, since a refused duplicate is gone by the time the
        // message needs it.
        const int id = row->Id();
        if (!table.AddDataRow(std::move(row)))
            s_log.Error("{}:{}: row id {} is already in data table '{}'; the row is skipped.", sourceName,
                        lineNumber, id, table.Name());
    });
}

void DataTableService::ReadByteRows(DataTableBase& table, const RowType& rowType, std::string_view bytes,
                                    std::string_view sourceName) const {
    std::string framingError;
    // Two kinds of failure differ here. A record that does not parse is logged and passed over by
    // its length, but once a length itself is broken the next record can't be found, so reading
    // stops and the earlier rows stay.
    const bool framed = ForEachByteRow(
        bytes,
        [&](int rowIndex, size_t offset, const uint8_t* data, size_t size) {
            std::unique_ptr<DataRowBase> row = rowType.createRow();
            std::string reason;
            if (!row->ParseDataRow(data, size, &reason)) {
                s_log.Error("Can not parse data row bytes.");
                s_log.Error("{}: row {} at byte {}: {}", sourceName, rowIndex, offset, reason);
                return;
            }
            const int id = row->Id();
            if (!table.AddDataRow(std::move(row)))
                s_log.Error(
                    "{}: row {} at byte {}: row id {} is already in data table '{}'; the row is skipped.",
                    sourceName, rowIndex, offset, id, table.Name());
        },
        framingError);
    if (!framed) {
        s_log.Error("Can not parse data row bytes.");
        s_log.Error("{}: {}; the rest of the file is not read.", sourceName, framingError);
    }
}

bool DataTableService::DestroyDataTable(std::string_view tableName) {
    for (auto it = m_tables.begin(); it != m_tables.end(); ++it) {
        if (it->second->Name() == tableName) {
            // Erasing frees the table with all its rows, so pointers handed out for either are
            // invalid afterwards.
            m_tables.erase(it);
            return true;
        }
    }
    return false;
}

bool DataTableService::FormatOfAssetPath(std::string_view assetPath, DataTableFormat& format) {
    // The match is case-sensitive, so "Level.TXT" is refused; format is then left untouched.
    if (assetPath.ends_with(".bytes")) {
        format = DataTableFormat::Bytes;
        return true;
    }
    if (assetPath.ends_with(".txt")) {
        format = DataTableFormat::Text;
        return true;
    }
    return false;
}

void DataTableService::LoadDataTable(std::string tableName, std::string assetPath, int priority,
                                     LoadDataTableCallbacks callbacks) {
    // This failure is reported at once, inside the call, rather than from a later resource update.
    if (m_resources == nullptr) {
        s_log.Error("Can not load data table '{}' from '{}': the data table service has no resource service.",
                    tableName, assetPath);
        if (callbacks.onFailure) callbacks.onFailure(tableName, assetPath, "No resource service.");
        return;
    }
    std::weak_ptr<DataTableService*> self = m_self;
    // The success and failure handlers both need the callbacks, so they share one copy.
    auto shared = std::make_shared<LoadDataTableCallbacks>(std::move(callbacks));
    auto fail = [shared, tableName](const std::string& path, const std::string& error) {
        if (shared->onFailure) shared->onFailure(tableName, path, error);
    };
    LoadAssetCallbacks assetCallbacks;
    assetCallbacks.onSuccess = [self, shared, tableName, fail](const std::string& path,
                                                               const std::string& bytes, float seconds) {
        // Must come before any use of the service, which may have been destroyed while the asset
        // was loading.
        const auto alive = self.lock();
        if (!alive) return fail(path, "The data table service is gone.");
        DataTableService& service = **alive;
        DataTableFormat format{};
        if (!FormatOfAssetPath(path, format)) {
            s_log.Error("Data table asset '{}' is neither '.txt' nor '.bytes'.", path);
            return fail(path, "Unknown data table file type.");
        }
        // The resolved file only names the source in log messages; the asset path stands in when
        // nothing resolves.
        const std::filesystem::path file = service.m_resources->Resolve(path);
        const std::string source = file.empty() ? path : file.string();
        // The table name is first checked here, after the load. The log holds the exact cause,
        // while onFailure gets one general message.
        if (service.CreateDataTable(tableName, bytes, format, source) == nullptr)
            return fail(path, "Can not create data table '" + tableName + "'.");
        if (shared->onSuccess) shared->onSuccess(tableName, path, seconds);
    };
    assetCallbacks.onFailure = fail;
    m_resources->LoadAsset(std::move(assetPath), priority, std::move(assetCallbacks));
}

}  // namespace framework
