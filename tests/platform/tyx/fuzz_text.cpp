// Fuzzes the text readers of the core library with arbitrary bytes: the number classes, the
// leading-number readers, UTF-8 to UTF-16 and back, splitting and GUID texts. None may crash,
// hang or read outside the text; a number that parses must print and read back the same.
#include "tyx/Numbers.h"
#include "tyx/Pixel.h"
#include "tyx/String.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tyx::CString text(reinterpret_cast<const char*>(data), static_cast<long long>(size));
    const char* c = text.c_str(); // stops at the first zero byte, as C callers do

    std::int32_t i = 0;
    if (tyx::CInt32::Parse(c, i) && tyx::CInt32::Parse(tyx::CInt32::ToString(i)) != i)
        std::abort();
    double d = 0;
    if (tyx::CFlt64::Parse(c, d) && d == d) {
        double back = 0;
        if (!tyx::CFlt64::Parse(tyx::CFlt64::ToString(d), back) || back != d)
            std::abort();
    }
    bool b = false;
    tyx::CBool::Parse(c, b);
    std::uint32_t h = 0;
    tyx::CUInt32::ParseHex(c, h);

    std::size_t used = 0;
    tyx::stoll(c, &used, 0);
    if (used > text.length())
        std::abort();
    tyx::stod(c, &used);
    if (used > text.length())
        std::abort();
    tyx::stob(c, &used);

    const tyx::CString back = text.ConvertToUTF16().ConvertToUTF8();
    (void)back;
    tyx::TArray<tyx::CString> parts;
    text.Split(parts, ",;\n");
    if (parts.size() == 0)
        std::abort();
    tyx::SGuid g;
    if (tyx::CGUID::Parse(c, g)) {
        tyx::SGuid again;
        if (!tyx::CGUID::Parse(tyx::CGUID::ToString(g).c_str(), again) || !(again == g))
            std::abort();
    }
    return 0;
}
