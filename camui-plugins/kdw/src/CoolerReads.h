#pragma once
// The reads that the Setup tab's cooler panel and the manufacturing tab's cooler section share:
// the cooler type as the user sees it, and the two temperatures shown beside it.
#include "PoolRead.h"

#include "kdw/kdwEnums.h"
#include "kdw/kdwSDK.h"

#include <QString>

// The SDK's cooler type of a detector cooler.
inline constexpr unsigned char kKdwDetectorCooler = 1;

// The cooler type: its text ("N/A" when unreadable, empty for a type the SDK does not name) and
// whether it cools the detector.
struct SCoolerType {
    QString text = QStringLiteral("N/A");
    bool detectorCooler = false;
};

inline SCoolerType ReadCoolerType(void* handle) {
    SCoolerType type;
    unsigned char code = 0;
    if (kdwMfgGetCoolerType(handle, &code) == 0) {
        const char* text = kdwCoolerTypeText(code);
        type.text = text ? QString::fromUtf8(text) : QString();
        type.detectorCooler = code == kKdwDetectorCooler;
    }
    return type;
}

// The cooled part's temperature: the detector's (FPA) for a detector cooler, else the flag's.
inline tyx::nullable<float> CooledTemperature(void* handle, bool detectorCooler) {
    return ReadValue<float>([&](float* value) {
        return detectorCooler ? kdwGetFPATemperature(handle, value) : kdwGetFlagTemperature(handle, value);
    });
}

// The third of the camera's three housing temperatures (front panel, air gap, internal).
inline tyx::nullable<float> InternalTemperature(void* handle) {
    return ReadValue<float>([&](float* internal) {
        float frontPanel = 0.0f, airGap = 0.0f;
        return kdwGetVqTemperatures(handle, &frontPanel, &airGap, internal);
    });
}
