#pragma once
// The GenICam back-end's feature access: every operation of CKDWSDKGenICam and of its file store
// reaches the camera through these functions. Each looks a feature up by name, checks its kind,
// reads, writes or executes it and answers a status code: 0 success, 0xFFFFFFFF for a missing
// feature or one of another kind (the output untouched), otherwise TranslateException's code.
// Value accesses try up to three times while the node map times out, sleeping 600 ms between
// tries; limits, look-ups and commands are tried once. Nothing is kept between calls.
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>
#include <exception>

namespace kdw::genicam {

// The sleeps and the clock of the feature access, process-wide so that tests can count sleeps and
// run the command wait on a clock of their own. The default sleeps the calling thread and reads
// the steady clock.
class ITiming {
public:
    virtual ~ITiming();
    virtual void Sleep(std::uint32_t milliseconds) = 0;
    virtual std::uint64_t NowMs() = 0;
};

// Installs timing (null: the default again) and answers the one it replaces. The caller keeps
// timing alive while it is installed.
ITiming* SetTiming(ITiming* timing);
// The timing installed now.
ITiming& Timing();

inline constexpr std::uint32_t kRetrySleepMs = 600;
inline constexpr std::uint32_t kCommandPollMs = 250;
inline constexpr int kValueTries = 3;
// IsDone may throw this often in one wait; the next exception ends the wait.
inline constexpr int kCommandPollFaults = 40;

} // namespace kdw::genicam

using GenICamPtr = tyx::TSharedPtr<tyx::cam::gic::IGenICam>;

// The status code of a caught standard exception, by its dynamic type: time-out 1, access 170,
// invalid argument and out of range 166, other runtime and logic errors 165, anything else
// 0xFFFFFFFF.
std::uint32_t TranslateException(const std::exception& e);

std::uint32_t gicGetBool(GenICamPtr genicam, const char* name, bool* value);
std::uint32_t gicSetBool(GenICamPtr genicam, const char* name, bool value);
std::uint32_t gicGetInt64(GenICamPtr genicam, const char* name, long long* value);
std::uint32_t gicSetInt64(GenICamPtr genicam, const char* name, long long value);
// The low 32 bits of the integer, unchecked.
std::uint32_t gicGetUInt32(GenICamPtr genicam, const char* name, unsigned int* value);
std::uint32_t gicGetFlt64(GenICamPtr genicam, const char* name, double* value);
std::uint32_t gicSetFlt64(GenICamPtr genicam, const char* name, double value);
// The integer value of the enumeration's current entry; selects the entry of that value or name.
std::uint32_t gicGetEnumValue(GenICamPtr genicam, const char* name, long long* value);
std::uint32_t gicSetEnumValue(GenICamPtr genicam, const char* name, long long value);
std::uint32_t gicSetEnumValue(GenICamPtr genicam, const char* name, const char* entry);
std::uint32_t gicGetString(GenICamPtr genicam, const char* name, tyx::CString& value);
// Copies the text with its terminator when it is shorter than size; otherwise 0xFFFFFFFF and the
// buffer untouched (size 0 or less always fails).
std::uint32_t gicGetString(GenICamPtr genicam, const char* name, char* buffer, int size);
// The buffer rule of the text getters on a text already read.
std::uint32_t gicCopyText(const tyx::CString& text, char* buffer, int size);
std::uint32_t gicSetString(GenICamPtr genicam, const char* name, const char* value);
// The limits, each skipped when its pointer is null; the low bits of the 64-bit limits, the
// nearest float of the double ones. A minimum stored stays when the maximum fails.
std::uint32_t gicGetLimitsUInt8(GenICamPtr genicam, const char* name, unsigned char* minimum,
                                unsigned char* maximum);
std::uint32_t gicGetLimitsUInt32(GenICamPtr genicam, const char* name, unsigned int* minimum,
                                 unsigned int* maximum);
std::uint32_t gicGetLimitsFlt32(GenICamPtr genicam, const char* name, float* minimum, float* maximum);
// Whether the map has a feature of that name, of any kind; false also when the look-up throws.
bool gicExists(GenICamPtr genicam, const char* name);
// Whether the feature exists and is available now; false also when either question throws.
bool gicIsAvailable(GenICamPtr genicam, const char* name);
// Executes the command once; with wait, polls IsDone every 250 ms until it answers true. The 41st
// exception of IsDone gives 0xFFFFFFFF; a command still not done after the facade's
// kCommandWaitLimitMs of waiting gives 1. The one function of the back-end that logs its failures.
std::uint32_t gicExecute(GenICamPtr genicam, const char* name, bool wait);
