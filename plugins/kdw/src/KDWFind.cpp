// Kdw camera detection and the two identity readers.
#include "KDWFind.h"

#include "KDWModelTable.h"

#include "restree/ResTree.h"
#include "tyx/Log.h"
#include "tyx/Thread.h"
#include "tyx/Variant.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Interface.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <cstdarg>
#include <exception>

namespace tyx::cam {

namespace {

// The attribute lets the compiler check the arguments against the format text, which is parameter
// 1, with the variable arguments from parameter 2.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
    tyx::CLog& log = tyx::logger();
    // Leaving before va_start means a quiet log formats nothing and has no argument list to end.
    if (!log.verbose())
        return;
    va_list args;
    va_start(args, format);
    log.WriteLineV(format, args);
    va_end(args);
}

// ---- identity over a resource tree ----

// The node's text; false when it cannot be read as one. The tree's copy is freed either way.
bool ReadText(resSResTree* tree, const char* path, tyx::CString& value) {
    // Starts as null, so a failed read that writes nothing does not hand a stray pointer to the
    // free below.
    char* text = nullptr;
    const bool ok = resGetString(tree, path, &text) == reserrOk;
    // A successful read without a text gives an empty value, while a failed read leaves value as
    // it was.
    if (ok)
        value = text ? text : "";
    resFreeString(&text);
    return ok;
}

// ---- identity over GenICam ----

// The feature of that name when it is of the kind T; empty when missing or of another kind.
template <class T> tyx::TSharedPtr<T> Feature(gic::IGenICam& map, const char* name) {
    return map.feature(name).template cast<T>();
}

// The first of the names that the map has as a text feature.
tyx::TSharedPtr<gic::IString> FirstText(gic::IGenICam& map, std::initializer_list<const char*> names) {
    // The order of the names is the order of preference. A feature of another kind is passed over
    // like a missing one, and the next name is tried.
    for (const char* name : names)
        if (tyx::TSharedPtr<gic::IString> feature = Feature<gic::IString>(map, name))
            return feature;
    return {};
}

// Runs read inside the exception guard of one phase: a standard exception logs withText and its
// text, any other withoutText; both answer false.
template <class F> bool Guarded(const char* withText, const char* withoutText, F read) {
    // withText is used as the format itself and so needs exactly one %s for the exception's text,
    // while withoutText is printed as plain text.
    try {
        return read();
    } catch (const std::exception& e) {
        Log(withText, e.what());
    } catch (...) {
        Log("%s", withoutText);
    }
    return false;
}

// ---- the parameter lists ----

// The entry's text: the selected entry's name for an enumeration, else the value as text.
tyx::CString EntryText(const CParameters& params, const char* name) {
    // A missing entry gives an empty text, so a caller comparing it with a model or mode name
    // needs no check of its own.
    return params.Exists(name) ? params[name].value().ToString() : tyx::CString();
}

// Changes an entry but never adds one, so each list keeps the set of entries it came with.
void SetIn(CParameters& params, const char* name, const tyx::CVariant& value) {
    if (params.Exists(name))
        params[name].setValue(value);
}

// Sets the entry in device.params, info.comm.params and info.video.params, each where present.
void SetInThree(SCameraInfo& info, SDeviceInfo& device, const char* name, const tyx::CVariant& value) {
    SetIn(device.params, name, value);
    SetIn(info.comm.params, name, value);
    SetIn(info.video.params, name, value);
}

// "Control" and "BaudRate" of the three lists as they stood, put back by Restore.
class CSerialSettings {
public:
    // Holds pointers to the lists but copies of the values. It must therefore be built before the
    // entries are changed, and must not outlive info or device.
    CSerialSettings(SCameraInfo& info, SDeviceInfo& device)
        : m_lists{&device.params, &info.comm.params, &info.video.params} {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                if (m_lists[i]->Exists(kNames[j]))
                    m_values[i][j] = (*m_lists[i])[kNames[j]].value();
    }
    // Relies on no entry being added since construction: an entry that was absent then has only an
    // empty variant stored for it.
    void Restore() const {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
                if (m_lists[i]->Exists(kNames[j]))
                    (*m_lists[i])[kNames[j]].setValue(m_values[i][j]);
    }

private:
    static constexpr const char* kNames[2] = {"Control", "BaudRate"};
    CParameters* m_lists[3];
    tyx::CVariant m_values[3][2];
};

bool IsGevTransport(const tyx::CString& interfaceName) {
    return interfaceName.Equals("PureGEV") || interfaceName.Equals("QvdGenTL") ||
           interfaceName.Equals("GigE-Vision");
}

// Step 2: whether the device's "Model" lets the device through.
bool PassesModelFilter(const SDeviceInfo& device) {
    // A device that reports no model cannot be judged yet, so it goes on to the identification
    // proper.
    if (!device.params.Exists("Model"))
        return true;
    const tyx::CString model = EntryText(device.params, "Model");
    const bool science = model.Equals(kKDWScienceModel);
    const bool xseries = model.Equals(kKDWXSeriesModel);
    const bool board = model.Equals(kKDWBoardModel);
    const tyx::CString& transport = device.interfaceName;
    // A single-board model is refused on these two transports and is accepted through
    // "GigE-Vision" below.
    if (transport.Equals("PureGEV") || transport.Equals("QvdGenTL"))
        return science || xseries;
    if (transport.Equals("GigE-Vision")) {
        // With the GenTL producer's transport present, that transport claims every camera but the
        // single-board ones.
        if (interfaces()->getByName("QvdGenTL"))
            return board;
        return science || xseries || board;
    }
    // Other transports, such as serial ones, pass whatever model they report.
    return true;
}

// The identity over a device's GenICam map, or false when it has none.
bool IdentifyGenICam(IDevice& opened, bool isCoaXPress, SCameraInfo& info, bool& multiTap) {
    const tyx::TSharedPtr<gic::IGenICam> map = opened.GetGenICam(false);
    return map && KDWFind(map, isCoaXPress, info, multiTap);
}

} // namespace

