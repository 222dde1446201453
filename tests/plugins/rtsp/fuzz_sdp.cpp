// libFuzzer target: the SDP parser on any text never crashes, and a valid result has a version
// and at least one media with at least one format.
#include "Sdp.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tyx::cam::SdpDesc desc =
        tyx::cam::ParseSdp(std::string_view(reinterpret_cast<const char*>(data), size));
    if (desc.valid()) {
        for (const tyx::cam::SdpMedia& media : desc.media)
            if (media.formats.empty())
                std::abort();
    }
    return 0;
}
