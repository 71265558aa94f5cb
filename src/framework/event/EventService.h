// Subscribe, unsubscribe and fire game events. Fire queues the event and delivers it on the main
// thread in the next Update, so a sender never waits for (or runs inside) its listeners;
// FireNow delivers at once. Handlers are named by the token Subscribe returns.
#pragma once

#include "engine/core/Assert.h"
#include "framework/event/GameEventArgs.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace framework {

class EventService {
public:
    using Token = uint64_t;
    // `sender` identifies who fired the event (may be null).
    using Handler = std::function<void(const void* sender, const GameEventArgs& e)>;

    Token Subscribe(int eventId, Handler handler);
    template <typename T>
    Token Subscribe(std::function<void(const void* sender, const T& e)> handler) {
        return Subscribe(EventId<T>(), [h = std::move(handler)](const void* s, const GameEventArgs& e) {
            // An event's Id() names its own class (GameEvent<T>); one that names another's lands
            // here as the wrong kind, and is not handed on as a T.
            const T* typed = dynamic_cast<const T*>(&e);
            KIV_ASSERT(typed != nullptr);
            if (typed) h(s, *typed);
        });
    }
    // Removing an unknown or already removed token does nothing.
    void Unsubscribe(int eventId, Token token);
    bool Check(int eventId, Token token) const;
    int Count(int eventId) const;

    void Fire(const void* sender, std::unique_ptr<GameEventArgs> e);
    void FireNow(const void* sender, const GameEventArgs& e);
    // Delivers what was fired before this call; events fired meanwhile wait for the next one.
    void Update();
    void Shutdown();

private:
    struct Entry {
        Token token;
        // Shared so a delivery holds the handler alive while it runs (it may unsubscribe
        // itself) without copying it: delivering an event allocates nothing.
        std::shared_ptr<const Handler> handler;
    };
    struct Queued {
        const void* sender;
        std::unique_ptr<GameEventArgs> event;
    };
    void Deliver(const void* sender, const GameEventArgs& e);

    std::unordered_map<int, std::vector<Entry>> m_handlers;
    std::vector<Queued> m_queue;
    std::vector<Queued> m_delivering;
    Token m_nextToken = 1;
    int m_depth = 0;
};

}  // namespace framework
