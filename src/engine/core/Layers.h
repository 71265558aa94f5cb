// Named layers (32 slots) shared by collision filtering, ray casts and cameras.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class LayerTable {
public:
    static constexpr int kCount = 32;

    LayerTable();
    // Index of a named layer, or -1.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    void SetName(int layer, std::string name);
    // Bit mask of the named layers; unknown names are ignored.
    uint32_t Mask(std::initializer_list<std::string_view> names) const;

private:
    std::array<std::string, kCount> m_names;
};

}  // namespace engine
