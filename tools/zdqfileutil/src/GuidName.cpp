// Readable names of type identifiers, for the block listing.
#include "tyx/reduce/Filter.h"
#include "tyx/reduce/ReduceObject.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <cstring>

namespace zdqfileutil {

const tyx::SGuid pixelUInt16PS(0xC9A533F8, 0xE252, 0x454C, 0xA6, 0xD1, 0x6E, 0x3E, 0x18, 0x28, 0x7E, 0xEC);
const tyx::SGuid kUserFrameHeaderID(0xC69F67A9, 0x4197, 0x48B8, 0xAA, 0x6F, 0xF4, 0xD5, 0x84, 0xC0, 0x21,
                                    0x18);
const tyx::SGuid kZdqFileIdentityID(0x9C3C13F6, 0x1A10, 0x49C5, 0x86, 0xC9, 0xAC, 0xF8, 0xA9, 0x28, 0xDC,
                                    0xC6);

// The sources are asked in turn and the first match wins: the fixed block names, the empty
// identifier, pixel types, reduce objects, then filters. The result is never an empty string.
tyx::CString GuidName(const tyx::SGuid& id) {
    struct SFixed {
        const tyx::SGuid& id;
        const char* name;
    };
    const SFixed fixed[] = {
        {tyx::file::kBasicFrameInfoBlockID, "Basic Frame Header"},
        {kUserFrameHeaderID, "User Frame Header"},
        {tyx::file::kPresetMapBlockID, "Preset Map"},
        {tyx::file::kPixelsBlockID, "Pixels"},
        {kZdqFileIdentityID, "ZDQ File ID"},
    };
    for (const auto& entry : fixed)
        if (entry.id == id)
            return entry.name;
    if (id == tyx::CGUID::empty())
        return "Empty";
    tyx::CString name = tyx::PixelTypeToString(id);
    // PixelTypeToString can answer with this text instead of a name; it has to count as no match,
    // or the two factories below would not be asked.
    if (!name.empty() && std::strcmp(name.c_str(), "I AM ERROR") != 0)
        return name;
    name = tyx::reduce::reduceObjectFactory().GetNameFromTypeID(id);
    if (!name.empty())
        return name;
    // Asked last, so an identifier that both factories know is listed as a reduce object; the
    // suffix tells a filter's name apart in the listing.
    name = tyx::reduce::filterFactory().GetNameFromTypeID(id);
    if (!name.empty())
        return name + " (filter)";
    return "Unknown";
}

} // namespace zdqfileutil
