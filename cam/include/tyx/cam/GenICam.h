#pragma once
// The GenICam facade: the system's own view of a camera's GenICam feature map.
//
// Every library and plug-in uses these interfaces without knowing how a map is implemented (the
// GenICam adapter implements them). Features and maps are handed out as tyx::TSharedPtr; every
// lookup may hand out a new feature object for the same feature. The interfaces hold no data.
//
// The typed helpers of IGenICam reach a feature by name. The Get/Set helpers raise on a missing
// feature (std::runtime_error), on a feature of another kind (CDynamicCastException) and pass on
// whatever the feature raises; the Try helpers answer an empty pointer or false instead.
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/Export.h"

#include <cstdint>
#include <stdexcept>

namespace tyx::cam::gic {

// The kind of a feature.
enum EFeatureType : std::uint32_t {
    ftOther = 0,
    ftInteger = 1,
    ftBoolean = 2,
    ftCommand = 3,
    ftFloat = 4,
    ftString = 5,
    ftRegister = 6,
    ftCategory = 7,
    ftEnum = 8,
    ftEnumEntry = 9,
};

// The GenICam visibility level of a feature or an enumeration entry.
enum EVisibility : std::uint32_t {
    visBeginner = 0,
    visExpert = 1,
    visGuru = 2,
    visInvisible = 3,
};

// How a number feature is meant to be shown.
enum ERepresentation : std::uint32_t {
    repLinear = 0,
    repLogarithmic = 1,
    repBoolean = 2,
    repPureNumber = 3,
    repHexNumber = 4,
    repIPV4Address = 5,
    repMACAddress = 6,
};

// Exceptions of the facade and of its implementations. Each carries a fixed English message.
class TYXCAM_EXPORT CAccessException : public std::logic_error {
public:
    explicit CAccessException(const char* message) : std::logic_error(message) {}
};

class TYXCAM_EXPORT CDynamicCastException : public std::logic_error {
public:
    explicit CDynamicCastException(const char* message) : std::logic_error(message) {}
};

class TYXCAM_EXPORT CPropertyException : public std::runtime_error {
public:
    explicit CPropertyException(const char* message) : std::runtime_error(message) {}
};

class TYXCAM_EXPORT CTimeoutException : public std::runtime_error {
public:
    explicit CTimeoutException(const char* message) : std::runtime_error(message) {}
};

// One feature of a map. Every kind below derives from it as a virtual base, so a dynamic cast from
// IFeature to a kind succeeds exactly when type() names that kind.
class TYXCAM_EXPORT IFeature {
public:
    virtual ~IFeature();
    virtual tyx::CString name() = 0;
    virtual tyx::CString displayName() = 0;
    virtual tyx::CString description() = 0;
    virtual tyx::CString tooltip() = 0;
    // The category path of the feature, as the implementation defines it.
    virtual tyx::CString category() = 0;
    virtual EFeatureType type() = 0;
    virtual EVisibility visibility() = 0;
    virtual bool isAvailable() = 0;
    virtual bool isReadable() = 0;
    virtual bool isWritable() = 0;
    virtual bool isImplemented() = 0;
};

class TYXCAM_EXPORT ICategory : public virtual IFeature {
public:
    // The features the category groups; empty when index is not below featureCount().
    virtual tyx::TSharedPtr<IFeature> feature(std::uint32_t index) = 0;
    virtual std::uint32_t featureCount() = 0;
};

class TYXCAM_EXPORT IInteger : public virtual IFeature {
public:
    virtual std::int64_t value() = 0;
    virtual void setValue(std::int64_t value) = 0;
    virtual std::int64_t maxValue() = 0;
    virtual std::int64_t minValue() = 0;
    virtual std::int64_t increment() = 0;
    virtual ERepresentation representation() = 0;
};

class TYXCAM_EXPORT IFloat : public virtual IFeature {
public:
    virtual double value() = 0;
    virtual void setValue(double value) = 0;
    virtual double maxValue() = 0;
    virtual double minValue() = 0;
    virtual double increment() = 0;
    virtual bool hasIncrement() = 0;
    virtual ERepresentation representation() = 0;
};

class TYXCAM_EXPORT IBoolean : public virtual IFeature {
public:
    virtual bool value() = 0;
    virtual void setValue(bool value) = 0;
};

class TYXCAM_EXPORT IString : public virtual IFeature {
public:
    virtual tyx::CString value() = 0;
    virtual void setValue(const char* value) = 0;
};

// One entry of an enumeration. Which name name() answers is the implementation's.
class TYXCAM_EXPORT IEnumEntry {
public:
    virtual ~IEnumEntry();
    virtual tyx::CString description() = 0;
    virtual tyx::CString name() = 0;
    virtual tyx::CString tooltip() = 0;
    virtual std::int64_t value() = 0;
    virtual EVisibility visibility() = 0;
    virtual bool isAvailable() = 0;
};

class TYXCAM_EXPORT IEnum : public virtual IFeature {
public:
    // The value as a number, or as the name of its entry.
    virtual std::int64_t value() = 0;
    virtual void setValue(std::int64_t value) = 0;
    virtual tyx::CString valueString() = 0;
    virtual void setValueString(const char* value) = 0;
    // The entries by position (empty when out of range) or by name (empty when there is none).
    virtual std::uint32_t entryCount() = 0;
    virtual tyx::TSharedPtr<IEnumEntry> entry(std::uint32_t index) = 0;
    virtual tyx::TSharedPtr<IEnumEntry> entry(const char* name) = 0;
};

class TYXCAM_EXPORT ICommand : public virtual IFeature {
public:
    virtual void Execute() = 0;
    // Whether the command started last has completed.
    virtual bool IsDone() = 0;
};

class TYXCAM_EXPORT IRegister : public virtual IFeature {
public:
    // The register's size in bytes, and its raw contents.
    virtual std::int64_t length() = 0;
    virtual void Read(void* buffer, std::uint32_t length) = 0;
    virtual void Write(const void* buffer, std::uint32_t length) = 0;
};

// Register access of a device. A map connected to a port performs every register access of its
// features through it. Devices that speak GenICam over their own transport implement it beside
// tyx::cam::IDevice.
class TYXCAM_EXPORT IPort {
public:
    virtual ~IPort();
    virtual bool Read(std::uint64_t address, void* buffer, std::uint32_t length) = 0;
    virtual bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) = 0;
};

