// The press-feedback button of the forms: five listener lists (at most one listener each, the
// one set last), alpha feedback on hover and press, and a click when a press that began on the
// button is released — also when the pointer was dragged off it first.
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <vector>

namespace KivSpace {

class CommonButton : public engine::Component {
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

    // Pointer events; `primary` is false for any other button, which every handler ignores.
    void OnPointerEnter(bool primary);
    void OnPointerExit(bool primary);
    void OnPointerDown(bool primary);
    void OnPointerUp(bool primary);

    void OnDisable() override;
    float Alpha() const { return m_alpha; }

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
    void SetAlpha(float alpha) { m_alpha = alpha; }
    engine::Routine FadeTo(float target);

    std::vector<Action> m_OnPointEnter, m_OnPointExit, m_OnPointDown, m_OnPointUP, m_OnClick;
    float m_alpha = 1.0f;
};

}  // namespace KivSpace
