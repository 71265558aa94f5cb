/*
 * Walks the application from start-up to the home level as a chain of procedures, each choosing
 * its successor in OnUpdate. Launch applies the saved language and sound settings, then goes
 * straight to preload in editor mode or through the package check otherwise. Preload starts its
 * loads in OnEnter and polls a list of named items that the load callbacks tick off, moving on
 * only when each one is loaded. The main procedure listens for scene and form events, then opens
 * the home level. A failure in the package check or the preload stops the chain, with a message on
 * the load failure panel.
 */
#include "kiv/game/procedure/Procedures.h"

#include "engine/core/Log.h"
#include "framework/config/ConfigService.h"
#include "framework/datatable/DataTableService.h"
#include "framework/localization/LocalizationService.h"
#include "framework/procedure/ProcedureService.h"
#include "framework/resource/ResourceService.h"
#include "framework/setting/SettingService.h"
#include "framework/sound/SoundService.h"
#include "framework/ui/UIEvents.h"
#include "kiv/data/DataRowTypes.h"
#include "kiv/game/Constant.h"
#include "kiv/game/FontAsset.h"
#include "kiv/game/Game.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/LoadFailure.h"
#include "kiv/game/UserComponent.h"
#include "kiv/services/ABTestHelper.h"
#include "kiv/stage/DoublyDoorManager.h"
#include "kiv/ui/SplashView.h"

