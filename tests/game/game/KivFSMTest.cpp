/*
 * These tests pin down the rules of the state machine: the order of callbacks, what happens to the
 * keys, how events reach states and how the blackboard stores values. The recording states append
 * their callbacks to one log in the owner, so a test can compare a whole sequence across states.
 * The fixture registers two states and then clears the log, and each test starts with no current
 * state. Refused calls are checked through the captured warnings and by showing that nothing else
 * changed.
 */
#include "kiv/game/fsm/KivFSM.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace KivSpace::Fsm;

// Idle is what the machine reports before the first change and has no state behind it. C is left
// unregistered by the fixture, so tests can use it as an unknown key or as a second key for A.
enum class Key { Idle = 0, A = 1, B = 2, C = 3 };
std::string_view ToString(Key k) {
    switch (k) {
        case Key::Idle:
            return "Idle";
        case Key::A:
            return "A";
        case Key::B:
            return "B";
        case Key::C:
            return "C";
    }
    return "?";
}

// One log shared by the states, so the order between an exit of one and an enter of another can be
// seen.
struct Owner {
    std::vector<std::string> log;
};
using Machine = KivFSM<Owner, Key>;

class Recording : public KivFSMState<Owner, Key> {
public:
    explicit Recording(std::string name) : m_name(std::move(name)) {}
    void OnInit(Owner* o, Machine& fsm) override {
        KivFSMState::OnInit(o, fsm);
        o->log.push_back(m_name + ".init");
    }
    // Records the keys as they stand during the call, which is how the tests see that they are
    // updated before the state is entered.
    void OnEnter(Owner* o, Machine& fsm) override {
        o->log.push_back(m_name + ".enter old=" + std::string(ToString(fsm.OldStateKey)) +
                         " cur=" + std::string(ToString(fsm.CurrentStateKey)));
    }
    void OnUpdate(Owner* o, Machine&, float) override { o->log.push_back(m_name + ".update"); }
    void OnExit(Owner* o, Machine&, bool shutdown) override {
        o->log.push_back(m_name + (shutdown ? ".exit(shutdown)" : ".exit"));
    }
    void OnDestroy(Owner* o, Machine& fsm) override {
        KivFSMState::OnDestroy(o, fsm);
        o->log.push_back(m_name + ".destroy");
    }
    // The cast throws std::bad_any_cast for anything but an int, so events aimed at this handler
    // must carry one.
    void OnHit(Machine&, const void*, const std::any& data) { hits.push_back(std::any_cast<int>(data)); }
    std::vector<int> hits;

private:
    std::string m_name;
};

struct Fixture : ::testing::Test {
    Owner owner;
    // Declared after owner, whose address it takes, so the owner is built first and destroyed
    // last.
    Machine fsm{&owner};
    std::shared_ptr<Recording> a = std::make_shared<Recording>("A");
    std::shared_ptr<Recording> b = std::make_shared<Recording>("B");
    void SetUp() override {
        fsm.AddState(Key::A, a);
        fsm.AddState(Key::B, b);
        // Registering ran OnInit on both states; dropping those lines keeps them out of the
        // expected logs.
        owner.log.clear();
    }
};

TEST_F(Fixture, ChangeExitsThenEntersWithKeysAlreadySet) {
    fsm.ChangeState(Key::A);
    fsm.ChangeState(Key::B);
    // The first change has nothing to exit, so the log opens with an enter and Idle as the old
    // key.
    EXPECT_EQ(owner.log,
              (std::vector<std::string>{"A.enter old=Idle cur=A", "A.exit", "B.enter old=A cur=B"}));
    EXPECT_EQ(fsm.CurrentStateKey, Key::B);
    EXPECT_EQ(fsm.OldStateKey, Key::A);
    EXPECT_EQ(fsm.LastState, a.get());
    EXPECT_EQ(fsm.CurrentState, b.get());
}

TEST_F(Fixture, ChangeToTheCurrentStateDoesNothing) {
    fsm.ChangeState(Key::A);
    fsm.ChangeState(Key::B);
    owner.log.clear();
    fsm.ChangeState(Key::B);
    EXPECT_TRUE(owner.log.empty());
    // Had the repeated change been carried out, the old key would now be B.
    EXPECT_EQ(fsm.OldStateKey, Key::A);
}

TEST_F(Fixture, TwoKeysOfOneStateObjectCountAsTheSameState) {
    fsm.AddState(Key::C, a);  // same object as A
    fsm.ChangeState(Key::A);
    owner.log.clear();
    // States are compared by object, not by key. The current key therefore stays A although C was
    // asked for, and code that reads the key must allow for that.
    fsm.ChangeState(Key::C);
    EXPECT_TRUE(owner.log.empty());
    EXPECT_EQ(fsm.CurrentStateKey, Key::A);
}

TEST_F(Fixture, UnknownAndDuplicateKeysWarnAndChangeNothing) {
    engine::LogCapture capture;
    auto other = std::make_shared<Recording>("Other");
    fsm.AddState(Key::A, other);
    EXPECT_TRUE(capture.Contains("State <color=#F8F868>A</color> is already exist!!", spdlog::level::warn));
    EXPECT_TRUE(owner.log.empty());  // the second state's OnInit did not run
    fsm.ChangeState(Key::C);
    EXPECT_TRUE(capture.Contains("State <color=#F8F868>C</color> Not Exist!!", spdlog::level::warn));
    EXPECT_EQ(fsm.CurrentState, nullptr);
}

