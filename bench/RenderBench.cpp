// Building one frame's draw lists (no GPU) for a scene the size of a level: five racers of a
// few parts with their rings, 2000 foods in five colours, 20 doors with number labels, the
// ground, a shadowing sun and a small HUD.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/Light.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/TextMesh.h"
#include "engine/text/Font.h"
#include "engine/ui/UIDrawList.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using engine::GameObject;
using engine::MeshDesc;
using engine::MeshShape;
using engine::Vec3;
using engine::Vec4;

// One colour per racer, indexed by the racer's number, so a loop over more than five racers needs
// more entries here.
const Vec4 kSlotColors[5] = {{0.95f, 0.3f, 0.3f, 1},
                             {0.3f, 0.6f, 0.95f, 1},
                             {0.35f, 0.85f, 0.4f, 1},
                             {0.95f, 0.8f, 0.25f, 1},
                             {0.8f, 0.8f, 0.8f, 1}};

// Creates an object with one mesh and places it relative to its parent; with a null parent the
// offset is the world position. The renderer is returned so that callers can go on to set shadows
// or a property block.
engine::MeshRenderer& Part(engine::Engine& e, GameObject* parent, const char* name, MeshDesc mesh,
                           const Vec3& at, std::shared_ptr<engine::Material> material) {
    GameObject& o = e.CreateObject(name, parent);
    o.GetTransform().SetLocalPosition(at);
    auto* r = o.AddComponent<engine::MeshRenderer>();
    r->SetMesh(mesh);
    r->SetMaterial(std::move(material));
    return *r;
}

// Starts from the shape's defaults and replaces only the radius.
MeshDesc Shape(MeshShape s, float radius = 0.5f) {
    MeshDesc d = MeshDesc::Of(s);
    d.radius = radius;
    return d;
}

