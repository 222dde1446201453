// Connects the emulated Quelm camera through the camera object with the camera type "Quelm" (the
// loaded plug-in's controller and filter) and writes, for an independent reader, the first raw
// frames taken from the camera's queue one after another into one file, and the images the
// filter unpacked from the same frames into another.
//
//   quelm_queue_dump <plug-in folder> <raw file> <image file> <frames>
#include "tyx/cam/CameraFinder.h"
#include "tyx/cam/CameraObject.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/reduce/Filter.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    using namespace tyx::cam;
    if (argc != 5)
        return 2;
    if (!priv::SetPluginDirectoryForTests(argv[1]))
        return 3;
    priv::LoadDLLs(true);
    CCameraFinder::setEnableEmulators(true);
    tyx::TSharedPtr<IInterface> emulator = interfaces()->getByName("CorvathEmu");
    if (!emulator)
        return 4;
    tyx::TSharedPtr<IDevice> device = emulator->CreateDevice();
    if (!device || !device->Open(emulator->defaultDevice, IDevice::kCommChannel | IDevice::kVideoChannel))
        return 5;
    CCamera camera;
    if (!camera.Connect(device, device, true, "Quelm", true))
        return 6;
    camera.setTimeout(20000);
    std::uint16_t width = 0, height = 0;
    tyx::SGuid type;
    if (!camera.controller()->GetImageSize(width, height) || !camera.controller()->GetPixelType(type))
        return 7;
    std::FILE* raw = std::fopen(argv[2], "wb");
    std::FILE* images = std::fopen(argv[3], "wb");
    if (!raw || !images)
        return 8;
    const int frames = std::atoi(argv[4]);
    std::vector<std::uint16_t> image(std::size_t(width) * height);
    int code = 0;
    for (int i = 0; i < frames && code == 0; ++i) {
        std::uint32_t bytes = 0;
        void* frame = camera.GrabFrame(bytes);
        if (!frame) {
            code = 9;
            break;
        }
        std::uint8_t preset = 0;
        bool parsed = false;
        {
            tyx::reduce::CReduceObjectsWriteLock lock(*camera.reduceObjects());
            parsed = camera.filter()->ParseFrame(frame, type, width, height, bytes,
                                                 tyx::STypedData(image.data(), tyx::UInt16),
                                                 *camera.reduceObjects(), preset);
        }
        std::fwrite(frame, 1, bytes, raw);
        camera.ReleaseFrame(frame);
        if (!parsed)
            code = 10;
        else
            std::fwrite(image.data(), 2, image.size(), images);
    }
    camera.Disconnect();
    const bool closed = std::fclose(raw) == 0 && std::fclose(images) == 0;
    return code ? code : (closed ? 0 : 11);
}
