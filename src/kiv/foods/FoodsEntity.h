// The visible, touchable food of one spot. Row foods pop up and spin; public foods fly in from
// above the racer that lost them, then lie and spin. A racer's trigger takes a resting food.
#pragma once

#include "kiv/data/ContactInterfaces.h"
#include "kiv/data/Entity.h"
#include "kiv/game/fsm/KivFSM.h"

#include "engine/core/Handle.h"

#include <memory>

namespace engine {
class MeshRenderer;
}

namespace KivSpace {

enum class FoodsState : int32_t { FoodsIdle = 0, FoodsMove = 1 };
std::string_view ToString(FoodsState state);

class FoodsEntity;
using FoodsStateBase = Fsm::KivFSMState<FoodsEntity, FoodsState>;

// The resting food's spin is drawn, not stepped: entering the state starts the mesh's drawn
// spin at `_moveSpeed` and the state has nothing to do per frame, so resting foods cost nothing
// to the simulation however many lie on the track (their sphere triggers do not turn).
class FoodsIdle : public FoodsStateBase {
public:
    FoodsIdle();
    uint32_t _layerMask = 0;
    float _moveSpeed = 50.0f;
    void OnEnter(FoodsEntity* owner, Fsm& fsm) override;
    void OnExit(FoodsEntity* owner, Fsm& fsm, bool isShutdown) override;
};

class FoodsMove : public FoodsStateBase {
public:
    float _moveInterval = 0.6f;
    engine::Vec3 _moveDir{0.0f};
    void OnEnter(FoodsEntity* owner, Fsm& fsm) override;
    void OnUpdate(FoodsEntity* owner, Fsm& fsm, float dt) override;
};

// One machine per food instance, kept while the instance sits in its pool: a show restarts it
// in its first state with the states as new (`Restart`), a hide stops it (`Stop`), so showing
// and hiding foods builds no machines.
class FoodsFsm : public Fsm::KivFSM<FoodsEntity, FoodsState> {
public:
    explicit FoodsFsm(FoodsEntity* owner);
    void Restart(FoodsState first);
    // Leaves the current state as a shutdown would; the machine keeps its states.
    void Stop();

private:
    std::shared_ptr<FoodsIdle> m_idle;
    std::shared_ptr<FoodsMove> m_move;
};

class FoodsEntity : public Entity, public IAddFood {
public:
    std::shared_ptr<FoodEntityData> Data;
    std::unique_ptr<KivSpace::FoodsFsm> FoodsFsm;

    void OnInit(const std::any& userData) override;
    void OnShow(const std::any& userData) override;
    void OnHide(bool isShutdown, const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

    bool CanColliderWithOther() const override;
    int AddCount() const override { return 1; }
    void ColliderFadeBack(engine::Transform& t, float scale) override;
    KivSpace::FoodType GetFoodType() const override;

    virtual void InitFsm();
    virtual void HideEffect();
    virtual void ProduceTrailEntity(engine::Transform& t, float scale);
    void RefreshMat();
    // The spot's food left the track: gone for good.
    void OutSideSize();
    std::shared_ptr<FoodsLogic> Logic() const { return Data ? Data->Logic.lock() : nullptr; }
    // The mesh that RefreshMat colours and the resting state spins (found once per instance).
    engine::MeshRenderer* Renderer() const { return m_renderer.Get(); }

private:
    engine::Handle<engine::MeshRenderer> m_renderer;
};

class PublicFoodsEntity : public FoodsEntity {
public:
    void InitFsm() override;
};

}  // namespace KivSpace
