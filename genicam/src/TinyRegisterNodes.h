#pragma once
// The interpreter's register kinds: the raw Register and the IntReg, MaskedIntReg (and
// StructEntry), FloatReg and StringReg built on it. They compute an address and a byte count,
// move the bytes through the interpreter's port and keep a cache by their cache mode.
#include "TinyNodeKinds.h"

#include <vector>

namespace tyx::cam::gic {

class CTinyIntSwissKnife;

// What every register kind shares: the address, the length, the port and the cache.
class CTinyRegister : public CTinyFeature, public ITinyRegister {
public:
    enum ECacheMode : std::uint32_t { cmNoCache = 0, cmWriteThrough = 1, cmWriteAround = 2 };
    // Bytes of the largest string or raw register value that is read whole.
    static constexpr std::int64_t kMaxValueLength = 1 << 20;

    explicit CTinyRegister(EFeatureType kind) : CTinyFeature(kind) {}

    bool LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) override;
    void Fixup(const TTinyFeatureMap& map) override;
    void invalidate() override { m_cacheValid = false; }

    std::int64_t InternalLength() override;
    void InternalRead(void* buffer, std::uint32_t count) override;
    void InternalWrite(const void* buffer, std::uint32_t count) override;

    void SetPort(IPort* port) { m_port = port; }
    std::uint32_t cacheMode() const { return m_cacheMode; }

protected:
    // Reads or writes a 1-, 2-, 4- or 8-byte integer in the register's byte order; the read word
    // is sign- or zero-extended to 64 bits.
    std::uint64_t ReadInteger(bool bigEndian, bool isSigned);
    void WriteInteger(std::int64_t value, bool bigEndian);

    // The address is the sum of every "Address" constant, every "pAddress" node and every inline
    // "IntSwissKnife", plus each "pIndex" node's value times its own offset.
    std::int64_t m_address = 0;
    tyx::TArray<tyx::CString> m_pAddressNames;
    tyx::TArray<ITinyInteger*> m_pAddresses;
    ITinyInteger* m_pLength = nullptr;
    std::int64_t m_length = 0;
    tyx::CString m_pLengthName;
    IPort* m_port = nullptr;
    std::uint32_t m_cacheMode = cmWriteThrough;
    bool m_cacheValid = false;
    std::vector<std::uint8_t> m_cache;
    // A "pIndex": the address moves by the index node's value times the offset, which is the
    // "Offset" attribute, the value of the "pOffset" node, or without either the register's
    // length (the index counts whole registers).
    struct SIndex {
        tyx::CString name;
        tyx::CString offsetName;
        IFeature* node = nullptr;
        ITinyInteger* offsetNode = nullptr;
        std::int64_t offset = 0;
        bool hasOffset = false;
    };
    std::vector<SIndex> m_indexes;

private:
    std::int64_t Address();
    // Inline address formulas, made while loading; their nodes are in the feature list, and the
    // register resolves them.
    tyx::TArray<CTinyIntSwissKnife*> m_inlineAddresses;
};

// The raw Register: the bytes themselves.
class CTinyRawRegister : public TCheckedRegister<CTinyRegister> {
public:
    CTinyRawRegister() : TCheckedRegister(ftRegister) {}
};

// What the integer registers share: the word's sign and byte order, little-endian and unsigned
// without "Endianess" and "Sign".
class CTinyIntegerWord : public CTinyRegister {
public:
    explicit CTinyIntegerWord(EFeatureType kind) : CTinyRegister(kind) {}
    bool LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) override;

protected:
    std::uint32_t m_byteOrder = 1; // 1 little-endian, 0 big-endian
    std::uint32_t m_sign = 1;      // 0 signed, 1 unsigned
};

class CTinyIntegerReg : public TCheckedInteger<CTinyIntegerWord> {
public:
    CTinyIntegerReg() : TCheckedNumber(ftInteger) {}
    std::int64_t InternalValue() override;
    void InternalSetValue(std::int64_t value) override;
    std::int64_t InternalMax() override;
    std::int64_t InternalMin() override;
    std::int64_t InternalInc() override { return 1; }
    ERepresentation representation() override { return repPureNumber; }
};

class CTinyMaskedIntegerReg : public TCheckedInteger<CTinyIntegerWord> {
public:
    CTinyMaskedIntegerReg() : TCheckedNumber(ftInteger) {}
    bool LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) override;
    std::int64_t InternalValue() override;
    void InternalSetValue(std::int64_t value) override;
    std::int64_t InternalMax() override { return m_max; }
    std::int64_t InternalMin() override { return m_min; }
    std::int64_t InternalInc() override { return 1; }
    ERepresentation representation() override { return repPureNumber; }
    // A structure entry reads its structure's children first, then its own.
    void Load(const TiXmlElement* element, TTinyFeatureList& features) override;

protected:
    void Loaded() override;

private:
    // Bits in a word of that many bytes.
    static std::int64_t WordBits(std::int64_t length);
    // How far the field lies above the word's lowest bit, by the byte order's bit numbers.
    unsigned Shift();

    std::int64_t m_lsb = 0;
    std::int64_t m_msb = 0;
    std::int64_t m_low = 0;
    std::int64_t m_high = 0;
    std::int64_t m_width = 1;
    std::int64_t m_min = 0;
    std::int64_t m_max = 1;
    std::int64_t m_mask = 1;
    std::int64_t m_signBit = 1;
};

class CTinyFloatReg : public TCheckedFloat<CTinyRegister> {
public:
    CTinyFloatReg() : TCheckedNumber(ftFloat) {}
    bool LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) override;
    double InternalValue() override;
    void InternalSetValue(double value) override;
    double InternalMax() override;
    double InternalMin() override;
    double InternalInc() override { return 1.0; }
    bool hasIncrement() override { return false; }
    ERepresentation representation() override { return repPureNumber; }

private:
    std::uint32_t m_byteOrder = 1;
};

class CTinyStringReg : public TCheckedString<CTinyRegister> {
public:
    CTinyStringReg() : TCheckedValue(ftString) {}
    tyx::CString InternalValue() override;
    void InternalSetValue(const char* value) override;

private:
    std::uint32_t ValueLength();
};

} // namespace tyx::cam::gic
