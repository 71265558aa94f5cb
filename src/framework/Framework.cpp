/*
 * Builds the game's services in dependency order, exposes them through the static GameEntry
 * pointers, and forwards the engine's per-frame update to those that need one. The constructor
 * creates and publishes the services before registering with the engine, and the destructor undoes
 * this after Shutdown. Shutdown and Update share one flag: once it is set, later calls to either
 * do nothing, although the service objects live on until the Framework itself is destroyed.
 */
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

// These stay null until a Framework constructor publishes its services, and go back to null in its
// destructor, so code running outside that span must check before using them.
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
    // Created first because most later services are handed a pointer or reference to it. The
    // members are declared resource first as well, so it is destroyed after the services that hold
    // it.
    m_resource = std::make_unique<ResourceService>();
    // Reads m_options, not the parameter, which has already been moved from. Roots are added in
    // list order, which is the order they are searched.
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
    m_sound = std::make_unique<SoundService>(m_resource.get());
    m_procedure = std::make_unique<ProcedureService>();

    // GameEntry is filled only once every service exists, and before the settings load and the
    // first update.
    Publish(true);

    m_setting->Load();
    // Before every other system: components see this frame's finished loads and events.
    engine.AddSystem(*this, -1000);
}

Framework::~Framework() {
    // Shutdown runs while GameEntry is still set, so code called as the services wind down can
    // still reach them. The pointers are cleared before the members are destroyed.
    Shutdown();
    m_engine.RemoveSystem(*this);
    Publish(false);
}

void Framework::Publish(bool on) {
    GameEntry::Base = on ? &m_engine : nullptr;
    GameEntry::Resource = on ? m_resource.get() : nullptr;
    GameEntry::DataTable = on ? m_dataTable.get() : nullptr;
    GameEntry::Config = on ? m_config.get() : nullptr;
    GameEntry::Setting = on ? m_setting.get() : nullptr;
    GameEntry::Event = on ? m_event.get() : nullptr;
    GameEntry::Scene = on ? m_scene.get() : nullptr;
    GameEntry::Entity = on ? m_entity.get() : nullptr;
    GameEntry::UI = on ? m_ui.get() : nullptr;
    GameEntry::Localization = on ? m_localization.get() : nullptr;
    GameEntry::ObjectPool = on ? m_objectPool.get() : nullptr;
    GameEntry::Sound = on ? m_sound.get() : nullptr;
    GameEntry::Procedure = on ? m_procedure.get() : nullptr;
}

void Framework::Shutdown() {
    // The flag is set before any service is stopped, so a nested call, or the destructor after an
    // explicit Shutdown, returns at once.
    if (m_shutDown) return;
    m_shutDown = true;
    m_procedure->Shutdown();
    m_entity->Shutdown();
    m_ui->Shutdown();
    m_sound->StopAllSounds();
    m_objectPool->Shutdown();
    // Saved after the procedure, entities and forms have ended, so settings they change on the way
    // out are kept.
    if (m_setting->HasUnsavedChanges()) m_setting->Save();
    m_event->Shutdown();
}

void Framework::Update(float dt) {
    if (m_shutDown) return;
    // Entities, forms and the procedure get both the engine's dt and this unscaled delta, so they
    // can keep real time when game time is scaled.
    const float real = m_engine.GetTime().unscaledDeltaTime;
    m_event->Update();
    m_resource->Update();
    m_scene->Update();
    m_entity->Update(dt, real);
    m_ui->Update(dt, real);
    m_procedure->Update(dt, real);
    m_sound->Update();
    // The pool takes the running unscaled time, not a delta like its neighbours.
    m_objectPool->Update(m_engine.GetTime().unscaledTime);
    m_setting->Update(real);
}

}  // namespace framework
