// kiv-navbake: bakes the navigation mesh of a level scene into the asset beside it.
//
//     kiv-navbake <Level_01.scene> <Level_01.navmesh> --asset-path Assets/GameMain/Scenes/Level_01.scene
//
// The scene is read with the engine's components only (the game's own components do not shape
// the ground and are skipped), its roots are woken as the level reader wakes them, and the
// walkable ground goes through the same build the game runs at load. The output is one Detour
// tile whose header carries the fingerprint of that ground; the game takes it only while the
// scene's ground still has that fingerprint. A scene without walkable ground, or a failed build,
// fails the bake (exit 1) and leaves the output untouched.
#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMesh.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    CLI::App cli{"Bakes a level scene's navigation mesh"};
    std::string input;
    std::string output;
    std::string assetPath;
    cli.add_option("scene", input, "the scene file")->required();
    cli.add_option("output", output, "the baked mesh to write")->required();
    cli.add_option("--asset-path", assetPath, "the scene's asset path (names the scene)");
    CLI11_PARSE(cli, argc, argv);
    if (assetPath.empty())
        assetPath = "Assets/GameMain/Scenes/" + std::filesystem::path(input).filename().string();

    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << input << ": error: cannot be read\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    engine::Engine engine;
    engine::RegisterEngineComponents(engine.Factory());
    // The game's component types are unknown here on purpose; saying so for each is noise.
    engine::log::SetLevel(spdlog::level::off);
    engine::Scene* scene = engine.LoadScene(text.str(), assetPath, input);
    engine::log::SetLevel(spdlog::level::err);
    if (!scene) {
        std::cerr << input << ": error: not a readable scene\n";
        return 1;
    }
    for (int i = 0; i < scene->RootCount(); ++i)
        scene->GetRoot(i)->SetActive(true);

    std::vector<engine::Vec3> vertices;
    std::vector<int> indices;
    for (const auto& root : scene->Roots())
        engine::NavMesh::GatherWalkableGeometry(*root, vertices, indices);
    engine::NavMesh nav(engine);
    std::vector<unsigned char> tile;
    if (!nav.Bake(vertices, indices, scene->Name(), tile)) {
        std::cerr << input << ": error: no navigation mesh could be built\n";
        return 1;
    }
    const std::filesystem::path target(output);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
    const std::filesystem::path temporary = target.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(tile.data()), static_cast<std::streamsize>(tile.size()));
        if (!out) {
            std::cerr << output << ": error: cannot be written\n";
            return 1;
        }
    }
    std::filesystem::rename(temporary, target);
    engine.Shutdown();
    return 0;
}
