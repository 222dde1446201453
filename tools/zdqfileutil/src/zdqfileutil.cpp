// The movie-file tool's program. The frame filters of the camera families whose raw frames its
// commands read (the Kdw pixel types with their header line) are registered first, as the camera
// plug-ins register them in the programs that load those.
#include "zdqfileutil/ZdqFileUtil.h"
#include "KDWFrameFilter.h"

int main(int argc, char** argv) {
    tyx::cam::CKDWFrameFilter::RegisterAll();
    return zdqfileutil::Main(argc, argv);
}
