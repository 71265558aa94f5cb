#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Mat4;
using engine::Quat;
using engine::Transform;
using engine::Vec3;

// Writes the name of every object it hears of into one shared list.
struct Ear final : engine::TransformListener {
    std::vector<std::string>* heard = nullptr;
    void OnTransformChanged(Transform& t) override { heard->push_back(t.GetGameObject().Name()); }
};

// root ─ a ─ b ─ c
//      │     └ d
//      └ e ─ f
struct Tree {
    Engine engine;
    std::map<std::string, GameObject*> objects;

    Tree() {
        Add("root", nullptr);
        Add("a", "root");
        Add("b", "a");
        Add("c", "b");
        Add("d", "b");
        Add("e", "root");
        Add("f", "e");
        int i = 0;
        for (auto& [name, o] : objects) {
            const float k = static_cast<float>(++i);
            o->GetTransform().SetLocalPosition({k, 0.5f * k, -k});
            o->GetTransform().SetLocalEulerAngles({10.0f * k, 20.0f, 5.0f * k});
        }
    }
    void Add(const std::string& name, const char* parent) {
        objects[name] = &engine.CreateObject(name, parent ? objects.at(parent) : nullptr);
    }
    Transform& T(const std::string& name) { return objects.at(name)->GetTransform(); }
    std::map<std::string, unsigned> Versions() {
        std::map<std::string, unsigned> v;
        for (auto& [name, o] : objects)
            v[name] = o->GetTransform().Version();
        return v;
    }
    // The world matrix built again from the local values alone.
    Mat4 Expected(const std::string& name) {
        const Transform& t = T(name);
        const Mat4 local = engine::math::Compose(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
        const Transform* p = t.Parent();
        return p ? Expected(p->GetGameObject().Name()) * local : local;
    }
};

TEST(Transform, AMoveChangesTheVersionOfExactlyTheMovedSubtree) {
    // Each case moves one object once or twice, with world values read or not in between, so
    // that moves land on clean subtrees, on dirty ones and on half-refreshed ones.
    struct Case {
        const char* name;
        std::vector<std::string> readFirst;  // objects whose world matrix is read before the move
        std::string moved;
        std::vector<std::string> changed;
    };
    const std::vector<Case> cases = {
        {"clean leaf", {"c"}, "c", {"c"}},
        {"dirty leaf", {}, "d", {"d"}},
        {"middle, all dirty", {}, "b", {"b", "c", "d"}},
        {"middle, one child read", {"c"}, "b", {"b", "c", "d"}},
        {"root, one branch read", {"f"}, "root", {"root", "a", "b", "c", "d", "e", "f"}},
        {"root, nothing read", {}, "root", {"root", "a", "b", "c", "d", "e", "f"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree tree;
        for (int round = 0; round < 2; ++round) {
            for (const std::string& r : c.readFirst)
                (void)tree.T(r).LocalToWorld();
            const auto before = tree.Versions();
            tree.T(c.moved).SetLocalPosition(Vec3(static_cast<float>(round + 7)));
            const auto after = tree.Versions();
            std::vector<std::string> changed;
            for (auto& [name, v] : after)
                if (v != before.at(name)) changed.push_back(name);
            std::vector<std::string> expected = c.changed;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(changed, expected) << "round " << round;
            for (auto& [name, o] : tree.objects)
                EXPECT_EQ(tree.T(name).LocalToWorld(), tree.Expected(name)) << name;
        }
    }
}

TEST(Transform, VersionsNeverComeBackAcrossReparenting) {
    Tree tree;
    std::vector<unsigned> seen = {tree.T("c").Version()};
    // Under a parent with a smaller count and back again, moving both sides in between.
    tree.T("b").SetParent(&tree.T("f"));
    seen.push_back(tree.T("c").Version());
    tree.T("a").SetLocalPosition({1, 2, 3});
    EXPECT_EQ(tree.T("c").Version(), seen.back()) << "no longer under a";
    tree.T("e").SetLocalPosition({3, 2, 1});
    seen.push_back(tree.T("c").Version());
    tree.T("b").SetParent(&tree.T("a"), false);
    seen.push_back(tree.T("c").Version());
    tree.T("b").SetParent(nullptr);
    seen.push_back(tree.T("c").Version());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(tree.T("c").LocalToWorld(), tree.Expected("c"));
}

TEST(Transform, ListenersHearEveryMoveInTreeOrderEvenUnderDirtyParents) {
    Tree tree;
    std::vector<std::string> heard;
    Ear earC, earD, earE, earA;
    for (Ear* ear : {&earC, &earD, &earE, &earA})
        ear->heard = &heard;
    tree.T("c").SetListener(&earC);
    tree.T("d").SetListener(&earD);
    tree.T("e").SetListener(&earE);
    tree.T("a").SetListener(&earA);

    // Nothing is read in between: every move but the first lands on a dirty tree.
    tree.T("root").SetLocalPosition({1, 0, 0});
    tree.T("root").SetLocalPosition({2, 0, 0});
    tree.T("b").SetLocalPosition({3, 0, 0});
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "c", "d", "e", "a", "c", "d", "e", "c", "d"}));

