// The frame's draw lists, built headless: batching, what is skipped, the main camera, culling,
// sorting and the draw-call count.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/text/Font.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::MeshBatch;
using engine::Vec3;
using engine::Vec4;

// Holds an engine, a material library and a builder, so a test can fill a scene and inspect the
// lists built from it without a GPU. The helpers create objects with workable defaults;
// BuildDrawLists then reads the scene as it stands at that moment.
class DrawLists : public ::testing::Test {
protected:
    // Registering the components lets LoadScene create them from their type names. The engine gets
    // a plain pointer to the library, which the destructor has to take back.
    DrawLists() : m_builder(engine::Font::Default()) {
        engine::RegisterRenderComponents(m_engine.Factory());
        m_engine.SetService(&m_materials);
    }
    // m_materials is declared after m_engine and so is destroyed before it. The engine is
    // therefore shut down and the pointer withdrawn here, while the library still exists.
    ~DrawLists() override {
        m_engine.Shutdown();
        m_engine.SetService<engine::MaterialLibrary>(nullptr);
    }

    // What the renderer builds before it submits a frame, at its size without a target.
    const engine::FrameDrawLists& BuildDrawLists() {
        // Each call refills the same m_lists, so a reference kept from an earlier call shows the
        // newest build.
        m_builder.Build(m_engine, engine::Vec2(1280.0f, 720.0f), nullptr, m_lists);
        return m_lists;
    }

    // The default position looks at the origin from 10 units back along +Z, so a mesh at z has
    // view depth z + 10.
    engine::Camera& AddCamera(const char* tag = "MainCamera", Vec3 position = Vec3(0, 0, -10)) {
        GameObject& o = m_engine.CreateObject("Camera");
        o.SetTag(tag);
        o.GetTransform().SetPosition(position);
        return *o.AddComponent<engine::Camera>();
    }
    engine::MeshRenderer& AddMesh(const Vec3& p, const char* material,
                                  engine::MeshShape shape = engine::MeshShape::Cube,
                                  GameObject* parent = nullptr) {
        GameObject& o = m_engine.CreateObject("Mesh", parent);
        o.GetTransform().SetPosition(p);
        auto* r = o.AddComponent<engine::MeshRenderer>();
        r->SetMesh(engine::MeshDesc::Of(shape));
        // GetOrCreate returns the same material for the same name, and that sharing is what lets
        // meshes land in one batch.
        r->SetMaterial(m_materials.GetOrCreate(material));
        return *r;
    }
    uint32_t VisibleInstances(const std::vector<MeshBatch>& batches) const {
        uint32_t n = 0;
        for (const auto& b : batches)
            n += b.instanceCount;
        return n;
    }

    engine::Engine m_engine;
    engine::MaterialLibrary m_materials;
    engine::DrawListBuilder m_builder;
    engine::FrameDrawLists m_lists;
};

TEST_F(DrawLists, SameMeshAndMaterialShareOneInstancedBatch) {
    AddCamera();
    // The grid spans x from -3 to 2.7 and y from -2 to 2.2, inside the view, so culling does not
    // disturb the count. Every third cube gets "b": 100 of them, against 200 with "a".
    for (int i = 0; i < 300; ++i)
        AddMesh(Vec3((i % 20) * 0.3f - 3.0f, (i / 20) * 0.3f - 2.0f, 0), i % 3 ? "a" : "b");
    for (int i = 0; i < 50; ++i)
        AddMesh(Vec3(0, 0, i * 0.1f), "a", engine::MeshShape::Sphere);
    const auto& lists = BuildDrawLists();
    // Cubes with "a", cubes with "b" and spheres with "a" make three batches: sharing the material
    // is not enough when the mesh differs. The instances add up to 300 + 50.
    ASSERT_EQ(lists.opaque.size(), 3u);
    EXPECT_EQ(VisibleInstances(lists.opaque), 350u);
    for (const auto& b : lists.opaque)
        EXPECT_EQ(b.block, nullptr);
    EXPECT_EQ(lists.drawCalls, 3u) << "no light: no shadow pass";
}

