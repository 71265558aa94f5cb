// Building the navigation mesh of a level, and five characters walking it.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/CharacterMovement.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationComponents.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Vec3;

// The position is the centre of the box, so the walkable top lies half the height above it: a
// centre at y -0.5 with height 1 puts the top at y 0.
engine::GameObject& GroundBox(engine::Engine& engine, const Vec3& center, const Vec3& size) {
    engine::GameObject& o = engine.CreateObject("Stage");
    o.SetLayer(engine.Layers().NameToLayer("Ground"));
    o.GetTransform().SetPosition(center);
    o.AddComponent<engine::BoxCollider>()->SetSize(size);
    return o;
}

// A level-sized strip 20 wide and 150 long: two stages on the ground, a ramp, three raised stages.
void BuildStrip(engine::Engine& engine) {
    // Covers z 0 to 60 with its top at y 0.
    GroundBox(engine, Vec3(0.0f, -0.5f, 30.0f), Vec3(20.0f, 1.0f, 60.0f));
    engine::GameObject& ramp = engine.CreateObject("Ramp");
    ramp.SetLayer(engine.Layers().NameToLayer("Ground"));
    // Fills the gap from z 60 to 70 and the rise of 2 between the tops of the two boxes. Moving or
    // resizing either box means adjusting the ramp, or the strip falls into separate pieces.
    ramp.GetTransform().SetPosition(Vec3(0.0f, 1.0f, 65.0f));
    ramp.AddComponent<engine::MeshCollider>()->SetShape("ramp", Vec3(20.0f, 2.0f, 10.0f));
    // Covers z 70 to 150 with its top at y 2.
    GroundBox(engine, Vec3(0.0f, 1.5f, 110.0f), Vec3(20.0f, 1.0f, 80.0f));
}