// Fills the scene with 2046 mesh renderers: the ground, 25 racer parts, 2000 foods and 20 door
// panels, plus 20 text labels. The library must outlive the use of the scene, and the HUD list is
// cleared before it is filled.
void BuildLevel(engine::Engine& e, engine::MaterialLibrary& lib, engine::UIDrawList& hud) {
    GameObject& cam = e.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition(Vec3(0, 12, -14));
    cam.GetTransform().SetEulerAngles(Vec3(35, 0, 0));
    // The same size is used for the HUD and for the framebuffer in BM_BuildDrawLists, so the three
    // should change together.
    cam.AddComponent<engine::Camera>()->SetPixelSize(engine::Vec2(1280, 720));
    GameObject& sun = e.CreateObject("Sun");
    sun.GetTransform().SetEulerAngles(Vec3(50, -30, 0));
    sun.AddComponent<engine::Light>();

    auto ground = lib.GetOrCreate("Ground");
    MeshDesc plane = MeshDesc::Of(MeshShape::Plane);
    // Centred at z 100, the plane runs from -10 to 210 and so reaches under the last food at z
    // 197.5 and the last door at 179.
    plane.size = Vec3(16, 1, 220);
    Part(e, nullptr, "Ground", plane, Vec3(0, 0, 100), ground).SetCastShadows(false);

    auto ringMat = lib.GetOrCreate("Ring", "ring");
    auto eye = lib.GetOrCreate("Eye");
    for (int r = 0; r < 5; ++r) {
        // Each racer needs a body material of its own because the colour is set on the material; a
        // shared one would leave all five with the last colour.
        auto body = lib.GetOrCreate("Body_" + std::to_string(r));
        body->SetColor(kSlotColors[r]);
        GameObject& racer = e.CreateObject("Racer");
        racer.GetTransform().SetPosition(Vec3(-4.0f + 2.0f * r, 0, 2.0f * r));
        Part(e, &racer, "Body", Shape(MeshShape::Capsule), Vec3(0, 1, 0), body);
        Part(e, &racer, "Head", Shape(MeshShape::Sphere, 0.45f), Vec3(0, 2.2f, 0), body);
        Part(e, &racer, "EyeL", Shape(MeshShape::Sphere, 0.1f), Vec3(-0.18f, 2.3f, 0.38f), eye);
        Part(e, &racer, "EyeR", Shape(MeshShape::Sphere, 0.1f), Vec3(0.18f, 2.3f, 0.38f), eye);
        MeshDesc ring = MeshDesc::Of(MeshShape::Ring);
        auto& ringRenderer = Part(e, &racer, "Ring", ring, Vec3(0, 0.02f, 0), ringMat);
        ringRenderer.SetCastShadows(false);
        // The rings share one material, so what differs between racers goes into a property block:
        // the colour, and an angle from 36 to 180 in steps of 36.
        engine::PropertyBlock block;
        block.SetColor("_Color", kSlotColors[r]);
        block.SetFloat("_Angle", 36.0f * (r + 1));
        ringRenderer.SetPropertyBlock(block);
    }

    MeshDesc food = MeshDesc::Of(MeshShape::RoundedBox);
    food.size = Vec3(0.5f);
    food.cornerRadius = 0.12f;
    food.segments = 2;
    for (int i = 0; i < 2000; ++i) {
        const int slot = i % 5;
        GameObject& f = e.CreateObject("Food");
        // Rows of 25 foods, 0.5 apart across and 2.5 apart along the level. Food 60 is in column
        // 10 of row 2, at x -1 and z 5.
        f.GetTransform().SetPosition(Vec3(-6.0f + (i % 25) * 0.5f, 0.3f, (i / 25) * 2.5f));
        // As 37 and 360 share no factor, the whole-degree angles repeat only after 360 foods.
        f.GetTransform().SetEulerAngles(Vec3(0, static_cast<float>(i * 37 % 360), 0));
        // The mesh sits on a child, so each food brings two transforms, and its place and turn
        // come from the parent.
        GameObject& look = e.CreateObject("Model", &f);
        auto* r = look.AddComponent<engine::MeshRenderer>();
        r->SetMesh(food);
        // Looked up by name, so the 2000 foods share five materials, 400 foods to each.
        r->SetMaterial(lib.GetOrCreate("Food_" + std::to_string(slot)));
    }

    MeshDesc frame = MeshDesc::Of(MeshShape::RoundedBox);
    frame.size = Vec3(3, 3.5f, 0.3f);
    // The last label is written as two literals because a hex escape takes in every hex digit that
    // follows; joined up, the 2 would become part of the escape.
    const char* labels[] = {"+1",
                            "+2",
                            "-1",
                            "x2",
                            "x3",
                            "\xC3\xB7"
                            "2"};
    for (int d = 0; d < 20; ++d) {
        GameObject& door = e.CreateObject("Door");
        door.GetTransform().SetPosition(Vec3(d % 2 ? 4.0f : -4.0f, 0, 8.0f + d * 9.0f));
        // Only two materials serve the 20 doors, odd ones on the right and even ones on the left.
        // Later passes set the same values on them again.
        auto look = lib.GetOrCreate(d % 2 ? "Door_Good" : "Door_Bad");
        look->SetColor(d % 2 ? Vec4(0.3f, 0.5f, 1, 0.6f) : Vec4(1, 0.3f, 0.3f, 0.6f));
        look->SetTransparent(true);
        Part(e, &door, "Panel", frame, Vec3(0, 1.75f, 0), look);
        GameObject& label = e.CreateObject("Label", &door);
        // The panel is 0.3 thick, so its face is at z -0.15, and the label floats 0.05 in front of
        // it.
        label.GetTransform().SetLocalPosition(Vec3(0, 2.0f, -0.2f));
        auto* t = label.AddComponent<engine::TextMesh>();
        t->SetText(labels[d % 6]);
        t->SetSize(1.5f);
    }

    // The level badges over the racers.
    hud.Clear(engine::Vec2(1280, 720));
    for (int r = 0; r < 5; ++r) {
        engine::UIQuad& bar = hud.AddQuad();
        // Assigning a default quad first means that nothing the element held before can show
        // through the fields left unset below.
        bar = engine::UIQuad{};
        // Bars 80 wide at steps of 200: the third one runs from x 500 to 580.
        bar.rect = engine::UIRect{engine::Vec2(100.0f + 200 * r, 500), engine::Vec2(180.0f + 200 * r, 512)};
        bar.shape = engine::UIShape::Rounded;
        bar.cornerRadius = 6;
        bar.fillMethod = engine::UIFillMethod::Horizontal;
        bar.fillAmount = 0.2f * (r + 1);
        engine::UIText& level = hud.AddText();
        level = engine::UIText{};
        level.text = std::to_string(r + 3);
        level.rect = engine::UIRect{engine::Vec2(100.0f + 200 * r, 514), engine::Vec2(180.0f + 200 * r, 544)};
        level.fontSize = 28;
        level.colour = kSlotColors[r];
    }
}

void BM_BuildDrawLists(benchmark::State& state) {
    engine::Engine e;
    engine::RegisterRenderComponents(e.Factory());
    engine::MaterialLibrary materials;
    // The engine is given a pointer to a library that is destroyed before it, as the library is
    // declared later. That is why the end of the function shuts the engine down and then clears
    // the service.
    e.SetService(&materials);
    engine::DrawListBuilder builder(engine::Font::Default());
    engine::FrameDrawLists lists;
    engine::UIDrawList hud;
    BuildLevel(e, materials, hud);
    const engine::Vec2 framebuffer(1280.0f, 720.0f);
    e.Frame(1.0f / 60.0f);  // lifecycle hooks run; the first lists also fill the mesh table
    builder.Build(e, framebuffer, &hud, lists);
    // The builder and the lists are kept between iterations, so the figures are for a running
    // game's frame and not for the first one.
    for (auto _ : state) {
        builder.Build(e, framebuffer, &hud, lists);
        benchmark::DoNotOptimize(lists.drawCalls);
    }
    state.counters["draw_calls"] = lists.drawCalls;
    state.counters["instances"] = lists.instanceTotal;
    e.Shutdown();
    e.SetService<engine::MaterialLibrary>(nullptr);
}
BENCHMARK(BM_BuildDrawLists)->Unit(benchmark::kMicrosecond);

}  // namespace
