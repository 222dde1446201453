// The fixed texts of the GenTL error codes, spelled as the plug-ins have always reported them.
#include "tyx/gentl/GenTL.h"

#include <stdexcept>

namespace {

struct SErrorText {
    int code;
    const char* text;
};

constexpr SErrorText kErrorTexts[] = {
    {-1002, "GenTL: Not Initialized"},
    {-1003, "GenTL: Not Implemented"},
    {-1004, "GenTL: Resource In Use"},
    {-1005, "GenTL: Access Denied"},
    {-1006, "GenTL: Invalid Handle"},
    {-1007, "GenTL: Invalid ID"},
    {-1008, "GenTL: No Data"},
    {-1009, "GenTL: Invalid Parameter"},
    {-1010, "GenTL: IO"},
    {-1011, "GenTL: Timeout"},
    {-1012, "GenTL: Abort"},
    {-1013, "GenTL: Invalid Buffer"},
    {-1014, "GenTL: Not Available"},
    {-1015, "GenTL: Inalid Address"},
    {-1016, "GenTL: Buffer Too Small"},
    {-1017, "GenTL: Invalid Index"},
    {-1018, "GenTL: Error Parsing Chunk Data"},
    {-1019, "GenTL: Invalid Value"},
    {-1020, "GenTL: Resource Exausted"},
    {-1021, "GenTL: Out of memory"},
    {-1022, "GenTL: Busy"},
};

} // namespace

const char* GenTLErrorText(int code) {
    if (code == 0)
        return "";
    for (const SErrorText& entry : kErrorTexts)
        if (entry.code == code)
            return entry.text;
    return "GenTL: Error";
}

void TranslateException(int code) {
    if (code != 0)
        throw std::runtime_error(GenTLErrorText(code));
}
