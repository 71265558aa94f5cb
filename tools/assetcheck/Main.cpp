// kiv-assetcheck: reads every shipped asset the way the game reads it, strictly.
//
//     kiv-assetcheck [--assets DIR]
//
// DIR (the project's assets folder by default) is read through the game's own readers: the
// materials, every data table's text form, the config, the dictionary, the font, the game settings, every
// entity and form prefab (built into objects) and every scene (loaded, with the item trees its HUD
// keeps built once, and unloaded). The game
// logs what it finds wrong with a file and goes on; here every such warning or error is a problem:
// one line on stdout each ("warning: Scenes/Level_03.scene: /roots/2/components/1/isTriger:
// unknown key: ..."), and the exit status is 1 when there was any, 2 when DIR can not be read.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/render/MaterialLibrary.h"
#include "framework/GameEntry.h"
#include "framework/config/ConfigService.h"
#include "framework/datatable/DataTableService.h"
#include "framework/localization/LocalizationService.h"
#include "framework/resource/ResourceService.h"
#include "kiv/data/DataRowTypes.h"
#include "kiv/game/ConfigKeys.h"
#include "kiv/game/FontAsset.h"
#include "kiv/game/GameApp.h"
#include "kiv/game/GameSetting.h"
#include "kiv/ui/HUDComponent.h"

#include <spdlog/sinks/sink.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::optional<std::string> ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The files of `folder` ending in `extension`, by name, as paths under `root`.
std::vector<fs::path> FilesIn(const fs::path& root, const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(root / folder, error))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(folder / entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

// Files that hold no keys for the game's readers: the sounds (wave data, and their notes), the
// curve knots (read by tools/tables/make_curves.py, which refuses a key it does not know, and
// checked by scripts/check generated) and the folder's build files.
bool NotForThisTool(std::string_view name) {
    return name.starts_with("Sounds/") || name.starts_with("DataTables/Curves/") ||
           name.ends_with(".cmake") || name == "CMakeLists.txt";
}

class Checker {
public:
    Checker(fs::path root) : m_root(std::move(root)) {
        KivSpace::RegisterGameComponents(m_engine.Factory());
        m_engine.SetService<engine::MaterialLibrary>(&m_materials);
        KivSpace::RegisterDataRowTypes(m_tables);
        // Components that fetch their own asset when they wake (the game settings) find it here.
        m_resources.AddRoot(m_root);
        framework::GameEntry::Resource = &m_resources;
    }
    ~Checker() {
        framework::GameEntry::Resource = nullptr;
        m_engine.SetService<engine::MaterialLibrary>(nullptr);
    }

    // The files of a folder the game needs some of; none is a problem of its own.
    std::vector<fs::path> Needed(const fs::path& folder, std::string_view extension) {
        std::vector<fs::path> files = FilesIn(m_root, folder, extension);
        if (files.empty())
            Problem("error: " + folder.generic_string() + ": no '" + std::string(extension) + "' files");
        return files;
    }

    // Each reader gets the file's text and its name under the assets folder.
    template <typename Read>
    void Check(const fs::path& file, Read&& read) {
        const std::string name = file.generic_string();
        const std::optional<std::string> text = ReadText(m_root / file);
        if (!text) {
            Problem("error: " + name + ": can not be read");
            return;
        }
        ++m_files;
        m_read.insert(name);
        read(*text, name);
    }

    // Every file of the folder is read above, or is one of the kinds no key reader has: a file
    // added where this tool does not look is named instead of passing unread.
    void CheckEveryFileRead() {
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(m_root, error); !error && it != fs::end(it);
             it.increment(error)) {
            if (!it->is_regular_file()) continue;
            const std::string name = fs::relative(it->path(), m_root).generic_string();
            if (m_read.contains(name) || NotForThisTool(name)) continue;
            Problem("warning: " + name + ": no reader of this check reads it (add it to kiv-assetcheck)");
        }
    }

    void Run() {
        Check("Materials/Materials.json",
              [&](const std::string& text, const std::string& name) { m_materials.Load(text, name); });
        for (const fs::path& file : Needed("DataTables", ".txt")) {
            Check(file, [&](const std::string& text, const std::string& name) {
                m_tables.CreateDataTable(file.stem().string(), text, framework::DataTableFormat::Text, name);
            });
        }
        Check("Configs/DefaultConfig.txt", [&](const std::string& text, const std::string& name) {
            framework::ConfigService config;
            config.ParseConfig(text, name);
            CheckConfigKeys(config, name);
        });
        Check("Localization/Default.json", [&](const std::string& text, const std::string& name) {
            framework::LocalizationService dictionary;
            dictionary.ParseDictionary(text, name);
        });
        Check("Fonts/LiberationSans SDF.asset", [&](const std::string& text, const std::string& name) {
            KivSpace::CheckFontAsset(text, name);
        });
        Check("Settings/GameSetting.json", [&](const std::string& text, const std::string& name) {
            KivSpace::GameSettingSo setting;
            KivSpace::GameSettingSo::Parse(text, name, setting);
        });
        std::vector<fs::path> prefabs = Needed("Entities", ".prefab");
        for (const fs::path& form : Needed(fs::path("UI") / "UIForms", ".prefab"))
            prefabs.push_back(form);
        for (const fs::path& file : prefabs) {
            Check(file, [&](const std::string& text, const std::string& name) {
                const std::unique_ptr<engine::Prefab> prefab = engine::Prefab::Parse(text, name);
                if (!prefab) return;
                if (engine::GameObject* object = m_engine.Instantiate(*prefab)) m_engine.Destroy(*object);
                m_engine.Frame(0.0f);
            });
        }
        for (const fs::path& file : Needed("Scenes", ".scene")) {
            Check(file, [&](const std::string& text, const std::string& name) {
                engine::Scene* scene =
                    m_engine.LoadScene(text, "Assets/GameMain/Scenes/" + file.filename().string(), name);
                if (!scene) return;
                ReadItemTemplates(*scene);
                m_engine.UnloadScene(*scene);
                m_engine.Frame(0.0f);
            });
        }
    }

    // The config is read by key where each value is used: its entries are matched against the
    // keys the game reads.
    void CheckConfigKeys(const framework::ConfigService& config, const std::string& name) {
        const auto& read = KivSpace::config::kKeys;
        for (std::string_view key : config.Keys())
            if (std::find(read.begin(), read.end(), key) == read.end())
                Problem("warning: " + name + ": " + std::string(key) +
                        ": unknown key: nothing reads it (misspelled?)");
        for (std::string_view key : read)
            if (!config.HasConfig(key))
                Problem("warning: " + name + ": " + std::string(key) +
                        ": missing: the game reads it and keeps its own value");
    }

    // The HUD's item trees are kept as read and built only when an item is shown in play: one of
    // each is built here, so their keys are checked like the rest of the scene's.
    void ReadItemTemplates(engine::Scene& scene) {
        std::vector<KivSpace::HUDComponent*> huds;
        for (int i = 0; i < scene.RootCount(); ++i)
            scene.GetRoot(i)->GetComponentsInChildren(huds, true);
        for (KivSpace::HUDComponent* hud : huds)
            for (KivSpace::HUDGroup& group : hud->m_HUDGroups)
                if (const auto& item = group.Manager().m_HUDItemTemplate)
                    if (engine::GameObject* object = m_engine.Instantiate(*item, &hud->GetGameObject()))
                        m_engine.Destroy(*object);
    }

    void Problem(const std::string& line) { m_extra.push_back(line); }
    int Files() const { return m_files; }
    const std::vector<std::string>& Extra() const { return m_extra; }

private:
    fs::path m_root;
    std::set<std::string> m_read;
    framework::ResourceService m_resources;
    engine::Engine m_engine;
    engine::MaterialLibrary m_materials;
    framework::DataTableService m_tables;
    int m_files = 0;
    std::vector<std::string> m_extra;
};

