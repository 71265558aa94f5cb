/*
 * Subscribes a level game to the entity service's show-success and show-failure events and drops
 * both again, from OnShutdown or from the destructor. The handlers forward to virtual methods, so
 * a derived game reacts by overriding them; here a success is ignored and a failure is logged.
 */
#include "kiv/game/GameBase.h"

#include "engine/core/Log.h"
#include "framework/entity/EntityEvents.h"
#include "kiv/game/GameEntry.h"

namespace KivSpace {

namespace {
const engine::Logger s_log{"Game"};
}

GameBase::~GameBase() {
    // Covers a game destroyed without OnShutdown: the handlers capture this and must not outlive
    // it.
    Unsubscribe();
}

void GameBase::OnLoad() {
    if (!GameEntry::Event) return;
    using framework::ShowEntityFailureEventArgs;
    using framework::ShowEntitySuccessEventArgs;
    m_successToken = GameEntry::Event->Subscribe<ShowEntitySuccessEventArgs>(
        [this](const void* sender, const ShowEntitySuccessEventArgs& e) { OnShowEntitySuccess(sender, e); });
    m_failureToken = GameEntry::Event->Subscribe<ShowEntityFailureEventArgs>(
        [this](const void* sender, const ShowEntityFailureEventArgs& e) { OnShowEntityFailure(sender, e); });
}

void GameBase::OnShutdown() {
    Unsubscribe();
}

void GameBase::Unsubscribe() {
    if (GameEntry::Event) {
        GameEntry::Event->Unsubscribe(framework::ShowEntitySuccessEventArgs::EventId(), m_successToken);
        GameEntry::Event->Unsubscribe(framework::ShowEntityFailureEventArgs::EventId(), m_failureToken);
    }
    // After OnShutdown the destructor comes through here again, with both tokens already 0.
    m_successToken = m_failureToken = 0;
}

void GameBase::OnShowEntitySuccess(const void*, const framework::ShowEntitySuccessEventArgs&) {}

void GameBase::OnShowEntityFailure(const void*, const framework::ShowEntityFailureEventArgs& e) {
    s_log.Warn("Show entity failure with error message '{}'.", e.ErrorMessage);
}

}  // namespace KivSpace
