// The CoaXPress grabber producer's path.
#include "CoaxPaths.h"

#include <cstdlib>

namespace tyx::cam {

std::string GetGenTLLibraryPath() {
    const char* path = std::getenv("EURESYS_COAXLINK_GENTL64_CTI");
    return path ? path : kCoaxlinkDefaultProducer;
}

} // namespace tyx::cam
