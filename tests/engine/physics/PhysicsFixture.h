// A small headless world for physics and navigation tests: an engine with a physics world, fixed
// steps of 0.02 s (one per frame), and helpers that put boxes, spheres and recorders in it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace physics_test {

using engine::Vec3;

// Writes every trigger call it hears as "Enter:<other object>@<step>" (steps counted from 1).
class TriggerRecorder : public engine::Component {
public:
    std::vector<std::string> lines;
    std::vector<std::string>* sink = nullptr;  // also written here: it outlives the recorder

    std::string Joined() const {
        std::string s;
        for (const auto& l : lines)
            s += l + " ";
        return s;
    }
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& l : lines)
            n += l.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    void OnTriggerEnter(engine::Collider& other) override { Note("Enter", other); }
    void OnTriggerStay(engine::Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(engine::Collider& other) override { Note("Exit", other); }

private:
    void Note(const char* what, engine::Collider& other) {
        lines.push_back(std::string(what) + ":" + other.GetGameObject().Name() + "@" +
                        std::to_string(GetEngine().GetTime().fixedStepCount + 1));
        if (sink) sink->push_back(GetGameObject().Name() + " " + lines.back());
    }
};

// Moves its object by `velocity` x dt in every FixedUpdate, before the physics step.
class Mover : public engine::Component {
public:
    Vec3 velocity{0.0f};
    void FixedUpdate(float dt) override { GetTransform().Translate(velocity * dt); }
};

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() { engine.GetTime().fixedDeltaTime = 0.02f; }
    ~PhysicsFixture() override { engine.Shutdown(); }

    // Runs `count` frames of one fixed step each.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i)
            engine.Frame(0.02f);
    }

    int Layer(const char* name) { return engine.Layers().NameToLayer(name); }
    uint32_t Mask(std::initializer_list<std::string_view> names) { return engine.Layers().Mask(names); }

    engine::GameObject& Box(const std::string& name, const Vec3& position, const Vec3& size,
                            const char* layer = "Default", bool trigger = false) {
        engine::GameObject& o = engine.CreateObject(name);
        o.SetLayer(Layer(layer));
        o.GetTransform().SetPosition(position);
        auto* c = o.AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return o;
    }

    // A ground slab on the "Ground" layer whose top face is at `top`.
    engine::GameObject& Ground(const Vec3& center, const Vec3& size, float top = 0.0f) {
        return Box("Ground", Vec3(center.x, top - size.y * 0.5f, center.z), size, "Ground");
    }

    engine::GameObject& Sphere(const std::string& name, const Vec3& position, float radius,
                               const char* layer = "Default", bool trigger = false) {
        engine::GameObject& o = engine.CreateObject(name);
        o.SetLayer(Layer(layer));
        o.GetTransform().SetPosition(position);
        auto* c = o.AddComponent<engine::SphereCollider>();
        c->SetRadius(radius);
        c->SetTrigger(trigger);
        return o;
    }

    // Gives an object a kinematic body: its colliders become mobile and meet static triggers.
    static engine::RigidBody& MakeKinematic(engine::GameObject& o) {
        auto* body = o.AddComponent<engine::RigidBody>();
        body->SetKinematic(true);
        return *body;
    }

    engine::Engine engine;
    engine::PhysicsWorld world{engine};
};

}  // namespace physics_test
