/*
 * Drives a frame from scene to pixels: the builder turns the engine's state into draw lists, and
 * the GPU half submits them to the current target. The lists, meshes and font atlas are members or
 * references held here, so Submit reads what the build just before it produced. Services are
 * registered in the constructor and withdrawn in the destructor, and drawing and read-back wait
 * for InitGpu to succeed.
 */
#include "engine/gl/Renderer.h"

#include "engine/core/Log.h"
#include "engine/gl/Image.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/text/Font.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UISystem.h"

#include <chrono>
#include <ctime>

namespace engine {

namespace {
const Logger s_log{"Renderer"};
}

Renderer::Renderer(Engine& engine) : m_engine(engine), m_font(Font::Default()), m_builder(m_font) {
    // A library registered earlier is borrowed; otherwise one is made, owned through
    // m_ownMaterials and published for others to find.
    m_materials = engine.GetService<MaterialLibrary>();
    if (!m_materials) {
        m_ownMaterials = std::make_unique<MaterialLibrary>();
        m_materials = m_ownMaterials.get();
        engine.SetService<MaterialLibrary>(m_materials);
    }
    engine.SetService<Renderer>(this);
}

Renderer::~Renderer() {
    // Each service is cleared only while it still points at this object's own instance, so a
    // replacement registered later survives.
    if (m_engine.GetService<Renderer>() == this) m_engine.SetService<Renderer>(nullptr);
    if (m_ownMaterials && m_engine.GetService<MaterialLibrary>() == m_ownMaterials.get())
        m_engine.SetService<MaterialLibrary>(nullptr);
}

void Renderer::SetShadowMapSize(int texels) {
    m_shadowMapSize = texels;
    m_builder.SetShadowMapSize(texels);
}

bool Renderer::InitGpu() {
    // The builder and the GPU side must agree on the map's size, so both get it here, even when
    // the default was never changed.
    m_builder.SetShadowMapSize(m_shadowMapSize);
    return m_gpu.Init(m_shadowMapSize);
}

void Renderer::ShutdownGpu() {
    m_gpu.Shutdown();
}

void Renderer::SetAssetRoots(std::vector<std::filesystem::path> roots) {
    m_gpu.SetAssetRoots(std::move(roots));
}

void Renderer::SetUIDrawList(const UIDrawList* list) {
    m_ui = list;
    // Kept apart from the pointer so that passing null means no UI, rather than a return to the
    // service lookup.
    m_uiSet = true;
}

Vec2 Renderer::FramebufferSize() const {
    if (m_target.width > 0 && m_target.height > 0)
        return Vec2(static_cast<float>(m_target.width), static_cast<float>(m_target.height));
    return Vec2(1280.0f, 720.0f);
}

const FrameDrawLists& Renderer::BuildDrawLists() {
    const UIDrawList* ui = m_ui;
    if (!m_uiSet) {
        const UISystem* system = m_engine.GetService<UISystem>();
        ui = system ? &system->DrawList() : m_engine.GetService<UIDrawList>();
    }
    m_builder.Build(m_engine, FramebufferSize(), ui, m_lists);
    return m_lists;
}

void Renderer::Render() {
    if (!m_gpu.Ready() || m_target.width <= 0 || m_target.height <= 0) return;
    BuildDrawLists();
    m_gpu.Submit(m_lists, m_builder.Meshes(), m_font.Atlas(), m_target);
    // Runs after Submit, so the saved image is the frame just drawn.
    if (!m_screenshotFolder.empty() && m_engine.GetInput().GetKeyDown(Key::F12)) SaveScreenshot();
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (!m_gpu.Ready()) {
        s_log.Error("no frame to read: the renderer has no GPU context");
        return false;
    }
    // The size is filled in before the read, so it is set even when the read fails.
    width = m_target.width;
    height = m_target.height;
    return GpuRenderer::ReadPixels(m_target, rgba);
}

bool Renderer::SavePng(const std::filesystem::path& file) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) return false;
    if (!engine::SavePng(file, w, h, rgba.data())) return false;
    s_log.Info("screenshot written to {}", file.string());
    return true;
}

std::filesystem::path Renderer::SaveScreenshot() const {
    if (m_screenshotFolder.empty()) return {};
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S.png", &local);
    const std::filesystem::path file = m_screenshotFolder / name;
    return SavePng(file) ? file : std::filesystem::path{};
}

}  // namespace engine