// One feature map of one device.
class TYXCAM_EXPORT IGenICam {
public:
    virtual ~IGenICam();
    // The feature at that position of the map's feature list; empty when index is not below
    // featureCount().
    virtual tyx::TSharedPtr<IFeature> feature(std::uint32_t index) = 0;
    // The feature of that name; empty when the map has none.
    virtual tyx::TSharedPtr<IFeature> feature(const char* name) = 0;
    virtual std::uint32_t featureCount() = 0;
    // Raw register access through the map's port; true on success.
    virtual bool ReadData(std::uint32_t address, void* buffer, std::uint32_t length) = 0;
    virtual bool WriteData(std::uint32_t address, const void* buffer, std::uint32_t length) = 0;
    // The file name under which the map's XML was loaded.
    virtual tyx::CString xmlFilename() = 0;
    // The description's bytes as loaded (XML text or a ZIP archive holding it); null before a load.
    virtual const void* xmlRawData() = 0;
    virtual std::uint64_t xmlRawSize() = 0;
    // The XML text, zero-terminated (unpacked where it came zipped).
    virtual const char* xml() = 0;
    // The device reported this event: every feature bound to it is invalidated, so that its next
    // read goes to the device.
    virtual void OnEvent(std::uint16_t event) = 0;

    // Kind lookups: the feature as that kind. The Get forms raise when it is missing or of another
    // kind; the TryGet forms answer an empty pointer (exceptions of feature(name) pass through).
    tyx::TSharedPtr<IInteger> GetInteger(const char* name);
    tyx::TSharedPtr<IFloat> GetFloat(const char* name);
    tyx::TSharedPtr<IBoolean> GetBoolean(const char* name);
    tyx::TSharedPtr<IString> GetString(const char* name);
    tyx::TSharedPtr<IEnum> GetEnum(const char* name);
    tyx::TSharedPtr<ICommand> GetCommand(const char* name);
    tyx::TSharedPtr<IRegister> GetRegister(const char* name);

