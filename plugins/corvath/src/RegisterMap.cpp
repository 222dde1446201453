// The emulator's register map. Every access is checked against both the register and the
// caller's length before a byte moves: a scalar read or write shorter than the scalar it moves
// answers regBadLength and touches neither buffer, since any GenICam client of the adapter can
// reach the port with any length.
#include "RegisterMap.h"

#include "RegisterBytes.h"

#include "tyx/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <new>

namespace tyx {

// ---- SValue ----------------------------------------------------------------------------------

SValue::SValue(bool value) : type(regBool), slot{}, count(0) {
    // The slot starts zeroed and the type tells which member holds the value. Unsigned kinds and
    // the boolean widen into u64, signed kinds into i64, so later code must pick the member by
    // type.
    slot.u64 = value ? 1 : 0;
}
SValue::SValue(signed char value) : type(regInt8), slot{}, count(0) {
    // Widening keeps the sign: -1 fills all 64 bits, and WordOf cuts it back to 0xFFFFFFFF.
    slot.i64 = value;
}
SValue::SValue(unsigned char value) : type(regUInt8), slot{}, count(0) {
    slot.u64 = value;
}
SValue::SValue(short value) : type(regInt16), slot{}, count(0) {
    slot.i64 = value;
}
SValue::SValue(unsigned short value) : type(regUInt16), slot{}, count(0) {
    slot.u64 = value;
}
SValue::SValue(int value) : type(regInt32), slot{}, count(0) {
    slot.i64 = value;
}
SValue::SValue(unsigned int value) : type(regUInt32), slot{}, count(0) {
    slot.u64 = value;
}
SValue::SValue(long long value) : type(regInt64), slot{}, count(0) {
    slot.i64 = value;
}
SValue::SValue(unsigned long long value) : type(regUInt64), slot{}, count(0) {
    slot.u64 = value;
}
SValue::SValue(float value) : type(regFlt32), slot{}, count(0) {
    // A float is kept in f32 unwidened, so reading another member would not give its number.
    slot.f32 = value;
}
SValue::SValue(double value) : type(regFlt64), slot{}, count(0) {
    slot.f64 = value;
}

// A size of -1 takes the text with its terminator: "abc" gives a count of 4. A given size cuts or
// pads instead: 2 keeps "ab" without a terminator, 8 keeps "abc" followed by five zeros.
SValue::SValue(const char* text, unsigned long size) : type(regString), slot{}, count(0) {
    if (!text)
        text = "";
    const std::size_t length = std::strlen(text);
    count = size == static_cast<unsigned long>(-1) ? length + 1 : size;
    // At least one byte is allocated, so an empty field still owns a buffer. The parentheses zero
    // it, which supplies the padding behind a short text.
    slot.buffer = new unsigned char[count ? count : 1]();
    std::memcpy(slot.buffer, text, std::min<std::size_t>(length + 1, count));
}

// The count is in characters of 2 bytes each, terminator included when the size is -1: L"ab" gives
// 3 characters and a 6-byte buffer.
SValue::SValue(const wchar_t* text, unsigned long characters) : type(regWString), slot{}, count(0) {
    if (!text)
        text = L"";
    const std::size_t length = std::wcslen(text);
    count = characters == static_cast<unsigned long>(-1) ? length + 1 : characters;
    slot.buffer = new unsigned char[count ? count * 2 : 1]();
    const std::size_t copied = std::min<std::size_t>(length + 1, count);
    for (std::size_t i = 0; i < copied; ++i) {
        // wchar_t is 2 bytes on Windows and 4 on Linux; storing 16-bit units gives the field the
        // same layout on both.
        const auto unit = static_cast<std::uint16_t>(text[i]);
        std::memcpy(slot.buffer + 2 * i, &unit, 2);
    }
}

// Null data with a size makes a block of zeros, which the register constructor uses for padding.
SValue::SValue(const void* data, unsigned long size) : type(regBytes), slot{}, count(size) {
    slot.buffer = new unsigned char[size ? size : 1]();
    if (data && size)
        std::memcpy(slot.buffer, data, size);
}

SValue::SValue(const SValue& other) : type(other.type), slot{}, count(0) {
    CopyFrom(other);
}

SValue& SValue::operator=(const SValue& other) {
    if (this != &other) {
        // The copy is made before the old buffer is released, so a failed allocation leaves this
        // value unchanged. After that nothing can throw: the copy's buffer is simply taken over.
        SValue copy(other);
        Release();
        type = copy.type;
        slot = copy.slot;
        count = copy.count;
        copy.type = regInt32; // the buffer now belongs to this value
        copy.slot.buffer = nullptr;
    }
    return *this;
}

SValue::~SValue() {
    Release();
}

// Overwrites the slot without freeing it, so it may only be called on a value that owns no buffer
// yet, as in the copy constructor.
void SValue::CopyFrom(const SValue& other) {
    type = other.type;
    count = other.count;
    if (!other.hasBuffer()) {
        slot = other.slot;
        return;
    }
    const std::uint32_t bytes = other.size();
    slot.buffer = new unsigned char[bytes ? bytes : 1]();
    if (bytes && other.slot.buffer)
        std::memcpy(slot.buffer, other.slot.buffer, bytes);
}

// The type stays as it was. The pointer is nulled so that a second call, such as the destructor's,
// deletes nothing.
void SValue::Release() {
    if (hasBuffer())
        delete[] slot.buffer;
    slot.buffer = nullptr;
}

// The size is in bytes of the value itself, not of its transport: a boolean counts 1 here although
// a register hands it out as 4. For wide text the count is doubled.
std::uint32_t SValue::size() const {
    switch (type) {
    case regInt8:
    case regUInt8:
    case regBool:
        return 1;
    case regInt16:
    case regUInt16:
        return 2;
    case regInt32:
    case regUInt32:
    case regFlt32:
        return 4;
    case regInt64:
    case regUInt64:
    case regFlt64:
        return 8;
    case regString:
    case regBytes:
        return static_cast<std::uint32_t>(count);
    case regWString:
        return static_cast<std::uint32_t>(count * 2);
    }
    return 0;
}

// ---- IRegister -------------------------------------------------------------------------------

IRegister::IRegister(std::uint32_t address, std::uint32_t length, const tyx::CString& name, EAccess access,
                     ERegisterType type)
    : m_address(address), m_name(name), m_access(access), m_length(length), m_type(type) {}

IRegister::~IRegister() = default;

// ---- CGenericRegister ------------------------------------------------------------------------

namespace {

// The 32-bit word a scalar of a word kind travels as.
std::uint32_t WordOf(const SValue& value) {
    switch (value.type) {
    case regInt8:
    case regInt16:
    case regInt32:
        // Narrowing through the signed type keeps negative numbers: an 8-bit -2 becomes
        // 0xFFFFFFFE.
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(value.slot.i64));
    case regFlt32: {
        std::uint32_t bits;
        // The bit pattern is copied, not converted: 1.0f travels as 0x3F800000, not as 1.
        std::memcpy(&bits, &value.slot.f32, 4);
        return bits;
    }
    case regBool:
        return value.slot.u64 != 0 ? 1u : 0u;
    default:
        return static_cast<std::uint32_t>(value.slot.u64);
    }
}

} // namespace

