#pragma once
// The adapter camera: the GenICam adapter over an in-memory port, with a small Kdw description
// that Init accepts ("Ready", "BoardType", "GainLevel" 0..3 and the detector constants of
// FakeKdwNodeMap::KdwConstants as read-only registers), the write-only command "SaveSettings",
// which completes at once, optionally the camera's identity, and a port that can be made to time
// out.
#include "tyx/SharedPtr.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>

namespace kdw::test {

struct SAdapterCameraOptions {
    enum class EReady { True, False, Integer } ready = EReady::True;
    std::uint8_t boardType = 1;
    // Every register read of the port raises the facade's time-out exception.
    bool timeoutReads = false;
    // The identity the clock arithmetic reads: the enumerations "Readout" and "CameraType" and the
    // integer "CameraSubtype", read-only, at these values.
    bool identity = false;
    std::uint8_t readout = 0, cameraType = 11, subtype = 4;
    // The NUC features of preset 0 (on board 6 without the prefix): the text "PS0CorrectionLoadName"
    // and the write-only command "PS0CorrectionLoad"; the enumeration "CorrectionStatus" (0 Idle,
    // 1 Collecting, 3 Done) at 3 with "CorrectionStatusText" "Done", read-only; the Booleans
    // "CorrectionPS0" (true) to "CorrectionPS3" (false); and the ten read-only bad-pixel counts of
    // preset 0 ("CorrectionBadPixelTotalPS0" ...), holding 1 to 10 in their read order.
    bool nuc = false;
    // The lens motors: the enumerations "FocusMove" (the seven speed entries, -3 "FarFast" to 3
    // "NearFast"), "FOVMove" (-2 to 2) and "LensControlType" (0 to 3); the focus and zoom positions
    // "FocusPosition", "FocusDesiredPosition", "FOVPos", "FOVDesiredPos"; the write-only move
    // commands "FocusMoveToDesiredPosition" and "FOVMoveToDesiredPos", which complete at once; and
    // "FocusCurrentPosition", which reads the desired focus position, as a motor that arrives at
    // once would.
    bool lens = false;
};

tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeKdwAdapterCamera(const SAdapterCameraOptions& options);

} // namespace kdw::test
