// Loads a camera's GenICam XML into the adapter over an in-memory register space (DumpCamera.h)
// and puts a GenICam back-end over it, constructed directly and not connected with Init, so that
// a camera that is no Kdw camera can still be asked. Prints one line per answer:
//   window <code> <x> <y> <width> <height>
//   limits <code> <min width> <max width> <min height> <max height> <x increment> <y increment>
//   model <code> <text>
//   serial <code> <text>
// Usage: kdw_gic_identity_probe <xml file> <register dump>. Exit code 1 when the load fails.
#include "DumpCamera.h"
#include "genicam/KDWSDKGenICam.h"

#include <cstdio>

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto gic = kdw::test::DumpCameraOfArguments(argc, argv, exitCode);
    if (!gic)
        return exitCode;
    CKDWSDKGenICam sdk(gic);
    unsigned short w[4] = {};
    std::uint32_t code = sdk.GetWindow(0, &w[0], &w[1], &w[2], &w[3]);
    std::printf("window 0x%08X %u %u %u %u\n", code, w[0], w[1], w[2], w[3]);
    unsigned short l[6] = {};
    code = sdk.GetWindowLimits(&l[0], &l[1], &l[2], &l[3], &l[4], &l[5]);
    std::printf("limits 0x%08X %u %u %u %u %u %u\n", code, l[0], l[1], l[2], l[3], l[4], l[5]);
    char text[256] = "";
    code = sdk.GetCameraModel(text, sizeof text);
    std::printf("model 0x%08X %s\n", code, text);
    text[0] = '\0';
    code = sdk.GetCameraSN(text, sizeof text);
    std::printf("serial 0x%08X %s\n", code, text);
    return 0;
}
