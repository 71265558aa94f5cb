// kiv-levelcheck: checks level scenes against the rules a level must keep before it ships.
//
//     kiv-levelcheck [--assets DIR] [SCENE...]
//
// Without scenes it checks the scene of every row of DIR/DataTables/Level.txt (DIR defaults to the
// project's assets folder). A scene is read by the engine's scene reader with the game's own
// components, its Level row (found by the scene's name) by the game's row class. Each broken rule
// is one line "<scene>: <rule>: <what is wrong>" on stderr; the exit status is 1 when any rule
// broke, 2 when the command line or the Level table can not be read.
//
// The rules: stage markers numbered in order along the track, each with food spots enough for
// every racer; one finish line; a navigation path from the start through every stage to the
// finish; checkpoint rows that belong to a stage and stand in it, in stage order; gates whose
// lowest need the foods and doors before them can reach; no more racers than a Level row holds.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "kiv/data/DRLevel.h"
#include "kiv/game/GameApp.h"
#include "kiv/game/LevelReader.h"
#include "kiv/game/StageIndexComponent.h"
#include "kiv/stage/BrickComponent.h"
#include "kiv/stage/CheckComponent.h"
#include "kiv/stage/CheckRowComponent.h"
#include "kiv/stage/FinshlineComponent.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kLevelSlots = 4;  // racer slots of a Level row
constexpr int kPlayerType = 100;
// Levels the helping doors of one stage are counted on for: a door adds one to three levels and
// comes back every few seconds, so a racer that looks for one finds at least this much.
constexpr int kDoorLevelsPerStage = 2;
constexpr float kOnMesh = 2.0f;  // how far from the mesh a marker or the line may stand

struct Problems {
    std::string scene;
    int count = 0;
    template <typename... Args>
    void Add(std::string_view rule, fmt::format_string<Args...> format, Args&&... args) {
        ++count;
        std::cerr << scene << ": " << rule << ": " << fmt::format(format, std::forward<Args>(args)...)
                  << '\n';
    }
};

std::optional<std::string> ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Level rows by scene name, through the game's row class; none when the table can not be read.
std::optional<std::map<std::string, KivSpace::DRLevel>> ReadLevels(const fs::path& path) {
    const std::optional<std::string> text = ReadText(path);
    if (!text) {
        std::cerr << path.string() << ": can not be read\n";
        return std::nullopt;
    }
    std::map<std::string, KivSpace::DRLevel> rows;
    std::istringstream lines(*text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.starts_with('#')) continue;
        KivSpace::DRLevel row;
        std::string error;
        if (!row.ParseDataRow(line, &error)) {
            std::cerr << path.string() << ':' << number << ": " << error << '\n';
            return std::nullopt;
        }
        rows.emplace(row.AssetName(), row);
    }
    return rows;
}

// Player table row ids (the racer kinds a Level row may name).
std::vector<int> ReadKinds(const fs::path& path) {
    std::vector<int> kinds;
    const std::optional<std::string> text = ReadText(path);
    if (!text) return kinds;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line.starts_with('#')) continue;
        std::istringstream cells(line);
        std::string skip, id;
        std::getline(cells, skip, '\t');
        std::getline(cells, id, '\t');
        try {
            kinds.push_back(std::stoi(id));
        } catch (const std::exception&) {
        }
    }
    return kinds;
}

// Exp a racer needs for each level (row 1 of PlayerLevel: exp from level k to k+1).
std::vector<int> ReadLevelCurve(const fs::path& path) {
    std::vector<int> steps;
    const std::optional<std::string> text = ReadText(path);
    if (!text) return steps;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line.starts_with('#')) continue;
        std::istringstream cells(line);
        std::string cell;
        std::vector<std::string> all;
        while (std::getline(cells, cell, '\t'))
            all.push_back(cell);
        if (all.size() < 4 || all[1] != "1") continue;
        for (size_t i = 3; i < all.size(); ++i)
            steps.push_back(std::max(1, std::atoi(all[i].c_str())));
    }
    return steps;
}

int ConfigInt(const fs::path& path, std::string_view key, int fallback) {
    const std::optional<std::string> text = ReadText(path);
    if (!text) return fallback;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream cells(line);
        std::string name, type, value;
        std::getline(cells, name, '\t');
        std::getline(cells, type, '\t');
        std::getline(cells, value, '\t');
        if (name == key) return std::atoi(value.c_str());
    }
    return fallback;
}

