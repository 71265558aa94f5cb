/*
 * Tests what hangs over the racers in the running game: level badges, progress rings, screen
 * followers and health bars. Badges come from the HUD, which draws them from a pool, places them
 * once a frame where their world point is seen and takes released ones back at the next refresh.
 * Rings are entities that glide toward a racer's share of level points. The first fixture waits
 * until each racer has a body and a ring; the second adds a free point to show badges over. Most
 * tests change one thing, run a known number of frames and compare with the tenth-of-the-gap step
 * that bars and rings take.
 */
#include "game/GameFixture.h"

#include "engine/EngineSystems.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "framework/entity/EntityService.h"
#include "kiv/camera/Camerafollow.h"
#include "kiv/data/EntityDataFactory.h"
#include "kiv/data/EntityExtension.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/LevelReader.h"
#include "kiv/racers/LevelProgressEntity.h"
#include "kiv/racers/PlayerEntity.h"
#include "kiv/racers/PlayerManager.h"
#include "kiv/racers/PlayerRenderEntity.h"
#include "kiv/racers/PlayerUIEntity.h"
#include "kiv/ui/ColorManager.h"
#include "kiv/ui/HUDComponent.h"

#include <string>
#include <vector>

namespace {

using KivSpace::GoldItem;
using KivSpace::HUDGroupType;
using KivSpace::PlayerEntity;

// The first level loaded on the whole game, every racer with its body and ring.
class Overhead : public KivTest::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        app->Systems().UI().SetScreenSize({1280.0f, 720.0f});  // the camera's own image size
        ASSERT_TRUE(WaitForState(KivSpace::GameState::Loaded));
        // Bodies and rings arrive after the level counts as loaded. The last line guards against
        // an empty list, for which the loop alone would report success before any racer exists.
        ASSERT_TRUE(RunUntil([&] {
            for (PlayerEntity* r : Racers())
                if (!r->PlayerRenderEntity || !r->LevelProgressEntity) return false;
            return !Racers().empty();
        }));
        Frames(2);
    }
    // Built anew on each call from the manager's handles, skipping those whose entity is gone. The
    // pointers are borrowed, so they should not be kept across frames in which racers may leave.
    std::vector<PlayerEntity*> Racers() const {
        std::vector<PlayerEntity*> out;
        for (const auto& h : KivSpace::PlayerManager::Instance()->_playerEntitys)
            if (PlayerEntity* p = h.Get()) out.push_back(p);
        return out;
    }
    // Null when no racer has the player type or its data is not set yet; callers assert on the
    // result.
    PlayerEntity* Player() const {
        for (PlayerEntity* p : Racers())
            if (p->Data && p->Data->PlayerType == KivSpace::PlayerType::MyPlayer) return p;
        return nullptr;
    }
    static engine::Vec4 SlotColour(const PlayerEntity& r) {
        return KivSpace::ColorManager::Instance()->GetColorWithFoodType(r.Data->MatEnum);
    }
    // Reads the arc from the renderer's property block, which is what gets drawn. A value that was
    // never written stays at -1, below any real arc, so comparisons fail on it.
    static float Angle(const KivSpace::LevelProgressEntity& ring) {
        float angle = -1.0f;
        ring.ProgressbarRenderer->Block().GetFloat("_Angle", angle);
        return angle;
    }
};

