/*
 * Runs a real engine against small scenes and assets written in the tests themselves, and checks
 * what the game's material tables, slot colours and effect entities do with them. One fixture
 * loads a scene from JSON text into an engine that shares a material library, so a test can
 * compare what a manager hands out with what the library holds. The other writes prefabs to a
 * temporary folder, starts the framework over it and shows entities by serial id. Showing takes
 * effect over frames there, so its tests wait for an entity to be shown before they look at it.
 * Log messages are part of the checked behaviour, and a capture has to exist before the step that
 * logs.
 */
#include "game/GameFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "framework/Framework.h"
#include "framework/datatable/DataTableService.h"
#include "framework/entity/EntityService.h"
#include "kiv/data/DataRowTypes.h"
#include "kiv/data/EntityExtension.h"
#include "kiv/game/GameApp.h"
#include "kiv/ui/ColorManager.h"
#include "kiv/ui/Effect.h"
#include "kiv/ui/MatManager.h"

#include <fstream>

namespace {

using engine::Vec3;
using engine::Vec4;
using KivSpace::MatEnum;
using KivSpace::MatManager;
using KivSpace::MatType;
using KivSpace::MatTypeOf;

// An engine with a material library and the game's component types, reading one scene.
class SceneTables : public ::testing::Test {
protected:
    // Members die in reverse order, so the library goes before the engine. The destructor body
    // therefore shuts the engine down and takes the library out of it while both still exist.
    engine::Engine engine;
    engine::MaterialLibrary library;

    // Both steps come before any Load: the scenes name component types as strings, which the
    // factory must know by then, and the material tables look up and create their materials in
    // this library.
    SceneTables() {
        engine.SetService<engine::MaterialLibrary>(&library);
        KivSpace::RegisterGameComponents(engine.Factory());
    }
    ~SceneTables() override {
        engine.Shutdown();
        engine.SetService<engine::MaterialLibrary>(nullptr);
    }
    // Wraps the given component objects in a scene with one root, "Managers", and returns that
    // root. The argument is pasted between the brackets of a JSON array, so several components
    // need commas between them and none after the last. A scene that fails to load gives null,
    // which is why callers assert on the result first.
    engine::GameObject* Load(const std::string& components) {
        const std::string text =
            R"({ "roots": [ { "name": "Managers", "components": [ )" + components + " ] } ] }";
        if (!engine.LoadScene(text, "Assets/GameMain/Scenes/Look.scene", "Look.scene")) return nullptr;
        return engine.Find("Managers");
    }
};

TEST_F(SceneTables, BodyAndFoodTablesGiveTheMaterialOfEachColourSlot) {
    // Made before the scene loads, and red where the table says green (#00FF00), so the test can
    // tell a shared material from one recoloured by the table.
    auto red = library.GetOrCreate("Body3_Red");
    red->SetColor(Vec4(1, 0, 0, 1));
    engine::GameObject* managers = Load(R"({ "type": "MatManager",
        "PlayerDatas300": [ { "key": 1, "value": "Body3_Red", "color": "#00FF00" },
                            { "key": 2, "value": "Body3_Blue", "color": "#0000FF" } ],
        "PlayerDatas1600": [ { "key": 2, "value": "Body16_Gold", "color": "#FFD700" } ],
        "FoodDatas": [ { "key": 1, "value": "Food_Red", "color": "#FF0000" },
                       { "key": 5, "value": "Food_Public", "color": "#808080" } ] })");
    ASSERT_NE(managers, nullptr);
    ASSERT_TRUE(MatManager::HasInstance());
    MatManager& mats = *MatManager::Instance();
    // The instance is the component the scene created, not a separate object.
    EXPECT_EQ(&mats, managers->GetComponent<MatManager>());