// A register covers at least 4 bytes, so a 16-bit value gets a length of 4, while a double keeps
// 8. Word kinds live in m_word from here on, the others in m_value.
CGenericRegister::CGenericRegister(std::uint32_t address, const tyx::CString& name, EAccess access,
                                   const SValue& value)
    : IRegister(address, std::max<std::uint32_t>(value.size(), 4), name, access, value.type), m_value(value) {
    // Relaxed order is enough, as no other thread can know the register during construction.
    if (IsWordKind(m_type))
        m_word.store(WordOf(m_value), std::memory_order_relaxed);
    // A field shorter than the register's 4 bytes is padded with zeros, so every byte that the
    // register covers can be read and written.
    if (m_value.hasBuffer() && m_value.size() < m_length) {
        // The text "a" has 2 bytes and is padded to 4. The block is built as raw bytes, then given
        // the field's own type, with the count turned back into characters for wide text.
        SValue padded(static_cast<const void*>(nullptr), m_length);
        std::memcpy(padded.slot.buffer, m_value.slot.buffer, m_value.size());
        padded.type = m_value.type;
        padded.count = m_value.type == regWString ? m_length / 2 : m_length;
        m_value = padded;
    }
}

// Decides whether a value lives in m_word or m_value. A kind added here also needs a case in the
// switches of Write.
bool CGenericRegister::IsWordKind(ERegisterType type) {
    switch (type) {
    case regInt8:
    case regUInt8:
    case regInt16:
    case regUInt16:
    case regInt32:
    case regUInt32:
    case regFlt32:
    case regBool:
        return true;
    default:
        return false;
    }
}

