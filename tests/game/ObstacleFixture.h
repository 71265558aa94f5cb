// A booted game at its home screen with the level's own entities, racers and checkpoint rows put
// away, so that a test lays out the doors, guards and walls it needs. Racers built here step
// their machines by hand, one physics step per frame.
#pragma once

#include "GameFixture.h"

#include "engine/core/GameObject.h"
#include "engine/navigation/CharacterMovement.h"
#include "engine/physics/SphereCollider.h"
#include "framework/entity/EntityService.h"
#include "kiv/data/EntityDataFactory.h"
#include "kiv/foods/FoodsManager.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/MathUtility.h"
#include "kiv/racers/PlayerEntity.h"
#include "kiv/racers/PlayerManager.h"
#include "kiv/stage/CheckManager.h"

#include <cmath>
#include <vector>

namespace KivTest {

// Gives a racer the experience of the first point of `level`.
inline void SetLevel(KivSpace::PlayerEntity& r, int level) {
    int exp = level > 0 ? 1 : 0;
    for (int i = 0; i < level; ++i)
        exp += r._levelExp[static_cast<size_t>(i)];
    r.AddFoods(exp - r._curtotalExp);
}

class ObstacleFixture : public GameFixture {
protected:
    std::vector<KivSpace::PlayerEntity*> racers;
    float dt = 0.02f;

    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(WaitForState(KivSpace::GameState::Loaded));
        Frames(10);
        KivSpace::GameEntry::Entity->HideAllLoadingEntities();
        KivSpace::GameEntry::Entity->HideAllLoadedEntities();
        KivSpace::PlayerManager::Instance()->ClearAllCached();
        KivSpace::FoodsManager::Instance()->ClearAllCached();
        KivSpace::FoodsManager::Instance()->Init();
        KivSpace::CheckManager::Instance()->ClearAllCached();
        KivSpace::CheckManager::Instance()->Init();
        dt = engine->GetTime().fixedDeltaTime;
        KivSpace::MathUtility::SetSeed(11);
    }

    // A racer of Player row `kind` at `level`, on levels of 5, 10, 15, ... points.
    template <typename T>
    T& Racer(int kind, const engine::Vec3& at, int level = 0) {
        engine::GameObject& object = engine->CreateObject("racer");
        object.GetTransform().SetPosition(at);
        object.AddComponent<engine::CharacterMovement>();
        object.AddComponent<engine::SphereCollider>()->SetTrigger(true);
        T* r = object.AddComponent<T>();
        r->Data = KivSpace::EntityDataFactory::PlayerEntityData(kind);
        r->Data->FoodType = KivSpace::FoodTypeOf(kind);
        r->Data->MatEnum = KivSpace::MatEnum::Three;
        r->_levelExp.clear();
        r->_totalExpMax = 0;
        for (int i = 1; i <= 12; ++i) {
            r->_levelExp.push_back(5 * i);
            r->_totalExpMax += 5 * i;
        }
        KivSpace::PlayerManager::Instance()->AddPlayer(*r);
        r->InitData();
        r->InitMoveAgent();
        SetLevel(*r, level);
        r->InitFsm();
        racers.push_back(r);
        return *r;
    }
    // One physics step: the hand-built racers' machines, then the engine's frame.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            for (KivSpace::PlayerEntity* r : racers)
                if (r->PlayerFsm) r->PlayerFsm->Update(dt);
            engine->Frame(dt);
        }
    }
    void Seconds(float s) { Step(static_cast<int>(std::lround(s / dt))); }

    // The shown entities of logic class T in an entity group.
    template <typename T>
    std::vector<T*> Shown(const std::string& group) {
        std::vector<T*> out;
        if (engine::GameObject* root = engine->Find("Entity Group - " + group))
            root->GetComponentsInChildren(out, false);
        std::erase_if(out, [](T* e) { return !e->Available(); });
        return out;
    }
};

}  // namespace KivTest
