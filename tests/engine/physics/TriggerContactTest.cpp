#include "engine/physics/PhysicsFixture.h"

#include "engine/core/Engine.h"
#include "engine/physics/CapsuleCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vec3;
using physics_test::Mover;
using physics_test::PhysicsFixture;
using physics_test::TriggerRecorder;

using TriggerContacts = PhysicsFixture;

// A sphere of radius 0.5 moves +x by 0.4 per step from x = -3; the box spans x in [-1, 1]. The
// shapes first touch at step 4 (x = -1.4) and last at step 11 (x = 1.4).
struct PassCase {
    const char* name;
    bool sphereTrigger;
    bool boxTrigger;
};

TEST_F(TriggerContacts, SphereThroughBoxStartsStaysAndEndsInTheRightSteps) {
    const PassCase cases[] = {
        {"trigger sphere, solid box", true, false},
        {"solid sphere, trigger box", false, true},
        {"two triggers", true, true},
    };
    for (const PassCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& box = Box("box", Vec3(0.0f), Vec3(2.0f), "Default", c.boxTrigger);
        GameObject& sphere = Sphere("sphere", Vec3(-3.0f, 0.0f, 0.0f), 0.5f, "Default", c.sphereTrigger);
        MakeKinematic(sphere);
        sphere.AddComponent<Mover>()->velocity = Vec3(20.0f, 0.0f, 0.0f);  // 0.4 per step
        auto* onSphere = sphere.AddComponent<TriggerRecorder>();
        auto* onBox = box.AddComponent<TriggerRecorder>();
        const uint64_t first = engine.GetTime().fixedStepCount;
        Step(14);
        auto rebase = [&](const TriggerRecorder& r) {
            // Step numbers relative to this case's first step.
            std::string s;
            for (const auto& l : r.lines) {
                const size_t at = l.find('@');
                s += l.substr(0, at + 1) + std::to_string(std::stoull(l.substr(at + 1)) - first) + " ";
            }
            return s;
        };
        const std::string expectSphere =
            "Enter:box@4 Stay:box@5 Stay:box@6 Stay:box@7 Stay:box@8 Stay:box@9 Stay:box@10 Stay:box@11 "
            "Exit:box@12 ";
        EXPECT_EQ(rebase(*onSphere), expectSphere);
        std::string expectBox = expectSphere;
        for (size_t p = expectBox.find("box"); p != std::string::npos; p = expectBox.find("box", p + 6))
            expectBox.replace(p, 3, "sphere");
        EXPECT_EQ(rebase(*onBox), expectBox);
        EXPECT_EQ(world.ContactCount(), 0);
        engine.Destroy(box);
        engine.Destroy(sphere);
        Step();
    }
}

TEST_F(TriggerContacts, OnlyPairsWithATriggerAndAMovingSideMeet) {
    // Two solids on a moving body: no trigger, no contact.
    GameObject& a = Box("a", Vec3(0.0f), Vec3(1.0f));
    MakeKinematic(a);
    Box("b", Vec3(0.2f, 0.0f, 0.0f), Vec3(1.0f));
    // A trigger and a solid placed on top of each other and left standing never meet: this is
    // what keeps resting foods on the ground free. Placing them in the frame they arrive,
    // turning or scaling them in place does not count as moving.
    GameObject& food = Sphere("food", Vec3(5.0f, 0.0f, 0.0f), 0.5f, "Food", true);
    food.GetTransform().SetPosition(Vec3(5.0f, 0.1f, 0.0f));
    GameObject& zone = Box("zone", Vec3(5.0f, -0.4f, 0.0f), Vec3(4.0f, 1.0f, 4.0f), "Trigger", true);
    Box("ground", Vec3(5.0f, -0.4f, 0.0f), Vec3(4.0f, 1.0f, 4.0f), "Ground");
    auto* onA = a.AddComponent<TriggerRecorder>();
    auto* onFood = food.AddComponent<TriggerRecorder>();
    Step(3);
    food.GetTransform().SetLocalEulerAngles(Vec3(0.0f, 40.0f, 0.0f));
    food.GetTransform().SetLocalScale(Vec3(1.2f));
    zone.GetTransform().SetLocalEulerAngles(Vec3(0.0f, 10.0f, 0.0f));
    Step(3);
    EXPECT_TRUE(onA->lines.empty()) << onA->Joined();
    EXPECT_TRUE(onFood->lines.empty()) << onFood->Joined();

    // Moved about by code later on, the food behaves like a kinematic body and meets both.
    food.GetTransform().Translate(Vec3(0.1f, 0.0f, 0.0f));
    Step();
    const std::string step = std::to_string(engine.GetTime().fixedStepCount);
    EXPECT_EQ(onFood->Count("Enter:zone@" + step), 1) << onFood->Joined();
    EXPECT_EQ(onFood->Count("Enter:ground@" + step), 1) << onFood->Joined();
}

