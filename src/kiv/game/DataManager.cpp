/*
 * Finds the UI camera and reads the food refresh time on waking, and gives out the finish line's
 * transform.
 */
#include "kiv/game/DataManager.h"

#include "framework/config/ConfigService.h"
#include "kiv/game/ConfigKeys.h"
#include "kiv/game/GameEntry.h"

namespace KivSpace {

void DataManager::Awake() {
    SingletonMono::Awake();
    if (GameEntry::Base)
        UICamera = engine::Handle<engine::GameObject>(GameEntry::Base->FindWithTag("UICamera"));
    // The field's present value, 3 seconds unless changed, goes in as the fallback.
    if (GameEntry::Config)
        FoodAutoRefreshTime = GameEntry::Config->GetFloat(config::kFoodsRefreshTime, FoodAutoRefreshTime);
}

engine::Transform* DataManager::FinishTransform() const {
    engine::Component* line = FinshlineComponent.Get();
    return line ? &line->GetTransform() : nullptr;
}

}  // namespace KivSpace
