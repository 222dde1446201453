// The Vexl controller over a GigE Vision camera, through the GigE Vision plug-in as the camera
// framework loads it from a folder of its own. Prints "key value" lines for the test script:
//
//   vexl_gev_probe <plug-in folder> <camera address>
//       open (the device opened with "Control" 2, GenICam), connect, identity, serial, window
//       (SetWindowSizeIndex(1)), locked ("TLParamsLocked" afterwards), index (GetWindowSizeIndex
//       afterwards) and calibrations (the names of the factory calibrations), then "ready"; it keeps
//       the device open until a line (or the end) arrives on standard input, since closing the
//       device unlocks the camera's parameters again.
#include "tyx/cam/Device.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/cam/vexl/VexlController.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    using namespace tyx::cam;
    if (argc != 3) {
        std::fprintf(stderr, "usage: vexl_gev_probe <plug-in folder> <camera address>\n");
        return 2;
    }
    if (!priv::SetPluginDirectoryForTests(argv[1]))
        return 2;
    priv::LoadDLLs(true);
    const tyx::TSharedPtr<IInterface> gev = interfaces()->getByName("GigE-Vision");
    if (!gev) {
        std::fprintf(stderr, "the GigE Vision interface was not registered\n");
        return 1;
    }
    SDeviceInfo info = gev->defaultDevice;
    info.params["IP"].setValue(tyx::CVariant(argv[2]));
    info.params["Control"].setValue(tyx::CVariant(std::int32_t(2)));
    const tyx::TSharedPtr<IDevice> device = gev->CreateDevice();
    const bool open = device && device->Open(info, IDevice::kCommChannel);
    std::printf("open %d\n", open ? 1 : 0);
    if (!open)
        return 1;
    {
        CVexlController controller;
        const bool connected = controller.Connect(device, SCameraInfo());
        std::printf("connect %d\n", connected ? 1 : 0);
        std::printf("identity %s\n", controller.uniqueIdentity().c_str());
        tyx::CString serial;
        controller.GetCameraSerial(serial);
        std::printf("serial %s\n", serial.c_str());
        std::printf("window %d\n", controller.SetWindowSizeIndex(1) ? 1 : 0);
        std::int64_t locked = -1;
        device->GetGenICam(true)->TryGetIntegerValue("TLParamsLocked", locked);
        std::printf("locked %lld\n", static_cast<long long>(locked));
        int index = -2;
        std::printf("index %d\n", controller.GetWindowSizeIndex(index) ? index : -2);
        tyx::TArray<IController::SFactoryCalibration> calibrations;
        controller.GetFactoryCalibrations(calibrations);
        std::string names;
        for (const auto& calibration : calibrations)
            names += std::string(names.empty() ? "" : ",") + calibration.name.c_str();
        std::printf("calibrations %s\nready 1\n", names.c_str());
        std::fflush(stdout);
        std::getchar();
        controller.Disconnect();
    }
    device->Close();
    return 0;
}
