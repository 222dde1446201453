// The Kdw families as the camera framework loads them beside the GigE Vision plug-in, from a
// scenario folder of the test's (the build tree's library folder also holds the Qvd GenTL plug-in,
// which makes the loader pass the GigE Vision plug-in over). Prints "key value" lines for the test
// script:
//
//   kdwcam_gev_probe <folder>
//       gige (the "GigE-Vision" interface is registered), qvdgentl (a "QvdGenTL" interface is),
//       then "device <DeviceName>|<Model>|<found>" per device the GigE Vision interface reports,
//       found 1 when the first Kdw family claims it
#include "tyx/Sync.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

using namespace tyx::cam;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kdwcam_gev_probe <plugin folder>\n");
        return 2;
    }
    if (!priv::SetPluginDirectoryForTests(argv[1]))
        return 3;
    priv::LoadDLLs(true);
    const tyx::TSharedPtr<IInterface> gige = interfaces()->getByName("GigE-Vision");
    std::printf("gige %d\n", gige ? 1 : 0);
    std::printf("qvdgentl %d\n", interfaces()->getByName("QvdGenTL") ? 1 : 0);
    const tyx::TSharedPtr<ICamera> family = cameras()->getByName("KDW-A");
    std::printf("kdw %d\n", family ? 1 : 0);
    if (!gige || !family)
        return 0;
    std::mutex lock;
    std::vector<SDeviceInfo> devices;
    tyx::CEvent cancel;
    gige->FindDevices(tyx::delegate<void(SDeviceInfo)>::FromLamda([&](SDeviceInfo device) {
                          std::lock_guard<std::mutex> guard(lock);
                          devices.push_back(device);
                      }),
                      cancel);
    for (SDeviceInfo& device : devices) {
        SCameraInfo info;
        const std::string model =
            device.params.Exists("Model") ? device.params["Model"].value().ToString().c_str() : "";
        const bool found = family->Find(info, device);
        std::printf("device %s|%s|%d\n", device.deviceName.c_str(), model.c_str(), found ? 1 : 0);
    }
    return 0;
}
