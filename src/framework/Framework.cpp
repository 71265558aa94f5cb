#include "framework/Framework.h"

#include "engine/core/Log.h"
#include "framework/GameEntry.h"
#include "framework/config/ConfigService.h"
#include "framework/datatable/DataTableService.h"
#include "framework/entity/EntityService.h"
#include "framework/event/EventService.h"
#include "framework/localization/LocalizationService.h"
#include "framework/objectpool/ObjectPool.h"
#include "framework/procedure/ProcedureService.h"
#include "framework/resource/ResourceService.h"
#include "framework/scene/SceneService.h"
#include "framework/setting/SettingService.h"
#include "framework/sound/SoundService.h"
#include "framework/ui/UIService.h"

namespace framework {

engine::Engine* GameEntry::Base = nullptr;
ResourceService* GameEntry::Resource = nullptr;
DataTableService* GameEntry::DataTable = nullptr;
ConfigService* GameEntry::Config = nullptr;
SettingService* GameEntry::Setting = nullptr;
EventService* GameEntry::Event = nullptr;
SceneService* GameEntry::Scene = nullptr;
EntityService* GameEntry::Entity = nullptr;
UIService* GameEntry::UI = nullptr;
LocalizationService* GameEntry::Localization = nullptr;
ObjectPoolService* GameEntry::ObjectPool = nullptr;
SoundService* GameEntry::Sound = nullptr;
ProcedureService* GameEntry::Procedure = nullptr;

Framework::Framework(engine::Engine& engine, FrameworkOptions options)
    : m_engine(engine), m_options(std::move(options)) {
    m_resource = std::make_unique<ResourceService>();
    for (const auto& root : m_options.assetRoots)
        m_resource->AddRoot(root);
    m_event = std::make_unique<EventService>();
    m_dataTable = std::make_unique<DataTableService>(m_resource.get());
    m_config = std::make_unique<ConfigService>(m_resource.get());
    m_setting = std::make_unique<SettingService>(m_options.dataDirectory / "settings.json");
    m_localization = std::make_unique<LocalizationService>(m_resource.get());
    m_scene = std::make_unique<SceneService>(engine, *m_resource, *m_event);
    m_entity = std::make_unique<EntityService>(engine, *m_resource, *m_event);
    m_ui = std::make_unique<UIService>(engine, *m_resource, *m_event);
    m_objectPool = std::make_unique<ObjectPoolService>();
    m_sound = std::make_unique<SoundService>();
    m_procedure = std::make_unique<ProcedureService>();

    GameEntry::Base = &engine;
    GameEntry::Resource = m_resource.get();
    GameEntry::DataTable = m_dataTable.get();
    GameEntry::Config = m_config.get();
    GameEntry::Setting = m_setting.get();
    GameEntry::Event = m_event.get();
    GameEntry::Scene = m_scene.get();
    GameEntry::Entity = m_entity.get();
    GameEntry::UI = m_ui.get();
    GameEntry::Localization = m_localization.get();
    GameEntry::ObjectPool = m_objectPool.get();
    GameEntry::Sound = m_sound.get();
    GameEntry::Procedure = m_procedure.get();

    m_setting->Load();
    // Before every other system: components see this frame's finished loads and events.
    engine.AddSystem(*this, -1000);
}

Framework::~Framework() {
    Shutdown();
    m_engine.RemoveSystem(*this);
    GameEntry::Base = nullptr;
    GameEntry::Resource = nullptr;
    GameEntry::DataTable = nullptr;
    GameEntry::Config = nullptr;
    GameEntry::Setting = nullptr;
    GameEntry::Event = nullptr;
    GameEntry::Scene = nullptr;
    GameEntry::Entity = nullptr;
    GameEntry::UI = nullptr;
    GameEntry::Localization = nullptr;
    GameEntry::ObjectPool = nullptr;
    GameEntry::Sound = nullptr;
    GameEntry::Procedure = nullptr;
}

void Framework::Shutdown() {
    if (m_shutDown) return;
    m_shutDown = true;
    m_procedure->Shutdown();
    m_entity->Shutdown();
    m_ui->Shutdown();
    m_sound->StopAllSounds();
    m_objectPool->Shutdown();
    if (m_setting->HasUnsavedChanges()) m_setting->Save();
    m_event->Shutdown();
}

void Framework::Update(float dt) {
    if (m_shutDown) return;
    const float real = m_engine.GetTime().unscaledDeltaTime;
    m_event->Update();
    m_resource->Update();
    m_scene->Update();
    m_entity->Update(dt, real);
    m_ui->Update(dt, real);
    m_procedure->Update(dt, real);
    m_sound->Update();
    m_objectPool->Update(m_engine.GetTime().unscaledTime);
    m_setting->Update();
}

}  // namespace framework
