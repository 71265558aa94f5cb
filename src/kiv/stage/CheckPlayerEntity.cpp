/*
 * Drives a checkpoint guard through its appearance, its fight with one racer and its removal.
 * Level and owner stay with the checkpoint and are read through Data. CachedFightPlayer settles
 * who will win by comparing levels and starts the clock; FightUpdate times the blow and then
 * starts RacerLoses or GuardLoses. Both endings release the racer through ClearCachedPlayer, but a
 * beaten guard first hands the checkpoint to the winner and flies off. The _death flag keeps
 * trigger contacts from making a beaten guard solid again.
 */
#include "kiv/stage/CheckPlayerEntity.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/TweenSystem.h"
#include "framework/event/EventService.h"
#include "kiv/data/EntityDataFactory.h"
#include "kiv/data/EntityExtension.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/MathUtility.h"
#include "kiv/racers/PlayerEntity.h"
#include "kiv/stage/CheckComponent.h"
#include "kiv/stage/GameCheckFightEvent.h"
#include "kiv/ui/Effect.h"

#include <algorithm>
#include <limits>

namespace KivSpace {

namespace {
constexpr int kGuardScaleRow = 1000;
constexpr int kGuardHit = 60008;
constexpr int kGuardSpawn = 60009;
constexpr int kNeutralAura = 60014;
constexpr float kGuardThrowSpeed = 20.0f;

void ShowEffect(int type, const engine::Vec3& at, float scale) {
    auto effect = std::make_shared<EffectData>(type);
    effect->Position = at;
    effect->Scale = scale;
    EntityExtension::ShowDefaultEntity<Effect>(effect, "Effect");
}
}  // namespace

void CheckPlayerTuning::Read(const engine::Fields& fields) {
    fields.Get("fightOnceInterval", fightOnceInterval);
}

void CheckPlayerEntity::OnInit(const std::any& userData) {
    Entity::OnInit(userData);
    _playerLevel =
        engine::Handle<engine::TextMesh>(GetGameObject().GetComponentInChildren<engine::TextMesh>(true));
    // The tuning component is optional; without it the default interval stays.
    if (const auto* tuning = GetGameObject().GetComponent<CheckPlayerTuning>())
        _fightOnceInterval1 = tuning->fightOnceInterval;
}

void CheckPlayerEntity::OnShow(const std::any& userData) {
    Entity::OnShow(userData);
    _canFight = true;
    _death = false;
    _fightOver = false;
    _fightPlayer.Reset();
    // Other data leaves this null. The guard then has level 0 and the owner Public, and its aura
    // is the neutral one.
    Data = std::dynamic_pointer_cast<CheckPlayerEntityData>(m_EntityData);
    // The blocking box is the solid one; the guard's trigger beside it reports who comes near.
    std::vector<engine::BoxCollider*> boxes;
    GetGameObject().GetComponents(boxes);
    BlockCollider.Reset();
    // The first box that is not a trigger becomes the blocker; further solid boxes are left as
    // they are.
    for (engine::BoxCollider* box : boxes)
        if (!box->IsTrigger()) {
            BlockCollider = engine::Handle<engine::BoxCollider>(box);
            break;
        }
    // GuardLoses and passing racers switch this box off, so each showing has to switch it on
    // again.
    if (engine::BoxCollider* block = BlockCollider.Get()) block->SetEnabled(true);
    // The strength of a blow equals the guard's whole level, so one blow settles a fight as long
    // as the checkpoint's level is unchanged: a racer at 7 against 10 drops to -3, and a losing
    // guard drops from 10 to 0.
    _fightLevel = _fightOnceLevel = CheckLevel();
    InitAnim();
    PlayAnim(CheckPlayerState::Idle);
    const float scale = EntityDataFactory::GetScaleWithExp(kGuardScaleRow, CheckLevel());
    CachedTransform().SetLocalScale(engine::Vec3(scale));
    if (engine::TextMesh* label = _playerLevel.Get()) label->SetText(std::to_string(CheckLevel()));
    const engine::Vec3 at = CachedTransform().Position();
    ShowEffect(kGuardSpawn, at + engine::Vec3(0.0f, 0.3f, 0.0f), scale);
    const int mat = Data ? static_cast<int>(Data->MatEnum) : 0;
    // Materials 1 to 4 map to the ids right after kGuardSpawn, so material 2 gives 60011. Other
    // values, and missing data, take the neutral aura.
    auto aura = std::make_shared<EffectData>(mat >= 1 && mat <= 4 ? kGuardSpawn + mat : kNeutralAura);
    aura->Position = at + engine::Vec3(0.0f, 1.0f, 0.0f);
    aura->Attrach = true;
    aura->TargetId = Id();
    aura->Scale = 1.5f;
    aura->KeepTime = EffectData::KeepForever;
    EntityExtension::ShowDefaultEntity<Effect>(aura, "Effect");
}

void CheckPlayerEntity::OnHide(bool isShutdown, const std::any& userData) {
    Entity::OnHide(isShutdown, userData);
    _fightPlayer.Reset();
    // Routines still waiting would otherwise go on to act on a hidden guard, and running tweens
    // would keep moving its transform.
    StopAllRoutines();
    if (auto* tweens = GetEngine().GetService<engine::TweenSystem>()) tweens->Kill(CachedTransform());
}

void CheckPlayerEntity::InitAnim() {
    _animator =
        engine::Handle<engine::Animator>(GetGameObject().GetComponentInChildren<engine::Animator>(true));
}

void CheckPlayerEntity::PlayAnim(CheckPlayerState state) {
    const char* name = nullptr;
    switch (state) {
        case CheckPlayerState::Idle:
            name = "Ani_Stop";
            break;
        case CheckPlayerState::Attrack:
            name = "Ani_Attack";
            break;
        case CheckPlayerState::BeAttrack:
            name = "Ani_Fly";
            break;
        case CheckPlayerState::Death:
            name = "Ani_Die";
            break;
        case CheckPlayerState::ReadDyFight:
            name = "Ani_Stop2";
            break;
        case CheckPlayerState::None:
            break;
    }
    // None has no clip name, so the current animation simply continues.
    if (engine::Animator* animator = _animator.Get(); animator && name)
        animator->CrossFadeInFixedTime(name, 0.1f);
}

// ICheck --------------------------------------------------------------------------------------------

void CheckPlayerEntity::IsEnableCollider(bool enable) {
    // Enabling has no effect on a beaten guard, whatever the caller asks for.
    if (engine::BoxCollider* block = BlockCollider.Get()) block->SetEnabled(enable && !_death);
}

FoodType CheckPlayerEntity::GetFoodType() const {
    const CheckComponent* comp = GetCheckComponent();
    return comp ? comp->foodType : FoodType::Public;
}

int CheckPlayerEntity::CheckLevel() const {
    const CheckComponent* comp = GetCheckComponent();
    return comp ? comp->CheckNeedLevel : 0;
}

CheckComponent* CheckPlayerEntity::GetCheckComponent() const {
    // Null when the checkpoint is gone or the handle leads to another type; callers must expect
    // that.
    return Data ? dynamic_cast<CheckComponent*>(Data->Comp.Get()) : nullptr;
}

// Contacts of the guard's own trigger: a racer going the way the guard faces (overtaking it from
// behind) is let through. Only racers and their bodies count; a flying food opens nothing.
void CheckPlayerEntity::OnTriggerStay(engine::Collider& other) {
    if (_death || !Available()) return;
    engine::GameObject& o = other.GetGameObject();
    if (!o.GetComponent<IFight>()) return;
    // The dot product is positive when both face roughly the same way: 1 for a racer running
    // exactly along, -1 for one coming head-on, who keeps facing a solid box.
    if (glm::dot(o.GetTransform().Forward(), CachedTransform().Forward()) > 0.0f) IsEnableCollider(false);
}

void CheckPlayerEntity::OnTriggerExit(engine::Collider& other) {
    if (_death || !Available()) return;
    if (!other.GetGameObject().GetComponent<IFight>()) return;
    // Any fighter leaving closes the box, even with another still inside. If that one runs the
    // guard's way, its next OnTriggerStay opens the box again.
    IsEnableCollider(true);
}

// The fight -------------------------------------------------------------------------------------------

void CheckPlayerEntity::CachedFightPlayer(PlayerEntity* fightPlayer) {
    if (!fightPlayer) return;
    _fightOver = false;
    _canFight = false;
    _playerCount = fightPlayer->PlayerLevel;
    _fightPlayer = engine::Handle<PlayerEntity>(fightPlayer);
    // The test is strict, so a tie goes to the racer: level 10 beats a guard of 10.
    _selfRound = fightPlayer->PlayerLevel < CheckLevel();
    _fightOnceIntervalAdd1 = _fightOnceInterval1 * 0.5f;  // the first blow falls half an interval in
    // The id is kept apart from the handle so that OverEvent can still name the racer after the
    // handle is cleared.
    _targetId = fightPlayer->Id();
    PlayAnim(CheckPlayerState::ReadDyFight);
}

void CheckPlayerEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    Entity::OnUpdate(elapseSeconds, realElapseSeconds);
    FightUpdate(elapseSeconds);
}

