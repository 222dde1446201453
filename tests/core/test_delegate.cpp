/*
 * Checks how tyx::delegate and tyx::event bind, compare, copy, move and release what they call.
 * CListener objects write their calls to a string log they reach through a pointer, so a test can
 * compare the order and arguments of calls with an expected list. The lambdas under test mostly
 * capture a CMovable carrying a number, and lifeCounts().destroyOrder shows which captures have
 * died so far. Tests that read these counts reset them first, and inner blocks end lifetimes
 * before the final checks.
 */
#include "Instrumented.h"

#include "tyx/Array.h"
#include "tyx/Delegate.h"
#include "tyx/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using tyx::delegate;
using tyx::event;
using tyx::test::CMovable;
using tyx::test::lifeCounts;

// Holds the log by raw pointer, so the log must outlive the listener, and a copy writes to the
// same log. Tests build it as {&log, "a"}, which relies on log and name staying the first two
// fields in this order.
struct CListener {
    std::vector<std::string>* log;
    std::string name;
    int sum = 0;

    void OnValue(int v) {
        sum += v;
        log->push_back(name + ":" + std::to_string(v));
    }
    void OnOther(int v) { log->push_back(name + " other:" + std::to_string(v)); }
    int Twice(int v) const { return 2 * v; }
    // Changes its by-value argument; later subscribers must not see that.
    void OnText(std::string text) {
        log->push_back(name + ":" + text);
        text = "changed";
    }
};

using IntDelegate = delegate<void(int)>;

TEST(Delegate, EmptyDelegateIsThreeZeroWords) {
    static_assert(sizeof(IntDelegate) == 3 * sizeof(void*));
    IntDelegate empty;
    EXPECT_FALSE(empty.isBound());
    EXPECT_EQ(empty.stub(), nullptr);
    EXPECT_EQ(empty.target(), nullptr);
    EXPECT_EQ(empty.ops(), nullptr);
    IntDelegate copy(empty);
    EXPECT_TRUE(copy == empty);
}

