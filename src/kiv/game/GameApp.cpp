/*
 * Puts the whole game together on top of an engine and takes it down again. The constructor builds
 * the engine systems, the framework and the game's own services, publishes the services through
 * GameEntry, and registers everything scenes and procedures will ask for by name or type. Start
 * then loads the materials and the launch scene and starts the first procedure. The destructor
 * stops the framework and the engine while the services they may call still exist, and only then
 * clears the shared pointers.
 */
#include "kiv/game/GameApp.h"

#include "engine/EngineSystems.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "framework/Framework.h"
#include "framework/datatable/DataTableService.h"
#include "framework/entity/EntityService.h"
#include "framework/procedure/ProcedureService.h"
#include "framework/resource/ResourceService.h"
#include "framework/setting/SettingService.h"
#include "framework/ui/UIService.h"
#include "kiv/camera/Camerafollow.h"
#include "kiv/camera/GameViewPortComponent.h"
#include "kiv/camera/ViewPortComponent.h"
#include "kiv/data/DataRowTypes.h"
#include "kiv/data/EntityData.h"
#include "kiv/debug/Debugging.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/GameSetting.h"
#include "kiv/game/StageIndexComponent.h"
#include "kiv/game/UserComponent.h"
#include "kiv/racers/PlayerRenderEntity.h"
#include "kiv/services/AdComponent.h"
#include "kiv/services/KivGameAnalytics.h"
#include "kiv/services/KivSound.h"
#include "kiv/services/NativeComponent.h"
#include "kiv/stage/BrickComponent.h"
#include "kiv/stage/CheckPlayerEntity.h"
#include "kiv/stage/CheckRowComponent.h"
#include "kiv/stage/EggShell.h"
#include "kiv/stage/FinshlineComponent.h"
#include "kiv/ui/ColorManager.h"
#include "kiv/ui/CommonButton.h"
#include "kiv/ui/Forms.h"
#include "kiv/ui/HUDComponent.h"
#include "kiv/ui/KivCanvasScaler.h"
#include "kiv/ui/MatManager.h"
#include "kiv/ui/SplashView.h"

