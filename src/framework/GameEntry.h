// The registry through which the game reaches the framework's services (GameEntry::Entity,
// GameEntry::UI, ...). The one global of the design: set by Framework while it lives, null
// otherwise. The game extends it with its own components.
#pragma once

namespace engine {
class Engine;
}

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

class GameEntry {
public:
    static engine::Engine* Base;
    static ResourceService* Resource;
    static DataTableService* DataTable;
    static ConfigService* Config;
    static SettingService* Setting;
    static EventService* Event;
    static SceneService* Scene;
    static EntityService* Entity;
    static UIService* UI;
    static LocalizationService* Localization;
    static ObjectPoolService* ObjectPool;
    static SoundService* Sound;
    static ProcedureService* Procedure;
};

}  // namespace framework
