// The lens motors where they have rules of their own: the autofocus runs and their wait, which give
// the lock up between status polls, the speed codes of the focus move, the focus and zoom moves to a
// position through their commands, the two ranges, the focus-to-distance availability and the focus
// values kept per field of view. The plain values and commands are rows of FeatureTable.inc.
#include "FeatureAccess.h"
#include "FeatureKinds.h"
#include "FeatureShapes.h"
#include "KDWSDKGenICam.h"
#include "kdw/internal/Status.h"

#include "kdw/internal/FocusSteps.h"

#include <chrono>

namespace gic = tyx::cam::gic;
namespace shapes = kdw::genicam;

namespace {

using kdw::internal::kFailed;
constexpr std::uint32_t kOperationFailed = 165;

// The entries of "FocusMove", by speed code from -3 (far, fast) to 3 (near, fast).
constexpr int kSlowestFar = -3;
const char* const kFocusMoveEntries[] = {"FarFast",  "FarMedium",  "FarSlow", "Stop",
                                         "NearSlow", "NearMedium", "NearFast"};
constexpr int kFocusMoveCodes = static_cast<int>(sizeof kFocusMoveEntries / sizeof *kFocusMoveEntries);

// The autofocus wait's clock: the feature access's timing, so that the tests that count its sleeps
// run the 500 ms polls in no time as well.
kdw::backend::SWaitClock FeatureAccessClock() {
    return {
        [] {
            return std::chrono::steady_clock::time_point(std::chrono::milliseconds(shapes::Timing().NowMs()));
        },
        [](std::chrono::nanoseconds d) {
            shapes::Timing().Sleep(
                static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()));
        }};
}

} // namespace

std::uint32_t CKDWSDKGenICam::AutoFocusFull(bool wait) {
    std::uint32_t started = 0;
    {
        const Lock held(m_lock);
        started = gicExecute(m_genicam, "FocusAutoFull", true);
    }
    return kdw::backend::FinishAutoFocus(*this, started, wait);
}

std::uint32_t CKDWSDKGenICam::AutoFocusFast(bool wait) {
    std::uint32_t started = 0;
    {
        const Lock held(m_lock);
        started = gicExecute(m_genicam, "FocusAutoFast", true);
    }
    return kdw::backend::FinishAutoFocus(*this, started, wait);
}

// The lock is held for each status read alone and never while the wait sleeps, so that the
// caller's other threads (the status display, a focus stop) go on while the lens focuses.
std::uint32_t CKDWSDKGenICam::WaitForAutoFocusDone() {
    return kdw::backend::WaitForAutoFocusDone(
        [this](unsigned short* code) {
            const Lock held(m_lock);
            return shapes::SEnum16::Read(m_genicam, "FocusAutoStatus", code);
        },
        FeatureAccessClock());
}

// Two-value reads: the minimum first; a minimum read before a failing maximum stays.
std::uint32_t CKDWSDKGenICam::GetFocusRange(unsigned int* minimum, unsigned int* maximum) {
    const Lock held(m_lock);
    const char* const names[] = {"FocusRangeMin", "FocusRangeMax"};
    return shapes::GetFields<shapes::SUInt32>(m_genicam, "", "", nullptr, names, {minimum, maximum});
}

std::uint32_t CKDWSDKGenICam::GetFOVRange(unsigned int* minimum, unsigned int* maximum) {
    const Lock held(m_lock);
    const char* const names[] = {"FOVRangeMin", "FOVRangeMax"};
    return shapes::GetFields<shapes::SUInt32>(m_genicam, "", "", nullptr, names, {minimum, maximum});
}

namespace {

// A move of a lens motor to a position: through the desired position and the move command where
// the camera has the command (waited for), otherwise the position feature itself. The look-up is
// the node map's own; any exception it raises is a failure.
struct SPositionMove {
    const char* command;
    const char* desired;
    const char* direct;
};

std::uint32_t MoveToPosition(GenICamPtr g, const SPositionMove& move, unsigned int position) {
    bool hasCommand = false;
    try {
        hasCommand = g && g->feature(move.command);
    } catch (...) {
        return kFailed;
    }
    if (!hasCommand)
        return shapes::SUInt32::Write(g, move.direct, position);
    if (const std::uint32_t code = shapes::SUInt32::Write(g, move.desired, position))
        return code;
    return gicExecute(g, move.command, true);
}

} // namespace

std::uint32_t CKDWSDKGenICam::SetFocusPos(unsigned int position) {
    const Lock held(m_lock);
    return MoveToPosition(m_genicam, {"FocusMoveToDesiredPosition", "FocusDesiredPosition", "FocusPosition"},
                          position);
}

