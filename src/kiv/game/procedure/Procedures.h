// The application's procedures: launch (language and sound settings), resource initialisation
// (package mode only), preload (config, data tables, dictionary, font), then the main procedure.
#pragma once

#include "framework/event/EventService.h"
#include "framework/procedure/ProcedureBase.h"
#include "kiv/game/LevelSceneManager.h"

#include <string>
#include <vector>

namespace KivSpace {

// Editor mode reads the text tables from the source assets; package mode checks the baked
// assets first and reads the byte tables.
enum class ResourceMode { Editor, Package };

class ProcedureLaunch : public framework::ProcedureBase {
public:
    explicit ProcedureLaunch(ResourceMode mode) : m_mode(mode) {}
    const char* Name() const override { return "ProcedureLaunch"; }
    void OnEnter(framework::ProcedureService& owner) override;
    void OnUpdate(framework::ProcedureService& owner, float, float) override;

private:
    ResourceMode m_mode;
};

class ProcedureInitResources : public framework::ProcedureBase {
public:
    const char* Name() const override { return "ProcedureInitResources"; }
    void OnEnter(framework::ProcedureService& owner) override;
    void OnUpdate(framework::ProcedureService& owner, float, float) override;
    bool Ready() const { return m_ready; }

private:
    bool m_ready = false;
    std::string m_missing;
};

class ProcedurePreload : public framework::ProcedureBase {
public:
    explicit ProcedurePreload(ResourceMode mode) : m_mode(mode) {}
    const char* Name() const override { return "ProcedurePreload"; }
    void OnEnter(framework::ProcedureService& owner) override;
    void OnUpdate(framework::ProcedureService& owner, float, float) override;
    // "Assets/GameMain/DataTables/<name>.<bytes|txt>"
    static std::string DataTableAssetPath(const std::string& name, bool fromBytes);

    // Real seconds the preload may take before what is still missing is reported.
    static constexpr float kTimeoutSeconds = 30.0f;

private:
    struct Item {
        std::string name;
        bool loaded = false;
        bool failed = false;
        std::string error;
    };
    Item& Track(std::string name);
    void Mark(const std::string& name, bool ok, const std::string& error = {});

    ResourceMode m_mode;
    std::vector<Item> m_items;
    bool m_reportedFailure = false;
    float m_seconds = 0.0f;
};

class ProcedureMain : public framework::ProcedureBase {
public:
    static constexpr bool UseNativeDialog = false;
    const char* Name() const override { return "ProcedureMain"; }
    void OnEnter(framework::ProcedureService& owner) override;
    void OnLeave(framework::ProcedureService& owner, bool isShutdown) override;

    void OnLevelSceneLoadUpdate(const std::string& sceneAseetName, const std::any& userData, float progress);
    void OnLevelSceneLoad(const std::string& sceneAseetName, const std::any& userData);

private:
    LevelSceneLoadUpate::Token m_updateToken = 0;
    LevelSceneLoad::Token m_loadToken = 0;
    // The four forms are the only way on from each step of the loop: a form that can not be
    // opened is a load failure, shown like the others.
    framework::EventService::Token m_formFailureToken = 0;
};

}  // namespace KivSpace
