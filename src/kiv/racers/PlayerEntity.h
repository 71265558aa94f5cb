// A racer's logic: its experience and level, its steering, its state machine, the contacts of
// its own trigger, its animation choice and the requests for its body and ring. The racer is
// invisible; its body is a separate entity that follows it.
#pragma once

#include "engine/core/Handle.h"
#include "kiv/data/ContactInterfaces.h"
#include "kiv/data/Entity.h"
#include "kiv/racers/PlayerFsm.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class CharacterMovement;
class Collider;
}  // namespace engine

namespace KivSpace {

class LevelProgressEntity;
class PlayerRenderEntity;

class PlayerEntity : public Entity, public IFight {
public:
    PlayerEntity();
    ~PlayerEntity() override;

    std::string _cachedAnimName;
    float _cachedSpeed = 1.0f;
    bool _animLock = false;
    int PlayerLevel = 0;
    int _oldPlayerLevel = -1;
    std::vector<int> _levelExp;
    int _curtotalExp = 0;
    int _totalExpMax = 0;
    int _curlevelExp = 0;
    int _curlevelTotalExp = 0;
    engine::Handle<KivSpace::LevelProgressEntity> LevelProgressEntity;
    int _serialId = 0;
    engine::Handle<KivSpace::PlayerRenderEntity> PlayerRenderEntity;
    KivSpace::StageIndex StageIndex = KivSpace::StageIndex::Stage1;
    // Whether the player's finger steers the racer: false until the stick is first touched.
    bool MouseDown = false;
    std::unique_ptr<KivSpace::PlayerFsm> PlayerFsm;
    engine::Vec3 MoveDir{0.0f};
    std::shared_ptr<PlayerEntityData> Data;
    engine::Handle<engine::CharacterMovement> MoveAgent;
    float EscapProtectedTime = 0.0f;
    float PursuitProtectedTime = 0.0f;
    bool AttrackProtect = false;

    // Play statistics of this show, for reports: foods eaten, highest level reached, fights.
    struct Stats {
        int foodsEaten = 0;
        int highestLevel = 0;
        int fightsWon = 0;
        int fightsLost = 0;
        int doorsTaken[4] = {0, 0, 0, 0};  // by operation: add, reduce, multiply, divide
        int checkFightsWon = 0;
        int checkFightsLost = 0;
        int wallsSmashed = 0;
    } stats;

    // The guard or wall the racer stands fighting (PlayerCheckFight), null once it is gone.
    engine::Handle<ICheck> FightingCheck;
    // The guard or wall the racer met while it could not fight: it is fought once it can, while
    // the racer still touches it (PressOnCheck).
    engine::Handle<ICheck> PendingCheck;

    // Entity hooks.
    void OnShow(const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnHide(bool isShutdown, const std::any& userData) override;
    void FixedUpdate(float dt) override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // IFight: the racer itself.
    PlayerEntity* OtherPlayer() const override { return const_cast<PlayerEntity*>(this); }

    virtual void InitAnim();
    virtual void PlayAnim(PlayerState state, bool relive);
    virtual void RefreshPlayerLevel();
    virtual void RefreshRenderUIData();
    virtual bool PlayerIsEmpty() const { return _curtotalExp == 0; }
    virtual void InitPlayerLevelData();
    virtual void RefreshPlayerRenderScale();
    virtual void CheckWithPlayer(ICheck& check);
    // Still touching `check`: a racer that met it while it could not fight (it fought another
    // racer, or was getting ready again) fights it now that it can. Not while the racer fights,
    // is thrown or lies: those end on their own.
    void PressOnCheck(ICheck& check);
    virtual void InitFsm() {}
    virtual void InitMoveAgent();
    virtual void SetStopRotation(bool stop);
    virtual void Move(float dt, float scale);
    virtual void InitData();
    virtual void Move(const engine::Vec3& pos);
    virtual void LookAtMoveDir();
    virtual void RandomMove(engine::Vec3& target);
    virtual float GetRenderScale() const;
    virtual void AttrackFadeBack();
    virtual void RefreshPlayerMoveSpeed();
    virtual void ChangeStageIndex(KivSpace::StageIndex stage, bool check);
    virtual void OpenOrCloseIK(bool open);

    void AddFoods(int count);
    void ReduceFoods(int count, bool produce);
    void ProduceAllFallFood();
    void ReduceLevel(int level);
    int GetCurTotalExp() const { return _curtotalExp; }
    float GetMaxLevelRadio() const;
    engine::Vec3 BeAttrackPoint() const;
    int GetSeriaId() { return --_serialId; }
    void CachedRenderEntity(KivSpace::PlayerRenderEntity& render);
    void CachdeLevelProgressEntity(KivSpace::LevelProgressEntity& ring);
    void ShowLevelProgress();
    void HideLevelProgress();
    void RefreshLevelProgress(float radio);
    void RefreshLevelScale(float scale);
    void RenfreshPlayAnim();
    void RefreshPlayerRender();

    // The current state key, or PlayerIdle without a machine.
    PlayerState CurrentState() const;
    bool IsInState(PlayerState state) const {
        return PlayerFsm && PlayerFsm->CurrentState && CurrentState() == state;
    }
    void ChangeState(PlayerState state);

protected:
    bool IsMyPlayer() const { return Data && Data->PlayerType == PlayerType::MyPlayer; }

private:
    void DropPublicFoods(int count);
    engine::Routine LevelUpFollowUp();
    engine::Routine ReleaseAnimLock(float seconds);
    engine::Routine ReplayAttack();
    engine::Routine ReleaseAttrackProtect();
};

}  // namespace KivSpace
