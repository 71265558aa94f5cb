/*
 * Runs one racer from show to hide. Its progress rests on the experience total: foods, doors and
 * falls change it, RefreshPlayerLevel derives the level and the experience within it, and a
 * changed level requests a new body. Body and ring are separate entities handed in through
 * CachedRenderEntity and CachdeLevelProgressEntity, so either may be absent at any call. Behaviour
 * lies in the state machine stepped by FixedUpdate, while trigger contacts and checkpoints push it
 * into new states. OnShow has to set Data first, since the set-up steps depend on it.
 */
#include "kiv/racers/PlayerEntity.h"

#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/navigation/CharacterMovement.h"
#include "engine/physics/Collider.h"
#include "framework/datatable/DataTableService.h"
#include "kiv/camera/Camerafollow.h"
#include "kiv/data/DRPlayerLevel.h"
#include "kiv/data/EntityDataFactory.h"
#include "kiv/data/EntityExtension.h"
#include "kiv/foods/FoodsManager.h"
#include "kiv/game/Game.h"
#include "kiv/game/LevelReader.h"
#include "kiv/game/MathUtility.h"
#include "kiv/racers/LevelProgressEntity.h"
#include "kiv/racers/PlayerManager.h"
#include "kiv/racers/PlayerRenderEntity.h"
#include "kiv/services/KivSound.h"
#include "kiv/services/NativeComponent.h"
#include "kiv/ui/Effect.h"

#include <algorithm>

