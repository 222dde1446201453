#pragma once
// The interpreter's register kinds: the raw Register and the IntReg, MaskedIntReg (and
// StructEntry), FloatReg and StringReg built on it. They compute an address and a byte count,
// move the bytes through the interpreter's port and keep a cache by their cache mode.
#include "TinyFeature.h"

#include <vector>

namespace tyx::cam::gic {

class CTinyRegister : public CTinyFeature, public virtual IRegister {
public:
    enum ECacheMode : std::uint32_t { cmNoCache = 0, cmWriteThrough = 1, cmWriteAround = 2 };
    // Bytes of the largest string or raw register value that is read whole.
    static constexpr std::int64_t kMaxValueLength = 1 << 20;

    explicit CTinyRegister(EFeatureType kind = ftRegister) : CTinyFeature(kind) {}

    const TiXmlElement* Load(const TiXmlElement* element, TTinyFeatureList& features) override;
    void Fixup(const TTinyFeatureMap& map) override;
    void invalidate() override { m_cacheValid = false; }

    std::int64_t length() override;
    void Read(void* buffer, std::uint32_t count) override;
    void Write(const void* buffer, std::uint32_t count) override;

    void SetPort(IPort* port) { m_port = port; }
    std::uint32_t cacheMode() const { return m_cacheMode; }

protected:
    // The register part of the loading rule, from the cursor the common part left.
    const TiXmlElement* LoadRegisterPart(const TiXmlElement* cursor, TTinyFeatureList& features);
    // Reads or writes a 2-, 4- or 8-byte integer in the register's byte order; the read value is
    // sign- or zero-extended.
    std::int64_t ReadInteger(bool bigEndian, bool isSigned);
    void WriteInteger(std::int64_t value, bool bigEndian);

    IInteger* m_pAddress = nullptr;
    IInteger* m_pLength = nullptr;
    std::int64_t m_address = 0;
    std::int64_t m_length = 0;
    tyx::CString m_pAddressName;
    tyx::CString m_pLengthName;
    IPort* m_port = nullptr;
    std::uint32_t m_cacheMode = cmWriteThrough;
    bool m_cacheValid = false;
    std::vector<std::uint8_t> m_cache;
    // "pIndex": the address moves by the index node's value times the offset.
    IInteger* m_pIndex = nullptr;
    IInteger* m_pIndexOffset = nullptr;
    tyx::CString m_pIndexName;
    tyx::CString m_pIndexOffsetName;
    std::int64_t m_indexOffset = 1;

private:
    std::int64_t Address();
};

class CTinyIntegerReg : public CTinyRegister, public virtual IInteger {
public:
    CTinyIntegerReg() : CTinyRegister(ftInteger) {}
    const TiXmlElement* Load(const TiXmlElement* element, TTinyFeatureList& features) override;
    std::int64_t value() override;
    void setValue(std::int64_t value) override;
    std::int64_t maxValue() override;
    std::int64_t minValue() override;
    std::int64_t increment() override { return 1; }
    ERepresentation representation() override { return repPureNumber; }

private:
    std::uint32_t m_byteOrder = 0; // 1 little-endian, 0 big-endian
    std::uint32_t m_sign = 0;      // 0 signed, 1 unsigned
};

class CTinyMaskedIntegerReg : public CTinyRegister, public virtual IInteger {
public:
    CTinyMaskedIntegerReg() : CTinyRegister(ftInteger) {}
    const TiXmlElement* Load(const TiXmlElement* element, TTinyFeatureList& features) override;
    std::int64_t value() override;
    void setValue(std::int64_t value) override;
    std::int64_t maxValue() override { return m_max; }
    std::int64_t minValue() override { return m_min; }
    std::int64_t increment() override { return 1; }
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

class CTinyFloatReg : public CTinyRegister, public virtual IFloat {
public:
    CTinyFloatReg() : CTinyRegister(ftFloat) {}
    const TiXmlElement* Load(const TiXmlElement* element, TTinyFeatureList& features) override;
    double value() override;
    void setValue(double value) override;
    double maxValue() override;
    double minValue() override;
    double increment() override { return 1.0; }
    bool hasIncrement() override { return false; }
    ERepresentation representation() override { return repPureNumber; }

private:
    std::uint32_t m_byteOrder = 0;
};

class CTinyStringReg : public CTinyRegister, public virtual IString {
public:
    CTinyStringReg() : CTinyRegister(ftString) {}
    tyx::CString value() override;
    void setValue(const char* value) override;

private:
    std::uint32_t ValueLength();
};

} // namespace tyx::cam::gic