void CheckPlayerEntity::FightUpdate(float elapseSeconds) {
    PlayerEntity* racer = _fightPlayer.Get();
    // The racer's handle stays set while the ending routines wait, so _fightOver is what prevents
    // a second blow and a second ending in that time.
    if (!racer || _fightOver) return;
    _fightOnceIntervalAdd1 += elapseSeconds;
    if (_fightOnceIntervalAdd1 < _fightOnceInterval1) return;
    // Time beyond the interval is discarded, so a long frame still brings a single blow.
    _fightOnceIntervalAdd1 = 0.0f;
    if (_selfRound) {
        _playerCount -= _fightOnceLevel;
        PlayAnim(CheckPlayerState::Attrack);
        racer->PlayAnim(PlayerState::PlayerIdle, false);
        if (_playerCount <= 0) {
            _fightOver = true;
            StartRoutine(RacerLoses());
        }
        return;
    }
    StartRoutine(HitEffectLater());
    // Taking the smaller value keeps the level from going below zero.
    _fightLevel -= std::min(_fightLevel, _fightOnceLevel);
    racer->PlayAnim(PlayerState::PlayerCheckFight, false);
    PlayAnim(CheckPlayerState::BeAttrack);
    // The flight animation has just been requested; waiting for a physics step before the death
    // animation lets it begin first.
    StartRoutine(DieLater());
    if (_fightLevel <= 0) {
        _fightOver = true;
        // Set before the routine waits, so contacts arriving from now on are ignored.
        _death = true;
        StartRoutine(GuardLoses());
    }
}

