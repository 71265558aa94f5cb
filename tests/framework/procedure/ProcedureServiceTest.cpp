/*
 * Runs probe procedures through a ProcedureService and compares the order of their hooks with a
 * journal. Add initialises a procedure, Start enters the first one, frames update the current one,
 * and ChangeProcedure leaves it and enters another. Shutdown leaves the current procedure and then
 * destroys them all. Procedures are looked up by their C++ type, so each probe is a class of its
 * own.
 */
#include "framework/procedure/ProcedureService.h"

#include "engine/core/Log.h"
#include "framework/FrameworkFixture.h"

#include <gtest/gtest.h>

namespace {

using framework::ProcedureBase;
using framework::ProcedureService;

// Writes "<name>:<hook>" for each call; updates are counted, and may run a step of the test.
class ProbeProcedure : public ProcedureBase {
public:
    // The name pointer is kept, not copied, so it must be a literal or live as long as the probe.
    // The journal is shared by all probes, which puts their calls in one order.
    ProbeProcedure(const char* name, std::vector<std::string>& journal) : m_name(name), m_journal(journal) {}
    const char* Name() const override { return m_name; }

    void OnInit(ProcedureService&) override { Write("OnInit"); }
    void OnEnter(ProcedureService&) override { Write("OnEnter"); }
    void OnUpdate(ProcedureService& owner, float, float) override {
        // Counted before the step runs, so an update that changes the procedure still counts for
        // the one that asked.
        ++updates;
        if (onUpdate) onUpdate(owner);
    }
    void OnLeave(ProcedureService&, bool isShutdown) override {
        Write(isShutdown ? "OnLeave(shutdown)" : "OnLeave");
    }
    void OnDestroy(ProcedureService&) override { Write("OnDestroy"); }

    int updates = 0;
    std::function<void(ProcedureService&)> onUpdate;

private:
    void Write(const char* what) { m_journal.push_back(std::string(m_name) + ":" + what); }
    const char* m_name;
    std::vector<std::string>& m_journal;
};

struct LaunchProcedure : ProbeProcedure {
    explicit LaunchProcedure(std::vector<std::string>& j) : ProbeProcedure("Launch", j) {}
};
struct MainProcedure : ProbeProcedure {
    explicit MainProcedure(std::vector<std::string>& j) : ProbeProcedure("Main", j) {}
};
// Exists only as a type to ask for; no instance is ever made.
struct NeverAddedProcedure : ProbeProcedure {
    explicit NeverAddedProcedure(std::vector<std::string>& j) : ProbeProcedure("Never", j) {}
};

class ProcedureServiceTest : public kivtest::FrameworkTest {
protected:
    ProcedureServiceTest() {
        // Ownership moves to the service, so the raw pointers are fetched back by type. They are
        // good only until the shutdown.
        Procedures().Add(std::make_unique<LaunchProcedure>(journal));
        Procedures().Add(std::make_unique<MainProcedure>(journal));
        launch = Procedures().Get<LaunchProcedure>();
        main = Procedures().Get<MainProcedure>();
    }
    ProcedureService& Procedures() { return fw->Procedure(); }

    LaunchProcedure* launch = nullptr;
    MainProcedure* main = nullptr;
};

TEST_F(ProcedureServiceTest, ChangingLeavesTheCurrentProcedureBeforeEnteringTheNext) {
    ASSERT_TRUE(launch && main);
    // OnInit has already run for both inside Add, in the order they were added and before any
    // start.
    EXPECT_EQ(journal, (std::vector<std::string>{"Launch:OnInit", "Main:OnInit"}));
    EXPECT_EQ(Procedures().Current(), nullptr);
    Frames(1);  // nothing runs before the start
    EXPECT_EQ(launch->updates, 0);

    journal.clear();
    Procedures().Start<LaunchProcedure>();
    EXPECT_EQ(Procedures().Current(), launch);
    Frames(2);
    EXPECT_EQ(launch->updates, 2);
    // Two frames of 0.016 s each. The time belongs to the current procedure, so it is back at 0
    // after the change below.
    EXPECT_NEAR(Procedures().CurrentTime(), 0.032f, 1e-5f);

    Procedures().ChangeProcedure<MainProcedure>();
    EXPECT_EQ(journal, (std::vector<std::string>{"Launch:OnEnter", "Launch:OnLeave", "Main:OnEnter"}));
    EXPECT_EQ(Procedures().Current(), main);
    EXPECT_EQ(Procedures().CurrentTime(), 0.0f);
    Frames(3);
    EXPECT_EQ(launch->updates, 2);
    EXPECT_EQ(main->updates, 3);
}

TEST_F(ProcedureServiceTest, AChangeAskedForDuringAnUpdateTakesEffectAtOnce) {
    Procedures().Start<LaunchProcedure>();
    // Runs inside Launch's own OnUpdate, so Launch has been left by the time ChangeProcedure
    // returns, yet its code still goes on to the last line.
    launch->onUpdate = [this](ProcedureService& owner) {
        journal.push_back("Launch:asks");
        owner.ChangeProcedure<MainProcedure>();
        journal.push_back("Launch:asked");
    };
    journal.clear();
    Frames(1);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Launch:asks", "Launch:OnLeave", "Main:OnEnter", "Launch:asked"}));
    EXPECT_EQ(main->updates, 0);  // entered this frame, updated from the next
    Frames(1);
    EXPECT_EQ(launch->updates, 1);
    EXPECT_EQ(main->updates, 1);
}

TEST_F(ProcedureServiceTest, AChangeToAProcedureNeverAddedIsRefusedAndTheCurrentOneGoesOn) {
    Procedures().Start<LaunchProcedure>();
    journal.clear();
    engine::LogCapture capture;
    Procedures().ChangeProcedure<NeverAddedProcedure>();
    EXPECT_TRUE(capture.Contains("never added", spdlog::level::err));
    // The target is checked before anything is left: an empty journal shows that Launch got no
    // OnLeave.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Procedures().Current(), launch);
    Frames(1);
    EXPECT_EQ(launch->updates, 1);
}

TEST_F(ProcedureServiceTest, TheFrameworkShutdownLeavesTheCurrentProcedureAsAShutdownThenDestroysAll) {
    Procedures().Start<MainProcedure>();
    journal.clear();
    fw->Shutdown();
    // Launch was never entered, so it gets no OnLeave, but it is destroyed all the same, in the
    // order of adding.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Main:OnLeave(shutdown)", "Launch:OnDestroy", "Main:OnDestroy"}));
    EXPECT_EQ(Procedures().Current(), nullptr);
    EXPECT_EQ(Procedures().Get<MainProcedure>(), nullptr);
}

}  // namespace
