// The press-feedback button of the forms: five listener lists (at most one listener each, the
// one set last), alpha feedback on hover and press, and a click when a press that began on the
// button is released — also when the pointer was dragged off it first.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/PointerEvents.h"

#include <functional>
#include <vector>

namespace engine {
class CanvasGroup;
}

namespace KivSpace {

class CommonButton : public engine::Component,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler {
public:
    static constexpr float FadeTime = 0.3f;
    static constexpr float OnHoverAlpha = 0.7f;
    static constexpr float OnClickAlpha = 0.6f;

    using Action = std::function<void()>;

    CommonButton() { SetTickMask(kTickNone); }

    bool BtnDown = false;

    void AddClickListen(Action action) { Replace(m_OnClick, std::move(action)); }
    void AddOnPointerEnterListen(Action action) { Replace(m_OnPointEnter, std::move(action)); }
    void AddOnPointerExitListen(Action action) { Replace(m_OnPointExit, std::move(action)); }
    void AddOnPointerDownListen(Action action) { Replace(m_OnPointDown, std::move(action)); }
    void AddOnPointerUpListen(Action action) { Replace(m_OnPointUP, std::move(action)); }

    // Pointer events from the canvas event system.
    void OnPointerEnter(engine::PointerEventData& data) override { OnPointerEnter(IsPrimary(data)); }
    void OnPointerExit(engine::PointerEventData& data) override { OnPointerExit(IsPrimary(data)); }
    void OnPointerDown(engine::PointerEventData& data) override { OnPointerDown(IsPrimary(data)); }
    void OnPointerUp(engine::PointerEventData& data) override { OnPointerUp(IsPrimary(data)); }

    // The same by hand; `primary` is false for any other button, which every handler ignores.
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
    static void Invoke(const std::vector<Action>& list) {
        const std::vector<Action> copy = list;  // a listener may replace the listeners
        for (const Action& a : copy)
            a();
    }
    static bool IsPrimary(const engine::PointerEventData& data) {
        return data.button == engine::PointerButton::Primary;
    }
    void SetAlpha(float alpha);
    engine::Routine FadeTo(float target);

    std::vector<Action> m_OnPointEnter, m_OnPointExit, m_OnPointDown, m_OnPointUP, m_OnClick;
    engine::Handle<engine::CanvasGroup> m_CanvasGroup;
};

}  // namespace KivSpace
