// Command: writes its command number to pValue; done once pValue no longer reads that number.
#include "NumberText.h"
#include "TinyValueNodes.h"

namespace tyx::cam::gic {

const TiXmlElement* CTinyCommand::Load(const TiXmlElement* element, TTinyFeatureList& features) {
    CTinyCursor c(CTinyFeature::Load(element, features));
    tyx::CString text;
    if (c.Take("Value", text))
        m_value = detail::ParseInt(text.c_str());
    c.Take("pValue", m_pValueName);
    if (c.Take("CommandValue", text))
        m_commandValue = detail::ParseInt(text.c_str());
    c.Take("pCommandValue", m_pCommandValueName);
    c.Skip("PollingTime");
    return c.element();
}

void CTinyCommand::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    if (!m_pValueName.empty())
        m_pValue = ResolveAs<ITinyInteger>(map, m_pValueName);
    if (!m_pCommandValueName.empty())
        m_pCommandValue = ResolveAs<ITinyInteger>(map, m_pCommandValueName);
}

std::int64_t CTinyCommand::CommandNumber() {
    if (m_pCommandValue)
        m_commandValue = m_pCommandValue->InternalValue();
    return m_commandValue;
}

void CTinyCommand::InternalExecute() {
    CTinyDepthGuard guard;
    m_value = CommandNumber();
    if (m_pValue)
        m_pValue->InternalSetValue(m_value);
    CheckInvalidatedByWrite();
}

bool CTinyCommand::InternalIsDone() {
    CTinyDepthGuard guard;
    if (!Readable())
        return true;
    if (m_pValue) {
        // A register behind pValue is asked again rather than answered from its cache.
        if (auto* node = dynamic_cast<CTinyFeature*>(m_pValue))
            node->invalidate();
        m_value = m_pValue->InternalValue();
    }
    return m_value != CommandNumber();
}

} // namespace tyx::cam::gic
