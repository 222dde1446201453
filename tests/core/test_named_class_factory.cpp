/*
 * Checks that tyx::TNamedClassFactory finds create and destroy functions by name and that the
 * shared pointers it returns release each object the right way. The test functions write to one
 * common log, so a test sees which of them ran and in what order. Each test starts with a cleared
 * log and a new, empty factory.
 */
#include "tyx/NamedClassFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct IWidget {
    virtual ~IWidget() = default;
    virtual std::string kind() const = 0;
};

// Each widget kind records which of its functions ran.
struct SCalls {
    std::vector<std::string> log;
};
// The static local is built on first use and lives on across tests, which is why the fixture
// clears the log in SetUp.
SCalls& calls() {
    static SCalls c;
    return c;
}

// Each N gives a separate type with its own Create and Destroy, so both the log and the function
// addresses tell registrations apart.
template <int N> struct CWidget : IWidget {
    std::string kind() const override { return "widget " + std::to_string(N); }
    static IWidget* Create() {
        calls().log.push_back("create " + std::to_string(N));
        return new CWidget;
    }
    static void Destroy(IWidget* widget) {
        calls().log.push_back("destroy " + std::to_string(N));
        delete widget;
    }
};

IWidget* createNothing() {
    calls().log.push_back("create nothing");
    return nullptr;
}
// Logs only so that an unwanted call for a null object becomes visible.
void destroyNothing(IWidget*) {
    calls().log.push_back("destroy nothing");
}

using CWidgetFactory =
    tyx::TNamedClassFactory<IWidget, tyx::TNamedClassFactorySharedPtrCreatePolicy<IWidget>, void*>;

class NamedClassFactory : public ::testing::Test {
protected:
    void SetUp() override { calls().log.clear(); }
    CWidgetFactory factory;
};

TEST_F(NamedClassFactory, DuplicateNameIsRefusedAndTheFirstStays) {
    EXPECT_FALSE(factory.allowDuplicates());
    EXPECT_TRUE(factory.Register("Generic", &CWidget<1>::Create, &CWidget<1>::Destroy));
    EXPECT_FALSE(factory.Register("Generic", &CWidget<2>::Create, &CWidget<2>::Destroy));
    EXPECT_TRUE(factory.Register("generic", &CWidget<3>::Create, &CWidget<3>::Destroy))
        << "names compare exactly";
    ASSERT_EQ(factory.entries().size(), 2u);
    EXPECT_TRUE(factory.entries()[0].name == "Generic");
    EXPECT_TRUE(factory.entries()[1].name == "generic");

    auto widget = factory.Create("Generic");
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->kind(), "widget 1");
    // The kept entry must pair both functions of the first registration; a destroy function from
    // the refused second one would show here.
    EXPECT_EQ(widget.deleter(), &CWidget<1>::Destroy);
    EXPECT_EQ(factory.Create("generic")->kind(), "widget 3");
}

TEST_F(NamedClassFactory, InstanceGoesThroughItsDestroyFunctionOnce) {
    factory.Register("One", &CWidget<1>::Create, &CWidget<1>::Destroy);
    factory.Register("Two", &CWidget<2>::Create, &CWidget<2>::Destroy);
    {
        tyx::TSharedPtr<IWidget> first = factory.Create("Two");
        tyx::TSharedPtr<IWidget> second = first;
        // second still shares the object, so no destroy may be logged until the block ends.
        first.reset();
        EXPECT_EQ(calls().log, (std::vector<std::string>{"create 2"}));
    }
    EXPECT_EQ(calls().log, (std::vector<std::string>{"create 2", "destroy 2"}));
}

TEST_F(NamedClassFactory, UnknownNamesAndNullResultsGiveEmptyPointers) {
    factory.Register("Nothing", &createNothing, &destroyNothing);
    EXPECT_FALSE(factory.Create("Missing"));
    EXPECT_TRUE(calls().log.empty()) << "no create function runs for an unknown name";

    auto nothing = factory.Create("Nothing");
    EXPECT_FALSE(nothing);
    EXPECT_EQ(nothing.counter(), nullptr);
    // Resetting an empty pointer must not reach destroyNothing, so the log keeps its single entry.
    nothing.reset();
    EXPECT_EQ(calls().log, (std::vector<std::string>{"create nothing"}));
    EXPECT_TRUE(factory.IsRegistered("Nothing"));
    EXPECT_FALSE(factory.IsRegistered("nothing"));
}

TEST_F(NamedClassFactory, NullDestroyDeletesThroughTheVirtualDestructor) {
    // Static because a local class cannot use an automatic variable of the enclosing function.
    static int destroyed = 0;
    struct CCounted : IWidget {
        ~CCounted() override { ++destroyed; }
        std::string kind() const override { return "counted"; }
        static IWidget* Create() { return new CCounted; }
    };
    factory.Register("Counted", &CCounted::Create, nullptr);
    // The reset destroys the object while the temporary pointer still exists, and the end of that
    // temporary must not count a second time.
    factory.Create("Counted").reset();
    EXPECT_EQ(destroyed, 1);
}

} // namespace
