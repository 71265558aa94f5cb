// A checkpoint's guard: it blocks every racer that does not own the checkpoint. A racer that
// touches it fights it; the first blow decides: a racer at or above the checkpoint's need level
// beats it, pays that many levels and takes the checkpoint; a weaker one is struck back.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "kiv/data/ContactInterfaces.h"
#include "kiv/data/Entity.h"

#include <memory>
#include <string_view>

namespace engine {
class Animator;
class BoxCollider;
class TextMesh;
}  // namespace engine

namespace KivSpace {

enum class CheckPlayerState { None = 0, Idle = 1, Attrack = 2, BeAttrack = 3, Death = 4, ReadDyFight = 5 };

// The guard asset's own tuning, next to the entity logic on the guard's root.
// Fields: "fightOnceInterval" (seconds between two blows, 0.6).
class CheckPlayerTuning : public engine::Component {
public:
    CheckPlayerTuning() { SetTickMask(kTickNone); }
    float fightOnceInterval = 0.6f;
    void Read(const engine::Fields& fields) override;
};

class CheckPlayerEntity : public Entity, public ICheck {
public:
    engine::Handle<engine::Animator> _animator;
    engine::Handle<PlayerEntity> _fightPlayer;
    int _fightLevel = 0;
    int _fightOnceLevel = 5;
    bool _fightOver = false;
    int _targetId = 0;
    float _fightOnceInterval1 = 0.6f;  // from the asset's CheckPlayerTuning
    float _fightOnceIntervalAdd1 = 0.0f;
    int _playerCount = 0;
    bool _selfRound = false;
    std::shared_ptr<CheckPlayerEntityData> Data;
    engine::Handle<engine::BoxCollider> BlockCollider;
    engine::Handle<engine::TextMesh> _playerLevel;
    bool _canFight = true;
    bool _death = false;

    void OnInit(const std::any& userData) override;
    void OnShow(const std::any& userData) override;
    void OnHide(bool isShutdown, const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // A beaten guard flying off takes no new fight.
    bool CanFight() const override { return !_fightPlayer.Get() && _canFight && !_death; }
    void IsEnableCollider(bool enable) override;
    FoodType GetFoodType() const override;
    int CheckLevel() const override;
    void CheckFadeBack(int renderId, FoodType type, KivSpace::MatEnum mat,
                       const engine::Vec3& fightpos) override;
    void CachedFightPlayer(PlayerEntity* fightPlayer) override;
    CheckComponent* GetCheckComponent() const override;
    virtual void InitAnim();
    virtual void FightUpdate(float elapseSeconds);

    void PlayAnim(CheckPlayerState state);

private:
    void ClearCachedPlayer();
    void OverEvent();
    engine::Routine GuardLoses();
    engine::Routine RacerLoses();
    engine::Routine HitEffectLater();
    engine::Routine DieLater();
    engine::Routine ReadyLater();
    engine::Routine IdleLater();
};

}  // namespace KivSpace