engine::Routine CheckPlayerEntity::HitEffectLater() {
    co_await engine::WaitForFixedUpdate{};
    ShowEffect(kGuardHit, CachedTransform().Position() + engine::Vec3(0.0f, 2.0f, -3.0f),
               CachedTransform().LocalScale().x);
}

engine::Routine CheckPlayerEntity::DieLater() {
    co_await engine::WaitForFixedUpdate{};
    PlayAnim(CheckPlayerState::Death);
}

engine::Routine CheckPlayerEntity::GuardLoses() {
    _death = true;
    if (engine::BoxCollider* block = BlockCollider.Get()) block->SetEnabled(false);
    co_await engine::WaitForFixedUpdate{};
    PlayerEntity* racer = _fightPlayer.Get();
    // The racer can vanish during the wait. The levels, the win count and the change of owner are
    // then skipped, while the release and the event still follow.
    if (racer) {
        racer->ReduceLevel(-CheckLevel());
        racer->stats.checkFightsWon += 1;
        if (racer->Data)
            CheckFadeBack(0, racer->Data->FoodType, racer->Data->MatEnum, racer->GetTransform().Position());
    }
    ClearCachedPlayer();
    OverEvent();
}

void CheckPlayerEntity::CheckFadeBack(int, FoodType type, KivSpace::MatEnum mat,
                                      const engine::Vec3& fightpos) {
    if (CheckComponent* comp = GetCheckComponent()) {
        comp->CachedMatEnum(mat);
        comp->CachedFoodType(type);
    }
    auto* tweens = GetEngine().GetService<engine::TweenSystem>();
    engine::Transform& t = CachedTransform();
    const engine::Vec3 spin(MathUtility::Random(0.0f, 360.0f), MathUtility::Random(0.0f, 360.0f),
                            MathUtility::Random(0.0f, 360.0f));
    const float side = MathUtility::Random(0.0f, 1.0f) > 0.5f ? 1.0f : -1.0f;
    const float d = MathUtility::Random(10.0f, 20.0f);
    engine::Vec3 away = t.Position() - fightpos;
    const float length = glm::length(away);
    // A racer standing exactly on the guard gives no direction; the zero vector avoids a division
    // by zero.
    away = length > 1e-6f ? away / length : engine::Vec3(0.0f);
    // Only the z part of the direction is used, as the sideways throw is random. For a guard at
    // (0, 0, 10), a racer at (0, 0, 7), side 1 and d 15, the end is (15, -5, 15).
    const engine::Vec3 end = t.Position() + engine::Vec3(side * d, -5.0f, 5.0f * away.z);
    // Without tweens no completion would ever hide the guard, so it is hidden at once.
    if (!tweens) {
        HideSelf();
        return;
    }
    tweens->RotateTo(t, engine::math::EulerToQuat(spin), 0.8f);
    // The callback holds a handle because the guard may be gone before the one-second jump
    // completes.
    tweens->Jump(t, end, 3.0f, 1, 1.0f).OnComplete([h = engine::Handle<CheckPlayerEntity>(this)] {
        if (CheckPlayerEntity* guard = h.Get()) guard->HideSelf();
    });
}

