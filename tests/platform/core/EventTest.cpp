/*
 * Drives Event through subscribing, invoking and removing, often from inside a running pass. The
 * listeners are lambdas that note their calls in local variables, and the tests compare those
 * notes and the listener count with what is expected. The rules under test are that a pass calls
 * the listeners it started with in subscription order, leaves out those removed meanwhile and
 * ignores those added meanwhile. An id from Subscribe or a ScopedListener takes one listener off
 * again.
 */
#include "platform/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace eng {
namespace {

TEST(Event, CallsListenersInOrderWithArguments) {
    Event<int, const std::string&> scored;
    std::vector<std::string> calls;
    scored.Subscribe([&](int n, const std::string& who) { calls.push_back("a" + std::to_string(n) + who); });
    scored.Subscribe([&](int n, const std::string& who) { calls.push_back("b" + std::to_string(n) + who); });
    scored.Invoke(3, "x");
    scored.Invoke(4, "y");
    EXPECT_EQ(calls, (std::vector<std::string>{"a3x", "b3x", "a4y", "b4y"}));
    EXPECT_EQ(scored.ListenerCount(), 2u);
}

TEST(Event, RemoveByIdAndIdsAreUnique) {
    Event<> e;
    int a = 0, b = 0;
    const ListenerId ia = e.Subscribe([&] { ++a; });
    const ListenerId ib = e.Subscribe([&] { ++b; });
    // Zero is the id of no listener: Subscribe returns it for an empty function, and
    // Unsubscribe(0) reports false.
    EXPECT_NE(ia, 0u);
    EXPECT_NE(ia, ib);
    EXPECT_TRUE(e.HasListener(ia));
    EXPECT_TRUE(e.Unsubscribe(ia));
    EXPECT_FALSE(e.HasListener(ia));
    EXPECT_FALSE(e.Unsubscribe(ia));  // twice
    EXPECT_FALSE(e.Unsubscribe(0));
    e.Invoke();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(e.ListenerCount(), 1u);
    // An id is never reused, so a stale id cannot remove a newer listener.
    const ListenerId ic = e.Subscribe([] {});
    EXPECT_NE(ic, ia);
    EXPECT_FALSE(e.Unsubscribe(ia));
    EXPECT_EQ(e.ListenerCount(), 2u);
}

TEST(Event, EmptyFunctionIsNotAdded) {
    Event<int> e;
    EXPECT_EQ(e.Subscribe(nullptr), 0u);
    EXPECT_EQ(e.ListenerCount(), 0u);
    e.Invoke(1);  // must not call an empty function
}

TEST(Event, SameFunctionTwiceIsCalledTwice) {
    Event<> e;
    int n = 0;
    auto f = [&] { ++n; };
    e.Subscribe(f);
    e.Subscribe(f);
    e.Invoke();
    EXPECT_EQ(n, 2);
}

TEST(Event, ListenerRemovingItselfAndLaterOnesDuringInvoke) {
    Event<> e;
    std::vector<char> calls;
    ListenerId self = 0, later = 0;
    e.Subscribe([&] { calls.push_back('a'); });
    // The ids are captured by reference because they are assigned only after Subscribe returns;
    // the lambda reads them when the event is invoked.
    self = e.Subscribe([&] {
        calls.push_back('b');
        EXPECT_TRUE(e.Unsubscribe(self));
        EXPECT_TRUE(e.Unsubscribe(later));
    });
    later = e.Subscribe([&] { calls.push_back('c'); });
    e.Subscribe([&] { calls.push_back('d'); });
    e.Invoke();
    // b removes itself and c, but d behind them still runs, which leaves a and d for the second
    // pass.
    EXPECT_EQ(calls, (std::vector<char>{'a', 'b', 'd'}));
    EXPECT_EQ(e.ListenerCount(), 2u);
    calls.clear();
    e.Invoke();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'd'}));
}

TEST(Event, RemovingAnEarlierListenerDoesNotSkipTheNextOne) {
    Event<> e;
    std::vector<char> calls;
    ListenerId first = e.Subscribe([&] { calls.push_back('a'); });
    e.Subscribe([&] {
        calls.push_back('b');
        e.Unsubscribe(first);
    });
    e.Subscribe([&] { calls.push_back('c'); });
    e.Invoke();
    e.Invoke();
    // The first pass gives a, b, c although a is removed halfway; the second starts at b. Closing
    // the gap in the list under the running pass would have skipped c.
    EXPECT_EQ(calls, (std::vector<char>{'a', 'b', 'c', 'b', 'c'}));
}