TEST_F(DrawLists, PropertyBlocksAndTransparencyTakeRenderersOutOfTheirBatch) {
    AddCamera();
    for (int i = 0; i < 4; ++i)
        AddMesh(Vec3(i, 0, 0), "shared");
    engine::PropertyBlock block;
    block.SetFloat("_Angle", 90.0f);
    engine::MeshRenderer& ring = AddMesh(Vec3(-1, 0, 0), "shared");
    ring.SetPropertyBlock(block);
    // This renderer gets an equal block, yet it still takes a batch of its own instead of joining
    // ring's.
    AddMesh(Vec3(-2, 0, 0), "shared").SetPropertyBlock(block);
    m_materials.GetOrCreate("glass")->SetTransparent(true);
    AddMesh(Vec3(0, 0, 5), "glass");
    AddMesh(Vec3(0, 0, 20), "glass");
    AddMesh(Vec3(0, 0, 10), "glass");
    const auto& lists = BuildDrawLists();
    // One batch holds the four plain cubes and two hold a single renderer with a block each.
    ASSERT_EQ(lists.opaque.size(), 3u);
    EXPECT_EQ(lists.opaque[0].instanceCount, 4u);
    EXPECT_NE(lists.opaque[1].block, nullptr);
    EXPECT_NE(lists.opaque[2].block, nullptr);
    ASSERT_EQ(lists.transparent.size(), 3u);
    // Far to near, so blending sees what is behind.
    EXPECT_GT(lists.transparent[0].viewDepth, lists.transparent[1].viewDepth);
    EXPECT_GT(lists.transparent[1].viewDepth, lists.transparent[2].viewDepth);
    // The camera is at z = -10, so the panes at z = 20, 10 and 5 have depths 30, 20 and 15, and
    // the nearest comes last.
    EXPECT_FLOAT_EQ(lists.transparent[2].viewDepth, 15.0f);
    // Three opaque batches plus three panes. The panes share mesh and material but are not merged,
    // since each has its own place in the depth order.
    EXPECT_EQ(lists.drawCalls, 6u);

    // Clearing the block puts the renderer back into the shared batch.
    ring.SetPropertyBlock(engine::PropertyBlock{});
    // Setting an empty block counts as having none, so the shared batch grows from four to five.
    EXPECT_FALSE(ring.HasPropertyBlock());
    EXPECT_EQ(BuildDrawLists().opaque[0].instanceCount, 5u);
}

TEST_F(DrawLists, InactiveObjectsDisabledRenderersAndOffScreenMeshesAreSkipped) {
    AddCamera();
    AddMesh(Vec3(0), "m");
    GameObject& parent = m_engine.CreateObject("Parent");
    AddMesh(Vec3(1, 0, 0), "m", engine::MeshShape::Cube, &parent);
    AddMesh(Vec3(2, 0, 0), "m").SetEnabled(false);
    AddMesh(Vec3(0, 0, -30), "m");  // behind the camera
    AddMesh(Vec3(500, 0, 0), "m");  // far to the side
    // Left are the mesh at the origin and the parent's child.
    EXPECT_EQ(VisibleInstances(BuildDrawLists().opaque), 2u);
    // Only the parent is switched off; the child's own state is untouched, yet it must vanish from
    // the next build.
    parent.SetActive(false);
    EXPECT_EQ(VisibleInstances(BuildDrawLists().opaque), 1u);
}

