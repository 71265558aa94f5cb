// What racers ask of the objects they touch. A racer never asks for a concrete class: it asks
// the touched object for one of these and acts on the answer. An object may offer several.
#pragma once

#include "engine/core/Math.h"
#include "kiv/camera/ViewPort.h"
#include "kiv/data/SharedTypes.h"

namespace engine {
class Transform;
}

namespace KivSpace {

class CheckComponent;
class FoodsLogic;
class PlayerEntity;

// A food that can be taken.
class IAddFood {
public:
    virtual ~IAddFood() = default;
    virtual bool CanColliderWithOther() const = 0;
    virtual int AddCount() const = 0;
    virtual void ColliderFadeBack(engine::Transform& t, float scale) = 0;
    virtual FoodType GetFoodType() const = 0;
};

// The owner of food spots: their colour and who may take them.
class IFoodType {
public:
    virtual ~IFoodType() = default;
    virtual MatEnum GetMatEnum() const = 0;
    virtual FoodType GetFoodType() const = 0;
    virtual void RemoveFoodLogic(FoodsLogic& logic) = 0;
};

// An arithmetic door.
class IDoor {
public:
    virtual ~IDoor() = default;
    virtual bool CanColliderWithOther() const = 0;
    virtual int CaculateCount() const = 0;
    virtual Caculate CaculateType() const = 0;
    virtual void ColliderFadeBack() = 0;
};

// The level change a door asks of a racer at level `level`: +N, -N, N x (L + 1) - 1 - L, L / N - L.
int DoorLevelChange(Caculate type, int count, int level);
// 0 to 3 for add, subtract, multiply and divide (for counting doors by operation); -1 otherwise.
int DoorOperationIndex(Caculate type);

// Something that stops a racer until beaten: a checkpoint guard or a brick wall.
class ICheck {
public:
    virtual ~ICheck() = default;
    virtual bool CanFight() const = 0;
    virtual void IsEnableCollider(bool enable) = 0;
    virtual FoodType GetFoodType() const = 0;
    virtual int CheckLevel() const = 0;
    virtual void CheckFadeBack(int renderId, FoodType type, MatEnum mat, const engine::Vec3& fightpos) = 0;
    virtual void CachedFightPlayer(PlayerEntity* fightPlayer) = 0;
    virtual CheckComponent* GetCheckComponent() const = 0;
};

// A collider that belongs to a racer.
class IFight {
public:
    virtual ~IFight() = default;
    virtual PlayerEntity* OtherPlayer() const = 0;
};

// The finish line.
class IFinish {
public:
    virtual ~IFinish() = default;
    virtual void CollideFadeBack() = 0;
};

// A stage marker.
class IStage {
public:
    virtual ~IStage() = default;
    virtual StageIndex GetStageIndex() const = 0;
};

// A camera zone.
class IViewPort {
public:
    virtual ~IViewPort() = default;
    virtual ViewPort InViewPort() const = 0;
    virtual ViewPort OutViewPort() const = 0;
};

// A camera point with its own framing.
class ICustomViewPort {
public:
    virtual ~ICustomViewPort() = default;
    virtual engine::Vec3 TargetPoint() const = 0;
    virtual float RotationY() const = 0;
    virtual float RotationX() const = 0;
    virtual float RotationLerp() const = 0;
    virtual float PositionLerp() const = 0;
};

}  // namespace KivSpace
