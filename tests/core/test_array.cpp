/*
 * Exercises TArray's growth, shifting, copying, bounds checks and failure handling, and at the end
 * the nullable type. The typed tests run the same body for four element types, building arrays
 * from plain numbers with makeArray and comparing contents with expected, so one table of numbers
 * serves them all. The ArrayLife tests read the process-wide counters of the instrumented types,
 * which is why the fixtures reset them and many tests reset them again after building their array.
 * The throwing types draw on a shared copy budget that a test must raise again when it is done.
 */
#include "Instrumented.h"

#include "tyx/Array.h"
#include "tyx/SharedPtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using tyx::TArray;
using tyx::test::CCopyOnly;
using tyx::test::CMovable;
using tyx::test::CThrowingCopy;
using tyx::test::CThrowingCopyMovable;
using tyx::test::lifeCounts;

// The general template has no body, so a type added to ElementTypes needs its own specialisation
// before the suite builds. Different numbers must give different elements, or a wrong order would
// go unnoticed.
template <class T> T element(int v);
template <> int element<int>(int v) {
    return v;
}
template <> std::string element<std::string>(int v) {
    return "element " + std::to_string(v);
}
template <> CMovable element<CMovable>(int v) {
    return CMovable(v);
}
template <> CCopyOnly element<CCopyOnly>(int v) {
    return CCopyOnly(v);
}

// Elements are appended one by one, so the capacity is the doubling result and not the count:
// three values leave a capacity of 4, and four values leave a full array whose next append must
// grow.
template <class T> TArray<T> makeArray(const std::vector<int>& values) {
    TArray<T> a;
    for (int v : values)
        a.push_back(element<T>(v));
    return a;
}

// Copies the elements out through the checked index operator. For the counting types these copies
// are counted too, so tests with exact counts read the counters without calling this in between.
template <class T> std::vector<T> contents(const TArray<T>& a) {
    std::vector<T> out;
    for (TArray<int>::size_type i = 0; i < a.size(); ++i)
        out.push_back(a[i]);
    return out;
}

template <class T> std::vector<T> expected(const std::vector<int>& values) {
    std::vector<T> out;
    for (int v : values)
        out.push_back(element<T>(v));
    return out;
}

// Turns the outcome of a call into text, so one comparison checks both the exception's type and
// its message. A different exception or none gives a text that matches no expected message.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const tyx::COutOfRangeException& e) {
        return e.what();
    } catch (...) {
        return "other exception";
    }
    return "no exception";
}

// Plain data (int), a class with a non-throwing move (std::string, CMovable) and a class that
// can only be copied (CCopyOnly) take different paths through growth and shifting.
template <class T> class ArrayOf : public ::testing::Test {
protected:
    // The counters are one static object shared by all tests in the process; without this a test
    // would start with the numbers of the one before.
    void SetUp() override { lifeCounts().reset(); }
};
using ElementTypes = ::testing::Types<int, std::string, CMovable, CCopyOnly>;
TYPED_TEST_SUITE(ArrayOf, ElementTypes);

TYPED_TEST(ArrayOf, EmptyHoldsNoStorage) {
    TArray<TypeParam> a;
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.capacity(), 0u);
    EXPECT_EQ(a.data(), nullptr);
    // Destroying an array that never allocated has to be harmless, and copying one must not
    // allocate either.
    a.Destroy();
    EXPECT_EQ(a.data(), nullptr);
    TArray<TypeParam> copy(a);
    EXPECT_EQ(copy.data(), nullptr);
    EXPECT_EQ(copy.capacity(), 0u);
}

