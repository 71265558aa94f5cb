// The game's form base: fades in on open, fades out before closing, finds child objects by name,
// and turns the form service's depth into canvas sorting orders.
#pragma once

#include "engine/core/Handle.h"
#include "framework/ui/UIFormLogic.h"

#include <string_view>

namespace engine {
class Canvas;
class CanvasGroup;
class GameObject;
}  // namespace engine

namespace KivSpace {

class UGuiForm : public framework::UIFormLogic {
public:
    static constexpr int DepthFactor = 100;
    static constexpr float FadeTime = 0.3f;

    int OriginalDepth() const { return m_originalDepth; }
    // The form canvas's sorting order.
    int Depth() const;
    float Alpha() const;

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
    void SetAlpha(float alpha);

private:
    engine::Routine FadeTo(float target, bool closeAfter);

    engine::Handle<engine::Canvas> m_CachedCanvas;
    engine::Handle<engine::CanvasGroup> m_CanvasGroup;
    int m_originalDepth = 0;
};

}  // namespace KivSpace
