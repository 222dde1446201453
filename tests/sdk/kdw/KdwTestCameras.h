#pragma once
// Cameras for the SDK's factories: a database tree written at test time and a GenICam node map over
// an in-memory port.
#include "tyx/SharedPtr.h"
#include "tyx/cam/GenICam.h"

#include <string>

namespace kdw::test {

enum class EReady { True, False, Missing };

// Writes a database tree into file (a new one): ".system.ready" as asked and, with constants, every
// ".system.info.fpa." constant the resource-tree back-end reads (dead rows and the two optional
// dead widths left out, so that their fall-backs apply). Answers the first failing code, or 0.
int WriteCameraTree(const std::string& file, EReady ready, bool constants);

// The detector constants WriteCameraTree stores.
inline constexpr int kClockFrequency = 11100000;
inline constexpr int kReadoutChannels = 4;

// The adapter camera (KdwAdapterCamera.h) whose boolean "Ready" reads ready; with Missing,
// "Ready" is an integer instead.
tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeGenICamCamera(EReady ready);

} // namespace kdw::test
