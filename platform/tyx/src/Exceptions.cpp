#include "tyx/Exceptions.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace tyx {
namespace {

std::string vformat(const char* format, va_list args) {
    if (!format)
        return {};
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0)
        return {};
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    return std::string(buf.data(), static_cast<size_t>(n));
}

} // namespace

void ThrowBadAllocException() { throw CBadAllocException(); }

#define TYX_DEFINE_THROWER(Name, Type)                                                                       \
    void Name(const char* format, ...) {                                                                     \
        va_list args;                                                                                        \
        va_start(args, format);                                                                              \
        std::string message = vformat(format, args);                                                         \
        va_end(args);                                                                                        \
        throw Type(message);                                                                                 \
    }

TYX_DEFINE_THROWER(ThrowOutOfRangeException, COutOfRangeException)
TYX_DEFINE_THROWER(ThrowInvalidArgumentException, CInvalidArgumentException)
TYX_DEFINE_THROWER(ThrowLogicException, CLogicException)
TYX_DEFINE_THROWER(ThrowRuntimeException, CRuntimeException)

#undef TYX_DEFINE_THROWER

} // namespace tyx
