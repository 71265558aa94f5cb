// kiv-tablebake: bakes a text data table into its byte form.
//
//     kiv-tablebake <input.txt> <output.bytes> [--name <table>]
//
// Every row goes through the row class bound to the table name: it is parsed from its text line and
// written back with the row's own byte writer, so the byte form always follows the row's field list.
// Each baked row is read back and compared, and the '#' header line that names the columns must
// name the row's fields. Any bad row fails the bake (exit 1) and leaves the output untouched.
#include "engine/core/Log.h"
#include "framework/datatable/ByteReader.h"
#include "framework/datatable/DataRow.h"
#include "framework/datatable/DataRowText.h"
#include "framework/datatable/DataTableFile.h"
#include "framework/datatable/DataTableService.h"
#include "kiv/data/DataRowTypes.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Bake {
    std::string inputPath;
    int errors = 0;

    template <typename... Args>
    void Error(int line, fmt::format_string<Args...> format, Args&&... args) {
        ++errors;
        std::cerr << inputPath;
        if (line > 0) std::cerr << ':' << line;
        std::cerr << ": error: " << fmt::format(format, std::forward<Args>(args)...) << '\n';
    }
};

// The names line is the '#' line whose column 1 reads "Id": "#<TAB>Id<TAB><TAB>AssetName<TAB>...".
void CheckHeader(Bake& bake, std::string_view text, const std::vector<std::string>& fieldNames) {
    int lineNumber = 0;
    std::istringstream lines{std::string(text)};
    std::string line;
    std::vector<std::string_view> columns;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.starts_with('#')) continue;
        framework::SplitDataRow(line, columns);
        if (columns.size() < 2 || columns[1] != "Id") continue;
        std::vector<std::string> named;
        for (size_t c = framework::kFirstFieldColumn; c < columns.size(); ++c)
            if (!columns[c].empty()) named.emplace_back(columns[c]);
        if (named != fieldNames) {
            std::string expected;
            for (const auto& name : fieldNames)
                expected += (expected.empty() ? "" : " ") + name;
            bake.Error(lineNumber,
                       "the header names the columns differently from the row class; expected: {}", expected);
        }
        return;
    }
    bake.Error(0, "no '#' header line naming the columns (a line '#<TAB>Id<TAB><TAB><field>...')");
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Bakes a text data table into its byte form."};
    std::string input;
    std::string output;
    std::string name;
    app.add_option("input", input, "text table (.txt)")->required();
    app.add_option("output", output, "byte table to write (.bytes)")->required();
    app.add_option("--name", name, "table name (default: the input file's stem)");
    CLI11_PARSE(app, argc, argv);

    engine::log::Init();
    Bake bake{input};
    if (name.empty()) name = std::filesystem::path(input).stem().string();

    std::ifstream in(input, std::ios::binary);
    if (!in) {
        bake.Error(0, "can not open the file");
        return 1;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = std::move(buffer).str();

    framework::DataTableService service;
    KivSpace::RegisterDataRowTypes(service);
    const std::string rowClassName = service.RowClassNameOf(name);
    if (rowClassName.empty()) {
        bake.Error(0, "no row class is bound to table name '{}'", name);
        return 1;
    }
    CheckHeader(bake, text, service.CreateDataRow(rowClassName)->FieldNames());

    framework::ByteWriter file;
    framework::ByteWriter record;
    std::set<int> ids;
    int rows = 0;
    framework::ForEachTextRow(text, [&](int lineNumber, std::string_view line) {
        auto row = service.CreateDataRow(rowClassName);
        std::string reason;
        if (!row->ParseDataRow(line, &reason)) return bake.Error(lineNumber, "{}", reason);
        if (!ids.insert(row->Id()).second)
            return bake.Error(lineNumber, "row id {} is used twice", row->Id());

        record.Clear();
        row->WriteBytes(record);
        auto check = service.CreateDataRow(rowClassName);
        const auto* bytes = reinterpret_cast<const uint8_t*>(record.Bytes().data());
        if (!check->ParseDataRow(bytes, record.Bytes().size(), &reason) || check->Id() != row->Id() ||
            check->FieldValues() != row->FieldValues())
            return bake.Error(lineNumber, "the baked row does not read back as written ({})", reason);

        file.Write7BitEncodedInt32(static_cast<int32_t>(record.Bytes().size()));
        file.WriteRaw(record.Bytes());
        ++rows;
    });
    if (bake.errors > 0) {
        std::cerr << input << ": " << bake.errors << " error(s); '" << output << "' not written\n";
        return 1;
    }

    // Written beside the target and renamed over it, so a failed write never leaves half a table.
    std::error_code ec;
    const std::filesystem::path target(output);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    std::filesystem::path temp = target;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(file.Bytes().data(), static_cast<std::streamsize>(file.Bytes().size()));
        out.flush();
        if (!out) {
            std::cerr << output << ": error: can not write the file\n";
            return 1;
        }
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::cerr << output << ": error: can not rename '" << temp.string() << "': " << ec.message() << '\n';
        return 1;
    }
    std::cout << "kiv-tablebake: " << name << ": " << rows << " rows -> " << output << '\n';
    return 0;
}
