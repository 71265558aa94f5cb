/*
 * Checks how an ObjectPool lends, takes back and destroys objects, and how ObjectPoolService keeps
 * pools by name. The pool owns what is registered and hands out raw pointers; Spawn marks an
 * object as in use and Unspawn frees it again. Times are passed in by the caller, so the tests
 * choose the clock. Each Item writes its name to a shared list when destroyed, which is how a
 * release is seen.
 */
#include "framework/objectpool/ObjectPool.h"

#include "engine/core/Log.h"
#include "framework/FrameworkFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using framework::ObjectPool;
using framework::ObjectPoolService;

// Says when it is released, by its name.
struct Item {
    // The list is held by reference, so it must outlive every Item, including those a pool
    // destroys at the end of a test.
    Item(std::string n, std::vector<std::string>& released) : name(std::move(n)), m_released(released) {}
    ~Item() { m_released.push_back(name); }
    std::string name;

private:
    std::vector<std::string>& m_released;
};

struct OtherItem {};

class ObjectPoolTest : public ::testing::Test {
protected:
    std::unique_ptr<Item> Make(const char* name) { return std::make_unique<Item>(name, released); }
    // A fixture member, so it is still alive when the pools, locals of the test bodies, destroy
    // their remaining items.
    std::vector<std::string> released;
};

TEST_F(ObjectPoolTest, SpawnTakesAFreeObjectAndUnspawnGivesItBack) {
    ObjectPool<Item> pool("Items", 16, 0.0f);
    Item* a = pool.Register(Make("a"), false);
    Item* b = pool.Register(Make("b"), false);
    Item* c = pool.Register(Make("c"), true);  // in use from the start
    EXPECT_EQ(pool.Count(), 3);
    EXPECT_EQ(pool.CanReleaseCount(), 2);

    EXPECT_EQ(pool.Spawn([](const Item& i) { return i.name == "b"; }), b);
    EXPECT_EQ(pool.Spawn([](const Item& i) { return i.name == "c"; }), nullptr);  // taken
    // Without a condition any free object will do, and with b and c in use only a is left.
    EXPECT_EQ(pool.Spawn(), a);
    EXPECT_EQ(pool.Spawn(), nullptr);
    EXPECT_EQ(pool.CanReleaseCount(), 0);

    pool.Unspawn(c);
    EXPECT_EQ(pool.Spawn(), c);
    pool.Unspawn(nullptr);  // not from this pool: ignored
    EXPECT_EQ(pool.Count(), 3);
    EXPECT_TRUE(released.empty());
}

TEST_F(ObjectPoolTest, UpdateReleasesUnusedObjectsBeyondTheCapacityOrPastTheirExpiry) {
    ObjectPool<Item> pool("Items", 2, 10.0f);
    pool.Register(Make("a"), false, 0.0);
    Item* b = pool.Register(Make("b"), true, 0.0);
    pool.Register(Make("c"), false, 0.0);
    pool.Register(Make("d"), false, 0.0);

    // Capacity is measured against the unused objects alone: a, c and d are three against two, so
    // one goes. Counting b as well would have cost two.
    pool.Update(1.0);  // three unused, room for two
    EXPECT_EQ(released, std::vector<std::string>{"d"});
    EXPECT_EQ(pool.Count(), 3);

    pool.Update(10.0);  // the unused ones have expired; the one in use stays whatever its age
    // Sorted because the order in which a and c expire is not part of what is tested.
    std::sort(released.begin(), released.end());
    EXPECT_EQ(released, (std::vector<std::string>{"a", "c", "d"}));
    ASSERT_EQ(pool.Count(), 1);

    // Giving an object back starts its expiry afresh.
    pool.Unspawn(b, 20.0);
    pool.Update(29.0);
    EXPECT_EQ(pool.Count(), 1);
    // Expiry is reached at exactly the limit: 29 - 20 = 9 is below 10, while 30 - 20 = 10 releases
    // b.
    pool.Update(30.0);
    EXPECT_EQ(pool.Count(), 0);
    EXPECT_EQ(released.back(), "b");
}

