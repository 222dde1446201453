// Arming and the header-field triggers: names resolve to codes against the header fields of the
// pixel type, and a code is tested on every packet while it is in force.
#include "tyx/ir/Recorder.h"
#include "tyx/ir/internal/RecorderPrivate.h"

namespace tyx::ir {

namespace {

constexpr std::uint32_t kInvertBit = 0x1000;

} // namespace

// The code of a field: its index (mod 256) + 1, with the invert bit; 0 when the recorder is not
// connected and armed, the trigger is off, or no header field has the name (letter case ignored).
std::uint32_t CRecorder::ResolveTrigger(const tyx::CString& field, bool invert, bool enabled) const {
    if (!d->m_connected.load() || !d->m_armed.load())
        return 0;
    tyx::TArray<tyx::CString> names;
    if (!GetTriggerFields(names))
        return 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].EqualsNoCase(field))
            return enabled ? static_cast<std::uint32_t>(i % 256) + 1 + (invert ? kInvertBit : 0) : 0;
    }
    return 0;
}

void CRecorder::SetStartTriggerField(const tyx::CString& field, bool invert, bool enabled) {
    std::lock_guard<std::mutex> lock(d->m_triggerLock);
    d->m_startField = field;
    d->m_startInvert = invert;
    d->m_startEnabled = enabled;
    const std::uint32_t code = ResolveTrigger(field, invert, enabled);
    d->m_lastStartCode.store(code);
    d->m_startCode.store(code);
}

void CRecorder::SetStopTriggerField(const tyx::CString& field, bool invert, bool enabled) {
    std::lock_guard<std::mutex> lock(d->m_triggerLock);
    d->m_stopField = field;
    d->m_stopInvert = invert;
    d->m_stopEnabled = enabled;
    d->m_stopCode.store(ResolveTrigger(field, invert, enabled));
}

void CRecorder::Arm() {
    d->m_armed.store(true);
    tyx::CString start, stop;
    bool startInvert, startEnabled, stopInvert, stopEnabled;
    {
        std::lock_guard<std::mutex> lock(d->m_triggerLock);
        start = d->m_startField;
        startInvert = d->m_startInvert;
        startEnabled = d->m_startEnabled;
        stop = d->m_stopField;
        stopInvert = d->m_stopInvert;
        stopEnabled = d->m_stopEnabled;
    }
    SetStartTriggerField(start, startInvert, startEnabled);
    SetStopTriggerField(stop, stopInvert, stopEnabled);
}

void CRecorder::Disarm() {
    d->m_startCode.store(0);
    d->m_stopCode.store(0);
    d->m_lastStartCode.store(0);
    d->m_armed.store(false);
}

// A field that the filter cannot read does not fire; a level that stays true fires at every test.
bool CRecorder::Fires(const SGeometry& g, std::uint32_t code, const void* data, unsigned int size) const {
    if (code == 0 || !g.triggerFilter)
        return false;
    bool value = false;
    std::uint16_t second = 0;
    const auto index = static_cast<std::uint8_t>((code - 1) % 256);
    if (!g.triggerFilter->CheckForTrigger(data, size, g.pixelType, g.width, g.height, g.framesPerPacket,
                                          index, value, second))
        return false;
    return (code & kInvertBit) ? !value : value;
}

} // namespace tyx::ir