// Checks run in the order access, offset, length, and a refusal leaves the buffer untouched.
unsigned char CGenericRegister::Read(unsigned char* buffer, unsigned short offset, unsigned int length) {
    if (m_access == accessWriteOnly)
        return regWriteOnly;
    if (offset != 0 && m_length <= 4)
        return regBadOffset;
    if (IsWordKind(m_type)) {
        // Even an 8-bit register needs room for 4 bytes, because the whole word is stored. With a
        // longer buffer only the first 4 bytes are filled.
        if (length < 4)
            return regBadLength;
        // The acquire pairs with the release in Write, so a reader on another thread gets a whole
        // word.
        PutUInt32(buffer, m_word.load(std::memory_order_acquire));
        return regReadDone;
    }
    switch (m_type) {
    case regInt64:
    case regUInt64:
        // A 64-bit value can be fetched in halves: 0x0000000100000002 gives 2 at offset 0 and 1 at
        // offset 4.
        if (offset == 0 && length == 4) {
            PutUInt64Low(buffer, m_value.slot.u64);
        } else if (offset == 4 && length == 4) {
            PutUInt64High(buffer, m_value.slot.u64);
        } else {
            if (length < 8)
                return regBadLength;
            PutUInt64(buffer, m_value.slot.u64);
        }
        return regReadDone;
    case regFlt64:
        if (length < 8)
            return regBadLength;
        PutFlt64(buffer, m_value.slot.f64);
        return regReadDone;
    case regString:
    case regWString:
    case regBytes:
        // The sum is formed in 64 bits because it could wrap in 32: offset 4 with length
        // 0xFFFFFFFF would come out as 3 and pass.
        if (std::uint64_t(offset) + length > m_length)
            return regBadLength;
        std::memcpy(buffer, m_value.slot.buffer + offset, length);
        return regReadDone;
    default:
        return regBadLength;
    }
}

unsigned char CGenericRegister::Write(const unsigned char* data, unsigned short offset, unsigned int length) {
    if (m_access == accessReadOnly)
        return regReadOnly;
    if (offset != 0 && m_length <= 4)
        return regBadOffset;
    switch (m_type) {
    case regInt8:
    case regUInt8:
    case regInt16:
    case regUInt16:
    case regInt32:
    case regUInt32:
    case regFlt32:
    case regBool: {
        // Each kind takes as many bytes as its value has.
        if (length < m_value.size())
            return regBadLength;
        // The value is widened before it is stored, so Read can hand out the word as it is: the
        // byte 0xFF becomes 0xFFFFFFFF for regInt8 and 0x000000FF for regUInt8.
        std::uint32_t word = 0;
        switch (m_type) {
        case regInt8:
            word = static_cast<std::uint32_t>(GetInt8(data));
            break;
        case regUInt8:
            word = GetUInt8(data);
            break;
        case regInt16:
            word = static_cast<std::uint32_t>(GetInt16(data));
            break;
        case regUInt16:
            word = GetUInt16(data);
            break;
        case regBool:
            // A nonzero first byte is normalised, so a written 2 reads back as 1.
            word = GetBool(data) ? 1u : 0u;
            break;
        default:
            // Serves both 32-bit integers and the float, whose bits pass through unchanged.
            word = GetUInt32(data);
            break;
        }
        // Only the word changes; m_value keeps its initial number and serves for its size.
        m_word.store(word, std::memory_order_release);
        return regWriteDone;
    }
    case regInt64:
    case regUInt64:
        // Unlike Read, Write takes no halves: 4 bytes are refused at offset 0 for their length and
        // at offset 4 for their offset.
        if (offset != 0 && length != 8)
            return regBadOffset;
        if (length < 8)
            return regBadLength;
        m_value.slot.u64 = GetUInt64(data);
        return regWriteDone;
    case regFlt64:
        if (length < 8)
            return regBadLength;
        m_value.slot.f64 = GetFlt64(data);
        return regWriteDone;
    case regString:
    case regWString:
    case regBytes:
        if (std::uint64_t(offset) + length > m_length)
            return regBadLength;
        // A partial write changes just the bytes it covers; the rest of the field keeps its
        // content.
        std::memcpy(m_value.slot.buffer + offset, data, length);
        return regWriteDone;
    default:
        return regBadLength;
    }
}