    // A material the library holds is shared as it is; a missing one is made there in its colour.
    EXPECT_EQ(mats.GetPlayerMat(1, MatTypeOf(300)), red);
    EXPECT_EQ(red->Color(), Vec4(1, 0, 0, 1));
    const auto blue = mats.GetPlayerMat(2, MatTypeOf(300));
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue, library.Get("Body3_Blue"));
    EXPECT_EQ(blue->Color(), Vec4(0, 0, 1, 1));
    EXPECT_EQ(mats.GetPlayerMat(2, MatTypeOf(1600)), library.Get("Body16_Gold"));
    EXPECT_EQ(mats.GetFoodsMat(5), library.Get("Food_Public"));
    EXPECT_EQ(mats.GetFoodsMat(1), library.Get("Food_Red"));

    // Slots and types without an entry give none.
    const std::pair<int, MatType> none[] = {{1, MatType::TypeSelf}, {1, MatTypeOf(0)},   {1, MatTypeOf(350)},
                                            {1, MatTypeOf(1700)},   {1, MatTypeOf(200)}, {3, MatTypeOf(300)},
                                            {1, MatTypeOf(1600)}};
    // Each pair misses for its own reason. For example, 300 has slots 1 and 2 but no 3, 1600 has
    // slot 2 but no 1, and the scene gives no table at all for 200.
    for (const auto& [key, type] : none)
        EXPECT_EQ(mats.GetPlayerMat(key, type), nullptr) << key << " in " << static_cast<int>(type);
    EXPECT_EQ(mats.GetFoodsMat(2), nullptr);

    // Renderers take what the tables give, none included: there is no fallback material.
    engine::MeshRenderer& body = *engine.CreateObject("Body").AddComponent<engine::MeshRenderer>();
    mats.ApplyPlayerMat(body, MatEnum::Two, MatTypeOf(300));
    EXPECT_EQ(body.GetMaterial(), blue);
    // The body still wears blue from the call before, so null here shows that a missing slot
    // clears the material instead of leaving the old one.
    mats.ApplyPlayerMat(body, MatEnum::Three, MatTypeOf(300));
    EXPECT_EQ(body.GetMaterial(), nullptr);
    engine::MeshRenderer& food = *engine.CreateObject("Food").AddComponent<engine::MeshRenderer>();
    // The public slot reaches the food entry with key 5.
    mats.ApplyFoodsMat(food, MatEnum::pub);
    EXPECT_EQ(food.GetMaterial(), library.Get("Food_Public"));
}

TEST_F(SceneTables, ARepeatedSlotStopsTheFillingOfThatTableAndOfEveryLaterOne) {
    engine::LogCapture capture;
    // The load itself still succeeds. A takes slot 1, B repeats it and ends the filling, so C in
    // the same table and D and E in the later ones are never cached.
    ASSERT_NE(Load(R"({ "type": "MatManager",
        "PlayerDatas100": [ { "key": 1, "value": "A", "color": "#FF0000" }, { "key": 1, "value": "B", "color": "#FF0000" },
                            { "key": 2, "value": "C", "color": "#FF0000" } ],
        "PlayerDatas200": [ { "key": 1, "value": "D", "color": "#FF0000" } ],
        "FoodDatas": [ { "key": 1, "value": "E", "color": "#FF0000" } ] })"),
              nullptr);
    const MatManager& mats = *MatManager::Instance();
    EXPECT_EQ(mats.GetPlayerMat(1, MatTypeOf(100)), library.Get("A"));
    EXPECT_EQ(mats.GetPlayerMat(2, MatTypeOf(100)), nullptr);
    EXPECT_TRUE(mats.CachedPlayerMat200.empty());
    EXPECT_TRUE(mats.CachedFoodMat.empty());
    // The source tables themselves are kept whole.
    EXPECT_EQ(mats.PlayerDatas100.size(), 3u);
    EXPECT_TRUE(capture.Contains("PlayerDatas100: colour slot 1 appears twice", spdlog::level::warn));
}