std::uint32_t CKDWSDKGenICam::SetFOVPos(unsigned int position) {
    const Lock held(m_lock);
    return MoveToPosition(m_genicam, {"FOVMoveToDesiredPos", "FOVDesiredPos", "FOVPos"}, position);
}

// The speed code is checked before the lock is taken: a code outside the table never waits for
// another caller's command.
std::uint32_t CKDWSDKGenICam::FocusMove(int speed) {
    if (speed < kSlowestFar || speed >= kSlowestFar + kFocusMoveCodes)
        return kOperationFailed;
    const Lock held(m_lock);
    return gicSetEnumValue(m_genicam, "FocusMove", kFocusMoveEntries[speed - kSlowestFar]);
}

// The availability feature where the camera has one; otherwise whether focusing to a distance is
// available now. The look-ups and the availability question are the node map's own; any exception
// is a failure with the output untouched.
std::uint32_t CKDWSDKGenICam::GetFocusToDistanceAvailable(bool* available) {
    const Lock held(m_lock);
    bool answer = false;
    try {
        if (!m_genicam)
            return kFailed;
        if (m_genicam->feature("FocusToDistanceAvailable"))
            return gicGetBool(m_genicam, "FocusToDistanceAvailable", available);
        const tyx::TSharedPtr<gic::IFeature> distance = m_genicam->feature("FocusToDistance");
        answer = distance && distance->isAvailable();
    } catch (...) {
        return kFailed;
    }
    *available = answer;
    return 0;
}

namespace {

// The per-field-of-view values: the field of view is selected first and stays selected, then the
// values are read or written in order; the first failure ends the operation.
template <class K, std::size_t N>
std::uint32_t GetForFov(GenICamPtr g, unsigned char fov, const char* const (&names)[N],
                        typename K::Sdk* const (&outs)[N]) {
    if (const std::uint32_t code = shapes::SEnum8::Write(g, "FocusQueryFOV", fov))
        return code;
    return shapes::GetFields<K>(g, "", "", nullptr, names, outs);
}

template <class K, std::size_t N>
std::uint32_t SetForFov(GenICamPtr g, unsigned char fov, const char* const (&names)[N],
                        const typename K::Sdk (&values)[N]) {
    if (const std::uint32_t code = shapes::SEnum8::Write(g, "FocusQueryFOV", fov))
        return code;
    return shapes::SetFields<K>(g, "", "", nullptr, names, values);
}

} // namespace

// The per-field-of-view operations, one row each: getter, setter, kind and features in order.
#define KDW_GIC_FOV_VALUES(get, set, kind, ...)                                                              \
    std::uint32_t CKDWSDKGenICam::get(unsigned char fov,                                                     \
                                      KDW_GIC_FIELD_PARAMS(shapes::kind::Sdk*, __VA_ARGS__)) {               \
        const Lock held(m_lock);                                                                             \
        const char* const names[] = {__VA_ARGS__};                                                           \
        return GetForFov<shapes::kind>(m_genicam, fov, names, {KDW_GIC_FIELD_ARGS(__VA_ARGS__)});            \
    }                                                                                                        \
    std::uint32_t CKDWSDKGenICam::set(unsigned char fov,                                                     \
                                      KDW_GIC_FIELD_PARAMS(shapes::kind::Sdk, __VA_ARGS__)) {                \
        const Lock held(m_lock);                                                                             \
        const char* const names[] = {__VA_ARGS__};                                                           \
        return SetForFov<shapes::kind>(m_genicam, fov, names, {KDW_GIC_FIELD_ARGS(__VA_ARGS__)});            \
    }

// clang-format off
KDW_GIC_FOV_VALUES(GetFocusNearPos, SetFocusNearPos, SUInt32, "FocusNearPosition")
KDW_GIC_FOV_VALUES(GetFocusFarPos, SetFocusFarPos, SUInt32, "FocusFarPosition")
KDW_GIC_FOV_VALUES(MfgGetFocusSpeeds, MfgSetFocusSpeeds, SUInt32, "FocusSlowSpeed", "FocusMediumSpeed", "FocusFastSpeed")
KDW_GIC_FOV_VALUES(MfgGetFocusSlowControl, MfgSetFocusSlowControl, SEnum8, "FocusSlowControl")
KDW_GIC_FOV_VALUES(MfgGetFocusPositionIncrement, MfgSetFocusPositionIncrement, SUInt32, "FocusPositionIncrement")
KDW_GIC_FOV_VALUES(MfgGetFocusAccuracy, MfgSetFocusAccuracy, SUInt32, "FocusAccuracy")
// clang-format on

#undef KDW_GIC_FOV_VALUES
