/*
 * Drives an EventService with small event classes and checks which handlers hear an event, and
 * when. Fire takes ownership of a heap event and holds it until Update, while FireNow delivers the
 * caller's own object before it returns. Handlers are matched by the event's id, and Subscribe
 * returns a token that Unsubscribe and Check need together with that id.
 */
#include "framework/event/EventService.h"

#include "engine/core/Assert.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Ping : framework::GameEvent<Ping> {
    int n = 0;
};
struct Pong : framework::GameEvent<Pong> {};

TEST(EventService, EachEventClassHasOneFixedId) {
    EXPECT_EQ(Ping::EventId(), Ping().Id());
    EXPECT_NE(Ping::EventId(), Pong::EventId());
    EXPECT_EQ(framework::EventId<Ping>(), Ping::EventId());
}

TEST(EventService, FireIsDeliveredInTheNextUpdateFireNowAtOnce) {
    framework::EventService events;
    std::vector<int> seen;
    const int sender = 0;
    const void* seenSender = nullptr;
    events.Subscribe<Ping>([&](const void* s, const Ping& p) {
        seen.push_back(p.n);
        seenSender = s;
    });
    // Fire takes a unique_ptr because the event must live on until Update. The number is set
    // first, since e is empty after the move.
    auto e = std::make_unique<Ping>();
    e->n = 1;
    events.Fire(&sender, std::move(e));
    EXPECT_TRUE(seen.empty());
    Ping now;
    now.n = 2;
    events.FireNow(&sender, now);
    EXPECT_EQ(seen, std::vector<int>{2});
    events.Update();
    // The 2 precedes the 1 although 1 was fired first: FireNow does not wait behind queued events.
    EXPECT_EQ(seen, (std::vector<int>{2, 1}));
    EXPECT_EQ(seenSender, &sender);
}

// The base names the wrong class: its events carry Ping's id without being Pings.
struct Misnamed : framework::GameEvent<Ping> {};
// A global, so that the assert handler can count without capturing anything.
int g_asserts = 0;

TEST(EventService, AnEventOfTheWrongKindUnderAnIdIsNotHandedOnAsThatKind) {
    framework::EventService events;
    int pings = 0;
    events.Subscribe<Ping>([&](const void*, const Ping&) { ++pings; });
    g_asserts = 0;
    const engine::AssertHandler previous =
        engine::SetAssertHandler([](const char*, const char*, int) { ++g_asserts; });
    // Misnamed has Ping's id, so it reaches the Ping subscription, but it must be dropped there.
    // Only the real Ping below raises the count to 1.
    events.FireNow(nullptr, Misnamed{});
    events.FireNow(nullptr, Ping{});
    engine::SetAssertHandler(previous);
    EXPECT_EQ(pings, 1);
#if defined(KIV_ASSERTS)
    EXPECT_EQ(g_asserts, 1);
#endif
}

TEST(EventService, HandlersFiredDuringDeliveryWaitForTheNextUpdate) {
    framework::EventService events;
    int pongs = 0;
    events.Subscribe<Ping>([&](const void*, const Ping&) { events.Fire(nullptr, std::make_unique<Pong>()); });
    events.Subscribe<Pong>([&](const void*, const Pong&) { ++pongs; });
    events.Fire(nullptr, std::make_unique<Ping>());
    events.Update();
    EXPECT_EQ(pongs, 0);
    events.Update();
    EXPECT_EQ(pongs, 1);
}

TEST(EventService, UnsubscribedHandlersStopHearingEvenMidDelivery) {
    framework::EventService events;
    int first = 0, second = 0;
    framework::EventService::Token t2 = 0;
    // t2 is captured by reference because the second handler does not exist yet. On the second
    // FireNow its token is already gone, so that Unsubscribe does nothing.
    events.Subscribe<Ping>([&](const void*, const Ping&) {
        ++first;
        events.Unsubscribe(Ping::EventId(), t2);
    });
    t2 = events.Subscribe<Ping>([&](const void*, const Ping&) { ++second; });
    EXPECT_TRUE(events.Check(Ping::EventId(), t2));
    events.FireNow(nullptr, Ping());
    events.FireNow(nullptr, Ping());
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(events.Check(Ping::EventId(), t2));
    EXPECT_EQ(events.Count(Ping::EventId()), 1);
    events.Unsubscribe(Ping::EventId(), 12345);  // unknown: harmless
}

}  // namespace