TEST_F(SceneTables, BadTableEntriesAreReportedWithTheirPlaceAndSkipped) {
    engine::LogCapture capture;
    // The number after the table's name in a message is the entry's index from 0: 0 is not an
    // object, 1 has no key, 2 has no colour and 3 has no material. A table that is not a list,
    // such as 7, is reported under its name alone.
    ASSERT_NE(Load(R"({ "type": "MatManager",
        "PlayerDatas400": 7,
        "PlayerDatas500": [ "Loose", { "value": "NoKey" }, { "key": 3, "value": "Plain" }, { "key": 4 } ] })"),
              nullptr);
    const MatManager& mats = *MatManager::Instance();
    EXPECT_TRUE(capture.Contains("Look.scene", spdlog::level::err));
    EXPECT_TRUE(capture.Contains("PlayerDatas400", spdlog::level::err));
    EXPECT_TRUE(capture.Contains("PlayerDatas500/0", spdlog::level::err));
    EXPECT_TRUE(capture.Contains("PlayerDatas500/1", spdlog::level::err));
    // A name the library lacks, given without a colour, is made white and reported.
    ASSERT_NE(mats.GetPlayerMat(3, MatTypeOf(500)), nullptr);
    EXPECT_EQ(mats.GetPlayerMat(3, MatTypeOf(500))->Color(), Vec4(1));
    EXPECT_TRUE(capture.Contains("PlayerDatas500/2: material 'Plain' does not exist", spdlog::level::warn));
    // An entry without a material keeps its slot with none.
    EXPECT_TRUE(mats.CachedPlayerMat500.contains(4));
    EXPECT_EQ(mats.GetPlayerMat(4, MatTypeOf(500)), nullptr);
    // Four entries were given; 0 and 1 were dropped, while 2 and 3 were kept.
    EXPECT_EQ(mats.PlayerDatas500.size(), 2u);
}

TEST_F(SceneTables, SlotColoursAreWhiteUnlessTheSceneSetsThemAndRedWithoutASlot) {
    // A colour may be a hex string, which gets alpha 1, or a list of numbers that carries its own
    // alpha, here 0.5.
    ASSERT_NE(Load(R"({ "type": "ColorManager", "Color2": "#00FF00", "Color4": [0, 0, 1, 0.5] })"), nullptr);
    const KivSpace::ColorManager& colors = *KivSpace::ColorManager::Instance();
    // One and Three are not in the scene and stay white. The last three rows, one of them a value
    // cast from 9, have no colour field and give red.
    const std::pair<MatEnum, Vec4> cases[] = {{MatEnum::One, Vec4(1)},
                                              {MatEnum::Two, Vec4(0, 1, 0, 1)},
                                              {MatEnum::Three, Vec4(1)},
                                              {MatEnum::four, Vec4(0, 0, 1, 0.5f)},
                                              {MatEnum::None, Vec4(1, 0, 0, 1)},
                                              {MatEnum::pub, Vec4(1, 0, 0, 1)},
                                              {static_cast<MatEnum>(9), Vec4(1, 0, 0, 1)}};
    for (const auto& [slot, colour] : cases)
        EXPECT_EQ(colors.GetColorWithFoodType(slot), colour) << static_cast<int>(slot);

    // Added from code with no scene data, to see the defaults alone. It is read through its own
    // pointer because the scene's manager exists as well.
    engine::GameObject& plain = engine.CreateObject("Plain");
    const auto* fresh = plain.AddComponent<KivSpace::ColorManager>();
    for (MatEnum slot : {MatEnum::One, MatEnum::Two, MatEnum::Three, MatEnum::four})
        EXPECT_EQ(fresh->GetColorWithFoodType(slot), Vec4(1, 1, 1, 1));
}

// The framework over a folder with an effect asset and a plain entity asset to follow.
class Effects : public ::testing::Test {
protected:
    // These ids must match the rows of the Entity table written in SetUp.
    static constexpr int kSpark = 60006;
    static constexpr int kDummy = 100;
    std::filesystem::path dir = KivTest::FreshTempDir("effects");
    engine::Engine engine;
    std::unique_ptr<framework::Framework> fw;

    void SetUp() override {
        // The serial count is static and outlives a fixture, so each test starts it again.
        KivSpace::SerialId::Reset();
        std::filesystem::create_directories(dir / "assets" / "Entities");
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before anything reads it. Its folder must exist already, as a stream does not create
        // one.
        std::ofstream(dir / "assets" / "Entities" / "Spark.prefab") << R"({ "name": "Spark" })";
        std::ofstream(dir / "assets" / "Entities" / "Dummy.prefab") << R"({ "name": "Dummy" })";
        fw = std::make_unique<framework::Framework>(
            engine, framework::FrameworkOptions{dir / "data", {dir / "assets"}});
        // The row types are registered first, since the table created next is parsed into them.
        KivSpace::RegisterDataRowTypes(fw->DataTable());
        // A row starts with a tab, leaving its first column empty; then come the id, a name and
        // the prefab's file name without extension, as in 60006, spark, Spark.
        ASSERT_NE(fw->DataTable().CreateDataTable("Entity", "\t60006\tspark\tSpark\n\t100\tdummy\tDummy\n",
                                                  framework::DataTableFormat::Text, "Entity"),
                  nullptr);
        // Effects are shown in the first group and the dummies in the second.
        for (const char* group : {"Effect", "Player"})
            fw->Entity().AddEntityGroup(group);
    }
    // The engine shuts down while the framework is still there, the framework goes next, and the
    // folder is removed last.
    void TearDown() override {
        engine.Shutdown();
        fw.reset();
        std::filesystem::remove_all(dir);
    }
    // Frames of a quarter second: sums of them are exact.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(0.25f);
    }
    bool Shown(int id) { return fw->Entity().HasEntity(id); }
    // Looks before it runs a frame, so entities already shown cost no time. All the ids must be
    // shown at the same look; after ten looks it gives up and returns false.
    bool WaitShown(std::initializer_list<int> ids) {
        for (int i = 0; i < 10; ++i) {
            bool all = true;
            for (int id : ids)
                all = all && Shown(id);
            if (all) return true;
            Frames(1);
        }
        return false;
    }
    template <typename T>
    T* Logic(int id) {
        // Gives null when the entity's logic is not a T.
        return dynamic_cast<T*>(fw->Entity().GetEntity(id));
    }
    std::shared_ptr<KivSpace::EffectData> Spark() { return std::make_shared<KivSpace::EffectData>(kSpark); }
    // Returns the serial id of this showing, not the table id kDummy. It does not wait, so callers
    // use WaitShown before touching the entity.
    int ShowDummy(const Vec3& at) {
        auto data = std::make_shared<KivSpace::DefaultEntityData>(kDummy);
        data->Position = at;
        KivSpace::EntityExtension::ShowDefaultEntity<KivSpace::Entity>(data, "Player");
        return data->Id();
    }
};

TEST_F(Effects, AnEffectHidesInTheFrameItsSummedFrameTimeReachesItsKeepTime) {
    auto timed = Spark();  // KeepTime 3 by default
    auto forever = Spark();
    forever->KeepTime = KivSpace::EffectData::KeepForever;
    ASSERT_TRUE(KivSpace::Effect::Show(timed));
    ASSERT_TRUE(KivSpace::Effect::Show(forever));
    ASSERT_TRUE(WaitShown({timed->Id(), forever->Id()}));
    KivSpace::Effect* effect = Logic<KivSpace::Effect>(timed->Id());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->EntityGroupName(), "Effect");
    // The guard allows 40 frames, ten seconds, so an effect that never hides fails the test
    // instead of hanging it.
    for (int guard = 0; guard < 40 && Shown(timed->Id()); ++guard) {
        EXPECT_LT(effect->_elapseSeconds, 3.0f);
        Frames(1);
    }
    EXPECT_FALSE(Shown(timed->Id()));
    // Twelve frames of 0.25 add up to exactly 3, so equality is meant. The effect object is read
    // here after it was hidden.
    EXPECT_EQ(effect->_elapseSeconds, 3.0f);
    Frames(40);
    EXPECT_TRUE(Shown(forever->Id()));
}

