#pragma once
// The Std transfers of every back-end, written once over the back-end's own file-level operations:
// a local path is opened (kdwLocalFiles.hpp) and the file-level download or upload of the same
// store runs on it.
//
// A download writes into a new file beside the target and moves it over the target when the
// transfer completes. Before that it asks the camera for the file (the store's file information),
// so that a file the camera lacks (any failure of that question) answers 0xFFFFFFFF and leaves an
// existing local file as it was. A transfer that fails
// after bytes arrived leaves the local file as far as it was written; one that fails before the
// first byte leaves an existing file as it was and a new one empty.
//
// An upload to a named store names the camera file after the base name of a path: the text after
// the later of the last "/" and "\", cut at its last ".". A base name longer than
// kMaxCameraNameLength gives 0xFFFFFFFF before the camera is addressed.
#include "kdw/Export.h"
#include "kdw/IKDWSDK.h"

#include "tyx/Delegate.h"
#include "tyx/String.h"

#include <cstddef>
#include <cstdint>

namespace kdw::backend {

using Progress = tyx::delegate<int(unsigned int, unsigned int)>;

// The stores a camera file belongs to.
enum class EStore { NUC, State, LensState, Palette, FactoryDefaultState, File };

inline constexpr std::size_t kMaxCameraNameLength = 511;

// The camera-side name of path (rule above); NULL gives the empty text.
KDWSDK_EXPORT tyx::CString CameraNameFromPath(const char* path);

// The camera file name (ignored for the factory default state; the camera path for File) to
// localPath.
KDWSDK_EXPORT std::uint32_t DownloadStd(IKDWSDK& sdk, EStore store, const char* name, const char* localPath,
                                        Progress progress);
// localPath to the camera. For the named stores the camera name is CameraNameFromPath(name); for
// File name is the camera path, used unchanged; the factory default state ignores it.
KDWSDK_EXPORT std::uint32_t UploadStd(IKDWSDK& sdk, EStore store, const char* name, const char* localPath,
                                      Progress progress);

} // namespace kdw::backend