TEST_F(DrawLists, ShadowCastersAreListedForTheShadowPass) {
    AddCamera();
    GameObject& sun = m_engine.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles(Vec3(50, 30, 0));
    // The light is left at its defaults, and the assertion on light.shadows below relies on those
    // defaults casting shadows.
    sun.AddComponent<engine::Light>();
    AddMesh(Vec3(0), "m");
    AddMesh(Vec3(1, 0, 0), "m").SetCastShadows(false);
    const auto& lists = BuildDrawLists();
    ASSERT_TRUE(lists.light.shadows);
    ASSERT_EQ(lists.opaque.size(), 1u);
    // Switching off shadow casting neither hides a mesh nor splits its batch: two instances are
    // drawn and one of them is also a caster.
    EXPECT_EQ(lists.opaque[0].instanceCount, 2u);
    EXPECT_EQ(lists.opaque[0].casterCount, 1u);
    // One draw for the shadow pass and one for the visible batch.
    EXPECT_EQ(lists.drawCalls, 2u);
    // The casters' matrices follow the visible ones in the instance list.
    EXPECT_EQ(lists.instances[lists.opaque[0].firstCaster][3], engine::Vec4(0, 0, 0, 1));
    // Both the caster and a point on the ground in view are inside the shadow map.
    for (Vec3 p : {Vec3(0), Vec3(2, -0.5f, 3)}) {
        // Dividing by w gives clip coordinates, where the shadow map covers -1 to 1 on each axis.
        const engine::Vec4 c = lists.light.shadowViewProjection * engine::Vec4(p, 1.0f);
        EXPECT_LT(std::abs(c.x / c.w), 1.0f);
        EXPECT_LT(std::abs(c.y / c.w), 1.0f);
        EXPECT_LT(std::abs(c.z / c.w), 1.0f);
    }
}

TEST_F(DrawLists, MainCameraIsTheFlaggedOneThenTheTaggedOneNeverTheUICamera) {
    // Cameras are added in rising order of precedence, so each addition after this one must take
    // over from the one before. An untagged camera serves when there is no better one.
    AddCamera("UICamera", Vec3(0, 0, -1));
    EXPECT_EQ(BuildDrawLists().view.valid, false) << "the UI camera alone draws no world";
    engine::Camera& any = AddCamera("Untagged", Vec3(1, 0, 0));
    BuildDrawLists();
    EXPECT_EQ(m_builder.MainCamera(), &any);
    engine::Camera& tagged = AddCamera("MainCamera", Vec3(2, 0, 0));
    BuildDrawLists();
    EXPECT_EQ(m_builder.MainCamera(), &tagged);
    engine::Camera& flagged = AddCamera("Untagged", Vec3(3, 0, 0));
    flagged.SetMainFlag(true);
    const auto& lists = BuildDrawLists();
    EXPECT_EQ(m_builder.MainCamera(), &flagged);
    // The view is built from the chosen camera, which its position of x = 3 tells apart from the
    // others.
    EXPECT_EQ(lists.view.position, Vec3(3, 0, 0));
    // Every camera learns the framebuffer size.
    EXPECT_EQ(tagged.PixelSize(), engine::Vec2(1280, 720));
}

TEST_F(DrawLists, LabelsBecomeTextTrianglesInOneDraw) {
    AddCamera();
    for (int i = 0; i < 5; ++i) {
        GameObject& o = m_engine.CreateObject("Label");
        o.GetTransform().SetPosition(Vec3(i - 2.0f, 0, 0));
        auto* t = o.AddComponent<engine::TextMesh>();
        // Both strings have two characters, which the vertex count below depends on.
        t->SetText(i % 2 ? "+2" : "x3");
    }
    const auto& lists = BuildDrawLists();
    if (!engine::Font::Default().Loaded()) GTEST_SKIP() << "no font installed";
    // Five labels of two glyphs, each glyph a quad of two triangles: 5 * 2 * 6 = 60 vertices.
    EXPECT_EQ(lists.text.size(), 5u * 2u * 6u);
    EXPECT_EQ(lists.drawCalls, 1u);
}