TEST_F(Effects, AnEffectSitsOnItsTargetPlusTheOffsetAndATargetTransformWinsOverATargetEntity) {
    const int dummy = ShowDummy(Vec3(10, 0, 0));
    ASSERT_TRUE(WaitShown({dummy}));
    engine::GameObject& marker = engine.CreateObject("Marker");
    marker.GetTransform().SetPosition(Vec3(1, 2, 3));

    auto onEntity = Spark();
    onEntity->TargetId = dummy;
    onEntity->Scale = 2.0f;
    auto onTransform = Spark();
    onTransform->Target = engine::Handle<engine::GameObject>(&marker);
    auto onBoth = Spark();
    onBoth->TargetId = dummy;
    onBoth->Target = engine::Handle<engine::GameObject>(&marker);
    auto still = Spark();
    still->Position = Vec3(5, 5, 5);
    // The offset goes to all four, the one without a target included: that one stays at (5, 5, 5),
    // so an offset counts only with a target.
    for (auto* data : {&onEntity, &onTransform, &onBoth, &still}) {
        (*data)->Offset = Vec3(0, 1, 0);
        ASSERT_TRUE(KivSpace::Effect::Show(*data));
    }
    ASSERT_TRUE(WaitShown({onEntity->Id(), onTransform->Id(), onBoth->Id(), still->Id()}));
    auto at = [&](const std::shared_ptr<KivSpace::EffectData>& d) {
        return Logic<KivSpace::Effect>(d->Id())->CachedTransform().Position();
    };
    EXPECT_EQ(at(onEntity), Vec3(10, 1, 0));
    EXPECT_EQ(Logic<KivSpace::Effect>(onEntity->Id())->CachedTransform().LocalScale(), Vec3(2));
    // The marker at (1, 2, 3) plus the offset (0, 1, 0).
    EXPECT_EQ(at(onTransform), Vec3(1, 3, 3));
    EXPECT_EQ(at(onBoth), Vec3(1, 3, 3));
    EXPECT_EQ(at(still), Vec3(5, 5, 5));

    // They keep following, every frame.
    Logic<KivSpace::Entity>(dummy)->CachedTransform().SetPosition(Vec3(12, 0, -4));
    marker.GetTransform().SetPosition(Vec3(-1, 0, 0));
    // Following happens during a frame, so the moves above show only after one has run.
    Frames(1);
    EXPECT_EQ(at(onEntity), Vec3(12, 1, -4));
    EXPECT_EQ(at(onTransform), Vec3(-1, 1, 0));
    EXPECT_EQ(at(onBoth), Vec3(-1, 1, 0));
    EXPECT_EQ(at(still), Vec3(5, 5, 5));
    // An entity that is hidden is no longer followed.
    fw->Entity().HideEntity(dummy);
    Frames(1);
    // The effect is still shown and stays where it last followed to.
    EXPECT_EQ(at(onEntity), Vec3(12, 1, -4));
}

