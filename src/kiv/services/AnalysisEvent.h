// Level progression notices for the analytics service.
#pragma once

#include "framework/event/GameEventArgs.h"

#include <cstdint>
#include <string>

namespace KivSpace {

enum class AnalysisEnum : int32_t { None = 0, GameStart = 1, GameSuccess = 2, GameFail = 3 };

class AnalysisEvent : public framework::GameEvent<AnalysisEvent> {
public:
    AnalysisEvent() = default;
    AnalysisEvent(AnalysisEnum kind, std::string data) : analysisEnum(kind), CachedDataStr(std::move(data)) {}

    AnalysisEnum analysisEnum = AnalysisEnum::None;
    // KivGameAnalytics reports this as the first progression text, with a score of 0 because the
    // event carries none.
    std::string CachedDataStr;

    // Goes back to None, the kind for which KivGameAnalytics reports nothing.
    void Clear() override {
        analysisEnum = AnalysisEnum::None;
        CachedDataStr.clear();
    }
};

}  // namespace KivSpace
