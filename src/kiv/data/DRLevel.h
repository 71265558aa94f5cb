// One playable level (table Level, row ids 0..N-1): its scene, the Player rows racing in colour slots
// 1..4 (0 leaves a slot empty) and the PlayerRenderLevel/CameraScale row each slot's racer uses.
#pragma once

#include "framework/datatable/DataRow.h"

#include <array>
#include <string>
#include <utility>

namespace KivSpace {

class DRLevel final : public framework::DataRow<DRLevel> {
public:
    const std::string& AssetName() const { return m_AssetName; }
    int Player1() const { return m_Player1; }
    int Player2() const { return m_Player2; }
    int Player3() const { return m_Player3; }
    int Player4() const { return m_Player4; }
    int Render1() const { return m_Render1; }
    int Render2() const { return m_Render2; }
    int Render3() const { return m_Render3; }
    int Render4() const { return m_Render4; }

    int PlayerCount() const { return static_cast<int>(m_players.size()); }
    // By slot key 1..4; any other id logs an error and gives 0.
    int GetPlayer(int id) const;
    // By index 0..3 (Player(index + 1)); outside it logs an error and gives 0.
    int GetPlayerAt(int index) const;
    int RenderCount() const { return static_cast<int>(m_renders.size()); }
    int GetRender(int id) const;
    int GetRenderAt(int index) const;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit&& visit) {
        using framework::FieldName;
        visit(FieldName{"AssetName"}, self.m_AssetName);
        visit(FieldName{"Player", 1}, self.m_Player1);
        visit(FieldName{"Player", 2}, self.m_Player2);
        visit(FieldName{"Player", 3}, self.m_Player3);
        visit(FieldName{"Player", 4}, self.m_Player4);
        visit(FieldName{"Render", 1}, self.m_Render1);
        visit(FieldName{"Render", 2}, self.m_Render2);
        visit(FieldName{"Render", 3}, self.m_Render3);
        visit(FieldName{"Render", 4}, self.m_Render4);
    }

private:
    friend class framework::DataRow<DRLevel>;
    void BuildLookups();

    std::string m_AssetName;
    int32_t m_Player1 = 0;
    int32_t m_Player2 = 0;
    int32_t m_Player3 = 0;
    int32_t m_Player4 = 0;
    int32_t m_Render1 = 0;
    int32_t m_Render2 = 0;
    int32_t m_Render3 = 0;
    int32_t m_Render4 = 0;
    std::array<std::pair<int, int>, 4> m_players{};
    std::array<std::pair<int, int>, 4> m_renders{};
};

}  // namespace KivSpace