TEST(Delegate, MemberDelegatesCallAndCompareByObjectAndMember) {
    std::vector<std::string> log;
    CListener a{&log, "a"}, b{&log, "b"};
    // The delegate keeps the address of a, so equality depends on which object is bound and not on
    // its contents: a and b differ here although both have sum 0.
    auto onA = IntDelegate::FromMember<CListener, &CListener::OnValue>(&a);
    struct {
        const char* what;
        IntDelegate other;
        bool equal;
    } const cases[] = {
        {"same member, same object", IntDelegate::FromMember<CListener, &CListener::OnValue>(&a), true},
        {"same member, other object", IntDelegate::FromMember<CListener, &CListener::OnValue>(&b), false},
        {"other member, same object", IntDelegate::FromMember<CListener, &CListener::OnOther>(&a), false},
        {"empty", IntDelegate(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(onA == c.other, c.equal) << c.what;
    // With ops null there is nothing to release, so the bound object must stay alive for as long
    // as the delegate may be called.
    EXPECT_EQ(onA.ops(), nullptr) << "a member delegate does not own its object";

    onA(5);
    EXPECT_EQ(a.sum, 5);
    auto twice = delegate<int(int)>::FromMember<CListener, &CListener::Twice>(&a);
    EXPECT_EQ(twice(21), 42);
}

int addOne(int v) {
    return v + 1;
}

TEST(Delegate, FreeFunctionDelegates) {
    auto d = delegate<int(int)>::FromFunction<&addOne>();
    EXPECT_EQ(d(1), 2);
    EXPECT_TRUE(d == (delegate<int(int)>::FromFunction<&addOne>()));
}

TEST(Delegate, LambdaCopiesShareOneCaptureDestroyedOnce) {
    lifeCounts().reset();
    {
        // The lambda holds its own reference to this counter, so a use count back at 1 at the end
        // shows that the capture is really gone.
        auto counter = std::make_shared<int>(0);
        auto first =
            delegate<int()>::FromLamda([capture = CMovable(7), counter]() mutable { return ++*counter; });
        ASSERT_NE(first.ops(), nullptr);
        // Taken once the lambda is in place, so the check after the copy does not depend on how
        // many objects creation leaves alive.
        const int capturesAfterCreate = lifeCounts().alive();
        {
            delegate<int()> second(first);
            EXPECT_TRUE(second == first) << "copies share the block";
            EXPECT_EQ(lifeCounts().alive(), capturesAfterCreate)
                << "copying shares, it does not copy the lambda";
            EXPECT_EQ(first(), 1);
            EXPECT_EQ(second(), 2) << "the captured state is shared";
            // Assigning an empty delegate gives up one share. The lambda must survive through
            // second, and the next call continues at 3 instead of starting again.
            first = delegate<int()>();
            EXPECT_EQ(lifeCounts().destroyOrder, std::vector<int>()) << "one copy still holds the lambda";
            EXPECT_EQ(second(), 3);
            // Covers copy assignment into an empty delegate. Both second and third end with this
            // block, yet 7 may appear in destroyOrder only once.
            delegate<int()> third;
            third = second;
            EXPECT_EQ(third(), 4);
        }
        EXPECT_EQ(lifeCounts().destroyOrder, std::vector<int>{7}) << "the last copy destroyed the capture";
        EXPECT_EQ(counter.use_count(), 1);
    }
    EXPECT_EQ(lifeCounts().alive(), 0);
}

TEST(Delegate, MoveHandsTheWordsOverWithoutCloning) {
    static_assert(std::is_nothrow_move_constructible_v<IntDelegate>, "arrays relocate delegates by move");
    lifeCounts().reset();
    auto source = IntDelegate::FromLamda([capture = CMovable(3)](int) {});
    // Remembered before the move, because source gives up its target. Finding the same address in
    // moved proves that no new block was made.
    void* const block = source.target();
    IntDelegate moved(std::move(source));
    EXPECT_FALSE(source.isBound());
    EXPECT_EQ(source.target(), nullptr);
    EXPECT_EQ(source.ops(), nullptr);
    EXPECT_EQ(moved.target(), block);
    // moved is the sole holder, so overwriting it must destroy the capture at once.
    moved = IntDelegate();
    EXPECT_EQ(lifeCounts().destroyOrder, std::vector<int>{3});
}

TEST(Delegate, ArrayGrowthRelocatesDelegatesUnchanged) {
    lifeCounts().reset();
    std::vector<std::string> log;
    // Each listener sits in its own allocation, so its address stays the same when this vector
    // grows. The delegates hold these addresses and would dangle if the listeners were stored by
    // value.
    std::vector<std::unique_ptr<CListener>> listeners;
    {
        tyx::TArray<IntDelegate> list;
        std::vector<IntDelegate> originals;
        for (int i = 0; i < 9; ++i) { // grows through capacities 1, 2, 4, 8, 16
            listeners.push_back(std::make_unique<CListener>(CListener{&log, std::to_string(i)}));
            originals.push_back(
                IntDelegate::FromMember<CListener, &CListener::OnValue>(listeners.back().get()));
            list.push_back(originals.back());
        }
        // The lambda is the tenth element, at index 9, and the only one here that owns something,
        // so a wrong release during relocation would show in destroyOrder.
        list.push_back(IntDelegate::FromLamda([capture = CMovable(42)](int) {}));
        for (int i = 0; i < 9; ++i)
            EXPECT_TRUE(list[i] == originals[i]) << i;
        list.move(9, 0);
        // After the move, index 1 holds a listener's delegate. Removing it leaves nine delegates,
        // the lambda and eight listeners, which is why the log ends with 8 entries.
        list.remove(1);
        for (auto& d : list)
            d(1);
        EXPECT_EQ(lifeCounts().destroyOrder, std::vector<int>())
            << "the lambda was relocated, never released";
    }
    EXPECT_EQ(lifeCounts().destroyOrder, std::vector<int>{42});
    EXPECT_EQ(log.size(), 8u);
}

// Three listeners on one log, each with a ready delegate. The listeners are members, so the bound
// addresses hold for the whole test, and each test gets a new fixture with an empty log.
class Event : public ::testing::Test {
protected:
    std::vector<std::string> log;
    CListener a{&log, "a"}, b{&log, "b"}, c{&log, "c"};
    IntDelegate onA = IntDelegate::FromMember<CListener, &CListener::OnValue>(&a);
    IntDelegate onB = IntDelegate::FromMember<CListener, &CListener::OnValue>(&b);
    IntDelegate onC = IntDelegate::FromMember<CListener, &CListener::OnValue>(&c);
};

TEST_F(Event, RaisesSubscribersInOrderAndSkipsDuplicates) {
    event<void(int)> changed;
    changed(0); // nobody listens
    EXPECT_TRUE(log.empty());

    changed += onA;
    changed += onB;
    changed += IntDelegate::FromMember<CListener, &CListener::OnValue>(&a); // equal to onA
    changed += onC;
    EXPECT_EQ(changed.size(), 3u);
    changed(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "c:1"}));

    log.clear();
    // Same object but another member, so it equals no subscriber and the removal must change
    // nothing.
    changed -= IntDelegate::FromMember<CListener, &CListener::OnOther>(&a); // never subscribed
    EXPECT_EQ(changed.size(), 3u);
    changed -= onA;
    changed(2);
    EXPECT_EQ(log, (std::vector<std::string>{"b:2", "c:2"}));
    EXPECT_TRUE(changed.delegates()[0] == onB);
}

TEST_F(Event, EverySubscriberGetsItsOwnArgumentCopy) {
    event<void(std::string)> text;
    text += delegate<void(std::string)>::FromMember<CListener, &CListener::OnText>(&a);
    text += delegate<void(std::string)>::FromMember<CListener, &CListener::OnText>(&b);
    // If one string were handed from subscriber to subscriber, b would log what a left behind,
    // "changed", instead of "hot".
    std::string value = "hot";
    text(value);
    EXPECT_EQ(log, (std::vector<std::string>{"a:hot", "b:hot"}));
    EXPECT_EQ(value, "hot");
}

TEST_F(Event, LambdaSubscribersAreDroppedWithTheEvent) {
    lifeCounts().reset();
    // Captured by reference, so it is declared outside the block and outlives the event that holds
    // the lambda.
    int calls = 0;
    {
        event<void(int)> changed;
        auto lambda = IntDelegate::FromLamda([capture = CMovable(5), &calls](int v) { calls += v; });
        changed += lambda;
        changed += lambda; // the same block: equal, skipped
        // Leaves the event as the only holder, so the capture can die only when the event does.
        lambda = IntDelegate();
        // A duplicate subscription would run the lambda twice and make calls 6 instead of 3.
        changed(3);
        EXPECT_EQ(calls, 3);
        EXPECT_EQ(lifeCounts().destroyOrder, std::vector<int>());
    }
    EXPECT_EQ(lifeCounts().destroyOrder, std::vector<int>{5});
}

} // namespace
