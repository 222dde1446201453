#pragma once
// The plug-in's embedded zip archive ("data/osmira.resdb", the emulated camera's resource
// database), shown under the family's name with its length beside it, and the plug-in's own
// dllResources(), which mounts it into the process-wide resource file system on its first call.
#include "tyx/FileSystem.h"
#include "tyx/cam/Export.h"

extern "C" {
TYXCAM_PLUGIN_EXPORT extern const unsigned char tyx_cam_osmira_data_zip[];
TYXCAM_PLUGIN_EXPORT extern const unsigned int tyx_cam_osmira_data_zip_len;
}

namespace tyx {

// tyx::exeResources(), with the archive added as a module once per process. Hidden: every
// plug-in reaches its own.
IFileSystem* dllResources();

} // namespace tyx

namespace tyx::cam {

// The emulated camera's database as the resource file system shows it.
inline constexpr const char kOsmiraDatabaseResource[] = "/data/osmira.resdb";

} // namespace tyx::cam
