// The serial plug-in's entry, run by the camera framework's loader: it allows GenCP control and
// registers the interface. The program links none of the plug-in's classes, so that the
// plug-in's own switch is the one looked at.
#include "tyx/cam/Factories.h"
#include "tyx/test/Environment.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace tyx::cam;

namespace {

TEST(SerialPlugin, EntryAllowsGenCPAndRegisters) {
    // Loaded before the camera framework loads the plug-ins: nothing has run the entry yet.
    void* plugin = dlopen((tyx::test::LibDir() + "/libtyxcamSerial.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    auto init = reinterpret_cast<bool (*)()>(dlsym(plugin, "tyxInitPlugin"));
    auto* support = static_cast<bool*>(dlsym(plugin, "gGenICamSupport"));
    ASSERT_NE(init, nullptr);
    ASSERT_NE(support, nullptr);
    EXPECT_FALSE(*support);
    // The framework's first use loads the plug-ins of its folder, this one among them.
    EXPECT_TRUE(interfaceFactory()->IsRegistered("Serial"));
    EXPECT_TRUE(*support);
    // A second registration under the name is refused.
    EXPECT_FALSE(init());
    EXPECT_TRUE(*support);
    // The plug-in stays loaded: the registry points into it.
}

} // namespace