struct Marker {
    int bit = 0;
    engine::Vec3 at{0.0f};
    float halfLength = 0.0f;
    int spots = 0;
};

struct Gate {
    int stage = 0;  // index of the stage it closes
    float z = 0.0f;
    int lowestNeed = 0;
    std::vector<std::pair<std::string, int>> needs;  // each guard's and wall's, by object name
};

struct Context {
    std::vector<int> levelCurve;
    std::vector<int> kinds;
    int halving = 1;
};

int LevelOf(const std::vector<int>& curve, int exp) {
    int level = 0;
    for (int step : curve) {
        if (exp < step) break;
        exp -= step;
        ++level;
    }
    return level;
}

int ExpOf(const std::vector<int>& curve, int level) {
    int exp = 0;
    for (int i = 0; i < level && i < static_cast<int>(curve.size()); ++i)
        exp += curve[static_cast<size_t>(i)];
    return exp;
}

void CheckScene(engine::Engine& engine, const fs::path& path, const KivSpace::DRLevel* row,
                const Context& ctx, Problems& p) {
    const std::optional<std::string> text = ReadText(path);
    if (!text) {
        p.Add("scene", "can not read '{}'", path.string());
        return;
    }
    engine::Scene* scene = engine.LoadScene(*text, "Assets/GameMain/Scenes/" + path.filename().string(),
                                            path.filename().string());
    if (!scene) {
        p.Add("scene", "'{}' is not a scene file", path.string());
        return;
    }
    std::vector<engine::GameObject*> roots;
    for (int i = 0; i < scene->RootCount(); ++i)
        roots.push_back(scene->GetRoot(i));
    auto all = [&]<typename T>(std::vector<T*>& out) {
        for (engine::GameObject* r : roots)
            r->GetComponentsInChildren(out, true);
    };

    // Racers: the Level row holds the player and up to three computer racers of known kinds.
    std::vector<int> racers;
    if (!row) {
        p.Add("racers", "no Level row names this scene");
    } else {
        for (int i = 0; i < row->PlayerCount(); ++i)
            if (const int id = row->GetPlayerAt(i); id != 0) racers.push_back(id);
        if (row->PlayerCount() > kLevelSlots)
            p.Add("racers", "the Level row has {} racer slots, at most {} are held", row->PlayerCount(),
                  kLevelSlots);
        if (racers.empty() || racers.front() != kPlayerType)
            p.Add("racers", "the first racer of the Level row must be the player's ({})", kPlayerType);
        for (size_t i = 0; i < racers.size(); ++i) {
            if (std::find(ctx.kinds.begin(), ctx.kinds.end(), racers[i]) == ctx.kinds.end())
                p.Add("racers", "racer kind {} is not in the Player table", racers[i]);
            if (std::find(racers.begin(), racers.begin() + static_cast<long>(i), racers[i]) !=
                racers.begin() + static_cast<long>(i))
                p.Add("racers", "racer kind {} is named twice (the foods of a kind are told by it)",
                      racers[i]);
        }
    }
    const int racerCount = std::max<int>(static_cast<int>(racers.size()), 1);

    // Stage markers: Stage1, Stage2, ... in that order along the track, each with food spots.
    engine::GameObject* rootNode = scene->FindRoot("RootNode");
    std::vector<Marker> markers;
    if (!rootNode) {
        p.Add("stage markers", "no root object named \"RootNode\"");
    } else {
        std::vector<KivSpace::FoodsStageIndex*> found;
        rootNode->GetComponentsInChildren(found, true);
        for (KivSpace::FoodsStageIndex* m : found) {
            Marker marker;
            marker.bit = static_cast<int>(m->StageIndex);
            marker.at = m->GetTransform().Position();
            if (auto* box = m->GetGameObject().GetComponent<engine::BoxCollider>())
                marker.halfLength = box->Size().z / 2;
            marker.spots = m->GetGameObject().ChildCount();
            markers.push_back(marker);
        }
    }
    if (rootNode && (markers.size() < 2 || markers.size() > 5))
        p.Add("stage markers", "{} stage markers; a level has two to five", markers.size());
    for (size_t i = 0; i < markers.size(); ++i) {
        if (markers[i].bit != (1 << i))
            p.Add("stage markers", "marker {} has StageIndex {}, expected {}", i + 1, markers[i].bit, 1 << i);
        if (i > 0 && markers[i].at.z <= markers[i - 1].at.z)
            p.Add("stage markers", "stage {} does not lie beyond stage {}", i + 1, i);
        const std::vector<int> owners =
            KivSpace::LevelReader::SpotOwners(markers[i].spots, racerCount, ctx.halving);
        for (int r = 0; r < racerCount; ++r)
            if (std::count(owners.begin(), owners.end(), r) == 0)
                p.Add("food spots", "stage {} has {} food spots, none for racer {} of {}", i + 1,
                      markers[i].spots, r + 1, racerCount);
    }

    // One finish line.
    std::vector<KivSpace::FinshlineComponent*> lines;
    all(lines);
    if (lines.size() != 1) p.Add("finish line", "{} finish lines, expected one", lines.size());

    // A path for a racer from the start through every stage to the line.
    // The scene stays inactive (nothing of the game runs here), so the walkable ground is
    // gathered as the game's mesh build gathers it once the level is shown: the solid colliders
    // of the objects on the ground layer.
    engine::NavMesh nav(engine);
    std::vector<engine::Vec3> vertices;
    std::vector<int> indices;
    const int groundLayer = engine.Layers().NameToLayer("Ground");
    std::vector<engine::Collider*> colliders;
    all(colliders);
    for (const engine::Collider* c : colliders)
        if (c->GetGameObject().Layer() == groundLayer && c->Enabled() && !c->IsTrigger())
            c->AppendWorldTriangles(vertices, indices);
    if (!nav.BuildFromTriangles(vertices, indices, scene->Name())) {
        p.Add("navigation path", "no walkable ground to build a navigation mesh from");
    } else {
        std::vector<std::pair<std::string, engine::Vec3>> stops{{"the start", engine::Vec3(0.0f)}};
        for (size_t i = 0; i < markers.size(); ++i)
            stops.emplace_back(fmt::format("stage {}", i + 1), markers[i].at);
        if (lines.size() == 1)
            stops.emplace_back("the finish line", lines.front()->GetTransform().Position());
        std::vector<engine::Vec3> corners;
        for (size_t i = 0; i + 1 < stops.size(); ++i) {
            engine::Vec3 a, b;
            if (!nav.SamplePosition(stops[i].second, kOnMesh, a) ||
                !nav.SamplePosition(stops[i + 1].second, kOnMesh, b)) {
                p.Add("navigation path", "{} or {} is not on walkable ground", stops[i].first,
                      stops[i + 1].first);
                continue;
            }
            if (nav.FindPath(a, b, corners) != engine::NavPathStatus::kComplete)
                p.Add("navigation path", "no way from {} to {}", stops[i].first, stops[i + 1].first);
        }
    }

    // Checkpoint rows: each names a stage and stands in it, before the stage ends; its guards
    // and the walls beside them make one gate.
    std::vector<KivSpace::CheckRowComponent*> rows;
    all(rows);
    std::vector<KivSpace::BrickComponent*> walls;
    all(walls);
    std::map<int, Gate> gates;
    for (KivSpace::CheckRowComponent* r : rows) {
        const int bit = static_cast<int>(r->StageIndex);
        const engine::Vec3 at = r->GetTransform().Position();
        auto m = std::find_if(markers.begin(), markers.end(), [&](const Marker& k) { return k.bit == bit; });
        if (m == markers.end()) {
            p.Add("checkpoint order", "row '{}' names stage index {}, which no marker has",
                  r->GetGameObject().Name(), bit);
            continue;
        }
        const int stage = static_cast<int>(m - markers.begin());
        if (std::abs(at.z - m->at.z) > m->halfLength + 0.01f)
            p.Add("checkpoint order", "row '{}' of stage {} stands outside that stage",
                  r->GetGameObject().Name(), stage + 1);
        std::vector<KivSpace::CheckComponent*> checks;
        r->GetGameObject().GetComponentsInChildren(checks, true);
        if (checks.empty()) {
            p.Add("checkpoint order", "row '{}' holds no checkpoint", r->GetGameObject().Name());
            continue;
        }
        for (size_t c = 1; c < checks.size(); ++c)
            if (checks[c]->CheckNeedLevel < checks[c - 1]->CheckNeedLevel)
                p.Add("checkpoint order", "row '{}': checkpoint {} needs less than the one before it",
                      r->GetGameObject().Name(), c + 1);
        auto [it, fresh] = gates.try_emplace(stage, Gate{stage, at.z, checks.front()->CheckNeedLevel, {}});
        if (!fresh) it->second.lowestNeed = std::min(it->second.lowestNeed, checks.front()->CheckNeedLevel);
        it->second.needs.emplace_back("checkpoint '" + r->GetGameObject().Name() + "'",
                                      checks.front()->CheckNeedLevel);
    }
    for (KivSpace::BrickComponent* w : walls) {
        const float z = w->GetTransform().Position().z;
        auto g = std::find_if(gates.begin(), gates.end(),
                              [&](const auto& e) { return std::abs(e.second.z - z) < 1.5f; });
        if (g == gates.end()) {
            p.Add("checkpoint order", "wall '{}' stands in no gate of a checkpoint row",
                  w->GetGameObject().Name());
            continue;
        }
        g->second.lowestNeed = std::min(g->second.lowestNeed, w->CheckNeedLevel);
        g->second.needs.emplace_back("wall '" + w->GetGameObject().Name() + "'", w->CheckNeedLevel);
    }
    float lastZ = -1e9f;
    for (const auto& [stage, gate] : gates) {
        if (gate.z <= lastZ)
            p.Add("checkpoint order", "the gate of stage {} stands before an earlier one", stage + 1);
        lastZ = gate.z;
    }

    // Need levels: the player's share of the foods up to a gate, and the doors, must reach every
    // guard's and wall's need (one nobody can beat is only scenery); passing pays the easiest.
    int exp = 0;
    int level = 0;
    for (size_t s = 0; s < markers.size(); ++s) {
        const std::vector<int> owners =
            KivSpace::LevelReader::SpotOwners(markers[s].spots, racerCount, ctx.halving);
        exp += static_cast<int>(std::count(owners.begin(), owners.end(), 0));
        level = LevelOf(ctx.levelCurve, exp);
        auto g = gates.find(static_cast<int>(s));
        if (g == gates.end()) continue;
        const int reach = level + kDoorLevelsPerStage * static_cast<int>(s + 1);
        for (const auto& [what, need] : g->second.needs)
            if (need > reach)
                p.Add("need levels",
                      "{} of stage {} needs level {}, but the foods and doors before it reach level {}", what,
                      s + 1, need, reach);
        level = std::max(0, level - g->second.lowestNeed);
        exp = ExpOf(ctx.levelCurve, level);
    }
    engine.UnloadScene(*scene);
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = KIV_SOURCE_ASSETS_DIR;
    std::vector<std::string> scenes;
    CLI::App cli{"Checks level scenes against the rules of a shippable level."};
    cli.add_option("--assets", assets, "The assets folder (Level table, Player table, scenes)")
        ->capture_default_str();
    cli.add_option("scenes", scenes, "Scene files to check (default: the scene of every Level row)");
    CLI11_PARSE(cli, argc, argv);

    engine::log::SetLevel(spdlog::level::off);
    const fs::path root(assets);
    const auto levels = ReadLevels(root / "DataTables" / "Level.txt");
    if (!levels) return 2;
    Context ctx;
    ctx.levelCurve = ReadLevelCurve(root / "DataTables" / "PlayerLevel.txt");
    ctx.kinds = ReadKinds(root / "DataTables" / "Player.txt");
    ctx.halving = std::max(1, ConfigInt(root / "Configs" / "DefaultConfig.txt", "Foods.halving", 1));
    if (ctx.levelCurve.empty()) {
        std::cerr << (root / "DataTables" / "PlayerLevel.txt").string() << ": no row 1 to count levels by\n";
        return 2;
    }
    if (scenes.empty())
        for (const auto& [name, row] : *levels)
            scenes.push_back((root / "Scenes" / (name + ".scene")).string());

    engine::Engine engine;
    KivSpace::RegisterGameComponents(engine.Factory());
    int broken = 0;
    for (const std::string& s : scenes) {
        const fs::path path(s);
        Problems problems{path.stem().string()};
        const auto row = levels->find(path.stem().string());
        CheckScene(engine, path, row == levels->end() ? nullptr : &row->second, ctx, problems);
        if (problems.count == 0) std::cout << problems.scene << ": ok\n";
        broken += problems.count;
    }
    return broken == 0 ? 0 : 1;
}
