// Egg shells: the pieces of a racer's body model that burst away when the racer gets a new body.
// EggShellComponent marks a piece in the body model; EggShellEntity is the short-lived flying
// piece shown for it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "kiv/data/Entity.h"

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

class EggShellEntity : public Entity {
public:
    std::shared_ptr<EggShellEntityData> Data;
    float _keepTime = 1.0f;
    engine::Handle<engine::GameObject> _chirldTransform;  // the moving piece (its object)

    void OnShow(const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
};

}  // namespace KivSpace
