// The default-device parameters of the GenTL-based interfaces.
#include "DeviceParameters.h"

namespace tyx::cam {

void AddDeviceParameters(SDeviceInfo& info, const SParameterRow* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        info.params.Add(CParameters::CEntry(rows[i].name, rows[i].displayName, rows[i].description,
                                            rows[i].level,
                                            rows[i].index ? tyx::CVariant(0u) : tyx::CVariant("")));
    tyx::CVariant control;
    control.AddEnum("ResTree", 0);
    control.AddEnum("Serial", 1);
    control.AddEnum("Gen<i>cam", 2);
    control.setEnumValue(2);
    info.params.Add(
        CParameters::CEntry("Control", "Control", "Control method.", CParameters::Custom, control));
}

void SetTextParameter(SDeviceInfo& info, const char* name, const std::string& value) {
    info.params[name].setValue(tyx::CVariant(value.c_str()));
}

} // namespace tyx::cam
