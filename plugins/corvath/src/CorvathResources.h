#pragma once
// The plug-in's embedded zip archive ("data/quelmheader.dat", "data/skarvo.xml"), shown under its
// family's name with its length beside it, and the plug-in's own dllResources(), which mounts it
// into the process-wide resource file system on its first call.
#include "tyx/FileSystem.h"
#include "tyx/cam/Export.h"

extern "C" {
TYXCAM_PLUGIN_EXPORT extern const unsigned char tyx_cam_corvath_data_zip[];
TYXCAM_PLUGIN_EXPORT extern const unsigned int tyx_cam_corvath_data_zip_len;
}

namespace tyx {

// tyx::exeResources(), with the archive added as a module once per process; concurrent first
// calls add it once. Hidden: every plug-in reaches its own.
IFileSystem* dllResources();

} // namespace tyx

namespace tyx::cam {

inline constexpr const char kQuelmHeaderPath[] = "/data/quelmheader.dat";
inline constexpr const char kSkarvoXmlPath[] = "/data/skarvo.xml";
// The size of the header block that a Quelm camera appends to every frame.
inline constexpr unsigned int kQuelmHeaderSize = 4096;

} // namespace tyx::cam