TEST_F(TriggerContacts, CollidersOfOneObjectOrOneBodyNeverMeetEachOther) {
    GameObject& racer = Sphere("racer", Vec3(0.0f), 0.5f, "Player", true);
    auto* capsule = racer.AddComponent<engine::CapsuleCollider>();
    capsule->SetTrigger(true);
    MakeKinematic(racer);
    // A body model: a trigger on one child, a solid on another, one kinematic body over both.
    GameObject& model = engine.CreateObject("model");
    GameObject& sensor = engine.CreateObject("sensor", &model);
    auto* sensorCollider = sensor.AddComponent<engine::SphereCollider>();
    sensorCollider->SetTrigger(true);
    engine.CreateObject("hull", &model).AddComponent<engine::BoxCollider>();
    MakeKinematic(model);
    auto* heardByRacer = racer.AddComponent<TriggerRecorder>();
    auto* heardBySensor = sensor.AddComponent<TriggerRecorder>();
    model.GetTransform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    racer.AddComponent<Mover>()->velocity = Vec3(1.0f, 0.0f, 0.0f);
    Step(3);
    EXPECT_TRUE(heardByRacer->lines.empty()) << heardByRacer->Joined();
    EXPECT_TRUE(heardBySensor->lines.empty()) << heardBySensor->Joined();
    // Another body's collider is met as usual.
    model.GetTransform().SetPosition(racer.GetTransform().Position());
    Step();
    EXPECT_EQ(heardBySensor->Count("Enter:racer"), 2) << heardBySensor->Joined();  // sphere and capsule
}

TEST_F(TriggerContacts, LayerMatrixKeepsLayersApart) {
    world.SetLayerCollision(Layer("Player"), Layer("Food"), false);
    GameObject& racer = Sphere("racer", Vec3(0.0f), 0.5f, "Player", true);
    MakeKinematic(racer);
    Sphere("food", Vec3(0.3f, 0.0f, 0.0f), 0.5f, "Food", true);
    Sphere("door", Vec3(-0.3f, 0.0f, 0.0f), 0.5f, "Trigger", true);
    auto* heard = racer.AddComponent<TriggerRecorder>();
    Step();
    EXPECT_EQ(heard->Count("Enter:food"), 0);
    EXPECT_EQ(heard->Count("Enter:door"), 1);
    EXPECT_FALSE(world.LayersCollide(Layer("Food"), Layer("Player")));
    EXPECT_EQ(world.CollisionMask(Layer("Player")) & Mask({"Food"}), 0u);
}

// The pair rule: a side that goes away ends its contacts silently; coming back starts them again.
struct GoneCase {
    const char* name;
    void (*leave)(engine::Engine&, GameObject& box);
    void (*back)(engine::Engine&, GameObject& box);  // null: does not come back
};

TEST_F(TriggerContacts, ASideThatGoesAwayEndsItsContactsSilently) {
    const GoneCase cases[] = {
        {"collider disabled",
         [](engine::Engine&, GameObject& b) { b.GetComponent<engine::Collider>()->SetEnabled(false); },
         [](engine::Engine&, GameObject& b) { b.GetComponent<engine::Collider>()->SetEnabled(true); }},
        {"object deactivated", [](engine::Engine&, GameObject& b) { b.SetActive(false); },
         [](engine::Engine&, GameObject& b) { b.SetActive(true); }},
        {"object destroyed", [](engine::Engine& e, GameObject& b) { e.Destroy(b); }, nullptr},
    };
    for (const GoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& racer = Sphere("racer", Vec3(0.0f), 0.5f, "Player", true);
        MakeKinematic(racer);
        GameObject& gate = Box("gate", Vec3(0.5f, 0.0f, 0.0f), Vec3(1.0f));
        auto* onRacer = racer.AddComponent<TriggerRecorder>();
        auto* onGate = gate.AddComponent<TriggerRecorder>();
        Step();
        ASSERT_EQ(onRacer->Count("Enter:gate"), 1);
        ASSERT_EQ(world.ContactCount(), 1);

        c.leave(engine, gate);
        EXPECT_EQ(world.ContactCount(), 0);
        Step(3);
        EXPECT_EQ(onRacer->Count("Exit"), 0) << onRacer->Joined();
        EXPECT_EQ(onRacer->Count("Stay"), 0) << onRacer->Joined();
        if (c.back) {
            EXPECT_EQ(onGate->Count("Exit"), 0) << onGate->Joined();
            c.back(engine, gate);
            Step();
            EXPECT_EQ(onRacer->Count("Enter:gate"), 2) << onRacer->Joined();
            EXPECT_EQ(onGate->Count("Enter:racer"), 2) << onGate->Joined();
            engine.Destroy(gate);
        }
        engine.Destroy(racer);
        Step();
        EXPECT_EQ(world.ContactCount(), 0);
        EXPECT_EQ(world.ColliderCount(), 0);
    }
}