TEST_F(Effects, AnAttachedEffectHangsUnderItsTargetEntityAndHidesWithIt) {
    const int dummy = ShowDummy(Vec3(0, 0, 7));
    ASSERT_TRUE(WaitShown({dummy}));
    auto aura = Spark();
    aura->TargetId = dummy;
    aura->Attrach = true;
    // With no time limit, the hiding at the end can come only from the target.
    aura->KeepTime = KivSpace::EffectData::KeepForever;
    aura->Offset = Vec3(0, 1, 0);
    ASSERT_TRUE(KivSpace::Effect::Show(aura));
    ASSERT_TRUE(WaitShown({aura->Id()}));
    KivSpace::Effect* effect = Logic<KivSpace::Effect>(aura->Id());
    KivSpace::Entity* target = Logic<KivSpace::Entity>(dummy);
    EXPECT_EQ(effect->CachedTransform().Parent(), &target->CachedTransform());
    EXPECT_EQ(effect->CachedTransform().Position(), Vec3(0, 1, 7));
    target->CachedTransform().SetPosition(Vec3(3, 0, 0));
    // No frame has run since the move: the effect is a child of the target's transform and moves
    // with it at once, to (3, 0, 0) plus (0, 1, 0). The hiding below is immediate too.
    EXPECT_EQ(effect->CachedTransform().Position(), Vec3(3, 1, 0));
    fw->Entity().HideEntity(dummy);
    EXPECT_FALSE(Shown(aura->Id()));
}

TEST_F(Effects, AnEffectShownWithOtherDataLogsAndNeitherTimesNorFollows) {
    engine::LogCapture capture;
    // The id leads to the same Spark asset, but the data is not EffectData. It goes through
    // ShowDefaultEntity, which takes the logic type and the group separately.
    auto wrong = std::make_shared<KivSpace::DefaultEntityData>(kSpark);
    wrong->Position = Vec3(2, 0, 2);
    ASSERT_TRUE(KivSpace::EntityExtension::ShowDefaultEntity<KivSpace::Effect>(wrong, "Effect"));
    ASSERT_TRUE(WaitShown({wrong->Id()}));
    EXPECT_TRUE(capture.Contains("Effect data is invalid.", spdlog::level::err));
    KivSpace::Effect* effect = Logic<KivSpace::Effect>(wrong->Id());
    EXPECT_EQ(effect->_effectData, nullptr);
    Frames(20);  // five seconds, past the default keep time
    EXPECT_TRUE(Shown(wrong->Id()));
    // The position in the plain data is still applied; just the effect's own part is left out.
    EXPECT_EQ(effect->CachedTransform().Position(), Vec3(2, 0, 2));
}

}  // namespace
