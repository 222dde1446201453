// A plug-in whose interface name is the one the normal test plug-in registers. It registers a
// camera type of its own first; when the interface name is taken its entry answers false, and the
// camera type must go with the library.
#include "TestPlugin.h"

namespace {
struct SNames {
    static constexpr const char* kInterface = "TestNormal";
    static constexpr const char* kCamera = "TestTakenCamera";
};
} // namespace

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    using namespace tyx::cam;
    const bool camera = cameraFactory()->Register<test::TQuietCamera<SNames>>(SNames::kCamera);
    const bool transport = interfaceFactory()->Register<test::TQuietInterface<SNames>>(SNames::kInterface);
    return camera && transport;
}
