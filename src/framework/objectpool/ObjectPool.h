// Pools of reusable objects by name. An object is registered once, spawned (taken) and unspawned
// (given back); unspawned objects beyond the capacity, or unused longer than the expire time,
// are released in Update.
#pragma once

#include "engine/core/Log.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace framework {

class ObjectPoolBase {
public:
    virtual ~ObjectPoolBase() = default;
    virtual const std::string& Name() const = 0;
    virtual int Count() const = 0;
    virtual int CanReleaseCount() const = 0;
    virtual void Update(double now) = 0;
    virtual void ReleaseAllUnused() = 0;
};

template <typename T>
class ObjectPool : public ObjectPoolBase {
public:
    ObjectPool(std::string name, int capacity, float expireTime)
        : m_name(std::move(name)), m_capacity(capacity), m_expireTime(expireTime) {}

    const std::string& Name() const override { return m_name; }
    int Count() const override { return static_cast<int>(m_objects.size()); }
    int CanReleaseCount() const override {
        int n = 0;
        for (const auto& o : m_objects)
            n += o.spawned ? 0 : 1;
        return n;
    }
    int Capacity() const { return m_capacity; }

    // Takes ownership; `spawned` says whether the caller keeps using it now.
    T* Register(std::unique_ptr<T> object, bool spawned, double now = 0.0) {
        T* raw = object.get();
        m_objects.push_back(Entry{std::move(object), spawned, now});
        return raw;
    }
    // An unused object (matching `match` when given); null when none is free.
    T* Spawn(const std::function<bool(const T&)>& match = {}) {
        for (auto& e : m_objects) {
            if (e.spawned || (match && !match(*e.object))) continue;
            e.spawned = true;
            return e.object.get();
        }
        return nullptr;
    }
    void Unspawn(T* object, double now = 0.0) {
        for (auto& e : m_objects) {
            if (e.object.get() != object) continue;
            e.spawned = false;
            e.lastUse = now;
            return;
        }
    }
    void Update(double now) override {
        Release([&](const Entry& e, int unusedIndex) {
            return unusedIndex >= m_capacity || (m_expireTime > 0.0f && now - e.lastUse >= m_expireTime);
        });
    }
    void ReleaseAllUnused() override {
        Release([](const Entry&, int) { return true; });
    }

private:
    struct Entry {
        std::unique_ptr<T> object;
        bool spawned;
        double lastUse;
    };
    // Compacts in place: this runs every frame, and a steady frame allocates nothing.
    template <typename F>
    void Release(F shouldRelease) {
        int unusedIndex = 0;
        size_t out = 0;
        for (size_t i = 0; i < m_objects.size(); ++i) {
            Entry& e = m_objects[i];
            if (!e.spawned && shouldRelease(e, unusedIndex++)) {
                e.object.reset();
                continue;
            }
            if (out != i) m_objects[out] = std::move(e);
            ++out;
        }
        m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(out), m_objects.end());
    }

    std::string m_name;
    int m_capacity;
    float m_expireTime;
    std::vector<Entry> m_objects;
};

class ObjectPoolService {
public:
    // A name already taken by a pool of T gives that pool back: replacing it would free the
    // objects it has lent out.
    template <typename T>
    ObjectPool<T>& CreateObjectPool(const std::string& name, int capacity = 16, float expireTime = 60.0f) {
        static const engine::Logger s_log{"ObjectPool"};
        if (ObjectPool<T>* existing = GetObjectPool<T>(name)) {
            s_log.Warn("Object pool '{}' already exists; the existing one is kept.", name);
            return *existing;
        }
        if (HasObjectPool(name))
            s_log.Error("Object pool '{}' already exists with another type; it is replaced.", name);
        auto pool = std::make_unique<ObjectPool<T>>(name, capacity, expireTime);
        ObjectPool<T>& ref = *pool;
        m_pools[name] = std::move(pool);
        return ref;
    }
    template <typename T>
    ObjectPool<T>* GetObjectPool(const std::string& name) const {
        auto it = m_pools.find(name);
        return it == m_pools.end() ? nullptr : dynamic_cast<ObjectPool<T>*>(it->second.get());
    }
    bool HasObjectPool(const std::string& name) const { return m_pools.count(name) != 0; }
    bool DestroyObjectPool(const std::string& name) { return m_pools.erase(name) != 0; }
    int Count() const { return static_cast<int>(m_pools.size()); }
    void ReleaseAllUnused() {
        for (auto& [name, pool] : m_pools)
            pool->ReleaseAllUnused();
    }
    void Update(double now) {
        for (auto& [name, pool] : m_pools)
            pool->Update(now);
    }
    void Shutdown() { m_pools.clear(); }

private:
    std::unordered_map<std::string, std::unique_ptr<ObjectPoolBase>> m_pools;
};

}  // namespace framework