namespace KivSpace {

namespace {
const engine::Logger s_log{"Racer"};
constexpr int kLevelUpEffect = 60006;
constexpr int kRingType = 1000;
}  // namespace

PlayerEntity::PlayerEntity() {
    SetTickMask(kTickFixedUpdate);
}

PlayerEntity::~PlayerEntity() = default;

// Without a machine the racer counts as idle, so callers need no null check.
PlayerState PlayerEntity::CurrentState() const {
    return PlayerFsm ? PlayerFsm->CurrentStateKey : PlayerState::PlayerIdle;
}

void PlayerEntity::ChangeState(PlayerState state) {
    if (PlayerFsm) PlayerFsm->ChangeState(state);
}

// Show -----------------------------------------------------------------------------------------

void PlayerEntity::OnShow(const std::any& userData) {
    Entity::OnShow(userData);
    Data = std::dynamic_pointer_cast<PlayerEntityData>(m_EntityData);
    if (!Data) return;  // the racer can not work without its data (logged by the base)
    PlayerManager::Instance()->AddPlayer(*this);
    stats = Stats{};
    InitData();
    InitPlayerLevelData();
    InitMoveAgent();
    InitAnim();
    InitFsm();
    RefreshPlayerLevel();
    // RefreshPlayerLevel asks for a body only when the level changes, so the first body has to be
    // requested here.
    RefreshPlayerRender();
    ShowLevelProgress();
}

void PlayerEntity::InitData() {
    KIV_ASSERT(Data != nullptr);  // OnShow goes no further without it
    MoveDir = engine::Vec3(0.0f);
    MouseDown = false;
    // Passing false skips the same-stage test: a racer shown again may still hold Stage1, and that
    // stage's foods must be woken all the same.
    ChangeStageIndex(KivSpace::StageIndex::Stage1, false);
    EscapProtectedTime = Data->EscapProtectedTime;
    PursuitProtectedTime = Data->PursuitProtectedTime;
}

// Each entry of _levelExp is the experience one level takes, not a running total; _totalExpMax is
// their sum. Without the table or the row the list stays empty, the maximum is 0 and gains are
// clamped away, so the racer stays at level 0.
void PlayerEntity::InitPlayerLevelData() {
    KIV_ASSERT(Data != nullptr);
    _curtotalExp = 0;
    _totalExpMax = 0;
    PlayerLevel = 0;
    _oldPlayerLevel = -1;
    _levelExp.clear();
    const auto* table = GameEntry::DataTable ? GameEntry::DataTable->GetDataTable<DRPlayerLevel>() : nullptr;
    const DRPlayerLevel* row = table ? table->GetDataRow(Data->PlayerLevelId) : nullptr;
    if (row) {
        for (int i = 0; i < row->LevelCount(); ++i)
            _levelExp.push_back(row->GetLevelAt(i));
    }
    for (int e : _levelExp)
        _totalExpMax += e;
    RefreshPlayerLevel();
}

void PlayerEntity::InitMoveAgent() {
    MoveDir = engine::Vec3(0.0f);
    MoveAgent = engine::Handle<engine::CharacterMovement>(
        GetGameObject().GetComponentInChildren<engine::CharacterMovement>());
    // Works through MoveAgent, so it has to follow the lookup.
    SetStopRotation(false);
    if (engine::CharacterMovement* agent = MoveAgent.Get()) agent->SetMinAnalogWalkSpeed(0.0f);
}

void PlayerEntity::InitAnim() {
    _animLock = false;
    _cachedAnimName.clear();
}

// Experience -----------------------------------------------------------------------------------

void PlayerEntity::RefreshPlayerLevel() {
    // Takes the levels' costs off the total one by one and stops at the first that is not
    // exceeded. With costs 10, 20 and 30, a total of 15 leaves 5, then -15: level 1 with 5 of 20.
    // A total of exactly 10 is still level 0, full at 10 of 10; the next point raises the level.
    // AddFoods and ReduceFoods keep the total within the sum, so a filled list yields a level.
    _oldPlayerLevel = PlayerLevel;
    int rest = _curtotalExp;
    for (size_t i = 0; i < _levelExp.size(); ++i) {
        rest -= _levelExp[i];
        if (rest <= 0) {
            PlayerLevel = static_cast<int>(i);
            _curlevelExp = rest + _levelExp[i];
            _curlevelTotalExp = _levelExp[i];
            break;
        }
    }
    bool rose = false;
    if (PlayerLevel != _oldPlayerLevel) {
        if (PlayerLevel > _oldPlayerLevel) {
            rose = true;
            auto effect = std::make_shared<EffectData>(kLevelUpEffect);
            effect->TargetId = Id();
            // This is the scale of the body still on show, as the new one is requested only
            // further down.
            effect->Scale = GetRenderScale();
            effect->Position = GetTransform().Position();
            EntityExtension::ShowDefaultEntity<Effect>(effect, "Effect");
            if (IsMyPlayer()) KivSound::Play(KivSoundEffect::LevelUp);
        }
        RefreshPlayerRender();
    }
    if (_curtotalExp >= _totalExpMax) _curlevelExp = _curlevelTotalExp;
    // The best level reached is kept even when a door or a fall takes levels away.
    stats.highestLevel = std::max(stats.highestLevel, PlayerLevel);
    // Needed on every call, not just on a change of level, because the experience within the level
    // moves too.
    RefreshRenderUIData();
    if (rose && _oldPlayerLevel >= 0) {
        PlayAnim(PlayerState::PlayerIdle, true);
        StartRoutine(LevelUpFollowUp());
    }
}

engine::Routine PlayerEntity::LevelUpFollowUp() {
    // PlayAnim drops ordinary animations while the lock is held. The level-up pose holds it for 1
    // second, so at 0.5 seconds the calls below pass only if a lock taken earlier has run out
    // meanwhile; otherwise ReleaseAnimLock brings the state's animation back.
    co_await engine::WaitForSeconds{0.5f};
    if (CurrentState() == PlayerState::PlayerIdle) PlayAnim(PlayerState::PlayerIdle, false);
    const PlayerState s = CurrentState();
    if (s != PlayerState::PlayerAttrack && s != PlayerState::PlayerBeAttrack &&
        s != PlayerState::PlayerCheckFight)
        PlayAnim(PlayerState::PlayerRun, false);
}

void PlayerEntity::AddFoods(int count) {
    // Experience beyond the last level is lost, not stored: at 58 of 60, a food worth 5 gives 60.
    _curtotalExp = std::clamp(_curtotalExp + count, 0, _totalExpMax);
    RefreshPlayerLevel();
}

void PlayerEntity::ReduceFoods(int count, bool produce) {
    // Measures what was really taken: a racer holding 5 that is charged 20 loses 5, and so drops 5
    // foods rather than 20.
    int lost = _curtotalExp;
    _curtotalExp = std::clamp(_curtotalExp - count, 0, _totalExpMax);
    RefreshPlayerLevel();
    lost -= _curtotalExp;
    if (lost > 0 && produce) DropPublicFoods(lost);
}

// Drops one food per point held but takes nothing from the racer's own total.
void PlayerEntity::ProduceAllFallFood() {
    if (_curtotalExp > 0) DropPublicFoods(_curtotalExp);
}

void PlayerEntity::DropPublicFoods(int count) {
    const engine::Vec3 position = GetTransform().Position();
    const engine::Vec3 rotation = GetTransform().EulerAngles();
    const engine::Vec3 start = position + engine::Vec3(0.0f, 3.0f, 0.0f);
    PublicFoods& pool = FoodsManager::Instance()->PublicFoods;
    // One food per point. Each gets its own place up to 5 units away along x and z, at the racer's
    // height, and all share the start point 3 units above it.
    for (int i = 0; i < count; ++i) {
        const float u = MathUtility::Random(-5.0f, 5.0f);
        const float w = MathUtility::Random(-5.0f, 5.0f);
        pool.AddPublicFood(position + engine::Vec3(u, 0.0f, w), rotation, start);
    }
}

// Despite the name, a positive number gives levels and a negative one takes them. The change is
// made in experience, by the full cost of the levels crossed, so progress inside the level carries
// over. With costs 10, 20 and 30 and a total of 15 (level 1), +1 adds 20 for 35, which is level 2
// with 5; -1 takes 10 for 5, which is level 0 with 5. The clamps keep the range inside the list,
// and levels lost this way drop no foods.
void PlayerEntity::ReduceLevel(int level) {
    const int n = static_cast<int>(_levelExp.size());
    const int L = PlayerLevel;
    int sum = 0;
    if (level >= 0) {
        const int end = std::clamp(L + level, 0, n);
        for (int i = L; i < end; ++i)
            sum += _levelExp[static_cast<size_t>(i)];
        AddFoods(sum);
    } else {
        const int start = std::clamp(L + level, 0, n);
        for (int i = start; i < L; ++i)
            sum += _levelExp[static_cast<size_t>(i)];
        ReduceFoods(sum, false);
    }
}

// The share of all levels' experience together: 15 of 60 gives 0.25. With no levels loaded it is
// 0, which also avoids dividing by zero.
float PlayerEntity::GetMaxLevelRadio() const {
    return _totalExpMax > 0 ? static_cast<float>(_curtotalExp) / static_cast<float>(_totalExpMax) : 0.0f;
}

// Body, ring, scale, speed ---------------------------------------------------------------------

void PlayerEntity::RefreshRenderUIData() {
    if (KivSpace::PlayerRenderEntity* body = PlayerRenderEntity.Get())
        body->RefreshUIData(PlayerLevel, _curlevelExp, _curlevelTotalExp);
    // A ring that is not there yet misses nothing, because CachdeLevelProgressEntity repeats this
    // call when it arrives.
    if (KivSpace::LevelProgressEntity* ring = LevelProgressEntity.Get())
        ring->RefreshLevelProgress(
            _curlevelTotalExp > 0 ? static_cast<float>(_curlevelExp) / _curlevelTotalExp : 0.0f);
}

// The body works out the scale and the ring takes it over, so without a body the ring keeps its
// size. Both arrival methods call this, so the two match whichever comes last. It is virtual: for
// the player's racer it also sets the camera distance.
void PlayerEntity::RefreshPlayerRenderScale() {
    KivSpace::PlayerRenderEntity* body = PlayerRenderEntity.Get();
    if (!body) return;
    const float scale = body->RefreshScale(_curlevelExp, _curlevelTotalExp);
    if (KivSpace::LevelProgressEntity* ring = LevelProgressEntity.Get()) ring->RefreshLevelScale(scale);
}

void PlayerEntity::RefreshPlayerMoveSpeed() {
    engine::CharacterMovement* agent = MoveAgent.Get();
    if (!agent || !Data) return;
    // When no speed is found for this level, the agent keeps the one it has.
    if (auto speed = EntityDataFactory::GetPlayerMoveSpeed(Data->PlayerMoveSpeedId, PlayerLevel))
        agent->SetMaxWalkSpeed(*speed);
}

// Depends on the body's data alone, not on the experience within the level: a MinScale of 0.2 and
// a MaxScale of 0.5 give 1.7. Without a body it is 1.
float PlayerEntity::GetRenderScale() const {
    const KivSpace::PlayerRenderEntity* body = PlayerRenderEntity.Get();
    if (!body || !body->Data) return 1.0f;
    return 1.0f + body->Data->MinScale + body->Data->MaxScale;
}

engine::Vec3 PlayerEntity::BeAttrackPoint() const {
    const KivSpace::PlayerRenderEntity* body = PlayerRenderEntity.Get();
    if (body && body->UINode) return body->UINode->GetTransform().Position();
    return GetTransform().Position();
}

void PlayerEntity::RefreshPlayerRender() {
    if (!Data) return;
    // Each request gets a new number, and CachedRenderEntity accepts only the latest. The number
    // moves on even when no data can be built, so a body from an earlier request is then turned
    // away as well.
    _serialId -= 1;
    auto data = EntityDataFactory::PlayerRenderEntityData(Data->PlayerRenderLevelID, Data->PlayerLevelId,
                                                          PlayerLevel, this, _serialId);
    if (data) EntityExtension::ShowDefaultEntity<KivSpace::PlayerRenderEntity>(data, "Default");
}

void PlayerEntity::CachedRenderEntity(KivSpace::PlayerRenderEntity& render) {
    if (!render.Data || render.Data->SerialId != _serialId) {
        render.HideSelf();  // overtaken by a newer request
        return;
    }
    // The old body stays on show until its successor is here, which avoids a gap. The comparison
    // with render keeps a body that is handed in twice from hiding itself.
    if (KivSpace::PlayerRenderEntity* old = PlayerRenderEntity.Get(); old && old != &render) old->HideSelf();
    PlayerRenderEntity = engine::Handle<KivSpace::PlayerRenderEntity>(&render);
    // The new body has to pick up the animation the racer last asked for, and its size.
    RenfreshPlayAnim();
    RefreshPlayerRenderScale();
}

void PlayerEntity::ShowLevelProgress() {
    // One ring per racer. The request carries the racer as Owner, through which the ring finds it
    // and registers itself.
    if (LevelProgressEntity) return;
    auto data = std::make_shared<LevelProgressEntityData>(kRingType);
    data->Owner = engine::Handle<Entity>(this);
    data->Position = GetTransform().Position();
    EntityExtension::ShowDefaultEntity<KivSpace::LevelProgressEntity>(data, "LevelUI");
}

// Here the first one wins, unlike bodies, where the newest does: a second ring is hidden and the
// kept one stays untouched.
void PlayerEntity::CachdeLevelProgressEntity(KivSpace::LevelProgressEntity& ring) {
    if (LevelProgressEntity && LevelProgressEntity.Get() != &ring) {
        ring.HideSelf();
        return;
    }
    LevelProgressEntity = engine::Handle<KivSpace::LevelProgressEntity>(&ring);
    RefreshRenderUIData();
    RefreshPlayerRenderScale();
}

void PlayerEntity::HideLevelProgress() {
    if (KivSpace::LevelProgressEntity* ring = LevelProgressEntity.Get()) ring->HideSelf();
    // Emptied so that the next ShowLevelProgress asks for a ring again.
    LevelProgressEntity.Reset();
}

void PlayerEntity::RefreshLevelProgress(float radio) {
    if (KivSpace::LevelProgressEntity* ring = LevelProgressEntity.Get()) ring->RefreshLevelProgress(radio);
}

void PlayerEntity::RefreshLevelScale(float scale) {
    if (KivSpace::LevelProgressEntity* ring = LevelProgressEntity.Get()) ring->RefreshLevelScale(scale);
}

void PlayerEntity::OpenOrCloseIK(bool open) {
    if (KivSpace::PlayerRenderEntity* body = PlayerRenderEntity.Get()) body->OpenOrCloseIK(open);
}

// Animation --------------------------------------------------------------------------------------

void PlayerEntity::PlayAnim(PlayerState state, bool relive) {
    // Maps a state to an animation and guards two of them with a lock: the level-up pose (idle
    // with relive) for 1 second and the checkpoint fight for 0.5. While it is held, other requests
    // are dropped, not queued; ReleaseAnimLock then asks for whatever state is current.
    const char* name = nullptr;
    float speed = 1.0f;
    switch (state) {
        case PlayerState::PlayerIdle:
            name = relive ? "Ani_Stop2" : "Ani_Stop";
            break;
        case PlayerState::PlayerRun:
        case PlayerState::PlayerCheck:
        case PlayerState::PlayerFindFoods:
        case PlayerState::PlayerEscap:
        case PlayerState::PlayerPursuit:
            name = "Ani_Run";
            break;
        case PlayerState::PlayerSuccess:
            // No name means the player's winning racer keeps the animation it has.
            name = IsMyPlayer() ? nullptr : "Ani_Run";
            break;
        case PlayerState::PlayerFail:
        case PlayerState::PlayerBeAttrack:
            name = "Ani_Fly";
            break;
        case PlayerState::PlayerAttrack:
            name = "Ani_Attack";
            break;
        case PlayerState::PlayerCheckFight:
            name = "Ani_Attack";
            speed = 2.0f;
            break;
    }
    if (state == PlayerState::PlayerIdle && relive && !_animLock) {
        _animLock = true;
        StartRoutine(ReleaseAnimLock(1.0f));
    }
    if (state == PlayerState::PlayerCheckFight) {
        _animLock = true;
        StartRoutine(ReleaseAnimLock(0.5f));
    }
    if (!name) return;
    const std::string anim = name;
    // These two are let through because they have just taken the lock themselves above.
    if (_animLock && state != PlayerState::PlayerCheckFight && anim != "Ani_Stop2") return;
    // Remembered even when there is no body, so that RenfreshPlayAnim can play it on the next one.
    _cachedAnimName = anim;
    _cachedSpeed = speed;
    if (KivSpace::PlayerRenderEntity* body = PlayerRenderEntity.Get()) body->PlayAnim(anim, speed, false);
}

engine::Routine PlayerEntity::ReleaseAnimLock(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    // Must be freed before the call below, which would otherwise be dropped. If the racer is still
    // in PlayerCheckFight, that call takes the lock again for another 0.5 seconds, so the attack
    // is renewed until the state changes.
    _animLock = false;
    PlayAnim(CurrentState(), false);
}

void PlayerEntity::RenfreshPlayAnim() {
    KivSpace::PlayerRenderEntity* body = PlayerRenderEntity.Get();
    if (!body || _cachedAnimName == "Ani_Die") return;
    if (_cachedAnimName == "Ani_Attack") {
        body->PlayAnim(_cachedAnimName, 2.0f, true);
        // The fight may be over by the time the attack has played on the new body, so half a
        // second later the current state's animation is asked for.
        StartRoutine(ReplayAttack());
        return;
    }
    if (!_cachedAnimName.empty()) body->PlayAnim(_cachedAnimName, 1.0f, false);
}

engine::Routine PlayerEntity::ReplayAttack() {
    co_await engine::WaitForSeconds{0.5f};
    PlayAnim(CurrentState(), false);
}

// Movement ---------------------------------------------------------------------------------------

void PlayerEntity::SetStopRotation(bool stop) {
    // A rate of 0 holds the facing while the racer still moves; the large one lets it turn almost
    // at once.
    if (engine::CharacterMovement* agent = MoveAgent.Get()) agent->SetRotationRate(stop ? 0.0f : 10000.0f);
}

void PlayerEntity::Move(float, float scale) {
    // Flattens the stored direction itself, not a copy. The target lies scale units ahead whatever
    // the length of MoveDir: (3, 0, 4) with scale 2 aims (1.2, 0, 1.6) away. A near-zero direction
    // aims at the racer's own position instead of dividing by zero.
    MoveDir.y = 0.0f;
    const float length = glm::length(MoveDir);
    const engine::Vec3 direction = length > 1e-6f ? MoveDir / length : engine::Vec3(0.0f);
    Move(GetTransform().Position() + direction * scale);
}

void PlayerEntity::Move(const engine::Vec3& pos) {
    if (engine::CharacterMovement* agent = MoveAgent.Get()) agent->MoveToLocation(pos);
}

void PlayerEntity::LookAtMoveDir() {
    if (MoveDir.x != 0.0f && MoveDir.z != 0.0f)
        GetTransform().SetRotation(
            engine::math::LookRotation({MoveDir.x, 0.0f, MoveDir.z}, engine::math::kUp));
}

// The base racer picks no target of its own; computer racers override this.
void PlayerEntity::RandomMove(engine::Vec3& target) {
    target = engine::Vec3(0.0f);
}

void PlayerEntity::AttrackFadeBack() {
    AttrackProtect = true;
    StartRoutine(ReleaseAttrackProtect());
}

engine::Routine PlayerEntity::ReleaseAttrackProtect() {
    co_await engine::WaitForSeconds{3.0f};
    AttrackProtect = false;
}

void PlayerEntity::ChangeStageIndex(KivSpace::StageIndex stage, bool check) {
    // With check set, a repeated report of the same stage does not wake its foods again.
    if (check && stage == StageIndex) return;
    StageIndex = stage;
    if (Data) FoodsManager::Instance()->AwakeStageFoods(stage, Data->FoodType);
}

// Frames and steps -------------------------------------------------------------------------------

void PlayerEntity::FixedUpdate(float dt) {
    // The machine keeps its CurrentState after Shutdown, so the Available test is what stops a
    // hidden racer from running it.
    if (PlayerFsm && Available()) PlayerFsm->Update(dt);
}

void PlayerEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    Entity::OnUpdate(elapseSeconds, realElapseSeconds);
    if (GetTransform().Position().y > -10.0f || !PlayerFsm) return;
    // Fell off the track.
    const PlayerState old = PlayerFsm->OldStateKey;
    // OldStateKey is the state before the current one, and has to be read before ChangeState below
    // overwrites it. The loss takes the whole total, back to level 0, and leaves no foods behind.
    if (old != PlayerState::PlayerRun && old != PlayerState::PlayerFindFoods)
        ReduceFoods(_curtotalExp, false);
    // It comes back standing: the player's racer waits to be steered again and a computer racer
    // decides anew, rather than running on along the direction it was knocked off in.
    MoveDir = engine::Vec3(0.0f);
    MouseDown = false;
    ChangeState(PlayerState::PlayerIdle);
    const engine::Vec3 relive =
        FoodsManager::Instance()->GetPlayerRelivePos(StageIndex) + engine::Vec3(0.0f, 30.0f, 0.0f);
    // Stopped before it is moved, so the agent does not head from the new place towards its old
    // target. The racer is put 30 units above the relive point and comes down from there.
    if (engine::CharacterMovement* agent = MoveAgent.Get()) agent->StopMovement();
    GetTransform().SetPosition(relive);
}

