#include "engine/core/GameObject.h"
#include "kiv/game/MathUtility.h"
#include "kiv/stage/CheckComponent.h"
#include "kiv/stage/CheckManager.h"
#include "kiv/stage/CheckRowComponent.h"

namespace KivSpace {

// Checkpoint ------------------------------------------------------------------------------------

void CheckComponent::CachedParent(CheckRowComponent& row) {
    ParentComp = engine::Handle<CheckRowComponent>(&row);
}

// Row -------------------------------------------------------------------------------------------

void CheckRowComponent::Init() {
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

CheckComponent* CheckRowComponent::GetCheckPointPos(FoodType type) const {
    int lastOwned = -1;
    for (size_t i = 0; i < CachedCheckNode.size(); ++i)
        if (const CheckComponent* c = CachedCheckNode[i].Get(); c && c->foodType == type)
            lastOwned = static_cast<int>(i);
    const size_t next = static_cast<size_t>(lastOwned + 1);
    return next < CachedCheckNode.size() ? CachedCheckNode[next].Get() : nullptr;
}

void CheckRowComponent::OnEnable() {
    if (m_registered) return;
    m_registered = true;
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
    RowComponents.emplace_back(stage, RowList{engine::Handle<CheckRowComponent>(&checkRow)});
}

const CheckManager::RowList* CheckManager::Rows(KivSpace::StageIndex stage) const {
    for (const auto& [key, rows] : RowComponents)
        if (key == stage) return &rows;
    return nullptr;
}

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
    RowComponents.clear();
}

}  // namespace KivSpace
