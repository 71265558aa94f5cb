// An arithmetic door: one operation and its number, shown on a label. Protected for its first
// second (racers pass through it without effect), then takeable until its keep time runs out;
// the first racer through it has its level changed and the door disappears.
#pragma once

#include "engine/core/Handle.h"
#include "kiv/data/ContactInterfaces.h"
#include "kiv/data/Entity.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class TextMesh;
}

namespace KivSpace {

class DoorEntity : public Entity, public IDoor {
public:
    std::shared_ptr<DoorEntityData> Data;
    float _protectTime = 1.0f;
    engine::Handle<engine::TextMesh> LableText;

    void OnInit(const std::any& userData) override;
    void OnShow(const std::any& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnHide(bool isShutdown, const std::any& userData) override;

    bool CanColliderWithOther() const override { return _protectTime <= 0.0f; }
    int CaculateCount() const override { return Data ? Data->CaculateCount : 0; }
    KivSpace::Caculate CaculateType() const override { return Data ? Data->CaculateType : Caculate::Add; }
    void ColliderFadeBack() override { HideSelf(); }
    virtual void InitText();

    // "+{0}", "-{0}", "x{0}", "÷{0}" filled with the count; empty for any other operation.
    static std::string LableOf(KivSpace::Caculate type, int count);
    // The doors standing now (for the auto-player and tests); stale handles read as null.
    static const std::vector<engine::Handle<DoorEntity>>& Shown() { return s_shown; }

private:
    static inline std::vector<engine::Handle<DoorEntity>> s_shown;
};

}  // namespace KivSpace