void PlayerEntity::OnHide(bool isShutdown, const std::any& userData) {
    Entity::OnHide(isShutdown, userData);
    if (engine::CharacterMovement* agent = MoveAgent.Get()) agent->StopMovement();
    // Dropped before Shutdown runs the current state's exit hook, so an animation asked for there
    // reaches no body.
    PlayerRenderEntity.Reset();
    GetTransform().SetPosition(engine::Vec3(0.0f));
    HideLevelProgress();
    if (PlayerFsm) PlayerFsm->Shutdown();
}

// Contacts ---------------------------------------------------------------------------------------

void PlayerEntity::OnTriggerEnter(engine::Collider& other) {
    // Contacts count only for a shown racer in a running game. HasInstance is asked first, so a
    // contact without a Game ends before its State is read.
    if (!Available() || !Data || !Game::HasInstance() || Game::Instance()->State != GameState::Start) return;
    engine::GameObject& o = other.GetGameObject();
    Camerafollow* follower = LevelReader::Instance()->CameraFollower.Get();
    // Only the player's racer frames the camera: the others do not look for a view port (the
    // look casts through every component of what they touch, mostly foods).
    if (IViewPort* port = IsMyPlayer() ? o.GetComponent<IViewPort>() : nullptr) {
        // The view port is set first; the refresh after it then applies the camera distance again
        // through the player's override.
        if (follower) follower->SetViewPort(port->InViewPort());
        RefreshPlayerRenderScale();
    }
    // A racer that is knocked away or has failed still reframes the camera above, but takes no
    // doors, finish or foods.
    if (CurrentState() == PlayerState::PlayerBeAttrack || CurrentState() == PlayerState::PlayerFail) return;
    if (IDoor* door = o.GetComponent<IDoor>(); door && door->CanColliderWithOther()) {
        const Caculate type = door->CaculateType();
        // The door's effect is worked out from the level before the change, and its sign decides
        // in ReduceLevel between gain and loss. A kind without an operation index is applied but
        // not counted.
        ReduceLevel(DoorLevelChange(type, door->CaculateCount(), PlayerLevel));
        if (const int op = DoorOperationIndex(type); op >= 0) stats.doorsTaken[op] += 1;
        door->ColliderFadeBack();
    }
    if (IFinish* finish = o.GetComponent<IFinish>()) {
        finish->CollideFadeBack();
        ChangeState(PlayerState::PlayerSuccess);
        if (follower) {
            // The camera turns to whoever finished, also when that is a computer racer.
            follower->SetTarget(&GetTransform());
            follower->SetViewPort(ViewPort::SuccessView);
        }
        // Set before OverGame and FinishGame, so the winner is known while they run.
        PlayerManager::Instance()->Winner = engine::Handle<PlayerEntity>(this);
        PlayerManager::Instance()->OverGame(*this);
        // The result is the player's: a computer racer crossing the line means Fail.
        Game::Instance()->FinishGame(IsMyPlayer() ? GameFinish::Success : GameFinish::Fail);
        return;
    }
    if (IAddFood* food = o.GetComponent<IAddFood>(); food && food->CanColliderWithOther()) {
        const FoodType type = food->GetFoodType();
        // Public foods feed every racer, the others only a racer of their own type.
        if (type == FoodType::Public || type == Data->FoodType) {
            AddFoods(food->AddCount());
            // Counts the food's full worth, even where AddFoods cut the gain at the maximum.
            stats.foodsEaten += food->AddCount();
            food->ColliderFadeBack(GetTransform(), GetRenderScale());
            if (IsMyPlayer() && GameEntry::Native)
                GameEntry::Native->Vibrate(NativeComponent::NomalVibartePat, -1);
            if (IsMyPlayer()) KivSound::Play(KivSoundEffect::FoodEaten);
        }
    }
}

