#include "engine/core/RoutineScheduler.h"

#include "engine/core/Assert.h"
#include "engine/core/Component.h"

#include <algorithm>

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

void RoutineScheduler::Step(Entry& entry) {
    entry.handle.promise().wait = WaitKind::kNone;
    entry.handle.resume();
    if (entry.handle.done()) {
        entry.stopped = true;
        m_needsCompact = true;
        return;
    }
    const auto& promise = entry.handle.promise();
    entry.wait = promise.wait;
    entry.due = m_now + (promise.wait == WaitKind::kSeconds ? promise.seconds : 0.0f);
    entry.stamp = promise.wait == WaitKind::kFixedUpdate ? m_fixedStep : m_frame;
}

bool RoutineScheduler::IsDue(const Entry& entry) const {
    switch (entry.wait) {
        // A little slack: clocks add up float steps, and 5 x 0.01 s must count as 0.05 s.
        case WaitKind::kSeconds:
            return entry.stamp < m_frame && entry.due <= m_now + 1e-5;
        case WaitKind::kNextFrame:
            return entry.stamp < m_frame;
        case WaitKind::kFixedUpdate:
            return entry.stamp < m_fixedStep;
        case WaitKind::kEndOfFrame:
            return entry.stamp <= m_frame;
        case WaitKind::kNone:
            return false;
    }
    return false;
}

void RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::HandleType handle = routine.Release();
    KIV_ASSERT(handle);  // a routine runs once: this one was started or moved from already
    if (!handle) return;
    Entry entry{handle, Handle<Component>(&owner), WaitKind::kNone, m_now, m_frame, false};
    ++m_resumeDepth;
    Step(entry);
    --m_resumeDepth;
    if (!entry.stopped && (!entry.owner || !entry.owner->IsActiveAndEnabled())) entry.stopped = true;
    m_added.push_back(entry);
    m_needsCompact = true;
    if (m_resumeDepth == 0) Compact();
}

void RoutineScheduler::Resume(WaitKind kind) {
    ++m_resumeDepth;
    // Index loop: the vector does not grow during the pass (new routines wait in m_added), and
    // a routine that waits again is not revisited in the same pass.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        Entry& entry = m_entries[i];
        if (entry.stopped || entry.wait != kind || !IsDue(entry)) continue;
        if (!entry.owner || !entry.owner->IsActiveAndEnabled()) {
            entry.stopped = true;
            m_needsCompact = true;
            continue;
        }
        Step(entry);
    }
    --m_resumeDepth;
    if (m_resumeDepth == 0) Compact();
}

void RoutineScheduler::Compact() {
    // Four passes a frame and one per physics step end here; most stop nothing and start
    // nothing, and then there is nothing to sweep.
    if (!m_needsCompact) return;
    m_needsCompact = false;
    auto dead = [](Entry& e) {
        if (!e.stopped) return false;
        e.handle.destroy();
        return true;
    };
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), dead), m_entries.end());
    for (Entry& e : m_added) {
        if (e.stopped) {
            e.handle.destroy();
        } else {
            m_entries.push_back(e);
        }
    }
    m_added.clear();
}

void RoutineScheduler::StopOwnedBy(const Component& owner) {
    auto stop = [&](Entry& e) {
        if (e.owner.Raw() == &owner && !e.stopped) {
            e.stopped = true;
            m_needsCompact = true;
        }
    };
    std::for_each(m_entries.begin(), m_entries.end(), stop);
    std::for_each(m_added.begin(), m_added.end(), stop);
    // A routine that is running right now is freed once it has suspended (after the pass).
    if (m_resumeDepth == 0) Compact();
}

void RoutineScheduler::StopAll() {
    m_needsCompact = true;
    for (Entry& e : m_entries)
        e.stopped = true;
    for (Entry& e : m_added)
        e.stopped = true;
    if (m_resumeDepth == 0) Compact();
}

int RoutineScheduler::Count() const {
    int n = 0;
    for (const Entry& e : m_entries)
        n += e.stopped ? 0 : 1;
    for (const Entry& e : m_added)
        n += e.stopped ? 0 : 1;
    return n;
}

}  // namespace engine