TEST_F(DrawLists, TrailsBecomeRibbonsThatWidenAndBrightenTowardTheObject) {
    AddCamera("MainCamera", Vec3(0, 10, 0));
    // Pitched by 90 degrees, the camera at y = 10 looks straight down on the path along x.
    m_engine.Find("Camera")->GetTransform().SetEulerAngles(Vec3(90, 0, 0));
    GameObject& o = m_engine.CreateObject("Trail");
    auto* t = o.AddComponent<engine::TrailRenderer>();
    t->SetTime(1.0f);
    // The first width applies at the object and the second at the old end of the trail; the
    // colours below follow the same order.
    t->SetWidths(0.5f, 0.1f);
    t->SetColors(Vec4(1, 1, 1, 1), Vec4(1, 1, 1, 0));
    // The object is moved before each frame, so the samples lie at x = 0, 1, 2 and 3. They span
    // less than the trail's one second, so none has aged out.
    for (int i = 0; i < 4; ++i) {
        o.GetTransform().SetPosition(Vec3(i * 1.0f, 0, 0));
        m_engine.Frame(0.1f);
    }
    o.GetTransform().SetPosition(Vec3(4, 0, 0));  // the live head, not sampled yet
    const auto& v = BuildDrawLists().trails;
    ASSERT_EQ(v.size(), 4u * 6u) << "four segments between four samples and the head";
    // Along the ribbon uv.x grows toward the head; across it uv.y spans the width.
    float lastU = -1.0f;
    for (size_t q = 0; q < v.size(); q += 6) {
        // Each segment takes six vertices, and q + 1 and q + 2 are the two corners at its end
        // nearer the head. They differ in uv.y because they lie on opposite edges.
        EXPECT_GT(v[q + 1].uv.x, lastU);
        lastU = v[q + 1].uv.x;
        EXPECT_NE(v[q + 1].uv.y, v[q + 2].uv.y);
    }
    const engine::DynamicVertex& tail = v.front();
    // The last segment is (a, b, c), (a, c, d) with b and c at the head.
    const engine::DynamicVertex& headLeft = v[v.size() - 5];
    // With 24 vertices the last segment starts at 18, so its b is at 24 - 5 = 19 and its c at 24 -
    // 4 = 20.
    const engine::DynamicVertex& headRight = v[v.size() - 4];
    // Alpha runs from 0 at the old end to 1 at the head, so the oldest vertex must be the fainter.
    EXPECT_LT(tail.color.w, headLeft.color.w);
    EXPECT_FLOAT_EQ(headLeft.color.w, 1.0f);
    EXPECT_NEAR(glm::length(headLeft.position - headRight.position), 0.5f, 1e-4f)
        << "start width at the head";
    EXPECT_EQ(m_lists.drawCalls, 1u);
}

TEST_F(DrawLists, ParticlesBecomeCameraFacingQuads) {
    AddCamera();
    GameObject& o = m_engine.CreateObject("Burst");
    auto* p = o.AddComponent<engine::ParticleEffect>();
    p->SetBurstCount(12);
    // Without additive blending the quads go into particles; particlesAdd must then stay empty.
    p->SetAdditive(false);
    // The burst comes out when a frame runs, so without this one there would be nothing to draw.
    m_engine.Frame(0.016f);
    const auto& lists = BuildDrawLists();
    // Six vertices per live particle. In each group, vertices 0 and 2 are compared for depth
    // below.
    ASSERT_EQ(lists.particles.size(), p->AliveCount() * 6);
    EXPECT_TRUE(lists.particlesAdd.empty());
    // The camera looks along +Z, so every quad lies in a plane of constant z.
    for (size_t q = 0; q < lists.particles.size(); q += 6)
        EXPECT_NEAR(lists.particles[q].position.z, lists.particles[q + 2].position.z, 1e-5f);
}

