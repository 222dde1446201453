/*
 * Builds an abstract camera controller class from preprocessor tables instead of hand-written
 * declarations. Ten small tables give each enumeration its names, numbers and camera texts, and
 * each table is expanded twice: once into the enum and once into a CameraText overload, so number
 * and text cannot drift apart. One longer list of operations is then expanded into pure virtual
 * functions. Data leaves through reference parameters and the bool result reports success, so a
 * caller reads an out-argument only after true. The enums must be expanded before the operations,
 * whose parameter lists name them.
 */
#pragma once
// tyx::cam::IOsmiraController, the controller interface of the Osmira science cameras: the 142
// operations that the Osmira controller adds to tyx::cam::IController (identity and versions,
// automatic configuration and exposure, synchronisation, lens, focus and filter wheel, NUCs,
// tables and channels, detector and link settings, frame rate, flip, image statistics, WiFi, the
// low-frequency generator and IRIG).
//
// The interface is a contract between separately built libraries, so the operations keep their
// order, argument types and results: slots 0 to 115 are IController's, the extension fills slots
// 116 to 257 in the order of TYX_CAM_OSMIRA_CONTROLLER_OPERATIONS. Every operation answers true
// when it was done or answered and false when it was not possible or the camera did not answer;
// after false an out-argument keeps what it held. NUCs, NUC tables and channels are numbered from
// 0 here (the camera numbers them from 1); filter-wheel slots are numbered as the camera does,
// from 0.
//
// Enumerations travel to and from the camera as its texts; the value of each enumerator is its
// position in its list.
#include "tyx/String.h"
#include "tyx/cam/Controller.h"
#include "tyx/cam/Export.h"

#include <cstdint>

// The camera texts of the enumerations: ROW(enumerator, value, camera text).
#define TYX_OSMIRA_FRAME_SYNC_SOURCES(ROW)                                                                   \
    ROW(frameSyncInternal, 0, "Internal")                                                                    \
    ROW(frameSyncRisingEdge, 1, "Rising Edge")                                                               \
    ROW(frameSyncFallingEdge, 2, "Falling Edge")
// The third column is data exchanged with the camera and not a label for people, so its spelling,
// capitals and spaces are part of the protocol: "Top Trame" has to stay exactly as it stands here.
// The enumerator in the first column is only a C++ name; changing it affects source code that uses
// it but leaves the camera text alone. For example, syncOutIntegration is the number 3 inside the
// program and "Integration" towards the camera.
#define TYX_OSMIRA_SYNC_OUT_SOURCES(ROW)                                                                     \
    ROW(syncOutTopTrame, 0, "Top Trame")                                                                     \
    ROW(syncOutTriggerIn, 1, "Trigger In")                                                                   \
    ROW(syncOutSyncIn, 2, "Sync In")                                                                         \
    ROW(syncOutIntegration, 3, "Integration")
// The numbers are positions in the list and not ohms: impedance50Ohm is 0 and impedance10MOhm is
// 1. Casting a resistance to ESyncImpedance therefore gives a value outside the list; the cast of
// 50 has no case in CameraText, which then returns null.
#define TYX_OSMIRA_SYNC_IMPEDANCES(ROW)                                                                      \
    ROW(impedance50Ohm, 0, "50 Ohm")                                                                         \
    ROW(impedance10MOhm, 1, "10 MOhm")
// The entry for no action comes last, with value 3, so zero does not mean "nothing" here. An
// ERemoteAction that is zero-initialised equals remoteStartAcquisition, and its text is
// "startAcquisition". Code that needs a neutral starting value has to name remoteNone explicitly.
// Moving that row to the front would renumber the three others and change what callers built with
// the earlier numbers ask for.
#define TYX_OSMIRA_REMOTE_ACTIONS(ROW)                                                                       \
    ROW(remoteStartAcquisition, 0, "startAcquisition")                                                       \
    ROW(remoteDoNuc1pt, 1, "doNuc1pt")                                                                       \
    ROW(remoteDoAutoFocus, 2, "doAutoFocus")                                                                 \
    ROW(remoteNone, 3, "none")
