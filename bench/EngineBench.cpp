// The engine's own loop: a frame over many resting objects and a few moving ones.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public engine::Component {
public:
    // Turns 90 degrees per second about y, which is 1.5 degrees in a frame of 1/60 second.
    void Update(float dt) override {
        auto& t = GetTransform();
        t.SetLocalEulerAngles(t.LocalEulerAngles() + engine::Vec3(0, 90.0f * dt, 0));
    }
};

class Marker : public engine::Component {
public:
    // Switches the ticks off, so a resting object carries a component without asking for per-frame
    // calls.
    Marker() { SetTickMask(kTickNone); }
};

void BM_EngineFrame(benchmark::State& state) {
    engine::Engine engine;
    const int resting = static_cast<int>(state.range(0));
    for (int i = 0; i < resting; ++i)
        engine.CreateObject("food").AddComponent<Marker>();
    // The spinner count stays at 50, so differences between the arguments come from the resting
    // objects.
    for (int i = 0; i < 50; ++i)
        engine.CreateObject("spinner").AddComponent<Spinner>();
    for (auto _ : state)
        engine.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_EngineFrame)->Arg(500)->Arg(2000)->Arg(8000);

// A racer's body following its racer each step: set in world space under a resting root, with
// a skeleton below that nobody reads between steps and one listening child (its hit box).
struct Heard final : engine::TransformListener {
    int count = 0;
    void OnTransformChanged(engine::Transform&) override { ++count; }
};

void BM_BodyFollowsItsRacer(benchmark::State& state) {
    engine::Engine engine;
    engine::GameObject& root = engine.CreateObject("Entity");
    engine::GameObject& body = engine.CreateObject("Body", &root);
    engine::GameObject* bone = &body;
    for (int i = 0; i < 24; ++i)
        bone = &engine.CreateObject("bone", i % 6 == 0 ? &body : bone);
    Heard heard;
    engine.CreateObject("HitBox", &body).GetTransform().SetListener(&heard);
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.01f;
        body.GetTransform().SetPositionAndRotation({x, 0.0f, 1.0f}, engine::math::EulerToQuat({0, x, 0}));
        benchmark::DoNotOptimize(body.GetTransform().Position());
    }
    benchmark::DoNotOptimize(heard.count);
}
BENCHMARK(BM_BodyFollowsItsRacer);

}  // namespace
