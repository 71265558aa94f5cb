/*
 * Keeps a list of handlers per event id and passes events to them in the order they subscribed.
 * Fire only queues, and Update hands the queue to Deliver, which FireNow calls directly. Handlers
 * may subscribe, unsubscribe or fire while they run, so removal only zeroes a token and the entry
 * is swept out later.
 */
#include "framework/event/EventService.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace framework {

namespace {
const engine::Logger s_log{"Event"};
}

namespace detail {
// Ids start at 1 and follow the order in which classes first ask, so they are not fit to be stored
// between runs.
int NextEventId() {
    static int next = 0;
    return ++next;
}
}  // namespace detail

EventService::Token EventService::Subscribe(int eventId, Handler handler) {
    if (!handler) {
        s_log.Error("Event handler is invalid.");
        return 0;
    }
    // Tokens start at 1, which leaves 0 free to mean both a refused handler and a removed entry.
    const Token token = m_nextToken++;
    m_handlers[eventId].push_back(Entry{token, std::make_shared<const Handler>(std::move(handler))});
    return token;
}

void EventService::Unsubscribe(int eventId, Token token) {
    auto it = m_handlers.find(eventId);
    if (it == m_handlers.end()) return;
    // Handlers are cleared, not erased, so a delivery in progress keeps its place in the list.
    for (Entry& e : it->second)
        if (e.token == token) e.token = 0;
}

bool EventService::Check(int eventId, Token token) const {
    auto it = m_handlers.find(eventId);
    if (it == m_handlers.end() || token == 0) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const Entry& e) { return e.token == token; });
}

int EventService::Count(int eventId) const {
    auto it = m_handlers.find(eventId);
    if (it == m_handlers.end()) return 0;
    return static_cast<int>(
        std::count_if(it->second.begin(), it->second.end(), [](const Entry& e) { return e.token != 0; }));
}

void EventService::Fire(const void* sender, std::unique_ptr<GameEventArgs> e) {
    KIV_ASSERT(e != nullptr);
    if (!e) return;
    m_queue.push_back(Queued{sender, std::move(e)});
}

void EventService::FireNow(const void* sender, const GameEventArgs& e) {
    Deliver(sender, e);
}

void EventService::Deliver(const void* sender, const GameEventArgs& e) {
    auto it = m_handlers.find(e.Id());
    if (it == m_handlers.end()) return;
    // Index loop over the handlers present when delivery began; a handler may subscribe more.
    const size_t count = it->second.size();
    ++m_depth;
    for (size_t i = 0; i < count; ++i) {
        // Looked up anew each turn: if a handler calls Shutdown, this yields an empty list and the
        // remaining indexes are skipped.
        auto& list = m_handlers[e.Id()];
        if (i >= list.size() || list[i].token == 0) continue;
        const std::shared_ptr<const Handler> handler = list[i].handler;  // the list may grow while it runs
        (*handler)(sender, e);
    }
    if (--m_depth > 0) return;  // an outer delivery still walks these lists by index
    auto& list = m_handlers[e.Id()];
    list.erase(std::remove_if(list.begin(), list.end(), [](const Entry& x) { return x.token == 0; }),
               list.end());
}

void EventService::Update() {
    if (m_queue.empty()) return;
    // After the swap, handlers fire into the other vector, so the one being walked does not grow.
    m_delivering.swap(m_queue);
    for (Queued& q : m_delivering) {
        Deliver(q.sender, *q.event);
        q.event->Clear();
    }
    m_delivering.clear();
}

void EventService::Shutdown() {
    m_queue.clear();
    m_handlers.clear();
}

}  // namespace framework
