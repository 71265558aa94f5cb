// What an entity is shown with: where it stands and what it needs. References to racers, spots
// and checkpoints point to objects owned elsewhere and are weak.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "kiv/data/SharedTypes.h"

#include <any>
#include <limits>
#include <memory>

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace KivSpace {

class CheckComponent;
class Entity;
class FoodsLogic;

class EntityData {
public:
    virtual ~EntityData() = default;

    int Id() const { return m_id; }
    int TypeId() const { return m_typeId; }
    engine::Vec3 Position{0.0f};
    engine::Quat Rotation = engine::math::Identity();

protected:
    // A type id only: the next serial id (-1, -2, ...).
    explicit EntityData(int typeId);
    EntityData(int entityId, int typeId) : m_id(entityId), m_typeId(typeId) {}

private:
    int m_id;
    int m_typeId;
};

// The serial id counter shared by every entity data: -1, -2, -3, ... so generated ids never
// meet ids the data tables hand out.
struct SerialId {
    static int Next();
    // A new game starts counting again.
    static void Reset();
};

// Entity data travels through the entity service as std::any holding shared_ptr<EntityData>.
std::any WrapEntityData(std::shared_ptr<EntityData> data);
EntityData* EntityDataOf(const std::any& userData);
template <typename T>
T* EntityDataAs(const std::any& userData) {
    return dynamic_cast<T*>(EntityDataOf(userData));
}

class DefaultEntityData : public EntityData {
public:
    explicit DefaultEntityData(int typeId) : EntityData(typeId) {}
    DefaultEntityData(int entityId, int typeId) : EntityData(entityId, typeId) {}
};

class PlayerEntityData : public EntityData {
public:
    explicit PlayerEntityData(int typeId) : EntityData(typeId) {}
    KivSpace::FoodType FoodType = KivSpace::FoodType::None;
    KivSpace::PlayerType PlayerType = KivSpace::PlayerType::None;
    KivSpace::MatEnum MatEnum = KivSpace::MatEnum::None;
    float IdleTime = 0.0f;
    float AttractProtectedTime = 0.0f;
    int CheckLevel = 0;
    float MinCheckRandom = 0.0f;
    float EscapTime = 0.0f;
    float EscapDistance = 0.0f;
    float EscapProtectedTime = 0.0f;
    float PursuitRandom = 0.0f;
    float PursuitTime = 0.0f;
    float PursuitDistance = 0.0f;
    float PursuitProtectedTime = 0.0f;
    int AutoAdd = 0;
    int PlayerLevelId = 0;
    int PlayerRenderLevelID = 0;
    int PlayerMoveSpeedId = 0;
};

class PlayerRenderEntityData : public EntityData {
public:
    explicit PlayerRenderEntityData(int typeId) : EntityData(typeId) {}
    int SerialId = 0;
    engine::Handle<Entity> Player;  // the racer
    float MinScale = 0.0f;
    float MaxScale = 0.0f;
    KivSpace::MatType MatType = KivSpace::MatType::TypeSelf;
};

class PlayerUIEntityData : public EntityData {
public:
    explicit PlayerUIEntityData(int typeId) : EntityData(typeId) {}
    int TargetRenderId = 0;
};

class FoodEntityData : public EntityData {
public:
    explicit FoodEntityData(int typeId) : EntityData(typeId) {}
    KivSpace::MatEnum MatEnum = KivSpace::MatEnum::None;
    std::weak_ptr<FoodsLogic> Logic;  // the food spot
    engine::Vec3 StartPos{0.0f};
};

class CheckPlayerEntityData : public EntityData {
public:
    explicit CheckPlayerEntityData(int typeId) : EntityData(typeId) {}
    KivSpace::MatEnum MatEnum = KivSpace::MatEnum::None;
    engine::Handle<engine::Component> Comp;  // the checkpoint (its CheckComponent)
};

class DoorEntityData : public EntityData {
public:
    explicit DoorEntityData(int typeId) : EntityData(typeId) {}
    float KeepTime = 0.0f;
    Caculate CaculateType = Caculate::Add;
    int CaculateCount = 0;
};

class EggShellEntityData : public EntityData {
public:
    explicit EggShellEntityData(int typeId) : EntityData(typeId) {}
    engine::Vec3 TargetPos{0.0f};
};

class FlyTrailEntityData : public DefaultEntityData {
public:
    explicit FlyTrailEntityData(int typeId) : DefaultEntityData(typeId) {}
    float KeepTime = 0.0f;
    engine::Handle<engine::GameObject> Target;  // the transform to follow, by its object
    float MoveRange = 1.0f;
    engine::Vec3 Offeset{0.0f};
};

class LevelProgressEntityData : public EntityData {
public:
    explicit LevelProgressEntityData(int typeId) : EntityData(typeId) {}
    engine::Handle<Entity> Owner;  // the racer
};

class EffectData : public EntityData {
public:
    explicit EffectData(int typeId) : EntityData(typeId) {}
    EffectData(int entityId, int typeId) : EntityData(entityId, typeId) {}
    float KeepTime = 3.0f;
    engine::Vec3 Offset{0.0f};
    engine::Handle<engine::GameObject> Target;  // the transform to follow, by its object
    int TargetId = 0;
    float Scale = 1.0f;
    bool Attrach = false;

    static constexpr float KeepForever = std::numeric_limits<float>::max();
};

}  // namespace KivSpace
