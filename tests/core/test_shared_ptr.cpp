/*
 * Pins down how a shared pointer keeps its object alive and disposes of it. Holders made by copy,
 * assignment or conversion share one counter and one deleter, and the last to let go decides the
 * object's end. Two tallies make that visible: one counts shapes destroyed, the other counts calls
 * to the destroy functions, so a plain delete and a delete through a function can be told apart.
 * Both are process-wide statics, so the fixture zeroes them before each test.
 */
#include "tyx/SharedPtr.h"

#include <gtest/gtest.h>

namespace {

using tyx::TSharedPtr;

struct IShape {
    static int& destroyed() {
        static int n = 0;
        return n;
    }
    // Virtual so that a delete through IShape* also runs the derived destructor; counting here
    // adds one per shape, whatever its type.
    virtual ~IShape() { ++destroyed(); }
    virtual int corners() const = 0;
};

struct CSquare : IShape {
    int corners() const override { return 4; }
};

struct CTriangle : IShape {
    int corners() const override { return 3; }
};

int& destroyCalls() {
    static int n = 0;
    return n;
}
void destroyShape(IShape* shape) {
    ++destroyCalls();
    delete shape;
}
// Takes CSquare*, the deleter form for a pointer to CSquare, but feeds the same tally as
// destroyShape.
void destroySquare(CSquare* square) {
    ++destroyCalls();
    delete square;
}

class SharedPtr : public ::testing::Test {
protected:
    void SetUp() override {
        IShape::destroyed() = 0;
        destroyCalls() = 0;
    }
};

TEST_F(SharedPtr, EmptyPointerHoldsNothing) {
    TSharedPtr<IShape> empty;
    EXPECT_EQ(empty.get(), nullptr);
    EXPECT_EQ(empty.counter(), nullptr);
    EXPECT_EQ(empty.deleter(), nullptr);
    EXPECT_FALSE(empty);
    TSharedPtr<IShape> copy(empty);
    EXPECT_EQ(copy.counter(), nullptr);
    EXPECT_EQ(copy.use_count(), 0);
    // A null object drops the deleter handed in with it, so the reset below has nothing to call.
    TSharedPtr<IShape> fromNull(static_cast<IShape*>(nullptr), &destroyShape);
    EXPECT_EQ(fromNull.counter(), nullptr);
    EXPECT_EQ(fromNull.deleter(), nullptr);
    fromNull.reset();
    EXPECT_EQ(destroyCalls(), 0);
}

// The three kinds of deleter, each with two holders going one after the other.
TEST_F(SharedPtr, LastHolderDisposesAccordingToTheDeleter) {
    // Lives on the stack, so a delete by the borrowed row would be undefined behaviour. Its own
    // destructor runs after the last check and disturbs no tally.
    CSquare onStack;
    struct {
        const char* what;
        IShape* object;
        TSharedPtr<IShape>::deleter_type deleter;
        int destroyCalls;
        int destroyed;
    } const cases[] = {
        {"null deleter deletes", new CSquare, nullptr, 0, 1},
        {"destroy function is called", new CSquare, &destroyShape, 1, 1},
        {"borrowed object is left alone", &onStack, TSharedPtr<IShape>::BorrowedDeleter(), 0, 0},
    };
    for (const auto& c : cases) {
        // Rows share the tallies: without this, the shape deleted by the first row would leave
        // destroyed() at 1 and fail the second row's check for 0.
        SetUp();
        TSharedPtr<IShape> first(c.object, c.deleter);
        EXPECT_EQ(first.use_count(), 1) << c.what;
        TSharedPtr<IShape> second = first;
        EXPECT_EQ(second.use_count(), 2) << c.what;
        EXPECT_EQ(second.deleter(), c.deleter) << c.what;
        first.reset();
        EXPECT_EQ(first.get(), nullptr) << c.what;
        EXPECT_EQ(IShape::destroyed(), 0) << c.what << ": one holder is left";
        EXPECT_EQ(second->corners(), 4) << c.what;
        second.reset();
        EXPECT_EQ(destroyCalls(), c.destroyCalls) << c.what;
        EXPECT_EQ(IShape::destroyed(), c.destroyed) << c.what;
    }
    EXPECT_TRUE(TSharedPtr<IShape>(&onStack, TSharedPtr<IShape>::BorrowedDeleter()).isBorrowed());
}

TEST_F(SharedPtr, AssignmentMovesTheHold) {
    TSharedPtr<IShape> a(new CSquare, &destroyShape);
    TSharedPtr<IShape> b(new CTriangle);
    TSharedPtr<IShape>& alias = a;
    // Self-assignment through the alias. Releasing the old hold before taking the new one would
    // drop the count from 1 to 0 and destroy the square.
    a = alias;
    EXPECT_EQ(a.use_count(), 1);
    EXPECT_EQ(destroyCalls(), 0);

    a = b; // the square's last holder goes through its destroy function
    EXPECT_EQ(destroyCalls(), 1);
    EXPECT_EQ(a.use_count(), 2);
    EXPECT_EQ(a.deleter(), nullptr);
    // The triangle has two holders, so it goes only when b is emptied too: one square plus one
    // triangle makes 2.
    a = nullptr;
    b = TSharedPtr<IShape>();
    EXPECT_EQ(IShape::destroyed(), 2);
}

TEST_F(SharedPtr, AssigningFromInsideTheReleasedObjectIsSafe) {
    struct SNode {
        TSharedPtr<SNode> next;
        int id = 0;
    };
    TSharedPtr<SNode> head(new SNode);
    head->next = TSharedPtr<SNode>(new SNode);
    head->next->id = 2;
    // The new hold must be taken before the old one is released, because deleting the old head
    // also destroys the `next` being read. The second node briefly has two holders and ends with
    // one.
    head = head->next; // the old head, holder of the source, goes during the assignment
    EXPECT_EQ(head->id, 2);
    EXPECT_EQ(head.use_count(), 1);
}

TEST_F(SharedPtr, BaseConversionKeepsCounterAndDeleter) {
    TSharedPtr<CSquare> square(new CSquare, &destroySquare);
    TSharedPtr<IShape> shape = square;
    EXPECT_EQ(shape.counter(), square.counter());
    // The two deleters have different function types, so only their addresses can be compared.
    EXPECT_EQ(reinterpret_cast<void*>(shape.deleter()), reinterpret_cast<void*>(square.deleter()));
    EXPECT_EQ(shape.use_count(), 2);
    square.reset();
    EXPECT_EQ(shape->corners(), 4);
    shape.reset();
    // The last holder was typed as the base, yet disposal still counts one destroy call.
    EXPECT_EQ(destroyCalls(), 1);
}

TEST_F(SharedPtr, DerivedConversionChecksTheDynamicType) {
    TSharedPtr<IShape> shape(new CSquare, &destroyShape);

    TSharedPtr<CSquare> square(shape); // explicit, checked
    ASSERT_TRUE(square);
    EXPECT_EQ(square.counter(), shape.counter());
    EXPECT_EQ(shape.use_count(), 2);

    // A failed cast gives an empty pointer and takes no hold, which is why the count below is
    // still 2.
    TSharedPtr<CTriangle> triangle = shape.cast<CTriangle>();
    EXPECT_FALSE(triangle);
    EXPECT_EQ(triangle.counter(), nullptr);
    EXPECT_EQ(tyx::dynamic_pointer_cast<CTriangle>(shape).get(), nullptr);
    EXPECT_EQ(tyx::dynamic_pointer_cast<CSquare>(shape).get(), square.get());
    EXPECT_EQ(shape.use_count(), 2);
    EXPECT_FALSE(tyx::dynamic_pointer_cast<CSquare>(TSharedPtr<IShape>()));

    // The derived pointer as last holder disposes through the registered destroy function.
    shape.reset();
    EXPECT_EQ(destroyCalls(), 0);
    square.reset();
    EXPECT_EQ(destroyCalls(), 1);
    EXPECT_EQ(IShape::destroyed(), 1);
}

TEST_F(SharedPtr, ComparesByObject) {
    TSharedPtr<IShape> a(new CSquare);
    TSharedPtr<IShape> b = a;
    TSharedPtr<CSquare> c(a);
    TSharedPtr<IShape> other(new CSquare);
    EXPECT_TRUE(a == b);
    // Pointers of different static type are equal when they hold the same object; `other` holds a
    // second square and differs.
    EXPECT_TRUE(a == c);
    EXPECT_FALSE(a == other);
    EXPECT_TRUE(TSharedPtr<IShape>() == nullptr);
}

} // namespace
