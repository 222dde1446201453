// One quiet interface whose name comes from the build (TYX_TEST_INTERFACE): the stand-ins for the
// Qvd GenTL and GigE Vision plug-ins, and the canary that must never load under a name the loader
// passes over.
#include "TestPlugin.h"

namespace {
struct SNames {
    static constexpr const char* kInterface = TYX_TEST_INTERFACE;
    static constexpr const char* kCamera = TYX_TEST_INTERFACE "Camera";
};
} // namespace

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    return tyx::cam::interfaceFactory()->Register<tyx::cam::test::TQuietInterface<SNames>>(
        SNames::kInterface);
}
