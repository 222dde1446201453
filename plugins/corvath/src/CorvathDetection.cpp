// The detection routine of the resource-tree camera families.
#include "CorvathDetection.h"

#include "CorvathLog.h"
#include "ResourceAccess.h"

#include "restree/ResTree.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <cctype>
#include <cstdarg>
#include <string>

namespace tyx::cam {

char* _strupr(char* text) {
    for (char* c = text; *c; ++c)
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    return text;
}

void SDetection::Log(const char* format, ...) const {
    tyx::CString head(className);
    head += "::Find(";
    head += logName;
    head += "): ";
    va_list args;
    va_start(args, format);
    corvath::WriteVerboseLineV(head, format, args);
    va_end(args);
}

bool SDetection::ReadString(const char* path, tyx::CString& value) const {
    return corvath::GetStringResource(tree, path, value);
}

bool SDetection::Exists(const char* path) const {
    return corvath::VerifyResource(tree, path);
}

bool SDetection::ReadName(tyx::CString& name) const {
    if (ReadString(".version.product.name", name))
        return true;
    Log("Failed to read name, skipping.");
    return false;
}

void SetControlResTree(CParameters& params) {
    if (params.Exists("Control"))
        params["Control"].setValue(tyx::CVariant("ResTree"));
}

namespace {

// The three "Control" values that a refusal puts back.
struct SControlBackup {
    bool taken = false;
    tyx::CVariant dev, comm, video;

    void Take(SDetection& d) {
        taken = true;
        dev = d.dev.params["Control"].value();
        comm = d.info.comm.params["Control"].value();
        video = d.info.video.params["Control"].value();
    }
    void Restore(SDetection& d) const {
        if (!taken)
            return;
        if (d.dev.params.Exists("Control"))
            d.dev.params["Control"].setValue(dev);
        if (d.info.comm.params.Exists("Control"))
            d.info.comm.params["Control"].setValue(comm);
        if (d.info.video.params.Exists("Control"))
            d.info.video.params["Control"].setValue(video);
    }
};

// Whether the peer of a new connection answers requests at all (any answer of the tree counts,
// a missing node too).
bool Answers(resSResTree* tree) {
    const int code = resVerify(tree, ".version.product.name");
    return code != reserrTimeout && code != reserrFailed && code != reserrSessionFailed;
}

// Steps 3 to 7 on a reached tree.
bool Examine(const SDetectionVariant& variant, SDetection& d) {
    if (variant.automationTest && !cameras()->enableAutomationCameras()) {
        tyx::CString segment;
        if (d.ReadString(".caps.config.segment", segment)) {
            // The word is searched in the upper-cased text, so any letter case counts.
            std::string bytes(segment.c_str());
            _strupr(bytes.data());
            if (tyx::CString(bytes.c_str()).FindString("AUTOMATION", false) >= 0) {
                d.Log("skipping automation camera.");
                return false;
            }
        }
    }
    if (!variant.familyTest(d))
        return false;
    tyx::CString serial;
    if (!d.ReadString(".version.product.serial", serial)) {
        d.Log("Failed to read serial, skipping.");
        return false;
    }
    if (variant.takeSerial) {
        variant.takeSerial(d, serial);
    } else {
        d.info.serial = serial;
        d.info.identity = d.info.model + " " + d.info.serial;
    }
    return true;
}

} // namespace

bool RunDetection(const ICamera& camera, const SDetectionVariant& variant, SCameraInfo& info,
                  SDeviceInfo& dev) {
    info = camera.defaultInfo;
    info.comm = dev;
    info.video = dev;
    if (variant.copiesConnectState) {
        info.canConnect = dev.canConnect;
        info.errorSummary = dev.errorSummary;
        info.errorMessage = dev.errorMessage;
    }
    SDetection d{info, dev, variant.className, nullptr, false, dev.deviceName};

    if (variant.hasDirectPath && dev.params.Exists("IP")) {
        const tyx::CString host = dev.params["IP"].value().ToString();
        resSResTree* tree = nullptr;
        if (resConnect(&tree, host.c_str(), nullptr) != reserrOk || !tree)
            return false;
        // A host that takes the connection but never answers has not been reached either: the
        // first request tells, within the connection's request time-out, and ends Find as
        // silently as a refused connection.
        if (!Answers(tree)) {
            resDisconnect(tree);
            return false;
        }
        d.tree = tree;
        d.direct = true;
        if (variant.directLogsAddress)
            d.logName = host;
        const bool found = Examine(variant, d);
        resDisconnect(tree);
        d.tree = nullptr; // gone with the connection; the finishing step must not reach it
        if (!found)
            return false;
    } else {
        TSharedPtr<IInterface> transport = interfaces()->getByName(dev.interfaceName);
        if (!transport)
            return false;
        TSharedPtr<IDevice> device = transport->CreateDevice();
        if (!device)
            return false;
        SControlBackup backup;
        if (variant.controlBeforeOpen && dev.params.Exists("Control")) {
            backup.Take(d);
            SetControlResTree(dev.params);
            SetControlResTree(info.comm.params);
            SetControlResTree(info.video.params);
        }
        // The device is opened with its own copy of the description.
        const SDeviceInfo opened = dev;
        bool found = device->Open(opened, kDetectionOpenFlags);
        if (found) {
            d.tree = device->GetResTree();
            found = d.tree && Examine(variant, d);
        }
        // The device, and with it whatever it opened, goes when the last reference drops.
        device.reset();
        d.tree = nullptr;
        if (!found) {
            backup.Restore(d);
            return false;
        }
    }
    if (variant.finish)
        variant.finish(d);
    d.logName = dev.deviceName;
    d.Log("Found %s.", info.identity.c_str());
    return true;
}

void SetupCameraType(ICamera& camera, const SCameraTypeData& data) {
    camera.name = data.name;
    camera.displayName = data.displayName;
    camera.description = data.description;
    camera.icon = data.icon;
    camera.controllerName = data.controller;
    camera.filterName = "Tessil";
    camera.infoReaderName = "Generic";
    camera.sortOrder = data.sortOrder;
    for (const char* type : data.baseTypes)
        camera.supportedBaseDeviceTypes.push_back(tyx::CString(type));

    SCameraInfo& t = camera.defaultInfo;
    t.icon = camera.icon;
    t.name = camera.name;
    t.displayName = camera.displayName;
    t.controller = camera.controllerName;
    t.filter = camera.filterName;
    t.infoReader = camera.infoReaderName;
    t.identity = "Unknown";
    t.dataType = UInt16;
    t.pixelType = pixelGrayscale;
    t.adBits = 16;
    t.adBitsShift = 0;
    t.adBitsMask = 0xFFFF;
    t.width = data.width;
    t.height = data.height;
    t.offset.Set(0, 0, 0, data.offsetLast);
    t.interlaced = false;
}

} // namespace tyx::cam