// Eats the foods it touches: destroys them, the way a racer takes a food.
class Eater : public engine::Component {
public:
    int eaten = 0;
    void OnTriggerEnter(engine::Collider& other) override {
        if (other.GetGameObject().Name().rfind("food", 0) != 0) return;
        ++eaten;
        GetEngine().Destroy(other.GetGameObject());
    }
};

// Turns its own object off on its first contact.
class Vanisher : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider&) override { GetGameObject().SetActive(false); }
};

TEST_F(TriggerContacts, CallbacksMayDestroyAndDisableDuringDelivery) {
    GameObject& racer = Sphere("racer", Vec3(0.0f), 1.0f, "Player", true);
    MakeKinematic(racer);
    auto* eater = racer.AddComponent<Eater>();
    auto* onRacer = racer.AddComponent<TriggerRecorder>();
    std::vector<engine::Handle<GameObject>> foods;
    std::vector<std::string> heardByFoods;
    for (int i = 0; i < 3; ++i) {
        GameObject& food = Sphere("food" + std::to_string(i), Vec3(0.3f * static_cast<float>(i), 0.0f, 0.0f),
                                  0.3f, "Food", true);
        food.AddComponent<TriggerRecorder>()->sink = &heardByFoods;
        foods.emplace_back(&food);
    }
    // A door that switches itself off when touched: its later components hear nothing more.
    GameObject& door = Sphere("door", Vec3(0.0f, 0.5f, 0.0f), 0.3f, "Trigger", true);
    door.AddComponent<Vanisher>();
    auto* onDoor = door.AddComponent<TriggerRecorder>();
    Step();
    // Every food is eaten; the racer's later components no longer hear of a food once it is gone,
    // and a destroyed food hears nothing.
    EXPECT_EQ(eater->eaten, 3);
    EXPECT_EQ(onRacer->Joined(), "Enter:door@1 ");
    for (const auto& food : foods)
        EXPECT_FALSE(food.IsAlive());
    EXPECT_TRUE(heardByFoods.empty()) << heardByFoods.front();
    EXPECT_FALSE(door.ActiveSelf());
    EXPECT_TRUE(onDoor->lines.empty()) << onDoor->Joined();
    Step(2);
    EXPECT_EQ(world.ContactCount(), 0);
    EXPECT_EQ(world.ColliderCount(), 1);  // the racer; the foods are gone and the door is off
    EXPECT_EQ(onRacer->Joined(), "Enter:door@1 ");
}

// Hears one kind of trigger event only, into a list shared with the other components.
class OneKind : public engine::Component {
public:
    OneKind(std::vector<std::string>& sink, std::string label, int kind)
        : m_sink(sink), m_label(std::move(label)), m_kind(kind) {}
    void OnTriggerEnter(engine::Collider&) override { Hear(kTriggerEnter, "enter"); }
    void OnTriggerStay(engine::Collider&) override { Hear(kTriggerStay, "stay"); }
    void OnTriggerExit(engine::Collider&) override { Hear(kTriggerExit, "exit"); }

private:
    void Hear(int kind, const char* what) {
        if (kind == m_kind) m_sink.push_back(m_label + " " + what);
    }
    std::vector<std::string>& m_sink;
    std::string m_label;
    int m_kind;
};

class EnterOnly : public engine::Component {
public:
    explicit EnterOnly(std::vector<std::string>& sink) : m_sink(sink) {}
    void OnTriggerEnter(engine::Collider&) override { m_sink.push_back("enter-only enter"); }

private:
    std::vector<std::string>& m_sink;
};