// The same enumeration serves two kinds of question: GetCameraLinkMode and SetCameraLinkMode deal
// with the mode of the camera, while GetNucCameraLinkMode reports the mode that belongs to one NUC
// and has no setter in this interface. A row added here therefore widens the possible answers of
// both, and switches over ECameraLinkMode in callers need the new case as well.
#define TYX_OSMIRA_CAMERA_LINK_MODES(ROW)                                                                    \
    ROW(cameraLinkBase, 0, "base")                                                                           \
    ROW(cameraLinkMedium, 1, "medium")
// Like the link mode, this one is used for the camera and, read-only, for a single NUC through
// GetNucIntegrationMode. In the operation list SetIntegrationMode stands before
// GetIntegrationMode, at slots 206 and 207, whereas the link mode has its getter first, at 204 and
// 205. That difference is part of the binary layout, so the pairs must not be rearranged to look
// alike.
#define TYX_OSMIRA_INTEGRATION_MODES(ROW)                                                                    \
    ROW(integrationItr, 0, "itr")                                                                            \
    ROW(integrationIwr, 1, "iwr")
// The text has its own column because it cannot always be derived from a C++ name: "wpa-psk"
// contains a hyphen, which no identifier may hold. Values must be distinct within a table. An enum
// alone would accept two names with the same number, but the switch in CameraText would then have
// two equal case labels and fail to compile, which catches a row copied without a new number.
#define TYX_OSMIRA_WIFI_AUTHENTICATIONS(ROW)                                                                 \
    ROW(wifiAuthOpen, 0, "open")                                                                             \
    ROW(wifiAuthShared, 1, "shared")                                                                         \
    ROW(wifiAuthWpaPsk, 2, "wpa-psk")
// Encryption is a separate list from authentication, with its own getter and setter, and the
// declarations tie no value of one to a value of the other. Changing both takes two calls with two
// results, so the first can succeed and the second fail; a caller has to check each and cannot
// treat the pair as one step. Here zero is the "disabled" entry, unlike the remote actions, where
// zero starts something.
#define TYX_OSMIRA_WIFI_ENCRYPTIONS(ROW)                                                                     \
    ROW(wifiEncryptionDisabled, 0, "disabled")                                                               \
    ROW(wifiEncryptionWep, 1, "wep")                                                                         \
    ROW(wifiEncryptionTkip, 2, "tkip")
// The mode is set by a call of its own, apart from the addresses: the interface has one getter and
// setter for the ad hoc address and another for the infrastructure address. When a row is appended
// to a table, the row before it needs a trailing backslash. A line comment cannot stand between
// rows, because lines are joined before comments are removed and it would swallow every row after
// it.
#define TYX_OSMIRA_WIFI_MODES(ROW)                                                                           \
    ROW(wifiModeAdhoc, 0, "adhoc")                                                                           \
    ROW(wifiModeInfrastructure, 1, "infrastructure")
// Walking the texts works only while the values run from 0 without a gap. For this table
// CameraText gives "sinusoidal" for 0, "triangular" for 1, "rectangular" for 2 and null for 3, so
// the walk finds three entries. If a new row were numbered 4, the walk would still stop at 3 and
// never reach it. New rows therefore go at the end with the next number, which also leaves the
// numbers in already built callers valid.
#define TYX_OSMIRA_LFG_SIGNALS(ROW)                                                                          \
    ROW(lfgSinusoidal, 0, "sinusoidal")                                                                      \
    ROW(lfgTriangular, 1, "triangular")                                                                      \
    ROW(lfgRectangular, 2, "rectangular")

// The ten enumerations: ENUM(type, its ROW table).
#define TYX_OSMIRA_ENUMERATIONS(ENUM)                                                                        \
    ENUM(EFrameSyncSource, TYX_OSMIRA_FRAME_SYNC_SOURCES)                                                    \
    ENUM(ESyncOutSource, TYX_OSMIRA_SYNC_OUT_SOURCES)                                                        \
    ENUM(ESyncImpedance, TYX_OSMIRA_SYNC_IMPEDANCES)                                                         \
    ENUM(ERemoteAction, TYX_OSMIRA_REMOTE_ACTIONS)                                                           \
    ENUM(ECameraLinkMode, TYX_OSMIRA_CAMERA_LINK_MODES)                                                      \
    ENUM(EIntegrationMode, TYX_OSMIRA_INTEGRATION_MODES)                                                     \
    ENUM(EWifiAuth, TYX_OSMIRA_WIFI_AUTHENTICATIONS)                                                         \
    ENUM(EWifiEncryption, TYX_OSMIRA_WIFI_ENCRYPTIONS)                                                       \
    ENUM(EWifiMode, TYX_OSMIRA_WIFI_MODES)                                                                   \
    ENUM(ELFGSignalType, TYX_OSMIRA_LFG_SIGNALS)