TEST_F(Overhead, EveryRacerWearsItsBadgeOverItsHeadAndItsRingInItsColour) {
    const engine::Camera* camera = KivSpace::HUDMainCamera();
    ASSERT_NE(camera, nullptr);
    for (PlayerEntity* r : Racers()) {
        SCOPED_TRACE(r->GetGameObject().Name());
        KivSpace::PlayerRenderEntity& body = *r->PlayerRenderEntity;
        GoldItem* badge = body.LevelHUDItem.Get();
        ASSERT_NE(badge, nullptr);
        EXPECT_TRUE(badge->GetGameObject().ActiveInHierarchy());
        ASSERT_TRUE(badge->uiCamera);
        EXPECT_TRUE(badge->uiCamera->GetGameObject().CompareTag("UICamera"));
        // Levels count from zero and are shown from one, so level 0 reads "1".
        EXPECT_EQ(badge->LableText(), std::to_string(r->PlayerLevel + 1));
        EXPECT_EQ(badge->_levelLable->Colour(), SlotColour(*r));
        // The badge's bottom centre sits where the body's "UINode" is seen.
        const engine::Vec3 seen = camera->WorldToScreenPoint(body.UINode->GetTransform().Position());
        const engine::Vec2 at = badge->m_CachedTransform->Frame().origin;
        EXPECT_NEAR(at.x, seen.x, 1.0f);
        EXPECT_NEAR(at.y, seen.y, 1.0f);

        KivSpace::LevelProgressEntity& ring = *r->LevelProgressEntity;
        // The cast makes the division fractional: 3 points of 10 give 0.3, where whole numbers
        // would give 0.
        EXPECT_FLOAT_EQ(ring._targetRadio, static_cast<float>(r->_curlevelExp) / r->_curlevelTotalExp);
        engine::Vec4 colour(0.0f);
        EXPECT_TRUE(ring.ProgressbarRenderer->Block().GetColor("_Color", colour));
        EXPECT_EQ(colour, SlotColour(*r));
        // The ring grows with its racer, so that it still surrounds the body at higher levels.
        EXPECT_FLOAT_EQ(ring.CachedTransform().LocalScale().x, r->GetRenderScale());
    }
    // Two racers never share a badge.
    std::vector<GoldItem*> badges;
    for (PlayerEntity* r : Racers())
        badges.push_back(r->PlayerRenderEntity->LevelHUDItem.Get());
    for (size_t i = 0; i < badges.size(); ++i)
        for (size_t j = i + 1; j < badges.size(); ++j)
            EXPECT_NE(badges[i], badges[j]);
}

TEST_F(Overhead, ALevelChangeShowsOnTheBadgeAtOnceAndOnTheNewBody) {
    PlayerEntity* player = Player();
    ASSERT_NE(player, nullptr);
    KivSpace::PlayerRenderEntity* oldBody = player->PlayerRenderEntity.Get();
    GoldItem* oldBadge = oldBody->LevelHUDItem.Get();
    ASSERT_NE(oldBadge, nullptr);
    const int level = player->PlayerLevel;
    // Adds what the level still lacks and three more. At 4 of 10 points that is 9: six finish the
    // level and three carry over, which gives the 3 over the new total checked below.
    player->AddFoods(player->_curlevelTotalExp - player->_curlevelExp + 3);
    ASSERT_EQ(player->PlayerLevel, level + 1);
    // One for the level gained and one because the display counts from one.
    const std::string shown = std::to_string(level + 2);
    EXPECT_EQ(oldBadge->LableText(), shown) << "the badge changes with the level, before the new body";
    KivSpace::LevelProgressEntity& ring = *player->LevelProgressEntity;
    EXPECT_FLOAT_EQ(ring._targetRadio, 3.0f / player->_curlevelTotalExp);

    // A new level brings a new body, loaded over some frames. The old body's pointer is only
    // compared from here on, as that body may be gone; the old badge can still be read because it
    // returns to the pool instead of being destroyed.
    ASSERT_TRUE(RunUntil([&] { return player->PlayerRenderEntity.Get() != oldBody; }));
    GoldItem* badge = player->PlayerRenderEntity->LevelHUDItem.Get();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->LableText(), shown);
    EXPECT_EQ(badge->_levelLable->Colour(), SlotColour(*player));
    EXPECT_NE(badge, oldBadge) << "the old badge is still out until the next refresh";
    Frames(1);
    EXPECT_FALSE(oldBadge->GetGameObject().ActiveSelf()) << "the old badge went back";

    // The ring glides down to the new level's fill: 10 % of the gap per frame.
    Frames(90);
    // After 90 frames less than a ten-thousandth of the gap is left, under 0.03 of the arc even
    // from a full ring, so a tolerance of 0.5 is ample.
    EXPECT_NEAR(Angle(ring), 3.0f / player->_curlevelTotalExp * 361.0f, 0.5f);
}

