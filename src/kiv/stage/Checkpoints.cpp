/*
 * Keeps track of who owns each checkpoint and answers which checkpoint a racer should head for
 * next. A checkpoint paints itself in its owner's colour and shows its guard as a separate entity;
 * a row gathers its children's checkpoints in order; the manager files rows by stage and passes
 * queries down to them. CheckManager must exist and have run its Init before the first row is
 * enabled, because Init empties the list and a row registers itself only once.
 */
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"
#include "kiv/data/EntityDataFactory.h"
#include "kiv/data/EntityExtension.h"
#include "kiv/game/MathUtility.h"
#include "kiv/services/ABTestHelper.h"
#include "kiv/stage/CheckComponent.h"
#include "kiv/stage/CheckManager.h"
#include "kiv/stage/CheckPlayerEntity.h"
#include "kiv/stage/CheckRowComponent.h"
#include "kiv/ui/ColorManager.h"

#include <vector>

namespace KivSpace {

namespace {
// Leaves `out` untouched unless the field holds one of the listed stages, so a missing or wrong
// value keeps the default. A combined value such as 3 matches no stage and is reported as an
// error.
bool ReadStage(const engine::Fields& fields, KivSpace::StageIndex& out) {
    int stage = static_cast<int>(out);
    if (!fields.Get("StageIndex", stage)) return false;
    for (KivSpace::StageIndex s : kStages)
        if (static_cast<int>(s) == stage) {
            out = s;
            return true;
        }
    fields.Error("StageIndex", "expected one of 1, 2, 4, 8, 16");
    return false;
}
}  // namespace

// Checkpoint ------------------------------------------------------------------------------------

void CheckComponent::Read(const engine::Fields& fields) {
    fields.Get("RenderID", RenderID);
    fields.Get("CheckNeedLevel", CheckNeedLevel);
    int mat = static_cast<int>(MatEnum);
    if (fields.Get("MatEnum", mat)) {
        // The range is checked before the cast; a value outside it is reported and the previous
        // MatEnum stays.
        if (mat >= 0 && mat <= 5) {
            MatEnum = static_cast<KivSpace::MatEnum>(mat);
        } else {
            fields.Error("MatEnum", "expected 0 to 5");
        }
    }
    int type = static_cast<int>(foodType);
    if (fields.Get("foodType", type)) foodType = static_cast<FoodType>(type);
    if (CheckNeedLevel < 0) {
        fields.Error("CheckNeedLevel", "a need level below 0 is taken as 0");
        CheckNeedLevel = 0;
    }
}

void CheckComponent::OnEnable() {
    // Enabling the object again must not show a second guard, so the start work runs once.
    if (m_started) return;
    m_started = true;
    PaintOwner();
    if (ShowsGuard()) RefreshRender(RenderID);
}

void CheckComponent::RefreshRender(int id) {
    HasPlayerRender = true;
    engine::Transform& t = GetTransform();
    // The guard's data carries this checkpoint and its current pose and MatEnum, so a guard shown
    // after a change of owner gets the values held at that moment.
    auto data =
        EntityDataFactory::CheckPlayerEntityData(id, this, t.Position(), t.EulerAngles(), _renderId, MatEnum);
    EntityExtension::ShowDefaultEntity<CheckPlayerEntity>(data, "CheckPlayer");
}

// Changes the owner and schedules the next guard; the colour is changed separately by
// CachedMatEnum. The early return keeps a repeated call with the same owner from starting another
// respawn.
void CheckComponent::CachedFoodType(FoodType type) {
    if (type == foodType) return;
    foodType = type;
    StartRoutine(ReliveLater());
    HasPlayerRender = false;
}

// The new guard comes four seconds after the capture, and only if the relive test is switched on
// by then; otherwise the checkpoint stays unguarded.
engine::Routine CheckComponent::ReliveLater() {
    co_await engine::WaitForSeconds{4.0f};
    if (ABTestHelper::Instance() && ABTestHelper::Instance()->ABTest_BossRelive()) RefreshRender(RenderID);
}

void CheckComponent::CachedMatEnum(KivSpace::MatEnum mat) {
    MatEnum = mat;
    PaintOwner();
}

// The checkpoint's own renderers (not the guard's, which is an entity of its own) wear the
// owner's colour; an unowned checkpoint keeps its material's.
void CheckComponent::PaintOwner() {
    if (MatEnum == KivSpace::MatEnum::None || !ColorManager::Instance()) return;
    const engine::Vec4 colour = ColorManager::Instance()->GetColorWithFoodType(MatEnum);
    std::vector<engine::MeshRenderer*> renderers;
    GetGameObject().GetComponentsInChildren(renderers, true);
    engine::PropertyBlock block;
    // The colour goes into a property block set on each renderer, so the material itself is not
    // edited.
    block.SetColor("_Color", colour);
    for (engine::MeshRenderer* r : renderers)
        r->SetPropertyBlock(block);
}

void CheckComponent::CachedParent(CheckRowComponent& row) {
    ParentComp = engine::Handle<CheckRowComponent>(&row);
}

// Row -------------------------------------------------------------------------------------------

void CheckRowComponent::Init() {
    // Emptied first so that a second Init does not list the same checkpoints twice.
    CachedCheckNode.clear();
    for (const auto& child : GetGameObject().Children()) {
        CheckComponent* comp = child->GetComponent<CheckComponent>();
        if (!comp) comp = child->AddComponent<CheckComponent>();
        comp->CachedParent(*this);
        CachedCheckNode.emplace_back(comp);
    }
}

int CheckRowComponent::GetMinCheckPoint(FoodType type) const {
    int count = 0;
    for (const auto& h : CachedCheckNode)
        if (const CheckComponent* c = h.Get(); c && c->foodType != type) ++count;
    return count;
}

// Only the last owned index matters; gaps before it are ignored. With four checkpoints of which 0
// and 2 are owned, lastOwned is 2 and the answer is checkpoint 3, although 1 is not owned. With
// none owned, -1 + 1 gives checkpoint 0; an empty row gives null.
CheckComponent* CheckRowComponent::GetCheckPointPos(FoodType type) const {
    int lastOwned = -1;
    for (size_t i = 0; i < CachedCheckNode.size(); ++i)
        if (const CheckComponent* c = CachedCheckNode[i].Get(); c && c->foodType == type)
            lastOwned = static_cast<int>(i);
    const size_t next = static_cast<size_t>(lastOwned + 1);
    return next < CachedCheckNode.size() ? CachedCheckNode[next].Get() : nullptr;
}

void CheckRowComponent::Read(const engine::Fields& fields) {
    ReadStage(fields, StageIndex);
}

void CheckRowComponent::OnEnable() {
    if (m_registered) return;
    m_registered = true;
    // The checkpoints are gathered before the row is registered, so the manager does not get a row
    // that is still empty of them.
    Init();
    if (CheckManager* manager = CheckManager::Instance()) manager->AddRowComponent(*this, StageIndex);
}

// Manager ---------------------------------------------------------------------------------------

void CheckManager::Init() {
    RowComponents.clear();
    for (KivSpace::StageIndex stage : kStages)
        RowComponents.emplace_back(stage, RowList{});
}

void CheckManager::AddRowComponent(CheckRowComponent& checkRow, KivSpace::StageIndex stage) {
    for (auto& [key, rows] : RowComponents) {
        if (key == stage) {
            rows.emplace_back(&checkRow);
            return;
        }
    }
    // Reached when the stage has no entry, as after ClearAllCached; the row then brings its own
    // entry.
    RowComponents.emplace_back(stage, RowList{engine::Handle<CheckRowComponent>(&checkRow)});
}

const CheckManager::RowList* CheckManager::Rows(KivSpace::StageIndex stage) const {
    for (const auto& [key, rows] : RowComponents)
        if (key == stage) return &rows;
    return nullptr;
}

// 0 is also the answer when the stage has no rows, so it does not prove that row 0 exists;
// GetCheckPoint checks the index and returns null in that case.
int CheckManager::GetRandomRow(KivSpace::StageIndex stage) const {
    const RowList* rows = Rows(stage);
    if (!rows || rows->empty()) return 0;
    return MathUtility::Random(0, static_cast<int>(rows->size()));
}

int CheckManager::GetMinRow(FoodType type, KivSpace::StageIndex stage) const {
    const RowList* rows = Rows(stage);
    if (!rows) return 0;
    int best = 0;
    int fewest = 0;
    for (size_t i = 0; i < rows->size(); ++i) {
        const CheckRowComponent* row = (*rows)[i].Get();
        if (!row) continue;
        const int count = row->GetMinCheckPoint(type);
        // The strict comparison leaves ties with the earlier row: counts of 3, 1 and 1 give row 1.
        if (i == 0 || count < fewest) {
            fewest = count;
            best = static_cast<int>(i);
        }
    }
    return best;
}

CheckComponent* CheckManager::GetCheckPoint(int row, FoodType type, KivSpace::StageIndex stage) const {
    const RowList* rows = Rows(stage);
    if (!rows || row < 0 || row >= static_cast<int>(rows->size())) return nullptr;
    const CheckRowComponent* r = (*rows)[static_cast<size_t>(row)].Get();
    return r ? r->GetCheckPointPos(type) : nullptr;
}

void CheckManager::ClearAllCached() {
    SingletonMono::ClearAllCached();
    // This drops the stage entries along with their rows; Init puts empty entries back.
    RowComponents.clear();
}

}  // namespace KivSpace
