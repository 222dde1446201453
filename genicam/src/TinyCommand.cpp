// Command: writes its command number to pValue; done once pValue no longer reads that number.
#include "TinyValueNodes.h"

namespace tyx::cam::gic {

bool CTinyCommand::LoadChild(ETinyElement kind, const TiXmlElement* c, TTinyFeatureList& features) {
    switch (kind) {
    case elValue:
        m_value = ElementInt(c);
        return true;
    case elpValue:
        m_pValueName = ElementText(c);
        return true;
    case elCommandValue:
        m_commandValue = ElementInt(c);
        return true;
    case elpCommandValue:
        m_pCommandValueName = ElementText(c);
        return true;
    case elPollingTime:
        return true;
    default:
        return CTinyFeature::LoadChild(kind, c, features);
    }
}

void CTinyCommand::Fixup(const TTinyFeatureMap& map) {
    CTinyFeature::Fixup(map);
    if (!m_pValueName.empty())
        m_pValue = ResolveValue<ITinyInteger>(map, m_pValueName);
    if (!m_pCommandValueName.empty())
        m_pCommandValue = Resolve<ITinyInteger>(map, m_pCommandValueName);
}

std::int64_t CTinyCommand::CommandNumber() {
    if (m_pCommandValue)
        m_commandValue = m_pCommandValue->InternalValue();
    return m_commandValue;
}

void CTinyCommand::InternalExecute() {
    CTinyDepthGuard guard(this);
    m_value = CommandNumber();
    if (m_pValue)
        m_pValue->InternalSetValue(m_value);
    CheckInvalidatedByWrite();
}

bool CTinyCommand::InternalIsDone() {
    CTinyDepthGuard guard(this);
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
