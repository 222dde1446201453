// The node base: the common elements, the common resolution and the access-mode rules.
#include "TinyFeature.h"

#include "TinyNodeKinds.h"

#include "NumberText.h"

#include <stdexcept>

namespace tyx::cam::gic {

EFeatureAccessMode ImposedAccessMode(EFeatureAccessMode a, EFeatureAccessMode b) {
    if (a == b)
        return a;
    if (a == amNI || b == amNI)
        return amNI;
    if (a == amNA || b == amNA)
        return amNA;
    if ((a == amRO && b == amWO) || (a == amWO && b == amRO))
        return amNA;
    if (a == amRO || b == amRO)
        return amRO;
    return amWO;
}

tyx::CString ElementText(const TiXmlElement* element) {
    const char* text = element ? element->GetText() : nullptr;
    return text ? tyx::CString(text) : tyx::CString();
}

bool CTinyCursor::At(const char* name) const {
    return m_element && m_element->ValueStr() == name;
}

bool CTinyCursor::Take(const char* name, tyx::CString& text) {
    if (!At(name))
        return false;
    text = ElementText(m_element);
    m_element = m_element->NextSiblingElement();
    return true;
}

bool CTinyCursor::Skip(const char* name) {
    if (!At(name))
        return false;
    m_element = m_element->NextSiblingElement();
    return true;
}

const TiXmlElement* CTinyCursor::TakeElement(const char* name) {
    if (!At(name))
        return nullptr;
    const TiXmlElement* taken = m_element;
    m_element = m_element->NextSiblingElement();
    return taken;
}

namespace {
// Deepest chain of node-to-node references one call may follow.
constexpr int kMaxReferenceDepth = 64;
thread_local int t_depth = 0;
} // namespace

CTinyDepthGuard::CTinyDepthGuard() {
    if (++t_depth > kMaxReferenceDepth) {
        --t_depth;
        throw std::runtime_error("Node references form a cycle.");
    }
}

CTinyDepthGuard::~CTinyDepthGuard() {
    --t_depth;
}

CTinyFeature::~CTinyFeature() = default;

EFeatureAccessMode ParseAccessMode(const tyx::CString& text) {
    static const char* const kWords[] = {"RO", "WO", "RW", "NA", "NI"};
    for (std::uint32_t i = 0; i < 5; ++i)
        if (text == kWords[i])
            return static_cast<EFeatureAccessMode>(i);
    throw std::runtime_error("Unrecognized access mode");
}

std::uint32_t ParseSign(const tyx::CString& text) {
    if (text == "Signed")
        return 0;
    if (text == "Unsigned")
        return 1;
    throw std::runtime_error("Unrecognized integer sign");
}

std::uint32_t ParseEndianess(const tyx::CString& text, const char* error) {
    if (text == "LittleEndian")
        return 1;
    if (text == "BigEndian")
        return 0;
    throw std::runtime_error(error);
}

const TiXmlElement* CTinyFeature::Load(const TiXmlElement* element, TTinyFeatureList&) {
    if (const char* name = element->Attribute("Name"))
        m_name = name;
    CTinyCursor c(element->FirstChildElement());
    tyx::CString text;
    c.Skip("Extension");
    c.Take("ToolTip", m_tooltip);
    c.Take("Description", m_description);
    c.Take("DisplayName", m_displayName);
    if (c.Take("Visibility", text)) {
        static const char* const kWords[] = {"Beginner", "Expert", "Guru", "Invisible"};
        std::uint32_t i = 0;
        while (i < 4 && text != kWords[i])
            ++i;
        if (i == 4)
            throw std::runtime_error("Unrecognized visibility");
        m_visibility = i;
    }
    if (c.Take("EventID", text))
        m_eventId = detail::ParseHex(text.c_str());
    c.Take("pIsImplemented", m_pIsImplementedName);
    c.Take("pIsAvailable", m_pIsAvailableName);
    c.Take("pIsLocked", m_pIsLockedName);
    c.Skip("pBlockPolling");
    if (c.Take("ImposedAccessMode", text))
        m_accessMode = ParseAccessMode(text);
    for (const char* skipped : {"pAlias", "pCastAlias", "IsDeprecated", "Streamable", "pError", "DocuURL"})
        c.Skip(skipped);
    return c.element();
}

void CTinyFeature::Fixup(const TTinyFeatureMap& map) {
    if (!m_pIsImplementedName.empty())
        m_pIsImplemented = map.at(m_pIsImplementedName).get();
    if (!m_pIsAvailableName.empty())
        m_pIsAvailable = map.at(m_pIsAvailableName).get();
    if (!m_pIsLockedName.empty())
        m_pIsLocked = map.at(m_pIsLockedName).get();
    for (const tyx::CString& n : m_invalidatorNames) {
        auto* node = dynamic_cast<CTinyFeature*>(map.at(n).get());
        if (!node)
            throw std::runtime_error("Invalidator references non-existant node");
        node->m_dependents.push_back(this);
    }
    for (const tyx::CString& n : m_selectedNames) {
        IFeature* selected = map.at(n).get();
        if (!dynamic_cast<CTinyFeature*>(selected))
            throw std::runtime_error("Selected references non-existant node");
        m_dependents.push_back(selected);
    }
}

namespace {
// A switch node reads as false: an integer 0 or a boolean false.
bool SwitchIsFalse(IFeature* node) {
    if (auto* i = dynamic_cast<ITinyInteger*>(node))
        return i->InternalValue() == 0;
    if (auto* b = dynamic_cast<ITinyBoolean*>(node))
        return !b->InternalValue();
    return false;
}
bool SwitchIsTrue(IFeature* node) {
    if (auto* i = dynamic_cast<ITinyInteger*>(node))
        return i->InternalValue() != 0;
    if (auto* b = dynamic_cast<ITinyBoolean*>(node))
        return b->InternalValue();
    return false;
}
} // namespace

EFeatureAccessMode CTinyFeature::accessMode() {
    CTinyDepthGuard guard;
    if (m_pIsImplemented && SwitchIsFalse(m_pIsImplemented))
        return amNI;
    if (m_pIsAvailable && SwitchIsFalse(m_pIsAvailable))
        return amNA;
    if (m_pIsLocked && SwitchIsTrue(m_pIsLocked))
        return m_accessMode == amWO ? amNA : amRO;
    return m_accessMode;
}

EFeatureAccessMode CTinyFeature::CombinedAccessMode(IFeature* pValue) {
    const EFeatureAccessMode own = CTinyFeature::accessMode();
    if (!pValue)
        return own;
    CTinyDepthGuard guard;
    return ImposedAccessMode(own, NodeAccessMode(pValue));
}

EFeatureAccessMode NodeAccessMode(IFeature* node) {
    if (auto* tiny = dynamic_cast<CTinyFeature*>(node))
        return tiny->accessMode();
    if (!node->isImplemented())
        return amNI;
    if (!node->isAvailable())
        return amNA;
    const bool r = node->isReadable(), w = node->isWritable();
    return r && w ? amRW : r ? amRO : w ? amWO : amNA;
}

namespace {
bool AvailableIn(EFeatureAccessMode m) {
    return m != amNA && m != amNI;
}
bool ReadableIn(EFeatureAccessMode m) {
    return m == amRO || m == amRW;
}
bool WritableIn(EFeatureAccessMode m) {
    return m == amWO || m == amRW;
}
} // namespace

bool CTinyFeature::Readable() {
    return ReadableIn(accessMode());
}
bool CTinyFeature::Writable() {
    return WritableIn(accessMode());
}

bool CTinyFeature::isAvailable() {
    return Checked([&] { return AvailableIn(accessMode()); });
}
bool CTinyFeature::isReadable() {
    return Checked([&] { return Readable(); });
}
bool CTinyFeature::isWritable() {
    return Checked([&] { return Writable(); });
}
bool CTinyFeature::isImplemented() {
    return Checked([&] { return accessMode() != amNI; });
}

void CTinyFeature::CheckInvalidatedByWrite() {
    for (IFeature* d : m_dependents)
        if (auto* node = dynamic_cast<CTinyFeature*>(d))
            node->invalidate();
}

} // namespace tyx::cam::gic
