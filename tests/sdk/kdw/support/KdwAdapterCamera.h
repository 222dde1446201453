#pragma once
// The adapter camera: the GenICam adapter over an in-memory port, with a small Kdw description
// that Init accepts ("Ready", "BoardType", "GainLevel" 0..3 and the detector constants of
// FakeKdwNodeMap::KdwConstants as read-only registers), the write-only command "SaveSettings",
// which completes at once, and a port that can be made to time out.
#include "tyx/SharedPtr.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>

namespace kdw::test {

struct SAdapterCameraOptions {
    enum class EReady { True, False, Integer } ready = EReady::True;
    std::uint8_t boardType = 1;
    // Every register read of the port raises the facade's time-out exception.
    bool timeoutReads = false;
};

tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeKdwAdapterCamera(const SAdapterCameraOptions& options);

} // namespace kdw::test
