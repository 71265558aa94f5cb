/*
 * Maps 32 layer slots to names and back, and folds names into bit masks. Slots without a name hold
 * an empty string.
 */
#include "engine/core/Layers.h"

namespace engine {

LayerTable::LayerTable() {
    // The layers the game's assets use; more can be named at run time.
    m_names[0] = "Default";
    m_names[1] = "TransparentFX";
    m_names[2] = "Ignore Raycast";
    m_names[4] = "Water";
    m_names[5] = "UI";
    m_names[8] = "Ground";
    m_names[9] = "Brick";
    m_names[10] = "Player";
    m_names[11] = "PlayerBody";
    m_names[12] = "Food";
    m_names[13] = "Trigger";
    m_names[14] = "Debris";
}

int LayerTable::NameToLayer(std::string_view name) const {
    // Without this an empty name would match the first unnamed slot, 3.
    if (name.empty()) return -1;
    // If two slots share a name, the lowest index wins.
    for (int i = 0; i < kCount; ++i)
        if (m_names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
    // Static, so the returned reference outlives the call.
    static const std::string kNone;
    return (layer >= 0 && layer < kCount) ? m_names[static_cast<size_t>(layer)] : kNone;
}

void LayerTable::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) m_names[static_cast<size_t>(layer)] = std::move(name);
}

// {"Default", "UI"} gives bits 0 and 5, which is 33.
uint32_t LayerTable::Mask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

}  // namespace engine