TEST_F(Fixture, UpdateAndEventsBeforeTheFirstChangeDoNothing) {
    fsm.Update(0.02f);
    // With no current state there is nobody to deliver to, and the event is dropped rather than
    // kept for later.
    fsm.FireEvent(nullptr, 1, 5);
    EXPECT_TRUE(owner.log.empty());
    EXPECT_EQ(fsm.CurrentStateKey, Key::Idle);
}

TEST_F(Fixture, ShutdownExitsDestroysAndForgetsEveryState) {
    fsm.ChangeState(Key::B);
    fsm.SetData("relive", true);
    owner.log.clear();
    fsm.Shutdown();
    // Only the current state is exited, with the shutdown flag set, before either state is
    // destroyed; A was never entered and gets just its destroy.
    EXPECT_EQ(owner.log, (std::vector<std::string>{"B.exit(shutdown)", "A.destroy", "B.destroy"}));
    EXPECT_FALSE(fsm.IsContainState(Key::A));
    EXPECT_FALSE(fsm.IsContainState(Key::B));
    EXPECT_FALSE(fsm.GetData("relive").has_value());
    // A leftover key therefore does not prove that a state is running.
    EXPECT_EQ(fsm.CurrentStateKey, Key::B);  // keys are left as they were
    engine::LogCapture capture;
    fsm.ChangeState(Key::A);
    EXPECT_TRUE(capture.Contains("Not Exist!!"));
}

TEST_F(Fixture, EventsReachTheCurrentStatesHandlersInOrder) {
    // Binds the method to one object; the same value is needed again later to unsubscribe.
    const auto hit = Recording::Handler::Of<&Recording::OnHit>(a.get());
    a->SubscribeEvent(7, hit);
    a->SubscribeEvent(7, hit);  // twice: runs twice
    fsm.ChangeState(Key::A);
    fsm.FireEvent(nullptr, 7, 3);
    EXPECT_EQ(a->hits, (std::vector<int>{3, 3}));
    fsm.FireEvent(nullptr, 8, 4);  // no entry
    // Two subscriptions are undone by two calls. The entry then remains without handlers, so
    // firing event 7 again leaves the hits at 2.
    a->UnsubscribeEvent(7, hit);
    a->UnsubscribeEvent(7, hit);
    EXPECT_TRUE(a->HasEventEntry(7));  // left as an empty entry
    fsm.FireEvent(nullptr, 7, 5);
    EXPECT_EQ(a->hits.size(), 2u);
    fsm.ChangeState(Key::B);
    // Handlers belong to the state, not to the machine: after the change, event 7 goes to the one
    // b subscribed, even though b was entered first.
    b->SubscribeEvent(7, Recording::Handler::Of<&Recording::OnHit>(b.get()));
    fsm.FireEvent(nullptr, 7, 9);
    EXPECT_EQ(b->hits, std::vector<int>{9});
}

TEST_F(Fixture, BlackboardReplacesValuesAndAnswersNoneWhenUnset) {
    EXPECT_FALSE(fsm.GetData("Showfood").has_value());
    fsm.SetData("Showfood", true);
    fsm.SetData("Showfood", false);
    // Get returns a pointer, null on a type mismatch, so it is checked before being read. The
    // later false has replaced the first true.
    ASSERT_NE(fsm.GetData("Showfood").Get<bool>(), nullptr);
    EXPECT_FALSE(*fsm.GetData("Showfood").Get<bool>());
    EXPECT_EQ(fsm.GetData("Showfood").Get<int>(), nullptr);  // held as a bool, not read as another type
    fsm.SetData("PlayerBeAtrrackSpeed", 2.5f);
    EXPECT_EQ(fsm.GetDataOr("PlayerBeAtrrackSpeed", 0.0f), 2.5f);
    // This key was never set here, so the fallback comes back.
    EXPECT_EQ(fsm.GetDataOr("relive", true), true);
    fsm.SetData("BeAttrackDir", engine::Vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(fsm.GetDataOr("BeAttrackDir", engine::Vec3(0.0f)), engine::Vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(Fixture, BlackboardHoldsItsKeysInPlaceAndRefusesOneTooMany) {
    // Fills the blackboard exactly to its limit, each key holding its own index, so that key7 can
    // later be checked against 7.
    for (size_t i = 0; i < Machine::kMaxDataKeys; ++i)
        fsm.SetData("key" + std::to_string(i), static_cast<int>(i));
    engine::LogCapture capture;
    fsm.SetData("oneTooMany", 1);
    EXPECT_TRUE(capture.Contains("no room for the key 'oneTooMany'"));
    // The refused value is not stored, and the check on key7 shows that no older key was pushed
    // out to make room.
    EXPECT_FALSE(fsm.GetData("oneTooMany").has_value());
    EXPECT_EQ(fsm.GetDataOr("key7", -1), 7);
    fsm.SetData("key7", 70);  // a known key is still replaced
    EXPECT_EQ(fsm.GetDataOr("key7", -1), 70);
}

}  // namespace
