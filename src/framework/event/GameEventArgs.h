// Base of every event sent through the event service. Each event class has one fixed id, taken
// the first time the class asks for it (EventId<T>()), so ids never need to be written by hand.
#pragma once

#include <cstddef>
#include <new>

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
//
// Events are made with std::make_unique and freed after delivery, many in play (a fight over,
// a food taken): their memory comes from a free list of the class, so once the list has grown
// to the most events alive at once, firing one allocates nothing (its own members aside).
template <typename T>
class GameEvent : public GameEventArgs {
public:
    static int EventId() { return framework::EventId<T>(); }
    int Id() const override { return EventId(); }

    static void* operator new(std::size_t size) {
        if (size != sizeof(T)) return ::operator new(size);  // a class derived from T
        if (FreeBlock* block = FreeList()) {
            FreeList() = block->next;
            return block;
        }
        return ::operator new(sizeof(T) < sizeof(FreeBlock) ? sizeof(FreeBlock) : sizeof(T));
    }
    static void operator delete(void* p, std::size_t size) noexcept {
        if (!p) return;
        if (size != sizeof(T)) {
            ::operator delete(p);
            return;
        }
        auto* block = static_cast<FreeBlock*>(p);
        block->next = FreeList();
        FreeList() = block;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static FreeBlock*& FreeList() {
        thread_local FreeBlock* list = nullptr;
        return list;
    }
};

}  // namespace framework
