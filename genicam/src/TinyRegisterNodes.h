#pragma once
// The interpreter's register kinds: the raw Register and the IntReg, MaskedIntReg (and
// StructEntry), FloatReg and StringReg built on it. They compute an address and a byte count,
// move the bytes through the interpreter's port and keep a cache by their cache mode.
#include "TinyNodeKinds.h"

#include <vector>

namespace tyx::cam::gic {

// What every register kind shares: the address, the length, the port and the cache.
class CTinyRegister : public CTinyFeature, public ITinyRegister {
public:
    enum ECacheMode : std::uint32_t { cmNoCache = 0, cmWriteThrough = 1, cmWriteAround = 2 };
    // Bytes of the largest string or raw register value that is read whole.
    static constexpr std::int64_t kMaxValueLength = 1 << 20;

    explicit CTinyRegister(EFeatureType kind) : CTinyFeature(kind) {}

    const TiXmlElement* Load(const TiXmlElement* element, TTinyFeatureList& features) override;
    void Fixup(const TTinyFeatureMap& map) override;
    void invalidate() override { m_cacheValid = false; }

    std::int64_t InternalLength() override;
    void InternalRead(void* buffer, std::uint32_t count) override;
    void InternalWrite(const void* buffer, std::uint32_t count) override;

    void SetPort(IPort* port) { m_port = port; }
    std::uint32_t cacheMode() const { return m_cacheMode; }

protected:
    // The register part of the loading rule, from the cursor the common part left.
    const TiXmlElement* LoadRegisterPart(const TiXmlElement* cursor, TTinyFeatureList& features);
    // Reads or writes a 2-, 4- or 8-byte integer in the register's byte order; the read value is
    // sign- or zero-extended.
    std::int64_t ReadInteger(bool bigEndian, bool isSigned);
    void WriteInteger(std::int64_t value, bool bigEndian);

    ITinyInteger* m_pAddress = nullptr;
    ITinyInteger* m_pLength = nullptr;
    std::int64_t m_address = 0;
    std::int64_t m_length = 0;
    tyx::CString m_pAddressName;
    tyx::CString m_pLengthName;
    IPort* m_port = nullptr;
    std::uint32_t m_cacheMode = cmWriteThrough;
    bool m_cacheValid = false;
    std::vector<std::uint8_t> m_cache;
    // "pIndex": the address moves by the index node's value times the offset.
    ITinyInteger* m_pIndex = nullptr;
    ITinyInteger* m_pIndexOffset = nullptr;
    tyx::CString m_pIndexName;
    tyx::CString m_pIndexOffsetName;
    std::int64_t m_indexOffset = 1;

private:
    std::int64_t Address();
};

// The raw Register: the bytes themselves.
class CTinyRawRegister : public TCheckedRegister<CTinyRegister> {
public:
    CTinyRawRegister() : TCheckedRegister(ftRegister) {}
};

class CTinyIntegerReg : public TCheckedInteger<CTinyRegister> {
public:
    CTinyIntegerReg() : TCheckedNumber(ftInteger) {}
    const TiXmlElement* Load(const TiXmlElement* element, TTinyFeatureList& features) override;
    std::int64_t InternalValue() override;
    void InternalSetValue(std::int64_t value) override;
    std::int64_t InternalMax() override;
    std::int64_t InternalMin() override;
    std::int64_t InternalInc() override { return 1; }
    ERepresentation representation() override { return repPureNumber; }

private:
    std::uint32_t m_byteOrder = 0; // 1 little-endian, 0 big-endian
    std::uint32_t m_sign = 0;      // 0 signed, 1 unsigned
};

class CTinyMaskedIntegerReg : public TCheckedInteger<CTinyRegister> {
public:
    CTinyMaskedIntegerReg() : TCheckedNumber(ftInteger) {}
    const TiXmlElement* Load(const TiXmlElement* element, TTinyFeatureList& features) override;
    std::int64_t InternalValue() override;
    void InternalSetValue(std::int64_t value) override;
    std::int64_t InternalMax() override { return m_max; }
    std::int64_t InternalMin() override { return m_min; }
    std::int64_t InternalInc() override { return 1; }
    ERepresentation representation() override { return repPureNumber; }

private:
    const TiXmlElement* LoadHelper(const TiXmlElement* cursor);
    const TiXmlElement* LoadParts(const TiXmlElement* element, TTinyFeatureList& features);

    std::uint32_t m_byteOrder = 0;
    std::uint32_t m_sign = 0;
    std::int64_t m_lsb = 0;
    std::int64_t m_msb = 0;
    std::int64_t m_width = 1;
    std::int64_t m_min = 0;
    std::int64_t m_max = 1;
    std::int64_t m_mask = 1;
    std::int64_t m_shift = 0;
    std::int64_t m_signBit = 1;
};

class CTinyFloatReg : public TCheckedFloat<CTinyRegister> {
public:
    CTinyFloatReg() : TCheckedNumber(ftFloat) {}
    const TiXmlElement* Load(const TiXmlElement* element, TTinyFeatureList& features) override;
    double InternalValue() override;
    void InternalSetValue(double value) override;
    double InternalMax() override;
    double InternalMin() override;
    double InternalInc() override { return 1.0; }
    bool hasIncrement() override { return false; }
    ERepresentation representation() override { return repPureNumber; }

private:
    std::uint32_t m_byteOrder = 0;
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