bool KDWFind(void* resTree, bool isCoaXPress, SCameraInfo& info, bool& multiTap) {
    resSResTree* tree = static_cast<resSResTree*>(resTree);
    tyx::CString name, serial;
    bool ready = false;
    // The reads stop at the first failure. A camera whose ready flag cannot be read is refused
    // here, apart from one that answers and says it is not ready.
    if (!ReadText(tree, ".version.product.name", name) ||
        resGetBool(tree, ".system.ready", &ready) != reserrOk ||
        !ReadText(tree, ".version.product.serial", serial)) {
        Log("tyxcamKDW: Finder:  Failed to read camera name/serial.");
        return false;
    }
    if (!ready) {
        Log("tyxcamKDW: Finder:  Camera not ready, skipping.");
        return false;
    }
    // The name and serial give a first answer for multiTap, and the link settings read below can
    // correct it.
    const bool found = CameraFromNameAndSerial(info, multiTap, name, serial);
    if (found && multiTap) {
        // Only a CameraLink that is present and of type "base" clears multiTap. If a node is
        // missing or unreadable, the earlier answer stands and the camera is still found.
        bool present = false;
        tyx::CString type;
        if (resVerify(tree, ".system.settings.cameraLink.present") == reserrOk &&
            resGetBool(tree, ".system.settings.cameraLink.present", &present) == reserrOk && present &&
            ReadText(tree, ".system.settings.cameraLink.type", type) && type.EqualsNoCase("base"))
            multiTap = false;
    }
    if (found && isCoaXPress) {
        // On CoaXPress the earlier answer is dropped: exactly two links give true, and one link or
        // an unreadable count gives false.
        multiTap = false;
        std::uint8_t links = 0;
        if (resVerify(tree, ".system.settings.coaXPress.numLinks") == reserrOk &&
            resGetUInt8(tree, ".system.settings.coaXPress.numLinks", &links) == reserrOk && links == 2)
            multiTap = true;
    }
    return found;
}

