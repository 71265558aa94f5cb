// Owns every framework service and ticks them once per frame, before the components' updates:
// queued events of the last frame are delivered first, then finished asset loads complete, then
// scenes, entities, forms and the current procedure update. While it lives, GameEntry points at
// its services.
#pragma once

#include "engine/core/Engine.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace framework {

class ConfigService;
class DataTableService;
class EntityService;
class EventService;
class LocalizationService;
class ObjectPoolService;
class ProcedureService;
class ResourceService;
class SceneService;
class SettingService;
class SoundService;
class UIService;

struct FrameworkOptions {
    // Where settings and logs are kept (the user data directory).
    std::filesystem::path dataDirectory;
    // Folders that "Assets/GameMain/..." paths resolve into, searched in order.
    std::vector<std::filesystem::path> assetRoots;
};

class Framework : public engine::EngineSystem {
public:
    Framework(engine::Engine& engine, FrameworkOptions options);
    ~Framework() override;
    Framework(const Framework&) = delete;
    Framework& operator=(const Framework&) = delete;

    void Update(float dt) override;
    // Hides entities, closes forms, leaves the procedure and saves settings; the destructor
    // calls it too.
    void Shutdown();

    engine::Engine& Engine() const { return m_engine; }
    const FrameworkOptions& Options() const { return m_options; }
    ResourceService& Resource() const { return *m_resource; }
    DataTableService& DataTable() const { return *m_dataTable; }
    ConfigService& Config() const { return *m_config; }
    SettingService& Setting() const { return *m_setting; }
    EventService& Event() const { return *m_event; }
    SceneService& Scene() const { return *m_scene; }
    EntityService& Entity() const { return *m_entity; }
    UIService& UI() const { return *m_ui; }
    LocalizationService& Localization() const { return *m_localization; }
    ObjectPoolService& ObjectPool() const { return *m_objectPool; }
    SoundService& Sound() const { return *m_sound; }
    ProcedureService& Procedure() const { return *m_procedure; }

private:
    // Points GameEntry at the services (or at nothing).
    void Publish(bool on);

    engine::Engine& m_engine;
    FrameworkOptions m_options;
    std::unique_ptr<ResourceService> m_resource;
    std::unique_ptr<EventService> m_event;
    std::unique_ptr<DataTableService> m_dataTable;
    std::unique_ptr<ConfigService> m_config;
    std::unique_ptr<SettingService> m_setting;
    std::unique_ptr<LocalizationService> m_localization;
    std::unique_ptr<SceneService> m_scene;
    std::unique_ptr<EntityService> m_entity;
    std::unique_ptr<UIService> m_ui;
    std::unique_ptr<ObjectPoolService> m_objectPool;
    std::unique_ptr<SoundService> m_sound;
    std::unique_ptr<ProcedureService> m_procedure;
    bool m_shutDown = false;
};

}  // namespace framework