class ExitOnly : public engine::Component {
public:
    ExitOnly(std::vector<std::string>& sink, std::string label) : m_sink(sink), m_label(std::move(label)) {}
    void OnTriggerExit(engine::Collider&) override { m_sink.push_back(m_label + " exit"); }

private:
    std::vector<std::string>& m_sink;
    std::string m_label;
};

TEST_F(TriggerContacts, ComponentsHearTheKindsTheyHandleInTheirOrder) {
    // Components that handle some kinds only sit between ones that handle none (the collider,
    // the body, the mover) and ones that handle all; each event reaches its handlers in the
    // object's component order, whichever kinds came before. Same pass as the first test:
    // enter at step 4, stays 5 to 11, exit at 12.
    std::vector<std::string> heard;
    GameObject& box = Box("box", Vec3(0.0f), Vec3(2.0f), "Default", true);
    GameObject& sphere = Sphere("sphere", Vec3(-3.0f, 0.0f, 0.0f), 0.5f);
    MakeKinematic(sphere);
    sphere.AddComponent<Mover>()->velocity = Vec3(20.0f, 0.0f, 0.0f);
    sphere.AddComponent<ExitOnly>(heard, "first");
    sphere.AddComponent<EnterOnly>(heard);
    sphere.AddComponent<OneKind>(heard, "stays", engine::Component::kTriggerStay);
    sphere.AddComponent<TriggerRecorder>()->sink = &heard;
    Step(8);
    // Joins in the middle of the contact: it hears the rest.
    sphere.AddComponent<OneKind>(heard, "late", engine::Component::kTriggerStay);
    sphere.AddComponent<ExitOnly>(heard, "last");
    // The box had nothing that hears its contacts, step after step: a handler that comes to it
    // hears them from the next step on.
    auto* onBox = box.AddComponent<TriggerRecorder>();
    Step(6);
    EXPECT_EQ(onBox->Joined(), "Stay:sphere@9 Stay:sphere@10 Stay:sphere@11 Exit:sphere@12 ");
    std::vector<std::string> expected = {"enter-only enter", "sphere Enter:box@4"};
    for (int step = 5; step <= 11; ++step) {
        expected.push_back("stays stay");
        expected.push_back("sphere Stay:box@" + std::to_string(step));
        if (step > 8) expected.push_back("late stay");
    }
    for (const char* line : {"first exit", "sphere Exit:box@12", "last exit"})
        expected.push_back(line);
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(world.ContactCount(), 0);
}

TEST_F(TriggerContacts, ManyRestingTriggersCostOnlyWhereSomethingMoves) {
    // A racer walking over a field of resting foods meets exactly the ones it passes.
    for (int i = 0; i < 200; ++i)
        Sphere("food", Vec3(static_cast<float>(i % 20) * 1.5f, 0.0f, static_cast<float>(i / 20) * 1.5f), 0.3f,
               "Food", true);
    GameObject& racer = Sphere("racer", Vec3(-2.0f, 0.0f, 0.0f), 0.4f, "Player", true);
    MakeKinematic(racer);
    racer.AddComponent<Mover>()->velocity = Vec3(10.0f, 0.0f, 0.0f);
    auto* heard = racer.AddComponent<TriggerRecorder>();
    Step(170);  // 0.2 per step: from x = -2 past the last food at x = 28.5
    // Row z = 0 holds 20 foods, 1.5 apart along x; the racer's path crosses all of them and no
    // other row (the next is 1.5 away, beyond 0.4 + 0.3).
    EXPECT_EQ(heard->Count("Enter"), 20) << heard->Joined();
    EXPECT_EQ(heard->Count("Exit"), 20);
}

TEST_F(TriggerContacts, ScaleAndMovesByCodeReachTheShapes) {
    GameObject& racer = Sphere("racer", Vec3(0.0f), 0.5f, "Player", true);
    MakeKinematic(racer);
    GameObject& food = Sphere("food", Vec3(3.0f, 0.0f, 0.0f), 0.5f, "Food", true);
    auto* heard = racer.AddComponent<TriggerRecorder>();
    Step();
    EXPECT_EQ(heard->Count("Enter"), 0);
    // Twice the size: radius 1, still 1.5 short of the food 3 units away.
    racer.GetTransform().SetLocalScale(Vec3(2.0f));
    Step();
    EXPECT_EQ(heard->Count("Enter"), 0);
    // Six times: radius 3 overlaps it.
    racer.GetTransform().SetLocalScale(Vec3(6.0f));
    Step();
    EXPECT_EQ(heard->Count("Enter:food"), 1);
    // Moving the food away by code ends the contact in the next step.
    food.GetTransform().SetPosition(Vec3(10.0f, 0.0f, 0.0f));
    Step();
    EXPECT_EQ(heard->Count("Exit:food"), 1);
}