namespace KivSpace {

namespace {
const engine::Logger s_log{"Procedure"};
}

// Launch -----------------------------------------------------------------------------------------

void ProcedureLaunch::OnEnter(framework::ProcedureService&) {
    // Both halves need the settings service; without it no language is set and no sound groups are
    // added. The language is set here, before preload asks the localization service for its
    // dictionary.
    framework::SettingService* settings = GameEntry::Setting;
    if (GameEntry::Localization && settings) {
        const std::string language = settings->GetString(Constant::Setting::Language, "English");
        GameEntry::Localization->SetLanguage(language);
    }
    if (GameEntry::Sound && settings) {
        struct Group {
            const char* name;
            std::string_view mutedKey;
            std::string_view volumeKey;
            float defaultVolume;
        };
        // Each row ties a group name to its saved mute and volume keys. The last number is the
        // volume used when nothing is saved, so on a first run music starts at 0.3 and the other
        // two groups at 1.0, none of them muted.
        const Group groups[] = {
            {"Music", Constant::Setting::MusicMuted, Constant::Setting::MusicVolume, 0.3f},
            {"Sound", Constant::Setting::SoundMuted, Constant::Setting::SoundVolume, 1.0f},
            {"UISound", Constant::Setting::UISoundMuted, Constant::Setting::UISoundVolume, 1.0f},
        };
        for (const Group& g : groups)
            GameEntry::Sound->AddSoundGroup(g.name, settings->GetBool(g.mutedKey, false),
                                            settings->GetFloat(g.volumeKey, g.defaultVolume));
    }
}

void ProcedureLaunch::OnUpdate(framework::ProcedureService& owner, float, float) {
    if (m_mode == ResourceMode::Editor) {
        owner.ChangeProcedure<ProcedurePreload>();
    } else {
        owner.ChangeProcedure<ProcedureInitResources>();
    }
}

// Resource initialisation ------------------------------------------------------------------------

void ProcedureInitResources::OnEnter(framework::ProcedureService&) {
    // The package's baked assets must all be there before anything asks for them.
    m_ready = true;
    // With no resource service there is nothing to check against, so m_ready stays true and the
    // next update moves on to preload.
    if (!GameEntry::Resource) return;
    // Only the baked data tables are checked here, always by their ".bytes" path. The loop does
    // not stop at the first gap, so the log lists each missing table.
    for (std::string_view table : kDataTableNames) {
        const std::string path = ProcedurePreload::DataTableAssetPath(std::string(table), true);
        if (GameEntry::Resource->Resolve(path).empty()) {
            s_log.Error("Resource '{}' is missing from the package; build the assets (kiv_assets) first.",
                        path);
            // m_ready is still true only at the first gap, so m_missing keeps the first missing
            // path and later ones are just logged.
            if (m_ready) m_missing = path;
            m_ready = false;
        }
    }
}

void ProcedureInitResources::OnUpdate(framework::ProcedureService& owner, float, float) {
    if (m_ready) {
        owner.ChangeProcedure<ProcedurePreload>();
    } else if (!m_missing.empty()) {
        LoadFailurePanel::Report("The game can not start: the resource '" + m_missing +
                                 "' is missing from the package.");
        // Emptying the path makes the report a one-time event. m_ready stays false, so later
        // updates do nothing and the application stays in this procedure.
        m_missing.clear();
    }
}

// Preload ----------------------------------------------------------------------------------------

std::string ProcedurePreload::DataTableAssetPath(const std::string& name, bool fromBytes) {
    return "Assets/GameMain/DataTables/" + name + "." + (fromBytes ? "bytes" : "txt");
}

// Adds an item that is neither loaded nor failed. The returned reference points into m_items, so
// it is good only until the next Track call, which may move the vector's storage.
ProcedurePreload::Item& ProcedurePreload::Track(std::string name) {
    Item item;
    item.name = std::move(name);
    m_items.push_back(std::move(item));
    return m_items.back();
}

// Finds the item by exact name and records the outcome; an unknown name is ignored without a word.
// The names given to Track and Mark must therefore match letter for letter, or the item stays
// unfinished until the timeout reports it.
void ProcedurePreload::Mark(const std::string& name, bool ok, const std::string& error) {
    for (Item& item : m_items) {
        if (item.name != name) continue;
        (ok ? item.loaded : item.failed) = true;
        item.error = error;
        return;
    }
}

void ProcedurePreload::OnEnter(framework::ProcedureService&) {
    // Starts from a clean slate, so a second entry does not inherit finished items, an old failure
    // or time already spent.
    m_items.clear();
    m_reportedFailure = false;
    m_seconds = 0.0f;
    const bool bytes = m_mode == ResourceMode::Package;

    // Each item is tracked before its load is requested. A callback that ran inside the load call
    // would otherwise find no entry to mark, and the item would wait until the timeout.
    Track("Config.DefaultConfig");
    // The config, data table, localization and resource services are used without a null check
    // from here on, so they must exist before this procedure is entered. The callbacks capture
    // this, so the procedure has to outlive the loads it starts.
    GameEntry::Config->LoadConfig(
        "DefaultConfig", "Assets/GameMain/Configs/DefaultConfig.txt", Constant::AssetPriority::DataTableAsset,
        {[this](const std::string&, const std::string&, float) { Mark("Config.DefaultConfig", true); },
         [this](const std::string&, const std::string&, const std::string& error) {
             s_log.Error("Can not load config 'DefaultConfig': {}", error);
             Mark("Config.DefaultConfig", false, error);
         }});

    for (std::string_view table : kDataTableNames) {
        const std::string name(table);
        Track("DataTable." + name);
        // The callbacks rebuild the item name from the table name they are handed, so that name
        // must equal the one passed in here. The failure text also carries the path, which tells
        // whether the text or the byte table was wanted.
        GameEntry::DataTable->LoadDataTable(
            name, DataTableAssetPath(name, bytes), Constant::AssetPriority::DataTableAsset,
            {[this](const std::string& t, const std::string&, float) { Mark("DataTable." + t, true); },
             [this](const std::string& t, const std::string& path, const std::string& error) {
                 s_log.Error("Can not load data table '{}' from '{}': {}", t, path, error);
                 Mark("DataTable." + t, false, path + ": " + error);
             }});
    }

    Track("Dictionary.Default");
    GameEntry::Localization->LoadDictionary(
        "Default", "Assets/GameMain/Localization/Default.json", Constant::AssetPriority::DataTableAsset,
        {[this](const std::string&, const std::string&, float) { Mark("Dictionary.Default", true); },
         [this](const std::string&, const std::string&, const std::string& error) {
             s_log.Error("Can not load dictionary 'Default': {}", error);
             Mark("Dictionary.Default", false, error);
         }});

    Track("Font.LiberationSans SDF");
    framework::LoadAssetCallbacks font;
    font.onSuccess = [this](const std::string&, const std::string& text, float) {
        // The font text is checked before the item is marked, so it counts as loaded only after
        // CheckFontAsset has returned.
        CheckFontAsset(text, "Fonts/LiberationSans SDF.asset");
        Mark("Font.LiberationSans SDF", true);
    };
    font.onFailure = [this](const std::string& path, const std::string& error) {
        s_log.Error("Can not load font '{}': {}", path, error);
        Mark("Font.LiberationSans SDF", false, error);
    };
    GameEntry::Resource->LoadAsset("Assets/GameMain/Fonts/LiberationSans SDF.asset",
                                   Constant::AssetPriority::FontAsset, std::move(font));
}

void ProcedurePreload::OnUpdate(framework::ProcedureService& owner, float, float realElapseSeconds) {
    // After a report the procedure is finished for good: a load that completes late can no longer
    // start the game behind the failure message.
    if (m_reportedFailure) return;
    // Real time is counted, not game time, so a scaled or paused game clock does not stretch the
    // limit.
    m_seconds += realElapseSeconds;
    bool all = true;
    const Item* waiting = nullptr;
    for (const Item& item : m_items) {
        if (item.failed) {
            // Without its config, tables, text or font the game has nothing to play: say so on
            // screen instead of showing a still splash for ever.
            m_reportedFailure = true;
            LoadFailurePanel::Report("Preload of '" + item.name + "' failed; the game can not start. " +
                                     item.error);
            return;
        }
        // Keeps the first unfinished item in tracking order, to be named if the time runs out.
        if (!item.loaded && !waiting) waiting = &item;
        all = all && item.loaded;
    }
    // Completion is tested before the time limit, so loads that finish in the very update that
    // passes 30 seconds still start the game.
    if (all) {
        owner.ChangeProcedure<ProcedureMain>();
    } else if (m_seconds > kTimeoutSeconds && waiting) {
        m_reportedFailure = true;
        LoadFailurePanel::Report("Preload of '" + waiting->name + "' did not finish within " +
                                 std::to_string(static_cast<int>(kTimeoutSeconds)) +
                                 " seconds; the game can not start.");
    }
}

// Main -------------------------------------------------------------------------------------------

void ProcedureMain::OnEnter(framework::ProcedureService&) {
    if (GameEntry::User) {
        // The user's record is read and its level id wrapped before LoadHome below, so the home
        // level is loaded with both already settled.
        GameEntry::User->userSetting = GameEntry::User->GetUser();
        GameEntry::User->WrapLogicLevelId();
    }
    // The listeners are added before LoadHome, so a notification sent during that call is not
    // missed. The tokens are kept because they are the only means of removing the listeners again.
    LevelSceneManager* scenes = LevelSceneManager::Instance();
    m_updateToken = scenes->OnLevelSceneLoadUpdate.Add(
        [this](const std::string& name, const std::any& userData, float progress) {
            OnLevelSceneLoadUpdate(name, userData, progress);
        });
    m_loadToken = scenes->OnLevelSceneLoad.Add(
        [this](const std::string& name, const std::any& userData) { OnLevelSceneLoad(name, userData); });
    if (GameEntry::Event)
        m_formFailureToken = GameEntry::Event->Subscribe<framework::OpenUIFormFailureEventArgs>(
            [](const void*, const framework::OpenUIFormFailureEventArgs& e) {
                LoadFailurePanel::Report("The form '" + e.UIFormAssetName +
                                         "' could not be opened: " + e.ErrorMessage);
            });
    Game::Instance()->LoadHome();
    DoublyDoorManager::Instance()->Init();
    // Made here, not at the first fight or fall that reads the switches: nothing is made in play.
    ABTestHelper::Instance();
}

void ProcedureMain::OnLeave(framework::ProcedureService&, bool) {
    // A token of zero means nothing was subscribed, as when there was no event service on entry.
    if (GameEntry::Event && m_formFailureToken)
        GameEntry::Event->Unsubscribe(framework::OpenUIFormFailureEventArgs::EventId(), m_formFailureToken);
    m_formFailureToken = 0;
    // Asks first whether the manager still exists, since leaving can happen while the application
    // is being torn down.
    if (!LevelSceneManager::HasInstance()) return;
    LevelSceneManager::Instance()->OnLevelSceneLoadUpdate.Remove(m_updateToken);
    LevelSceneManager::Instance()->OnLevelSceneLoad.Remove(m_loadToken);
}

void ProcedureMain::OnLevelSceneLoadUpdate(const std::string&, const std::any&, float progress) {
    // Works once: the listener takes itself away, so only the first progress value reaches the
    // splash from here.
    LevelSceneManager::Instance()->OnLevelSceneLoadUpdate.Remove(m_updateToken);
    m_updateToken = 0;
    if (SplashView* splash = SplashView::Instance()) splash->SetRealProgress(progress);
}

// Also works once: the first loaded scene starts the splash's dismissal, and later level loads do
// not start it again. With no splash on screen only the listener is removed.
void ProcedureMain::OnLevelSceneLoad(const std::string&, const std::any&) {
    LevelSceneManager::Instance()->OnLevelSceneLoad.Remove(m_loadToken);
    m_loadToken = 0;
    if (SplashView* splash = SplashView::Instance()) splash->StartRoutine(splash->DismissAnim());
}

}  // namespace KivSpace
