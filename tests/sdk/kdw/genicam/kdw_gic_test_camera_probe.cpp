// Reads, through the SDK's C functions, a back-end over a copy of another camera's registers
// behind the Kdw test camera's description, and prints what it got, one line per value:
// "integration <status> <milliseconds>" (preset 2) and "clheader <status> <mode>".
// Usage: kdw_gic_test_camera_probe <xml> <register dump>
#include "KdwXmlCamera.h"

#include "kdw/kdwRegistry.hpp"
#include "kdw/kdwSDK.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kdw_gic_test_camera_probe <xml> <register dump>\n");
        return 2;
    }
    void* handle = nullptr;
    try {
        const std::uint32_t created =
            kdwCreateGenICam(&handle, kdw::test::MakeKdwXmlCameraCopy(argv[1], argv[2]));
        if (created != 0) {
            std::fprintf(stderr, "kdwCreateGenICam: 0x%08X\n", created);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    double milliseconds = 0;
    const std::uint32_t timeCode = kdwGetIntegrationTime(handle, 2, &milliseconds);
    std::printf("integration 0x%08X %g\n", timeCode, milliseconds);
    unsigned char mode = 0xEE;
    const std::uint32_t modeCode = kdwGetCameraLinkHeaderMode(handle, &mode);
    std::printf("clheader 0x%08X %u\n", modeCode, static_cast<unsigned>(mode));
    kdwDestroy(handle);
    return 0;
}