void PlayerEntity::OnTriggerExit(engine::Collider& other) {
    // Unlike entering, leaving does not ask for a running game, so the view and the checkpoint
    // below are restored after the finish too.
    if (!Data) return;
    engine::GameObject& o = other.GetGameObject();
    if (IViewPort* port = IsMyPlayer() ? o.GetComponent<IViewPort>() : nullptr) {
        if (Camerafollow* follower = LevelReader::Instance()->CameraFollower.Get())
            follower->SetViewPort(port->OutViewPort());
        RefreshPlayerRenderScale();
    }
    // The counterpart of CheckWithPlayer, which switches the collider of an own checkpoint off to
    // let the racer through.
    if (ICheck* check = o.GetComponent<ICheck>(); check && check->GetFoodType() == Data->FoodType)
        check->IsEnableCollider(true);
}

void PlayerEntity::PressOnCheck(ICheck& check) {
    // Only a foreign checkpoint that can be fought is passed on, and not while the racer is
    // fighting, knocked away or failed; otherwise a fight under way would have its FightingCheck
    // replaced.
    if (!Data || !check.CanFight() || check.GetFoodType() == Data->FoodType) return;
    for (PlayerState busy :
         {PlayerState::PlayerCheckFight, PlayerState::PlayerBeAttrack, PlayerState::PlayerFail})
        if (CurrentState() == busy) return;
    CheckWithPlayer(check);
}

