// Timed routines: C++20 coroutines that wait on the engine's clocks.
//
//   engine::Routine Blink(Lamp& lamp) {
//       co_await engine::WaitForSeconds{0.5f};   // scaled game time
//       lamp.Toggle();
//       co_await engine::WaitForFixedUpdate{};   // after the next physics step
//       co_await engine::WaitForEndOfFrame{};    // after the frame is drawn
//       co_await engine::NextFrame{};            // after the next frame's updates
//   }
//   component.StartRoutine(Blink(lamp));
//
// A routine runs at once up to its first wait. It is owned by the component that started it
// and ends, without running further, when that component is disabled, deactivated or destroyed.
#pragma once

#include <array>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <new>
#include <utility>

namespace engine {

enum class WaitKind : unsigned char { kNone, kSeconds, kFixedUpdate, kNextFrame, kEndOfFrame };

namespace detail {
// Frames are kept in free lists by size, in steps of kRoutineFrameStep bytes up to
// kMaxPooledRoutineFrame (larger ones go straight to the heap). A free frame holds the link to
// the next one itself, so giving a frame back never allocates either.
inline constexpr std::size_t kRoutineFrameStep = 64;
inline constexpr std::size_t kMaxPooledRoutineFrame = 2048;
struct FreeRoutineFrame {
    FreeRoutineFrame* next;
};
// Set once a thread's lists are gone: a routine ended later in that thread's exit frees its frame.
inline thread_local bool t_routineFramesGone = false;
// A thread's lists give their frames back when the thread ends (an engine run on a thread of its
// own would leak them otherwise).
struct RoutineFrameLists {
    std::array<FreeRoutineFrame*, kMaxPooledRoutineFrame / kRoutineFrameStep> heads{};
    RoutineFrameLists() = default;
    RoutineFrameLists(const RoutineFrameLists&) = delete;
    RoutineFrameLists& operator=(const RoutineFrameLists&) = delete;
    ~RoutineFrameLists() {
        for (FreeRoutineFrame*& head : heads)
            while (head) {
                FreeRoutineFrame* frame = head;
                head = frame->next;
                ::operator delete(frame);
            }
        t_routineFramesGone = true;
    }
};
// The list for frames of `size` bytes, or null once this thread's lists are gone.
inline FreeRoutineFrame** RoutineFrames(std::size_t size) {
    if (t_routineFramesGone) return nullptr;
    thread_local RoutineFrameLists lists;
    return &lists.heads[(size - 1) / kRoutineFrameStep];
}
inline void* TakeRoutineFrame(std::size_t size) {
    if (size == 0 || size > kMaxPooledRoutineFrame) return ::operator new(size);
    FreeRoutineFrame** list = RoutineFrames(size);
    if (!list || !*list)
        return ::operator new((size + kRoutineFrameStep - 1) / kRoutineFrameStep * kRoutineFrameStep);
    FreeRoutineFrame* frame = *list;
    *list = frame->next;
    return frame;
}
inline void GiveRoutineFrame(void* frame, std::size_t size) {
    if (!frame) return;
    FreeRoutineFrame** list = size == 0 || size > kMaxPooledRoutineFrame ? nullptr : RoutineFrames(size);
    if (!list) {
        ::operator delete(frame);
        return;
    }
    *list = new (frame) FreeRoutineFrame{*list};
}
// Fills the free lists before play with `count` frames of each size up to `largest` bytes, so
// the first routine of a size started in play does not allocate either. Lists that already
// hold `count` frames are left as they are.
inline void ReserveRoutineFrames(std::size_t largest, int count) {
    for (std::size_t size = kRoutineFrameStep; size <= largest && size <= kMaxPooledRoutineFrame;
         size += kRoutineFrameStep) {
        int have = 0;
        FreeRoutineFrame** list = RoutineFrames(size);
        if (!list) return;
        for (FreeRoutineFrame* f = *list; f && have < count; f = f->next)
            ++have;
        for (; have < count; ++have)
            GiveRoutineFrame(::operator new(size), size);
    }
}
}  // namespace detail

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::kNone;
        float seconds = 0.0f;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        // Coroutine frames come from per-size free lists, so that the routines a level starts
        // again and again (a racer's protection timer, an effect's life) do not allocate once
        // the lists hold a frame of each size.
        static void* operator new(std::size_t size) { return detail::TakeRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) { detail::GiveRoutineFrame(frame, size); }
    };
    using HandleType = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(HandleType h) : m_handle(h) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }

    // Hands the coroutine frame to the scheduler.
    HandleType Release() { return std::exchange(m_handle, {}); }

private:
    HandleType m_handle;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::HandleType h) const noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds {
    float seconds;
    detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::kSeconds, seconds}; }
};
struct WaitForFixedUpdate {
    detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::kFixedUpdate, 0.0f}; }
};
struct NextFrame {
    detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::kNextFrame, 0.0f}; }
};
struct WaitForEndOfFrame {
    detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::kEndOfFrame, 0.0f}; }
};

}  // namespace engine
