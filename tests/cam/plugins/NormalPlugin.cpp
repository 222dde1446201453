// A well-behaved plug-in: one interface, one camera type and one controller. With
// TYXCAM_TEST_SLOW_ENTRY set its entry takes a while, so that other threads meet a running loader.
#include "TestPlugin.h"

#include "tyx/Thread.h"

#include <cstdlib>

namespace {
struct SNames {
    static constexpr const char* kInterface = "TestNormal";
    static constexpr const char* kCamera = "TestNormalCamera";
};
} // namespace

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    using namespace tyx::cam;
    if (std::getenv("TYXCAM_TEST_SLOW_ENTRY"))
        tyx::CThread::Sleep(200);
    return interfaceFactory()->Register<test::TQuietInterface<SNames>>(SNames::kInterface) &&
           cameraFactory()->Register<test::TQuietCamera<SNames>>(SNames::kCamera) &&
           controllerFactory()->Register<test::TQuietController<SNames>>("TestNormalController");
}
