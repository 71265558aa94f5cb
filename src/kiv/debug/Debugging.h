// The hidden switch of the debug console: an invisible button on a debug overlay that opens the
// console (full window) on every UnlockCount-th tap and closes it on the next one. The classes
// carry their own press-feedback button and canvas scaler, so the debug layer works without the
// game's forms.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/PointerEvents.h"

#include <functional>
#include <vector>

namespace engine {
class CanvasGroup;
class DebugConsole;
class Fields;
class Transform;
}  // namespace engine

namespace Debugging {

// The forms' button without the hover fades: enter and exit only stop its routines and call the
// listeners, and the alpha goes back to 1 on release.
class CommonButton : public engine::Component,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
public:
    static constexpr float FadeTime = 0.3f;
    static constexpr float OnHoverAlpha = 1.0f;
    static constexpr float OnClickAlpha = 0.6f;
    using Action = std::function<void()>;

    CommonButton() { SetTickMask(kTickNone); }

    bool BtnDown = false;

    void AddClickListen(Action action) { Replace(m_OnClick, std::move(action)); }
    void AddOnPointerEnterListen(Action action) { Replace(m_OnPointEnter, std::move(action)); }
    void AddOnPointerExitListen(Action action) { Replace(m_OnPointExit, std::move(action)); }
    void AddOnPointerDownListen(Action action) { Replace(m_OnPointDown, std::move(action)); }
    void AddOnPointerUpListen(Action action) { Replace(m_OnPointUP, std::move(action)); }

    void OnPointerEnter(engine::PointerEventData& data) override { OnPointerEnter(IsPrimary(data)); }
    void OnPointerExit(engine::PointerEventData& data) override { OnPointerExit(IsPrimary(data)); }
    void OnPointerDown(engine::PointerEventData& data) override { OnPointerDown(IsPrimary(data)); }
    void OnPointerUp(engine::PointerEventData& data) override { OnPointerUp(IsPrimary(data)); }
    void OnPointerEnter(bool primary);
    void OnPointerExit(bool primary);
    void OnPointerDown(bool primary);
    void OnPointerUp(bool primary);

    void Awake() override;
    void OnDisable() override;
    float Alpha() const;

private:
    static void Replace(std::vector<Action>& list, Action action) {
        list.clear();
        if (action) list.push_back(std::move(action));
    }
    static void Invoke(const std::vector<Action>& list);
    static bool IsPrimary(const engine::PointerEventData& data) {
        return data.button == engine::PointerButton::Primary;
    }
    void SetAlpha(float alpha);

    std::vector<Action> m_OnPointEnter, m_OnPointExit, m_OnPointDown, m_OnPointUP, m_OnClick;
    engine::Handle<engine::CanvasGroup> m_CanvasGroup;
};

// The same scaler as the forms': the whole reference layout stays on screen.
class KivCanvasScaler : public engine::CanvasScaler {
protected:
    void HandleScaleWithScreenSize(engine::Vec2 screenSize) override;
};

class DebuggingComponent : public engine::Component {
public:
    DebuggingComponent() { SetTickMask(kTickNone); }

    engine::Transform* CachedTransform = nullptr;
    int UnlockCount = 5;  // taps that open the console; read from the overlay's file

    void Read(const engine::Fields& fields) override;
    void OnEnable() override;
    void Init();
    void DebugPlugBtnClick();
    int ClickCount() const { return _clickCount; }

private:
    engine::DebugConsole* Console() const;

    int _clickCount = 1;
    bool m_enabledOnce = false;
};

}  // namespace Debugging
