// Scene-object singleton of the managers. Instance() takes the component of type T found among
// the loaded scene objects, or makes a scene object named after T holding a new T and keeps that
// object alive across scene loads and unloads. Whichever T is created first records itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "framework/GameEntry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace KivSpace {

namespace detail {
// "KivSpace::FoodsManager" -> "FoodsManager".
inline std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    if (const size_t colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}
}  // namespace detail

template <typename T>
class SingletonMono : public engine::Component {
public:
    // The lookup is asked for many times a step: the usual answer, the kept one, stays small
    // enough to inline; finding or making the manager is kept out of line.
    static T* Instance() {
        if (T* existing = instance.Get()) return existing;
        return FindOrCreate();
    }
    static bool HasInstance() { return instance.IsAlive(); }

    // The creation callback; subclasses extend it and call this first.
    void Awake() override {
        if (!instance) instance = engine::Handle<T>(static_cast<T*>(this));
    }
    // Forgets everything that belongs to one level.
    virtual void ClearAllCached() {}

protected:
    static inline engine::Handle<T> instance;

private:
    [[gnu::noinline]] static T* FindOrCreate() {
        engine::Engine* engine = framework::GameEntry::Base;
        if (!engine) return nullptr;
        if (T* found = engine->FindComponent<T>()) {
            instance = engine::Handle<T>(found);
            return found;
        }
        engine::GameObject& object =
            engine->CreateObjectIn(engine->PersistentScene(), detail::ShortTypeName(typeid(T)));
        T* created = object.AddComponent<T>();
        instance = engine::Handle<T>(created);
        return created;
    }
};

}  // namespace KivSpace
