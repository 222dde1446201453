#pragma once
// The default-device parameters of the GenTL-based and serial interfaces: each plug-in's table of
// rows, followed by the "Control" enumeration that every one of them ends with, and the
// enumerations that several of them offer.
#include "tyx/cam/DeviceInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tyx::cam {

struct SEnumRow {
    const char* text;
    std::int32_t value;
};

// The serial line rates the devices offer, and the control methods.
inline constexpr SEnumRow kBaudRateRows[] = {{"9600", 9600},     {"19200", 19200},   {"38400", 38400},
                                             {"57600", 57600},   {"115200", 115200}, {"230400", 230400},
                                             {"460800", 460800}, {"921600", 921600}};
inline constexpr SEnumRow kControlRows[] = {{"ResTree", 0}, {"Serial", 1}, {"Gen<i>cam", 2}};

// An enumeration of the rows in order, valued value.
tyx::CVariant Enumeration(const SEnumRow* rows, std::size_t count, std::int32_t value);
template <std::size_t N> tyx::CVariant Enumeration(const SEnumRow (&rows)[N], std::int32_t value) {
    return Enumeration(rows, N, value);
}
// Whether value is one of the rows' values.
template <std::size_t N> bool IsEnumValue(const SEnumRow (&rows)[N], std::int64_t value) {
    for (const SEnumRow& row : rows)
        if (row.value == value)
            return true;
    return false;
}

struct SParameterRow {
    const char* name;
    const char* displayName;
    const char* description;
    CParameters::EEditLevel level;
    bool index; // an unsigned index rather than a text
};

// A frame grabber connector: the GenTL interface and device, by index and by ID.
inline constexpr SParameterRow kConnectorRows[] = {
    {"InterfaceIndex", "Interface Index", "Index of the GenTL interface.", CParameters::CustomSelect, true},
    {"InterfaceID", "Interface ID", "GenTL ID of the interface.", CParameters::CustomSelect, false},
    {"DeviceIndex", "Device Index", "Index of the GenTL device.", CParameters::CustomSelect, true},
    {"DeviceID", "Device ID", "GenTL ID of the device.", CParameters::CustomSelect, false},
};

// Adds the rows in order (unsigned 0 or empty text).
void AddParameterRows(SDeviceInfo& info, const SParameterRow* rows, std::size_t count);
template <std::size_t N> void AddParameterRows(SDeviceInfo& info, const SParameterRow (&rows)[N]) {
    AddParameterRows(info, rows, N);
}

// Adds the rows, then "Control": "ResTree" 0, "Serial" 1, "Gen<i>cam" 2, valued 2.
void AddDeviceParameters(SDeviceInfo& info, const SParameterRow* rows, std::size_t count);
template <std::size_t N> void AddDeviceParameters(SDeviceInfo& info, const SParameterRow (&rows)[N]) {
    AddDeviceParameters(info, rows, N);
}

void SetTextParameter(SDeviceInfo& info, const char* name, const std::string& value);

} // namespace tyx::cam
