// The physics step over a level's worth of resting food triggers with five racers running among
// them, and the ray casts the foods and controllers use.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using engine::Vec3;

// What a racer does with its contacts, minus the game: it counts them.
class ContactCounter : public engine::Component {
public:
    ContactCounter() { SetTickMask(kTickNone); }
    void OnTriggerEnter(engine::Collider&) override { ++enters; }
    void OnTriggerStay(engine::Collider&) override { ++stays; }
    int64_t enters = 0;
    int64_t stays = 0;
};

struct Track {
    std::vector<engine::GameObject*> racers;
    float length = 0.0f;
};

// Foods in rows of ten across a strip 20 wide. `rowSpacing` sets how far apart the rows are.
Track BuildTrack(engine::Engine& engine, int foods, float rowSpacing) {
    Track track;
    const int rows = (foods + 9) / 10;
    track.length = static_cast<float>(rows) * rowSpacing;
    engine::GameObject& ground = engine.CreateObject("Ground");
    ground.SetLayer(engine.Layers().NameToLayer("Ground"));
    ground.GetTransform().SetPosition(Vec3(0.0f, -0.5f, track.length * 0.5f));
    ground.AddComponent<engine::BoxCollider>()->SetSize(Vec3(20.0f, 1.0f, track.length + 10.0f));
    const int foodLayer = engine.Layers().NameToLayer("Food");
    for (int i = 0; i < foods; ++i) {
        engine::GameObject& food = engine.CreateObject("Food");
        food.SetLayer(foodLayer);
        food.GetTransform().SetPosition(
            Vec3(-9.0f + 2.0f * static_cast<float>(i % 10), 0.3f, rowSpacing * static_cast<float>(i / 10)));
        auto* c = food.AddComponent<engine::SphereCollider>();
        c->SetRadius(0.3f);
        c->SetTrigger(true);
    }
    const int playerLayer = engine.Layers().NameToLayer("Player");
    for (int i = 0; i < 5; ++i) {
        engine::GameObject& racer = engine.CreateObject("Racer");
        racer.SetLayer(playerLayer);
        racer.GetTransform().SetPosition(Vec3(-8.0f + 4.0f * static_cast<float>(i), 0.0f, 1.0f));
        auto* body = racer.AddComponent<engine::RigidBody>();
        body->SetKinematic(true);
        auto* trigger = racer.AddComponent<engine::SphereCollider>();
        trigger->SetRadius(0.6f);
        trigger->SetCenter(Vec3(0.0f, 0.5f, 0.0f));
        trigger->SetTrigger(true);
        racer.AddComponent<ContactCounter>();
        track.racers.push_back(&racer);
    }
    return track;
}

void RunSteps(benchmark::State& state, float rowSpacing, bool spinFoods = false) {
    engine::Engine engine;
    engine::PhysicsWorld world(engine);
    Track track = BuildTrack(engine, static_cast<int>(state.range(0)), rowSpacing);
    std::vector<engine::Transform*> foods;
    if (spinFoods)
        for (const auto& root : engine.ActiveScene().Roots())
            if (root->Name() == "Food") foods.push_back(&root->GetTransform());
    world.FixedStep(0.02f);
    const engine::Quat spin = glm::angleAxis(glm::radians(1.0f), engine::math::kUp);
    int step = 0;
    int64_t contacts = 0;
    for (auto _ : state) {
        // Turning every food is timed with the step: pausing the clock for it costs more than the
        // turning itself and made this the slowest benchmark of the suite by far.
        for (engine::Transform* t : foods)
            t->SetLocalRotation(spin * t->LocalRotation());
        // Each racer runs along the strip at 5 units per second, weaving a little.
        ++step;
        for (size_t r = 0; r < track.racers.size(); ++r) {
            engine::Transform& t = track.racers[r]->GetTransform();
            Vec3 p = t.Position();
            p.z += 0.1f;
            if (p.z > track.length) p.z = 0.0f;
            p.x = -8.0f + 4.0f * static_cast<float>(r) + 0.8f * static_cast<float>((step / 25) % 2);
            t.SetPosition(p);
        }
        world.FixedStep(0.02f);
        contacts += world.ContactCount();
    }
    state.counters["contacts"] =
        benchmark::Counter(static_cast<double>(contacts), benchmark::Counter::kAvgIterations);
    engine.Shutdown();
}

// Rows 1.5 apart: the food density of a level, on a strip as long as the count needs.
void BM_PhysicsStep(benchmark::State& state) {
    RunSteps(state, 1.5f);
}
BENCHMARK(BM_PhysicsStep)->Arg(500)->Arg(2000)->Arg(8000);

// The same counts squeezed into one strip 150 long: more foods under each racer.
void BM_PhysicsStepCrowded(benchmark::State& state) {
    RunSteps(state, 150.0f / static_cast<float>((state.range(0) + 9) / 10));
}
BENCHMARK(BM_PhysicsStepCrowded)->Arg(500)->Arg(2000)->Arg(8000);

// Every resting collider turning on its spot, timed with the step: the world hears of each turn
// and lets a turning sphere go at once. (The game's foods no longer turn their transforms: their
// spin is drawn.)
void BM_PhysicsStepSpinningFoods(benchmark::State& state) {
    RunSteps(state, 1.5f, true);
}
BENCHMARK(BM_PhysicsStepSpinningFoods)->Arg(500)->Arg(2000)->Arg(8000);

// The ground check of a public food or a controller among 2000 resting foods.
void BM_GroundRaycast(benchmark::State& state) {
    engine::Engine engine;
    engine::PhysicsWorld world(engine);
    BuildTrack(engine, 2000, 1.5f);
    world.FixedStep(0.02f);
    const uint32_t ground = engine.Layers().Mask({"Ground"});
    float z = 0.0f;
    for (auto _ : state) {
        engine::RaycastHit hit;
        z = z > 290.0f ? 0.0f : z + 0.37f;
        benchmark::DoNotOptimize(
            world.Raycast(Vec3(0.5f, 10.0f, z), Vec3(0.0f, -1.0f, 0.0f), 50.0f, ground, hit));
    }
    engine.Shutdown();
}
BENCHMARK(BM_GroundRaycast);

}  // namespace
