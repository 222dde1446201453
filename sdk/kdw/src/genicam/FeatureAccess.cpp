// The GenICam back-end's feature access: look-up by kind, retries on time-outs, and the translation
// of the node map's exceptions into status codes.
#include "FeatureAccess.h"
#include "kdw/internal/Status.h"

#include "tyx/Log.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

namespace gic = tyx::cam::gic;

namespace kdw::genicam {

ITiming::~ITiming() = default;

namespace {

class CSystemTiming : public ITiming {
public:
    void Sleep(std::uint32_t milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    std::uint64_t NowMs() override {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    }
};

CSystemTiming gSystemTiming;
std::atomic<ITiming*> gTiming{&gSystemTiming};

} // namespace

ITiming* SetTiming(ITiming* timing) {
    ITiming* previous = gTiming.exchange(timing ? timing : &gSystemTiming);
    return previous == &gSystemTiming ? nullptr : previous;
}

ITiming& Timing() {
    return *gTiming.load();
}

} // namespace kdw::genicam

namespace {

using kdw::genicam::Timing;

using kdw::internal::kFailed;

// The feature of that name as kind K, or null for a missing feature and one of another kind.
template <class K> tyx::TSharedPtr<K> Find(gic::IGenICam& genicam, const char* name) {
    return tyx::dynamic_pointer_cast<K>(genicam.feature(name));
}

// Runs access on the feature of kind K: up to three tries while it times out, 600 ms apart. Every
// other exception, and the third time-out, ends it with its code.
template <class K, class F> std::uint32_t Access(const GenICamPtr& genicam, const char* name, F&& access) {
    if (!genicam)
        return kFailed;
    try {
        const tyx::TSharedPtr<K> feature = Find<K>(*genicam, name);
        if (!feature)
            return kFailed;
        for (int attempt = 1;; ++attempt) {
            try {
                access(*feature);
                return 0;
            } catch (const gic::CTimeoutException&) {
                if (attempt >= kdw::genicam::kValueTries)
                    throw;
                Timing().Sleep(kdw::genicam::kRetrySleepMs);
            }
        }
    } catch (const std::exception& e) {
        return TranslateException(e);
    } catch (...) {
        return kFailed;
    }
}

// Reads the feature of kind K with retries into a local value, stored into *value on success only.
template <class K, class T, class R>
std::uint32_t Read(const GenICamPtr& genicam, const char* name, T* value, R read) {
    T local{};
    const std::uint32_t code = Access<K>(genicam, name, [&](K& feature) { local = read(feature); });
    if (code == 0)
        *value = std::move(local);
    return code;
}

// Runs access on the feature of kind K once.
template <class K, class F> std::uint32_t Once(const GenICamPtr& genicam, const char* name, F&& access) {
    if (!genicam)
        return kFailed;
    try {
        const tyx::TSharedPtr<K> feature = Find<K>(*genicam, name);
        if (!feature)
            return kFailed;
        access(*feature);
        return 0;
    } catch (const std::exception& e) {
        return TranslateException(e);
    } catch (...) {
        return kFailed;
    }
}

// The limits of an integer or float feature, minimum first, each through convert.
template <class K, class T, class C>
std::uint32_t Limits(const GenICamPtr& genicam, const char* name, T* minimum, T* maximum, C convert) {
    return Once<K>(genicam, name, [&](K& feature) {
        if (minimum)
            *minimum = convert(feature.minValue());
        if (maximum)
            *maximum = convert(feature.maxValue());
    });
}

} // namespace

std::uint32_t TranslateException(const std::exception& e) {
    // Each type before its base: the time-out is a runtime error, the access refusal and the two
    // argument errors are logic errors.
    if (dynamic_cast<const gic::CTimeoutException*>(&e))
        return 1;
    if (dynamic_cast<const gic::CAccessException*>(&e))
        return 170;
    if (dynamic_cast<const std::invalid_argument*>(&e) || dynamic_cast<const std::out_of_range*>(&e))
        return 166;
    if (dynamic_cast<const std::runtime_error*>(&e) || dynamic_cast<const std::logic_error*>(&e))
        return 165;
    return kFailed;
}

std::uint32_t gicGetBool(GenICamPtr genicam, const char* name, bool* value) {
    return Read<gic::IBoolean>(genicam, name, value, [](gic::IBoolean& f) { return f.value(); });
}

std::uint32_t gicSetBool(GenICamPtr genicam, const char* name, bool value) {
    return Access<gic::IBoolean>(genicam, name, [&](gic::IBoolean& f) { f.setValue(value); });
}

std::uint32_t gicGetInt64(GenICamPtr genicam, const char* name, long long* value) {
    return Read<gic::IInteger>(genicam, name, value,
                               [](gic::IInteger& f) { return static_cast<long long>(f.value()); });
}

std::uint32_t gicSetInt64(GenICamPtr genicam, const char* name, long long value) {
    return Access<gic::IInteger>(genicam, name, [&](gic::IInteger& f) { f.setValue(value); });
}

std::uint32_t gicGetUInt32(GenICamPtr genicam, const char* name, unsigned int* value) {
    long long read = 0;
    const std::uint32_t code = gicGetInt64(genicam, name, &read);
    if (code == 0)
        *value = static_cast<unsigned int>(static_cast<unsigned long long>(read));
    return code;
}

std::uint32_t gicGetFlt64(GenICamPtr genicam, const char* name, double* value) {
    return Read<gic::IFloat>(genicam, name, value, [](gic::IFloat& f) { return f.value(); });
}

std::uint32_t gicSetFlt64(GenICamPtr genicam, const char* name, double value) {
    return Access<gic::IFloat>(genicam, name, [&](gic::IFloat& f) { f.setValue(value); });
}

std::uint32_t gicGetEnumValue(GenICamPtr genicam, const char* name, long long* value) {
    return Read<gic::IEnum>(genicam, name, value,
                            [](gic::IEnum& f) { return static_cast<long long>(f.value()); });
}

std::uint32_t gicSetEnumValue(GenICamPtr genicam, const char* name, long long value) {
    return Access<gic::IEnum>(genicam, name, [&](gic::IEnum& f) { f.setValue(value); });
}

std::uint32_t gicSetEnumValue(GenICamPtr genicam, const char* name, const char* entry) {
    return Access<gic::IEnum>(genicam, name, [&](gic::IEnum& f) { f.setValueString(entry); });
}

std::uint32_t gicGetString(GenICamPtr genicam, const char* name, tyx::CString& value) {
    return Read<gic::IString>(genicam, name, &value, [](gic::IString& f) { return f.value(); });
}

std::uint32_t gicGetString(GenICamPtr genicam, const char* name, char* buffer, int size) {
    tyx::CString text;
    const std::uint32_t code = gicGetString(genicam, name, text);
    if (code != 0)
        return code;
    return gicCopyText(text, buffer, size);
}

std::uint32_t gicCopyText(const tyx::CString& text, char* buffer, int size) {
    if (size <= 0 || text.length() >= static_cast<std::size_t>(size))
        return kFailed;
    std::memcpy(buffer, text.c_str(), text.length() + 1);
    return 0;
}

std::uint32_t gicSetString(GenICamPtr genicam, const char* name, const char* value) {
    return Access<gic::IString>(genicam, name, [&](gic::IString& f) { f.setValue(value); });
}

std::uint32_t gicGetLimitsUInt8(GenICamPtr genicam, const char* name, unsigned char* minimum,
                                unsigned char* maximum) {
    return Limits<gic::IInteger>(genicam, name, minimum, maximum, [](std::int64_t v) {
        return static_cast<unsigned char>(static_cast<std::uint64_t>(v));
    });
}

std::uint32_t gicGetLimitsUInt32(GenICamPtr genicam, const char* name, unsigned int* minimum,
                                 unsigned int* maximum) {
    return Limits<gic::IInteger>(genicam, name, minimum, maximum, [](std::int64_t v) {
        return static_cast<unsigned int>(static_cast<std::uint64_t>(v));
    });
}

std::uint32_t gicGetLimitsFlt32(GenICamPtr genicam, const char* name, float* minimum, float* maximum) {
    return Limits<gic::IFloat>(genicam, name, minimum, maximum,
                               [](double v) { return static_cast<float>(v); });
}

bool gicExists(GenICamPtr genicam, const char* name) {
    if (!genicam)
        return false;
    try {
        return !genicam->feature(name).isNull();
    } catch (...) {
        return false;
    }
}

bool gicIsAvailable(GenICamPtr genicam, const char* name) {
    if (!genicam)
        return false;
    try {
        const tyx::TSharedPtr<gic::IFeature> feature = genicam->feature(name);
        return feature && feature->isAvailable();
    } catch (...) {
        return false;
    }
}

namespace {

// Polls IsDone every 250 ms until it answers true. Its exceptions are counted, and the 41st ends the
// wait with 0xFFFFFFFF; a command not done after the facade's wait limit gives the time-out code,
// so that a camera that never completes cannot keep the object's lock for ever.
std::uint32_t AwaitCommand(gic::ICommand& command) {
    kdw::genicam::ITiming& timing = Timing();
    const std::uint64_t start = timing.NowMs();
    int faults = 0;
    for (;;) {
        try {
            if (command.IsDone())
                return 0;
        } catch (...) {
            if (++faults > kdw::genicam::kCommandPollFaults)
                return kFailed;
        }
        if (timing.NowMs() - start >= gic::IGenICam::kCommandWaitLimitMs)
            return 1;
        timing.Sleep(kdw::genicam::kCommandPollMs);
    }
}

} // namespace

std::uint32_t gicExecute(GenICamPtr genicam, const char* name, bool wait) {
    tyx::TSharedPtr<gic::ICommand> command;
    try {
        if (genicam)
            command = Find<gic::ICommand>(*genicam, name);
        if (!command) {
            tyx::logger().WriteLine("gicExecute(%s): FAILED, command not found.", name);
            return kFailed;
        }
        command->Execute();
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("gicExecute(%s): FAILED, caught exception: %s.", name, e.what());
        return TranslateException(e);
    } catch (...) {
        tyx::logger().WriteLine("gicExecute(%s): FAILED, unhandled exception.", name);
        return kFailed;
    }
    return wait ? AwaitCommand(*command) : 0;
}
