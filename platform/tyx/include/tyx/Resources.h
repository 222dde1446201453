#pragma once
// Embedded resources of libraries and plug-ins.
//
// A library that carries data embeds one zip archive as a byte array with its length beside it
// (generated at build time by tyx_embed_resources, see docs/formats/resources.md) and mounts it
// into the process-wide resource file system tyx::exeResources() on first use. Each plug-in has
// its own tyx::dllResources(); it is hidden inside the plug-in, so that every plug-in's call
// reaches its own definition and mounts its own archive:
//
//     extern "C" const unsigned char tyx_cam_kdw_data_zip[];
//     extern "C" const unsigned int tyx_cam_kdw_data_zip_len;
//     TYX_DEFINE_DLL_RESOURCES(tyx_cam_kdw_data_zip, tyx_cam_kdw_data_zip_len)
//
// Members are then read under "/" followed by their path in the archive ("/data/kdw.resdb").
#include "tyx/FileSystem.h"

#include <mutex>

namespace tyx {

// Adds the archive to exeResources() the first time flag is passed; concurrent first calls add
// it once. Answers the resource file system.
inline CRFSFileSystem* MountResourceModule(std::once_flag& flag, const void* data, unsigned long size) {
    std::call_once(flag, [&] { exeResources()->AddModule(data, size); });
    return exeResources();
}

} // namespace tyx

// The guard is a function-local static of the hidden function rather than a std::once_flag: the
// call_once machinery instantiates templates of the standard library's namespace, which a
// plug-in would show among its dynamic symbols.
#define TYX_DEFINE_DLL_RESOURCES(data, size)                                                                 \
    namespace tyx {                                                                                          \
    __attribute__((visibility("hidden"))) IFileSystem* dllResources() {                                      \
        [[maybe_unused]] static const bool mounted =                                                         \
            exeResources()->AddModule(data, static_cast<unsigned long>(size));                               \
        return exeResources();                                                                               \
    }                                                                                                        \
    }
