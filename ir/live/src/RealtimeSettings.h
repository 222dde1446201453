#pragma once
// The live source's files in a camera settings directory, and the layout of its queue buffers.
#include "tyx/FileSystem.h"
#include "tyx/String.h"

#include <cstdint>

namespace tyx::ir {

// The frame's reduce objects as an info file; on connect only the field of view and the
// workspace are taken back.
inline constexpr const char kInfoFile[] = "info.info";
// The controller's own configuration.
inline constexpr const char kControllerFile[] = "controller.xml";
// The stored calibration in exchange form, written beside "cal.cal" by its export.
inline constexpr const char kCalibrationFile[] = "cal.inc";
// The NUC names, keys "mNUCNames[0]" to "mNUCNames[7]"; nothing in the system writes it.
inline constexpr const char kConfigFile[] = "config.xml";

// Each queue buffer leads with the generation of the stream record its frame was stored with
// (64 bits, padded so that the frame itself starts 16-byte aligned).
inline constexpr std::uint32_t kFrameTagBytes = 16;

// Reads the NUC names from config.xml in dir; a file that cannot be loaded or a missing key gives
// empty names.
void ReadNUCNames(tyx::IFileSystem* fileSystem, const tyx::CString& dir, tyx::CString (&names)[8]);

} // namespace tyx::ir
