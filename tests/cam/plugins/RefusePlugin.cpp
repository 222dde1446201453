// A plug-in that registers an interface, a camera type and the controller name "Generic", then
// answers false. Its registrations must be taken back before it is unloaded; the built-in
// "Generic" then takes the name.
#include "TestPlugin.h"

namespace {
struct SNames {
    static constexpr const char* kInterface = "TestRefuse";
    static constexpr const char* kCamera = "TestRefuseCamera";
};
} // namespace

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    using namespace tyx::cam;
    interfaceFactory()->Register<test::TQuietInterface<SNames>>(SNames::kInterface);
    cameraFactory()->Register<test::TQuietCamera<SNames>>(SNames::kCamera);
    controllerFactory()->Register<test::TQuietController<SNames>>("Generic");
    return false;
}
