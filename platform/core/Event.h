#pragma once
// Typed multicast events for code.
//
//   Event<int, const std::string&> scored;
//   ListenerId id = scored.Subscribe([](int points, const std::string& who) { ... });
//   scored.Invoke(10, "player");
//   scored.Unsubscribe(id);
//
// Invoke is safe against anything a listener does to the event it is called from:
// - a listener removed during Invoke (itself or another) is not called from then on;
// - a listener added during Invoke is first called by the next Invoke;
// - UnsubscribeAll during Invoke stops the remaining calls;
// - an Invoke from inside a listener (re-entrant) runs a full, independent pass;
// - the event object itself may be destroyed by a listener: the pass stops after that listener.
// Listeners run in the order they were added.
//
// A copy of an event starts with no listeners: a listener subscribes to one particular object, and
// a copied component (an instantiated template) has not been subscribed to by anyone. A move
// carries the listeners along.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

// 0 is never handed out, so a default-initialised id reads as "no subscription".
using ListenerId = std::uint64_t;

// Removes its listener when it goes out of scope. Safe when the event is gone first.
class ScopedListener {
public:
    ScopedListener() = default;
    ScopedListener(std::weak_ptr<void> state, void (*remove)(void*, ListenerId), ListenerId id)
        : state(std::move(state)), remove(remove), id(id) {}
    ScopedListener(ScopedListener&& o) noexcept { *this = std::move(o); }
    ScopedListener& operator=(ScopedListener&& o) noexcept {
        if (this != &o) {
            Reset();
            state = std::move(o.state);
            remove = o.remove;
            id = std::exchange(o.id, 0);
        }
        return *this;
    }
    ScopedListener(const ScopedListener&) = delete;
    ScopedListener& operator=(const ScopedListener&) = delete;
    ~ScopedListener() { Reset(); }

    void Reset() {
        if (id != 0) {
            if (auto s = state.lock()) remove(s.get(), id);
        }
        id = 0;
        state.reset();
    }
    ListenerId Id() const { return id; }
    explicit operator bool() const { return id != 0; }

private:
    std::weak_ptr<void> state;
    void (*remove)(void*, ListenerId) = nullptr;
    ListenerId id = 0;
};

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() : state(std::make_shared<State>()) {}
    Event(const Event&) : Event() {}
    Event& operator=(const Event& o) {
        if (this != &o) UnsubscribeAll();
        return *this;
    }
    // Listeners of a pass still under way are not called once their event is gone.
    ~Event() {
        for (auto& e : state->entries) e->live = false;
    }
    Event(Event&& o) noexcept : state(std::exchange(o.state, std::make_shared<State>())) {}
    Event& operator=(Event&& o) noexcept {
        if (this != &o) {
            UnsubscribeAll();
            state = std::exchange(o.state, std::make_shared<State>());
        }
        return *this;
    }

    // An empty function is not stored; the returned id is then 0.
    ListenerId Subscribe(Listener fn) {
        if (!fn) return 0;
        const ListenerId id = state->nextId++;
        state->entries.push_back(std::make_shared<Entry>(Entry{id, std::move(fn), true}));
        ++state->liveCount;
        return id;
    }

    // The listener goes away with the returned object (or when it is Reset).
    [[nodiscard]] ScopedListener AddScopedListener(Listener fn) {
        const ListenerId id = Subscribe(std::move(fn));
        if (id == 0) return {};
        return ScopedListener(std::weak_ptr<void>(state), &Event::RemoveFromState, id);
    }

    // False when no live listener has that id.
    bool Unsubscribe(ListenerId id) { return Remove(*state, id); }

    void UnsubscribeAll() {
        for (auto& e : state->entries) e->live = false;
        state->liveCount = 0;
        Compact(*state);
    }

    bool HasListener(ListenerId id) const {
        for (auto& e : state->entries)
            if (e->id == id && e->live) return true;
        return false;
    }
    std::size_t ListenerCount() const { return state->liveCount; }

    void Invoke(Args... args) {
        // Held locally so that a listener may destroy this event (and its owner) mid-pass; from
        // here on only s is touched, never this.
        std::shared_ptr<State> s = state;
        ++s->invokeDepth;
        const std::size_t count = s->entries.size();
        for (std::size_t i = 0; i < count && i < s->entries.size(); ++i) {
            std::shared_ptr<Entry> entry = s->entries[i];
            if (!entry->live) continue;
            entry->fn(args...);
        }
        --s->invokeDepth;
        Compact(*s);
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
        bool live;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        ListenerId nextId = 1;
        std::size_t liveCount = 0;
        int invokeDepth = 0;
    };

    static bool Remove(State& s, ListenerId id) {
        if (id == 0) return false;
        for (auto& e : s.entries) {
            if (e->id == id && e->live) {
                e->live = false;
                --s.liveCount;
                Compact(s);
                return true;
            }
        }
        return false;
    }
    static void RemoveFromState(void* s, ListenerId id) { Remove(*static_cast<State*>(s), id); }

    // Dead entries are dropped only when no pass is walking the list, so indices stay valid.
    static void Compact(State& s) {
        if (s.invokeDepth > 0) return;
        std::erase_if(s.entries, [](const std::shared_ptr<Entry>& e) { return !e->live; });
    }

    std::shared_ptr<State> state;
};

}  // namespace eng