TEST_F(Overhead, TheRingFillsToItsTargetAndClosesOnAFullLevel) {
    PlayerEntity* player = Player();
    ASSERT_NE(player, nullptr);
    KivSpace::LevelProgressEntity& ring = *player->LevelProgressEntity;
    // A fill from 0 to 1 and the arc it must end at. The arc is the fill times 361, so 0.3 gives
    // 108.3.
    struct Case {
        float radio;
        float arc;
    };
    for (const Case c : {Case{0.3f, 108.3f}, Case{1.0f, 361.0f}, Case{0.0f, 0.0f}}) {
        ring.RefreshLevelProgress(c.radio);
        // The cases share one ring, so each starts where the last one ended. Going from 0.3 toward
        // 1.0, the first frame must reach 0.37; the third case then checks the way down.
        const float before = ring._curtargetRadio;
        Frames(1);
        EXPECT_NEAR(ring._curtargetRadio, before + (c.radio - before) * 0.1f, 1e-5f) << c.radio;
        Frames(120);
        EXPECT_NEAR(Angle(ring), c.arc, 0.1f) << c.radio;
    }
}

TEST_F(Overhead, AScreenFollowerHangsItsFirstChildOverItsEntity) {
    PlayerEntity* player = Player();
    ASSERT_NE(player, nullptr);
    // Opened before the followers are shown, since the error about the unknown target is logged as
    // they appear.
    engine::LogCapture log;
    std::vector<int> ids;
    // One follower gets the player and the other an id that belongs to no entity. Both must
    // appear; only the first may find something to follow.
    for (const int target : {player->Id(), 987654}) {
        auto data = KivSpace::EntityDataFactory::PlayerUIEntityData(target);
        ids.push_back(data->Id());
        ASSERT_TRUE(KivSpace::EntityExtension::ShowDefaultEntity<KivSpace::PlayerUIEntity>(data, "Effect"));
    }
    std::vector<KivSpace::PlayerUIEntity*> followers;
    ASSERT_TRUE(RunUntil([&] {
        // The check runs again until both are there, so the list starts empty each time. Otherwise
        // a follower found early would be counted twice and end the wait too soon.
        followers.clear();
        for (const int id : ids)
            if (auto* f = dynamic_cast<KivSpace::PlayerUIEntity*>(KivSpace::GameEntry::Entity->GetEntity(id)))
                followers.push_back(f);
        return followers.size() == 2;
    }));
    Frames(1);
    const engine::Camera* camera = KivSpace::HUDMainCamera();
    ASSERT_NE(camera, nullptr);
    int following = 0;
    for (KivSpace::PlayerUIEntity* f : followers) {
        auto* child = f->GetGameObject().GetChild(0)->GetComponent<engine::RectTransform>();
        ASSERT_NE(child, nullptr);
        // An empty target marks the follower of the unknown id.
        if (!f->UITarget) {
            EXPECT_EQ(child->AnchoredPosition(), engine::Vec2(0.0f)) << "a follower of nothing stays put";
            continue;
        }
        ++following;
        EXPECT_TRUE(f->UITarget.Is(&player->GetGameObject()));
        const engine::Vec3 seen = camera->WorldToScreenPoint(player->GetTransform().Position());
        EXPECT_NEAR(child->Frame().origin.x, seen.x, 1.0f);
        EXPECT_NEAR(child->Frame().origin.y, seen.y, 1.0f);
    }
    // Makes sure the position checks above were run for one follower. Had both lost their target,
    // the loop would have passed without comparing anything.
    EXPECT_EQ(following, 1);
    EXPECT_TRUE(log.Contains("has no entity 987654 to follow", spdlog::level::err));
}

// Badges shown straight through the HUD, over a point of the level.
class Badges : public Overhead {
protected:
    // The world point the badges hang over. Tests move it to move the badge.
    engine::GameObject* point = nullptr;
    void SetUp() override {
        Overhead::SetUp();
        point = &engine->CreateObject("point");
        ASSERT_NE(KivSpace::GameEntry::HUD, nullptr);
    }
    // Asks the HUD for a gold badge above the point. Null means the HUD gave none or an item of
    // another type.
    GoldItem* Show() {
        return dynamic_cast<GoldItem*>(
            KivSpace::GameEntry::HUD->ShowHUD(&point->GetTransform(), HUDGroupType::Gold));
    }
};

