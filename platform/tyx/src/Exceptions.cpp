#include "tyx/Exceptions.h"

#include "FormatC.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace tyx {
namespace {

// Messages are formatted in the "C" locale, like every text of the library.
std::string vformat(const char* format, va_list args) {
    return internal::FormatC(format, args);
}

} // namespace

void ThrowBadAllocException() {
    throw CBadAllocException();
}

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