TEST_F(TriggerContacts, TurningMovesOffCentreShapesAndOnlyThose) {
    GameObject& racer = Sphere("racer", Vec3(0.0f, 0.0f, -2.0f), 0.5f, "Player", true);
    MakeKinematic(racer);
    auto* heard = racer.AddComponent<TriggerRecorder>();
    // A spinner whose sphere sits 2 units off its centre, along +x.
    GameObject& spinner = Sphere("spinner", Vec3(0.0f), 0.5f, "Food", true);
    spinner.GetComponent<engine::SphereCollider>()->SetCenter(Vec3(2.0f, 0.0f, 0.0f));
    // A sphere on its own centre that turns and moves in the same frame.
    GameObject& roller = Sphere("roller", Vec3(10.0f, 0.0f, 0.0f), 0.5f, "Food", true);
    Step();
    EXPECT_EQ(heard->Count("Enter"), 0);
    // A quarter turn swings the off-centre sphere from +x round to -z, onto the racer.
    spinner.GetTransform().SetLocalEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    Step();
    EXPECT_EQ(heard->Count("Enter:spinner"), 1) << heard->Joined();
    roller.GetTransform().SetPosition(Vec3(0.0f, 0.0f, -2.5f));
    roller.GetTransform().SetLocalEulerAngles(Vec3(0.0f, 45.0f, 0.0f));
    Step();
    EXPECT_EQ(heard->Count("Enter:roller"), 1) << heard->Joined();
    // Spinning in place changes nothing for it.
    roller.GetTransform().SetLocalEulerAngles(Vec3(0.0f, 135.0f, 0.0f));
    Step();
    EXPECT_EQ(heard->Count("Stay:roller"), 1) << heard->Joined();
    EXPECT_EQ(heard->Count("Exit"), 0) << heard->Joined();
}

}  // namespace

namespace {

// A box trigger of size `staticSize` at the origin and a moving box of size 1 at `offset`, turned
// about the up axis (or by `moverTurn` and `zoneTurn`, Euler degrees): whether they are in contact
// after one step.
struct BoxPairCase {
    const char* name;
    float staticSize;
    Vec3 offset;
    float turnDegrees;
    bool touch;
    Vec3 moverTurn{0.0f};
    Vec3 zoneTurn{0.0f};
};

TEST_F(TriggerContacts, BoxesMeetWithinTheTouchDistance) {
    // The corner of a unit box turned 45 degrees reaches sqrt(0.5) from its centre.
    const float corner = 0.5f + std::sqrt(0.5f);
    const BoxPairCase cases[] = {
        {"centres apart, overlapping", 1.0f, Vec3(0.3f, 0.1f, 0.0f), 0.0f, true},
        {"small box wholly inside a big one", 4.0f, Vec3(1.5f, 0.0f, 1.0f), 0.0f, true},
        {"faces a hair apart", 1.0f, Vec3(1.01f, 0.0f, 0.0f), 0.0f, true},
        {"faces clearly apart", 1.0f, Vec3(1.05f, 0.0f, 0.0f), 0.0f, false},
        // Box edges are rounded by their margin (0.04), which takes some 0.017 off a corner.
        {"rounded corner a hair from a face", 1.0f, Vec3(corner - 0.005f, 0.0f, 0.0f), 45.0f, true},
        {"rounded corner just past the touch distance", 1.0f, Vec3(corner + 0.01f, 0.0f, 0.0f), 45.0f, false},
        {"corner clearly off a face", 1.0f, Vec3(corner + 0.05f, 0.0f, 0.0f), 45.0f, false},
        {"corners of bounds overlap, shapes do not", 1.0f, Vec3(0.95f, 0.0f, 0.95f), 45.0f, false},
        // Tilted both ways, neither centre inside the other box and no face between them.
        {"tilted boxes overlapping deeply", 1.0f, Vec3(0.8f, 0.3f, 0.2f), 0.0f, true,
         Vec3(30.0f, 40.0f, 0.0f)},
        // A ridge along z under a ridge along x, closer than the rounding of their edges allows.
        {"crossed edges a hair apart", 1.0f, Vec3(0.0f, 2.0f * std::sqrt(0.5f) - 0.02f, 0.0f), 0.0f, true,
         Vec3(45.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, 45.0f)},
        // A zone turned every way and a plain box whose bounds and faces all overlap it: only an
        // axis across an edge of each tells them apart, or shows them cut into each other.
        {"skew edges clearly apart", 1.0f, Vec3(-0.38f, -1.26f, 1.18f), 0.0f, false, Vec3(0.0f),
         Vec3(45.0f, 45.0f, 45.0f)},
        {"skew boxes cut into each other", 1.0f, Vec3(-0.266f, -0.882f, 0.826f), 0.0f, true, Vec3(0.0f),
         Vec3(45.0f, 45.0f, 45.0f)},
    };
    for (const BoxPairCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& zone = Box("zone", Vec3(0.0f), Vec3(c.staticSize), "Default", true);
        zone.GetTransform().SetEulerAngles(c.zoneTurn);
        GameObject& mover = Box("mover", c.offset, Vec3(1.0f));
        mover.GetTransform().SetEulerAngles(Vec3(0.0f, c.turnDegrees, 0.0f) + c.moverTurn);
        MakeKinematic(mover);
        Step();
        EXPECT_EQ(world.ContactCount(), c.touch ? 1 : 0);
        engine.Destroy(zone);
        engine.Destroy(mover);
        Step();
    }
}

}  // namespace

