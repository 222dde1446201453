// The GenICam access functions: one attempt loop for every kind, and the command with its wait.
#include "tyx/cam/vexl/GenICamAccess.h"

#include "VexlSleep.h"

#include "tyx/Thread.h"

#include <atomic>

namespace tyx::cam {

namespace vexl {

namespace {

void RealSleep(std::uint32_t ms) {
    tyx::CThread::Sleep(ms);
}

// Every wait of the plug-in that goes through vexl::Sleep calls the function held here, so it can
// be exchanged while the program runs. It is never null: it starts as RealSleep, and
// SetSleepFunction puts RealSleep in place of a null argument.
std::atomic<SleepFunction> g_sleep{&RealSleep};

} // namespace

void Sleep(std::uint32_t ms) {
    g_sleep.load(std::memory_order_acquire)(ms);
}

// Answers the function that was in force before, so a caller can put it back later. The release
// half of the exchange pairs with the acquire in Sleep: a thread that loads the new pointer also
// sees what was written before the exchange.
SleepFunction SetSleepFunction(SleepFunction sleep) {
    return g_sleep.exchange(sleep ? sleep : &RealSleep, std::memory_order_acq_rel);
}

} // namespace vexl

namespace {

// The feature as Kind; empty for an empty map, a missing feature, another kind, or a look-up
// that raised.
template <class Kind>
tyx::TSharedPtr<Kind> Lookup(const tyx::TSharedPtr<gic::IGenICam>& map, const char* name) {
    if (!map || !name)
        return {};
    try {
        // The cast yields an empty pointer for a feature of another kind, so callers cannot tell a
        // wrong kind from a missing name.
        return tyx::dynamic_pointer_cast<Kind>(map->feature(name));
    } catch (...) {
        return {};
    }
}

// Runs operation on the feature, again after a pause for every time-out while attempts remain:
// max(tries, 2) attempts in all.
template <class Kind, class Operation>
bool Access(const tyx::TSharedPtr<gic::IGenICam>& map, const char* name, int tries, Operation operation) {
    const tyx::TSharedPtr<Kind> feature = Lookup<Kind>(map, name);
    if (!feature)
        return false;
    // With tries = 3 this gives 2 retries: attempts 0 and 1 each pause after a time-out, and
    // attempt 2 answers false without a pause.
    const int retries = tries > 1 ? tries - 1 : 1;
    for (int attempt = 0;; ++attempt) {
        try {
            // The getters assign the caller's variable only after the read has returned, so a
            // failed access leaves it as it was. A setter that timed out sends its value again.
            operation(*feature);
            return true;
        } catch (const gic::CTimeoutException&) {
            if (attempt >= retries)
                return false;
            gicTimeoutRecover(map);
        } catch (...) {
            return false;
        }
    }
}

} // namespace

bool gicGetInteger(tyx::TSharedPtr<gic::IGenICam> gic, const char* name, long long& value, int tries) {
    return Access<gic::IInteger>(gic, name, tries, [&](gic::IInteger& f) { value = f.value(); });
}

bool gicSetInteger(tyx::TSharedPtr<gic::IGenICam> gic, const char* name, long long value, int tries) {
    return Access<gic::IInteger>(gic, name, tries, [&](gic::IInteger& f) { f.setValue(value); });
}

bool gicGetFloat(tyx::TSharedPtr<gic::IGenICam> gic, const char* name, double& value, int tries) {
    return Access<gic::IFloat>(gic, name, tries, [&](gic::IFloat& f) { value = f.value(); });
}

bool gicSetFloat(tyx::TSharedPtr<gic::IGenICam> gic, const char* name, double value, int tries) {
    return Access<gic::IFloat>(gic, name, tries, [&](gic::IFloat& f) { f.setValue(value); });
}

bool gicGetString(tyx::TSharedPtr<gic::IGenICam> gic, const char* name, tyx::CString& value, int tries) {
    return Access<gic::IString>(gic, name, tries, [&](gic::IString& f) { value = f.value(); });
}

bool gicGetEnumValue(tyx::TSharedPtr<gic::IGenICam> gic, const char* name, tyx::CString& text, int tries) {
    return Access<gic::IEnum>(gic, name, tries, [&](gic::IEnum& f) { text = f.valueString(); });
}

bool gicSetEnumValue(tyx::TSharedPtr<gic::IGenICam> gic, const char* name, const char* text, int tries) {
    // Checked before the look-up, so a null text never reaches the camera's feature.
    if (!text)
        return false;
    return Access<gic::IEnum>(gic, name, tries, [&](gic::IEnum& f) { f.setValueString(text); });
}

bool gicExecute(tyx::TSharedPtr<gic::IGenICam> gic, const char* name, bool wait) {
    const tyx::TSharedPtr<gic::ICommand> command = Lookup<gic::ICommand>(gic, name);
    if (!command)
        return false;
    try {
        // A time-out counts as a failure here like any other exception; the command is not sent a
        // second time.
        command->Execute();
    } catch (...) {
        return false;
    }
    if (!wait)
        return true;
    // waited adds up the pauses only, not the time spent inside IsDone. The limit is tested after
    // the question, so the command is asked once more when the last pause has ended.
    for (std::uint32_t waited = 0;; waited += kExecutePollMs) {
        try {
            if (command->IsDone())
                return true;
        } catch (...) {
            vexl::Sleep(kExecutePollMs);
            return true;
        }
        if (waited >= kExecuteWaitLimitMs)
            return false;
        vexl::Sleep(kExecutePollMs);
    }
}

bool gicTimeoutRecover(tyx::TSharedPtr<gic::IGenICam>) {
    vexl::Sleep(kTimeoutRecoverMs);
    return true;
}

} // namespace tyx::cam
