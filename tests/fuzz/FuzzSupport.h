// Shared by the fuzz targets: nothing is logged (formatting the same error a million times
// measures the logger, not the reader), and a target may keep one world across runs.
#pragma once

#include "engine/core/Log.h"

namespace kivfuzz {

inline void QuietLog() {
    static const bool once = [] {
        engine::log::Init();
        engine::log::SetLevel(spdlog::level::off);
        return true;
    }();
    (void)once;
}

}  // namespace kivfuzz