TEST(Event, ListenerAddedDuringInvokeWaitsForTheNextOne) {
    Event<int> e;
    std::vector<int> added;
    bool once = false;
    e.Subscribe([&](int) {
        if (!once) {
            // The flag limits the adding to the first pass; otherwise the second would add another
            // 64.
            once = true;
            // Enough to make the list reallocate under the running pass.
            for (int i = 0; i < 64; ++i) e.Subscribe([&added, i](int x) { added.push_back(x * 100 + i); });
        }
    });
    e.Invoke(1);
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(e.ListenerCount(), 65u);
    e.Invoke(2);
    ASSERT_EQ(added.size(), 64u);
    // With x = 2 the first added listener records 2 * 100 + 0 = 200 and the last 2 * 100 + 63 =
    // 263.
    EXPECT_EQ(added.front(), 200);
    EXPECT_EQ(added.back(), 263);
}

TEST(Event, RemoveAllDuringInvokeStopsTheRest) {
    Event<> e;
    int after = 0;
    e.Subscribe([&] { e.UnsubscribeAll(); });
    e.Subscribe([&] { ++after; });
    e.Invoke();
    EXPECT_EQ(after, 0);
    EXPECT_EQ(e.ListenerCount(), 0u);
    e.Subscribe([&] { ++after; });
    e.Invoke();
    EXPECT_EQ(after, 1);
}

TEST(Event, ReentrantInvokeRunsAFullPass) {
    Event<int> e;
    std::vector<int> calls;
    ListenerId second = 0;
    e.Subscribe([&](int depth) {
        calls.push_back(depth * 10 + 1);
        if (depth == 0) {
            e.Invoke(1);
            e.Unsubscribe(second);  // removed by the outer pass after the inner one ran it
        }
    });
    second = e.Subscribe([&](int depth) { calls.push_back(depth * 10 + 2); });
    e.Invoke(0);
    // The outer call records 0 * 10 + 1 = 1, the inner pass 11 and 12. The second listener is gone
    // when the outer pass goes on, so no 2 is recorded.
    EXPECT_EQ(calls, (std::vector<int>{1, 11, 12}));
    EXPECT_EQ(e.ListenerCount(), 1u);
}

TEST(Event, ListenerMayDestroyTheEvent) {
    auto owner = std::make_unique<Event<>>();
    int later = 0;
    std::weak_ptr<int> capturedAlive;
    {
        auto token = std::make_shared<int>(7);
        capturedAlive = token;
        // After this block the listener's copy of the token is the only strong reference, so the
        // weak pointer shows when the captures are freed.
        owner->Subscribe([&owner, token] {
            owner.reset();           // destroys the event and this very lambda's list
            EXPECT_EQ(*token, 7);    // the running listener's captures are still alive
        });
    }
    owner->Subscribe([&] { ++later; });
    owner->Invoke();
    EXPECT_EQ(later, 0);
    EXPECT_EQ(owner, nullptr);
    EXPECT_TRUE(capturedAlive.expired());  // and freed once the pass is over
}

TEST(Event, ScopedListenerRemovesItself) {
    Event<> e;
    int n = 0;
    {
        ScopedListener s = e.AddScopedListener([&] { ++n; });
        EXPECT_TRUE(static_cast<bool>(s));
        e.Invoke();
        ScopedListener moved = std::move(s);
        // The move hands the registration over without adding one, so two invokes count to 2 and
        // the scope's end removes a single listener.
        EXPECT_FALSE(static_cast<bool>(s));
        e.Invoke();
        EXPECT_EQ(e.ListenerCount(), 1u);
    }
    EXPECT_EQ(e.ListenerCount(), 0u);
    e.Invoke();
    EXPECT_EQ(n, 2);
}

TEST(Event, ScopedListenerOutlivingItsEventIsHarmless) {
    ScopedListener s;
    {
        Event<> e;
        s = e.AddScopedListener([] {});
    }
    // The event has died at the brace above, so the reset has nothing to remove and must not touch
    // it.
    s.Reset();
    EXPECT_FALSE(static_cast<bool>(s));
}

TEST(Event, CopyHasNoListenersMoveTakesThem) {
    Event<> original;
    int n = 0;
    original.Subscribe([&] { ++n; });
    Event<> copy = original;
    EXPECT_EQ(copy.ListenerCount(), 0u);
    copy.Invoke();
    EXPECT_EQ(n, 0);
    Event<> moved = std::move(original);
    EXPECT_EQ(moved.ListenerCount(), 1u);
    moved.Invoke();
    EXPECT_EQ(n, 1);
    EXPECT_EQ(original.ListenerCount(), 0u);  // NOLINT: a moved-from event is empty and usable
    original.Invoke();
    EXPECT_EQ(n, 1);
    copy = moved;  // assigning a copy drops the target's listeners and takes none
    EXPECT_EQ(copy.ListenerCount(), 0u);
    EXPECT_EQ(moved.ListenerCount(), 1u);
}

TEST(Event, ArgumentsByReferenceReachListeners) {
    Event<int&> e;
    e.Subscribe([](int& v) { v += 1; });
    e.Subscribe([](int& v) { v *= 10; });
    int value = 1;
    e.Invoke(value);
    // (1 + 1) * 10 = 20, while the reverse order would give 11. Both listeners work on the
    // caller's variable, not on copies.
    EXPECT_EQ(value, 20);
}

}  // namespace
}  // namespace eng