engine::Routine CheckPlayerEntity::RacerLoses() {
    co_await engine::WaitForSeconds{0.2f};
    PlayerEntity* racer = _fightPlayer.Get();
    if (racer) {
        ShowEffect(kGuardHit,
                   racer->BeAttrackPoint() + engine::Vec3(0.0f, -1.0f, MathUtility::Random(1.0f, 2.0f)),
                   racer->GetRenderScale());
    }
    // Read again from the checkpoint, so the next fight uses its current level.
    _fightLevel = _fightOnceLevel = CheckLevel();
    if (racer && racer->PlayerFsm) {
        racer->stats.checkFightsLost += 1;
        // The direction points from the guard to the racer. All three values are stored before
        // ChangeState so that the new state can find them on entry.
        racer->PlayerFsm->SetData(
            "BeAttrackDir", engine::Vec3(racer->GetTransform().Position() - CachedTransform().Position()));
        racer->PlayerFsm->SetData("Showfood", false);
        racer->PlayerFsm->SetData("PlayerBeAtrrackSpeed", kGuardThrowSpeed);
        racer->ChangeState(PlayerState::PlayerBeAttrack);
    }
    ClearCachedPlayer();
    co_await engine::WaitForSeconds{0.8f};
    PlayAnim(CheckPlayerState::Idle);
}

void CheckPlayerEntity::ClearCachedPlayer() {
    if (PlayerEntity* racer = _fightPlayer.Get()) {
        const engine::Vec3 e = racer->GetTransform().EulerAngles();
        // Pitch and yaw are cleared and roll is kept: (10, 90, 5) becomes (0, 0, 5).
        racer->GetTransform().SetEulerAngles(engine::Vec3(0.0f, 0.0f, e.z));
    }
    _fightPlayer.Reset();
    // A surviving guard returns to its place and facing from the data. A beaten one is left alone,
    // because the jump from CheckFadeBack is already moving it.
    if (Data && !_death) CachedTransform().SetPositionAndRotation(Data->Position, Data->Rotation);
    StartRoutine(ReadyLater());
}

engine::Routine CheckPlayerEntity::ReadyLater() {
    // _canFight stays false for this pause after the racer is released.
    co_await engine::WaitForSeconds{0.3f};
    _canFight = true;
}

void CheckPlayerEntity::OverEvent() {
    if (GameEntry::Event)
        GameEntry::Event->Fire(this, std::make_unique<GameCheckFightEvent>(_targetId, true));
}

}  // namespace KivSpace