TYPED_TEST(ArrayOf, AppendGrowsByDoublingFromOne) {
    // Entry i is the capacity after i + 1 appends: the fifth element finds 4 slots full and
    // doubles to 8, the ninth goes to 16.
    const std::vector<TArray<int>::size_type> capacities = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    TArray<TypeParam> a;
    for (size_t i = 0; i < capacities.size(); ++i) {
        a.push_back(element<TypeParam>(static_cast<int>(i)));
        EXPECT_EQ(a.capacity(), capacities[i]) << "after element " << i + 1;
        EXPECT_EQ(a.size(), i + 1);
    }
    EXPECT_EQ(contents(a), expected<TypeParam>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TYPED_TEST(ArrayOf, ReserveRoundsUpToPowerOfTwoAndNeverShrinks) {
    // A request that is already a power of two is kept, as 8 stays 8, while 9 goes to 16. The rows
    // starting from 4 show that a smaller or equal request does nothing.
    struct {
        TArray<int>::size_type before, request, after;
    } const cases[] = {{0, 0, 0},  {0, 1, 1}, {0, 3, 4}, {0, 8, 8},
                       {0, 9, 16}, {4, 3, 4}, {4, 4, 4}, {4, 5, 8}};
    for (const auto& c : cases) {
        TArray<TypeParam> a;
        a.reserve(c.before);
        const auto* data = a.data();
        a.reserve(c.request);
        EXPECT_EQ(a.capacity(), c.after) << c.before << " -> reserve(" << c.request << ")";
        // When nothing has to grow, the block must stay where it is, since callers may hold
        // pointers into it. Whether it moves on growth is left open.
        if (c.request <= c.before) {
            EXPECT_EQ(a.data(), data);
        }
    }
}

TYPED_TEST(ArrayOf, IndexOutOfRangeRaisesExactMessagesAndChangesNothing) {
    TArray<TypeParam> a = makeArray<TypeParam>({1, 2, 3});
    const TArray<TypeParam>& ca = a;
    // The operations share one array, which works only because each failing call must leave it
    // untouched; that is checked after each case. Index 3 is a valid place to insert but not to
    // read, remove or move, so insert is first refused at 4.
    struct {
        const char* what;
        std::function<void()> op;
        const char* message;
    } const cases[] = {
        {"a[count]", [&] { (void)a[3]; }, "TArray: index out of range."},
        {"const a[count]", [&] { (void)ca[3]; }, "TArray: index out of range."},
        {"a[-1]", [&] { (void)a[static_cast<TArray<int>::size_type>(-1)]; }, "TArray: index out of range."},
        {"insert(count + 1)", [&] { a.insert(4, element<TypeParam>(9)); },
         "TArray::insert: index out of range."},
        {"remove(count)", [&] { a.remove(3); }, "TArray::remove: index out of range."},
        {"remove(count, 1)", [&] { a.remove(3, 1); }, "TArray::remove: index out of range."},
        {"erase(end)", [&] { a.erase(a.data() + 3); }, "TArray::remove: index out of range."},
        {"move(count, 0)", [&] { a.move(3, 0); }, "TArray::move: index out of range."},
        {"move(0, count)", [&] { a.move(0, 3); }, "TArray::move: index out of range."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(messageOf(c.op), c.message) << c.what;
        EXPECT_EQ(contents(a), expected<TypeParam>({1, 2, 3})) << c.what;
        EXPECT_EQ(a.capacity(), 4u) << c.what;
    }
    TArray<TypeParam> empty;
    EXPECT_EQ(messageOf([&] { (void)empty[0]; }), "TArray: index out of range.");
    // data() is null here, so the pointer passed to erase stands for index 0 of an empty array and
    // must be refused like any other index past the end.
    EXPECT_EQ(messageOf([&] { empty.erase(empty.data()); }), "TArray::remove: index out of range.");
}

TYPED_TEST(ArrayOf, InsertRemoveMoveKeepOrder) {
    using Op = std::function<void(TArray<TypeParam>&)>;
    // The array starts full with four elements, so inserting has to grow. In the rows that insert
    // an element of the array itself, the argument refers to storage that the growth replaces or
    // shifts, and its old value must still arrive: a.insert(1, a[3]) gives 1, 4, 2, 3, 4. For
    // move, the second index is where the element ends up.
    struct {
        const char* what;
        Op op;
        std::vector<int> result;
    } const cases[] = {
        {"insert(0)", [](auto& a) { a.insert(0, element<TypeParam>(9)); }, {9, 1, 2, 3, 4}},
        {"insert(2)", [](auto& a) { a.insert(2, element<TypeParam>(9)); }, {1, 2, 9, 3, 4}},
        {"insert(count) appends", [](auto& a) { a.insert(4, element<TypeParam>(9)); }, {1, 2, 3, 4, 9}},
        {"insert own element", [](auto& a) { a.insert(1, a[3]); }, {1, 4, 2, 3, 4}},
        {"insert own later element", [](auto& a) { a.insert(3, a[1]); }, {1, 2, 3, 2, 4}},
        {"push_back own element at full", [](auto& a) { a.push_back(a[0]); }, {1, 2, 3, 4, 1}},
        {"remove(0)", [](auto& a) { a.remove(0); }, {2, 3, 4}},
        {"remove(count - 1)", [](auto& a) { a.remove(3); }, {1, 2, 3}},
        {"remove(1, 2)", [](auto& a) { a.remove(1, 2); }, {1, 4}},
        {"remove(2, 10) stops at the end", [](auto& a) { a.remove(2, 10); }, {1, 2}},
        {"remove(1, 0)", [](auto& a) { a.remove(1, 0); }, {1, 2, 3, 4}},
        {"remove(0, count)", [](auto& a) { a.remove(0, 4); }, {}},
        {"erase(1)", [](auto& a) { a.erase(a.data() + 1); }, {1, 3, 4}},
        {"move(2, 2)", [](auto& a) { a.move(2, 2); }, {1, 2, 3, 4}},
        {"move(0, 3)", [](auto& a) { a.move(0, 3); }, {2, 3, 4, 1}},
        {"move(3, 0)", [](auto& a) { a.move(3, 0); }, {4, 1, 2, 3}},
        {"move(1, 2)", [](auto& a) { a.move(1, 2); }, {1, 3, 2, 4}},
        {"move(2, 1)", [](auto& a) { a.move(2, 1); }, {1, 3, 2, 4}},
    };
    for (const auto& c : cases) {
        lifeCounts().reset();
        {
            // The inner block ends the array's life before the counters are read.
            TArray<TypeParam> a = makeArray<TypeParam>({1, 2, 3, 4});
            const auto capacity = a.capacity();
            c.op(a);
            EXPECT_EQ(contents(a), expected<TypeParam>(c.result)) << c.what;
            // Results with five elements come from insertions that had to grow; all others must
            // keep the original capacity.
            if (c.result.size() <= 4) {
                EXPECT_EQ(a.capacity(), capacity) << c.what << ": removal keeps the storage";
            }
        }
        // alive() is constructions, copies and moves minus destructions, so a leaked element
        // leaves it positive and a double destruction negative. For int and std::string the
        // counters stay at zero and this says nothing.
        EXPECT_EQ(lifeCounts().alive(), 0) << c.what << ": every element destroyed exactly once";
    }
}

TYPED_TEST(ArrayOf, EraseAnswersTheSlotOfTheFollowingElement) {
    TArray<TypeParam> a = makeArray<TypeParam>({1, 2, 3});
    TypeParam* next = a.erase(a.data());
    EXPECT_EQ(next, a.data());
    EXPECT_EQ(*next, element<TypeParam>(2));
    // The array now holds 2 and 3; erasing the last one leaves no following element, so the answer
    // is the end pointer.
    next = a.erase(a.data() + 1);
    EXPECT_EQ(next, a.data() + a.size());
}

TYPED_TEST(ArrayOf, ClearKeepsStorageForTheNextAppend) {
    TArray<TypeParam> a = makeArray<TypeParam>({1, 2, 3});
    const auto* data = a.data();
    a.clear();
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.capacity(), 4u);
    a.push_back(element<TypeParam>(7));
    // The same pointer proves that clear gave up the elements but not the block, in contrast to
    // Destroy, which returns the array to its state without storage.
    EXPECT_EQ(a.data(), data);
    EXPECT_EQ(a.capacity(), 4u);
    a.Destroy();
    EXPECT_EQ(a.data(), nullptr);
    EXPECT_EQ(a.capacity(), 0u);
    EXPECT_EQ(a.size(), 0u);
}

TYPED_TEST(ArrayOf, CopiesAreIndependentWithPowerOfTwoCapacity) {
    struct {
        int count;
        TArray<int>::size_type capacity;
    } const cases[] = {{1, 1}, {3, 4}, {4, 4}, {5, 8}, {9, 16}};
    for (const auto& c : cases) {
        std::vector<int> values;
        for (int i = 0; i < c.count; ++i)
            values.push_back(i);
        TArray<TypeParam> source = makeArray<TypeParam>(values);
        // The spare room keeps the source's capacity apart from the expected one: a copy of 5
        // elements must have 8 slots, worked out from the count and not taken over as 64.
        source.reserve(64);
        TArray<TypeParam> copy(source);
        EXPECT_EQ(copy.capacity(), c.capacity) << c.count;
        EXPECT_NE(copy.data(), source.data());
        copy[0] = element<TypeParam>(99);
        EXPECT_EQ(source[0], element<TypeParam>(0));

        // The target already holds two elements, so assignment has to replace them, not append to
        // them.
        TArray<TypeParam> assigned = makeArray<TypeParam>({5, 6});
        assigned = source;
        EXPECT_EQ(contents(assigned), expected<TypeParam>(values));
    }
}

TYPED_TEST(ArrayOf, SelfAssignmentChangesNothing) {
    TArray<TypeParam> a = makeArray<TypeParam>({1, 2, 3});
    const auto* data = a.data();
    TArray<TypeParam>& alias = a;
    // Releasing the old elements before copying from the source would destroy the source here. The
    // unchanged data pointer shows that the block is not even replaced.
    a = alias;
    EXPECT_EQ(a.data(), data);
    EXPECT_EQ(contents(a), expected<TypeParam>({1, 2, 3}));
}

TYPED_TEST(ArrayOf, ResizeValueInitialisesAndShrinksInPlace) {
    TArray<TypeParam> a = makeArray<TypeParam>({1, 2});
    a.resize(5);
    EXPECT_EQ(a.size(), 5u);
    EXPECT_EQ(a.capacity(), 8u);
    EXPECT_EQ(a[1], element<TypeParam>(2));
    // New elements must equal a default-constructed one, which for int means 0 and not whatever
    // the memory held.
    for (TArray<int>::size_type i = 2; i < 5; ++i)
        EXPECT_EQ(a[i], TypeParam()) << i;
    a.resize(1);
    EXPECT_EQ(contents(a), expected<TypeParam>({1}));
    EXPECT_EQ(a.capacity(), 8u);
}

TEST(Array, PlainNumbersResizeToZero) {
    TArray<double> a;
    a.resize(3);
    for (TArray<double>::size_type i = 0; i < 3; ++i)
        EXPECT_EQ(a[i], 0.0);
    // An aggregate without a constructor gets zeros only if the array value-initialises it;
    // default initialisation would leave x and y indeterminate.
    struct SPoint {
        int x, y;
    };
    TArray<SPoint> points;
    points.resize(2);
    EXPECT_EQ(points[1].x, 0);
    EXPECT_EQ(points[1].y, 0);
}

class ArrayLife : public ::testing::Test {
protected:
    void SetUp() override { lifeCounts().reset(); }
};

TEST_F(ArrayLife, GrowthMovesWhatCanMoveAndCopiesTheRest) {
    {
        TArray<CMovable> a = makeArray<CMovable>({0, 1, 2, 3});
        // Building the array caused relocations of its own; resetting here leaves only those of
        // the next append.
        lifeCounts().reset();
        a.push_back(CMovable(4)); // grows from 4 to 8
        EXPECT_EQ(lifeCounts().copies, 0);
        EXPECT_EQ(lifeCounts().moves, 4 + 1); // four relocated, the temporary moved in
        // The four moved-from originals and the temporary, which dies at the end of the statement
        // above.
        EXPECT_EQ(lifeCounts().destroys, 4 + 1);
    }
    {
        TArray<CCopyOnly> a = makeArray<CCopyOnly>({0, 1, 2, 3});
        lifeCounts().reset();
        const CCopyOnly value(4);
        a.push_back(value);
        // A copyable-only type is relocated by copy, and the constant value is copied in as well.
        // Only four are destroyed, because value itself is still alive.
        EXPECT_EQ(lifeCounts().copies, 4 + 1);
        EXPECT_EQ(lifeCounts().destroys, 4);
        EXPECT_EQ(lifeCounts().destroyOrder, (std::vector<int>{0, 1, 2, 3}));
    }
}

TEST_F(ArrayLife, ShiftingRelocatesWithoutExtraCopies) {
    // Five elements sit in eight slots, so the insertion below shifts within the block and does
    // not grow.
    TArray<CMovable> a = makeArray<CMovable>({0, 1, 2, 3, 4});
    lifeCounts().reset();
    const CMovable value(9);
    a.insert(1, value); // room already there: four elements move up, one copy goes in
    EXPECT_EQ(lifeCounts().copies, 1);
    EXPECT_EQ(lifeCounts().moves, 4);
    lifeCounts().reset();
    a.remove(1); // the copy is destroyed, four move down
    EXPECT_EQ(lifeCounts().copies, 0);
    EXPECT_EQ(lifeCounts().moves, 4);
    // Only 9 appears although the shift destroys elements too: a moved-from object has the value
    // −1, which is not recorded.
    EXPECT_EQ(lifeCounts().destroyOrder, (std::vector<int>{9}));
    lifeCounts().reset();
    a.move(0, 4);
    EXPECT_EQ(lifeCounts().copies, 0);
    // Since the reset, whatever the rotation constructed by moving must have been destroyed again,
    // including any temporary holder.
    EXPECT_EQ(lifeCounts().alive(), 0);
}

TEST_F(ArrayLife, ElementsAreDestroyedInIndexOrder) {
    TArray<CMovable> a = makeArray<CMovable>({0, 1, 2, 3, 4, 5});
    // The expected list keeps growing through the test. After remove(1, 2) the array is 0, 3, 4,
    // 5, so resize(2) destroys 4 and 5, and Destroy finally 0 and 3.
    lifeCounts().destroyOrder.clear();
    a.remove(1, 2);
    EXPECT_EQ(lifeCounts().destroyOrder, (std::vector<int>{1, 2}));
    a.resize(2);
    EXPECT_EQ(lifeCounts().destroyOrder, (std::vector<int>{1, 2, 4, 5}));
    a.Destroy();
    EXPECT_EQ(lifeCounts().destroyOrder, (std::vector<int>{1, 2, 4, 5, 0, 3}));
}

TEST(Array, FailedCopyLeavesTheArrayAsItWas) {
    TArray<CThrowingCopy> a;
    for (int i = 0; i < 4; ++i)
        a.push_back(CThrowingCopy(i));
    const CThrowingCopy value(7);

    // Growth copies the four elements; the third copy fails and the old block stays intact.
    CThrowingCopy::copiesLeft() = 2;
    // CThrowingCopy has no move, so growth must copy. The new block can replace the old one only
    // after the last copy succeeded, or this failure would lose elements.
    EXPECT_THROW(a.push_back(value), std::string);
    EXPECT_EQ(a.size(), 4u);
    EXPECT_EQ(a[3].value, 3);

    // The failed copy took the budget below zero, so it is set anew. Add meets the same failure as
    // push_back but reports it as false and lets nothing escape.
    CThrowingCopy::copiesLeft() = 2;
    EXPECT_FALSE(a.Add(value));
    EXPECT_EQ(a.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a[i].value, i);

    // Growing needs four copies and one for the value. The budget is a static shared with other
    // tests, so it is also left high for them.
    CThrowingCopy::copiesLeft() = 1000;
    EXPECT_TRUE(a.Add(value));
    EXPECT_EQ(a.size(), 5u);
    EXPECT_EQ(a[4].value, 7);
}

TEST(Array, FailedCopyOfAMovableValueLeavesTheElements) {
    TArray<CThrowingCopyMovable> a;
    for (int i = 0; i < 4; ++i)
        a.push_back(CThrowingCopyMovable(i));
    const CThrowingCopyMovable value(7);
    auto values = [&] {
        std::vector<int> v;
        for (const auto& e : a)
            v.push_back(e.value);
        return v;
    };

    // The growth moves the elements; the copy of the value that follows fails.
    CThrowingCopy::copiesLeft() = 0;
    // The budget of 0 refuses the very first copy, while moves do not touch it. The elements have
    // already left the old block by then and must still be found in order.
    EXPECT_FALSE(a.Add(value));
    EXPECT_EQ(values(), (std::vector<int>{0, 1, 2, 3}));
    // A copy into the middle that fails moves the shifted elements back.
    EXPECT_THROW(a.insert(1, value), std::string);
    EXPECT_EQ(values(), (std::vector<int>{0, 1, 2, 3}));
    CThrowingCopy::copiesLeft() = 1000;
    a.insert(1, value);
    EXPECT_EQ(values(), (std::vector<int>{0, 7, 1, 2, 3}));
}

TEST(Array, ImpossibleSizesRaiseAllocationFailure) {
    TArray<int> ints = makeArray<int>({1, 2, 3});
    // The largest size cannot be rounded up to a power of two, so the request must be refused
    // before any arithmetic wraps to a small block.
    EXPECT_THROW(ints.reserve(~TArray<int>::size_type(0)), tyx::CBadAllocException);
    EXPECT_THROW(ints.resize(~TArray<int>::size_type(0) / 2), std::bad_alloc);
    EXPECT_EQ(contents(ints), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ints.capacity(), 4u);

    TArray<std::string> strings = makeArray<std::string>({1});
    // This is a power of two already, so rounding does not stop it; multiplied by the size of a
    // string the byte count no longer fits 64 bits.
    EXPECT_THROW(strings.reserve(TArray<std::string>::size_type(1) << 62), std::bad_alloc);
    EXPECT_EQ(strings.size(), 1u);
}

TEST(Array, SharedPointerHoldersSurviveShifting) {
    struct SObject {
        int id;
    };
    std::vector<tyx::TSharedPtr<SObject>> owners;
    TArray<tyx::TSharedPtr<SObject>> a;
    for (int i = 0; i < 6; ++i) {
        owners.emplace_back(new SObject{i});
        a.push_back(owners.back()); // grows through 1, 2, 4, 8
    }
    // A pointer held by both owners and the array counts 2. A relocation that forgot to destroy
    // the old holder would show a higher count, one that destroyed too much a lower one.
    auto holders = [&] {
        std::vector<int> n;
        for (const auto& p : owners)
            n.push_back(p.use_count());
        return n;
    };
    EXPECT_EQ(holders(), (std::vector<int>{2, 2, 2, 2, 2, 2}));
    a.remove(2);
    EXPECT_EQ(holders(), (std::vector<int>{2, 2, 1, 2, 2, 2}));
    a.insert(0, owners[2]);
    a.move(0, 4);
    a.reserve(32);
    a.erase(a.data() + 1);
    // By object number, the insert gives 2, 0, 1, 3, 4, 5, the move 0, 1, 3, 4, 2, 5, and erasing
    // slot 1 drops object 1. Object 2 is then at index 3.
    EXPECT_EQ(holders(), (std::vector<int>{2, 1, 2, 2, 2, 2}));
    EXPECT_EQ(a[3]->id, 2);
    a.clear();
    EXPECT_EQ(holders(), (std::vector<int>{1, 1, 1, 1, 1, 1}));
}

TEST(Array, DerivedArrayIsDestroyedThroughItsBase) {
    // The extra member is destroyed only if deleting through the base pointer reaches this type's
    // destructor.
    struct CNames : TArray<std::string> {
        std::string label = "names";
    };
    TArray<std::string>* names = new CNames;
    names->push_back("a long enough text to live on the heap");
    delete names; // the sanitizer tree flags a destructor that is not virtual
}

// Property trees keep their child nodes in arrays of their own node type.
struct STreeNode {
    std::string name;
    // The node type is still incomplete at this point, so the array class must not need the
    // element's size merely to be declared as a member.
    TArray<STreeNode> children;
};

TEST(Array, RecordsMayHoldArraysOfThemselves) {
    STreeNode root{"root", {}};
    for (int i = 0; i < 3; ++i) {
        root.children.push_back(STreeNode{"child " + std::to_string(i), {}});
        root.children[i].children.resize(2);
    }
    root.children.remove(0);
    // The copy must be deep: clearing the original's children next must leave the copied nodes and
    // their own children standing. Removing child 0 first makes child 1 the first in both.
    STreeNode copy = root;
    root.children.clear();
    ASSERT_EQ(copy.children.size(), 2u);
    EXPECT_EQ(copy.children[0].name, "child 1");
    EXPECT_EQ(copy.children[1].children.size(), 2u);
}

TEST(Nullable, PresenceAndOutParameters) {
    tyx::nullable<int> absent;
    EXPECT_FALSE(absent.has_value());
    try {
        (void)absent.value();
        // Reached only if value() did not throw; without it a missing exception would pass
        // silently.
        ADD_FAILURE() << "reading an absent value raised nothing";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "nullable value is not set.");
    }
    EXPECT_EQ(absent.value_or(5), 5);

    tyx::nullable<std::string> text = std::string("hot");
    tyx::nullable<std::string> copy = text;
    EXPECT_TRUE(copy.has_value());
    EXPECT_EQ(copy.value(), "hot");
    tyx::nullable<std::string> assigned;
    assigned = copy;
    EXPECT_TRUE(assigned.has_value());
    assigned.reset();
    EXPECT_FALSE(assigned.has_value());
    // Resetting assigned must not reach back to the object it was assigned from.
    EXPECT_TRUE(copy.has_value());

    // An out-parameter fills an absent value and marks it set; a set one is not handed out.
    auto readGain = [](float* out) { *out = 2.5f; };
    tyx::nullable<float> gain;
    // The overloaded & hands out a pointer to the inner float and marks the value as set at that
    // moment, so the call can fill it like any plain out-parameter.
    readGain(&gain);
    EXPECT_TRUE(gain.has_value());
    EXPECT_EQ(gain.value(), 2.5f);
    try {
        readGain(&gain);
        ADD_FAILURE() << "a set value was handed out";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "can't use & operator (set by pointer) because nullable value is set.");
    }
    // Only the pointer route is closed for a set value; plain assignment may still replace it.
    gain = 1.0f;
    EXPECT_EQ(gain.value(), 1.0f);

    TArray<tyx::nullable<int>> list;
    list.push_back(tyx::nullable<int>(3));
    list.push_back(tyx::nullable<int>());
    // Relocating these elements must not apply their own & operator: it would throw for the set
    // one and mark the absent one as set.
    list.reserve(8);
    EXPECT_EQ(list[0].value(), 3);
    EXPECT_FALSE(list[1].has_value());
}

} // namespace