void PlayerEntity::CheckWithPlayer(ICheck& check) {
    KIV_ASSERT(Data != nullptr);  // only a shown racer has a body that meets checkpoints
    // ICheck is only an interface, while the handle needs the engine object behind it; the cast
    // finds that side of the same instance, and the handle stays empty if there is none.
    const auto* owner = dynamic_cast<const engine::Object*>(&check);
    const engine::Handle<ICheck> handle =
        owner ? engine::Handle<ICheck>(&check, *owner) : engine::Handle<ICheck>();
    // A foreign checkpoint that can not be fought now is remembered in PendingCheck instead of
    // starting a fight.
    if (!check.CanFight()) {
        if (Data && check.GetFoodType() != Data->FoodType) PendingCheck = handle;
        return;
    }
    PendingCheck.Reset();
    if (check.GetFoodType() == Data->FoodType) {
        check.IsEnableCollider(false);
        return;
    }
    // The blackboard value and FightingCheck have to be in place first, because ChangeState runs
    // the fight state's OnEnter before it returns. The checkpoint is told of its opponent only
    // after that.
    if (PlayerFsm) PlayerFsm->SetData("CheckComp", check.GetCheckComponent());
    FightingCheck = handle;
    ChangeState(PlayerState::PlayerCheckFight);
    check.CachedFightPlayer(this);
}

}  // namespace KivSpace
