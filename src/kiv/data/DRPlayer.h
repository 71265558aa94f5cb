// One racer kind (table Player; row id = the racer's PlayerType, 100 the player's racer, 101..104 the
// computer racers): its entity asset, its behaviour values and the curve rows it grows along.
#pragma once

#include "framework/datatable/DataRow.h"

namespace KivSpace {

// A plain record: unlike DRLevel it builds no lookups, so the getters return exactly what the
// field visitor last stored. A new column needs a member, a getter and a visit in Fields; without
// the visit the member keeps its zero default.
class DRPlayer final : public framework::DataRow<DRPlayer> {
public:
    int TypeID() const { return m_TypeID; }
    int EntityID() const { return m_EntityID; }
    int Check() const { return m_Check; }
    float MinCheckRandom() const { return m_MinCheckRandom; }
    float IdleTime() const { return m_IdleTime; }
    float AttractProtectedTime() const { return m_AttractProtectedTime; }
    float EscapTime() const { return m_EscapTime; }
    float EscapDistance() const { return m_EscapDistance; }
    float EscapProtectedTime() const { return m_EscapProtectedTime; }
    float PursuitRandom() const { return m_PursuitRandom; }
    float PursuitTime() const { return m_PursuitTime; }
    float PursuitDistance() const { return m_PursuitDistance; }
    float PursuitProtectedTime() const { return m_PursuitProtectedTime; }
    int AuotAdd() const { return m_AuotAdd; }
    // Picks the DRPlayerLevel row that holds this racer's exp curve; the DRPlayerRenderScale rows
    // use the same ids.
    int PlayerLevelID() const { return m_PlayerLevelID; }
    int PlayerRenderLevelID() const { return m_PlayerRenderLevelID; }
    // Picks the DRPlayerRenderMoveSpeed row, whose position k holds the move speed at level k.
    int PlayerSpeedID() const { return m_PlayerSpeedID; }

    // Self is deduced, so the same list serves a const row for reading and a mutable one for
    // filling. The visitor gets a reference to each member, and what it writes there is what the
    // getters return.
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit&& visit) {
        using framework::FieldName;
        visit(FieldName{"TypeID"}, self.m_TypeID);
        visit(FieldName{"EntityID"}, self.m_EntityID);
        visit(FieldName{"Check"}, self.m_Check);
        visit(FieldName{"MinCheckRandom"}, self.m_MinCheckRandom);
        visit(FieldName{"IdleTime"}, self.m_IdleTime);
        visit(FieldName{"AttractProtectedTime"}, self.m_AttractProtectedTime);
        visit(FieldName{"EscapTime"}, self.m_EscapTime);
        visit(FieldName{"EscapDistance"}, self.m_EscapDistance);
        visit(FieldName{"EscapProtectedTime"}, self.m_EscapProtectedTime);
        visit(FieldName{"PursuitRandom"}, self.m_PursuitRandom);
        visit(FieldName{"PursuitTime"}, self.m_PursuitTime);
        visit(FieldName{"PursuitDistance"}, self.m_PursuitDistance);
        visit(FieldName{"PursuitProtectedTime"}, self.m_PursuitProtectedTime);
        // The text is the field's name as the visitor sees it, so its spelling must agree with the
        // table's column, whatever the member is called.
        visit(FieldName{"AuotAdd"}, self.m_AuotAdd);
        visit(FieldName{"PlayerLevelID"}, self.m_PlayerLevelID);
        visit(FieldName{"PlayerRenderLevelID"}, self.m_PlayerRenderLevelID);
        visit(FieldName{"PlayerSpeedID"}, self.m_PlayerSpeedID);
    }

private:
    // The zero initialisers give a row defined values before any visit.
    int32_t m_TypeID = 0;
    int32_t m_EntityID = 0;
    int32_t m_Check = 0;
    float m_MinCheckRandom = 0.0f;
    float m_IdleTime = 0.0f;
    float m_AttractProtectedTime = 0.0f;
    float m_EscapTime = 0.0f;
    float m_EscapDistance = 0.0f;
    float m_EscapProtectedTime = 0.0f;
    float m_PursuitRandom = 0.0f;
    float m_PursuitTime = 0.0f;
    float m_PursuitDistance = 0.0f;
    float m_PursuitProtectedTime = 0.0f;
    int32_t m_AuotAdd = 0;
    int32_t m_PlayerLevelID = 0;
    int32_t m_PlayerRenderLevelID = 0;
    int32_t m_PlayerSpeedID = 0;
};

}  // namespace KivSpace
