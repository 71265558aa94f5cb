// One level game: loads a level scene, starts it, ends it and tears it down. Plain object,
// owned by Game.
#pragma once

#include "framework/event/EventService.h"
#include "kiv/game/GameState.h"

namespace framework {
struct ShowEntityFailureEventArgs;
struct ShowEntitySuccessEventArgs;
}  // namespace framework

namespace KivSpace {

class DRLevel;

class GameBase {
public:
    virtual ~GameBase();

    virtual void OnLoad();
    virtual void OnStart() {}
    virtual void OnFinish(GameFinish /*gameFinish*/) {}
    virtual void OnShutdown();
    virtual void OnUpdate(float /*elapseSeconds*/, float /*realElapseSeconds*/) {}
    virtual void ShowPlayer() {}
    virtual void OnShowEntitySuccess(const void* sender, const framework::ShowEntitySuccessEventArgs& e);
    virtual void OnShowEntityFailure(const void* sender, const framework::ShowEntityFailureEventArgs& e);
    virtual const DRLevel* GetCurrentLevel() const { return nullptr; }

private:
    void Unsubscribe();
    framework::EventService::Token m_successToken = 0;
    framework::EventService::Token m_failureToken = 0;
};

}  // namespace KivSpace
