// Register: address and length, port traffic and the register cache.
#include "NumberText.h"
#include "TinyFormulaNodes.h"
#include "TinyRegisterNodes.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tyx::cam::gic {

const TiXmlElement* CTinyRegister::Load(const TiXmlElement* element, TTinyFeatureList& features) {
    return LoadRegisterPart(CTinyFeature::Load(element, features), features);
}

const TiXmlElement* CTinyRegister::LoadRegisterPart(const TiXmlElement* cursor, TTinyFeatureList& features) {
    CTinyCursor c(cursor);
    tyx::CString text;
    if (const TiXmlElement* formula = c.TakeElement("IntSwissKnife")) {
        // An inline address formula is a node of its own, listed before its register.
        CTinyIntSwissKnife* node = NewTinyIntSwissKnife();
        tyx::TSharedPtr<IFeature> holder(static_cast<IFeature*>(node));
        node->Load(formula, features);
        features.push_back(holder);
        m_pAddressName = node->name();
    }
    if (c.Take("Address", text))
        m_address = detail::ParseInt(text.c_str());
    c.Take("pAddress", m_pAddressName);
    if (const TiXmlElement* index = c.TakeElement("pIndex")) {
        m_pIndexName = ElementText(index);
        if (const char* offset = index->Attribute("Offset"))
            m_indexOffset = detail::ParseInt(offset);
        else if (const char* pOffset = index->Attribute("pOffset"))
            m_pIndexOffsetName = pOffset;
    }
    if (c.Take("Length", text))
        m_length = detail::ParseInt(text.c_str());
    c.Take("pLength", m_pLengthName);
    if (c.Take("AccessMode", text))
        m_accessMode = ParseAccessMode(text);
    c.Skip("pPort");
    if (c.Take("Cachable", text)) {
        if (text == "NoCache")
            m_cacheMode = cmNoCache;
        else if (text == "WriteThrough")
            m_cacheMode = cmWriteThrough;
        else if (text == "WriteAround")
            m_cacheMode = cmWriteAround;
        else
            throw std::runtime_error("Unrecognized cacheable");
    }
    c.Skip("PollingTime");
    while (c.Take("pInvalidator", text))
        m_invalidatorNames.push_back(text);
    return c.element();
}

void CTinyRegister::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    if (!m_pAddressName.empty())
        m_pAddress = ResolveAs<ITinyInteger>(map, m_pAddressName);
    if (!m_pLengthName.empty())
        m_pLength = ResolveAs<ITinyInteger>(map, m_pLengthName);
    if (!m_pIndexName.empty()) {
        IFeature* index = map.at(m_pIndexName).get();
        m_pIndex = dynamic_cast<ITinyInteger*>(index);
        // A new index selects other bytes: the cached ones go stale.
        if (auto* node = dynamic_cast<CTinyFeature*>(index))
            node->dependents().push_back(this);
    }
    if (!m_pIndexOffsetName.empty())
        m_pIndexOffset = ResolveAs<ITinyInteger>(map, m_pIndexOffsetName);
}

std::int64_t CTinyRegister::InternalLength() {
    CTinyDepthGuard guard;
    if (m_pLength)
        m_length = m_pLength->InternalValue();
    return m_length;
}

std::int64_t CTinyRegister::Address() {
    CTinyDepthGuard guard;
    if (m_pAddress)
        m_address = m_pAddress->InternalValue();
    std::uint64_t address = static_cast<std::uint64_t>(m_address);
    if (m_pIndex) {
        const std::int64_t offset = m_pIndexOffset ? m_pIndexOffset->InternalValue() : m_indexOffset;
        address += static_cast<std::uint64_t>(m_pIndex->InternalValue()) * static_cast<std::uint64_t>(offset);
    }
    return static_cast<std::int64_t>(address);
}

void CTinyRegister::InternalRead(void* buffer, std::uint32_t count) {
    if (m_cacheMode != cmNoCache && m_cacheValid && m_cache.size() >= count) {
        std::memcpy(buffer, m_cache.data(), count);
        return;
    }
    const std::int64_t address = Address();
    if (!m_port || !m_port->Read(static_cast<std::uint64_t>(address), buffer, count))
        throw std::runtime_error("Read failed.");
    if (m_cacheMode != cmNoCache) {
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        m_cache.assign(bytes, bytes + count);
        m_cacheValid = true;
    }
}

void CTinyRegister::InternalWrite(const void* buffer, std::uint32_t count) {
    const std::int64_t address = Address();
    if (!m_port || !m_port->Write(static_cast<std::uint64_t>(address), buffer, count))
        throw std::runtime_error("Write failed.");
    CheckInvalidatedByWrite();
    if (m_cacheMode == cmWriteThrough) {
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        m_cache.assign(bytes, bytes + count);
        m_cacheValid = true;
    } else if (m_cacheMode == cmWriteAround) {
        m_cacheValid = false;
    }
}

std::int64_t CTinyRegister::ReadInteger(bool bigEndian, bool isSigned) {
    const std::int64_t n = InternalLength();
    if (n != 2 && n != 4 && n != 8)
        throw std::logic_error("Integer register length must be 2, 4, or 8.");
    std::uint8_t bytes[8] = {};
    InternalRead(bytes, static_cast<std::uint32_t>(n));
    if (bigEndian)
        std::reverse(bytes, bytes + n);
    std::uint64_t raw = 0;
    std::memcpy(&raw, bytes, static_cast<std::size_t>(n));
    if (n < 8) {
        const unsigned bits = static_cast<unsigned>(n) * 8;
        const std::uint64_t signBit = std::uint64_t(1) << (bits - 1);
        if (isSigned && (raw & signBit))
            raw |= ~((std::uint64_t(1) << bits) - 1);
    }
    return static_cast<std::int64_t>(raw);
}

void CTinyRegister::WriteInteger(std::int64_t value, bool bigEndian) {
    const std::int64_t n = InternalLength();
    if (n != 2 && n != 4 && n != 8)
        throw std::logic_error("Integer register length must be 2, 4, or 8.");
    std::uint8_t bytes[8];
    std::memcpy(bytes, &value, 8);
    if (bigEndian)
        std::reverse(bytes, bytes + n);
    InternalWrite(bytes, static_cast<std::uint32_t>(n));
}

} // namespace tyx::cam::gic
