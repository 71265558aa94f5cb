// Start-up cost of the data tables: creating all ten shipped tables from their text and from their
// baked byte form. The files are read once beforehand, so the figures are parsing alone.
#include "framework/datatable/DataTableService.h"
#include "framework/resource/ResourceService.h"
#include "kiv/data/DataRowTypes.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Gives all tables or none: one failed read returns an empty vector, which LoadTables takes as
// missing assets. Both roots are added so that one path pattern serves the text and the baked
// extension.
std::vector<std::pair<std::string, std::string>> ReadTables(const char* extension) {
    framework::ResourceService resources;
    resources.AddRoot(KIV_SOURCE_ASSETS_DIR);
    resources.AddRoot(KIV_BAKED_ASSETS_DIR);
    std::vector<std::pair<std::string, std::string>> tables;
    for (const std::string_view name : KivSpace::kDataTableNames) {
        std::string content, error;
        if (!resources.ReadNow(fmt::format("Assets/GameMain/DataTables/{}.{}", name, extension), content,
                               error))
            return {};
        // The name is copied into a string of its own, while the content is moved to spare a copy
        // of the whole file.
        tables.emplace_back(std::string(name), std::move(content));
    }
    return tables;
}

void LoadTables(benchmark::State& state, const char* extension, framework::DataTableFormat format) {
    const auto tables = ReadTables(extension);
    if (tables.empty()) {
        state.SkipWithError("the shipped data tables are missing (build kiv_assets first)");
        return;
    }
    // The size of one pass over all tables, multiplied by the iteration count at the end to give
    // the throughput.
    int64_t bytes = 0;
    for (const auto& [name, content] : tables)
        bytes += static_cast<int64_t>(content.size());
    int rows = 0;
    for (auto _ : state) {
        // A new service for each iteration lets every table be created from nothing. Registering
        // the row types and destroying the service are therefore part of the measured time.
        framework::DataTableService service;
        KivSpace::RegisterDataRowTypes(service);
        // Reset on each pass, so the counter reports the rows of one load and not a sum that grows
        // with the iterations.
        rows = 0;
        for (const auto& [name, content] : tables)
            rows += service.CreateDataTable(name, content, format)->Count();
        benchmark::DoNotOptimize(rows);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["rows"] = rows;
}

void BM_LoadTablesText(benchmark::State& state) {
    LoadTables(state, "txt", framework::DataTableFormat::Text);
}
void BM_LoadTablesBytes(benchmark::State& state) {
    LoadTables(state, "bytes", framework::DataTableFormat::Bytes);
}

BENCHMARK(BM_LoadTablesText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadTablesBytes)->Unit(benchmark::kMicrosecond);

}  // namespace
