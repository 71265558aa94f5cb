// Base of every event sent through the event service. Each event class has one fixed id, taken
// the first time the class asks for it (EventId<T>()), so ids never need to be written by hand.
#pragma once

namespace framework {

class GameEventArgs {
public:
    virtual ~GameEventArgs() = default;
    virtual int Id() const = 0;
    // Forgets the payload; events may be reused.
    virtual void Clear() {}
};

namespace detail {
int NextEventId();
}

template <typename T>
int EventId() {
    static const int id = detail::NextEventId();
    return id;
}

// CRTP helper: `class MyEvent : public framework::GameEvent<MyEvent> { ... };`
template <typename T>
class GameEvent : public GameEventArgs {
public:
    static int EventId() { return framework::EventId<T>(); }
    int Id() const override { return EventId(); }
};

}  // namespace framework
