// The default-device parameters of the GenTL-based interfaces.
#include "DeviceParameters.h"

namespace tyx::cam {

tyx::CVariant Enumeration(const SEnumRow* rows, std::size_t count, std::int32_t value) {
    tyx::CVariant variant;
    for (std::size_t i = 0; i < count; ++i)
        variant.AddEnum(rows[i].text, rows[i].value);
    variant.setEnumValue(value);
    return variant;
}

void AddParameterRows(SDeviceInfo& info, const SParameterRow* rows, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        info.params.Add(CParameters::CEntry(rows[i].name, rows[i].displayName, rows[i].description,
                                            rows[i].level,
                                            rows[i].index ? tyx::CVariant(0u) : tyx::CVariant("")));
}

void AddDeviceParameters(SDeviceInfo& info, const SParameterRow* rows, std::size_t count) {
    AddParameterRows(info, rows, count);
    info.params.Add(CParameters::CEntry("Control", "Control", "Control method.", CParameters::Custom,
                                        Enumeration(kControlRows, 2)));
}

void SetTextParameter(SDeviceInfo& info, const char* name, const std::string& value) {
    info.params[name].setValue(tyx::CVariant(value.c_str()));
}

} // namespace tyx::cam
