/*
 * Exercises the object tree through the engine: component lifecycle, fixed steps, handles,
 * services, lookups, transforms, and objects built from scene and prefab text. Probe components
 * write their lifecycle hooks into a Journal owned by the test, which compares the joined text
 * after changing state or running a frame. Tests of faulty text read the messages through a
 * LogCapture made before the objects are built. Handles and name lookups lose a destroyed object
 * at once, while OnDestroy is checked only after one more Frame.
 */
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Vec3;

// Records every lifecycle call into a shared journal as "name:Hook".
struct Journal {
    std::vector<std::string> lines;
    // Each entry is followed by a space, the last one too, so expected strings must end with a
    // space; an empty journal gives an empty string.
    std::string Joined() const {
        std::string s;
        for (const auto& l : lines)
            s += l + " ";
        return s;
    }
};

// Lifecycle hooks go to the journal, but Update and FixedUpdate are only counted, so the expected
// journal text does not depend on how many frames a test runs. The tag comes from the file when a
// probe is built from text, which tells several probes apart.
class Probe : public engine::Component {
public:
    Journal* journal = nullptr;
    std::string tag = "p";
    int updates = 0;
    int fixedUpdates = 0;

    void Log(const char* hook) {
        // The journal may still be null here: on an active object, AddComponent runs Awake and
        // OnEnable before the caller has the pointer through which to set it.
        if (journal) journal->lines.push_back(tag + ":" + hook);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update(float) override { ++updates; }
    void FixedUpdate(float) override { ++fixedUpdates; }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void Read(const engine::Fields& f) override { f.Get("tag", tag); }
};

// Not derived from Component, so finding an Offer through it shows that lookups also work by an
// interface the component merely implements.
struct IContact {
    virtual ~IContact() = default;
    virtual int Value() const = 0;
};
class Offer : public engine::Component, public IContact {
public:
    int value = 7;
    int Value() const override { return value; }
};

TEST(SceneGraph, LifecycleRunsInOrderAcrossActivation) {
    Journal j;  // before the engine: OnDestroy hooks write into it while the engine goes
    Engine engine;
    GameObject& o = engine.CreateObject("o");
    auto* p = o.AddComponent<Probe>();
    p->journal = &j;
    // Awake and OnEnable ran inside AddComponent before the journal was set; start over.
    j.lines.clear();
    engine.Frame(0.016f);
    // Switching the object off and on gives OnDisable and OnEnable but no second Awake or Start.
    // SetEnabled(false) then gives the last OnDisable, so destroying the already disabled probe
    // adds OnDestroy alone.
    o.SetActive(false);
    o.SetActive(true);
    p->SetEnabled(false);
    engine.Destroy(o);
    engine.Frame(0.016f);
    EXPECT_EQ(j.Joined(), "p:Start p:OnDisable p:OnEnable p:OnDisable p:OnDestroy ");
}

TEST(SceneGraph, InactiveParentDefersAwakeUntilActivated) {
    Journal j;  // before the engine: OnDestroy hooks write into it while the engine goes
    Engine engine;
    GameObject& parent = engine.CreateObject("parent");
    parent.SetActive(false);
    GameObject& child = engine.CreateObject("child", &parent);
    auto* p = child.AddComponent<Probe>();
    p->journal = &j;
    EXPECT_FALSE(child.ActiveInHierarchy());
    // The child's own flag stays true; only the parent's state makes it inactive in the hierarchy.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_TRUE(j.lines.empty());
    parent.SetActive(true);
    // Awake is in the journal although the journal was attached after AddComponent, which proves
    // that it was held back until the parent became active. Start is not there yet, as no frame
    // has run.
    EXPECT_EQ(j.Joined(), "p:Awake p:OnEnable ");
    engine.Frame(0.016f);
    EXPECT_EQ(p->updates, 1);
}

TEST(SceneGraph, FixedStepsFollowTheAccumulator) {
    Engine engine;
    auto* p = engine.CreateObject("o").AddComponent<Probe>();
    for (int i = 0; i < 50; ++i)
        engine.Frame(0.01f);  // half a second
    // Half a second in 25 steps means a step of 0.02, so a frame of 0.01 fills only half a step
    // and the remainder has to carry over to the next frame. Update runs once a frame regardless,
    // hence 50.
    EXPECT_EQ(p->fixedUpdates, 25);
    EXPECT_EQ(p->updates, 50);
    engine.GetTime().timeScale = 2.0f;
    // The frame time is scaled before it is accumulated: 0.02 at scale 2 gives 0.04, two steps,
    // taking the count from 25 to 27.
    engine.Frame(0.02f);  // scaled: two steps
    EXPECT_EQ(p->fixedUpdates, 27);
}

TEST(SceneGraph, HandlesTellWhenTheTargetIsGone) {
    Engine engine;
    GameObject& o = engine.CreateObject("o");
    engine::Handle<GameObject> ho(&o);
    // The component gets a handle of its own: destroying the object must empty this one too,
    // though Destroy is never called on the probe itself.
    engine::Handle<Probe> hp(o.AddComponent<Probe>());
    EXPECT_TRUE(ho && hp);
    engine.Destroy(o);
    EXPECT_FALSE(ho);  // at once, before the memory goes
    EXPECT_FALSE(hp);
    engine.Frame(0.016f);
    EXPECT_EQ(ho.Get(), nullptr);
}

// Has the same members as ServiceB, so only the type can tell the two services apart.
struct ServiceA {
    int id = 0;
};
struct ServiceB {
    int id = 0;
};
struct ServiceNobodySets {};

TEST(SceneGraph, EachEngineHoldsItsOwnServiceOfEachType) {
    Engine first;
    Engine second;
    ServiceA a1{1};
    ServiceA a2{2};
    ServiceB b{3};
    EXPECT_EQ(first.GetService<ServiceA>(), nullptr);  // before any engine set one
    first.SetService(&a1);
    second.SetService(&a2);
    first.SetService(&b);
    EXPECT_EQ(first.GetService<ServiceA>(), &a1);
    EXPECT_EQ(second.GetService<ServiceA>(), &a2);
    EXPECT_EQ(first.GetService<ServiceB>(), &b);
    EXPECT_EQ(second.GetService<ServiceB>(), nullptr);
    EXPECT_EQ(first.GetService<ServiceNobodySets>(), nullptr);
    // Setting null clears the entry for this type in this engine only. The type has to be spelled
    // out, since it cannot be deduced from nullptr.
    first.SetService<ServiceA>(nullptr);
    EXPECT_EQ(first.GetService<ServiceA>(), nullptr);
    EXPECT_EQ(first.GetService<ServiceB>(), &b);
    EXPECT_EQ(second.GetService<ServiceA>(), &a2);
}

TEST(SceneGraph, ComponentLookupByInterfaceInChildrenAndParents) {
    Engine engine;
    GameObject& root = engine.CreateObject("root");
    GameObject& a = engine.CreateObject("a", &root);
    GameObject& a1 = engine.CreateObject("a1", &a);
    GameObject& b = engine.CreateObject("b", &root);
    a1.AddComponent<Offer>()->value = 1;
    b.AddComponent<Offer>()->value = 2;
    // Depth first, in child order: a1 (under a) before b.
    ASSERT_NE(root.GetComponentInChildren<IContact>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<IContact>()->Value(), 1);
    // Hides a1 as well, although its own flag is still on, so the plain search moves on to b and
    // finds 2. Passing true takes inactive objects in again and finds 1.
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<IContact>()->Value(), 2);
    EXPECT_EQ(root.GetComponentInChildren<IContact>(true)->Value(), 1);
    // Neither a nor root has an Offer, so this 1 can only come from a1 itself: the search upwards
    // begins at the object it is called on.
    EXPECT_EQ(a1.GetComponentInParent<Offer>()->value, 1);
    // Offers further down do not count here, as GetComponent looks at the object alone.
    EXPECT_EQ(root.GetComponent<IContact>(), nullptr);
    std::vector<IContact*> all;
    root.GetComponentsInChildren(all, true);
    EXPECT_EQ(all.size(), 2u);
}

