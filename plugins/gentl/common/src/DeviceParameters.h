#pragma once
// The default-device parameters of the GenTL-based interfaces: each plug-in's table of rows,
// followed by the "Control" enumeration that every one of them ends with.
#include "tyx/cam/DeviceInfo.h"

#include <cstddef>
#include <string>

namespace tyx::cam {

struct SParameterRow {
    const char* name;
    const char* displayName;
    const char* description;
    CParameters::EEditLevel level;
    bool index; // an unsigned index rather than a text
};

// Adds the rows in order (unsigned 0 or empty text), then "Control": "ResTree" 0, "Serial" 1,
// "Gen<i>cam" 2, valued 2.
void AddDeviceParameters(SDeviceInfo& info, const SParameterRow* rows, std::size_t count);
template <std::size_t N> void AddDeviceParameters(SDeviceInfo& info, const SParameterRow (&rows)[N]) {
    AddDeviceParameters(info, rows, N);
}

void SetTextParameter(SDeviceInfo& info, const char* name, const std::string& value);

} // namespace tyx::cam