// "[Asset] Scenes/Level_03.scene: ..." -> "Scenes/Level_03.scene: ...".
std::string WithoutTag(const std::string& line) {
    if (line.starts_with('['))
        if (const size_t close = line.find("] "); close != std::string::npos) return line.substr(close + 2);
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets = KIV_SOURCE_ASSETS_DIR;
    CLI::App cli{"Reads every shipped asset through the game's readers and fails on any warning."};
    cli.add_option("--assets", assets, "The assets folder")->capture_default_str();
    CLI11_PARSE(cli, argc, argv);

    const fs::path root(assets);
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        std::cerr << "kiv-assetcheck: '" << assets << "' is not a folder\n";
        return 2;
    }
    // Everything the readers say is caught here, and nothing goes to the console on its own.
    engine::log::Init();
    engine::log::SetLevel(spdlog::level::warn);
    engine::LogCapture capture;
    engine::log::Get()->sinks().front()->set_level(spdlog::level::off);

    int problems = 0;
    int files = 0;
    {
        Checker checker(root);
        checker.Run();
        checker.CheckEveryFileRead();
        files = checker.Files();
        for (const std::string& line : checker.Extra()) {
            std::cout << line << '\n';
            ++problems;
        }
    }
    // A file read twice (the game settings: once here, once by the component that wakes with
    // them) says the same thing twice.
    std::set<std::string> said;
    for (const engine::LogCapture::Line& line : capture.Lines()) {
        if (line.level < spdlog::level::warn || !said.insert(line.text).second) continue;
        std::cout << (line.level == spdlog::level::warn ? "warning: " : "error: ") << WithoutTag(line.text)
                  << '\n';
        ++problems;
    }
    if (problems > 0) {
        std::cout << "kiv-assetcheck: " << problems << " problem(s) in the assets of " << files << " files\n";
        return 1;
    }
    std::cout << "kiv-assetcheck: " << files << " files, no problems\n";
    return 0;
}
