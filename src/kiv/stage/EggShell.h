// Egg shells: the pieces of a racer's body model that burst away when the racer gets a new body.
// EggShellComponent marks a piece in the body model; EggShellEntity is the short-lived flying
// piece shown for it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "kiv/data/Entity.h"
#include "kiv/game/PlacedTransform.h"

#include <limits>
#include <memory>

namespace KivSpace {

// Scene field: "ShellEntityID" (the Entity row of the flying piece).
class EggShellComponent : public engine::Component {
public:
    EggShellComponent() { SetTickMask(kTickNone); }
    int ShellEntityID = 0;

    void Read(const engine::Fields& fields) override;
    // Shows the flying piece here, pushed away from `pos` (the body's centre).
    void ShowEggShell(const engine::Vec3& pos);
};

// The flight of one piece: thrown, falling under gravity with air drag, bouncing on the ground
// height found below it when it was thrown and coming to rest there. A piece meets nothing but
// that ground, so it flies on its own instead of costing the racers a rigid-body step.
struct ShellFlight {
    engine::Vec3 position{0.0f};
    engine::Vec3 velocity{0.0f};
    engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Vec3 spin{0.0f};  // radians per second, world axes
    float damping = 0.0f;     // share of velocity lost per second
    float groundY = -1e9f;    // no ground below: it falls until it is hidden
    float halfThickness = 0.0f;

    void Step(float dt, const engine::Vec3& gravity);
    bool Grounded() const { return position.y <= groundY + halfThickness + 1e-4f; }

private:
    // The step's costly terms for the inputs they were last made of: frames keep one length, and
    // a piece in the air keeps its drag and its spin, so they are made again only on a change.
    float m_dragDt = -1.0f;
    float m_dragOf = std::numeric_limits<float>::quiet_NaN();
    float m_drag = 1.0f;
    engine::Vec3 m_turnSpin{0.0f};
    float m_turnDt = -1.0f;
    float m_turnRate = 0.0f;
    engine::Quat m_turn{1.0f, 0.0f, 0.0f, 0.0f};
};

class EggShellEntity : public Entity {
public:
    std::shared_ptr<EggShellEntityData> Data;
    float _keepTime = 1.0f;
    engine::Handle<engine::GameObject> _chirldTransform;  // the moving piece (its object)
    ShellFlight _flight;
    PlacedTransform _placed;  // the piece's last pose

    engine::Vec3 Velocity() const { return _flight.velocity; }

    void OnShow(const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
};

}  // namespace KivSpace