    tyx::TSharedPtr<IInteger> TryGetInteger(const char* name);
    tyx::TSharedPtr<IFloat> TryGetFloat(const char* name);
    tyx::TSharedPtr<IBoolean> TryGetBoolean(const char* name);
    tyx::TSharedPtr<IString> TryGetString(const char* name);
    tyx::TSharedPtr<IEnum> TryGetEnum(const char* name);
    tyx::TSharedPtr<ICommand> TryGetCommand(const char* name);
    tyx::TSharedPtr<IRegister> TryGetRegister(const char* name);

    // Executes the command; with wait, asks IsDone() right away and then every kCommandPollMs until
    // it answers true. A command still not done after kCommandWaitLimitMs of waiting raises
    // CTimeoutException, so a camera that never reports completion cannot hold the caller for ever.
    void ExecuteCommand(const char* name, bool wait);
    static constexpr std::uint32_t kCommandPollMs = 500;
    static constexpr std::uint32_t kCommandWaitLimitMs = 60000;

    std::int64_t GetIntegerValue(const char* name);
    void SetIntegerValue(const char* name, std::int64_t value);
    void GetIntegerRange(const char* name, std::int64_t& min, std::int64_t& max);
    double GetFloatValue(const char* name);
    void SetFloatValue(const char* name, double value);
    void GetFloatRange(const char* name, double& min, double& max);
    std::int64_t GetEnumValue(const char* name);
    tyx::CString GetEnumValueString(const char* name);
    void SetEnumValue(const char* name, std::int64_t value);
    void SetEnumValueString(const char* name, const char* value);
    bool GetBooleanValue(const char* name);
    void SetBooleanValue(const char* name, bool value);
    tyx::CString GetStringValue(const char* name);
    void SetStringValue(const char* name, const char* value);

    // The helper of the same name without Try, guarded: true when it returned, false when it
    // raised anything. Out-parameters are written only after the helper returned, except the
    // ranges, which write min before max is read.
    bool TryExecuteCommand(const char* name, bool wait);
    bool TryGetIntegerValue(const char* name, std::int64_t& value);
    bool TrySetIntegerValue(const char* name, std::int64_t value);
    bool TryGetIntegerRange(const char* name, std::int64_t& min, std::int64_t& max);
    bool TryGetFloatValue(const char* name, double& value);
    bool TrySetFloatValue(const char* name, double value);
    bool TryGetFloatRange(const char* name, double& min, double& max);
    bool TryGetEnumValue(const char* name, std::int64_t& value);
    bool TryGetEnumValueString(const char* name, tyx::CString& value);
    bool TrySetEnumValue(const char* name, std::int64_t value);
    bool TrySetEnumValueString(const char* name, const char* value);
    bool TryGetBooleanValue(const char* name, bool& value);
    bool TrySetBooleanValue(const char* name, bool value);
    bool TryGetStringValue(const char* name, tyx::CString& value);
    bool TrySetStringValue(const char* name, const char* value);

    // Whether the feature exists and is available now; neither catches exceptions.
    bool IsAvailable(const char* name);
    bool Exists(const char* name);
};

} // namespace tyx::cam::gic

extern "C" {
// Releases a feature-map handle of the camera C interface: a heap box holding one
// tyx::TSharedPtr<tyx::cam::gic::IGenICam>. Null does nothing.
TYXCAM_EXPORT void tyxcamgicGenICam_Free(void* handle);
}