namespace KivSpace {

// GameApp points User, AD and Native at objects it owns and nulls them in its destructor; it never
// sets HUD.
UserComponent* GameEntry::User = nullptr;
HUDComponent* GameEntry::HUD = nullptr;
AdComponent* GameEntry::AD = nullptr;
NativeComponent* GameEntry::Native = nullptr;

namespace {
const engine::Logger s_log{"Game"};
constexpr const char* kLaunchScene = "Assets/GameMain/Scenes/Launch.scene";
constexpr const char* kMaterials = "Assets/GameMain/Materials/Materials.json";
constexpr const char* kEntityGroups[] = {"Player", "Default",     "Foods",    "Effect",
                                         "Door",   "CheckPlayer", "EggShell", "LevelUI"};
}  // namespace

// Only switches pairs off; a pair not named here keeps the setting the physics world already has.
void SetUpLayerCollisions(const engine::LayerTable& layers, engine::PhysicsWorld& physics) {
    const int ground = layers.NameToLayer("Ground");
    const int player = layers.NameToLayer("Player");
    const int body = layers.NameToLayer("PlayerBody");
    const int food = layers.NameToLayer("Food");
    const int trigger = layers.NameToLayer("Trigger");
    // The loop below runs over every layer index but the ground's, so it also stops debris from
    // meeting debris.
    const int debris = layers.NameToLayer("Debris");
    auto off = [&](int a, int b) {
        // A negative index stands for a name that is not in the layer table; its pairs are
        // skipped.
        if (a >= 0 && b >= 0) physics.SetLayerCollision(a, b, false);
    };
    // Ragdoll parts tumble on the ground and meet nothing else: not their own racer's movement,
    // not the triggers of foods and doors.
    for (int other = 0; other < engine::LayerTable::kCount; ++other)
        if (other != ground) off(debris, other);
    // Racers stand on the ground by ray casts, so their triggers need no contact with it; a racer
    // takes foods with its own trigger, while its body meets racers, checkpoints and stage markers.
    off(ground, player);
    off(ground, body);
    off(ground, food);
    off(food, food);
    off(food, body);
    off(player, player);
    off(player, body);
    // Among the named layers this leaves on what the game needs: Player with Food, PlayerBody with
    // PlayerBody, and PlayerBody with Trigger.
    off(trigger, player);
    off(trigger, food);
    off(trigger, ground);
}

// The string is the name a component is created by, so renaming one here means renaming it in the
// scenes and prefabs that use it. This has to run before a scene is loaded.
void RegisterGameComponents(engine::ComponentFactory& factory) {
    engine::RegisterEngineComponents(factory);
    factory.Register<GameSetting>("GameSetting");
    factory.Register<SplashView>("SplashView");
    factory.Register<StageIndexComponent>("StageIndexComponent");
    factory.Register<FoodsStageIndex>("FoodsStageIndex");
    factory.Register<Camerafollow>("Camerafollow");
    factory.Register<ViewPortComponent>("ViewPortComponent");
    factory.Register<GameViewPortComponent>("GameViewPortComponent");
    factory.Register<FinshlineComponent>("FinshlineComponent");
    factory.Register<MatManager>("MatManager");
    factory.Register<ColorManager>("ColorManager");
    factory.Register<CommonButton>("CommonButton");
    factory.Register<KivCanvasScaler>("KivCanvasScaler");
    factory.Register<HomeForm>("HomeForm");
    factory.Register<GameForm>("GameForm");
    factory.Register<SuccessForm>("SuccessForm");
    factory.Register<FailForm>("FailForm");
    factory.Register<RenderCollider>("RenderCollider");
    factory.Register<Debugging::DebuggingComponent>("DebuggingComponent");
    // The prefix keeps this class and the next apart from the game's own CommonButton and
    // KivCanvasScaler, registered above under the plain names.
    factory.Register<Debugging::CommonButton>("Debugging.CommonButton");
    factory.Register<Debugging::KivCanvasScaler>("Debugging.KivCanvasScaler");
    factory.Register<CheckRowComponent>("CheckRowComponent");
    factory.Register<CheckComponent>("CheckComponent");
    factory.Register<BrickComponent>("BrickComponent");
    factory.Register<CheckPlayerTuning>("CheckPlayerTuning");
    factory.Register<EggShellComponent>("EggShellComponent");
    factory.Register<HUDComponent>("HUDComponent");
    factory.Register<GoldItem>("GoldItem");
    factory.Register<HPBarItem>("HPBarItem");
}

// The options are moved into the member first, so the body must read m_options and not the emptied
// parameter. The framework has to exist before the vibration setting is read and before row types,
// groups and procedures are added to it.
GameApp::GameApp(engine::Engine& engine, GameOptions options)
    : m_engine(engine), m_options(std::move(options)) {
    m_systems = std::make_unique<engine::EngineSystems>(engine);
    SetUpLayerCollisions(engine.Layers(), m_systems->Physics());
    m_framework = std::make_unique<framework::Framework>(
        engine, framework::FrameworkOptions{m_options.dataDirectory, m_options.assetRoots});
    m_user = std::make_unique<UserComponent>();
    // The desktop has no publisher ads SDK, no analytics SDK and no native bridge: their desktop
    // back ends record what the game asked of them in the user data directory.
    auto journal = [this](const char* name) {
        // An empty data directory must give an empty path: joining it with ads.jsonl would yield
        // the relative path ads.jsonl, a file in the working directory.
        return JsonlJournal(m_options.dataDirectory.empty() ? std::filesystem::path{}
                                                            : m_options.dataDirectory / name);
    };
    m_ad = std::make_unique<AdComponent>(AdComponent::CreateHelper(nullptr, journal("ads.jsonl")));
    m_native =
        std::make_unique<NativeComponent>(std::make_unique<DesktopNativeBridge>(journal("device.jsonl")));
    // The saved choice is applied before the game can ask for a vibration; without a saved value
    // vibration is not muted.
    m_native->SetVibrationMuted(m_framework->Setting().GetBool(NativeComponent::VibrationMutedKey, false));
    m_analytics = std::make_unique<DesktopAnalyticsSdk>(journal("analytics.jsonl"));
    // The provider gets a plain pointer while GameApp keeps ownership, so the destructor has to
    // unbind it before m_analytics is destroyed.
    GameAnalyticsProvider::BindSdk(m_analytics.get());
    // The engine is handed references. Both objects are members, so they are still alive when the
    // destructor body shuts the engine down.
    engine.AddSystem(*m_ad);
    engine.AddSystem(*m_native);
    GameEntry::User = m_user.get();
    GameEntry::AD = m_ad.get();
    GameEntry::Native = m_native.get();
    SerialId::Reset();

    RegisterDataRowTypes(m_framework->DataTable());
    RegisterGameComponents(engine.Factory());
    for (const char* group : kEntityGroups)
        m_framework->Entity().AddEntityGroup(group);
    m_framework->UI().AddUIGroup("Default", 0);

    framework::ProcedureService& procedures = m_framework->Procedure();
    // Adding a procedure does not run it; Start picks this one as the first.
    procedures.Add(std::make_unique<ProcedureLaunch>(m_options.resourceMode));
    procedures.Add(std::make_unique<ProcedureInitResources>());
    procedures.Add(std::make_unique<ProcedurePreload>(m_options.resourceMode));
    procedures.Add(std::make_unique<ProcedureMain>());
}

GameApp::~GameApp() {
    // Scene objects first (their hooks may still reach the registry), then the services.
    KivSound::StopMusic();
    m_framework->Shutdown();
    m_engine.Shutdown();
    // Destroyed by hand here, while the GameEntry pointers below and the services behind them are
    // still valid for any code that runs during the teardown.
    m_framework.reset();
    GameEntry::User = nullptr;
    GameEntry::AD = nullptr;
    GameEntry::Native = nullptr;
    GameAnalyticsProvider::BindSdk(nullptr);
}

// False when the launch scene can not be read or loaded; in both cases no procedure is started and
// no music plays.
bool GameApp::Start() {
    std::string text;
    std::string error;
    // Materials are loaded ahead of the scene so that they are there when its objects are created.
    // Failing to read them is logged but does not stop the start.
    if (m_framework->Resource().ReadNow(kMaterials, text, error)) {
        m_systems->Materials().Load(text, "Materials.json");
    } else {
        s_log.Error("Can not read the materials '{}': {}", kMaterials, error);
    }
    if (!m_framework->Resource().ReadNow(kLaunchScene, text, error)) {
        s_log.Error("Can not read the launch scene '{}': {}", kLaunchScene, error);
        return false;
    }
    // The scene's components are created through the names registered in the constructor.
    if (!m_engine.LoadScene(text, kLaunchScene, "Launch.scene")) return false;
    // Comes after the constructor has bound the analytics SDK and before the first procedure,
    // which may already lead to events.
    KivGameAnalytics::Init();
    m_framework->Procedure().Start<ProcedureLaunch>();
    KivSound::PlayMusic();  // the launch procedure has set up the sound groups
    return true;
}

}  // namespace KivSpace
