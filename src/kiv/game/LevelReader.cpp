/*
 * Prepares a loaded level scene for play in one pass of Read. It wakes the root objects first,
 * since the later steps look up active objects, then loads the navigation mesh and finds the
 * cameras and stage markers. For each marker it adds one food row per racer and passes the
 * marker's child positions to FoodsManager, with SpotOwners deciding which racer gets which spot.
 * A missing scene, "RootNode" or Level row is logged and ends the pass there, leaving the earlier
 * steps in effect.
 */
#include "kiv/game/LevelReader.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "framework/config/ConfigService.h"
#include "framework/resource/ResourceService.h"
#include "framework/scene/SceneService.h"
#include "kiv/camera/Camerafollow.h"
#include "kiv/data/DRLevel.h"
#include "kiv/foods/FoodsManager.h"
#include "kiv/game/ConfigKeys.h"
#include "kiv/game/Game.h"
#include "kiv/game/GameEntry.h"
#include "kiv/game/StageIndexComponent.h"

#include <algorithm>
#include <cmath>

namespace KivSpace {

namespace {
const engine::Logger s_log{"LevelReader"};
}

void LevelReader::ClearAllCached() {
    m_stages.clear();
}

// With 12 spots, 2 racers and a halving of 2 the block is (12 / 2) / 2 = 3, and the owners come
// out as 0 0 0 1 1 1 1 0 0 0 0 1. The shares needn't be equal: here 7 and 5.
std::vector<int> LevelReader::SpotOwners(int spots, int racers, int halving) {
    // A negative spot count gives an empty list; without racers every spot gets owner 0.
    std::vector<int> owners(static_cast<size_t>(std::max(spots, 0)), 0);
    if (racers <= 0) return owners;
    // A halving below 1 is a data error; it would divide by zero, so it counts as 1.
    const int block = (spots / racers) / std::max(halving, 1);
    int k = 0;
    int r = 0;
    for (int c = 0; c < spots; ++c) {
        k += 1;
        // The test comes before the assignment, so the spot that overruns the block already
        // belongs to the next racer. With fewer spots than racers the block is 0 and the first
        // spot goes to racer 1: 2 spots and 4 racers give 1 2.
        if (k > block) {
            r = (r + 1) % racers;
            k = 0;
        }
        owners[static_cast<size_t>(c)] = r;
    }
    return owners;
}

void LevelReader::Read(const std::string& scenePath) {
    engine::Engine* engine = GameEntry::Base;
    if (!engine) return;
    engine::Scene* scene = engine->FindScene(scenePath);
    if (!scene) {
        s_log.Error("The level scene '{}' is not loaded.", scenePath);
        return;
    }
    // Level scenes are stored with their roots inactive.
    for (int i = 0; i < scene->RootCount(); ++i)
        scene->GetRoot(i)->SetActive(true);
    if (GameEntry::Scene) GameEntry::Scene->RefreshMainCamera();
    // The racers walk the level's navigation mesh: baked beside the scene by the build, checked
    // against the walkable ground now that the ground is awake (built now when it does not fit).
    if (auto* nav = engine->GetService<engine::NavMesh>()) {
        // The level goes on without a baked mesh: the result of the read isn't tested, and Load is
        // called with whatever text there is, empty if there is no resource service.
        std::string baked;
        std::string error;
        if (GameEntry::Resource)
            GameEntry::Resource->ReadNow(engine::NavMesh::BakedPathFor(scenePath), baked, error);
        nav->Load(*scene, baked);
    }

    UICamera = engine::Handle<engine::GameObject>(engine->FindWithTag("UICamera"));
    if (!UICamera) s_log.Error("The level scene '{}' has no object tagged \"UICamera\".", scenePath);
    if (engine::GameObject* root = engine->FindWithTag("CameraRoot")) {
        Camerafollow* follower = root->GetComponent<Camerafollow>();
        if (!follower) follower = root->AddComponent<Camerafollow>();
        CameraFollower = engine::Handle<Camerafollow>(follower);
    } else {
        // Drops the follower found by an earlier Read, so LevelGame::OnStart doesn't address the
        // previous level's camera.
        CameraFollower.Reset();
        s_log.Error("The level scene '{}' has no object tagged \"CameraRoot\".", scenePath);
    }

    // Cleared before "RootNode" is looked up, so a failed Read leaves no markers of the previous
    // level behind.
    m_stages.clear();
    engine::GameObject* rootNode = engine->Find("RootNode");
    if (!rootNode) {
        s_log.Error("The level scene '{}' has no object named \"RootNode\".", scenePath);
        return;
    }
    std::vector<FoodsStageIndex*> stages;
    rootNode->GetComponentsInChildren(stages);
    for (FoodsStageIndex* s : stages)
        m_stages.emplace_back(s);
    if (Camerafollow* follower = CameraFollower.Get()) {
        // The markers stand on the stages' centre lines and their triggers cover the stages: the
        // camera keeps the stage around the target in view by them.
        std::vector<engine::Vec3> centres;
        float widest = 0.0f;
        for (FoodsStageIndex* s : stages) {
            centres.push_back(s->GetTransform().Position());
            // The collider's size is local, so it is scaled to world width. The absolute value
            // keeps mirrored stages positive: a size of 4 at scale -2.5 counts as 10. Without any
            // box the width stays 0.
            if (const engine::BoxCollider* box = s->GetGameObject().GetComponent<engine::BoxCollider>())
                widest = std::max(widest, box->Size().x * std::abs(s->GetTransform().LossyScale().x));
        }
        follower->SetStages(std::move(centres), widest);
    }

    const int halving = GameEntry::Config ? GameEntry::Config->GetInt(config::kFoodsHalving) : 1;
    const DRLevel* level =
        Game::Instance()->CurrentGame ? Game::Instance()->CurrentGame->GetCurrentLevel() : nullptr;
    if (!level) {
        s_log.Error("No Level row for the scene '{}'.", scenePath);
        return;
    }
    std::vector<int> racers;
    // Slots holding 0 are empty and are left out, which closes the gaps: slots 3, 0, 5 become
    // racers 3 and 5. Owner numbers and MatEnum values follow this shortened list, not the slots
    // of the row.
    for (int i = 0; i < level->PlayerCount(); ++i)
        if (const int id = level->GetPlayerAt(i); id != 0) racers.push_back(id);
    FoodsManager* foods = FoodsManager::Instance();
    for (size_t s = 0; s < m_stages.size(); ++s) {
        FoodsStageIndex* marker = m_stages[s].Get();
        if (!marker) continue;
        s_log.Info("PlayerCount  {}", racers.size());
        if (racers.empty()) continue;
        for (size_t i = 0; i < racers.size(); ++i) {
            auto* row = marker->GetGameObject().AddComponent<RandomFoodsRowComponent>();
            // Materials count from 1 while owners count from 0, so the spots of owner 0 go with
            // material 1.
            row->MatEnum = static_cast<MatEnum>(i + 1);
            // The flag is true for the first marker in hierarchy order, whatever its StageIndex
            // says.
            row->Init(static_cast<FoodType>(racers[i]), s == 0);
            foods->CachedRowComponent(*row, marker->StageIndex);
        }
        const int children = marker->GetGameObject().ChildCount();
        // The marker's direct children are the spots, and the owners list runs parallel to them by
        // child index. Reordering the children in the scene therefore changes who owns which spot.
        const std::vector<int> owners = SpotOwners(children, static_cast<int>(racers.size()), halving);
        for (int c = 0; c < children; ++c) {
            const engine::Transform& spot = marker->GetGameObject().GetChild(c)->GetTransform();
            foods->AddRowCompFoods(spot.Position(), spot.EulerAngles(), owners[static_cast<size_t>(c)],
                                   marker->StageIndex);
        }
    }
    // Comes after the loop because the rows and spots of all markers must be registered first.
    foods->AwakeStage1Foods();
    s_log.Info("read '{}': {} stage markers, {} racers", scenePath, m_stages.size(), racers.size());
}

}  // namespace KivSpace
