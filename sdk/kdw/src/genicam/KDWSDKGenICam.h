#pragma once
// CKDWSDKGenICam: the back-end over a GenICam node map, which it shares with its creator. Every
// operation reaches the camera through the feature access of FeatureAccess.h and, as a rule, holds
// the object's recursive lock for its whole duration, so that one operation's sequence of accesses
// is never interleaved with another's. Operations it has not built yet answer 2 (NotBuilt.gen.cpp).
#include "kdw/IKDWSDK.h"
#include "kdw/internal/FpaConstants.h"

#include "tyx/Array.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>
#include <mutex>

class CKDWSDKGenICam : public IKDWSDK {
public:
    // The GenICam file-access features the file store uses, by position.
    enum EFileFeature : unsigned {
        fileNewName,
        fileModifiedTime,
        fileName,
        fileSelector,
        fileOperationSelector,
        fileOperationExecute,
        fileOpenMode,
        fileAccessBuffer,
        fileAccessOffset,
        fileAccessLength,
        fileOperationStatus,
        fileOperationResult,
        fileSize,
        fileCompression,
        kFileFeatureCount
    };
    // The board type whose feature names carry no preset prefix and that has no gain levels.
    static constexpr std::uint8_t kUnprefixedBoard = 6;

    // Keeps its own reference to the node map; talks to no camera.
    explicit CKDWSDKGenICam(tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic);
    ~CKDWSDKGenICam() override;

    // Connects the back-end: "Ready" must read true and "BoardType" be readable; then the gain
    // limit and the detector constants are read (their failures are accepted with flag bit 0) and
    // the file-access feature names chosen. Called once, before the object is registered.
    std::uint32_t Init(std::uint32_t flags);
    // A new reference to the node map; takes no lock.
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic() const;
    // The prefix of the per-preset feature names: "PS0" to "PS3", "PSX" above 3, empty on the
    // unprefixed board. Takes no lock (its callers hold it).
    tyx::CString PresetText(std::uint8_t preset) const;

    const kdw::SFpaConstants& constants() const { return m_constants; }
    std::uint8_t boardType() const { return m_boardType; }
    const char* fileFeatureName(EFileFeature which) const { return m_fileFeatureNames[which]; }

    // Reads the camera's voltage names once, from the minimum of "VoltageIndex" up to its maximum;
    // a read that fails leaves the list to be read again, from the start, by the next call.
    std::uint32_t ReadVoltages();
    // The position of the first voltage of that name in the list (160 when none has it).
    std::uint32_t GetVoltageIndex(const char* name, unsigned char* index);

#include "Operations.gen.inc"

private:
    using Lock = std::lock_guard<std::recursive_mutex>;

    // Finds the named voltage in the list and writes its selector value (the caller holds the lock).
    std::uint32_t SelectVoltage(const char* name);

    kdw::SFpaConstants m_constants;
    const tyx::TSharedPtr<tyx::cam::gic::IGenICam> m_genicam;
    // Read once on first use, by the voltage operations and the file store.
    tyx::TArray<tyx::CString> m_voltageNames;
    bool m_voltageNamesRead = false;
    // The "VoltageIndex" value of the list's first name: a voltage is selected by this plus its
    // position, so that a camera whose table does not start at 0 gets the rail that was named.
    std::uint8_t m_voltageIndexMinimum = 0;
    tyx::TArray<tyx::CString> m_calTags;
    bool m_calTagsRead = false;
    tyx::TArray<tyx::CString> m_factoryNucNames;
    bool m_factoryNucNamesRead = false;
    const char* const* m_fileFeatureNames;
    std::uint8_t m_boardType = 0;
    std::recursive_mutex m_lock;
};
