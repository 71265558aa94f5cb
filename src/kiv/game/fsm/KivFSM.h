// The small finite state machine every racer and every food carries: states registered once
// under a key, enter/update/exit hooks with the owner and the machine, the current and previous
// key, a string-keyed blackboard for states to hand values to each other, and numbered events
// routed to the current state.
#pragma once

#include "engine/core/Log.h"

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace KivSpace::Fsm {

template <typename TOwner, typename TKey>
class KivFSM;

// Names a state key in warnings. Key enumerations of the game overload ToString in their own
// namespace; anything else prints its number.
template <typename TKey>
auto FsmKeyName(const TKey& key) {
    // A name the log formats in place: a refused change in play costs no allocation.
    if constexpr (requires { ToString(key); }) {
        return std::string_view(ToString(key));
    } else {
        return static_cast<long long>(key);
    }
}

namespace detail {
inline const engine::Logger& FsmLog() {
    static const engine::Logger log{"Fsm"};
    return log;
}
}  // namespace detail

// One blackboard value: a small trivially copyable value (a flag, a speed, a direction, a
// pointer) stored in place with its type, so setting one in a fight allocates nothing.
class FsmValue {
public:
    static constexpr size_t kCapacity = 16;

    template <typename T>
    static constexpr bool kFits = std::is_trivially_copyable_v<T> && sizeof(T) <= kCapacity &&
                                  alignof(T) <= alignof(std::max_align_t);

    FsmValue() = default;
    template <typename T>
    requires(!std::is_same_v<std::decay_t<T>, FsmValue>)
        FsmValue(T value) {  // NOLINT(google-explicit-constructor): values convert like std::any's
        static_assert(kFits<T>, "a blackboard value is a small trivially copyable value");
        m_type = TypeOf<T>();
        std::memcpy(m_bytes, &value, sizeof(T));
    }

    bool has_value() const { return m_type != nullptr; }
    // The value when it holds a T, else null.
    template <typename T>
    const T* Get() const {
        if (m_type != TypeOf<T>()) return nullptr;
        return std::launder(reinterpret_cast<const T*>(m_bytes));
    }

private:
    template <typename T>
    static const void* TypeOf() {
        static const char tag = 0;
        return &tag;
    }

    const void* m_type = nullptr;
    alignas(std::max_align_t) unsigned char m_bytes[kCapacity] = {};
};

// A state event handler: a function bound to a target. Two handlers are the same handler when
// they call the same function on the same target, so one can be unsubscribed by value.
template <typename TOwner, typename TKey>
class FSMEventHandler {
public:
    using Function = void (*)(void* target, KivFSM<TOwner, TKey>& fsm, const void* sender,
                              const std::any& data);

    FSMEventHandler(void* target, Function function) : m_target(target), m_function(function) {}

    // FSMEventHandler::Of<&MyState::OnHit>(this)
    template <auto Method, typename T>
    static FSMEventHandler Of(T* target) {
        return FSMEventHandler(
            target, [](void* t, KivFSM<TOwner, TKey>& fsm, const void* sender, const std::any& data) {
                (static_cast<T*>(t)->*Method)(fsm, sender, data);
            });
    }

    void operator()(KivFSM<TOwner, TKey>& fsm, const void* sender, const std::any& data) const {
        m_function(m_target, fsm, sender, data);
    }
    bool operator==(const FSMEventHandler& other) const {
        return m_target == other.m_target && m_function == other.m_function;
    }

private:
    void* m_target;
    Function m_function;
};

template <typename TOwner, typename TKey>
class KivFSMState {
public:
    using Fsm = KivFSM<TOwner, TKey>;
    using Handler = FSMEventHandler<TOwner, TKey>;

    KivFSMState() { init(false); }
    explicit KivFSMState(bool isGolbalState) { init(isGolbalState); }
    virtual ~KivFSMState() = default;

    bool IsGolbalState = false;

    virtual void OnInit(TOwner* owner, Fsm& fsm) {
        _cachedOwner = owner;
        _cachedFsm = &fsm;
    }
    virtual void OnEnter(TOwner* /*owner*/, Fsm& /*fsm*/) {}
    virtual void OnUpdate(TOwner* /*owner*/, Fsm& /*fsm*/, float /*dt*/) {}
    virtual void OnExit(TOwner* /*owner*/, Fsm& /*fsm*/, bool /*isShutdown*/) {}
    virtual void OnDestroy(TOwner* /*owner*/, Fsm& /*fsm*/) { _fSMEventHandlers.clear(); }

    // Several subscriptions under one id form one list, called in order; the same handler may
    // be added twice and then runs twice.
    void SubscribeEvent(int eventId, Handler handler) {
        for (auto& entry : _fSMEventHandlers) {
            if (entry.first == eventId) {
                entry.second.push_back(handler);
                return;
            }
        }
        _fSMEventHandlers.push_back({eventId, {handler}});
    }
    // Removes the last occurrence; an id left with no handlers keeps an empty entry.
    void UnsubscribeEvent(int eventId, Handler handler) {
        for (auto& entry : _fSMEventHandlers) {
            if (entry.first != eventId) continue;
            for (auto it = entry.second.rbegin(); it != entry.second.rend(); ++it) {
                if (*it == handler) {
                    entry.second.erase(std::next(it).base());
                    return;
                }
            }
            return;
        }
    }
    void UnsubscribeAllEvent() { _fSMEventHandlers.clear(); }

    void OnEvent(Fsm& fsm, const void* sender, int eventId, const std::any& userData) {
        for (const auto& entry : _fSMEventHandlers) {
            if (entry.first != eventId) continue;
            // A copy: a handler may change the subscriptions while the list runs.
            const std::vector<Handler> handlers = entry.second;
            for (const Handler& h : handlers)
                h(fsm, sender, userData);
            return;
        }
    }

    void ChangeState(Fsm& fsm, TKey stateKey) { fsm.ChangeState(stateKey); }

    size_t HandlerCount(int eventId) const {
        for (const auto& entry : _fSMEventHandlers)
            if (entry.first == eventId) return entry.second.size();
        return 0;
    }
    bool HasEventEntry(int eventId) const {
        for (const auto& entry : _fSMEventHandlers)
            if (entry.first == eventId) return true;
        return false;
    }

protected:
    std::vector<std::pair<int, std::vector<Handler>>> _fSMEventHandlers;
    TOwner* _cachedOwner = nullptr;
    Fsm* _cachedFsm = nullptr;

private:
    void init(bool isGolbalState) {
        IsGolbalState = isGolbalState;
        _fSMEventHandlers.clear();
    }
};

template <typename TOwner, typename TKey>
class KivFSM {
public:
    using State = KivFSMState<TOwner, TKey>;
    using StatePtr = std::shared_ptr<State>;
    // Registered states in the order they were added (a state object may sit under two keys).
    using StateMap = std::vector<std::pair<TKey, StatePtr>>;

    explicit KivFSM(TOwner* owner) : Owner(owner) {}
    virtual ~KivFSM() = default;
    KivFSM(const KivFSM&) = delete;
    KivFSM& operator=(const KivFSM&) = delete;

    TKey CurrentStateKey{};
    TKey OldStateKey{};
    TOwner* Owner = nullptr;
    State* CurrentState = nullptr;
    State* LastState = nullptr;
    State* CurrentGlobalState = nullptr;

    const StateMap& States() const { return _states; }
    const StateMap& GlobalStates() const { return _globalStates; }

    void AddState(TKey stateKey, StatePtr state) {
        if (Find(stateKey)) {
            detail::FsmLog().Warn("State <color=#F8F868>{}</color> is already exist!!", FsmKeyName(stateKey));
            return;
        }
        state->OnInit(Owner, *this);
        _states.emplace_back(stateKey, std::move(state));
    }

    void ChangeState(TKey stateKey) {
        State* next = Find(stateKey);
        if (!next) {
            detail::FsmLog().Warn("State <color=#F8F868>{}</color> Not Exist!!", FsmKeyName(stateKey));
            return;
        }
        if (next == CurrentState) return;
        if (CurrentState) CurrentState->OnExit(Owner, *this, false);
        LastState = CurrentState;
        CurrentState = next;
        m_lastHold = std::move(m_currentHold);
        m_currentHold = Hold(next);
        OldStateKey = CurrentStateKey;
        CurrentStateKey = stateKey;
        next->OnEnter(Owner, *this);
    }
    void LaunchWithState(TKey stateKey) { ChangeState(stateKey); }

    void Update(float dt) {
        if (CurrentState) CurrentState->OnUpdate(Owner, *this, dt);
    }

    // CurrentState and LastState stay as they were (the objects are kept alive for them).
    void Shutdown() {
        if (CurrentState) CurrentState->OnExit(Owner, *this, true);
        // The states stay alive until the lists are emptied, even if a hook drops the machine's
        // other references to them.
        StateMap states = _states;
        for (auto& entry : states)
            entry.second->OnDestroy(Owner, *this);
        _states.clear();
        _globalStates.clear();
        _dataCount = 0;
    }

    void FireEvent(const void* sender, int eventId, const std::any& userdata) {
        if (CurrentState) CurrentState->OnEvent(*this, sender, eventId, userdata);
    }

    // A machine holds a handful of keys, each a short name: kept in place, no allocation.
    static constexpr size_t kMaxDataKeys = 8;
    static constexpr size_t kMaxKeyLength = 31;

    void SetData(std::string_view key, FsmValue value) {
        for (size_t i = 0; i < _dataCount; ++i) {
            DataEntry& entry = _dataSlots[i];
            if (entry.Key() == key) {
                entry.value = value;
                return;
            }
        }
        if (_dataCount == kMaxDataKeys || key.size() > kMaxKeyLength) {
            detail::FsmLog().Error("blackboard: no room for the key '{}' ({} keys of at most {} letters)",
                                   key, kMaxDataKeys, kMaxKeyLength);
            return;
        }
        DataEntry& entry = _dataSlots[_dataCount++];
        entry.length = static_cast<uint8_t>(key.size());
        std::memcpy(entry.key, key.data(), key.size());
        entry.value = value;
    }
    // The value under `key`; an empty value when the key was never set.
    FsmValue GetData(std::string_view key) const {
        for (size_t i = 0; i < _dataCount; ++i)
            if (_dataSlots[i].Key() == key) return _dataSlots[i].value;
        return {};
    }
    // Typed read: `fallback` when unset or of another type.
    template <typename T>
    T GetDataOr(std::string_view key, T fallback) const {
        const FsmValue value = GetData(key);
        if (const T* v = value.template Get<T>()) return *v;
        return fallback;
    }

    bool IsContainState(TKey stateKey) const { return Find(stateKey) != nullptr; }

private:
    State* Find(TKey key) const {
        for (const auto& entry : _states)
            if (entry.first == key) return entry.second.get();
        return nullptr;
    }
    StatePtr Hold(State* state) const {
        for (const auto& entry : _states)
            if (entry.second.get() == state) return entry.second;
        return nullptr;
    }

    // The current and last state objects outlive a Shutdown, which forgets the registered ones
    // while CurrentState and LastState keep pointing at them.
    StatePtr m_currentHold;
    StatePtr m_lastHold;

    StateMap _states;
    StateMap _globalStates;
    struct DataEntry {
        char key[kMaxKeyLength] = {};
        uint8_t length = 0;
        FsmValue value;
        std::string_view Key() const { return {key, length}; }
    };
    std::array<DataEntry, kMaxDataKeys> _dataSlots;
    size_t _dataCount = 0;  // the first entries are in use
};

}  // namespace KivSpace::Fsm