// The operations of the extension, slot by slot from 116: OP(name, parameters, arguments). Every
// one returns bool. The two GetTableIntegration overloads stand in this order, float& first.
#define TYX_CAM_OSMIRA_CONTROLLER_OPERATIONS(OP)                                                             \
    OP(GetNucId, (char const* name, unsigned int& id), (name, id))                                           \
    OP(GetSerialNumber, (tyx::CString & serial), (serial))                                                   \
    OP(GetCameraName, (tyx::CString & name), (name))                                                         \
    OP(GetSWVersion, (tyx::CString & version), (version))                                                    \
    OP(GetFPGA1HW, (tyx::CString & version), (version))                                                      \
    OP(GetFPGA2HW, (tyx::CString & version), (version))                                                      \
    OP(GetFPGAMotorsHW, (tyx::CString & version), (version))                                                 \
    OP(GetFPGADigitiHW, (tyx::CString & version), (version))                                                 \
    OP(TryAutoSelectRangeConfFromCamera, (), ())                                                             \
    OP(SetAutoSelectRangeConfFromCameraEnable, (bool enable), (enable))                                      \
    OP(IsAutoSelectRangeConfFromCameraEnable, (bool& enable), (enable))                                      \
    OP(SetSynchronizeFilter, (bool enable), (enable))                                                        \
    OP(GetSynchronizeFilter, (bool& enable), (enable))                                                       \
    OP(GetAutoSelectionResult, (int& warning), (warning))                                                    \
    OP(StartAutoExposure, (), ())                                                                            \
    OP(GetSyncInError, (tyx::CString & error), (error))                                                      \
    OP(GetFrameSyncSource, (EFrameSyncSource & source), (source))                                            \
    OP(SetFrameSyncSource, (EFrameSyncSource source), (source))                                              \
    OP(GetSyncOutSource, (ESyncOutSource & source), (source))                                                \
    OP(SetSyncOutSource, (ESyncOutSource source), (source))                                                  \
    OP(GetSyncInDelay, (double& delay), (delay))                                                             \
    OP(SetSyncInDelay, (double delay), (delay))                                                              \
    OP(GetSyncOutInvert, (bool& invert), (invert))                                                           \
    OP(SetSyncOutInvert, (bool invert), (invert))                                                            \
    OP(GetSyncInMeasuredFrameRate, (double& rate), (rate))                                                   \
    OP(GetSyncImpedance, (ESyncImpedance & impedance), (impedance))                                          \
    OP(SetSyncImpedance, (ESyncImpedance impedance), (impedance))                                            \
    OP(GetLensId, (int& id), (id))                                                                           \
    OP(GetLensTemperature, (double& temperature), (temperature))                                             \
    OP(GetWheelTemperature, (double& temperature), (temperature))                                            \
    OP(GetFanTemperature1, (tyx::CString & temperature), (temperature))                                      \
    OP(GetFanTemperature2, (tyx::CString & temperature), (temperature))                                      \
    OP(GetRemoteAction, (ERemoteAction & action), (action))                                                  \
    OP(SetRemoteAction, (ERemoteAction action), (action))                                                    \
    OP(GetLCDOrientationLocked, (bool& locked), (locked))                                                    \
    OP(SetLCDOrientationLocked, (bool locked), (locked))                                                     \
    OP(GetFocusAvailable, (bool& available), (available))                                                    \
    OP(GetAutoFocusAvailable, (bool& available), (available))                                                \
    OP(GetFocusSpeed, (int& speed), (speed))                                                                 \
    OP(SetFocusSpeed, (int speed), (speed))                                                                  \
    OP(DoAutoFocus, (), ())                                                                                  \
    OP(GetFilterCount, (unsigned char& count), (count))                                                      \
    OP(GetCurrentFilter, (unsigned char& slot), (slot))                                                      \
    OP(SetCurrentFilter, (unsigned char slot), (slot))                                                       \
    OP(GetFilterWheelStatus, (tyx::CString & status), (status))                                              \
    OP(GetFilterName, (unsigned char slot, tyx::CString& first, tyx::CString& second),                       \
       (slot, first, second))                                                                                \
    OP(SetFilterName, (unsigned char slot, char const* first, char const* second), (slot, first, second))    \
    OP(GetFilterId, (unsigned char slot, unsigned char& id), (slot, id))                                     \
    OP(GetLensName, (tyx::CString & name), (name))                                                           \
    OP(GetLensImageRotation, (bool& rotation), (rotation))                                                   \
    OP(GetNucCount, (unsigned int& count), (count))                                                          \
    OP(GetNucName, (unsigned int nuc, tyx::CString& name), (nuc, name))                                      \
    OP(GetNucCalibRange,                                                                                     \
       (unsigned int nuc, unsigned int& type, unsigned int& dlMin, unsigned int& dlMax, float& tempMin,      \
        float& tempMax),                                                                                     \
       (nuc, type, dlMin, dlMax, tempMin, tempMax))                                                          \
    OP(GetNucCalibParam,                                                                                     \
       (unsigned int nuc, unsigned int& type, float& logIntercept, float& logSlope, float& offsetDl,         \
        float& offsetIt, float& streamOffset, float& transmissionOpt, float& streamP2),                      \
       (nuc, type, logIntercept, logSlope, offsetDl, offsetIt, streamOffset, transmissionOpt, streamP2))     \
    OP(GetNucCameraLinkMode, (unsigned int nuc, ECameraLinkMode& mode), (nuc, mode))                         \
    OP(GetNucFilterId, (unsigned int nuc, unsigned char& id), (nuc, id))                                     \
    OP(GetNucFilterName, (unsigned int nuc, tyx::CString& name), (nuc, name))                                \
    OP(GetNucLabel, (unsigned int nuc, tyx::CString& label), (nuc, label))                                   \
    OP(GetNucLensId, (unsigned int nuc, int& id), (nuc, id))                                                 \
    OP(GetNucLensName, (unsigned int nuc, tyx::CString& name), (nuc, name))                                  \
    OP(GetNucIntegrationMode, (unsigned int nuc, EIntegrationMode& mode), (nuc, mode))                       \
    OP(DoNucOnePoint, (), ())                                                                                \
    OP(DoNucTwoPointSourceOne, (), ())                                                                       \
    OP(DoNucTwoPointSourceTwo, (), ())                                                                       \
    OP(GetNucDone, (bool& done), (done))                                                                     \
    OP(DoNucRestore, (), ())                                                                                 \
    OP(ResetNucStep, (), ())                                                                                 \
    OP(GetNucStep, (int& step), (step))                                                                      \
    OP(GetMainChannel, (unsigned char& channel), (channel))                                                  \
    OP(SetMainChannel, (unsigned char channel), (channel))                                                   \
    OP(SetChannelCount, (unsigned char count), (count))                                                      \
    OP(GetChannelCount, (unsigned char& count), (count))                                                     \
    OP(GetChannelCountMax, (unsigned char& count), (count))                                                  \
    OP(GetChannelTable, (unsigned char channel, unsigned char& table), (channel, table))                     \
    OP(SetChannelTable, (unsigned char channel, unsigned char table), (channel, table))                      \
    OP(SetChannelTableEx, (unsigned char channel, unsigned char table), (channel, table))                    \
    OP(CommitChannelTable, (), ())                                                                           \
    OP(GetTableNuc, (unsigned char table, tyx::CString& name), (table, name))                                \
    OP(SetTableNuc, (unsigned char table, char const* name), (table, name))                                  \
    OP(GetTableIntegration, (unsigned char table, float& time), (table, time))                               \
    OP(GetTableIntegration, (unsigned char table, double& time), (table, time))                              \
    OP(SetTableIntegration, (unsigned char table, double time), (table, time))                               \
    OP(GetPresetNucName, (unsigned char preset, tyx::CString& name), (preset, name))                         \
    OP(LoadNuc, (unsigned char preset, char const* name), (preset, name))                                    \
    OP(GetDetectorManufacturer, (tyx::CString & manufacturer), (manufacturer))                               \
    OP(GetDetectorName, (tyx::CString & name), (name))                                                       \
    OP(GetPixelClock, (double& clock), (clock))                                                              \
    OP(GetFPATemp, (tyx::CString & temperature), (temperature))                                              \
    OP(GetCameraLinkMode, (ECameraLinkMode & mode), (mode))                                                  \
    OP(SetCameraLinkMode, (ECameraLinkMode mode), (mode))                                                    \
    OP(SetIntegrationMode, (EIntegrationMode mode), (mode))                                                  \
    OP(GetIntegrationMode, (EIntegrationMode & mode), (mode))                                                \
    OP(SetNumFramesPerPacket, (unsigned short frames), (frames))                                             \
    OP(SetFrameRate, (double rate), (rate))                                                                  \
    OP(GetMaxFrameRate, (double& rate), (rate))                                                              \
    OP(GetFrameRate, (double& rate), (rate))                                                                 \
    OP(SetAdaptFrameRate, (bool adapt), (adapt))                                                             \
    OP(GetAdaptFrameRate, (bool& adapt), (adapt))                                                            \
    OP(GetFlip, (bool& horizontal, bool& vertical), (horizontal, vertical))                                  \
    OP(SetFlip, (bool horizontal, bool vertical), (horizontal, vertical))                                    \
    OP(GetStatMaxDL, (int& value), (value))                                                                  \
    OP(GetStatMinDL, (int& value), (value))                                                                  \
    OP(GetStatAvgDL, (int& value), (value))                                                                  \
    OP(GetStatStdDevDL, (int& value), (value))                                                               \
    OP(SetRecordingState, (bool recording), (recording))                                                     \
    OP(SayHello, (bool present), (present))                                                                  \
    OP(GetWifiUseDHCP, (bool& dhcp), (dhcp))                                                                 \
    OP(SetWifiUseDHCP, (bool dhcp), (dhcp))                                                                  \
    OP(GetWifiAdHocAddress, (tyx::CString & address), (address))                                             \
    OP(SetWifiAdHocAddress, (char const* address), (address))                                                \
    OP(GetWifiAuthentication, (EWifiAuth & authentication), (authentication))                                \
    OP(SetWifiAuthentication, (EWifiAuth authentication), (authentication))                                  \
    OP(GetWifiEncryption, (EWifiEncryption & encryption), (encryption))                                      \
    OP(SetWifiEncryption, (EWifiEncryption encryption), (encryption))                                        \
    OP(GetWifiGateway, (tyx::CString & gateway), (gateway))                                                  \
    OP(SetWifiGateway, (char const* gateway), (gateway))                                                     \
    OP(GetWifiInfraAddress, (tyx::CString & address), (address))                                             \
    OP(SetWifiInfraAddress, (char const* address), (address))                                                \
    OP(GetWifiKey, (tyx::CString & key), (key))                                                              \
    OP(SetWifiKey, (char const* key), (key))                                                                 \
    OP(GetWifiMode, (EWifiMode & mode), (mode))                                                              \
    OP(SetWifiMode, (EWifiMode mode), (mode))                                                                \
    OP(GetWifiNetmask, (tyx::CString & netmask), (netmask))                                                  \
    OP(SetWifiNetmask, (char const* netmask), (netmask))                                                     \
    OP(GetWifiReconnect, (bool& reconnect), (reconnect))                                                     \
    OP(SetWifiReconnect, (bool reconnect), (reconnect))                                                      \
    OP(GetWifiSSID, (tyx::CString & ssid), (ssid))                                                           \
    OP(SetWifiSSID, (char const* ssid), (ssid))                                                              \
    OP(GetWifiEnable, (bool& enable), (enable))                                                              \
    OP(SetWifiEnable, (bool enable), (enable))                                                               \
    OP(GetBypassPowerButton, (bool& bypass), (bypass))                                                       \
    OP(SetBypassPowerButton, (bool bypass), (bypass))                                                        \
    OP(GetLFGActivation, (bool& active), (active))                                                           \
    OP(SetLFGActivation, (bool active), (active))                                                            \
    OP(GetLFGFrequency, (double& frequency), (frequency))                                                    \
    OP(SetLFGFrequency, (double frequency), (frequency))                                                     \
    OP(GetLFGPhase, (double& phase), (phase))                                                                \
    OP(SetLFGPhase, (double phase), (phase))                                                                 \
    OP(GetLFGSignal, (ELFGSignalType & signal), (signal))                                                    \
    OP(SetLFGSignal, (ELFGSignalType signal), (signal))                                                      \
    OP(GetIRIGEnable, (bool& enable), (enable))                                                              \
    OP(SetIRIGEnable, (bool enable), (enable))

