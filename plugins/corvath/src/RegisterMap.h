#pragma once
// The in-memory register map behind the emulated camera's GenICam port: a tagged value, the
// register interface, a generic register holding one value, and the address-ordered map that owns
// the registers and routes reads and writes to the register covering an address.
//
// A register covers [address, address + length). An access that starts inside a register reaches
// it at the offset from its start. Register Read answers 0 on success and Write answers 1 (not 0);
// the map turns exactly these two values into true.
//
// Threads: the map has no lock. The set of registers is fixed once it has been filled, so lookups
// need none; a value of 32 bits or less lives in one std::atomic<uint32_t> word, so a thread that
// reads a register while another writes it sees the old or the new word, never a mixture. Wider
// values and texts belong to one thread at a time.
#include "tyx/String.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace tyx {

enum EAccess : std::uint32_t {
    accessReadOnly = 0,
    accessWriteOnly = 1,
    accessReadWrite = 2,
};

// The kind of a value; the comment gives its byte size.
enum ERegisterType : std::uint32_t {
    regInt8 = 0,     // 1
    regUInt8 = 1,    // 1
    regInt16 = 2,    // 2
    regUInt16 = 3,   // 2
    regInt32 = 4,    // 4
    regUInt32 = 5,   // 4
    regInt64 = 6,    // 8
    regUInt64 = 7,   // 8
    regFlt32 = 8,    // 4
    regFlt64 = 9,    // 8
    regString = 10,  // its byte count
    regWString = 11, // 2 per character (16-bit units)
    regBytes = 12,   // its byte count
    regBool = 13,    // 1
};

// Result codes of IRegister::Read and Write.
enum ERegisterResult : unsigned char {
    regReadDone = 0,
    regWriteDone = 1,
    regBadOffset = 65,
    regReadOnly = 67,
    regWriteOnly = 68,
    // The access runs past the register's end, or is shorter than the scalar it moves.
    regBadLength = 69,
};

// A tagged value: a scalar in one 8-byte slot, or a buffer that the value owns (texts, wide texts
// and raw bytes).
struct SValue {
    ERegisterType type;
    union {
        std::int64_t i64;
        std::uint64_t u64;
        float f32;
        double f64;
        unsigned char* buffer;
    } slot;
    // Byte count of the buffer for texts and raw bytes, character count for wide texts.
    std::uint64_t count;

    SValue(bool value);
    SValue(signed char value);
    SValue(unsigned char value);
    SValue(short value);
    SValue(unsigned short value);
    SValue(int value);
    SValue(unsigned int value);
    SValue(long long value);
    SValue(unsigned long long value);
    SValue(float value);
    SValue(double value);
    // A text. size all ones: a copy of the text with its terminating zero. Any other size: exactly
    // that many bytes, at most size characters of the text, zero-filled (a text of size characters
    // or more gets no terminating zero).
    SValue(const char* text, unsigned long size);
    // A wide text held as 16-bit units, by the same rule counted in characters.
    SValue(const wchar_t* text, unsigned long count);
    // A copy of size raw bytes.
    SValue(const void* data, unsigned long size);

    SValue(const SValue& other);
    SValue& operator=(const SValue& other);
    ~SValue();

    // The byte size of the kind (the buffer's for texts and bytes); 0 for a kind outside the table.
    std::uint32_t size() const;
    bool hasBuffer() const { return type == regString || type == regWString || type == regBytes; }

private:
    void CopyFrom(const SValue& other);
    void Release();
};

class IRegister {
public:
    IRegister(std::uint32_t address, std::uint32_t length, const tyx::CString& name, EAccess access,
              ERegisterType type);
    virtual ~IRegister();
    IRegister(const IRegister&) = delete;
    IRegister& operator=(const IRegister&) = delete;

    // Copy length bytes of the register from offset into buffer; an ERegisterResult.
    virtual unsigned char Read(unsigned char* buffer, unsigned short offset, unsigned int length) = 0;
    // Store length bytes of data into the register at offset; an ERegisterResult.
    virtual unsigned char Write(const unsigned char* data, unsigned short offset, unsigned int length) = 0;

    std::uint32_t address() const { return m_address; }
    const tyx::CString& name() const { return m_name; }
    EAccess access() const { return m_access; }
    std::uint32_t length() const { return m_length; }
    ERegisterType type() const { return m_type; }
    bool Covers(std::uint32_t address) const {
        return address >= m_address && address - m_address < m_length;
    }

protected:
    std::uint32_t m_address;
    tyx::CString m_name;
    EAccess m_access;
    std::uint32_t m_length;
    ERegisterType m_type;
};

// A register holding one value, as a plain memory word or a fixed-size byte field: the value
// written is the value read back. Its length is the value's byte size, but at least 4.
class CGenericRegister : public IRegister {
public:
    CGenericRegister(std::uint32_t address, const tyx::CString& name, EAccess access, const SValue& value);

    unsigned char Read(unsigned char* buffer, unsigned short offset, unsigned int length) override;
    unsigned char Write(const unsigned char* data, unsigned short offset, unsigned int length) override;

private:
    // Kinds 0 to 5, 8 and 13 travel as one 32-bit word.
    static bool IsWordKind(ERegisterType type);

    SValue m_value;
    // The current value of a word kind, widened to 32 bits as Read hands it out (a float as its
    // bit pattern, a boolean as 0 or 1).
    std::atomic<std::uint32_t> m_word{0};
};

// The map: registers sorted by start address, no two at the same start; it owns them.
class CRegisterHandler {
public:
    CRegisterHandler() = default;
    ~CRegisterHandler();
    CRegisterHandler(const CRegisterHandler&) = delete;
    CRegisterHandler& operator=(const CRegisterHandler&) = delete;

    // Takes reg over and inserts it in address order. A register at the start address of one
    // already held is logged as a duplicate and destroyed. Registers must not overlap: only equal
    // starts are checked, the caller keeps the ranges apart.
    void AddRegister(IRegister* reg);
    // The register covering address, or null.
    IRegister* FindRegister(unsigned int address) const;
    // The name of the register covering address, "Not Found" when none does.
    tyx::CString GetRegisterName(unsigned int address) const;
    // True when the covering register's Read answered 0. A missing address is logged and
    // zero-fills length bytes of buffer.
    bool Read(unsigned int address, void* buffer, unsigned int length);
    // True when the covering register's Write answered 1. A missing address is logged.
    bool Write(unsigned int address, const void* data, unsigned int length);

    std::size_t size() const { return m_registers.size(); }

private:
    std::vector<IRegister*> m_registers;
};

// Formats the arguments printf-style, appends a line end and writes the text to the process log,
// whether or not the log is verbose.
void LOG_ERROR(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace tyx
