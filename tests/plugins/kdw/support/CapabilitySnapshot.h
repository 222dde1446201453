#pragma once
// Every value of a CameraCapabilities record by its accessor's name (flags as 0 and 1), read
// through the record's own table, so a test compares whole records and names what differs.
#include "tyx/cam/kdw/CameraCapabilities.h"

#include <map>
#include <string>

namespace tyx::cam::test {

using CapabilitySnapshot = std::map<std::string, unsigned>;

inline CapabilitySnapshot Snapshot(const CameraCapabilities& capabilities) {
    CapabilitySnapshot values;
#define TYX_KDW_SNAPSHOT_VALUE(name) values[#name] = static_cast<unsigned>(capabilities.name());
    TYX_CAM_KDW_CAPABILITIES(TYX_KDW_SNAPSHOT_VALUE, TYX_KDW_SNAPSHOT_VALUE)
#undef TYX_KDW_SNAPSHOT_VALUE
    return values;
}

// The snapshot with the given values replaced.
inline CapabilitySnapshot With(CapabilitySnapshot values, const CapabilitySnapshot& changes) {
    for (const auto& [name, value] : changes)
        values.at(name) = value;
    return values;
}

} // namespace tyx::cam::test
