#pragma once
// The scene between the camera and the object: emissivity, distance, the temperatures and
// transmissions of the radiometric equation, and which of them the user may edit. One per
// reduce-object array, bound to no preset.
#include "tyx/reduce/Export.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstdint>

namespace tyx::reduce {

class TYXREDUCE_EXPORT CObjectParametersReduceObject : public TReduceObject<CObjectParametersReduceObject> {
public:
    // Bits of the editable mask.
    enum EEditable : std::uint32_t {
        Emissivity = 0x1,
        Distance = 0x2,
        ReflectedTemp = 0x4,
        AtmosphereTemp = 0x8,
        ExtOpticsTemp = 0x10,
        ExtOpticsTrans = 0x20,
        AtmosphericTrans = 0x40,
        RelativeHumidity = 0x80,
        // Set: the atmospheric transmission cannot be computed automatically.
        NoCalcAtmTrans = 0x100,
    };

    static tyx::SGuid classTypeID();
    void DescribeFields(IFieldVisitor& visitor);

    // The values come from the source (camera or file) rather than from the user.
    bool source = false;
    // While set, a calibration change does not copy its distance and transmission in.
    bool hold = false;
    float emissivity = 1.0f;
    float distance = 1.0f;          // m
    float reflectedTemp = 293.15f;  // K
    float atmosphereTemp = 293.15f; // K
    float extOpticsTemp = 293.15f;  // K
    float extOpticsTrans = 1.0f;
    // The atmospheric transmission to use; 0 or less: computed from distance and humidity.
    float estAtmTrans = 0.0f;
    // The atmospheric transmission in use (computed or estAtmTrans).
    float atmTrans = 1.0f;
    float relativeHumidity = 0.5f; // fraction 0 … 1
    std::uint32_t editable = 0xFF;
};

} // namespace tyx::reduce
