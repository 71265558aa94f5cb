// The game's side of a UI form: a component on the root object of the form's asset. The UI form
// service calls OnInit once per instance, then per opening OnOpen ... OnUpdate every frame while
// not paused ... OnClose, OnRecycle; OnPause/OnResume when a form that pauses covered forms opens
// above it or closes again; OnCover/OnReveal as it stops or starts being the top form of its
// group; OnDepthChanged whenever its place in the group changes.
#pragma once

#include "engine/core/Component.h"

#include <any>
#include <string>

namespace framework {

class UIService;

class UIFormLogic : public engine::Component {
public:
    UIFormLogic() { SetTickMask(kTickNone); }

    int SerialId() const { return m_serialId; }
    const std::string& UIFormAssetName() const { return m_assetName; }
    const std::string& UIGroupName() const { return m_groupName; }
    int DepthInUIGroup() const { return m_depthInGroup; }
    bool PauseCoveredUIForm() const { return m_pauseCovered; }
    bool Available() const { return m_available; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);

    virtual void OnInit(const std::any& /*userData*/) {}
    virtual void OnRecycle() {}
    virtual void OnOpen(const std::any& /*userData*/) {}
    virtual void OnClose(bool /*isShutdown*/, const std::any& /*userData*/) {}
    // A paused form is hidden until it resumes.
    virtual void OnPause() { SetVisible(false); }
    virtual void OnResume() { SetVisible(true); }
    virtual void OnCover() {}
    virtual void OnReveal() {}
    virtual void OnRefocus(const std::any& /*userData*/) {}
    virtual void OnUpdate(float /*elapseSeconds*/, float /*realElapseSeconds*/) {}
    virtual void OnDepthChanged(int /*uiGroupDepth*/, int /*depthInUIGroup*/) {}
    virtual void InternalSetVisible(bool visible);

private:
    friend class UIService;
    int m_serialId = 0;
    std::string m_assetName;
    std::string m_groupName;
    int m_depthInGroup = 0;
    bool m_pauseCovered = true;
    bool m_available = false;
    bool m_visible = false;
    bool m_paused = false;
    bool m_covered = false;
};

}  // namespace framework
