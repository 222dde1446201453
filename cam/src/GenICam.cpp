// The helpers of the GenICam facade: feature lookups by name and kind, value access, guarded
// (Try) forms, and the release of a feature-map box of the C interface.
#include "tyx/cam/GenICam.h"

#include "tyx/Thread.h"

namespace tyx::cam::gic {

IFeature::~IFeature() = default;
IEnumEntry::~IEnumEntry() = default;
IPort::~IPort() = default;
IGenICam::~IGenICam() = default;

namespace {

// The message formats of a lookup whose feature is of another kind, one per kind.
template <class K> struct SKindText;
template <> struct SKindText<IInteger> {
    static constexpr const char* format = "Feature %s is not an IInteger.";
};
template <> struct SKindText<IFloat> {
    static constexpr const char* format = "Feature %s is not an IFloat.";
};
template <> struct SKindText<IBoolean> {
    static constexpr const char* format = "Feature %s is not an IBoolean.";
};
template <> struct SKindText<IString> {
    static constexpr const char* format = "Feature %s is not an IString.";
};
template <> struct SKindText<IEnum> { static constexpr const char* format = "Feature %s is not an IEnum."; };
template <> struct SKindText<ICommand> {
    static constexpr const char* format = "Feature %s is not an ICommand.";
};
template <> struct SKindText<IRegister> {
    static constexpr const char* format = "Feature %s is not an IRegister.";
};

// The feature as kind K; raises when it is missing or of another kind. The result shares the
// feature's counter and deleter.
template <class K> TSharedPtr<K> lookup(IGenICam& map, const char* name) {
    TSharedPtr<IFeature> feature = map.feature(name);
    if (!feature)
        throw std::runtime_error(tyx::strprintf("Feature %s doesn't exist.", name).c_str());
    TSharedPtr<K> kind(feature);
    if (!kind)
        throw CDynamicCastException(tyx::strprintf(SKindText<K>::format, name).c_str());
    return kind;
}

// The same lookup without raising for a missing feature or one of another kind.
template <class K> TSharedPtr<K> tryLookup(IGenICam& map, const char* name) {
    TSharedPtr<IFeature> feature = map.feature(name);
    if (!feature)
        return {};
    return TSharedPtr<K>(feature);
}

// Runs a helper; true when it returned, false when it raised anything.
template <class F> bool guarded(F&& helper) noexcept {
    try {
        helper();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

TSharedPtr<IInteger> IGenICam::GetInteger(const char* name) {
    return lookup<IInteger>(*this, name);
}
TSharedPtr<IFloat> IGenICam::GetFloat(const char* name) {
    return lookup<IFloat>(*this, name);
}
TSharedPtr<IBoolean> IGenICam::GetBoolean(const char* name) {
    return lookup<IBoolean>(*this, name);
}
TSharedPtr<IString> IGenICam::GetString(const char* name) {
    return lookup<IString>(*this, name);
}
TSharedPtr<IEnum> IGenICam::GetEnum(const char* name) {
    return lookup<IEnum>(*this, name);
}
TSharedPtr<ICommand> IGenICam::GetCommand(const char* name) {
    return lookup<ICommand>(*this, name);
}
TSharedPtr<IRegister> IGenICam::GetRegister(const char* name) {
    return lookup<IRegister>(*this, name);
}

TSharedPtr<IInteger> IGenICam::TryGetInteger(const char* name) {
    return tryLookup<IInteger>(*this, name);
}
TSharedPtr<IFloat> IGenICam::TryGetFloat(const char* name) {
    return tryLookup<IFloat>(*this, name);
}
TSharedPtr<IBoolean> IGenICam::TryGetBoolean(const char* name) {
    return tryLookup<IBoolean>(*this, name);
}
TSharedPtr<IString> IGenICam::TryGetString(const char* name) {
    return tryLookup<IString>(*this, name);
}
TSharedPtr<IEnum> IGenICam::TryGetEnum(const char* name) {
    return tryLookup<IEnum>(*this, name);
}
TSharedPtr<ICommand> IGenICam::TryGetCommand(const char* name) {
    return tryLookup<ICommand>(*this, name);
}
TSharedPtr<IRegister> IGenICam::TryGetRegister(const char* name) {
    return tryLookup<IRegister>(*this, name);
}

void IGenICam::ExecuteCommand(const char* name, bool wait) {
    TSharedPtr<ICommand> command = GetCommand(name);
    command->Execute();
    if (!wait)
        return;
    std::uint32_t waited = 0;
    while (!command->IsDone()) {
        if (waited >= kCommandWaitLimitMs)
            throw CTimeoutException(tyx::strprintf("Feature %s: command did not complete.", name).c_str());
        tyx::CThread::Sleep(kCommandPollMs);
        waited += kCommandPollMs;
    }
}

std::int64_t IGenICam::GetIntegerValue(const char* name) {
    return GetInteger(name)->value();
}
void IGenICam::SetIntegerValue(const char* name, std::int64_t value) {
    GetInteger(name)->setValue(value);
}
void IGenICam::GetIntegerRange(const char* name, std::int64_t& min, std::int64_t& max) {
    TSharedPtr<IInteger> feature = GetInteger(name);
    min = feature->minValue();
    max = feature->maxValue();
}

double IGenICam::GetFloatValue(const char* name) {
    return GetFloat(name)->value();
}
void IGenICam::SetFloatValue(const char* name, double value) {
    GetFloat(name)->setValue(value);
}
void IGenICam::GetFloatRange(const char* name, double& min, double& max) {
    TSharedPtr<IFloat> feature = GetFloat(name);
    min = feature->minValue();
    max = feature->maxValue();
}

std::int64_t IGenICam::GetEnumValue(const char* name) {
    return GetEnum(name)->value();
}
CString IGenICam::GetEnumValueString(const char* name) {
    return GetEnum(name)->valueString();
}
void IGenICam::SetEnumValue(const char* name, std::int64_t value) {
    GetEnum(name)->setValue(value);
}
void IGenICam::SetEnumValueString(const char* name, const char* value) {
    GetEnum(name)->setValueString(value);
}

bool IGenICam::GetBooleanValue(const char* name) {
    return GetBoolean(name)->value();
}
void IGenICam::SetBooleanValue(const char* name, bool value) {
    GetBoolean(name)->setValue(value);
}

CString IGenICam::GetStringValue(const char* name) {
    return GetString(name)->value();
}
void IGenICam::SetStringValue(const char* name, const char* value) {
    GetString(name)->setValue(value);
}

bool IGenICam::TryExecuteCommand(const char* name, bool wait) {
    return guarded([&] { ExecuteCommand(name, wait); });
}

bool IGenICam::TryGetIntegerValue(const char* name, std::int64_t& value) {
    return guarded([&] {
        const std::int64_t v = GetIntegerValue(name);
        value = v;
    });
}

bool IGenICam::TrySetIntegerValue(const char* name, std::int64_t value) {
    return guarded([&] { SetIntegerValue(name, value); });
}

bool IGenICam::TryGetIntegerRange(const char* name, std::int64_t& min, std::int64_t& max) {
    return guarded([&] { GetIntegerRange(name, min, max); });
}

bool IGenICam::TryGetFloatValue(const char* name, double& value) {
    return guarded([&] {
        const double v = GetFloatValue(name);
        value = v;
    });
}

bool IGenICam::TrySetFloatValue(const char* name, double value) {
    return guarded([&] { SetFloatValue(name, value); });
}

bool IGenICam::TryGetFloatRange(const char* name, double& min, double& max) {
    return guarded([&] { GetFloatRange(name, min, max); });
}

bool IGenICam::TryGetEnumValue(const char* name, std::int64_t& value) {
    return guarded([&] {
        const std::int64_t v = GetEnumValue(name);
        value = v;
    });
}

bool IGenICam::TryGetEnumValueString(const char* name, CString& value) {
    return guarded([&] {
        CString v = GetEnumValueString(name);
        value = v;
    });
}

bool IGenICam::TrySetEnumValue(const char* name, std::int64_t value) {
    return guarded([&] { SetEnumValue(name, value); });
}

bool IGenICam::TrySetEnumValueString(const char* name, const char* value) {
    return guarded([&] { SetEnumValueString(name, value); });
}

bool IGenICam::TryGetBooleanValue(const char* name, bool& value) {
    return guarded([&] {
        const bool v = GetBooleanValue(name);
        value = v;
    });
}

bool IGenICam::TrySetBooleanValue(const char* name, bool value) {
    return guarded([&] { SetBooleanValue(name, value); });
}

bool IGenICam::TryGetStringValue(const char* name, CString& value) {
    return guarded([&] {
        CString v = GetStringValue(name);
        value = v;
    });
}

bool IGenICam::TrySetStringValue(const char* name, const char* value) {
    return guarded([&] { SetStringValue(name, value); });
}

bool IGenICam::IsAvailable(const char* name) {
    TSharedPtr<IFeature> feature = this->feature(name);
    return feature && feature->isAvailable();
}

bool IGenICam::Exists(const char* name) {
    return static_cast<bool>(feature(name));
}

} // namespace tyx::cam::gic

extern "C" void tyxcamgicGenICam_Free(void* handle) {
    // Deleting the box releases its reference; the last one disposes of the map through the
    // pointer's deleter (or keeps it, for a borrowed map).
    delete static_cast<tyx::TSharedPtr<tyx::cam::gic::IGenICam>*>(handle);
}
