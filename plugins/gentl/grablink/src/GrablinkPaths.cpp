// The grabber producer's path.
#include "GrablinkPaths.h"

#include <cstdlib>

namespace tyx::cam {

std::string GetGenTLLibraryPath() {
    const char* path = std::getenv("EURESYS_GRABLINK_GENTL64_CTI");
    return path ? path : kGrablinkDefaultProducer;
}

} // namespace tyx::cam