TEST_F(Badges, ShowTheLevelAndRunTheBarTowardTheLevelsFill) {
    GoldItem* badge = Show();
    ASSERT_NE(badge, nullptr);
    // Level and points as passed to `RefreshData`, then the text and fill they must lead to.
    struct Case {
        int level, cur, total;
        const char* text;
        float target;
        bool full;  // a finished level fills the bar at once
    };
    const Case cases[] = {
        {0, 5, 10, "1", 0.5f, false},   {2, 10, 10, "3", 1.0f, true}, {4, 3, 10, "5", 0.3f, false},
        {98, 0, 30, "99", 0.0f, false}, {0, 0, 0, "1", 1.0f, true},  // a level of no points is full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // One badge goes through all cases, so its fill carries over. After the full second case
        // it stands at 1.0; the third aims at 0.3 and its first frame gives 1 + (0.3 - 1) * 0.1 =
        // 0.93.
        const float before = badge->Fill();
        badge->RefreshData(c.level, c.cur, c.total);
        EXPECT_EQ(badge->LableText(), c.text);
        EXPECT_FLOAT_EQ(badge->_progressValue, c.target);
        // A finished level skips the glide and starts at 1. With a total of 0 there is no share to
        // compute, and the badge counts as full as well.
        const float start = c.full ? 1.0f : before;
        EXPECT_FLOAT_EQ(badge->Fill(), start);
        Frames(1);
        EXPECT_NEAR(badge->Fill(), start + (c.target - start) * 0.1f, 1e-5f);
    }
}

TEST_F(Badges, ALetGoBadgeStaysAFrameThenWaitsInThePoolWithItsFill) {
    GoldItem* badge = Show();
    ASSERT_NE(badge, nullptr);
    badge->RefreshData(0, 8, 10);
    // Even from an empty bar, 30 steps toward 0.8 reach about 0.77, so the check above 0.5 holds
    // wherever the bar began.
    Frames(30);
    const float fill = badge->Fill();
    ASSERT_GT(fill, 0.5f);
    badge->HideHUD();
    EXPECT_TRUE(badge->GetGameObject().ActiveSelf()) << "released only by the next refresh";
    // This frame puts the badge away without moving its bar. The last check depends on that: it
    // allows exactly one step since `fill` was read.
    Frames(1);
    EXPECT_FALSE(badge->GetGameObject().ActiveSelf());
    // Every badge of the racers is in use, so the next one shown is the free one.
    GoldItem* again = Show();
    EXPECT_EQ(again, badge);
    EXPECT_TRUE(again->GetGameObject().ActiveSelf());
    // Reuse must clear the mark left by `HideHUD`, or the next refresh would put the badge away
    // again.
    EXPECT_FALSE(again->Death);
    // It comes back with its old fill; showing runs one refresh, a step toward its old target.
    EXPECT_FLOAT_EQ(again->Fill(), fill + (0.8f - fill) * 0.1f);
}

TEST_F(Badges, ShowOnlyWhollyInsideTheBandTheFormsLeaveFree) {
    GoldItem* badge = Show();
    ASSERT_NE(badge, nullptr);
    // The test points are computed from the camera's view, so a camera that went on following the
    // player would shift them off their places before the badge is checked.
    KivSpace::LevelReader::Instance()->CameraFollower->SetTarget(nullptr);  // the camera holds still
    const engine::Camera* camera = KivSpace::HUDMainCamera();
    // The badge's parent covers the band, and the cases are given as shares of this rectangle.
    const engine::UIRect room = badge->m_ParentTransform->ScreenRect();
    // Points of the screen, put back into the world at 10 units in front of the camera.
    struct Case {
        engine::Vec2 at;  // 0..1 of the band
        bool shown;
    };
    // The point is the badge's bottom centre. At height 0.98 it lies within the band but the badge
    // sticks out at the top, and at the left edge half its width is outside; both must hide it.
    // The last case returns to the middle to show that hiding can be undone.
    const Case cases[] = {{{0.5f, 0.3f}, true},
                          {{0.5f, 0.98f}, false},
                          {{0.5f, -0.2f}, false},
                          {{0.0f, 0.3f}, false},
                          {{0.5f, 0.5f}, true}};
    for (const Case& c : cases) {
        const engine::Vec2 screen = room.min + c.at * room.Size();
        point->GetTransform().SetPosition(camera->ScreenToWorldPoint(engine::Vec3(screen, 10.0f)));
        Frames(1);
        // Hiding is done through the alpha. The badge stays in use and keeps being placed, which
        // is how it can come back a frame later.
        EXPECT_EQ(badge->m_CachedCanvasGroup->Alpha(), c.shown ? 1.0f : 0.0f) << c.at.x << " " << c.at.y;
    }
    // Behind the camera it is nowhere.
    const engine::Transform& eye = camera->GetTransform();
    // Ten units against the viewing direction. A point behind the camera can still project into
    // the screen, so a test of the screen position alone would show the badge here.
    point->GetTransform().SetPosition(eye.Position() - eye.Rotation() * engine::Vec3(0, 0, 10));
    Frames(1);
    EXPECT_EQ(badge->m_CachedCanvasGroup->Alpha(), 0.0f);
}

