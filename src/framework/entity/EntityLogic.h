// The game's side of an entity: a component on the root of the entity's object, made by the
// entity service the first time an instance of the asset is shown with this logic class and kept
// with the instance while it sits in the pool. The service calls, over an instance's life:
// OnInit once, then per show OnShow ... OnUpdate every frame ... OnHide, OnRecycle.
#pragma once

#include "engine/core/Component.h"

#include <any>
#include <string>

namespace engine {
class Transform;
}

namespace framework {

class EntityService;

class EntityLogic : public engine::Component {
public:
    // Entities update through OnUpdate; a subclass that also needs the physics step asks for
    // it with SetTickMask(kTickFixedUpdate) in its constructor.
    EntityLogic() { SetTickMask(kTickNone); }

    int EntityId() const { return m_entityId; }
    const std::string& EntityAssetName() const { return m_assetName; }
    const std::string& EntityGroupName() const { return m_groupName; }
    engine::Transform& CachedTransform() const { return GetTransform(); }
    const std::string& Name() const;
    void SetName(std::string name);
    bool Visible() const { return m_visible; }
    // Shows or hides the object without hiding the entity.
    void SetVisible(bool visible);
    bool Available() const { return m_available; }

    virtual void OnInit(const std::any& /*userData*/) {}
    virtual void OnRecycle() {}
    virtual void OnShow(const std::any& /*userData*/) {}
    virtual void OnHide(bool /*isShutdown*/, const std::any& /*userData*/) {}
    virtual void OnAttached(EntityLogic& /*child*/, engine::Transform& /*parentTransform*/,
                            const std::any& /*userData*/) {}
    virtual void OnDetached(EntityLogic& /*child*/, const std::any& /*userData*/) {}
    virtual void OnAttachTo(EntityLogic& /*parent*/, engine::Transform& /*parentTransform*/,
                            const std::any& /*userData*/) {}
    virtual void OnDetachFrom(EntityLogic& /*parent*/, const std::any& /*userData*/) {}
    virtual void OnUpdate(float /*elapseSeconds*/, float /*realElapseSeconds*/) {}
    virtual void InternalSetVisible(bool visible);

private:
    friend class EntityService;
    int m_entityId = 0;
    std::string m_assetName;
    std::string m_groupName;
    bool m_visible = false;
    bool m_available = false;
};

}  // namespace framework
