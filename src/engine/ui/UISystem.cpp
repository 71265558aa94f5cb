/*
 * Keeps the registered canvases and, as an engine system, turns them each frame into a draw list
 * and feeds input to the UI's events. Update passes the engine's input to m_events; LateUpdate
 * rebuilds the layout and lets each visible graphic emit into the draw list. Each of the two steps
 * has its own switch.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

UISystem::UISystem(Engine& engine, int order) : m_engine(engine) {
    m_engine.AddSystem(*this, order);
    m_engine.SetService<UISystem>(this);
    // Canvases enabled before the system existed never registered; pick them up.
    std::vector<Canvas*> found;
    std::vector<Scene*> scenes = m_engine.LoadedScenes();
    // A canvas found twice does no harm, since AddCanvas ignores one already in the list.
    scenes.push_back(&m_engine.PersistentScene());
    for (Scene* scene : scenes)
        for (const auto& root : scene->Roots())
            root->GetComponentsInChildren(found);
    for (Canvas* c : found)
        if (c->IsActiveAndEnabled()) AddCanvas(*c);
}

UISystem::~UISystem() {
    // Clears the service only while it still names this system, so another that has taken the slot
    // stays registered.
    if (m_engine.GetService<UISystem>() == this) m_engine.SetService<UISystem>(nullptr);
    m_engine.RemoveSystem(*this);
}

void UISystem::AddCanvas(Canvas& canvas) {
    if (std::find(m_canvases.begin(), m_canvases.end(), &canvas) != m_canvases.end()) return;
    // Serial 0 marks a canvas that never registered. RemoveCanvas leaves the serial alone, so with
    // 1 and 3 listed, a returning canvas 2 goes between them.
    if (canvas.m_serial == 0) canvas.m_serial = m_nextSerial++;
    // Kept in first-registration order, so a canvas that is switched off and on again keeps its
    // place among canvases of equal sorting order.
    auto at = std::upper_bound(m_canvases.begin(), m_canvases.end(), canvas.m_serial,
                               [](uint64_t serial, const Canvas* c) { return serial < c->m_serial; });
    m_canvases.insert(at, &canvas);
}

void UISystem::RemoveCanvas(Canvas& canvas) {
    std::erase(m_canvases, &canvas);
}

const UILayout& UISystem::RebuildLayout() {
    // Overwrites m_layout in place, so element pointers from an earlier layout do not survive this
    // call.
    m_layout.Build(m_canvases, m_screenSize);
    return m_layout;
}

void UISystem::BuildDrawList() {
    const UILayout& layout = RebuildLayout();
    m_drawList.Clear(m_screenSize);
    for (const UIElement& e : layout.Elements()) {
        // Fully faded elements still block the pointer (a form fading in), but draw nothing.
        if (e.alpha <= 0.0f) continue;
        if (e.rect.max.x <= e.rect.min.x || e.rect.max.y <= e.rect.min.y) continue;
        // Masks that do not overlap leave a zero-size clip, which ends up here.
        if (e.hasClip && (e.clip.max.x <= e.clip.min.x || e.clip.max.y <= e.clip.min.y)) continue;
        e.graphic->Emit(m_drawList, GraphicContext{e.rect, e.alpha, e.pixelScale, e.hasClip, e.clip});
    }
}

void UISystem::Update(float /*dt*/) {
    if (!m_readsInput) return;
    m_events.ProcessInput(m_engine.GetInput());
}

void UISystem::LateUpdate(float /*dt*/) {
    // When switched off, the draw list keeps its previous contents.
    if (m_buildsDrawList) BuildDrawList();
}

Vec2 UIScreenSize(const Engine& engine) {
    const UISystem* ui = engine.GetService<UISystem>();
    // Zero until a UISystem is registered, so callers must not divide by it unchecked.
    return ui ? ui->ScreenSize() : Vec2(0.0f);
}

void RegisterUIComponents(ComponentFactory& factory) {
    factory.Register<RectTransform>("RectTransform");
    factory.Register<Canvas>("Canvas");
    factory.Register<CanvasScaler>("CanvasScaler");
    factory.Register<CanvasGroup>("CanvasGroup");
    factory.Register<GraphicRaycaster>("GraphicRaycaster");
    factory.Register<RectMask>("RectMask");
    factory.Register<Image>("Image");
    factory.Register<Label>("Label");
    factory.Register<Button>("Button");
    factory.Register<Joystick>("Joystick");
}

}  // namespace engine
