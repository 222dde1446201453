// The manufacturing tab's voltages: the read of every named voltage and the list of items.
#include "MfgVoltageSettingsModel.h"

#include "KdwCameraModel.h"
#include "VoltageItemModel.h"

#include "kdw/kdwSDK.hpp"

MfgVoltageSettingsModel::MfgVoltageSettingsModel(QObject* parent) : SettingsModel(parent) {
    keepHasRefreshedWhileReading();
}

MfgVoltageSettingsModel::~MfgVoltageSettingsModel() = default;

MfgVoltageSettingsModel::MfgVoltageSettingsResult MfgVoltageSettingsModel::Read(void* handle) {
    MfgVoltageSettingsResult result;
    tyx::TArray<tyx::CString> names;
    // An unreadable list leaves the names empty: no voltages.
    kdwListVoltages(handle, names);
    for (std::size_t n = 0; n < names.size(); ++n) {
        const char* const name = names[n].c_str();
        SVoltage voltage;
        voltage.sdkName = QString::fromUtf8(name);
        char displayName[kDisplayNameSize];
        displayName[0] = '\0';
        kdwGetVoltageDisplayName(handle, name, displayName, kDisplayNameSize);
        displayName[kDisplayNameSize - 1] = '\0';
        voltage.displayName = QString::fromUtf8(displayName);
        kdwGetVoltage(handle, name, &voltage.volts);
        kdwGetVoltageEditable(handle, name, &voltage.editable);
        float minVolts = 0.0f, maxVolts = 0.0f;
        kdwGetVoltageLimits(handle, name, &minVolts, &maxVolts);
        voltage.minVolts = VoltageItemModel::RoundToMillivolts(double(minVolts));
        voltage.maxVolts = VoltageItemModel::RoundToMillivolts(double(maxVolts));
        result.voltages.push_back(std::move(voltage));
    }
    return result;
}

void MfgVoltageSettingsModel::refresh() {
    startFullRead(m_read, &MfgVoltageSettingsModel::Read,
                  [this](const MfgVoltageSettingsResult& result) { apply(result); });
}

void MfgVoltageSettingsModel::apply(const MfgVoltageSettingsResult& result) {
    m_voltages.removeAll();
    KdwCameraModel* const camera = cameraModel();
    for (const SVoltage& v : result.voltages)
        m_voltages.append(new VoltageItemModel(camera, v.sdkName, v.displayName, v.volts, v.editable,
                                               v.minVolts, v.maxVolts, nullptr));
}