// Feature access may throw, so each group of reads runs in its own guard, and an exception in any
// of them refuses the camera. The shared pointer is taken by value, which keeps the map alive for
// the whole call.
bool KDWFind(tyx::TSharedPtr<gic::IGenICam> genicam, bool isCoaXPress, SCameraInfo& info, bool& multiTap) {
    if (!genicam)
        return false;
    gic::IGenICam& map = *genicam;
    tyx::CString model, serial;
    const bool identified = Guarded(
        "tyxcamKDW: Finder:  Caught exception trying to read model/serial/ready %s.",
        "tyxcamKDW: Finder:  Caught unknown exception trying to read model/serial/ready.", [&] {
            const auto ready = Feature<gic::IBoolean>(map, "Ready");
            // If the map has both names, "CameraModel" wins over "DeviceModelName"; the serial is
            // chosen in the same way.
            const auto modelFeature = FirstText(map, {"CameraModel", "DeviceModelName"});
            const auto serialFeature = FirstText(map, {"CameraSerial", "DeviceID", "DeviceSerialNumber"});
            if (!ready || !modelFeature || !serialFeature) {
                Log("tyxcamKDW: Finder:  Model/Serial/Ready registers missing.");
                return false;
            }
            // Tested before the texts are read, so a camera that is not ready is refused without
            // its model or serial being used.
            if (!ready->value()) {
                Log("tyxcamKDW: Finder:  Camera is not ready, skipping.");
                return false;
            }
            model = modelFeature->value();
            serial = serialFeature->value();
            return true;
        });
    if (!identified)
        return false;
    bool found = CameraFromNameAndSerial(info, multiTap, model, serial);
    if (found && multiTap) {
        // A missing or false availability feature keeps multiTap and still answers true. Only an
        // exception makes an identified camera count as not found.
        found = Guarded("tyxcamKDW: Finder: Caught exception trying to read camera link type %s.",
                        "tyxcamKDW: Finder: Caught unknown exception trying to read camera link type.", [&] {
                            const auto available = Feature<gic::IBoolean>(map, "CameraLinkTypeAvailable");
                            if (available && available->value()) {
                                const auto type = Feature<gic::IEnum>(map, "CameraLinkType");
                                if (type && type->value() == 0)
                                    multiTap = false;
                            }
                            return true;
                        });
    }
    if (found && isCoaXPress) {
        found = Guarded("tyxcamKDW: Finder: Caught exception trying to read coaxpress type %s.",
                        "tyxcamKDW: Finder: Caught unknown exception trying to read coaxpress type.", [&] {
                            const auto available = Feature<gic::IBoolean>(map, "CoaXPressLinkCountAvailable");
                            if (available && available->value()) {
                                const auto count = Feature<gic::IInteger>(map, "CoaXPressLinkCount");
                                // Without a count the answer from the model and serial stands;
                                // with one, only a value of 2 gives multiTap.
                                if (count)
                                    multiTap = count->value() == 2;
                            }
                            return true;
                        });
    }
    return found;
}

