#pragma once
// Every wait of the Vexl plug-in (time-out recovery, command polls, the gain switch) goes through
// one function, which tests replace to record the waits instead of sleeping.
#include <cstdint>

namespace tyx::cam::vexl {

using SleepFunction = void (*)(std::uint32_t ms);

// Blocks the calling thread for ms milliseconds (or calls the replacement).
void Sleep(std::uint32_t ms);
// Installs a replacement (null: the real wait again) and answers the one it replaced.
SleepFunction SetSleepFunction(SleepFunction sleep);

} // namespace tyx::cam::vexl
