// A data table file read by the row classes of the game. The first byte picks the table (and so
// the row class); the rest is the file, in the byte form or (KIV_FUZZ_TEXT) the text form.
#include "FuzzSupport.h"
#include "framework/datatable/DataTableService.h"
#include "kiv/data/DataRowTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivfuzz::QuietLog();
    static framework::DataTableService* service = [] {
        auto* s = new framework::DataTableService(nullptr);
        KivSpace::RegisterDataRowTypes(*s);
        return s;
    }();
    if (size == 0) return 0;
    const std::string table(KivSpace::kDataTableNames[data[0] % KivSpace::kDataTableNames.size()]);
    const std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);
#ifdef KIV_FUZZ_TEXT
    constexpr auto format = framework::DataTableFormat::Text;
#else
    constexpr auto format = framework::DataTableFormat::Bytes;
#endif
    service->CreateDataTable(table, content, format, "fuzz");
    service->DestroyDataTable(table);
    return 0;
}
