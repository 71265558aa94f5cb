// The renderer: an engine system that, at the render point of every frame, draws every loaded
// scene and the persistent scene from the main camera, then the canvas UI's draw list on top.
// It only reads the scene. Building the frame's draw lists (CPU) is apart from submitting them
// (GPU), so the first runs and is measured without any GL context.
//
// Set-up: construct it before scenes are read (it provides the MaterialLibrary service when
// the app has not registered one), add it to the engine with a late order, make a GL context
// current (a Window or an OffscreenContext), InitGpu(), and SetTarget() to where frames go.
// It registers itself as the engine's Renderer service.
#pragma once

#include "engine/core/Engine.h"
#include "engine/gl/GpuRenderer.h"
#include "engine/gl/RenderTarget.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawListBuilder.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

class Font;
class MaterialLibrary;
class UIDrawList;

class Renderer : public EngineSystem {
public:
    explicit Renderer(Engine& engine);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // GPU -----------------------------------------------------------------------------------------
    // Before InitGpu: texels per side of the shadow map.
    void SetShadowMapSize(int texels);
    // Needs a current OpenGL 3.3 context; false (logged) when the programs cannot be made.
    bool InitGpu();
    // Frees the GPU objects; call while the context is still current.
    void ShutdownGpu();
    bool GpuReady() const { return m_gpu.Ready(); }
    void SetTarget(const RenderTarget& target) { m_target = target; }
    const RenderTarget& Target() const { return m_target; }
    // Folders texture names are looked up in.
    void SetAssetRoots(std::vector<std::filesystem::path> roots);

    // Sources -------------------------------------------------------------------------------------
    // The UI list drawn on top; by default the draw list of the engine's UISystem service (or
    // a UIDrawList service), if there is one.
    void SetUIDrawList(const UIDrawList* list);
    MaterialLibrary& Materials() { return *m_materials; }
    const Font& GetFont() const { return m_font; }

    // Frame ---------------------------------------------------------------------------------------
    // Builds and submits the frame; does nothing until InitGpu succeeded. F12 saves a
    // screenshot when a screenshot folder is set.
    void Render() override;
    // Builds the draw lists only (no GL); the size is the target's, or 1280x720 without one.
    const FrameDrawLists& BuildDrawLists();
    const FrameDrawLists& DrawLists() const { return m_lists; }
    // The camera the last frame was drawn from; null when there was none.
    const Camera* MainCamera() const { return m_builder.MainCamera(); }
    uint32_t LastDrawCalls() const { return m_gpu.LastDrawCalls(); }
    GpuMemory GpuMemoryAsked() const { return m_gpu.MemoryAsked(); }

    // Read-back -----------------------------------------------------------------------------------
    // The last frame's pixels, rows top to bottom, RGBA. Needs the context current.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    // Writes the last frame as a PNG; false (logged) on failure.
    bool SavePng(const std::filesystem::path& file) const;
    // Where F12 writes "screenshot-YYYYMMDD-HHMMSS.png" (empty: F12 does nothing).
    void SetScreenshotFolder(std::filesystem::path folder) { m_screenshotFolder = std::move(folder); }
    // Saves into the screenshot folder now; the written path, or empty on failure.
    std::filesystem::path SaveScreenshot() const;

private:
    Vec2 FramebufferSize() const;

    Engine& m_engine;
    const Font& m_font;
    std::unique_ptr<MaterialLibrary> m_ownMaterials;
    MaterialLibrary* m_materials = nullptr;
    DrawListBuilder m_builder;
    FrameDrawLists m_lists;
    GpuRenderer m_gpu;
    RenderTarget m_target;
    const UIDrawList* m_ui = nullptr;
    bool m_uiSet = false;
    int m_shadowMapSize = 1024;
    std::filesystem::path m_screenshotFolder;
};

}  // namespace engine
