// A racer's visible body: the animated model of its level, in its colour, with a ragdoll that
// takes over when the racer is knocked back, and the colliders through which racers meet
// checkpoints, stage markers and each other. Decides who strikes when two racers touch.
#pragma once

#include "engine/core/Handle.h"

#include <memory>
#include "kiv/data/ContactInterfaces.h"
#include "kiv/data/Entity.h"

namespace engine {
class Animator;
class Material;
class Collider;
class Ragdoll;
}  // namespace engine

namespace KivSpace {

class GoldItem;
class PlayerEntity;
class RenderCollider;

class PlayerRenderEntity : public Entity, public IFight {
public:
    PlayerRenderEntity() { SetTickMask(kTickFixedUpdate); }

    engine::Handle<engine::Ragdoll> Ragdoll;
    engine::Handle<KivSpace::RenderCollider> RenderCollider;
    bool protectedTrigger = true;
    std::shared_ptr<PlayerRenderEntityData> Data;
    engine::Handle<engine::Animator> _animator;
    engine::Handle<engine::GameObject> UINode;
    // The level badge over the body, or none (no HUD, or no badge group).
    engine::Handle<GoldItem> LevelHUDItem;

    PlayerEntity* OtherPlayer() const override;
    // Asked several times a step per body: the racer cast last is answered inline.
    PlayerEntity* Racer() const {
        if (!Data) return nullptr;
        const engine::Handle<Entity>& racer = Data->Player;
        // The handle held here keeps its target's identity: the same handle names the same object.
        if (!(racer == m_racerOf)) return CastRacer(racer);
        return racer.Get() ? m_racer : nullptr;
    }

    void OnShow(const std::any& userData) override;
    void OnHide(bool isShutdown, const std::any& userData) override;
    void FixedUpdate(float dt) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    virtual void ColliderWithOther(engine::Collider& other);
    // Contacts that go on: a racer pressing on a guard or wall (PlayerEntity::PressOnCheck).
    void StayWithOther(engine::Collider& other);
    virtual void InitUI();

    void InitIK();
    void OpenOrCloseIK(bool open);
    void InitColliderNode();
    void RefreshUIData(int playerlevel, int cur, int total);
    void RefreshMat();
    void PlayAnim(const std::string& name, float speed, bool forace);
    float RefreshScale(int cur, int max);
    void ShowProduceEggShell();

private:
    // The racer Data names, cast once per racer: a body asks for it every step.
    mutable engine::Handle<Entity> m_racerOf;
    mutable PlayerEntity* m_racer = nullptr;
    PlayerEntity* CastRacer(const engine::Handle<Entity>& racer) const;

    engine::Routine ProduceEggShellLater();
    engine::Routine KnockBackLater(engine::Handle<PlayerEntity> loser, engine::Vec3 effectOffset,
                                   float effectScale);
    // The model's own body material, and the slot material that replaced it on a pooled body.
    std::shared_ptr<engine::Material> m_bodyMaterial;
    std::shared_ptr<engine::Material> m_slotMaterial;
};

// An extra trigger on a child of a body model that reports its contacts to the body.
class RenderCollider : public engine::Component, public IFight {
public:
    RenderCollider() { SetTickMask(kTickNone); }
    engine::Handle<PlayerRenderEntity> Owner;
    void InitOwner(PlayerRenderEntity& owner) { Owner = engine::Handle<PlayerRenderEntity>(&owner); }
    PlayerEntity* OtherPlayer() const override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace KivSpace