TEST(SceneGraph, WorldTransformsFollowTheHierarchy) {
    Engine engine;
    GameObject& parent = engine.CreateObject("parent");
    GameObject& child = engine.CreateObject("child", &parent);
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent.GetTransform().SetLocalScale(Vec3(2.0f));
    child.GetTransform().SetLocalPosition({0, 0, 1});
    // Traced from the child outwards: (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0), then
    // moved by (10, 0, 0) to (12, 0, 0).
    const Vec3 p = child.GetTransform().Position();
    EXPECT_NEAR(p.x, 12.0f, 1e-4f);  // forward (+Z) turned 90 degrees is +X, scaled by 2
    EXPECT_NEAR(p.z, 0.0f, 1e-4f);
    EXPECT_NEAR(child.GetTransform().EulerAngles().y, 90.0f, 1e-3f);

    // Reparenting keeps the world position.
    child.GetTransform().SetParent(nullptr, true);
    EXPECT_NEAR(child.GetTransform().LocalPosition().x, 12.0f, 1e-4f);
    EXPECT_EQ(child.Parent(), nullptr);
}

TEST(SceneGraph, EulerAnglesRoundTrip) {
    // Angles are compared one by one, not as rotations, so the way back must also give the same
    // range: 350 has to return as 350 and not as the equal turn of -10.
    const Vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 200, 0}, {10, 20, 30}, {350, 45, 5}};
    for (const Vec3& e : cases) {
        const Vec3 back = engine::math::QuatToEuler(engine::math::EulerToQuat(e));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(back[i], e[i], 1e-2f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(SceneGraph, ScenesLoadFromFilesWithInactiveRootsAndUnload) {
    Engine engine;
    engine.Factory().Register<Probe>("Probe");
    engine::LogCapture capture;
    const char* text = R"({ "roots": [
        { "name": "RootNode", "active": false, "children": [
            { "name": "Spot", "position": [1, 2, 3], "components": [ { "type": "Probe", "tag": "spot" } ] } ] },
        { "name": "Cam", "tag": "UICamera", "components": [ { "type": "Nope" } ] } ] })";
    // The second argument is the path by which FindScene knows the scene, the third the name that
    // stands in front of messages. The scene's own name comes without folder and extension.
    engine::Scene* scene = engine.LoadScene(text, "Assets/GameMain/Scenes/Level_01.scene", "Level_01.scene");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->Name(), "Level_01");
    EXPECT_EQ(scene->RootCount(), 2);
    EXPECT_TRUE(capture.Contains("Level_01.scene: /roots/1/components/0: unknown component type 'Nope'"));
    EXPECT_EQ(engine.Find("Spot"), nullptr);  // under an inactive root
    // The unknown component type costs only that component: its object is still built, tagged and
    // found.
    EXPECT_NE(engine.FindWithTag("UICamera"), nullptr);
    GameObject* root = scene->FindRoot("RootNode");
    // The true is needed because the root is inactive. The probe has its tag from the file
    // already, though its Awake has not run yet, so a journal attached now still catches it.
    auto* probe = root->GetComponentInChildren<Probe>(true);
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->tag, "spot");
    Journal j;
    probe->journal = &j;
    root->SetActive(true);
    EXPECT_EQ(j.Joined(), "spot:Awake spot:OnEnable ");
    EXPECT_EQ(engine.Find("Spot")->GetTransform().Position(), Vec3(1, 2, 3));

    // Both the scene and its objects can no longer be found right after this call, before any
    // frame. The pointers scene, root and probe must not be used from here on.
    engine.UnloadScene(*scene);
    EXPECT_EQ(engine.FindScene("Assets/GameMain/Scenes/Level_01.scene"), nullptr);
    EXPECT_EQ(engine.Find("Spot"), nullptr);
    engine.Frame(0.016f);
    EXPECT_EQ(j.Joined(), "spot:Awake spot:OnEnable spot:OnDisable spot:OnDestroy ");
}

