// The game's form base: fades in on open, fades out before closing, finds child objects by name,
// and turns the form service's depth into canvas sorting orders.
#pragma once

#include "framework/ui/UIFormLogic.h"

#include <string_view>

namespace engine {
class GameObject;
}

namespace KivSpace {

class UGuiForm : public framework::UIFormLogic {
public:
    static constexpr int DepthFactor = 100;
    static constexpr float FadeTime = 0.3f;

    int OriginalDepth() const { return m_originalDepth; }
    int Depth() const { return m_depth; }
    float Alpha() const { return m_alpha; }

    void Close() { Close(false); }
    void Close(bool ignoreFade);

    // Depth first: at each level the direct children by name first, then each child's subtree
    // in child order; the first match wins.
    static engine::GameObject* FindChild(engine::GameObject& root, std::string_view name);
    engine::GameObject* FindChild(std::string_view name) { return FindChild(GetGameObject(), name); }

    void OnInit(const std::any& userData) override;
    void OnOpen(const std::any& userData) override;
    void OnResume() override;
    void OnDepthChanged(int uiGroupDepth, int depthInUIGroup) override;

protected:
    virtual void SetAlpha(float alpha) { m_alpha = alpha; }

private:
    engine::Routine FadeTo(float target, bool closeAfter);

    int m_originalDepth = 0;
    int m_depth = 0;
    float m_alpha = 1.0f;
};

}  // namespace KivSpace
