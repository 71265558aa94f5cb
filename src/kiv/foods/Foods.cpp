/*
 * Tracks which food spots hold food and which are empty, and fills empty ones again after a wait.
 * FoodsManager groups rows by stage and hands them the time step; a row passes it to its empty
 * spots, and a spot whose clock has run long enough requests a new entity. The entity's id arrives
 * separately through CachedRenderID, so Empty rather than RenderId tells a spot's state in
 * between. Each row's EmptySpots set mirrors the Empty flags of its list, so whether the row is
 * used up is one comparison. Spots of the public pool leave their list when hidden.
 */
#include "engine/core/GameObject.h"
#include "framework/entity/EntityService.h"
#include "kiv/data/DRLevel.h"
#include "kiv/data/EntityDataFactory.h"
#include "kiv/data/EntityExtension.h"
#include "kiv/foods/FoodsEntity.h"
#include "kiv/foods/FoodsLogic.h"
#include "kiv/foods/FoodsManager.h"
#include "kiv/foods/FoodsRowComponent.h"
#include "kiv/game/DataManager.h"
#include "kiv/game/Game.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/MathUtility.h"
#include "kiv/racers/PlayerManager.h"
#include "kiv/racers/RacerShow.h"

#include <algorithm>
#include <charconv>

namespace KivSpace {

// Spot ---------------------------------------------------------------------------------------------

void EmptySpots::Set(size_t slot, bool empty) {
    // The count moves only when m_bits.Set returns true. It has to match the number of marked
    // slots, since FoodsIsEmpty compares it with the size of the list.
    if (m_bits.Set(slot, empty)) m_count += empty ? 1 : -1;
}

void EmptySpots::Clear() {
    m_count = 0;
    m_bits.Clear();
}

// Empty has to change through here: a direct write would leave the row's set out of step, and
// OnUpdate would then skip the spot or FoodsIsEmpty answer wrongly.
void FoodsLogic::SetEmpty(bool empty) {
    if (empty == Empty) return;
    Empty = empty;
    if (m_emptyIn) m_emptyIn->Set(m_emptySlot, empty);
}

// Moves the spot from one set to another and takes its mark along: an empty spot unmarks its old
// slot before it marks the new one. A null set detaches it.
void FoodsLogic::TallyEmptyIn(EmptySpots* set, size_t slot) {
    if (m_emptyIn && Empty) m_emptyIn->Set(m_emptySlot, false);
    m_emptyIn = set;
    m_emptySlot = slot;
    if (m_emptyIn && Empty) m_emptyIn->Set(m_emptySlot, true);
}

void FoodsLogic::ShowRender() {
    if (!Empty) return;
    _autoRefreshTime = 0.0f;
    // Cleared before the entity is requested, so a second call while that entity loads stops at
    // the Empty test although RenderId is still 0.
    SetEmpty(false);
    if (RenderId != 0) return;  // an entity still stands for the spot
    RequestEntity(false, Position);
}

// Unlike the overload without a start point, this one does not stop when the spot already counts
// as filled; a known RenderId alone prevents the request.
void FoodsLogic::ShowRender(const engine::Vec3& startPos) {
    _autoRefreshTime = 0.0f;
    SetEmpty(false);
    if (RenderId != 0) return;
    RequestEntity(true, startPos);
}

void FoodsLogic::RequestEntity(bool isPublic, const engine::Vec3& startPos) {
    // shared_from_this needs a shared_ptr to own the spot already, which is why spots are created
    // with make_shared.
    auto data =
        EntityDataFactory::FoodEntityData(shared_from_this(), Position, Rotation, GetMatEnum(), startPos);
    if (isPublic) {
        EntityExtension::ShowDefaultEntity<PublicFoodsEntity>(data, "Foods");
    } else {
        EntityExtension::ShowDefaultEntity<FoodsEntity>(data, "Foods");
    }
}

void FoodsLogic::HideRender() {
    // The public pool drops the spot here, and with it perhaps the last owner: keep it alive
    // to the end of the call.
    const std::shared_ptr<FoodsLogic> self = shared_from_this();
    RemoveSelf();
    SetEmpty(true);
    if (RenderId != 0) {
        const int id = RenderId;
        // Zeroed before HideSelf, so a call that comes back to this spot while the entity hides
        // finds nothing left to hide.
        RenderId = 0;
        if (GameEntry::Entity && GameEntry::Entity->HasEntity(id))
            if (auto* entity = dynamic_cast<Entity*>(GameEntry::Entity->GetEntity(id))) entity->HideSelf();
    }
}

void FoodsLogic::CachedRenderID(int renderid) {
    RenderId = renderid;
    // The earlier HideRender had no id and could not hide the entity; this one can. It also runs
    // RemoveSelf again, which the public pool tolerates because a spot it no longer lists is
    // ignored.
    if (Empty) HideRender();  // taken or put to sleep while its entity loaded
}

void FoodsLogic::AwakeRender(bool awake) {
    CanAwake = awake;
    if (awake) {
        ShowRender();
    } else {
        HideRender();
    }
}

void FoodsLogic::OnUpdate(float dt) {
    OnUpdate(dt, DataManager::Instance()->FoodAutoRefreshTime);
}

void FoodsLogic::OnUpdate(float dt, float autoRefreshTime) {
    if (!Empty) return;
    // The clock starts at 0 when the food is taken, as showing it reset the clock. With a refresh
    // time of 3 s and steps of 0.5 s, the sixth call refills the spot.
    _autoRefreshTime += dt;
    if (CanAwake && _autoRefreshTime >= autoRefreshTime) ShowRender();
}

void FoodsLogic::RemoveSelf() {
    // The owner may be null: a hand-placed row passes on whatever GetComponent found.
    if (FoodType) FoodType->RemoveFoodLogic(*this);
}

// Rows -----------------------------------------------------------------------------------------------

FoodsRowComponent::~FoodsRowComponent() {
    // Spots that outlive the row must let go of m_emptySpots, which is destroyed with it.
    ClearAllCached();
}

void FoodsRowComponent::AddSpot(std::shared_ptr<FoodsLogic> spot) {
    // m_alongTrack holds while z never decreases: 3, 7, 7 keeps it, a following 5 clears it until
    // the list is emptied.
    if (!CachedFoodLogic.empty() && spot->Position.z < CachedFoodLogic.back()->Position.z)
        m_alongTrack = false;
    // The size before the push is the index the spot is about to get. OnUpdate uses slots as
    // indices, so spots must not be erased singly from or reordered in this list.
    spot->TallyEmptyIn(&m_emptySpots, CachedFoodLogic.size());
    CachedFoodLogic.push_back(std::move(spot));
}

void FoodsRowComponent::ClearAllCached() {
    // A spot may outlive the list (a racer heading for it holds it): it stops counting here.
    for (const auto& spot : CachedFoodLogic)
        spot->TallyEmptyIn(nullptr);
    CachedFoodLogic.clear();
    m_emptySpots.Clear();
    m_alongTrack = true;
}

// Tries one random spot, then falls back to the first filled one from the front. With four spots
// of which 1 and 3 are filled, picks 0 and 2 both give spot 1. The pointer does not own the spot,
// and null means that none holds food.
FoodsLogic* FoodsRowComponent::GetFoodsLogic() {
    if (CachedFoodLogic.empty()) return nullptr;
    const int pick = MathUtility::Random(0, static_cast<int>(CachedFoodLogic.size()));
    if (FoodsLogic* spot = CachedFoodLogic[static_cast<size_t>(pick)].get(); !spot->Empty) return spot;
    for (const auto& spot : CachedFoodLogic)
        if (!spot->Empty) return spot.get();
    return nullptr;
}

bool FoodsRowComponent::FoodsIsEmpty() const {
    // Every spot of the list is counted in the set while it is empty.
    return m_emptySpots.Count() == static_cast<int>(CachedFoodLogic.size());
}

void FoodsRowComponent::AwakeRender(bool awake) {
    m_awake = awake;
    // Index loop: showing a spot may, through the entity service, touch the list's owners.
    for (size_t i = 0; i < CachedFoodLogic.size(); ++i)
        CachedFoodLogic[i]->AwakeRender(awake);
}

void FoodsRowComponent::OnUpdate(float dt) {
    // A sleeping spot's refresh clock restarts when it wakes, so it need not run meanwhile; a spot
    // that holds its food has no clock running, so only the empty ones are visited. The set is
    // read afresh for each, as a refill may take or leave others through the entity service.
    if (!m_awake || m_emptySpots.Count() == 0) return;
    const float refreshTime = DataManager::Instance()->FoodAutoRefreshTime;
    // The search resumes at i + 1, so a spot is visited at most once per update.
    for (size_t i = m_emptySpots.Next(0, CachedFoodLogic.size()); i < CachedFoodLogic.size();
         i = m_emptySpots.Next(i + 1, CachedFoodLogic.size()))
        CachedFoodLogic[i]->OnUpdate(dt, refreshTime);
}

void FoodsRowComponent::OnEnable() {
    // Enabling the object again must not add the children as spots a second time or show another
    // racer.
    if (!m_placedByHand || m_enabledOnce) return;
    m_enabledOnce = true;
    int id = 0;
    const std::string& name = GetGameObject().Name();
    // Reads the leading digits of the object's name, so "3_row" gives 3; a name without them
    // leaves id at 0.
    std::from_chars(name.data(), name.data() + name.size(), id);
    FoodType = static_cast<KivSpace::FoodType>(id);
    IFoodType* owner = GetGameObject().GetComponent<IFoodType>();
    for (const auto& child : GetGameObject().Children()) {
        const engine::Transform& t = child->GetTransform();
        AddSpot(std::make_shared<FoodsLogic>(owner, t.Position(), t.EulerAngles()));
    }
    ShowRacer(20.0f);
}

void FoodsRowComponent::ShowRacer(float range) {
    const float x = MathUtility::Random(-range, range);
    const float z = MathUtility::Random(-range, range);
    auto data =
        EntityDataFactory::PlayerEntityData(static_cast<int>(FoodType), {x, 0.0f, z}, FoodType, MatEnum);
    ShowPlayer(data);
}

void RandomFoodsRowComponent::Init(KivSpace::FoodType foodType, bool show) {
    FoodType = foodType;
    if (show) ShowRacer(15.0f);
}

void RandomFoodsRowComponent::AddFoodLogic(const engine::Vec3& pos, const engine::Vec3& rot) {
    AddSpot(std::make_shared<FoodsLogic>(this, pos, rot));
}

// Public pool ----------------------------------------------------------------------------------------

void PublicFoods::RemoveFoodLogic(FoodsLogic& logic) {
    // Found by address; a spot that is not listed is ignored.
    auto it = std::find_if(CachedFoodLogic.begin(), CachedFoodLogic.end(),
                           [&](const auto& s) { return s.get() == &logic; });
    if (it != CachedFoodLogic.end()) CachedFoodLogic.erase(it);
}

void PublicFoods::AddPublicFood(const engine::Vec3& position, const engine::Vec3& rot,
                                const engine::Vec3& startpos) {
    // The local pointer keeps the spot alive through ShowRender even if the pool drops it
    // meanwhile.
    auto spot = std::make_shared<FoodsLogic>(this, position, rot);
    CachedFoodLogic.push_back(spot);
    spot->ShowRender(startpos);
}

// Manager --------------------------------------------------------------------------------------------

void FoodsManager::Init() {
    RowComponents.clear();
    for (KivSpace::StageIndex stage : kStages)
        RowComponents.emplace_back(stage, RowList{});
}

FoodsManager::RowList* FoodsManager::Rows(KivSpace::StageIndex stage) {
    for (auto& [key, rows] : RowComponents)
        if (key == stage) return &rows;
    return nullptr;
}

const FoodsManager::RowList* FoodsManager::Rows(KivSpace::StageIndex stage) const {
    for (const auto& [key, rows] : RowComponents)
        if (key == stage) return &rows;
    return nullptr;
}

// The order of these calls sets the index that AddRowCompFoods expects. The list holds handles, so
// readers check Get() for null.
void FoodsManager::CachedRowComponent(FoodsRowComponent& foodsRow, KivSpace::StageIndex stage) {
    RowList* rows = Rows(stage);
    if (!rows) {
        RowComponents.emplace_back(stage, RowList{});
        rows = &RowComponents.back().second;
    }
    rows->emplace_back(&foodsRow);
}

void FoodsManager::AddRowCompFoods(const engine::Vec3& pos, const engine::Vec3& rot, int index,
                                   KivSpace::StageIndex stage) {
    RowList* rows = Rows(stage);
    if (!rows || index < 0 || index >= static_cast<int>(rows->size())) return;
    if (FoodsRowComponent* row = (*rows)[static_cast<size_t>(index)].Get()) row->AddFoodLogic(pos, rot);
}

FoodsRowComponent* FoodsManager::FirstRowOf(FoodType type, KivSpace::StageIndex stage) {
    RowList* rows = Rows(stage);
    if (!rows) return nullptr;
    for (const auto& h : *rows)
        if (FoodsRowComponent* row = h.Get(); row && row->FoodType == type) return row;
    return nullptr;
}

// While public foods exist, a racer of the highest level is sent to them whatever its type, with
// no fallback to its row.
FoodsLogic* FoodsManager::GetFoodsLogic(FoodType type, int playerLevel, KivSpace::StageIndex stage) {
    if (PublicFoods.FoodsCount() > 0 && PlayerManager::Instance()->IsMaxLevel(playerLevel))
        return PublicFoods.GetFoodsLogic();
    FoodsRowComponent* row = FirstRowOf(type, stage);
    return row ? row->GetFoodsLogic() : nullptr;
}

// Public foods make this false for racers of any level, yet GetFoodsLogic offers them just at the
// highest, so callers must still expect null there. A missing row counts as empty.
bool FoodsManager::FoodsIsEmpty(FoodType type, KivSpace::StageIndex stage) {
    if (PublicFoods.FoodsCount() > 0) return false;
    FoodsRowComponent* row = FirstRowOf(type, stage);
    return row ? row->FoodsIsEmpty() : true;
}

engine::Vec3 FoodsManager::GetPlayerRelivePos(KivSpace::StageIndex stage) const {
    const RowList* rows = Rows(stage);
    if (!rows || rows->empty()) return engine::Vec3(0.0f);
    const FoodsRowComponent* row = rows->front().Get();
    return row ? row->GetTransform().Position() : engine::Vec3(0.0f);
}

// Wakes the type's rows in the given stage and puts its rows in the other stages to sleep; other
// types stay as they are.
void FoodsManager::AwakeStageFoods(KivSpace::StageIndex stage, FoodType type) {
    for (auto& [key, rows] : RowComponents)
        for (const auto& h : rows)
            if (FoodsRowComponent* row = h.Get(); row && row->FoodType == type)
                row->AwakeRender(key == stage);
}

void FoodsManager::AwakeStage1Foods() {
    if (RowList* rows = Rows(KivSpace::StageIndex::Stage1))
        for (const auto& h : *rows)
            if (FoodsRowComponent* row = h.Get()) row->AwakeRender(true);
}

void FoodsManager::ClearAllCached() {
    SingletonMono::ClearAllCached();
    // Rows are emptied while their handles are still listed. The stage entries go too, so
    // AddRowCompFoods does nothing until Init or CachedRowComponent adds them again.
    for (auto& [key, rows] : RowComponents)
        for (const auto& h : rows)
            if (FoodsRowComponent* row = h.Get()) row->ClearAllCached();
    PublicFoods.ClearAllCached();
    RowComponents.clear();
}

void FoodsManager::Update(float dt) {
    for (auto& [key, rows] : RowComponents)
        for (size_t i = 0; i < rows.size(); ++i)
            if (FoodsRowComponent* row = rows[i].Get()) row->OnUpdate(dt);
    PublicFoods.OnUpdate(dt);
}

}  // namespace KivSpace
