/*
 * Shows a food and moves it through two states: FoodsMove carries it from its start point to its
 * spot, FoodsIdle lets it rest there. Ordinary foods begin at rest and public ones begin with the
 * move. The state machine is built on the first show, restarted on each later one and stopped on
 * hide. Taking a food goes through its spot, whose HideRender hides the entity, so spot and entity
 * stay in step.
 */
#include "kiv/foods/FoodsEntity.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "framework/entity/EntityService.h"
#include "kiv/data/EntityExtension.h"
#include "kiv/foods/FlyTrailEntity.h"
#include "kiv/foods/FoodsLogic.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/MathUtility.h"
#include "kiv/ui/Effect.h"
#include "kiv/ui/MatManager.h"

namespace KivSpace {

namespace {
// Values 1 to 5 pass through and others fall back to 0, so 3 stays 3 and 7 becomes 0. The result
// is added to the base ids of effects and trails.
int SlotOf(MatEnum mat) {
    const int v = static_cast<int>(mat);
    return v >= 1 && v <= 5 ? v : 0;
}
}  // namespace

std::string_view ToString(FoodsState state) {
    return state == FoodsState::FoodsIdle ? "FoodsIdle" : "FoodsMove";
}

// States ---------------------------------------------------------------------------------------------

FoodsIdle::FoodsIdle() {
    if (GameEntry::Base) _layerMask = GameEntry::Base->Layers().Mask({"Ground"});
}

void FoodsIdle::OnEnter(FoodsEntity* owner, Fsm&) {
    _moveSpeed = 50.0f;
    if (!owner->Data) return;
    engine::Transform& t = owner->CachedTransform();
    // The move ends by time and not exactly on the spot, so the position and rotation are set
    // outright here.
    t.SetPosition(owner->Data->Position);
    t.SetRotation(owner->Data->Rotation);
    // The spin of 50 degrees per second about the up axis is drawn from now on, and a resting
    // food has nothing to do per frame: it leaves the entity updates until it moves again.
    if (engine::MeshRenderer* mesh = owner->Renderer())
        mesh->SetDrawnSpin(_moveSpeed, owner->GetEngine().GetTime().time);
    if (GameEntry::Entity) GameEntry::Entity->SetEntityUpdates(owner->Id(), false);
    if (owner->GetFoodType() != FoodType::Public) return;
    // A public food that came to rest where no ground lies below it is removed.
    auto* physics = owner->GetEngine().GetService<engine::PhysicsWorld>();
    engine::RaycastHit hit;
    // The ray follows the food's own up axis. For an upright food it starts 10 above and reaches
    // 50, so ground down to 40 below it is found.
    const engine::Vec3 down = -t.Up();
    if (!physics || !physics->Raycast(t.Position() + engine::Vec3(0, 10, 0), down, 50.0f, _layerMask, hit))
        owner->OutSideSize();
}

void FoodsIdle::OnExit(FoodsEntity* owner, Fsm&, bool) {
    // The spin is applied at drawing and would go on during a move or a later show if it were not
    // cleared.
    if (engine::MeshRenderer* mesh = owner->Renderer()) mesh->ClearDrawnSpin();
}

void FoodsMove::OnEnter(FoodsEntity* owner, Fsm&) {
    // Resting switched the entity updates off; without this the move would never advance.
    if (GameEntry::Entity) GameEntry::Entity->SetEntityUpdates(owner->Id(), true);
    if (!owner->Data) return;
    engine::Transform& t = owner->CachedTransform();
    t.SetPosition(owner->Data->StartPos);
    t.SetEulerAngles(engine::Vec3(static_cast<float>(MathUtility::Random(0, 180)),
                                  static_cast<float>(MathUtility::Random(0, 180)),
                                  static_cast<float>(MathUtility::Random(0, 180))));
}

void FoodsMove::OnUpdate(FoodsEntity* owner, Fsm& fsm, float dt) {
    // The time left, which Restart sets to 0.6 seconds.
    _moveInterval -= dt;
    if (_moveInterval <= 0.0f) {
        fsm.ChangeState(FoodsState::FoodsIdle);
        // Returning here also keeps the division below from seeing a zero or negative time.
        return;
    }
    engine::Transform& t = owner->CachedTransform();
    // The speed is worked out afresh from the remaining gap and time: 5 units with 0.5 seconds
    // left gives 10 per second, so a frame of 0.1 seconds covers 1 unit.
    _moveDir = (owner->Data->Position - t.Position()) / _moveInterval;
    t.SetPosition(t.Position() + _moveDir * dt);
    // Normalised linear interpolation, a tenth of the gap each frame.
    engine::Quat from = t.Rotation();
    engine::Quat to = owner->Data->Rotation;
    // A quaternion and its negative are the same rotation; flipping the sign makes the blend take
    // the shorter way round.
    if (glm::dot(from, to) < 0.0f) to = -to;
    t.SetRotation(glm::normalize(from * 0.9f + to * 0.1f));
}

// The machine keeps typed pointers to its states besides registering them, so that Restart can
// reset their fields.
FoodsFsm::FoodsFsm(FoodsEntity* owner)
    : KivFSM(owner), m_idle(std::make_shared<FoodsIdle>()), m_move(std::make_shared<FoodsMove>()) {
    AddState(FoodsState::FoodsIdle, m_idle);
    AddState(FoodsState::FoodsMove, m_move);
}

void FoodsFsm::Restart(FoodsState first) {
    // Leaves the old state first, so its OnExit still runs before the fields are reset.
    Stop();
    // What a machine built for this show would hold.
    m_idle->_moveSpeed = 50.0f;
    m_move->_moveInterval = 0.6f;
    m_move->_moveDir = engine::Vec3(0.0f);
    ChangeState(first);
}

void FoodsFsm::Stop() {
    if (CurrentState) CurrentState->OnExit(Owner, *this, true);
    // A null CurrentState is what marks a stopped machine; the key goes back to FoodsIdle and
    // cannot tell that by itself.
    CurrentState = nullptr;
    LastState = nullptr;
    CurrentStateKey = FoodsState::FoodsIdle;
    OldStateKey = FoodsState::FoodsIdle;
}

// Entity ---------------------------------------------------------------------------------------------

void FoodsEntity::OnInit(const std::any& userData) {
    Entity::OnInit(userData);
    m_renderer =
        engine::Handle<engine::MeshRenderer>(GetGameObject().GetComponentInChildren<engine::MeshRenderer>());
}

void FoodsEntity::OnShow(const std::any& userData) {
    Entity::OnShow(userData);
    Data = std::dynamic_pointer_cast<FoodEntityData>(m_EntityData);
    if (!Data) return;
    // Tells the spot which entity stands on it. The spot may hide the entity during this very
    // call, which is why Available() is checked next.
    if (auto logic = Logic()) logic->CachedRenderID(Id());
    if (!Available()) return;  // the spot emptied while this loaded: already hidden again
    RefreshMat();
    InitFsm();
    engine::Transform& t = CachedTransform();
    t.SetLocalScale(engine::Vec3(0.1f));
    if (auto* tweens = GetEngine().GetService<engine::TweenSystem>()) {
        tweens->ScaleTo(t, engine::Vec3(1.0f), 0.3f, engine::Ease::InOutBack)
            .OnComplete([h = engine::Handle<FoodsEntity>(this)] {
                if (FoodsEntity* f = h.Get()) f->CachedTransform().SetLocalScale(engine::Vec3(1.0f));
            });
    } else {
        t.SetLocalScale(engine::Vec3(1.0f));
    }
}

void FoodsEntity::InitFsm() {
    if (!FoodsFsm) FoodsFsm = std::make_unique<KivSpace::FoodsFsm>(this);
    FoodsFsm->Restart(FoodsState::FoodsIdle);
}

// Differs from the base only in the first state: a public food flies in from StartPos before it
// can be taken.
void PublicFoodsEntity::InitFsm() {
    if (!FoodsFsm) FoodsFsm = std::make_unique<KivSpace::FoodsFsm>(this);
    FoodsFsm->Restart(FoodsState::FoodsMove);
}

void FoodsEntity::OnUpdate(float elapseSeconds, float realElapseSeconds) {
    Entity::OnUpdate(elapseSeconds, realElapseSeconds);
    if (FoodsFsm) FoodsFsm->Update(elapseSeconds);
}

void FoodsEntity::OnHide(bool isShutdown, const std::any& userData) {
    Entity::OnHide(isShutdown, userData);
    // The machine stays with the instance for its next show.
    if (FoodsFsm) FoodsFsm->Stop();
}

// Only a resting food can be taken. The test for CurrentState is needed because a stopped machine
// also carries the FoodsIdle key.
bool FoodsEntity::CanColliderWithOther() const {
    return FoodsFsm && FoodsFsm->CurrentState && FoodsFsm->CurrentStateKey == FoodsState::FoodsIdle;
}

KivSpace::FoodType FoodsEntity::GetFoodType() const {
    auto logic = Logic();
    return logic ? logic->GetFoodType() : KivSpace::FoodType::None;
}

void FoodsEntity::ColliderFadeBack(engine::Transform&, float) {
    // The effect takes its position from this entity, so it is made before the spot hides it.
    HideEffect();
    if (auto logic = Logic()) logic->HideRender();
}

// Removes the food without the effect that a taken one leaves.
void FoodsEntity::OutSideSize() {
    if (auto logic = Logic()) logic->HideRender();
}

void FoodsEntity::HideEffect() {
    if (!Data) return;
    auto effect = std::make_shared<EffectData>(60000 + SlotOf(Data->MatEnum));
    effect->Position = CachedTransform().Position() + engine::Vec3(0.0f, 0.5f, 0.0f);
    EntityExtension::ShowDefaultEntity<Effect>(effect, "Effect");
}

// Sends two trails from random points around the food to the given transform. The scale sets both
// the aim height and the swing: a scale of 2 aims 2 above the target and gives MoveRange 2, which
// the trail widens to 3.
void FoodsEntity::ProduceTrailEntity(engine::Transform& t, float scale) {
    if (!Data) return;
    for (int i = 0; i < 2; ++i) {
        auto trail = std::make_shared<FlyTrailEntityData>(50000 + SlotOf(Data->MatEnum));
        const float x = MathUtility::Random(-1.0f, 1.0f);
        const float z = MathUtility::Random(-1.0f, 1.0f);
        trail->Position = CachedTransform().Position() + engine::Vec3(x, 0.2f, z);
        trail->Target = engine::Handle<engine::GameObject>(&t.GetGameObject());
        trail->Offeset = engine::Vec3(0.0f, 1.0f, 0.0f) * scale;
        trail->KeepTime = 1.0f;
        trail->MoveRange = scale;
        EntityExtension::ShowDefaultEntity<FlyTrailEntity>(trail, "Effect");
    }
}

void FoodsEntity::RefreshMat() {
    // Runs on each show, because a reused instance may now stand for a spot with another MatEnum.
    if (!Data) return;
    if (engine::MeshRenderer* renderer = Renderer())
        MatManager::Instance()->ApplyFoodsMat(*renderer, Data->MatEnum);
}

}  // namespace KivSpace
