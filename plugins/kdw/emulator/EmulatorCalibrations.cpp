// The emulated camera's calibration branch ".system.calib.cals", rebuilt from the calibration
// manifest ("manifest.xml" of ".system.calib.directory") in the tree's own file store, as a camera
// does when ".system.calib.reload" is written true.
//
// One entry per calibration, named by its tag, with 81 leaves in the order of TYX_KDW_EMU_CAL_LEAVES. A
// reload always starts from an empty branch, so calibrations gone from the manifest disappear; the presets'
// loaded calibrations are not touched. A manifest that cannot be read (missing, larger than
// kMaxManifestBytes, not a manifest) leaves the branch empty and ".system.calib.isFactoryCalibrated" false;
// without a calibration directory the flag stays as it was.
#include "KDWEmulatorDevice.h"

#include "kdw/kdwEnums.h"
#include "tyx/File.h"
#include "tyx/cam/kdw/ManifestFile.h"

#include <cstring>
#include <string>
#include <vector>

namespace tyx::cam {

namespace {

// A manifest is a few kilobytes per calibration; a larger file is refused before it is read.
constexpr std::uint32_t kMaxManifestBytes = 16u * 1024u * 1024u;
constexpr const char* kCalsBranch = ".system.calib.cals";

resSValue* StringValue(resSValue* v, const char* text) {
    v->type = resTypeASCII;
    v->value.asciiValue = const_cast<char*>(text);
    v->size = static_cast<std::uint32_t>(std::strlen(text) + 1);
    return v;
}
resSValue* DoubleValue(resSValue* v, double value) {
    v->type = resTypeDouble;
    v->value.doubleValue = value;
    v->size = 8;
    return v;
}
resSValue* IntValue(resSValue* v, int value) {
    v->type = resTypeInt32;
    v->value.int32Value = value;
    v->size = 4;
    return v;
}
resSValue* BoolValue(resSValue* v, bool value) {
    v->type = resTypeBool;
    v->value.boolValue = value;
    v->size = 1;
    return v;
}

// How a leaf is published: its node type and the value built from the record's field.
enum class ELeaf { Text, Int, Bool, Double, ReadoutMode };

void ValueOf(resSValue* v, ELeaf kind, const tyx::CString& text) {
    (void)kind;
    StringValue(v, text.c_str());
}
template <typename T> void ValueOf(resSValue* v, ELeaf kind, T number) {
    switch (kind) {
    case ELeaf::Bool:
        BoolValue(v, number != T{});
        break;
    case ELeaf::Double:
        DoubleValue(v, static_cast<double>(number));
        break;
    case ELeaf::ReadoutMode: {
        // kdwFrameSyncModeText answers null or "" for a mode without a text.
        const char* text = kdwFrameSyncModeText(static_cast<std::int32_t>(number));
        StringValue(v, text ? text : "");
        break;
    }
    default:
        IntValue(v, static_cast<int>(number));
        break;
    }
}

std::uint8_t NodeType(ELeaf kind) {
    switch (kind) {
    case ELeaf::Int:
        return resTypeInt32;
    case ELeaf::Bool:
        return resTypeBool;
    case ELeaf::Double:
        return resTypeDouble;
    default:
        return resTypeASCII;
    }
}

// The leaves of a calibration entry in the order they are added: X(field of
// CManifestFile::SCal, how it is published).
#define TYX_KDW_EMU_CAL_LEAVES(X)                                                                            \
    X(name, Text)                                                                                            \
    X(cameraType, Text)                                                                                      \
    X(cameraSerial, Text)                                                                                    \
    X(windowXOffset, Int)                                                                                    \
    X(windowYOffset, Int)                                                                                    \
    X(windowWidth, Int)                                                                                      \
    X(windowHeight, Int)                                                                                     \
    X(invert, Bool)                                                                                          \
    X(revert, Bool)                                                                                          \
    X(readoutMode, ReadoutMode)                                                                              \
    X(integrationWidth, Int)                                                                                 \
    X(frameWidth, Int)                                                                                       \
    X(fpaBias, Double)                                                                                       \
    X(fpaGainLevel, Int)                                                                                     \
    X(digitalGain, Double)                                                                                   \
    X(digitalOffset, Double)                                                                                 \
    X(analogOffset, Double)                                                                                  \
    X(lens, Text)                                                                                            \
    X(lensFilter, Text)                                                                                      \
    X(filterID, Int)                                                                                         \
    X(minTemp, Double)                                                                                       \
    X(maxTemp, Double)                                                                                       \
    X(minRad, Double)                                                                                        \
    X(maxRad, Double)                                                                                        \
    X(minCounts, Int)                                                                                        \
    X(maxCounts, Int)                                                                                        \
    X(tdriftEnabled, Bool)                                                                                   \
    X(tdriftOrder, Int)                                                                                      \
    X(tdriftGOrder, Int)                                                                                     \
    X(tdriftModel, Int)                                                                                      \
    X(tdriftTS0, Double)                                                                                     \
    X(tdriftTS1, Double)                                                                                     \
    X(tdriftC0, Double)                                                                                      \
    X(tdriftC1, Double)                                                                                      \
    X(tdriftC2, Double)                                                                                      \
    X(tdriftC3, Double)                                                                                      \
    X(tdriftC4, Double)                                                                                      \
    X(tdriftC5, Double)                                                                                      \
    X(tdriftC6, Double)                                                                                      \
    X(tdriftG0, Double)                                                                                      \
    X(tdriftG1, Double)                                                                                      \
    X(tdriftG2, Double)                                                                                      \
    X(tdriftG3, Double)                                                                                      \
    X(tdriftG4, Double)                                                                                      \
    X(tdriftG5, Double)                                                                                      \
    X(tdriftG6, Double)                                                                                      \
    X(tdriftR, Double)                                                                                       \
    X(tdriftB, Double)                                                                                       \
    X(tdriftF, Double)                                                                                       \
    X(autoUpdateEnabled, Bool)                                                                               \
    X(nucFile, Text)                                                                                         \
    X(calFile, Text)                                                                                         \
    X(lutFile, Text)                                                                                         \
    X(lutSize, Int)                                                                                          \
    X(order, Int)                                                                                            \
    X(C0, Double)                                                                                            \
    X(C1, Double)                                                                                            \
    X(C2, Double)                                                                                            \
    X(C3, Double)                                                                                            \
    X(C4, Double)                                                                                            \
    X(C5, Double)                                                                                            \
    X(C6, Double)                                                                                            \
    X(bgValue, Double)                                                                                       \
    X(bandpassLow, Double)                                                                                   \
    X(bandpassHigh, Double)                                                                                  \
    X(tempOrder, Int)                                                                                        \
    X(tempC0, Double)                                                                                        \
    X(tempC1, Double)                                                                                        \
    X(tempC2, Double)                                                                                        \
    X(tempC3, Double)                                                                                        \
    X(tempC4, Double)                                                                                        \
    X(tempC5, Double)                                                                                        \
    X(tempC6, Double)                                                                                        \
    X(r, Double)                                                                                             \
    X(b, Double)                                                                                             \
    X(f, Double)                                                                                             \
    X(atmX, Double)                                                                                          \
    X(atmAlpha1, Double)                                                                                     \
    X(atmAlpha2, Double)                                                                                     \
    X(atmBeta1, Double)                                                                                      \
    X(atmBeta2, Double)

// Every node added here carries the same attributes but its type: readable, not writable.
resSAttributes Attributes(std::uint8_t type) {
    resSAttributes a{};
    a.type = type;
    a.readable = true;
    a.writable = false;
    a.hintHex = false;
    return a;
}

void AddCalibration(resSResTree* tree, const CManifestFile::SCal& cal) {
    const char* tag = cal.tag.c_str();
    const resSAttributes entry = Attributes(resTypeEntry);
    std::string branch(kCalsBranch);
    branch += '.';
    branch += tag;
    resAddResource(tree, branch.c_str(), &entry, nullptr, nullptr);
    resSValue v{};
#define TYX_KDW_EMU_ADD_LEAF(field, kind)                                                                    \
    {                                                                                                        \
        const resSAttributes a = Attributes(NodeType(ELeaf::kind));                                          \
        ValueOf(&v, ELeaf::kind, cal.field);                                                                 \
        resAddResource(tree, kdwResourceForCal(tag, #field).c_str(), &a, nullptr, &v);                       \
    }
    TYX_KDW_EMU_CAL_LEAVES(TYX_KDW_EMU_ADD_LEAF)
#undef TYX_KDW_EMU_ADD_LEAF
}

// The manifest's bytes from the tree's file store; false when it is missing, too large or short.
bool ReadManifest(resSResTree* tree, const std::string& path, std::vector<std::uint8_t>& data) {
    std::uint8_t attribute = 0;
    std::uint32_t size = 0, id = 0;
    std::uint64_t time = 0;
    if (resGetFileInfo(tree, path.c_str(), &attribute, &size, &time) != reserrOk ||
        (attribute & resFileDirectory) != 0 || size > kMaxManifestBytes)
        return false;
    if (resGetFileID(tree, path.c_str(), &id) != reserrOk)
        return false;
    data.resize(size);
    return size == 0 || resReadFile(tree, id, data.data(), 0, size) == reserrOk;
}

} // namespace

tyx::CString kdwResourceForCal(const char* tag, const char* field) {
    std::string path(kCalsBranch);
    path += '.';
    path += tag ? tag : "";
    path += '.';
    path += field ? field : "";
    return tyx::CString(path);
}

void CKDWEmulatorDevice::ReloadCalibrations() {
    resSResTree* tree = m_tree.load();
    if (!tree)
        return;
    resUnlinkResource(tree, kCalsBranch);
    const resSAttributes entry = Attributes(resTypeEntry);
    resAddResource(tree, kCalsBranch, &entry, nullptr, nullptr);

    char* directory = nullptr;
    if (resGetString(tree, ".system.calib.directory", &directory) != reserrOk || !directory) {
        resFreeString(&directory);
        return;
    }
    std::string path(directory);
    resFreeString(&directory);
    path += "/manifest.xml";

    std::vector<std::uint8_t> data;
    CManifestFile manifest;
    bool loaded = false;
    if (ReadManifest(tree, path, data)) {
        tyx::CMemFile file(data.data(), data.size(), false);
        loaded =
            manifest.Load(tyx::TSharedPtr<tyx::IFile>(&file, tyx::TSharedPtr<tyx::IFile>::BorrowedDeleter()));
    }
    if (!loaded) {
        resSetBool(tree, ".system.calib.isFactoryCalibrated", false, true);
        return;
    }
    for (unsigned int i = 0; i < manifest.GetCalCount(); ++i) {
        CManifestFile::SCal cal;
        if (manifest.GetCal(i, cal))
            AddCalibration(tree, cal);
    }
    resSetBool(tree, ".system.calib.isFactoryCalibrated", manifest.GetCalCount() != 0, true);
}

} // namespace tyx::cam
