// An engine with the whole framework over a fresh asset folder that each test fills with the scene,
// entity and form files it needs, and a journal where test hooks and event handlers write what
// happened, in order.
#pragma once

#include "TempDir.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "framework/Framework.h"
#include "framework/event/EventService.h"
#include "framework/resource/ResourceService.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kivtest {

// A component the asset files can name, to show that an object really came from its file.
class Marker : public engine::Component {
public:
    Marker() { SetTickMask(kTickNone); }
    void Read(const engine::Fields& fields) override { fields.Get("label", label); }
    std::string label;
};

// User data as the journal writes it: ints and strings as they are, nothing as "-".
inline std::string Ud(const std::any& userData) {
    if (!userData.has_value()) return "-";
    if (const int* i = std::any_cast<int>(&userData)) return std::to_string(*i);
    if (const std::string* s = std::any_cast<std::string>(&userData)) return *s;
    if (const char* const* c = std::any_cast<const char*>(&userData)) return *c;
    return "?";
}

class FrameworkTest : public ::testing::Test {
protected:
    FrameworkTest() {
        engine.Factory().Register<Marker>("Marker");
        framework::FrameworkOptions options;
        options.dataDirectory = dir.Path() / "data";
        options.assetRoots = {dir.Path() / "assets"};
        fw = std::make_unique<framework::Framework>(engine, std::move(options));
    }
    ~FrameworkTest() override { fw.reset(); }

    // `assetPath` is the game's "Assets/GameMain/..." path of the file.
    void WriteAsset(std::string_view assetPath, std::string_view text) {
        dir.Write(std::filesystem::path("assets") /
                      assetPath.substr(framework::ResourceService::kAssetPrefix.size()),
                  text);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine.Frame(0.016f);
    }
    // Writes `describe(event)` to the journal whenever the event is delivered.
    template <typename E>
    void Record(std::function<std::string(const E&)> describe) {
        fw->Event().Subscribe<E>([this, describe = std::move(describe)](const void*, const E& e) {
            journal.push_back(describe(e));
        });
    }
    // The journal lines that begin with `prefix`.
    std::vector<std::string> Lines(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const auto& line : journal)
            if (line.starts_with(prefix)) out.push_back(line);
        return out;
    }

    // Declared first: the hooks of objects that die with the engine still write here.
    std::vector<std::string> journal;
    TempDir dir;
    engine::Engine engine;
    std::unique_ptr<framework::Framework> fw;
};

}  // namespace kivtest
