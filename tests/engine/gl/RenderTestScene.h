// A tiny scene drawn off-screen for the rendering tests: an engine with the render components,
// a renderer on an EGL surfaceless context, and helpers to read pixels back.
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/gl/Renderer.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/Camera.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/RenderComponents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace rendertest {

struct Rgb {
    int r, g, b;
};

class OffscreenScene : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override {
        if (!m_context.Open(kWidth, kHeight, 4))
            GTEST_SKIP() << "no off-screen GL: " << m_context.LastError();
        engine::RegisterRenderComponents(m_engine.Factory());
        m_renderer = std::make_unique<engine::Renderer>(m_engine);
        ASSERT_TRUE(m_renderer->InitGpu());
        m_renderer->SetTarget(m_context.Target());
        m_engine.AddSystem(*m_renderer, 1000);
    }
    void TearDown() override {
        if (!m_renderer) return;
        m_engine.Shutdown();
        m_renderer->ShutdownGpu();
        m_renderer.reset();
    }

    engine::Camera& AddCamera(const engine::Vec3& position, const engine::Vec3& euler,
                              const engine::Vec4& clear) {
        engine::GameObject& o = m_engine.CreateObject("Main Camera");
        o.SetTag("MainCamera");
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles(euler);
        auto* cam = o.AddComponent<engine::Camera>();
        cam->SetClearColor(clear);
        return *cam;
    }
    std::shared_ptr<engine::Material> Unlit(const char* name, const engine::Vec4& color) {
        auto m = m_renderer->Materials().GetOrCreate(name, "unlit");
        m->SetColor(color);
        return m;
    }
    // Runs one frame (the renderer draws at its end) and reads the image back.
    void Draw() {
        m_engine.Frame(1.0f / 60.0f);
        EXPECT_FALSE(m_log.Contains("OpenGL error")) << "the frame raised a GL error";
        int w = 0, h = 0;
        ASSERT_TRUE(m_renderer->ReadPixels(m_pixels, w, h));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }
    // x from the left, y from the bottom (screen-point convention).
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + static_cast<size_t>(x)) * 4;
        return {m_pixels[i], m_pixels[i + 1], m_pixels[i + 2]};
    }
    static bool Near(Rgb a, Rgb b, int tolerance = 12) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
    // Pixels within [x0, x1) x [y0, y1) (bottom-left origin) close to `color`.
    int Count(int x0, int y0, int x1, int y1, Rgb color, int tolerance = 40) const {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x)
                if (Near(At(x, y), color, tolerance)) ++n;
        return n;
    }

    engine::LogCapture m_log;
    engine::OffscreenContext m_context;
    engine::Engine m_engine;
    std::unique_ptr<engine::Renderer> m_renderer;
    std::vector<uint8_t> m_pixels;
};

}  // namespace rendertest
