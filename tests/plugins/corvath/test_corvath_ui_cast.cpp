// A Corvath UI plug-in beside the loaded Corvath plug-in: it recognises, by a dynamic cast, a
// controller that another library derived from ICorvathController, reaches its operations slot
// by slot, refuses the controller of another family, and one copy of libtyxcamCorvath serves the
// loader and the UI plug-in's link.
#include "tyx/cam/Factories.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/TempDir.h"

#include "EmuNames.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

template <class F> F Symbol(void* library, const char* name) {
    return reinterpret_cast<F>(dlsym(library, name));
}

// The distinct files (device and inode) mapped into this process whose name is name.
std::set<std::string> MappedCopies(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> copies;
    for (std::string line; std::getline(maps, line);) {
        std::istringstream fields(line);
        std::string range, perms, offset, device, inode, path;
        fields >> range >> perms >> offset >> device >> inode >> path;
        if (fs::path(path).filename() == name)
            copies.insert(device + ":" + inode);
    }
    return copies;
}

TEST(CorvathUiPlugin, RecognisesCorvathControllersAndReachesTheirSlotsInOrder) {
    tyx::test::CTempDir folder("tyxcam-corvath-ui");
    const fs::path path = folder.path();
    fs::create_symlink(TYX_CORVATH_PLUGIN, path / "libtyxcamCorvath.so");
    fs::create_symlink(TYX_EMU_PLUGIN, path / "libtyxcamTestEmu.so");
    ASSERT_TRUE(tyx::cam::priv::SetPluginDirectoryForTests(path.string().c_str()));
    tyx::cam::priv::LoadDLLs(true);

    void* ui = dlopen(TYX_CORVATH_UI_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(ui, nullptr) << dlerror();
    auto reach = Symbol<int (*)(tyx::cam::IController*)>(ui, "tyxcamuiTestCorvath_Reach");
    void* doubles = dlopen(TYX_CORVATH_DOUBLE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(doubles, nullptr) << dlerror();
    auto create = Symbol<tyx::cam::IController* (*)()>(doubles, "tyxcamTestCorvathDouble_Create");
    auto destroy = Symbol<void (*)(tyx::cam::IController*)>(doubles, "tyxcamTestCorvathDouble_Destroy");
    auto reached =
        Symbol<int (*)(tyx::cam::IController*, int*, int)>(doubles, "tyxcamTestCorvathDouble_Reached");
    ASSERT_TRUE(reach && create && destroy && reached);

    tyx::cam::IController* corvath = create();
    EXPECT_EQ(reach(corvath), 33);
    std::vector<int> slots(40, -1);
    ASSERT_EQ(reached(corvath, slots.data(), static_cast<int>(slots.size())), 33);
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(slots[i], 116 + i) << "call " << i;
    destroy(corvath);

    tyx::TSharedPtr<tyx::cam::IController> emu =
        tyx::cam::controllerFactory()->Create(tyx::cam::test::emu::kControllerName);
    ASSERT_TRUE(emu) << "the emulated test camera's controller is not registered";
    EXPECT_EQ(reach(emu.get()), -1);

    EXPECT_EQ(MappedCopies("libtyxcamCorvath.so").size(), 1u);
    dlclose(doubles);
    dlclose(ui);
}

} // namespace
