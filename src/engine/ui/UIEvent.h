// A list of listeners for one UI moment (a button's click, a joystick's press). Listeners may add
// or remove listeners, themselves included, while the list is being invoked: removals take effect
// at once, additions from the next invocation.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;
    // Names one added listener; never 0, never reused by the same list.
    using Token = uint64_t;

    Token AddListener(Listener listener) {
        const Token token = m_nextToken++;
        (m_invoking > 0 ? m_pending : m_entries).push_back(Entry{token, std::move(listener)});
        return token;
    }
    // False when the token names no listener of this list (never added, or already removed).
    bool RemoveListener(Token token) {
        for (auto* list : {&m_entries, &m_pending}) {
            for (size_t i = 0; i < list->size(); ++i) {
                Entry& e = (*list)[i];
                if (e.token != token) continue;
                if (m_invoking > 0) {
                    // The listener may be the one running: keep its callable alive, skip it.
                    e.token = 0;
                    m_dirty = true;
                } else {
                    list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
                }
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() {
        if (m_invoking > 0) {
            for (Entry& e : m_entries)
                e.token = 0;
            m_pending.clear();
            m_dirty = true;
        } else {
            m_entries.clear();
            m_pending.clear();
        }
    }
    size_t ListenerCount() const {
        size_t n = 0;
        for (const auto* list : {&m_entries, &m_pending})
            for (const Entry& e : *list)
                n += e.token != 0 ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) {
        ++m_invoking;
        // Indexing, not iterators: m_entries never grows while invoking (additions wait in
        // m_pending), so every element stays where it is.
        const size_t count = m_entries.size();
        for (size_t i = 0; i < count; ++i) {
            if (m_entries[i].token != 0) m_entries[i].listener(args...);
        }
        if (--m_invoking == 0) Settle();
    }

private:
    struct Entry {
        Token token;  // 0: removed while invoking
        Listener listener;
    };

    void Settle() {
        if (m_dirty) {
            std::erase_if(m_entries, [](const Entry& e) { return e.token == 0; });
            m_dirty = false;
        }
        if (!m_pending.empty()) {
            for (Entry& e : m_pending)
                m_entries.push_back(std::move(e));
            m_pending.clear();
        }
    }

    std::vector<Entry> m_entries;
    std::vector<Entry> m_pending;
    Token m_nextToken = 1;
    int m_invoking = 0;
    bool m_dirty = false;
};

}  // namespace engine
