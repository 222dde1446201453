// Register: address and length, port traffic and the register cache.
#include "NumberText.h"
#include "TinyFormulaNodes.h"
#include "TinyRegisterNodes.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace tyx::cam::gic {

bool CTinyRegister::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) {
    switch (kind) {
    case elIntSwissKnife: {
        // An inline address formula is a node of its own, listed before its register.
        CTinyIntSwissKnife* node = NewTinyIntSwissKnife();
        tyx::TSharedPtr<IFeature> holder(static_cast<IFeature*>(node));
        node->Load(c, features);
        features.push_back(holder);
        m_inlineAddresses.push_back(node);
        return true;
    }
    case elAddress:
        m_address = static_cast<std::int64_t>(static_cast<std::uint64_t>(m_address) +
                                              static_cast<std::uint64_t>(ElementInt(c)));
        return true;
    case elpAddress:
        m_pAddressNames.push_back(ElementText(c));
        return true;
    case elpIndex: {
        // Each index with its own offset: none inherits another's.
        SIndex index;
        index.name = ElementText(c);
        if (const char* offset = c->Attribute("Offset")) {
            index.offset = detail::ParseInt(offset);
            index.hasOffset = true;
        } else if (const char* pOffset = c->Attribute("pOffset")) {
            index.offsetName = pOffset;
        }
        m_indexes.push_back(std::move(index));
        return true;
    }
    case elLength:
        m_length = ElementInt(c);
        return true;
    case elpLength:
        m_pLengthName = ElementText(c);
        return true;
    case elAccessMode:
        m_accessMode = ParseAccessMode(ElementWord(c), m_name);
        return true;
    case elCachable: {
        const std::string_view text = ElementWord(c);
        if (text == "NoCache")
            m_cacheMode = cmNoCache;
        else if (text == "WriteThrough")
            m_cacheMode = cmWriteThrough;
        else if (text == "WriteAround")
            m_cacheMode = cmWriteAround;
        else
            throw std::runtime_error("Unrecognized cacheable");
        return true;
    }
    case elpInvalidator:
        m_invalidatorNames.push_back(ElementText(c));
        return true;
    // Every register uses the interpreter's one port; nothing polls.
    case elpPort:
    case elPollingTime:
        return true;
    default:
        return CTinyFeature::LoadChild(kind, c, features);
    }
}

void CTinyRegister::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    m_pAddresses.clear();
    for (CTinyIntSwissKnife* formula : m_inlineAddresses) {
        formula->Fixup(map);
        m_pAddresses.push_back(formula);
    }
    for (const tyx::CString& n : m_pAddressNames)
        if (auto* node = ResolveValue<ITinyInteger>(map, n))
            m_pAddresses.push_back(node);
    if (!m_pLengthName.empty())
        m_pLength = ResolveValue<ITinyInteger>(map, m_pLengthName);
    for (SIndex& index : m_indexes) {
        index.node = ResolveNode(map, index.name);
        // A new index selects other bytes: the cached ones go stale.
        if (auto* node = dynamic_cast<CTinyFeature*>(index.node))
            node->dependents().push_back(this);
        if (!index.offsetName.empty())
            index.offsetNode = Resolve<ITinyInteger>(map, index.offsetName);
    }
}

std::int64_t CTinyRegister::InternalLength() {
    CTinyDepthGuard guard(this);
    if (m_pLength)
        m_length = m_pLength->InternalValue();
    return m_length;
}

std::int64_t CTinyRegister::Address() {
    CTinyDepthGuard guard(this);
    // In unsigned arithmetic: addresses wrap as the port's 64-bit addresses do.
    std::uint64_t address = static_cast<std::uint64_t>(m_address);
    for (ITinyInteger* node : m_pAddresses)
        address += static_cast<std::uint64_t>(node->InternalValue());
    for (const SIndex& index : m_indexes) {
        const std::int64_t offset = index.offsetNode  ? index.offsetNode->InternalValue()
                                    : index.hasOffset ? index.offset
                                                      : InternalLength();
        address += static_cast<std::uint64_t>(NodeInteger(index.node)) * static_cast<std::uint64_t>(offset);
    }
    return static_cast<std::int64_t>(address);
}

void CTinyRegister::InternalRead(void* buffer, std::uint32_t count) {
    if (m_cacheMode != cmNoCache && m_cacheValid && m_cache.size() >= count) {
        if (count != 0) // an empty cache has no data pointer to copy from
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

namespace {
void RequireIntegerLength(std::int64_t n) {
    if (n != 1 && n != 2 && n != 4 && n != 8)
        throw std::logic_error("Integer register length must be 1, 2, 4, or 8.");
}
} // namespace

std::uint64_t CTinyRegister::ReadInteger(bool bigEndian, bool isSigned) {
    const std::int64_t n = InternalLength();
    RequireIntegerLength(n);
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
    return raw;
}

void CTinyRegister::WriteInteger(std::int64_t value, bool bigEndian) {
    const std::int64_t n = InternalLength();
    RequireIntegerLength(n);
    std::uint8_t bytes[8];
    std::memcpy(bytes, &value, 8);
    if (bigEndian)
        std::reverse(bytes, bytes + n);
    InternalWrite(bytes, static_cast<std::uint32_t>(n));
}

} // namespace tyx::cam::gic
