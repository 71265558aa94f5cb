/*
 * Checks when the engine resumes, ends and frees routines. Small coroutines wait for seconds, a
 * physics step, the end of a frame or the next frame, and leave text in a Runner's marks or count
 * their dropped locals through an int. The tests then drive the engine with fixed frame times and
 * compare. Starting a routine runs it to its first wait at once; what follows that wait comes from
 * later calls to Frame.
 */
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Runner : public engine::Component {
public:
    std::vector<std::string> marks;
};

// The coroutine frame holds r as a reference, so the runner must be alive whenever the routine
// resumes; seconds is copied into the frame.
engine::Routine WaitThenMark(Runner& r, float seconds) {
    r.marks.push_back("begin");
    co_await engine::WaitForSeconds{seconds};
    r.marks.push_back("after " + std::to_string(r.GetEngine().GetTime().frameCount));
}

// The counters in the marks tell in which frame a wait ended: with two frames of 0.02, "fixed 1"
// and "end" fall in the first and "next 2" in the second.
engine::Routine StepThenFrameEnd(Runner& r) {
    co_await engine::WaitForFixedUpdate{};
    r.marks.push_back("fixed " + std::to_string(r.GetEngine().GetTime().fixedStepCount));
    co_await engine::WaitForEndOfFrame{};
    r.marks.push_back("end");
    co_await engine::NextFrame{};
    r.marks.push_back("next " + std::to_string(r.GetEngine().GetTime().frameCount));
}

// Counts the routines whose locals are gone: a routine that ends drops them itself, a stopped
// one (held at a wait) only when its frame is freed.
struct FrameGuard {
    int* freed;
    ~FrameGuard() { ++*freed; }
};

engine::Routine HoldAndWait(int& freed, float seconds) {
    FrameGuard guard{&freed};
    co_await engine::WaitForSeconds{seconds};
}

TEST(Routine, ItsLocalsAreGoneByTheEndOfTheFrameInWhichItEndedOrWasStopped) {
    enum class End { ByItself, OwnerDisabled, ObjectDeactivated, ObjectDestroyed };
    for (End end : {End::ByItself, End::OwnerDisabled, End::ObjectDeactivated, End::ObjectDestroyed}) {
        SCOPED_TRACE(static_cast<int>(end));
        engine::Engine engine;
        engine::GameObject& o = engine.CreateObject("o");
        auto* r = o.AddComponent<Runner>();
        // A routine that waits on across the whole test: the sweep must still pick out the other.
        int keptFreed = 0;
        r->StartRoutine(HoldAndWait(keptFreed, 100.0f));
        engine::GameObject& other = engine.CreateObject("other");
        auto* owner = other.AddComponent<Runner>();
        int freed = 0;
        // Due after 0.03, so the one frame of 0.01 below leaves it held at its wait, and every
        // case of the switch starts from there.
        owner->StartRoutine(HoldAndWait(freed, 0.03f));
        engine.Frame(0.01f);
        EXPECT_EQ(freed, 0);
        switch (end) {
            case End::ByItself:
                break;
            case End::OwnerDisabled:
                owner->SetEnabled(false);
                break;
            case End::ObjectDeactivated:
                other.SetActive(false);
                break;
            case End::ObjectDestroyed:
                engine.Destroy(other);
                break;
        }
        // With the frame above these make 0.06, past the 0.03 wait, so ByItself ends here. For the
        // stopped routines, the same frames would show a guard dropped twice or a late resume.
        for (int i = 0; i < 5; ++i)
            engine.Frame(0.01f);
        EXPECT_EQ(freed, 1);
        EXPECT_EQ(keptFreed, 0);
        EXPECT_EQ(engine.Routines().Count(), 1);
    }
}

TEST(Routine, RunsToTheFirstWaitThenResumesWhenDue) {
    engine::Engine engine;
    auto* r = engine.CreateObject("o").AddComponent<Runner>();
    r->StartRoutine(WaitThenMark(*r, 0.05f));
    EXPECT_EQ(r->marks, std::vector<std::string>{"begin"});
    // Ten frames go well past the wait, yet the mark says 5: five frames of 0.01 reach 0.05, and
    // the routine resumes in that frame and only once.
    for (int i = 0; i < 10; ++i)
        engine.Frame(0.01f);
    ASSERT_EQ(r->marks.size(), 2u);
    EXPECT_EQ(r->marks[1], "after 5");
    EXPECT_EQ(engine.Routines().Count(), 0);
}

TEST(Routine, WaitsForPhysicsStepEndOfFrameAndNextFrame) {
    engine::Engine engine;
    auto* r = engine.CreateObject("o").AddComponent<Runner>();
    r->StartRoutine(StepThenFrameEnd(*r));
    engine.Frame(0.02f);
    engine.Frame(0.02f);
    EXPECT_EQ(r->marks, (std::vector<std::string>{"fixed 1", "end", "next 2"}));
}

TEST(Routine, EndsWhenItsOwnerIsDisabledOrDeactivated) {
    engine::Engine engine;
    engine::GameObject& o = engine.CreateObject("o");
    auto* r = o.AddComponent<Runner>();
    r->StartRoutine(WaitThenMark(*r, 0.01f));
    r->SetEnabled(false);
    r->SetEnabled(true);
    engine.Frame(0.1f);
    EXPECT_EQ(r->marks.size(), 1u);  // never resumed, even once enabled again

    // This run adds its own "begin", so a total of 2 marks means that neither run got past its
    // wait.
    r->StartRoutine(WaitThenMark(*r, 0.01f));
    o.SetActive(false);
    o.SetActive(true);
    engine.Frame(0.1f);
    EXPECT_EQ(r->marks.size(), 2u);
    EXPECT_EQ(engine.Routines().Count(), 0);

    r->StartRoutine(WaitThenMark(*r, 0.01f));
    // The runner goes with its object, so from here on only the engine's count is read and not
    // r->marks.
    engine.Destroy(o);
    engine.Frame(0.1f);
    EXPECT_EQ(engine.Routines().Count(), 0);
}

}  // namespace
