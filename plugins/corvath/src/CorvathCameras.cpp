// The resource-tree camera families: their members and their own detection tests.
#include "CorvathCameras.h"

#include "CorvathDetection.h"
#include "ModelCatalogue.h"

#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <iterator>

namespace tyx::cam {

namespace cat = catalogue;

namespace {

constexpr const char kHandheld[] = "Factory calibrated handheld camera.";

// A product name that contains no row of the family's list.
bool Unrecognized(SDetection& d, const tyx::CString& name) {
    // The answer is false every time, so a test can log and refuse in one return statement.
    d.Log("Unrecognized camera name %s, skipping.", name.c_str());
    return false;
}

// Reads the hardware type and tells which code of the list it is (-1 for none or no read).
template <std::size_t N> int KnownHardwareType(SDetection& d, const char* const (&codes)[N]) {
    // A type that cannot be read and a type that is not listed both come back as -1, so callers
    // cannot tell them apart. Any other result is the position in codes, counted from 0, which
    // ties the comparisons with 2 in the callers to the order of the lists.
    tyx::CString type;
    return d.ReadString(".version.hwtype", type) ? MatchHardwareType(type, codes) : -1;
}

bool TessilTest(SDetection& d) {
    tyx::CString name;
    if (!d.ReadName(name))
        return false;
    // The automation models are recognised only while automation cameras are enabled.
    const std::size_t rows =
        cameras()->enableAutomationCameras() ? std::size(cat::kTessilModels) : cat::kTessilAutomationRows;
    // The row limit makes the order of kTessilModels matter: a model beyond kTessilAutomationRows
    // can match only while automation cameras are enabled, and is otherwise refused as
    // unrecognized.
    const cat::SModelRow* row = MatchModel(name, cat::kTessilModels, rows);
    if (!row)
        return Unrecognized(d, name);
    d.info.model = row->model;
    // The scientific model with a GenICam node is the automation model it was built from.
    if (d.info.model.Equals(cat::kTessil7) && d.Exists(".gcam"))
        d.info.model = cat::kTessil6;
    // This check sees the model after the replacement above, so a kTessil7 camera with a ".gcam"
    // node is kTessil6 by now and passes without ".rtp.frequency". Cameras found over a transport
    // are not held back either. A refused camera can be accepted by a later call, once the node
    // exists.
    if (d.direct && (d.info.model.Equals(cat::kTessil7) || d.info.model.Equals(cat::kTessil8)) &&
        !d.Exists(".rtp.frequency")) {
        // The name is cleared before the message is logged; HalvikTest logs the same text with its
        // name left in place.
        d.logName.clear();
        d.Log("RTSP not ready, skipping.");
        return false;
    }
    return true;
}

// The device and the two halves of the camera info, comm and video, each have their own params
// member, so the setting is made on all three.
void TessilFinish(SDetection& d) {
    SetControlResTree(d.dev.params);
    SetControlResTree(d.info.comm.params);
    SetControlResTree(d.info.video.params);
}

bool NurvoTest(SDetection& d) {
    tyx::CString name;
    if (!d.ReadName(name))
        return false;
    // The name the camera gives serves only for the match; the model reported is the one in the
    // matching row.
    const cat::SModelRow* row = MatchModel(name, cat::kNurvoModels);
    if (!row)
        return Unrecognized(d, name);
    d.info.model = row->model;
    return true;
}

// A known code wins over the model list.
bool PextalTest(SDetection& d) {
    // The type is read before the name because it decides two things: position 2 picks the icon,
    // and any listed position lets the name pass without a look at the model list.
    const int code = KnownHardwareType(d, cat::kPextalHardwareTypes);
    if (code == 2)
        d.info.icon = cat::kPextalModelIcon;
    tyx::CString name;
    if (!d.ReadName(name))
        return false;
    // The camera's own name becomes the model unchanged, even if kPextalModels has a row for it.
    // Only with -1, for an unlisted or unreadable type, must the name match a row.
    if (code >= 0) {
        d.info.model = name;
        return true;
    }
    const cat::SModelRow* row = MatchModel(name, cat::kPextalModels);
    if (!row)
        return Unrecognized(d, name);
    d.info.model = row->model;
    return true;
}

// The model list wins over a known code.
bool DruvoTest(SDetection& d) {
    // The position is needed even when the name turns out to be listed, since position 2 sets the
    // icon independently of where the model comes from.
    const int code = KnownHardwareType(d, cat::kDruvoHardwareTypes);
    if (code == 2)
        d.info.icon = cat::kDruvoModelIcon;
    tyx::CString name;
    if (!d.ReadName(name))
        return false;
    // Here the list is tried first: a listed name gives the row's model whatever the type was. An
    // unlisted name is still accepted under a known type, and then stands as the model itself;
    // with neither, the camera is refused.
    if (const cat::SModelRow* row = MatchModel(name, cat::kDruvoModels)) {
        d.info.model = row->model;
        return true;
    }
    if (code >= 0) {
        d.info.model = name;
        return true;
    }
    d.Log("Unrecognized name %s, skipping.", name.c_str());
    return false;
}

// The direct path fills the model; the transport path only the identity.
bool HalvikTest(SDetection& d) {
    tyx::CString name;
    if (!d.ReadName(name))
        return false;
    const cat::SModelRow* row = MatchModel(name, cat::kHalvikModels);
    if (!row)
        return Unrecognized(d, name);
    if (!d.direct) {
        // HalvikSerial appends to this text, so the identity has to be set before the serial step.
        // The model is left alone on this path.
        d.info.identity = row->pattern;
        return true;
    }
    // The model is the row's pattern, not its model field as in the other tests that use a list.
    // HalvikSerial builds the identity from it.
    d.info.model = row->pattern;
    if (!d.Exists(".rtp.frequency")) {
        d.Log("RTSP not ready, skipping.");
        return false;
    }
    return true;
}

// Completes what HalvikTest began, so it relies on that test having run. Over a transport, an
// identity "A" and a serial "123" give "A 123", and the serial is not stored here. On the direct
// path the serial is stored and the identity is built anew from model and serial.
void HalvikSerial(SDetection& d, const tyx::CString& serial) {
    if (!d.direct) {
        d.info.identity += " ";
        d.info.identity += serial;
        return;
    }
    d.info.serial = serial;
    d.info.identity = d.info.model + " " + d.info.serial;
}

// Over the direct path only cameras without a hardware type are gas-finding cameras.
bool HollexTest(SDetection& d) {
    // This comes before the name is read, so a direct camera that has the node is turned away
    // without an unrecognized-name message. Over a transport the node is not looked at and the
    // name alone decides.
    if (d.direct && d.Exists(".version.hwtype"))
        return false;
    tyx::CString name;
    if (!d.ReadName(name))
        return false;
    if (!name.Contains(cat::kHollexPattern, true))
        return Unrecognized(d, name);
    // Every accepted camera gets this one model, whatever else its name contains.
    d.info.model = cat::kHollexModel;
    return true;
}

// The hardware type is mandatory here, whereas PextalTest and DruvoTest can fall back on a model
// list. The name is not compared with anything: it only has to be readable, and becomes the model
// as it stands.
bool SirrakTest(SDetection& d) {
    tyx::CString type;
    if (!d.ReadString(".version.hwtype", type)) {
        d.Log("Failed to read hwtype, skipping.");
        return false;
    }
    const int code = MatchHardwareType(type, cat::kSirrakHardwareTypes);
    if (code < 0) {
        d.Log("Unrecognized hwtype %s, skipping.", type.c_str());
        return false;
    }
    // Position 1, the second listed type, takes the model icon; the other types leave the icon as
    // it was.
    if (code == 1)
        d.info.icon = cat::kSirrakModelIcon;
    tyx::CString name;
    if (!d.ReadName(name))
        return false;
    d.info.model = name;
    return true;
}

// clang-format off
//                                        class                  direct  address copies automation control test        serial        finish
constexpr SDetectionVariant kTessil{"CTessilCamera", true, true, true, true, false, TessilTest, nullptr, TessilFinish};
// The entries are matched by position, so the five flags must keep the order of the heading above.
// A false in the first column goes with a test that does not look at d.direct.
constexpr SDetectionVariant kNurvo{"CNurvoSeriesCamera", false, false, false, true, false, NurvoTest, nullptr, nullptr};
constexpr SDetectionVariant kPextal{"CPextalSeriesCamera", false, false, false, true, false, PextalTest, nullptr, nullptr};
constexpr SDetectionVariant kDruvo{"CDruvoSeriesCamera", false, false, false, true, false, DruvoTest, nullptr, nullptr};
// The one row with a serial function, because this family's identity is put together differently
// on the two paths.
constexpr SDetectionVariant kHalvik{"CHalvikSeriesCamera", true, false, false, true, false, HalvikTest, HalvikSerial, nullptr};
// Detection over both paths is what gives the hardware-type check in HollexTest its purpose.
constexpr SDetectionVariant kHollex{"CHollexCamera", true, false, false, true, false, HollexTest, nullptr, nullptr};
// The automation and control flags are the reverse of those in the other six rows.
constexpr SDetectionVariant kSirrak{"CSirrakCamera", false, false, true, false, true, SirrakTest, nullptr, nullptr};
// clang-format on

} // namespace

CTessilCamera::CTessilCamera() {
    // The values are matched to the members by position, so a string moved within the list still
    // compiles but lands in another member.
    SetupCameraType(*this, {"Tessil",
                            cat::kTessilDisplayName,
                            "Factory calibrated industrial automation camera.",
                            "Tessil",
                            "Tessil",
                            300,
                            {"VURKRTSP", "VURKUSB", "QvdGenTL"},
                            320,
                            240,
                            6});
}
// The variant is a shared constant and the object holds no detection state, so what is found goes
// out through info and dev.
bool CTessilCamera::Find(SCameraInfo& info, SDeviceInfo& dev) {
    return RunDetection(*this, kTessil, info, dev);
}

CNurvoSeriesCamera::CNurvoSeriesCamera() {
    SetupCameraType(*this, {"NurvoSeries",
                            cat::kNurvoDisplayName,
                            kHandheld,
                            "NurvoSeries",
                            "HalvikSeries",
                            500,
                            {"VURKUSB"},
                            80,
                            60,
                            24});
}
bool CNurvoSeriesCamera::Find(SCameraInfo& info, SDeviceInfo& dev) {
    return RunDetection(*this, kNurvo, info, dev);
}

CPextalSeriesCamera::CPextalSeriesCamera() {
    SetupCameraType(*this, {"PextalSeries",
                            cat::kPextalDisplayName,
                            kHandheld,
                            "PextalSeries",
                            "HalvikSeries",
                            500,
                            {"VURKUSB"},
                            320,
                            240,
                            6});
}
bool CPextalSeriesCamera::Find(SCameraInfo& info, SDeviceInfo& dev) {
    return RunDetection(*this, kPextal, info, dev);
}

CDruvoSeriesCamera::CDruvoSeriesCamera() {
    SetupCameraType(*this, {"DruvoSeries",
                            cat::kDruvoDisplayName,
                            kHandheld,
                            "Druvo-Series",
                            "HalvikSeries",
                            500,
                            {"VURKUSB"},
                            320,
                            240,
                            6});
}
bool CDruvoSeriesCamera::Find(SCameraInfo& info, SDeviceInfo& dev) {
    return RunDetection(*this, kDruvo, info, dev);
}

CHalvikSeriesCamera::CHalvikSeriesCamera() {
    SetupCameraType(*this, {"HalvikSeries",
                            cat::kHalvikDisplayName,
                            kHandheld,
                            "Halvik-Series",
                            "HalvikSeries",
                            500,
                            {"VURKRTSP", "VURKUSB"},
                            320,
                            240,
                            6});
}
bool CHalvikSeriesCamera::Find(SCameraInfo& info, SDeviceInfo& dev) {
    return RunDetection(*this, kHalvik, info, dev);
}

CHollexCamera::CHollexCamera() {
    SetupCameraType(*this, {"Hollex",
                            "Hollex",
                            "Factory calibrated handheld gas finding camera.",
                            "Hollex",
                            "Tessil",
                            300,
                            {"VURKRTSP", "VURKUSB"},
                            320,
                            240,
                            6});
}
bool CHollexCamera::Find(SCameraInfo& info, SDeviceInfo& dev) {
    return RunDetection(*this, kHollex, info, dev);
}

CSirrakCamera::CSirrakCamera() {
    SetupCameraType(*this, {"Sirrak",
                            cat::kSirrakDisplayName,
                            "Factory calibrated fixed mount camera.",
                            cat::kSirrakIcon,
                            "Sirrak",
                            500,
                            {"VURKRTSP", "QvdGenTL", "GigE-Vision"},
                            320,
                            240,
                            6});
}
bool CSirrakCamera::Find(SCameraInfo& info, SDeviceInfo& dev) {
    // The GenTL transport reaches the same cameras; while it is there, it alone reports them.
    if (dev.interfaceName.Equals("GigE-Vision") && interfaces()->getByName("QvdGenTL"))
        return false;
    // Reached by GigE Vision devices only when no "QvdGenTL" interface is registered. The lookup
    // is made on every call, so a change in the registered interfaces counts from the next search
    // on.
    return RunDetection(*this, kSirrak, info, dev);
}

} // namespace tyx::cam
