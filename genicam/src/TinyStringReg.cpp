// StringReg: a zero-padded text of the register's length; a text of exactly that length has no
// terminating zero, a longer one is refused.
#include "TinyRegisterNodes.h"

#include "tyx/Exceptions.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace tyx::cam::gic {

std::uint32_t CTinyStringReg::ValueLength() {
    const std::int64_t n = InternalLength();
    if (n < 0 || n > kMaxValueLength)
        throw std::logic_error("String register length out of range.");
    return static_cast<std::uint32_t>(n);
}

tyx::CString CTinyStringReg::InternalValue() {
    const std::uint32_t n = ValueLength();
    std::vector<char> text(n + 1, '\0');
    InternalRead(text.data(), n);
    return tyx::CString(text.data());
}

void CTinyStringReg::InternalSetValue(const char* value) {
    const std::uint32_t n = ValueLength();
    // One byte more than the register holds, so that the buffer is never empty: a register of
    // length 0 takes only the empty text.
    std::vector<char> buffer(std::size_t{n} + 1, '\0');
    const std::size_t length = value ? std::strlen(value) : 0;
    // A text that does not fit is refused, never cut.
    if (length > n)
        throw std::out_of_range(tyx::strprintf("Text of %zu characters does not fit the %u bytes of %s.",
                                               length, n, m_name.c_str())
                                    .c_str());
    if (length != 0)
        std::memcpy(buffer.data(), value, length);
    InternalWrite(buffer.data(), n);
    CheckInvalidatedByWrite();
}

} // namespace tyx::cam::gic