TEST_F(Overhead, AHealthBarFadesOverASecondWhileItsOwnerIsAvailable) {
    engine::GameObject& o = engine->CreateObject("bar");
    o.AddComponent<engine::RectTransform>();
    o.AddComponent<engine::CanvasGroup>();
    auto* bar = o.AddComponent<KivSpace::HPBarItem>();
    {
        engine::LogCapture log;
        // The cast gives the null pointer its type for the call. An owner that is missing is
        // reported as an error.
        bar->Init(static_cast<KivSpace::Entity*>(nullptr), nullptr);
        EXPECT_TRUE(log.Contains("Owner is invalid.", spdlog::level::err));
    }
    std::vector<PlayerEntity*> racers = Racers();
    ASSERT_GE(racers.size(), 2u);
    PlayerEntity* owner = racers.back();
    bar->Init(owner, nullptr);
    // `Refresh` is called by hand with no frame in between, so this is the same time step it will
    // use. At 60 frames a second it takes about 0.017 off the alpha, which empties a full bar in
    // one second.
    const float dt = engine->GetTime().deltaTime;
    const float before = bar->m_CachedCanvasGroup->Alpha();
    EXPECT_TRUE(bar->Refresh());
    EXPECT_NEAR(bar->m_CachedCanvasGroup->Alpha(), before - dt, 1e-6f);
    KivSpace::GameEntry::Entity->HideEntity(owner->Id());
    const float held = bar->m_CachedCanvasGroup->Alpha();
    // With the owner hidden the bar keeps its alpha and still answers true, so it stays in use.
    EXPECT_TRUE(bar->Refresh());
    EXPECT_EQ(bar->m_CachedCanvasGroup->Alpha(), held) << "an unavailable owner stops the fade";
    bar->m_CachedCanvasGroup->SetAlpha(0.0f);
    // False tells the caller that the bar is finished. The alpha decides this even though the
    // owner is still unavailable.
    EXPECT_FALSE(bar->Refresh()) << "faded out: back to the pool";
}

TEST_F(Badges, GroupsMissingOrSetUpWrongGiveNoItemAndSaySo) {
    engine::LogCapture log;
    KivSpace::HUDComponent* hud = KivSpace::GameEntry::HUD;
    // The running HUD has no usable health bar group, so asking for one gives a warning and null.
    EXPECT_EQ(hud->ShowHUD(&point->GetTransform(), HUDGroupType::Hpbar), nullptr);
    EXPECT_TRUE(log.Contains("group is empty", spdlog::level::warn));

    // Three groups with a mistake each: a root name that no object bears, a number where the
    // template belongs and a type called "Silver". The capture opened at the top covers both
    // parsing and instantiating, so the messages are found whichever of the two logs them.
    auto prefab = engine::Prefab::Parse(R"({ "name": "HUD2", "components": [ { "type": "HUDComponent",
        "groups": [ { "type": "Gold", "root": "Nope" }, { "type": "Hpbar", "template": 3 }, { "type": "Silver" } ] } ] })",
                                        "HUD2.prefab");
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* second = engine->Instantiate(*prefab);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(log.Contains("You must set instance root first.", spdlog::level::err));
    EXPECT_TRUE(log.Contains("HUD2.prefab", spdlog::level::err));
    EXPECT_TRUE(log.Contains("Silver", spdlog::level::err));
    EXPECT_EQ(KivSpace::GameEntry::HUD, hud) << "the game keeps its first HUD";
    auto* broken = second->GetComponent<KivSpace::HUDComponent>();
    ASSERT_NE(broken, nullptr);
    // The group with the lost root exists but hands out nothing, so a faulty setup ends in a null
    // item for the caller to check.
    EXPECT_EQ(broken->ShowHUD(&point->GetTransform(), HUDGroupType::Gold), nullptr);
    Frames(1);  // and its refresh walks nothing
}

}  // namespace