namespace tyx::cam {

// The operations added here are all pure virtual, so a concrete controller must override each of
// them, besides whatever IController leaves pure, before it can be instantiated. Callers reach
// them through a pointer or reference to this class, and the compiled call uses the position in
// the virtual table and not the name. Both sides must therefore be built against the same
// operation list; with differing lists a call would land in another function without any error
// from the compiler or linker.
class TYXCAM_PLUGIN_EXPORT IOsmiraController : public IController {
public:
    // The first slot of the extension in the table of virtual functions, and its operation count.
    static constexpr int kFirstSlot = 116;
    // Together with kFirstSlot this gives the last slot as 116 + 142 - 1 = 257, which belongs to
    // SetIRIGEnable. The number is a literal and is not computed from the operation list, so it
    // has to change together with it. Each overload counts separately: the two GetTableIntegration
    // entries make up two of the 142.
    static constexpr int kOperationCount = 142;

// Turns one row into one enumerator and ignores the text, which is used only by the CameraText
// expansion further down. ROW(syncOutSyncIn, 2, "Sync In") becomes "syncOutSyncIn = 2,". The comma
// after the last enumerator is allowed in C++, so the final row needs no special form.
#define TYX_OSMIRA_ENUMERATOR(name, value, text) name = value,
// The parameter rows receives the name of a table macro, which is then called with the enumerator
// macro as its ROW. The enums are unscoped, so all their names share the scope of the class and
// must be unique across the ten tables; the prefixes such as wifiMode and lfg see to that. The
// fixed std::int32_t type keeps the argument size the same for separately built libraries, and
// makes it well defined to cast an int outside the list, as the text walk does with its final
// value.
#define TYX_OSMIRA_DECLARE_ENUM(type, rows) enum type : std::int32_t { rows(TYX_OSMIRA_ENUMERATOR) };
    // This expansion has to come before the CameraText overloads and the operations, since a
    // parameter type in a member declaration must already be declared at that point. The two
    // helper macros are undefined right after use and so do not reach files that include this
    // header. The tables and the operation list stay defined, so an including file can expand them
    // with macros of its own.
    TYX_OSMIRA_ENUMERATIONS(TYX_OSMIRA_DECLARE_ENUM)
#undef TYX_OSMIRA_DECLARE_ENUM
#undef TYX_OSMIRA_ENUMERATOR