TEST_F(ObjectPoolTest, WithoutAnExpiryOnlyTheCapacityReleasesAndReleaseAllKeepsTheObjectsInUse) {
    ObjectPool<Item> pool("Items", 4, 0.0f);
    pool.Register(Make("a"), false);
    pool.Register(Make("b"), true);
    // An expiry of 0 means none, so even a huge time releases nothing while the one unused object
    // fits the capacity of 4.
    pool.Update(1e6);
    EXPECT_EQ(pool.Count(), 2);
    pool.ReleaseAllUnused();
    EXPECT_EQ(released, std::vector<std::string>{"a"});
    EXPECT_EQ(pool.Count(), 1);
    EXPECT_EQ(pool.Spawn(), nullptr);
}

TEST_F(ObjectPoolTest, PoolsAreFoundByNameAndType) {
    ObjectPoolService service;
    ObjectPool<Item>& items = service.CreateObjectPool<Item>("Items", 3, 5.0f);
    EXPECT_EQ(items.Name(), "Items");
    EXPECT_EQ(items.Capacity(), 3);
    EXPECT_TRUE(service.HasObjectPool("Items"));
    EXPECT_EQ(service.GetObjectPool<Item>("Items"), &items);
    // The name exists but holds Items, so asking with another type gives null rather than a
    // wrongly typed pool.
    EXPECT_EQ(service.GetObjectPool<OtherItem>("Items"), nullptr);
    EXPECT_EQ(service.GetObjectPool<Item>("Nope"), nullptr);
    EXPECT_EQ(service.Count(), 1);
    EXPECT_TRUE(service.DestroyObjectPool("Items"));
    EXPECT_FALSE(service.DestroyObjectPool("Items"));
    EXPECT_FALSE(service.HasObjectPool("Items"));
}

TEST_F(ObjectPoolTest, CreatingAPoolUnderATakenNameKeepsTheObjectsItLentOut) {
    ObjectPoolService service;
    ObjectPool<Item>& first = service.CreateObjectPool<Item>("Items");
    Item* lent = first.Register(Make("lent"), true);
    engine::LogCapture capture;
    ObjectPool<Item>& again = service.CreateObjectPool<Item>("Items");
    // The existing pool is returned and a warning logged. Replacing it would destroy the lent item
    // and leave its holder with a dangling pointer.
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(lent->name, "lent");
    EXPECT_TRUE(capture.Contains("Items", spdlog::level::warn));
    EXPECT_EQ(service.Count(), 1);
}

class ObjectPoolServiceInFramework : public kivtest::FrameworkTest {};

TEST_F(ObjectPoolServiceInFramework, PoolsExpireOnTheFramesRealTimeAndGoAtShutdown) {
    std::vector<std::string> released;
    ObjectPool<Item>& pool = fw->ObjectPool().CreateObjectPool<Item>("Items", 8, 0.1f);
    engine.GetTime().timeScale = 0.0f;  // a paused game still lets pooled objects expire
    pool.Register(std::make_unique<Item>("old", released), false, engine.GetTime().unscaledTime);
    // At 0.016 s a frame, three frames make 0.048 s, below the 0.1 s expiry; five more make 0.128
    // s and pass it.
    Frames(3);
    EXPECT_TRUE(released.empty());
    Frames(5);
    EXPECT_EQ(released, std::vector<std::string>{"old"});

    pool.Register(std::make_unique<Item>("kept", released), true, engine.GetTime().unscaledTime);
    // Shutdown destroys objects in use too, which also means that they are gone before the local
    // list they write to.
    fw->Shutdown();
    EXPECT_EQ(released, (std::vector<std::string>{"old", "kept"}));
    EXPECT_EQ(fw->ObjectPool().Count(), 0);
}

}  // namespace