bool KDWFind(SCameraInfo& info, SDeviceInfo& device) {
    // This test and the model filter come before any write, so a device refused by either keeps
    // its parameter entries untouched.
    if (!cameras()->enableCooledCameras())
        return false;
    if (!PassesModelFilter(device))
        return false;

    const tyx::CString& transport = device.interfaceName;
    const tyx::CString model = EntryText(device.params, "Model");
    const bool xseries = model.Equals(kKDWXSeriesModel);
    const bool board = model.Equals(kKDWBoardModel);
    const bool isCoaXPress = device.baseType.Equals("CoaXPress");
    const bool usbMode = device.params.Exists("Mode") && EntryText(device.params, "Mode").Equals("USB");
    // Three cases rule out the direct connection to "IP": PureGEV in USB mode, an X-Series model
    // on a GEV transport, and a board model on GigE-Vision. A science model on GigE-Vision matches
    // none of them, so with an "IP" entry it is reached through resConnect.
    const bool useGenICam = (transport.Equals("PureGEV") && usbMode) ||
                            (IsGevTransport(transport) && xseries) ||
                            (transport.Equals("GigE-Vision") && board);
    // Must come before the device is opened below, because Open works from a copy of device made
    // at that moment.
    if (IsGevTransport(transport) && (xseries || board) && device.params.Exists("Control"))
        SetInThree(info, device, "Control", tyx::CVariant("Gen<i>cam"));

    bool multiTap = false;
    bool found = false;
    // No device object is created on this path, and a failure here is final: the GenCP retry
    // belongs to the other branch.
    if (device.params.Exists("IP") && !useGenICam) {
        resSResTree* tree = nullptr;
        const tyx::CString address = EntryText(device.params, "IP");
        if (resConnect(&tree, address.c_str(), nullptr) != reserrOk || !tree)
            return false;
        found = KDWFind(tree, isCoaXPress, info, multiTap);
        // The identity reader leaves the tree open, so it is closed here whether or not the camera
        // was found.
        resDisconnect(tree);
        if (found)
            SetInThree(info, device, "Control", tyx::CVariant("ResTree"));
    } else {
        // The device object must come from the interface that reported the device, looked up by
        // name. Without that interface the device is refused.
        const TSharedPtr<IInterface> reporting = interfaces()->getByName(transport);
        if (!reporting)
            return false;
        TSharedPtr<IDevice> opened = reporting->CreateDevice();
        if (!opened)
            return false;
        // The interface's own base type decides on the serial retry further down, whereas
        // isCoaXPress was taken from the device's.
        const tyx::CString baseType = reporting->baseType;
        bool reached = false;
        // If the opened device has a resource tree, the tree alone decides in this attempt; the
        // GenICam map is asked only when there is none. Unlike the tree from resConnect, this one
        // comes from the device and is not disconnected here.
        if (!opened->Open(SDeviceInfo(device), kKDWFindOpenFlags)) {
            Log("tyxcamKDW: Finder: Failed to open device.");
        } else if (resSResTree* tree = opened->GetResTree()) {
            found = KDWFind(tree, isCoaXPress, info, multiTap);
            if (found && device.params.Exists("Control"))
                SetInThree(info, device, "Control", tyx::CVariant("ResTree"));
            reached = found;
        } else {
            found = IdentifyGenICam(*opened, isCoaXPress, info, multiTap);
            if (found && device.params.Exists("Control"))
                SetInThree(info, device, "Control", tyx::CVariant("Gen<i>cam"));
            reached = found;
        }
        // GenCP over the serial line, for a camera whose resource tree did not answer.
        if (!reached) {
            const bool serialLink = baseType.EqualsNoCase("Serial") || baseType.EqualsNoCase("CameraLink");
            // The retry needs a "Control" entry to switch over. If that entry already says
            // "Gen<i>cam", the first attempt ran with it and is not repeated.
            const bool retry = serialLink && device.params.Exists("Control") &&
                               !EntryText(device.params, "Control").EqualsNoCase("Gen<i>cam");
            found = false;
            if (retry) {
                // Taken before the two writes below, since otherwise Restore would put the retry's
                // own values back.
                const CSerialSettings before(info, device);
                SetInThree(info, device, "Control", tyx::CVariant("Gen<i>cam"));
                if (device.params.Exists("BaudRate"))
                    SetInThree(info, device, "BaudRate", tyx::CVariant(9600));
                // Close, pause and reopen must stay in this order. The reopen copies device again,
                // which is how the new "Control" and "BaudRate" reach it.
                opened->Close();
                tyx::CThread::Sleep(kKDWGenCPPauseMs);
                if (!opened->Open(SDeviceInfo(device), kKDWFindGenCPOpenFlags))
                    Log("tyxcamKDW: Finder: Failed to open device (GenCP).");
                else
                    found = IdentifyGenICam(*opened, isCoaXPress, info, multiTap);
                // Covers both a reopen that failed and a camera that was not identified. After a
                // success the new settings stay for the later connection.
                if (!found)
                    before.Restore();
            }
        }
        // Lets go of the device object before the results are written; nothing below needs it.
        opened.reset();
    }
    if (!found)
        return false;

    // For example, CoaXPress with two links gives "1X2-1Y", and a multi-tap camera on another link
    // gives "1X4-1Y". A single tap is "1X-1Y" in both cases.
    const char* tap = isCoaXPress ? (multiTap ? "1X2-1Y" : "1X-1Y") : (multiTap ? "1X4-1Y" : "1X-1Y");
    // Unlike "Control", these entries go only into the two lists of info, and only once the camera
    // is identified; device.params is left alone.
    SetIn(info.video.params, "TapGeometry", tyx::CVariant(tap));
    SetIn(info.comm.params, "TapGeometry", tyx::CVariant(tap));
    SetIn(info.video.params, "HasHeader", tyx::CVariant(true));
    SetIn(info.comm.params, "HasHeader", tyx::CVariant(true));
    return true;
}

} // namespace tyx::cam
