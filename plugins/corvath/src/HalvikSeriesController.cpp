// The HalvikSeries controller: connection, model identification and single-node access
// (calibration cases in HalvikCases.cpp, geometry, channels and data modes in HalvikImage.cpp,
// frame rates and video setup in HalvikVideo.cpp, the camera operations in HalvikOperations.cpp).
#include "HalvikSeriesController.h"

#include "CorvathDetection.h"
#include "ModelCatalogue.h"
#include "ResourceAccess.h"

#include "tyx/Log.h"
#include "tyx/cam/CameraRegistry.h"

#include <cstdarg>

namespace tyx::cam {

namespace cat = catalogue;
namespace res = corvath;

namespace {

// What a model code selects. A row that keeps the geometry leaves the IR size and header lines
// as the controller holds them.
struct SHalvikModel {
    // Codes must be unique, because ModelOfCode stops at the first match.
    std::uint32_t code;
    bool keepGeometry;
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t headerLines;
    bool focus;
    bool pextal;
    bool newHalvik;
    bool nurvo;
    bool newPextal;
};

// clang-format off
constexpr SHalvikModel kModels[] = {
    // code keep   width height lines focus  pextal newHalvik nurvo  newPextal
    {1,  false, 200, 150, 7,  true,  false, false, false, false},
    {2,  false, 200, 150, 7,  true,  false, false, false, false},
    {3,  false, 320, 240, 6,  true,  false, false, false, false},
    {4,  false, 320, 240, 6,  true,  false, false, false, false},
    {5,  false, 320, 240, 6,  true,  false, false, false, false},
    {6,  false, 320, 240, 6,  true,  false, true,  false, false},
    {7,  false, 320, 240, 6,  true,  false, true,  false, false},
    {8,  false, 320, 240, 6,  true,  false, true,  false, false},
    {9,  false, 640, 480, 3,  true,  false, true,  false, false},
    {10, false, 640, 480, 3,  true,  false, true,  false, false},
    {11, false, 640, 480, 3,  true,  false, true,  false, false},
    {12, false, 120, 120, 11, false, false, false, false, false},
    {13, false, 140, 140, 10, false, false, false, false, false},
    {14, false, 180, 180, 8,  false, false, false, false, false},
    {15, false, 80,  60,  24, false, false, false, true,  false},
    {16, false, 320, 240, 6,  false, false, false, false, true},
    {17, false, 320, 240, 6,  false, false, false, false, true},
    // The hardware-type rows.
    {18, false, 320, 240, 6,  false, true,  false, false, false},
    {19, true,  0,   0,   0,  true,  false, false, false, false},
    {20, true,  0,   0,   0,  true,  false, false, false, false},
    {21, true,  0,   0,   0,  false, false, false, false, false},
    {22, true,  0,   0,   0,  true,  false, false, false, false},
};
// clang-format on

// The model code of the first hardware-type row, whose camera keeps its table geometry.
constexpr std::uint32_t kHardwareType1Code = 18;

// The result points into the static table and stays valid for the life of the program. An unknown
// code gives null, which IdentifyModel must test.
const SHalvikModel* ModelOfCode(std::uint32_t code) {
    for (const SHalvikModel& m : kModels)
        if (m.code == code)
            return &m;
    return nullptr;
}

// The rows of kHalvikHardwareTypes compare the whole hardware type.
const cat::SHalvikRow* MatchHalvikHardwareType(const tyx::CString& hwtype) {
    for (const cat::SHalvikRow& row : cat::kHalvikHardwareTypes)
        if (hwtype.compare(row.pattern) == 0)
            return &row;
    // Null sends IdentifyModel on to the product name.
    return nullptr;
}

// Lines of a 1920-byte camera header below an IR image of that width, rounded up.
std::uint32_t HeaderLinesForWidth(int width) {
    // Adding width - 1 before the division rounds up: 320 gives 2239 / 320 = 6 lines, and 336
    // gives 2255 / 336 = 6, where plain division would give 5. The width must be above 0, which
    // ReadGeometry checks first.
    return static_cast<std::uint32_t>((1920 + width - 1) / width);
}

} // namespace

CHalvikSeriesController::CHalvikSeriesController() = default;

CHalvikSeriesController::~CHalvikSeriesController() {
    // Destruction raises the "Connected" event too, through Disconnect. In a destructor the call
    // resolves to this class's own Disconnect, not to an override further down.
    Disconnect();
}

resSResTree* CHalvikSeriesController::Tree() const {
    // Disconnect releases the device but leaves resTree as it was, and the device owns the tree.
    // Testing device here keeps that stale pointer from being used, so resource calls should go
    // through Tree() and not through resTree.
    return device ? resTree : nullptr;
}

void CHalvikSeriesController::Log(const char* format, ...) const {
    tyx::CLog& log = tyx::logger();
    // Leaving early spares the formatting work when verbose logging is off.
    if (!log.verbose())
        return;
    va_list args;
    va_start(args, format);
    const tyx::CString text = tyx::CString::FromFormatV(format, args);
    va_end(args);
    log.WriteLine("CHalvikSeriesController::%s", text.c_str());
}

// ---- connection ----

void CHalvikSeriesController::IdentifyModel() {
    modelName = productName;
    tyx::CString hwtype;
    const cat::SHalvikRow* row = nullptr;
    if (GetStringResource(".version.hwtype", hwtype))
        row = MatchHalvikHardwareType(hwtype);
    // The hardware type takes precedence, and a match there keeps the product name as modelName.
    // Only a match by product name replaces modelName with the catalogue's pattern.
    if (!row) {
        row = MatchModel(productName, cat::kHalvikControllerModels);
        if (row)
            modelName = row->pattern;
    }
    // Without a row the values that Connect set beforehand stand: code 0, no series flags, focus
    // true. The same holds below for a catalogue code that has no row in kModels.
    if (!row)
        return;
    const SHalvikModel* model = ModelOfCode(row->modelCode);
    if (!model)
        return;
    modelCode = model->code;
    // Rows 19 to 22 hold zeros for the geometry; copying them would leave an image of no size
    // until ReadGeometry found a readable pair.
    if (!model->keepGeometry) {
        irWidth = model->width;
        irHeight = model->height;
        headerLines = model->headerLines;
    }
    focus = model->focus;
    pextal = model->pextal;
    newHalvik = model->newHalvik;
    nurvo = model->nurvo;
    newPextal = model->newPextal;
}

void CHalvikSeriesController::ReadGeometry() {
    static constexpr const char* kPairs[][2] = {
        {".image.sysimg.pixels.geometricInfo.imageWidth", ".image.sysimg.pixels.geometricInfo.imageHeight"},
        {".caps.config.image.settings.IRwidth", ".caps.config.image.settings.IRheight"},
        {".image.framegrab.ir.geom.width", ".image.framegrab.ir.geom.height"},
    };
    // The loop does not stop at the first success, so the last readable pair wins and the order of
    // the list is a ranking. If code 3 starts at 320 x 240 with 6 lines and the last pair reads
    // 640 x 480, the result is 640 x 480 with 3 lines. If no pair can be read, the earlier values
    // stay.
    for (const auto& pair : kPairs) {
        // Both reads must succeed before anything is stored, so width and height never come from
        // different pairs.
        int width = 0;
        int height = 0;
        // A width of 0 or less would leave no header line count (and no image).
        if (!GetLongResource(pair[0], width) || !GetLongResource(pair[1], height) || width <= 0)
            continue;
        irWidth = static_cast<std::uint32_t>(width);
        irHeight = static_cast<std::uint32_t>(height);
        headerLines = HeaderLinesForWidth(width);
    }
}

bool CHalvikSeriesController::Connect(tyx::TSharedPtr<tyx::cam::IDevice> newDevice,
                                      tyx::cam::SCameraInfo info) {
    const tyx::CString name = info.identity;
    logName = name;
    device.reset();
    device = newDevice;
    // All the resource reads below go through Tree(), which needs both device and resTree, so
    // these are set before anything is asked of the camera.
    resTree = device ? device->GetResTree() : nullptr;
    if (!resTree) {
        Log("Connect(%s): Failed to open resource tree.", name.c_str());
        device.reset();
        return false;
    }
    // A provisional identity, which stays if the product name cannot be read. Otherwise it becomes
    // the model name, followed by a space and the serial number when that is readable.
    identity = cat::kHalvikControllerModels[cat::kHalvikSeedRow].pattern;

    // A camera is turned away only when its segment can be read and contains the word; an
    // unreadable segment passes.
    if (!cameras()->enableAutomationCameras()) {
        tyx::CString segment;
        if (GetStringResource(".caps.config.segment", segment) && segment.Contains("AUTOMATION", false)) {
            Log("Connect(%s): Segment is not scientific.", name.c_str());
            device.reset();
            return false;
        }
    }

    // With neither transport matched both flags are false, so getScreenSupported() is false and
    // only the infrared data mode is offered.
    const tyx::CString& transport = device->interfaceName;
    rtsp = transport.Equals("VURKRTSP");
    usb = transport.Equals("VURKUSB");
    // The object can be connected again, and IdentifyModel may return without touching these, so
    // values from an earlier camera are cleared first.
    pextal = false;
    newHalvik = false;
    nurvo = false;
    modelCode = 0;
    newPextal = false;
    focus = true;

    if (GetStringResource(".version.product.name", productName)) {
        IdentifyModel();
        identity = modelName;
        tyx::CString serial;
        if (GetStringResource(".version.product.serial", serial)) {
            identity += " ";
            identity += serial;
        }
    }
    // This has to follow IdentifyModel, which sets the code. Code 18 keeps 320 x 240 with 6 lines
    // from the table even if its nodes report another size.
    if (modelCode != kHardwareType1Code)
        ReadGeometry();
    GetStringResource(".version.product.name", productName);
    // Article and serial are optional: a failed read does not stop the connection.
    // GetReduceObjects passes them on as source information.
    GetStringResource(".version.product.article", productArticle);
    GetStringResource(".version.product.serial", productSerial);

    if (rtsp && !ResourceExists(".rtp.frequency")) {
        Log("Connect(%s): Error, RTSP is not ready.", name.c_str());
        Disconnect();
        return false;
    }
    // Calibration cases are a condition of being connected; if they cannot be loaded the device is
    // released again.
    if (!ReloadCalibrations()) {
        Log("Connect(%s): ReloadCalibrations failed.", name.c_str());
        Disconnect();
        return false;
    }

    // The position is recorded as the reference against which CheckDualFovChanged later detects a
    // switch made at the camera. Failing to read it does not fail the connection.
    bool dual = false;
    EFovState state = fovWide;
    if (GetDualFovLensSupported(dual) && dual && GetDualFovLensState(state))
        lastLensState = state;

    tyx::CString channel("IR");
    GetStringResource(".image.state.channel", channel);
    // A camera left on another channel, such as "VISUAL", is brought back to "FUSION" on Nurvo
    // models and "IR" on the others. The write bypasses setVisible(false), which would return
    // without writing when the visible flag is already false.
    if (!channel.Equals("IR") && !channel.Equals("FUSION"))
        WriteChannel(InfraredChannel());

    // Raised last, so that handlers, which run on this thread, find the model, geometry and cases
    // already filled in.
    FireValueChanged("Connected");
    return true;
}

// May be called repeatedly or without a connection; the event is raised each time. It comes after
// the release, so a handler that asks connected() gets false. The identity and model data are
// kept.
void CHalvikSeriesController::Disconnect() {
    cases.clear();
    device.reset();
    FireValueChanged("Connected");
}

bool CHalvikSeriesController::connected() {
    return static_cast<bool>(device);
}

tyx::CString CHalvikSeriesController::uniqueIdentity() {
    return identity;
}

// ---- resource access ----

bool CHalvikSeriesController::GetStringResource(const char* path, tyx::CString& value) {
    // The res:: qualifier is needed in these wrappers: inside the class the bare name would find
    // the member itself and not the corvath function.
    return res::GetStringResource(Tree(), path, value);
}
bool CHalvikSeriesController::GetLongResource(const char* path, int& value) {
    return res::GetLongResource(Tree(), path, value);
}
bool CHalvikSeriesController::GetDoubleResource(const char* path, double& value) {
    return res::GetDoubleResource(Tree(), path, value);
}
bool CHalvikSeriesController::GetBoolResource(const char* path, bool& value) {
    return res::GetBoolResource(Tree(), path, value);
}
bool CHalvikSeriesController::SetStringResource(const char* path, const char* text, bool notify) {
    // The notify argument defaults to true in the class declaration, so a write that should go out
    // without notification has to say so, as the focus steps do.
    return res::SetStringResource(Tree(), path, text, notify);
}
bool CHalvikSeriesController::SetLongResource(const char* path, int value, bool notify) {
    return res::SetLongResource(Tree(), path, value, notify);
}
bool CHalvikSeriesController::SetBoolResource(const char* path, bool value, bool notify) {
    return res::SetBoolResource(Tree(), path, value, notify);
}
bool CHalvikSeriesController::ResourceExists(const char* path) {
    // Connect relies on this for ".rtp.frequency", where only the node's presence matters and not
    // its value.
    return res::VerifyResource(Tree(), path);
}
bool CHalvikSeriesController::GetChildren(const char* path, tyx::TArray<tyx::CString>& names) {
    return res::GetChildren(Tree(), path, names, res::EChildrenOfLeaf::textLines);
}
bool CHalvikSeriesController::GetStringResourceAllowedValues(const char* path,
                                                             tyx::TArray<tyx::CString>& values) {
    return res::GetStringResourceAllowedValues(Tree(), path, values);
}

} // namespace tyx::cam
