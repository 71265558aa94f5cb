// The canvas UI's engine system and service. Each frame it runs the event system on the frame's
// pointer input (in Update, before components update, so handlers act within the frame) and
// builds the draw list from every canvas (in LateUpdate, after everything has moved, ready for
// the renderer's Render).
//
//   engine::UISystem ui(engine);          // registers itself as a system and a service
//   ui.SetScreenSize({1080, 1920});       // the app: framebuffer size, on every resize
//   ... engine.Frame(dt) ...
//   renderer.Draw(ui.DrawList());
#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UILayout.h"

#include <cstdint>
#include <vector>

namespace engine {

class Canvas;

class UISystem final : public EngineSystem {
public:
    // Run it before components' updates; systems added before it at lower orders come first.
    static constexpr int kDefaultOrder = 100;

    explicit UISystem(Engine& engine, int order = kDefaultOrder);
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    Engine& GetEngine() const { return m_engine; }
    Vec2 ScreenSize() const { return m_screenSize; }
    void SetScreenSize(Vec2 size) { m_screenSize = size; }
    EventSystem& Events() { return m_events; }
    // Whether Update reads the mouse from engine::Input (on by default; off when a touch back end
    // feeds the event system directly).
    void SetReadsInput(bool on) { m_readsInput = on; }
    // Whether the draw list is built every frame (on by default). A run that draws nothing
    // (headless) turns it off; layout for hit tests is still built on demand.
    void SetBuildsDrawList(bool on) { m_buildsDrawList = on; }
    bool BuildsDrawList() const { return m_buildsDrawList; }

    const UIDrawList& DrawList() const { return m_drawList; }
    // Lays the UI out as it stands now (the event system does this before hit testing).
    const UILayout& RebuildLayout();
    // Lays out and rebuilds the draw list now (LateUpdate does this every frame).
    void BuildDrawList();

    void Update(float dt) override;
    void LateUpdate(float dt) override;

    // Canvases register themselves while enabled.
    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);

private:
    Engine& m_engine;
    Vec2 m_screenSize{0.0f};
    EventSystem m_events{*this};
    UILayout m_layout;
    UIDrawList m_drawList;
    std::vector<Canvas*> m_canvases;  // in registration order
    uint64_t m_nextSerial = 1;
    bool m_readsInput = true;
    bool m_buildsDrawList = true;
};

// The screen size of the engine's UI system; zero without one.
Vec2 UIScreenSize(const Engine& engine);

// Registers RectTransform, Canvas, CanvasScaler, CanvasGroup, GraphicRaycaster, RectMask, Image,
// Label, Button and Joystick with the factory under those names.
void RegisterUIComponents(ComponentFactory& factory);

}  // namespace engine
