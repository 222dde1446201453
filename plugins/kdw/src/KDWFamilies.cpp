// The four Kdw camera families.
#include "KDWFamilies.h"

#include "KDWFind.h"
#include "KDWModelTable.h"

namespace tyx::cam {

namespace {
constexpr const char kScience[] = "Factory and user calibratable science camera.";
constexpr const char kRange[] = "User calibratable range science camera.";
} // namespace

// The family's own members are set before the template, because defaultInfo copies the icon,
// names, controller, filter and info reader from them. Moving the template part up would copy them
// while still unset.
CKDWFamily::CKDWFamily(const char* name_, const char* displayName_, const char* description_,
                       const char* icon_, const char* filter, bool coaxpress, int defaultRow) {
    name = name_;
    displayName = displayName_;
    description = description_;
    icon = icon_;
    filterName = filter;
    controllerName = "KDW";
    familyName = "KDW";
    infoReaderName = "Generic";
    sortOrder = 100;
    commOnlyDeviceFlags = 0x100;
    isCooled = true;
    // With coaxpress false one entry is dropped and the others keep their order, which leaves
    // seven of the eight types.
    for (const char* type : kKDWBaseTypes)
        if (coaxpress || tyx::CString(type) != "CoaXPress")
            supportedBaseDeviceTypes.push_back(tyx::CString(type));

    SCameraInfo& t = defaultInfo;
    t.icon = icon;
    t.name = name;
    t.displayName = displayName;
    t.controller = controllerName;
    t.filter = filterName;
    t.infoReader = infoReaderName;
    t.dataType = UInt16;
    t.pixelType = pixelGrayscale;
    t.adBits = 14;
    t.adBitsShift = 0;
    // Fourteen one bits, in step with adBits of 14 and no shift: samples run from 0 to 16383.
    t.adBitsMask = 0x3FFF;
    t.offset.Set(0, 1, 0, 0);
    t.width = 640;
    t.height = 512;
    t.interlaced = false;
    t.commOnlyDeviceFlags = 0x100;
    t.identity = "Unknown";
    t.serial = "Unknown";
    // Rows count from 1 and the array from 0, so defaultRow 19 reads element 18. A row of 0 is not
    // allowed.
    const SKDWModelRow& row = kKDWModelRows[defaultRow - 1];
    t.model = KDWModelText(row);
    t.baseModel = KDWSeriesText(row);
}

// Copying the template replaces everything in info, so the device's descriptions and connection
// state must be filled in after it. Detection may then change parameter entries in device as well
// as in info.
bool CKDWFamily::Find(SCameraInfo& info, SDeviceInfo& device) {
    info = defaultInfo;
    info.comm = device;
    info.video = device;
    info.canConnect = device.canConnect;
    info.errorSummary = device.errorSummary;
    info.errorMessage = device.errorMessage;
    return KDWFind(info, device);
}

// The template rows: 2 (KDW-A), 19 (KDW-SC), 11 (KDW-RS) and 28 (KDW-X, which carries that row's
// series text as its base model although detected X cameras carry the model text).
CKDWACamera::CKDWACamera() : CKDWFamily("KDW-A", "KDW (A Series)", kScience, "Brakka", "KDW-SC", true, 2) {}
CKDWACamera::~CKDWACamera() = default;
CKDWSCCamera::CKDWSCCamera()
    : CKDWFamily("KDW-SC", "KDW (SC Series)", kScience, "KDW-SC", "KDW-SC", true, 19) {}
CKDWSCCamera::~CKDWSCCamera() = default;
// The one family that passes false for coaxpress and a filter other than "KDW-SC".
CKDWRSCamera::CKDWRSCamera()
    : CKDWFamily("KDW-RS", "KDW (RS Series)", kRange, "KDW-RS", "KDW-RS", false, 11) {}
CKDWRSCamera::~CKDWRSCamera() = default;
CKDWXCamera::CKDWXCamera() : CKDWFamily("KDW-X", "KDW (X Series)", kScience, "KDW-X", "KDW-SC", true, 28) {}
CKDWXCamera::~CKDWXCamera() = default;

} // namespace tyx::cam
