/*
 * Registers the canvas with the UI system while it is enabled, and answers questions about its
 * root and scale by walking up the parents. The scale factor that counts is the one stored on the
 * root. RootFrame lets an enabled scaler update that factor before it reads it to build the frame.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Canvas::Read(const Fields& fields) {
    fields.Get("sortingOrder", m_sortingOrder);
    fields.Get("overrideSorting", m_overrideSorting);
}

void Canvas::OnEnable() {
    if (UISystem* ui = GetEngine().GetService<UISystem>()) ui->AddCanvas(*this);
}

void Canvas::OnDisable() {
    if (UISystem* ui = GetEngine().GetService<UISystem>()) ui->RemoveCanvas(*this);
}

void Canvas::OnDestroy() {
    if (UISystem* ui = GetEngine().GetService<UISystem>()) ui->RemoveCanvas(*this);
}

bool Canvas::IsRootCanvas() const {
    const GameObject* parent = GetGameObject().Parent();
    return !parent || !parent->GetComponentInParent<Canvas>();
}

const Canvas* Canvas::RootCanvas() const {
    // The walk goes on past the first canvas it meets, so the topmost one wins.
    const Canvas* root = this;
    for (const GameObject* o = GetGameObject().Parent(); o; o = o->Parent())
        if (const Canvas* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::ScaleFactor() const {
    const Canvas* root = RootCanvas();
    return root->m_scaleFactor;
}

RectFrame Canvas::RootFrame(Vec2 screenSize) {
    if (auto* scaler = GetGameObject().GetComponent<CanvasScaler>(); scaler && scaler->Enabled())
        scaler->Handle(screenSize);
    // A factor of zero or less counts as 1, since the size is divided by it. A 1920 x 1080 screen
    // at factor 2 gives a frame of 960 x 540 units.
    const float s = m_scaleFactor > 0.0f ? m_scaleFactor : 1.0f;
    RectFrame f;
    f.pivot = Vec2(0.5f);
    f.origin = screenSize * 0.5f;
    f.scale = Vec2(s);
    f.size = screenSize / s;
    return f;
}

}  // namespace engine
