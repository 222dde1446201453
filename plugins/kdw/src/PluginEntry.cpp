// The plug-in's entry: the two Kdw pixel types and their frame filters, the controller "KDW", the emulator
// interface "KDWEmu", the camera families in the order the camera registry asks them, and the plug-in's
// embedded archive. A name registered before stays with its first owner; the entry answers true.
#include "KDWController.h"
#include "KDWEmulatorInterface.h"
#include "KDWFamilies.h"
#include "KDWFrameFilter.h"

#include "tyx/Resources.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Factories.h"

extern "C" const unsigned char tyx_cam_kdw_data_zip[];
extern "C" const unsigned int tyx_cam_kdw_data_zip_len;
TYX_DEFINE_DLL_RESOURCES(tyx_cam_kdw_data_zip, tyx_cam_kdw_data_zip_len)

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    using namespace tyx::cam;
    CKDWFrameFilter::RegisterAll();
    controllerFactory()->Register<CKDWController>("KDW");
    interfaceFactory()->Register<CKDWEmulatorInterface>("KDWEmu");
    // The camera registry asks families in this order which of them a device belongs to.
    cameraFactory()->Register<CKDWACamera>("KDW-A");
    cameraFactory()->Register<CKDWSCCamera>("KDW-SC");
    cameraFactory()->Register<CKDWRSCamera>("KDW-RS");
    cameraFactory()->Register<CKDWXCamera>("KDW-X");
    tyx::dllResources();
    return true;
}