TEST(SceneGraph, BadFilesAreReportedWithLineAndField) {
    Engine engine;
    engine::LogCapture capture;
    // The comma before the closing brace on the second line makes this invalid JSON, so the whole
    // text is refused and no scene comes back.
    EXPECT_EQ(engine.LoadScene("{ \"roots\": [\n { \"name\": 3, } ] }", "x", "bad.scene"), nullptr);
    EXPECT_TRUE(capture.Contains("bad.scene: line 2"));
    // Valid JSON with a value of the wrong type is treated more mildly: the scene loads, and the
    // message names the object by its path in the text and then the field.
    ASSERT_NE(engine.LoadScene(R"({ "roots": [ { "name": "A", "position": "up" } ] })", "y", "y.scene"),
              nullptr);
    EXPECT_TRUE(capture.Contains("y.scene: /roots/0: field 'position': expected [x, y, z]"));
}

// Generated assets open with a "// Generated by <script>" line; it is read past, and still counts
// when a fault's line is reported.
TEST(SceneGraph, GeneratedAssetsMayOpenWithACommentLine) {
    Engine engine;
    engine::LogCapture capture;
    constexpr const char* kHead = "// Generated by tools/levels/make_levels.py: edit that script\n";
    EXPECT_NE(engine.LoadScene(std::string(kHead) + R"({ "roots": [ { "name": "A" } ] })", "a", "a.scene"),
              nullptr);
    EXPECT_NE(engine::Prefab::Parse(std::string(kHead) + R"({ "name": "Food" })", "Food.prefab"), nullptr);
    EXPECT_EQ(engine.LoadScene(std::string(kHead) + "{ \"roots\": [\n { \"name\": 3, } ] }", "b", "b.scene"),
              nullptr);
    EXPECT_TRUE(capture.Contains("b.scene: line 3")) << "the comment line is counted";
    EXPECT_FALSE(capture.Contains("a.scene")) << "the good scene loads without a word";
}

