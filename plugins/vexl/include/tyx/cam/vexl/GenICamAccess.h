#pragma once
// The GenICam access functions of the Vexl plug-in: one feature read or written by name with a
// number of tries, never raising. A camera that does not answer in time raises the facade's
// CTimeoutException; such an attempt is retried after a 600 ms pause while tries remain, so a
// three-try access to a missing camera costs about 1.2 s. Any other failure (an empty map, a
// missing feature, a feature of another kind, another exception) answers false at once.
//
// tries counts the attempts, but at least two are made: tries 0, 1 and 2 all make two. The
// functions take no lock; they use the caller's node map on the caller's thread, and their waits
// block it.
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>

namespace tyx::cam {

TYXCAM_PLUGIN_EXPORT bool gicGetInteger(tyx::TSharedPtr<gic::IGenICam> gic, const char* name,
                                        long long& value, int tries);
TYXCAM_PLUGIN_EXPORT bool gicSetInteger(tyx::TSharedPtr<gic::IGenICam> gic, const char* name, long long value,
                                        int tries);
TYXCAM_PLUGIN_EXPORT bool gicGetFloat(tyx::TSharedPtr<gic::IGenICam> gic, const char* name, double& value,
                                      int tries);
TYXCAM_PLUGIN_EXPORT bool gicSetFloat(tyx::TSharedPtr<gic::IGenICam> gic, const char* name, double value,
                                      int tries);
TYXCAM_PLUGIN_EXPORT bool gicGetString(tyx::TSharedPtr<gic::IGenICam> gic, const char* name,
                                       tyx::CString& value, int tries);
// The name of the enumeration's current entry, and the entry chosen by its name.
TYXCAM_PLUGIN_EXPORT bool gicGetEnumValue(tyx::TSharedPtr<gic::IGenICam> gic, const char* name,
                                          tyx::CString& text, int tries);
TYXCAM_PLUGIN_EXPORT bool gicSetEnumValue(tyx::TSharedPtr<gic::IGenICam> gic, const char* name,
                                          const char* text, int tries);

// Executes a command feature once (no retries). Without wait, true once Execute returned. With
// wait, IsDone is asked right away and then every kExecutePollMs: true once it answers true;
// an IsDone that raises ends the wait with true after one more pause (the camera may not report
// completion at all); a command still not done after kExecuteWaitLimitMs of waiting answers false.
TYXCAM_PLUGIN_EXPORT bool gicExecute(tyx::TSharedPtr<gic::IGenICam> gic, const char* name, bool wait);
inline constexpr std::uint32_t kExecutePollMs = 250;
inline constexpr std::uint32_t kExecuteWaitLimitMs = gic::IGenICam::kCommandWaitLimitMs;

// The pause after a time-out, before the next attempt: 600 ms. Answers true.
TYXCAM_PLUGIN_EXPORT bool gicTimeoutRecover(tyx::TSharedPtr<gic::IGenICam> gic);
inline constexpr std::uint32_t kTimeoutRecoverMs = 600;

} // namespace tyx::cam
