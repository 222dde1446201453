// The filter wheel, the shutter flag and the lens cover where they have rules of their own: the
// wheel's four positions, the filter selection, the slot configuration, the filter names behind
// their selector, and the flag and cover moves that prefer the camera's commands. The plain values
// and presence queries are rows of FeatureTable.inc.
#include "FeatureAccess.h"
#include "FeatureKinds.h"
#include "FeatureShapes.h"
#include "KDWSDKGenICam.h"
#include "kdw/internal/Status.h"

#include "kdw/internal/FilterSteps.h"
#include "kdw/internal/LensSteps.h"

#include <string>

namespace shapes = kdw::genicam;

namespace {

using kdw::internal::kNotSupported;

// A move to a state: the state's own command where the camera has it (waited for), otherwise the
// state value written to the enumeration. States without a command always take the write.
struct SStateCommand {
    unsigned char state;
    const char* command;
};

template <std::size_t N>
std::uint32_t MoveToState(GenICamPtr g, const char* stateFeature, const SStateCommand (&commands)[N],
                          unsigned char state) {
    for (const SStateCommand& c : commands)
        if (c.state == state && gicExists(g, c.command))
            return gicExecute(g, c.command, true);
    return shapes::SEnum8::Write(g, stateFeature, state);
}

const SStateCommand kFlagCommands[] = {{1, "FlagMoveToInFOV"}, {0, "FlagMoveToStowed"}};
const SStateCommand kCoverCommands[] = {{1, "LensCoverMoveToClosed"}, {0, "LensCoverMoveToOpen"}};

// The slot's feature: "FilterIDInSlot0" with the slot's digit in place of the last character. A
// slot above 3 gives 160 without camera access; a camera without the slot's feature cannot hold a
// filter there: 2 (not supported), as the resource-tree back-end answers, so that a caller never
// takes an untouched output for an id.
std::uint32_t SlotFeature(GenICamPtr g, unsigned char slot, std::string& name) {
    if (const std::uint32_t code = kdw::backend::CheckFilterSlot(slot))
        return code;
    name = "FilterIDInSlot0";
    name.back() = static_cast<char>('0' + slot);
    return gicExists(g, name.c_str()) ? 0 : kNotSupported;
}

} // namespace

std::uint32_t CKDWSDKGenICam::GetFilterIDs(unsigned char* id0, unsigned char* id1, unsigned char* id2,
                                           unsigned char* id3) {
    const Lock held(m_lock);
    const char* const names[] = {"FilterWheelFilterID0", "FilterWheelFilterID1", "FilterWheelFilterID2",
                                 "FilterWheelFilterID3"};
    unsigned char* const outs[] = {id0, id1, id2, id3};
    return shapes::GetFields<shapes::SUInt8>(m_genicam, "", "", nullptr, names, outs);
}

// Through the desired filter and its selection command where the camera has them, so that the call
// returns only when the wheel has turned; a refused desired filter skips the command.
std::uint32_t CKDWSDKGenICam::SetCurrentFilterID(unsigned char id) {
    const Lock held(m_lock);
    if (!gicExists(m_genicam, "FilterWheelDesiredFilterID"))
        return shapes::SUInt8::Write(m_genicam, "FilterWheelCurrentFilterID", id);
    if (const std::uint32_t code = shapes::SUInt8::Write(m_genicam, "FilterWheelDesiredFilterID", id))
        return code;
    return gicExecute(m_genicam, "FilterWheelSelectDesiredFilterID", true);
}

std::uint32_t CKDWSDKGenICam::GetNumFilters(unsigned char* count) {
    const Lock held(m_lock);
    if (!gicExists(m_genicam, "FilterNumberOf"))
        return kdw::backend::DefaultNumFilters(count);
    return shapes::SUInt8::Read(m_genicam, "FilterNumberOf", count);
}

std::uint32_t CKDWSDKGenICam::GetFilterReplaceable(bool* replaceable) {
    const Lock held(m_lock);
    if (!gicExists(m_genicam, "FilterReplaceable"))
        return kdw::backend::DefaultFilterReplaceable(*this, replaceable);
    return gicGetBool(m_genicam, "FilterReplaceable", replaceable);
}

std::uint32_t CKDWSDKGenICam::GetFilterIDInSlot(unsigned char slot, unsigned char* id) {
    const Lock held(m_lock);
    std::string name;
    if (const std::uint32_t code = SlotFeature(m_genicam, slot, name))
        return code;
    return shapes::SUInt8::Read(m_genicam, name.c_str(), id);
}

std::uint32_t CKDWSDKGenICam::SetFilterIDInSlot(unsigned char slot, unsigned char id) {
    const Lock held(m_lock);
    std::string name;
    if (const std::uint32_t code = SlotFeature(m_genicam, slot, name))
        return code;
    return shapes::SUInt8::Write(m_genicam, name.c_str(), id);
}

std::uint32_t CKDWSDKGenICam::SetFlagState(unsigned char state) {
    const Lock held(m_lock);
    return MoveToState(m_genicam, "FlagState", kFlagCommands, state);
}

// The name selector stays on the filter asked for.
std::uint32_t CKDWSDKGenICam::GetFilterInfoName(unsigned int filterId, char* buffer, int size) {
    const Lock held(m_lock);
    if (const std::uint32_t code = shapes::SUInt32::Write(m_genicam, "FilterInfoIndex", filterId))
        return code;
    return gicGetString(m_genicam, "FilterInfoName", buffer, size);
}

std::uint32_t CKDWSDKGenICam::SetFilterInfoName(unsigned int filterId, const char* name) {
    const Lock held(m_lock);
    if (const std::uint32_t code = shapes::SUInt32::Write(m_genicam, "FilterInfoIndex", filterId))
        return code;
    return gicSetString(m_genicam, "FilterInfoName", name);
}

std::uint32_t CKDWSDKGenICam::SetLensCoverState(unsigned char state) {
    if (const std::uint32_t code = kdw::backend::CheckLensCoverState(state))
        return code;
    const Lock held(m_lock);
    return MoveToState(m_genicam, "LensCoverState", kCoverCommands, state);
}
