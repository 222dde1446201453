#pragma once
// Where the grabber's GenTL producer lies.
#include <string>

namespace tyx::cam {

// The producer's installed path; the plug-in entry registers the interface only where it exists.
inline constexpr const char kGrablinkDefaultProducer[] =
    "/usr/local/opt/euresys/egrabber/lib/x86_64/grablink.cti";

// "EURESYS_GRABLINK_GENTL64_CTI" when set, else kGrablinkDefaultProducer.
std::string GetGenTLLibraryPath();

} // namespace tyx::cam
