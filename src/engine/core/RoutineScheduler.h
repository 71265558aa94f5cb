// Keeps the suspended routines of every component and resumes them at the points of the frame
// they wait for. Owned by the Engine, which keeps its clock current.
#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <vector>

namespace engine {

class Component;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // The engine's time, frame number and physics-step number right now.
    void SetClock(double now, uint64_t frame, uint64_t fixedStep) {
        m_now = now;
        m_frame = frame;
        m_fixedStep = fixedStep;
    }
    // Runs the routine up to its first wait, then keeps it.
    void Start(Component& owner, Routine routine);
    // Resumes the routines waiting for `kind`. A wait never ends in the frame (or physics step)
    // it began in, except a wait for the end of the frame.
    void Resume(WaitKind kind);
    // Ends every routine of `owner` without resuming it.
    void StopOwnedBy(const Component& owner);
    void StopAll();
    int Count() const;

private:
    struct Entry {
        Routine::HandleType handle;
        Handle<Component> owner;
        WaitKind wait;
        double due;
        uint64_t stamp;  // frame (or physics step) in which the wait began
        bool stopped;
    };
    void Step(Entry& entry);
    bool IsDue(const Entry& entry) const;
    void Compact();

    std::vector<Entry> m_entries;
    std::vector<Entry> m_added;  // started while resuming; joined after the pass
    int m_resumeDepth = 0;
    // Some entry was stopped or started since the last sweep.
    bool m_needsCompact = false;
    double m_now = 0.0;
    uint64_t m_frame = 0;
    uint64_t m_fixedStep = 0;
};

}  // namespace engine
