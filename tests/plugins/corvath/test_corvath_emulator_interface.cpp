// The emulator interface "CorvathEmu" as the framework's loader registers it from the plug-in,
// in a probe process: listed and searched only while emulators are on, and its device opened and
// streamed through the registry.
#include "tyx/test/Probe.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(CorvathEmulatorInterface, OfferedOnlyWhileEmulatorsAreOn) {
    tyx::test::CTempDir folder("tyxcam-corvath-emu");
    const fs::path path = folder.path();
    fs::create_symlink(TYX_CORVATH_PLUGIN, path / "libtyxcamCorvath.so");
    fs::create_directories(path / "home");
    const tyx::test::SProbe probe =
        tyx::test::RunProbe({TYX_CORVATH_EMULATOR_PROBE, path.string()},
                            {"TYXCAM_WHITELIST", "TYXCAM_BLACKLIST", "GENICAM_ROOT_V3_0",
                             "GENICAM_CACHE_V3_0", "TYXIR_ENABLE_EMULATORS"},
                            {{"HOME", (path / "home").string()}}, path.string() + "-probe");
    ASSERT_TRUE(probe.exited()) << probe.errors;
    EXPECT_EQ(probe["interfacesOff"], "Error");
    EXPECT_EQ(probe["foundOff"], "");
    EXPECT_EQ(probe["interfacesOn"], "CorvathEmu,Error");
    EXPECT_EQ(probe["foundOn"], "CorvathEmu/Default");
    EXPECT_EQ(probe["opened"], "1");
    EXPECT_EQ(probe["cameraName"], "VURK Quelm");
    EXPECT_EQ(probe["frameBytes"], std::to_string(1024 * 768 * 2));
}

} // namespace
