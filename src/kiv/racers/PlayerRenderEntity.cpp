/*
 * Drives the visible body of a racer: it copies the racer's pose each fixed step, shows the level
 * badge, colour, scale, animation and ragdoll, and turns trigger contacts into game events. OnShow
 * ties the body to its racer and prepares its parts; OnHide gives the badge back and stops pending
 * routines. Contacts reach ColliderWithOther and StayWithOther either from the body's own trigger
 * or through the RenderCollider. The first one settles fights between racers at once, but throws
 * the loser only after a short delay in KnockBackLater.
 */
#include "kiv/racers/PlayerRenderEntity.h"

#include "engine/animation/Animator.h"
#include "engine/animation/Ragdoll.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenSystem.h"
#include "kiv/data/EntityExtension.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/MathUtility.h"
#include "kiv/racers/PlayerEntity.h"
#include "kiv/stage/EggShell.h"
#include "kiv/ui/ColorManager.h"
#include "kiv/ui/Effect.h"
#include "kiv/ui/Forms.h"
#include "kiv/ui/HUDComponent.h"
#include "kiv/ui/MatManager.h"

namespace KivSpace {

namespace {
constexpr int kHitEffect = 60007;
}

// The cast result is stored together with the handle it was made from. A racer that no longer
// exists casts to null, so the stale pointer is overwritten too.
PlayerEntity* PlayerRenderEntity::CastRacer(const engine::Handle<Entity>& racer) const {
    m_racerOf = racer;
    m_racer = dynamic_cast<PlayerEntity*>(racer.Get());
    return racer.Get() ? m_racer : nullptr;
}

PlayerEntity* PlayerRenderEntity::OtherPlayer() const {
    return Racer();
}

// Lets another body that touches this collider find the racer behind it. Without a living owner
// the answer is null, which ColliderWithOther takes as no opponent.
PlayerEntity* RenderCollider::OtherPlayer() const {
    const PlayerRenderEntity* owner = Owner.Get();
    return owner ? owner->Racer() : nullptr;
}

void RenderCollider::OnTriggerEnter(engine::Collider& other) {
    if (PlayerRenderEntity* owner = Owner.Get()) owner->ColliderWithOther(other);
}

void RenderCollider::OnTriggerStay(engine::Collider& other) {
    if (PlayerRenderEntity* owner = Owner.Get()) owner->StayWithOther(other);
}

void PlayerRenderEntity::OnShow(const std::any& userData) {
    Entity::OnShow(userData);
    _animator =
        engine::Handle<engine::Animator>(GetGameObject().GetComponentInChildren<engine::Animator>(true));
    protectedTrigger = true;
    // Null when the entity data is of another type; RefreshMat and RefreshScale test for that.
    Data = std::dynamic_pointer_cast<PlayerRenderEntityData>(m_EntityData);
    InitUI();
    PlayerEntity* racer = Racer();
    if (!racer) {
        HideSelf();  // the racer went away while this body loaded
        return;
    }
    // This call can hide the body again, so availability is tested straight after it and before
    // any step that would set up a hidden body.
    racer->CachedRenderEntity(*this);
    if (!Available()) return;  // out of date: hidden again
    racer->RefreshPlayerMoveSpeed();
    racer->RefreshRenderUIData();
    RefreshMat();
    InitIK();
    InitColliderNode();
    // Places the body now; otherwise it would stand at its former place until the next
    // FixedUpdate.
    CachedTransform().SetPositionAndRotation(racer->GetTransform().Position(),
                                             racer->GetTransform().Rotation());
    StartRoutine(ProduceEggShellLater());
}

void PlayerRenderEntity::OnHide(bool isShutdown, const std::any& userData) {
    Entity::OnHide(isShutdown, userData);
    OpenOrCloseIK(false);
    // The badge must be hidden before the handle is reset, because the handle is how this body
    // reaches it.
    if (GoldItem* badge = LevelHUDItem.Get()) badge->HideHUD();
    LevelHUDItem.Reset();
    StopAllRoutines();
}

void PlayerRenderEntity::FixedUpdate(float) {
    if (!Available()) return;
    if (PlayerEntity* racer = Racer())
        CachedTransform().SetPositionAndRotation(racer->GetTransform().Position(),
                                                 racer->GetTransform().Rotation());
}

void PlayerRenderEntity::InitUI() {
    UINode = engine::Handle<engine::GameObject>(UGuiForm::FindChild(GetGameObject(), "UINode"));
    // Cleared before the early return, so that a body without a HUD or a UINode doesn't keep a
    // badge from an earlier show.
    LevelHUDItem.Reset();
    if (!GameEntry::HUD || !UINode) return;
    LevelHUDItem = engine::Handle<GoldItem>(
        dynamic_cast<GoldItem*>(GameEntry::HUD->ShowHUD(&UINode->GetTransform(), HUDGroupType::Gold)));
    GoldItem* badge = LevelHUDItem.Get();
    const PlayerEntity* racer = Racer();
    if (badge && racer && racer->Data && ColorManager::Instance())
        badge->RefreshLableColor(ColorManager::Instance()->GetColorWithFoodType(racer->Data->MatEnum));
}

void PlayerRenderEntity::RefreshUIData(int playerlevel, int cur, int total) {
    if (GoldItem* badge = LevelHUDItem.Get()) badge->RefreshData(playerlevel, cur, total);
}

void PlayerRenderEntity::InitIK() {
    Ragdoll = engine::Handle<engine::Ragdoll>(GetGameObject().GetComponentInChildren<engine::Ragdoll>(true));
    if (engine::Ragdoll* r = Ragdoll.Get()) r->SetKillDuration(0.0f);
    OpenOrCloseIK(false);
}

// Open hands the model to the ragdoll with half pin weight; closed returns it to full pin weight
// with the ragdoll disabled. Does nothing on a model without a ragdoll.
void PlayerRenderEntity::OpenOrCloseIK(bool open) {
    engine::Ragdoll* r = Ragdoll.Get();
    if (!r) return;
    r->SetState(open ? engine::Ragdoll::State::Dead : engine::Ragdoll::State::Alive);
    r->SetMode(open ? engine::Ragdoll::Mode::Active : engine::Ragdoll::Mode::Disabled);
    r->SetPinWeight(open ? 0.5f : 1.0f);
}

void PlayerRenderEntity::InitColliderNode() {
    RenderCollider = engine::Handle<KivSpace::RenderCollider>(
        GetGameObject().GetComponentInChildren<KivSpace::RenderCollider>(true));
    if (KivSpace::RenderCollider* c = RenderCollider.Get()) c->InitOwner(*this);
}

void PlayerRenderEntity::RefreshMat() {
    PlayerEntity* racer = Racer();
    if (!Data || Data->MatType == MatType::TypeSelf || !racer || !racer->Data) return;
    // Our body models are built of several meshes rather than one skinned mesh: every part that
    // wears the model's own body material (the first renderer's) takes the colour slot's.
    std::vector<engine::MeshRenderer*> renderers;
    GetGameObject().GetComponentsInChildren(renderers, true);
    if (renderers.empty()) return;
    // Remembered only once, because after the first pass the renderers no longer wear it. With
    // parts wearing A, A and B, the first call recolours both A parts and leaves B alone; a later
    // call knows the recoloured ones by m_slotMaterial.
    if (!m_bodyMaterial) m_bodyMaterial = renderers.front()->GetMaterial();
    for (engine::MeshRenderer* renderer : renderers)
        if (renderer == renderers.front() || renderer->GetMaterial() == m_bodyMaterial ||
            (m_slotMaterial && renderer->GetMaterial() == m_slotMaterial))
            MatManager::Instance()->ApplyPlayerMat(*renderer, racer->Data->MatEnum, Data->MatType);
    m_slotMaterial = renderers.front()->GetMaterial();
}

void PlayerRenderEntity::PlayAnim(const std::string& name, float speed, bool forace) {
    engine::Animator* animator = _animator.Get();
    if (!animator) return;
    animator->SetSpeed(speed);
    // A forced clip starts at once; otherwise it blends in over 0.1 seconds.
    if (forace) {
        animator->Play(name);
    } else {
        animator->CrossFade(name, 0.1f);
    }
}

float PlayerRenderEntity::RefreshScale(int, int) {
    // With a MaxScale of 0.2 and a MinScale of 0.1 the body rests at 1.3; without data it rests at
    // 1. The caller gets this resting scale, not the momentary one of the punch.
    const float s = 1.0f + (Data ? Data->MaxScale + Data->MinScale : 0.0f);
    engine::Transform& t = CachedTransform();
    t.SetLocalScale(engine::Vec3(s));
    if (auto* tweens = GetEngine().GetService<engine::TweenSystem>()) {
        tweens->PunchScale(t, engine::Vec3(0.3f), 0.2f, 10, 1.0f)
            .OnComplete([h = engine::Handle<PlayerRenderEntity>(this), s] {
                // The body may be gone when the punch ends, hence the handle. Setting the scale
                // again makes it end exactly on the resting value.
                if (PlayerRenderEntity* body = h.Get())
                    body->CachedTransform().SetLocalScale(engine::Vec3(s));
            });
    }
    return s;
}

engine::Routine PlayerRenderEntity::ProduceEggShellLater() {
    co_await engine::WaitForSeconds{0.2f};
    ShowProduceEggShell();
}

void PlayerRenderEntity::ShowProduceEggShell() {
    std::vector<EggShellComponent*> shells;
    GetGameObject().GetComponentsInChildren(shells, true);
    // Read after the routine's wait, so the shells start from where the body is by then.
    const engine::Vec3 centre = CachedTransform().Position();
    for (EggShellComponent* shell : shells)
        shell->ShowEggShell(centre);
}

void PlayerRenderEntity::OnTriggerEnter(engine::Collider& other) {
    ColliderWithOther(other);
}

void PlayerRenderEntity::OnTriggerStay(engine::Collider& other) {
    StayWithOther(other);
}

void PlayerRenderEntity::StayWithOther(engine::Collider& other) {
    if (!Available()) return;
    PlayerEntity* p = Racer();
    // Only a contact with the obstacle it met busy: most contacts that go on are foods and stages.
    ICheck* pending = p ? p->PendingCheck.Get() : nullptr;
    if (!pending) return;
    // ICheck isn't a Component itself, so a cross-cast finds the game object to compare with the
    // touched one.
    const auto* component = dynamic_cast<const engine::Component*>(pending);
    if (component && &component->GetGameObject() == &other.GetGameObject()) p->PressOnCheck(*pending);
}

void PlayerRenderEntity::ColliderWithOther(engine::Collider& other) {
    if (!Available()) return;
    PlayerEntity* p = Racer();
    engine::GameObject& o = other.GetGameObject();
    if (p) {
        // Obstacles and stages are handled before the fight tests, so a state entered here can
        // already block the fight below.
        if (ICheck* check = o.GetComponent<ICheck>()) p->CheckWithPlayer(*check);
        if (IStage* stage = o.GetComponent<IStage>()) p->ChangeStageIndex(stage->GetStageIndex(), true);
    }
    IFight* fight = o.GetComponentInChildren<IFight>();
    if (!fight) return;
    PlayerEntity* q = fight->OtherPlayer();
    if (!q || !p) return;
    if (q->AttrackProtect || p->AttrackProtect) return;
    for (PlayerState blocked :
         {PlayerState::PlayerCheckFight, PlayerState::PlayerBeAttrack, PlayerState::PlayerFail}) {
        if (q->CurrentState() == blocked || p->CurrentState() == blocked) return;
    }
    // Equal levels don't fight. This also ends contacts with the body's own racer, where p and q
    // are the same.
    if (q->PlayerLevel == p->PlayerLevel) return;
    // Both bodies hear of a meeting: only the one whose racer has the smaller id handles it.
    if (p->Id() >= q->Id()) return;

    const engine::Vec3 d = p->GetTransform().Position() - q->GetTransform().Position();
    q->AttrackFadeBack();
    p->AttrackFadeBack();
    PlayerEntity* winner = q->PlayerLevel > p->PlayerLevel ? q : p;
    PlayerEntity* loser = winner == q ? p : q;
    // Points from winner to loser, and d runs from q to p. If p has level 3 and q level 5, q wins
    // and d is already right; if p has level 6, p wins and d is turned round. Its length is the
    // distance between them.
    const engine::Vec3 towardLoser = winner == q ? d : -d;
    winner->stats.fightsWon += 1;
    loser->stats.fightsLost += 1;
    winner->GetTransform().LookAt(loser->GetTransform().Position());
    winner->ChangeState(PlayerState::PlayerAttrack);
    if (loser->PlayerFsm) {
        // Stored now, ahead of the state change in KnockBackLater, so the direction is that of the
        // moment of contact.
        loser->PlayerFsm->SetData("BeAttrackDir", towardLoser);
        loser->PlayerFsm->SetData("PlayerBeAtrrackSpeed", 10.0f);
    }
    const float u = MathUtility::Random(-3.0f, 3.0f);
    const float w = MathUtility::Random(-3.0f, 3.0f);
    // The effect shows where the loser is when it is thrown, not where the fight began.
    const float scale = winner == q ? q->GetRenderScale() : CachedTransform().LocalScale().x;
    StartRoutine(KnockBackLater(engine::Handle<PlayerEntity>(loser), engine::Vec3(u, 0.0f, w), scale));
}

// The parameters are taken by value because the routine outlives the call that started it. The
// loser is looked up again after the wait, and if it is gone there is neither a throw nor an
// effect.
engine::Routine PlayerRenderEntity::KnockBackLater(engine::Handle<PlayerEntity> loser,
                                                   engine::Vec3 effectOffset, float effectScale) {
    co_await engine::WaitForSeconds{0.3f};
    PlayerEntity* l = loser.Get();
    if (!l) co_return;
    l->ChangeState(PlayerState::PlayerBeAttrack);
    auto effect = std::make_shared<EffectData>(kHitEffect);
    effect->Position = l->BeAttrackPoint() + effectOffset;
    effect->Scale = effectScale;
    EntityExtension::ShowDefaultEntity<Effect>(effect, "Effect");
}

}  // namespace KivSpace
