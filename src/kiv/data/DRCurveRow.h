// The per-level curve rows: an id and one hundred values Level1..Level100, the value at 0-based
// position k being the one for racer level k. DRPlayerLevel, DRPlayerRenderLevel,
// DRPlayerRenderMoveSpeed, DRPlayerRenderScale and DRCameraScale differ only in the value type.
#pragma once

#include "framework/datatable/DataRow.h"

#include <array>
#include <cstdint>
#include <utility>

namespace KivSpace {

namespace curve_detail {
// Logs "<what> with invalid <kind> '<value>'." for the lookups below.
void LogInvalid(const char* what, const char* kind, int value);
}  // namespace curve_detail

template <typename T, typename Derived>
class DRCurveRow : public framework::DataRow<Derived> {
public:
    using ValueType = T;
    static constexpr int kLevelCount = 100;

    int LevelCount() const { return kLevelCount; }

    // By key 1..100, found by a scan from the first pair; any other id logs an error and gives 0.
    T GetLevel(int id) const {
        for (const auto& [key, value] : m_levelPairs)
            if (key == id) return value;
        curve_detail::LogInvalid("GetLevel", "id", id);
        return T{};
    }
    // Level(index + 1) for index 0..99; outside it logs an error and gives 0.
    T GetLevelAt(int index) const {
        T value{};
        if (!TryGetLevelAt(index, value)) curve_detail::LogInvalid("GetLevelAt", "index", index);
        return value;
    }
    // The same without the error, for callers that handle the out-of-range case themselves.
    bool TryGetLevelAt(int index, T& value) const {
        if (index < 0 || index >= kLevelCount) return false;
        value = m_levelPairs[static_cast<size_t>(index)].second;
        return true;
    }
    // The hundred values in column order (Level1 first).
    const std::array<T, kLevelCount>& Levels() const { return m_levels; }

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit&& visit) {
        for (int k = 0; k < kLevelCount; ++k)
            visit(framework::FieldName{"Level", k + 1}, self.m_levels[static_cast<size_t>(k)]);
    }

private:
    friend class framework::DataRow<Derived>;
    void BuildLookups() {
        for (int k = 0; k < kLevelCount; ++k)
            m_levelPairs[static_cast<size_t>(k)] = {k + 1, m_levels[static_cast<size_t>(k)]};
    }

    std::array<T, kLevelCount> m_levels{};
    std::array<std::pair<int, T>, kLevelCount> m_levelPairs{};
};

}  // namespace KivSpace
