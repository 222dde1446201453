// A camera plug-in whose file name sorts before the Corvath plug-in's: it registers a camera type
// under the name "Tessil" first, which the Corvath plug-in's registration must leave to it.
#include "tyx/cam/Camera.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Factories.h"

namespace {

class CTakenTessilCamera : public tyx::cam::ICamera {
public:
    CTakenTessilCamera() {
        name = "Tessil";
        description = "TakenTessil";
    }
    bool Find(tyx::cam::SCameraInfo& info, tyx::cam::SDeviceInfo& device) override { return false; }
};

} // namespace

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    return tyx::cam::cameraFactory()->Register<CTakenTessilCamera>("Tessil");
}