TEST_F(TriggerContacts, WhatAMoverMeetsInOneStepIsHeardInTheOrderItWasMade) {
    // The trees' shapes follow where things were put and how they moved; the order of what is
    // heard must not. Foods and moving triggers scattered round a spot, made in an order that
    // has nothing to do with where they stand.
    constexpr int kFoods = 12;
    constexpr int kMobiles = 6;
    const auto around = [](int i, int count, float radius) {
        const float angle = static_cast<float>((i * 7) % count) / static_cast<float>(count) * 6.2831853f;
        return Vec3(std::cos(angle) * radius, 0.0f, std::sin(angle) * radius);
    };
    std::vector<std::string> expected;
    std::vector<GameObject*> mobiles;
    for (int i = 0; i < kMobiles; ++i) {
        const std::string name = "mobile" + std::to_string(i);
        mobiles.push_back(
            &Sphere(name, around(i, kMobiles, 0.8f) + Vec3(40.0f, 0.0f, 0.0f), 0.2f, "Player", true));
        MakeKinematic(*mobiles.back());
        expected.push_back("Enter:" + name + "@3");
    }
    for (int i = 0; i < kFoods; ++i) {
        const std::string name = "food" + std::to_string(i);
        Sphere(name, around(i, kFoods, 1.0f), 0.2f, "Food", true);
        expected.push_back("Enter:" + name + "@3");
    }
    GameObject& racer = Sphere("racer", Vec3(0.0f, 0.0f, -20.0f), 1.5f, "Player", true);
    MakeKinematic(racer);
    auto* heard = racer.AddComponent<TriggerRecorder>();
    Step();
    // The moving triggers walk over to the spot, one by one, and stay there.
    for (int i = 0; i < kMobiles; ++i)
        mobiles[static_cast<size_t>(i)]->GetTransform().SetPosition(around(i, kMobiles, 0.8f));
    Step();
    ASSERT_TRUE(heard->lines.empty()) << heard->Joined();
    racer.GetTransform().SetPosition(Vec3(0.0f));
    Step();
    EXPECT_EQ(heard->lines, expected);
}

TEST_F(TriggerContacts, AColliderAddedWhileItsObjectIsAwayFollowsItBack) {
    // A food with a small sphere is moved off, given a large one there, and put back on its spot
    // before the step: the large sphere must be on the spot too, where a racer meets it.
    GameObject& food = Sphere("food", Vec3(0.0f), 0.1f, "Food", true);
    GameObject& racer = Sphere("racer", Vec3(1.2f, 0.0f, 0.0f), 0.3f, "Player", true);
    MakeKinematic(racer);
    auto* heard = racer.AddComponent<TriggerRecorder>();
    Step();
    ASSERT_TRUE(heard->lines.empty()) << heard->Joined();
    food.GetTransform().SetPosition(Vec3(50.0f, 0.0f, 0.0f));
    auto* large = food.AddComponent<engine::SphereCollider>();
    large->SetRadius(1.0f);
    large->SetTrigger(true);
    food.GetTransform().SetPosition(Vec3(0.0f));
    racer.GetTransform().SetPosition(Vec3(1.1f, 0.0f, 0.0f));  // the racer moves, so the pair is looked at
    Step();
    EXPECT_EQ(heard->Count("Enter:food"), 1) << heard->Joined();
}