    // The camera text of a value; null for a value outside its enumeration. A caller walks an
    // enumeration's texts from 0 until the first null.
#define TYX_OSMIRA_TEXT_CASE(name, value, text)                                                              \
    case name:                                                                                               \
        return text;
#define TYX_OSMIRA_DECLARE_TEXT(type, rows)                                                                  \
    static constexpr const char* CameraText(type value) {                                                    \
        switch (value) { rows(TYX_OSMIRA_TEXT_CASE) }                                                        \
        return nullptr;                                                                                      \
    }
    TYX_OSMIRA_ENUMERATIONS(TYX_OSMIRA_DECLARE_TEXT)
#undef TYX_OSMIRA_DECLARE_TEXT
#undef TYX_OSMIRA_TEXT_CASE

    // Runs only the base destructor; defined in the library, which thereby holds the class's
    // virtual table and type information.
    ~IOsmiraController() override;

// The params argument brings its own parentheses, which keeps the commas inside it from splitting
// the macro arguments; GetNucId becomes "virtual bool GetNucId(char const* name, unsigned int& id)
// = 0;". The args argument is unused in this expansion. It repeats the parameter names in call
// form, so another expansion of the list can pass the arguments on, and it must match params in
// names and order.
#define TYX_OSMIRA_DECLARE_PURE(name, params, args) virtual bool name params = 0;
    // List order becomes declaration order and thereby slot order: SayHello is entry 106, so its
    // slot is 116 + 105 = 221. Inserting, removing or swapping an entry shifts the slots after it.
    // An entry whose name and parameters equal a virtual function of IController would override
    // that one and take no new slot, which shifts them too. Entries also hide base functions of
    // the same name from calls through this class. For GetTableIntegration the variable's type
    // picks the overload, float or double; an int variable binds to neither reference and does not
    // compile.
    TYX_CAM_OSMIRA_CONTROLLER_OPERATIONS(TYX_OSMIRA_DECLARE_PURE)
#undef TYX_OSMIRA_DECLARE_PURE
};

} // namespace tyx::cam