void BM_NavMeshBuild(benchmark::State& state) {
    engine::Engine engine;
    engine::NavMesh nav(engine);
    BuildStrip(engine);
    // Keeps info messages out of the timed loop; the level is put back afterwards for the
    // benchmarks that follow.
    engine::log::SetLevel(spdlog::level::warn);
    for (auto _ : state)
        benchmark::DoNotOptimize(nav.Build(engine.ActiveScene()));
    engine::log::SetLevel(spdlog::level::info);
    state.counters["polygons"] = nav.PolygonCount();
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

// Five racers following paths down the strip among resting foods: the engine's frame with its
// fixed step, the controllers' work included.
void BM_CharacterStep(benchmark::State& state) {
    engine::Engine engine;
    engine::PhysicsWorld world(engine);
    engine::NavMesh nav(engine);
    BuildStrip(engine);
    const int foodLayer = engine.Layers().NameToLayer("Food");
    for (int i = 0; i < 2000; ++i) {
        engine::GameObject& food = engine.CreateObject("Food");
        food.SetLayer(foodLayer);
        // The integer division gives the row and the remainder below the column. Food 25 is in row
        // 2 and column 5, so it lies at z 1.5 and x 1; the last of the 200 rows is at z 149.25.
        const float z = 0.75f * static_cast<float>(i / 10);
        // Foods past the middle of the ramp are lifted by 2, the height of the raised stage, so
        // they rest on it instead of inside it.
        food.GetTransform().SetPosition(
            Vec3(-9.0f + 2.0f * static_cast<float>(i % 10), z > 65.0f ? 2.3f : 0.3f, z));
        auto* c = food.AddComponent<engine::SphereCollider>();
        c->SetRadius(0.3f);
        c->SetTrigger(true);
    }
    engine::log::SetLevel(spdlog::level::warn);
    // The mesh is built once the strip is complete and before the racers are created, so they have
    // it from their first frame.
    nav.Build(engine.ActiveScene());
    engine::log::SetLevel(spdlog::level::info);
    std::vector<engine::CharacterMovement*> movers;
    const int playerLayer = engine.Layers().NameToLayer("Player");
    for (int i = 0; i < static_cast<int>(state.range(0)); ++i) {
        engine::GameObject& racer = engine.CreateObject("Racer");
        racer.SetLayer(playerLayer);
        // Five lanes at x -8, -4, 0, 4 and 8. The targets in the loop use the same formula, so
        // each racer is sent along its own lane.
        racer.GetTransform().SetPosition(Vec3(-8.0f + 4.0f * static_cast<float>(i % 5), 0.0f, 2.0f));
        auto* trigger = racer.AddComponent<engine::SphereCollider>();
        trigger->SetRadius(0.5f);
        trigger->SetCenter(Vec3(0.0f, 0.5f, 0.0f));
        trigger->SetTrigger(true);
        movers.push_back(racer.AddComponent<engine::CharacterMovement>());
    }
    // The fixed step equals the frame time passed below, so a frame advances the clock by one
    // step's worth and an iteration stands for one step.
    engine.GetTime().fixedDeltaTime = 0.02f;
    // An untimed first frame takes the start-up work of the new components out of the measurement.
    engine.Frame(0.02f);
    int frame = 0;
    for (auto _ : state) {
        // A new target every two seconds, back and forth along the strip, asked for every step
        // the way the computer racers do.
        const bool outward = (frame++ / 100) % 2 == 0;
        for (size_t i = 0; i < movers.size(); ++i)
            movers[i]->MoveToLocation(
                Vec3(-8.0f + 4.0f * static_cast<float>(i % 5), 0.0f, outward ? 140.0f : 2.0f));
        engine.Frame(0.02f);
    }
    // Called by hand while the world and the navigation mesh are still alive. Left to the
    // destructors, those two would go before the engine, as locals are destroyed in reverse order.
    engine.Shutdown();
}
BENCHMARK(BM_CharacterStep)->Arg(5);

// Paths the way a racer steered by the joystick asks for them every step: from a point on the
// mesh to one a unit ahead in its direction, over the whole level.
void JoystickPaths(benchmark::State& state, const engine::NavMesh& nav, engine::Scene& scene) {
    std::vector<Vec3> vertices;
    std::vector<int> indices;
    for (const auto& root : scene.Roots())
        engine::NavMesh::GatherWalkableGeometry(*root, vertices, indices);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<std::pair<Vec3, Vec3>> requests;
    for (int tries = 0; requests.size() < 512 && tries < 100000 && indices.size() >= 3; ++tries) {
        const size_t t = static_cast<size_t>(rng() % (indices.size() / 3)) * 3;
        float a = unit(rng);
        float b = unit(rng);
        if (a + b > 1.0f) {
            a = 1.0f - a;
            b = 1.0f - b;
        }
        const Vec3& p0 = vertices[static_cast<size_t>(indices[t])];
        const Vec3 point = p0 + (vertices[static_cast<size_t>(indices[t + 1])] - p0) * a +
                           (vertices[static_cast<size_t>(indices[t + 2])] - p0) * b;
        Vec3 from;
        // Racers run on the mesh, not on the ground by its edge that the mesh keeps clear of.
        if (!nav.SamplePosition(point, 1.0f, from) || std::hypot(from.x - point.x, from.z - point.z) > 1e-3f)
            continue;
        const float angle = 6.2831853f * unit(rng);
        requests.emplace_back(from, from + Vec3(std::sin(angle), 0.0f, std::cos(angle)));
    }
    if (requests.empty()) {
        state.SkipWithError("no point on the mesh");
        return;
    }
    std::vector<Vec3> corners;
    corners.reserve(256);
    size_t i = 0;
    for (auto _ : state) {
        const auto& [from, to] = requests[i++ % requests.size()];
        benchmark::DoNotOptimize(nav.FindPath(from, to, corners));
    }
}

// The level scenes: their navigation mesh built the way a load without a bake builds it, or
// taken from the build's bake the way a level load does (ground gathered and checked included),
// or the baked mesh asked for joystick paths.
enum class LevelWork { kBuild, kLoad, kJoystickPaths };

void BuildLevelScene(benchmark::State& state, const std::string& path, LevelWork work) {
    const bool fromBake = work != LevelWork::kBuild;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    engine::Engine engine;
    engine::RegisterPhysicsComponents(engine.Factory());
    engine::RegisterNavigationComponents(engine.Factory());
    engine::NavMesh nav(engine);
    // Game components of the level are unknown here; the loader says so, and the ground loads.
    engine::log::SetLevel(spdlog::level::off);
    engine::Scene* scene =
        engine.LoadScene(text.str(), path, std::filesystem::path(path).filename().string());
    if (!scene) {
        engine::log::SetLevel(spdlog::level::info);
        state.SkipWithError("the scene does not load");
        return;
    }
    // A running level has its track switched on.
    for (const auto& root : scene->Roots())
        root->SetActive(true);
    if (!nav.Build(*scene)) {
        engine::log::SetLevel(spdlog::level::info);
        state.SkipWithError("no walkable ground in the scene");
        return;
    }
    if (fromBake) {
        const std::filesystem::path bakePath = std::filesystem::path(KIV_BAKED_ASSETS_DIR) / "Scenes" /
                                               (std::filesystem::path(path).stem().string() + ".navmesh");
        std::ifstream bakeFile(bakePath, std::ios::binary);
        std::stringstream bytes;
        bytes << bakeFile.rdbuf();
        const std::string baked = bytes.str();
        if (baked.empty()) {
            engine::log::SetLevel(spdlog::level::info);
            state.SkipWithError("the level has no baked navigation mesh");
            return;
        }
        if (work == LevelWork::kJoystickPaths) {
            nav.Load(*scene, baked);
            JoystickPaths(state, nav, *scene);
        } else {
            for (auto _ : state)
                benchmark::DoNotOptimize(nav.Load(*scene, baked));
        }
    } else {
        for (auto _ : state)
            benchmark::DoNotOptimize(nav.Build(*scene));
    }
    engine::log::SetLevel(spdlog::level::info);
    state.counters["polygons"] = nav.PolygonCount();
}

[[maybe_unused]] const bool kLevelBenchmarks = [] {
    const std::filesystem::path dir = std::filesystem::path(KIV_SOURCE_ASSETS_DIR) / "Scenes";
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) return false;
    std::vector<std::filesystem::path> levels;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Level_0", 0) == 0 && entry.path().extension() == ".scene")
            levels.push_back(entry.path());
    }
    std::sort(levels.begin(), levels.end());
    for (const auto& level : levels) {
        const std::string path = level.string();
        benchmark::RegisterBenchmark(
            ("BM_NavMeshBuildLevel/" + level.stem().string()).c_str(),
            [path](benchmark::State& state) { BuildLevelScene(state, path, LevelWork::kBuild); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            ("BM_NavMeshLoadLevel/" + level.stem().string()).c_str(),
            [path](benchmark::State& state) { BuildLevelScene(state, path, LevelWork::kLoad); })
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(
            ("BM_NavMeshJoystickPaths/" + level.stem().string()).c_str(),
            [path](benchmark::State& state) { BuildLevelScene(state, path, LevelWork::kJoystickPaths); });
    }
    return true;
}();

}  // namespace
