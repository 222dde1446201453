// The type registries: registration by name, creation through the registered functions, the
// registering template, the loader's rollback, and the process-wide accessors.
#include "plugins/PluginFolder.h"

#include "tyx/cam/BuiltIn.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/PluginLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace tyx;
using namespace tyx::cam;

std::string Join(const TArray<CString>& names) {
    std::string text;
    for (const CString& name : names)
        text += std::string(text.empty() ? "" : ",") + name.c_str();
    return text;
}

// A controller whose creation and destruction the test counts.
int g_made = 0;
int g_destroyed = 0;

class CCountedController : public CGenericController {};

IController* MakeCounted() {
    ++g_made;
    return new CCountedController;
}
void DestroyCounted(IController* controller) {
    ++g_destroyed;
    delete controller;
}
IController* MakeFirst() {
    return new CGenericController;
}
IController* MakeNothing() {
    return nullptr;
}

TEST(TypeRegistry, NameIsTakenByItsFirstRegistration) {
    CControllerFactoryImpl registry;
    EXPECT_TRUE(registry.Register("Generic", &MakeFirst, nullptr));
    EXPECT_FALSE(registry.Register("Generic", &MakeCounted, &DestroyCounted));
    TArray<CString> names;
    registry.GetNames(names);
    EXPECT_EQ(Join(names), "Generic");
    g_made = 0;
    TSharedPtr<IController> made = registry.Create("Generic");
    ASSERT_TRUE(made);
    EXPECT_EQ(g_made, 0); // still the first pair of functions
    EXPECT_EQ(typeid(*made), typeid(CGenericController));
}

TEST(TypeRegistry, NamesKeepRegistrationOrderAndCompareExactly) {
    CInterfaceFactoryImpl registry;
    EXPECT_TRUE(registry.Register<CErrorInterface>("B"));
    EXPECT_TRUE(registry.Register<CErrorInterface>("A"));
    EXPECT_TRUE(registry.Register<CErrorInterface>("a"));
    TArray<CString> names;
    names.push_back("left over");
    registry.GetNames(names);
    EXPECT_EQ(Join(names), "B,A,a");
    EXPECT_TRUE(registry.IsRegistered("A"));
    EXPECT_FALSE(registry.IsRegistered("b"));
    EXPECT_FALSE(registry.Create("b"));
    EXPECT_FALSE(registry.Create(""));
    EXPECT_TRUE(registry.Create("a"));
}

TEST(TypeRegistry, ObjectsGoBackThroughTheRegisteredDestroyFunction) {
    CControllerFactoryImpl registry;
    ASSERT_TRUE(registry.Register("Counted", &MakeCounted, &DestroyCounted));
    ASSERT_TRUE(registry.Register("Nothing", &MakeNothing, &DestroyCounted));
    g_made = g_destroyed = 0;
    TSharedPtr<IController> made = registry.Create("Counted");
    ASSERT_TRUE(made);
    EXPECT_EQ(made.deleter(), &DestroyCounted);
    TSharedPtr<IController> holder = made;
    made.reset();
    EXPECT_EQ(g_destroyed, 0);
    holder.reset(); // the last holder
    EXPECT_EQ(g_destroyed, 1);
    // A create function that yields nothing gives an empty pointer, and nothing to destroy.
    EXPECT_FALSE(registry.Create("Nothing"));
    EXPECT_EQ(g_destroyed, 1);
}

TEST(TypeRegistry, TemplateDestroyDeletesOnlyItsOwnClass) {
    CControllerFactoryImpl registry;
    ASSERT_TRUE(registry.Register<CCountedController>("Counted"));
    TSharedPtr<IController> made = registry.Create("Counted");
    ASSERT_TRUE(made);
    EXPECT_TRUE(dynamic_cast<CCountedController*>(made.get()));
    // The destroy function leaves null and objects of another class alone.
    auto destroy = made.deleter();
    destroy(nullptr);
    auto other = std::make_unique<CGenericController>();
    destroy(other.get());
    EXPECT_FALSE(other->connected()); // still a live object
}

TEST(TypeRegistry, RollBackTakesBackLaterRegistrations) {
    CCameraFactoryImpl registry;
    class CCamera : public ICamera {
    public:
        bool Find(SCameraInfo&, SDeviceInfo&) override { return false; }
    };
    ASSERT_TRUE(registry.Register<CCamera>("Kept"));
    const auto mark = registry.size();
    ASSERT_TRUE(registry.Register<CCamera>("Later"));
    ASSERT_TRUE(registry.Register<CCamera>("Latest"));
    registry.RollBack(mark);
    TArray<CString> names;
    registry.GetNames(names);
    EXPECT_EQ(Join(names), "Kept");
    EXPECT_FALSE(registry.Create("Later"));
    EXPECT_TRUE(registry.Create("Kept"));
    // A taken-back name is free again.
    EXPECT_TRUE(registry.Register<CCamera>("Later"));
}

// The process-wide registries over an empty plug-in folder: the built-ins alone.
TEST(TypeRegistry, ProcessRegistriesHoldTheBuiltIns) {
    static cam::test::CPluginFolder empty;
    priv::SetPluginDirectoryForTests(empty.path().c_str());
    TArray<CString> names;
    interfaceFactory()->GetNames(names);
    EXPECT_EQ(Join(names), "Error");
    cameraFactory()->GetNames(names);
    EXPECT_EQ(Join(names), "");
    std::unique_ptr<TArray<CString>> controllers(tyxcamControllerFactory_GetNames());
    ASSERT_TRUE(controllers);
    EXPECT_EQ(Join(*controllers), "Generic");
    // The built-in "Generic" is registered once; a second registration is refused.
    EXPECT_FALSE(controllerFactory()->Register<CGenericController>("Generic"));
    TSharedPtr<IController> generic = controllerFactory()->Create("Generic");
    ASSERT_TRUE(generic);
    EXPECT_EQ(typeid(*generic), typeid(CGenericController));
}

} // namespace