TEST(SceneGraph, PrefabsInstantiateIndependentCopies) {
    Engine engine;
    engine.Factory().Register<Probe>("Probe");
    auto prefab = engine::Prefab::Parse(R"({ "name": "Food", "components": [ { "type": "Probe" } ],
                                            "children": [ { "name": "Mesh" } ] })",
                                        "Food.prefab");
    ASSERT_NE(prefab, nullptr);
    GameObject* a = engine.Instantiate(*prefab);
    GameObject* b = engine.Instantiate(*prefab);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // The child from the prefab text is looked up on one copy and the component on the other, so
    // both are seen to be built in full.
    EXPECT_NE(a->GetTransform().Find("Mesh"), nullptr);
    EXPECT_TRUE(b->GetComponent<Probe>()->IsActiveAndEnabled());
}

// Everything a file gives an object, and each of its parts, as one line to compare.
std::string Describe(const GameObject& o) {
    const engine::Transform& t = o.GetTransform();
    std::string s =
        o.Name() + "|" + o.Tag() + "|" + std::to_string(o.Layer()) + "|" + (o.ActiveSelf() ? "on" : "off");
    // std::to_string writes six decimals, so smaller differences between two objects do not show
    // in the line.
    for (float f : {t.LocalPosition().x, t.LocalPosition().y, t.LocalPosition().z, t.LocalRotation().x,
                    t.LocalRotation().y, t.LocalRotation().z, t.LocalRotation().w, t.LocalScale().x,
                    t.LocalScale().y, t.LocalScale().z})
        s += "|" + std::to_string(f);
    for (const auto& c : o.Components()) {
        s += c->Enabled() ? " [+" : " [-";
        // Only a probe adds its tag; a component of another type would show no more than whether
        // it is enabled.
        if (const auto* probe = dynamic_cast<const Probe*>(c.get())) s += "probe:" + probe->tag;
        s += "]";
    }
    // Goes down in child order, so the same children in another order give a different line.
    for (const auto& child : o.Children())
        s += " (" + Describe(*child) + ")";
    return s;
}

TEST(SceneGraph, EveryInstanceOfAPrefabIsWhatItsFileSays) {
    // Later instances come from what the first one read: they must still be built, and a faulty
    // file still reported, just as reading the file afresh would.
    struct Case {
        const char* what;
        const char* text;
    };
    // The clean text covers values that are easy to lose in a copy: a disabled component, an
    // inactive child, a rotation given as a quaternion and a child without a name. The faulty one
    // is still valid JSON, so it parses, and its wrong keys, types and entries only matter when
    // objects are built.
    const Case cases[] = {
        {"clean",
         R"({ "name": "Food", "tag": "Pickup", "layer": "Water", "position": [1, 2, 3],
              "rotation": [0, 90, 45], "scale": [2, 2, 0.5],
              "components": [ { "type": "Probe", "tag": "root" },
                              { "type": "Probe", "enabled": false, "tag": "off" } ],
              "children": [ { "name": "Mesh", "active": false, "position": [0, 0.1, 0],
                              "components": [ { "type": "Probe", "tag": "mesh" } ] },
                            { "rotation": { "x": 0, "y": 0, "z": 0.6, "w": 0.8 } } ] })"},
        {"faulty",
         R"({ "name": "Food", "posiiton": [1, 2, 3], "scale": "big", "layer": "Nowhere",
              "components": [ { "type": "Nope" }, { "tag": "untyped" },
                              { "type": "Probe", "enabled": 3, "tag": "kept" } ],
              "children": [ 5, { "name": "Mesh", "active": "yes" } ] })"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        engine.Factory().Register<Probe>("Probe");
        auto prefab = engine::Prefab::Parse(c.text, "Food.prefab");
        ASSERT_NE(prefab, nullptr);
        // Made after Parse, so only messages from building objects are counted.
        engine::LogCapture capture;
        engine::ObjectReader reader(engine, "Food.prefab");
        // The yardstick: built straight from the prefab's tree by a reader, without Instantiate,
        // under the same file name.
        GameObject* expected = reader.Build(prefab->Root(), engine.ActiveScene(), nullptr, "");
        ASSERT_NE(expected, nullptr);
        const size_t reported = capture.Lines().size();
        // Makes sure the faulty text does report something; otherwise the counts compared below
        // could all be zero and prove nothing.
        EXPECT_EQ(reported == 0, std::string(c.what) == "clean");
        // The first pass covers the first instance, the other two those made after it. Clearing
        // the capture each time keeps one instance's messages out of the next one's count.
        for (int i = 0; i < 3; ++i) {
            capture.Clear();
            GameObject* instance = engine.Instantiate(*prefab);
            ASSERT_NE(instance, nullptr);
            EXPECT_EQ(Describe(*instance), Describe(*expected)) << "instance " << i;
            EXPECT_EQ(capture.Lines().size(), reported) << "instance " << i;
        }
    }
}

}  // namespace