TEST_F(DrawLists, ScenePrefabsReadTheirRenderFields) {
    // The material must exist before the scene loads, since the scene refers to it by name.
    m_materials.GetOrCreate("Food_1")->SetColor(Vec4(1, 0, 0, 1));
    const char* text = R"({ "roots": [
      { "name": "Cam", "tag": "MainCamera", "position": [0, 2, -6],
        "components": [ { "type": "Camera", "fov": 50, "near": 0.5, "far": 200, "clearColor": "#102030" } ] },
      { "name": "Food", "components": [ { "type": "MeshRenderer", "mesh": "sphere", "radius": 0.3, "material": "Food_1" } ] },
      { "name": "Food", "components": [ { "type": "MeshRenderer", "mesh": "sphere", "radius": 0.3, "material": "Food_1" } ] },
      { "name": "Door", "components": [ { "type": "MeshRenderer", "mesh": "rounded_box", "size": [2, 3, 0.2],
          "material": { "shader": "lit", "color": "#40C040" } } ] },
      { "name": "Door", "components": [ { "type": "MeshRenderer", "mesh": "rounded_box", "size": [2, 3, 0.2],
          "material": { "shader": "lit", "color": "#40C040" } } ] },
      { "name": "Label", "components": [ { "type": "TextMesh", "text": "+1", "size": 0.8, "alignment": "left",
          "billboard": true, "color": "#FFFFFF" } ] }
    ] })";
    ASSERT_NE(m_engine.LoadScene(text, "Level", "test.scene"), nullptr);
    const auto& lists = BuildDrawLists();
    ASSERT_EQ(lists.opaque.size(), 2u) << "equal inline materials share one batch";
    EXPECT_EQ(lists.opaque[0].instanceCount, 2u);
    EXPECT_EQ(lists.opaque[0].material->Name(), "Food_1");
    EXPECT_EQ(lists.opaque[1].instanceCount, 2u);
    // Each pair of hex digits is one byte over 255: 0x40 gives about 0.251 and 0xC0 about 0.753.
    // With no alpha digits the colour is opaque.
    EXPECT_EQ(lists.opaque[1].material->Color(), Vec4(0x40, 0xC0, 0x40, 0xFF) / 255.0f);
    const auto* cam = m_builder.MainCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->Fov(), 50.0f);
    EXPECT_FLOAT_EQ(cam->Far(), 200.0f);
    const auto* label = m_engine.Find("Label")->GetComponent<engine::TextMesh>();
    EXPECT_EQ(label->Text(), "+1");
    EXPECT_TRUE(label->Billboard());
    EXPECT_EQ(label->Alignment(), engine::TextAlign::Left);
}

TEST_F(DrawLists, BadRenderFieldsAreReportedWithTheFileAndKeepTheirDefaults) {
    // Created before the load so that it catches what the load reports.
    engine::LogCapture capture;
    const char* text = R"({ "roots": [
      { "name": "A", "components": [ { "type": "MeshRenderer", "mesh": "teapot", "material": "Nope" } ] },
      { "name": "B", "components": [ { "type": "Camera", "clearFlags": "sometimes", "fov": "wide" } ] },
      { "name": "C", "components": [ { "type": "TextMesh", "alignment": "middle", "size": [1] } ] }
    ] })";
    // Bad fields do not fail the load: the scene still comes back, and the messages carry the file
    // name passed here.
    ASSERT_NE(m_engine.LoadScene(text, "Level", "bad.scene"), nullptr);
    EXPECT_TRUE(capture.Contains("bad.scene", spdlog::level::err));
    EXPECT_TRUE(capture.Contains("unknown mesh \"teapot\""));
    EXPECT_TRUE(capture.Contains("no material named \"Nope\""));
    EXPECT_TRUE(capture.Contains("'clearFlags'"));
    EXPECT_TRUE(capture.Contains("'alignment'"));
    const auto* r = m_engine.Find("A")->GetComponent<engine::MeshRenderer>();
    // The unknown mesh name leaves the shape at Cube, and the text given for fov leaves it at 60
    // degrees.
    EXPECT_EQ(r->Mesh().shape, engine::MeshShape::Cube);
    EXPECT_FLOAT_EQ(m_engine.Find("B")->GetComponent<engine::Camera>()->Fov(), 60.0f);
}

}  // namespace
