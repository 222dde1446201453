// Loads a camera's GenICam XML into the adapter over an in-memory register space and asks the SDK
// for a GenICam handle over it. Prints "code 0x%08X handle <null|set>" and exits 0.
//
// Usage: kdw_genicam_probe <xml file> <register dump> (the dump's form: DumpCamera.h). Exit code 1
// when the load fails.
#include "DumpCamera.h"
#include "kdw/kdwSDK.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto gic = kdw::test::DumpCameraOfArguments(argc, argv, exitCode);
    if (!gic)
        return exitCode;
    void* handle = &handle;
    const std::uint32_t code = kdwCreateGenICam(&handle, gic);
    std::printf("code 0x%08X handle %s\n", code, handle ? "set" : "null");
    if (handle)
        kdwDestroy(handle);
    return 0;
}
