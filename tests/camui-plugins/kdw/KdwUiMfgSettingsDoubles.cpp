// The bodies of the camera of the manufacturing tab's settings sections of KdwUiMfgSettingsDoubles.h,
// compiled once for the test programs.
#include "KdwUiMfgSettingsDoubles.h"

namespace tyx::cam::test {

// Answers the settings reads of the manufacturing tab from scripted members, and lets voltage and
// filter writes change those members so that later reads show them. The camera's overrides call
// the base mock first and let its result decide whether the scripted values apply. Single values
// use one macro-made getter per table row, while calls with several outputs fill them together on
// a result of 0. Voltages are looked up by name and filter slots by number.
#define TYX_KDW_UI_MFG_GETTER(operation, type, member)                                                       \
    std::uint32_t CMfgSettingsCamera::operation(type* out) {                                                 \
        return Put(CKDWSDKMock::operation(out), out, member);                                                \
    }
TYX_KDW_UI_MFG_VALUES(TYX_KDW_UI_MFG_GETTER)
#undef TYX_KDW_UI_MFG_GETTER

CMfgSettingsCamera::CMfgSettingsCamera() = default;

CMfgSettingsCamera::~CMfgSettingsCamera() = default;

std::uint32_t CMfgSettingsCamera::GetNUCSetup(float* gainMin, float* gainMax, unsigned short* adMin,
                                              unsigned short* adMax, bool* detect) {
    // The five outputs are written together or not at all here: ads and gains each hold the
    // minimum at 0 and the maximum at 1.
    const std::uint32_t result = CKDWSDKMock::GetNUCSetup(gainMin, gainMax, adMin, adMax, detect);
    if (result == 0) {
        *gainMin = gains[0];
        *gainMax = gains[1];
        *adMin = ads[0];
        *adMax = ads[1];
        *detect = detectBadPixels;
    }
    return result;
}

std::uint32_t CMfgSettingsCamera::GetTwinklerSetup(bool* detect, unsigned int* frames,
                                                   unsigned short* delta) {
    const std::uint32_t result = CKDWSDKMock::GetTwinklerSetup(detect, frames, delta);
    if (result == 0) {
        *detect = twinklerDetect;
        *frames = twinklerFrames;
        *delta = twinklerDelta;
    }
    return result;
}

std::uint32_t CMfgSettingsCamera::GetNUCFlagConfig(float* maxTemp, float* delta, unsigned char* count,
                                                   unsigned int* timeout) {
    const std::uint32_t result = CKDWSDKMock::GetNUCFlagConfig(maxTemp, delta, count, timeout);
    if (result == 0) {
        *maxTemp = flagMaxTemp;
        *delta = stableDelta;
        *count = stableCount;
        *timeout = flagTimeout;
    }
    return result;
}

std::uint32_t CMfgSettingsCamera::MfgGetCoolerSetup(float* p, float* i, float* d, float* offset) {
    // The order in coolerSetup is that of the parameters: p, i, d, then offset at index 3.
    const std::uint32_t result = CKDWSDKMock::MfgGetCoolerSetup(p, i, d, offset);
    if (result == 0) {
        *p = coolerSetup[0];
        *i = coolerSetup[1];
        *d = coolerSetup[2];
        *offset = coolerSetup[3];
    }
    return result;
}

std::uint32_t CMfgSettingsCamera::ListVoltages(tyx::TArray<tyx::CString>& names) {
    const std::uint32_t result = CKDWSDKMock::ListVoltages(names);
    // Names are appended in the scripted order. They come from voltageNames, not from the entries
    // of voltages, so a test scripts both.
    if (result == 0)
        for (const std::string& name : voltageNames)
            names.push_back(tyx::CString(name.c_str()));
    return result;
}

std::uint32_t CMfgSettingsCamera::GetVoltageDisplayName(const char* name, char* buffer, int size) {
    // The name comes from the entry's displayName, not from the key, and size goes along with the
    // buffer as the caller gave it.
    return Text(CKDWSDKMock::GetVoltageDisplayName(name, buffer, size), voltages[name].displayName, buffer,
                size);
}

std::uint32_t CMfgSettingsCamera::GetVoltage(const char* name, float* volts) {
    // Reads the same entry that SetVoltage updates, so after an accepted write of 2.5 the next
    // read gives 2.5.
    return Put(CKDWSDKMock::GetVoltage(name, volts), volts, voltages[name].volts);
}

std::uint32_t CMfgSettingsCamera::GetVoltageEditable(const char* name, bool* editable) {
    return Put(CKDWSDKMock::GetVoltageEditable(name, editable), editable, voltages[name].editable);
}

std::uint32_t CMfgSettingsCamera::GetVoltageLimits(const char* name, float* minimum, float* maximum) {
    const std::uint32_t result = CKDWSDKMock::GetVoltageLimits(name, minimum, maximum);
    if (result == 0) {
        *minimum = voltages[name].minimum;
        *maximum = voltages[name].maximum;
    }
    return result;
}

std::uint32_t CMfgSettingsCamera::SetVoltage(const char* name, float volts) {
    const std::uint32_t result = CKDWSDKMock::SetVoltage(name, volts);
    // A failed write is neither logged nor stored. An accepted one is stored as given, without a
    // comparison with the entry's minimum and maximum.
    if (result == 0) {
        voltageWrites.emplace_back(name, volts);
        voltages[name].volts = volts;
    }
    return result;
}

std::uint32_t CMfgSettingsCamera::GetFilterIDInSlot(unsigned char slot, unsigned char* id) {
    const std::uint32_t result = CKDWSDKMock::GetFilterIDInSlot(slot, id);
    // The scripted failing slot and any error of the mock both end as 1, whatever the mock's own
    // code was. Otherwise slots 0 to 3 answer their scripted id, and a slot such as 5 answers id 0
    // with success.
    if (result != 0 || slot == failingSlot)
        return 1;
    *id = slot < 4 ? filterIDs[slot] : 0;
    return 0;
}

std::uint32_t CMfgSettingsCamera::SetFilterIDInSlot(unsigned char slot, unsigned char id) {
    const std::uint32_t result = CKDWSDKMock::SetFilterIDInSlot(slot, id);
    // A write to slot 4 or above returns the mock's result but stores nothing, which keeps the
    // index within the four slots that the read uses.
    if (result == 0 && slot < 4)
        filterIDs[slot] = id;
    return result;
}

std::uint32_t CMfgSettingsCamera::GetFilterInfoName(unsigned int id, char* buffer, int size) {
    // The size is logged before the mock's call, so the buffer size of a failed read is kept too.
    filterNameSizes.push_back(size);
    return Text(CKDWSDKMock::GetFilterInfoName(id, buffer, size), filterInfoNames[id], buffer, size);
}

} // namespace tyx::cam::test