// ---- CRegisterHandler ------------------------------------------------------------------------

CRegisterHandler::~CRegisterHandler() {
    // The handler owns its registers, so pointers got from FindRegister end with it.
    for (IRegister* reg : m_registers)
        delete reg;
}

// Takes ownership whatever the outcome: the register is kept, or deleted when its start address is
// taken or the insertion runs out of memory. The caller must not use the pointer after a refusal.
// The list stays sorted by start address, which FindRegister's binary search depends on.
void CRegisterHandler::AddRegister(IRegister* reg) {
    if (!reg)
        return;
    const std::uint32_t start = reg->address();
    auto at = std::lower_bound(
        m_registers.begin(), m_registers.end(), start,
        [](const IRegister* held, std::uint32_t address) { return held->address() < address; });
    // The search gives the first register starting at or above the new one, so only this one can
    // have the same start.
    if (at != m_registers.end() && (*at)->address() == start) {
        LOG_ERROR("CRegisterHandler::AddRegister: Duplicate register with address=%08X", start);
        delete reg;
        return;
    }
    try {
        m_registers.insert(at, reg);
    } catch (const std::bad_alloc&) {
        delete reg;
        throw;
    }
}

// With 4-byte registers at 0x100 and 0x110, address 0x102 finds the first. Address 0x108 picks the
// same candidate, which does not cover it, so the answer is null.
IRegister* CRegisterHandler::FindRegister(unsigned int address) const {
    // The last register whose start is at or below the address; it covers the address or none
    // does (a gap between registers is no register).
    auto after =
        std::upper_bound(m_registers.begin(), m_registers.end(), address,
                         [](std::uint32_t value, const IRegister* held) { return value < held->address(); });
    if (after == m_registers.begin())
        return nullptr;
    IRegister* candidate = *(after - 1);
    return candidate->Covers(address) ? candidate : nullptr;
}

tyx::CString CRegisterHandler::GetRegisterName(unsigned int address) const {
    const IRegister* reg = FindRegister(address);
    return reg ? reg->name() : tyx::CString("Not Found");
}

// An unknown address zeroes the caller's buffer, while a refusal by the register itself leaves it
// as it was. Both answer false.
bool CRegisterHandler::Read(unsigned int address, void* buffer, unsigned int length) {
    IRegister* reg = FindRegister(address);
    if (!reg) {
        LOG_ERROR("CRegisterHandler::Read: reg addr 0x%08X doesn't exist.", address);
        if (buffer && length)
            std::memset(buffer, 0, length);
        return false;
    }
    if (!buffer)
        return false;
    // FindRegister returns only a register starting at or below the address, so the subtraction
    // cannot go negative.
    const auto offset = static_cast<unsigned short>(address - reg->address());
    return reg->Read(static_cast<unsigned char*>(buffer), offset, length) == regReadDone;
}

bool CRegisterHandler::Write(unsigned int address, const void* data, unsigned int length) {
    IRegister* reg = FindRegister(address);
    if (!reg) {
        LOG_ERROR("CRegisterHandler::Write: reg addr 0x%08X doesn't exist.", address);
        return false;
    }
    if (!data)
        return false;
    const auto offset = static_cast<unsigned short>(address - reg->address());
    // The register's reason code is reduced to success or failure here.
    return reg->Write(static_cast<const unsigned char*>(data), offset, length) == regWriteDone;
}

// ---- LOG_ERROR -------------------------------------------------------------------------------

void LOG_ERROR(const char* format, ...) {
    tyx::CString text;
    va_list args;
    va_start(args, format);
    text.FormatV(format, args);
    va_end(args);
    text += "\n";
    tyx::logger().WriteUnformatted(text.c_str());
}

} // namespace tyx