    heard.clear();
    tree.T("a").SetListener(nullptr);
    tree.T("c").SetListener(nullptr);
    tree.T("root").SetLocalPosition({4, 0, 0});
    EXPECT_EQ(heard, (std::vector<std::string>{"d", "e"}));

    // A listening subtree taken to another parent is heard from there only.
    heard.clear();
    tree.T("b").SetParent(&tree.T("f"));
    heard.clear();
    tree.T("a").SetLocalPosition({5, 0, 0});
    EXPECT_TRUE(heard.empty());
    tree.T("f").SetLocalPosition({6, 0, 0});
    EXPECT_EQ(heard, (std::vector<std::string>{"d"}));

    // A destroyed subtree leaves its parents' counts: the old parent has nobody left to tell.
    heard.clear();
    tree.engine.Destroy(*tree.objects.at("b"));
    tree.T("f").SetLocalPosition({7, 0, 0});
    tree.T("e").SetLocalPosition({8, 0, 0});
    EXPECT_EQ(heard, (std::vector<std::string>{"e"}));
}

TEST(Transform, WorldSetsUnderParentsGiveExactlyTheInverseOfTheParent) {
    // More parents than inverses are kept, several at the same pose, some moved back to the same
    // pose (a new version with the same bits), some replaced by new objects (an address may come
    // back with the same version); each set must equal a fresh inverse to the bit.
    Engine engine;
    std::vector<GameObject*> parents;
    std::vector<GameObject*> children;
    for (int i = 0; i < 24; ++i) {
        GameObject& p = engine.CreateObject("p" + std::to_string(i));
        if (i % 3) p.GetTransform().SetLocalPosition({0.1f * static_cast<float>(i), 2.0f, -1.0f});
        p.GetTransform().SetLocalEulerAngles({0.0f, 7.0f * static_cast<float>(i % 3), 0.0f});
        parents.push_back(&p);
        children.push_back(&engine.CreateObject("c", &p));
    }
    auto check = [&](int round) {
        for (size_t i = 0; i < parents.size(); ++i) {
            const Vec3 world(static_cast<float>(round), 0.3f * static_cast<float>(i), 1.7f);
            const Quat turn = engine::math::EulerToQuat({0.0f, 11.0f * static_cast<float>(round), 0.0f});
            Transform& child = children[i]->GetTransform();
            if ((i + static_cast<size_t>(round)) % 2) {
                child.SetPosition(world);
            } else {
                child.SetPositionAndRotation(world, turn);
            }
            const Vec3 expected =
                Vec3(glm::inverse(parents[i]->GetTransform().LocalToWorld()) * engine::Vec4(world, 1.0f));
            EXPECT_EQ(std::memcmp(&child.LocalPosition(), &expected, sizeof(Vec3)), 0)
                << "round " << round << " parent " << i;
        }
    };
    for (int round = 0; round < 6; ++round) {
        check(round);
        check(round);  // the same parents again: found by identity
        for (size_t i = 0; i < parents.size(); i += 2) {
            Transform& p = parents[i]->GetTransform();
            p.SetLocalPosition(p.LocalPosition());
        }
        if (round % 2) {
            // New parents at other poses with the versions the old ones had.
            for (size_t i = 1; i < parents.size(); i += 4) {
                engine.Destroy(*parents[i]);
                engine.Frame(0.0f);
                GameObject& p = engine.CreateObject("new");
                p.GetTransform().SetLocalPosition({static_cast<float>(round), 1.0f, 0.0f});
                p.GetTransform().SetLocalEulerAngles({0.0f, 3.0f * static_cast<float>(round), 0.0f});
                parents[i] = &p;
                children[i] = &engine.CreateObject("c", &p);
            }
        }
    }
}

TEST(Transform, AnObjectBornWhereAnotherDiedDoesNotInheritItsInverse) {
    // On a thread of its own the kept inverses start empty, so the first one fills the first
    // place; the replacement usually gets the freed object's address and has the same version.
    std::thread([] {
        Engine engine;
        for (int i = 0; i < 4; ++i) {
            GameObject& parent = engine.CreateObject("parent");
            parent.GetTransform().SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
            GameObject& child = engine.CreateObject("child", &parent);
            child.GetTransform().SetPosition({5.0f, 1.0f, 2.0f});
            EXPECT_EQ(child.GetTransform().LocalPosition(), Vec3(5.0f - static_cast<float>(i), 1.0f, 2.0f));
            engine.Destroy(parent);
            engine.Frame(0.0f);
        }
    }).join();
}

}  // namespace
