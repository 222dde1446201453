// What a write to the emulated camera's tree does: the value-set callback of CKDWEmulatorDevice.
//
// The tree is an offline database: a write stores the value and nothing more. The callback runs
// after every successful write, on the writing thread with the tree's lock held, and gives the
// write the effect a camera would: one table of rules below, tried in order, the first match acts.
// Writes the callback makes itself (a calibration load, a NUC status) re-enter the tree and this
// callback on the same thread, so the settings lock is never held across a tree call.
//
// The cached settings group (sequencing mode, active preset, the per-preset frame and integration
// widths, dwell counts, subframe flags, gain and offset) is matched without regard to case over the
// whole path; per-preset commands and drift paths are matched exactly. A preset digit above 3 and a
// coefficient index beyond its array match nothing.
//
// Lens writes and the lens controller kind go to the lens rules first (EmulatorLensWrites.cpp).
#include "KDWEmulatorDevice.h"

#include "kdw/kdwEnums.h"
#include "kdw/kdwNUC.h"
#include "tyx/DateTime.h"
#include "tyx/Path.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tyx::cam {

namespace {

constexpr int kPresetCount = 4;

bool asBool(const resSValue& v, bool& out) {
    if (v.type == resTypeBool) {
        out = v.value.boolValue;
        return true;
    }
    if (v.type == resTypeInt32) {
        out = v.value.int32Value != 0;
        return true;
    }
    return false;
}

bool asInt(const resSValue& v, std::int64_t& out) {
    if (v.type == resTypeInt32) {
        out = v.value.int32Value;
        return true;
    }
    if (v.type == resTypeBool) {
        out = v.value.boolValue ? 1 : 0;
        return true;
    }
    return false;
}

bool asFloat(const resSValue& v, float& out) {
    if (v.type == resTypeDouble) {
        out = static_cast<float>(v.value.doubleValue);
        return true;
    }
    if (v.type == resTypeInt32) {
        out = static_cast<float>(v.value.int32Value);
        return true;
    }
    return false;
}

bool isTrue(const resSValue& v) {
    bool b = false;
    return asBool(v, b) && b;
}

std::string presetPath(const char* prefix, int preset, const char* name) {
    std::string path(prefix);
    path += static_cast<char>('0' + preset);
    path += name;
    return path;
}

// prefix + one character + name, compared exactly; preset = that character's number.
bool matchPrefixed(const char* path, const char* prefix, const char* name, int& preset) {
    const std::size_t p = std::strlen(prefix);
    const std::size_t n = std::strlen(name);
    if (std::strlen(path) != p + 1 + n || std::strncmp(path, prefix, p) != 0 ||
        std::strcmp(path + p + 1, name) != 0)
        return false;
    preset = path[p] - '0';
    return true;
}

// ".system.settings.p" + digit + "." + name without regard to case, digit 0 to 3.
bool matchSettingNoCase(const char* path, const char* name, int& preset) {
    constexpr const char* prefix = ".system.settings.p";
    constexpr std::size_t p = 18;
    if (std::strlen(path) != p + 2 + std::strlen(name) || strncasecmp(path, prefix, p) != 0 ||
        path[p] < '0' || path[p] > '3' || path[p + 1] != '.' || strcasecmp(path + p + 2, name) != 0)
        return false;
    preset = path[p] - '0';
    return true;
}

// How a rule matches its path.
enum class EMatch {
    Exact,         // the whole path, exactly
    NoCase,        // the whole path, without regard to case
    PresetSetting, // MatchPresetSetting: ".system.settings.pN" + name, N 0 to 3
    PresetNoCase,  // ".system.settings.pN." + name without regard to case, N 0 to 3
    NucPreset,     // ".system.settings.nuc.pN" + name exactly, N 0 to 3
    TdriftSetting, // MatchTdriftSetting, N 0 to 3
    TdriftCoeff,   // MatchTdriftCoeff, N 0 to 3 and K below the rule's count
};

} // namespace

std::string TreeText(resSResTree* tree, const char* path) {
    char* text = nullptr;
    std::string out;
    if (resGetString(tree, path, &text) == reserrOk && text)
        out = text;
    resFreeString(&text);
    return out;
}

std::int32_t TreeInt32(resSResTree* tree, const std::string& path, std::int32_t otherwise) {
    std::int32_t value = 0;
    return resGetInt32(tree, path.c_str(), &value) == reserrOk ? value : otherwise;
}

namespace {

struct SFileBytes {
    const std::string* bytes;
};

int ReadChunk(std::uint32_t offset, void* data, std::uint32_t count, void* context) {
    const std::string& bytes = *static_cast<SFileBytes*>(context)->bytes;
    if (static_cast<std::size_t>(offset) + count > bytes.size())
        return 1;
    std::memcpy(data, bytes.data() + offset, count);
    return 0;
}

} // namespace

namespace {

// An anonymous memory file under a path, for the NUC-file functions, which read and write paths:
// nothing reaches the disk.
class CMemoryFile {
public:
    CMemoryFile() : m_fd(memfd_create("kdwemu-nuc", 0)) {}
    ~CMemoryFile() {
        if (m_fd >= 0)
            close(m_fd);
    }
    CMemoryFile(const CMemoryFile&) = delete;
    CMemoryFile& operator=(const CMemoryFile&) = delete;

    bool valid() const { return m_fd >= 0; }
    std::string path() const { return "/proc/self/fd/" + std::to_string(m_fd); }
    bool Write(const std::string& bytes) const {
        return ftruncate(m_fd, 0) == 0 &&
               pwrite(m_fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    }
    // The file's bytes; empty when it is empty or cannot be read.
    std::string Read() const {
        struct stat status {};
        if (fstat(m_fd, &status) != 0 || status.st_size <= 0)
            return {};
        std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
        return pread(m_fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size())
                   ? bytes
                   : std::string();
    }

private:
    int m_fd;
};

// The camera NUC file of preset's correction as the camera computes it: a header of the preset's
// window and acquisition settings and of the procedure that made it, and a table of unit gain
// and zero offset; empty when it cannot be made.
std::string NucFileBytes(resSResTree* tree, int preset) {
    kdwSNUCInfo info{};
    if (kdwDefaultNUCInfo(&info) != 0)
        return {};
    const std::string p = ".system.settings.p" + std::to_string(preset);
    const auto copyText = [](char(&field)[64], const std::string& text) {
        std::strncpy(field, text.c_str(), sizeof field - 1);
    };
    copyText(info.cameraType, TreeText(tree, ".version.product.name"));
    copyText(info.cameraSerial, TreeText(tree, ".version.product.serial"));
    info.windowOffsetX = static_cast<std::uint16_t>(TreeInt32(tree, p + ".window.xOffset", 0));
    info.windowOffsetY = static_cast<std::uint16_t>(TreeInt32(tree, p + ".window.yOffset", 0));
    info.windowWidth = static_cast<std::uint16_t>(TreeInt32(tree, p + ".window.width", 0));
    info.windowHeight = static_cast<std::uint16_t>(TreeInt32(tree, p + ".window.height", 0));
    info.maxWidth = std::max(info.maxWidth, info.windowWidth);
    info.maxHeight = std::max(info.maxHeight, info.windowHeight);
    info.integrationWidth = static_cast<std::uint32_t>(TreeInt32(tree, p + ".integrationWidth", 0));
    info.frameWidth = static_cast<std::uint32_t>(TreeInt32(tree, p + ".frameWidth", 0));
    const std::int32_t type = kdwNUCTypeEnum(TreeText(tree, ".system.settings.nuc.type").c_str());
    const std::int32_t source = kdwNUCSourceEnum(TreeText(tree, ".system.settings.nuc.source").c_str());
    info.nucType = static_cast<std::uint8_t>(type < 0 ? 0 : type);
    info.nucSource = static_cast<std::uint8_t>(source < 0 ? 0 : source);
    info.nucNumFrames =
        static_cast<std::uint32_t>(TreeInt32(tree, ".system.settings.nuc.framesToAverage", 0));
    if (info.windowWidth == 0 || info.windowHeight == 0)
        return {};
    const std::vector<std::uint32_t> table(std::size_t{info.windowWidth} * info.windowHeight,
                                           kdwEncodeNUC(0, 0, 1.0f));
    const CMemoryFile file;
    if (!file.valid() || kdwSaveNUCFile(file.path().c_str(), &info, table.data()) != 0)
        return {};
    return file.Read();
}

int AppendChunk(std::uint32_t offset, void* data, std::uint32_t count, void* context) {
    std::string& bytes = *static_cast<std::string*>(context);
    if (offset != bytes.size())
        return 1;
    bytes.append(static_cast<const char*>(data), count);
    return 0;
}

// The header of the stored NUC that ".system.settings.nuc.query.file" names; false when it is not
// stored or is no NUC file.
bool ReadStoredNucHeader(resSResTree* tree, kdwSNUCInfo& info) {
    const std::string name = TreeText(tree, ".system.settings.nuc.query.file");
    const tyx::CString path = tyx::path::MakePath(
        tyx::CString(TreeText(tree, ".system.settings.nuc.directory")), tyx::CString(name), '/');
    std::string bytes;
    if (name.empty() || resRecvFile(tree, path.c_str(), AppendChunk, &bytes, nullptr, nullptr) != reserrOk ||
        bytes.empty())
        return false;
    const CMemoryFile file;
    return file.valid() && file.Write(bytes) && kdwReadNUCFileInfo(file.path().c_str(), &info) == 0;
}

// The header's values in the query branch, where the camera shows a stored NUC's header.
void PublishNucQuery(resSResTree* tree, const kdwSNUCInfo& info) {
    const auto at = [](const char* name) { return std::string(".system.settings.nuc.query.") + name; };
    const auto setInt = [&](const char* name, std::int64_t value) {
        resSetInt32(tree, at(name).c_str(), static_cast<std::int32_t>(value), true);
    };
    const auto setReal = [&](const char* name, double value) {
        resSetDouble(tree, at(name).c_str(), value, true);
    };
    const auto setBool = [&](const char* name, bool value) {
        resSetBool(tree, at(name).c_str(), value, true);
    };
    const auto setText = [&](const char* name, const char* value) {
        resSetString(tree, at(name).c_str(), value ? value : "", true);
    };
    setText("cameraModel",
            std::string(info.cameraType, strnlen(info.cameraType, sizeof info.cameraType)).c_str());
    setText("cameraSerial",
            std::string(info.cameraSerial, strnlen(info.cameraSerial, sizeof info.cameraSerial)).c_str());
    setInt("window.xOffset", info.windowOffsetX);
    setInt("window.yOffset", info.windowOffsetY);
    setInt("window.width", info.windowWidth);
    setInt("window.height", info.windowHeight);
    setBool("invert", info.invert != 0);
    setBool("revert", info.revert != 0);
    setText("readoutMode", kdwFrameSyncModeText(info.readoutMode));
    setInt("integrationWidth", info.integrationWidth);
    setInt("frameWidth", info.frameWidth);
    setInt("filter", info.filterID);
    setReal("detectorBias", info.fpaBias);
    setInt("fpaGainLevel", info.fpaGainLevel);
    setReal("digitalOffset", info.digitalOffset);
    setReal("digitalGain", info.digitalGain);
    setReal("analogOffset", info.globalOffsetVoltage);
    setText("nuc.type", kdwNUCTypeText(info.nucType));
    setText("nuc.source", kdwNUCSourceText(info.nucSource));
    setInt("nuc.framesToAverage", info.nucNumFrames);
    setBool("nuc.detectBadPixels", info.nucDetectBadPixels != 0);
    setBool("nuc.detectTwinklers", info.nucDetectTwinklers != 0);
    setInt("nuc.twinklerFramesToCollect", info.nucTwinklerNumFrames);
    setInt("nuc.twinklerDelta", info.nucTwinklerDelta);
    setInt("nuc.adMin", info.nucADMin);
    setInt("nuc.adMax", info.nucADMax);
    setReal("nuc.gainMin", info.nucGainMin);
    setReal("nuc.gainMax", info.nucGainMax);
    setInt("badPixels.total", info.bpTotal);
    setInt("badPixels.twinklers", info.bpTwinkling);
    setInt("badPixels.aboveGainMax", info.bpAboveGainMax);
    setInt("badPixels.belowGainMin", info.bpBelowGainMin);
    setInt("badPixels.aboveADMaxSrc1", info.bpAboveADMaxSrc1);
    setInt("badPixels.belowADMinSrc1", info.bpBelowADMinSrc1);
    setInt("badPixels.aboveADMaxSrc2", info.bpAboveADMaxSrc2);
    setInt("badPixels.belowADMinSrc2", info.bpBelowADMinSrc2);
}

} // namespace

int SendTreeFile(resSResTree* tree, const char* path, const std::string& bytes) {
    SFileBytes context{&bytes};
    return resSendFile(tree, path, static_cast<std::uint32_t>(bytes.size()), ReadChunk, &context, nullptr,
                       nullptr);
}

bool CKDWEmulatorDevice::MatchPresetSetting(const char* path, const char* name, int& preset) {
    return path && name && matchPrefixed(path, ".system.settings.p", name, preset);
}

bool CKDWEmulatorDevice::MatchTdriftSetting(const char* path, const char* name, int& preset) {
    return path && name && matchPrefixed(path, ".system.settings.tdrift.p", name, preset);
}

bool CKDWEmulatorDevice::MatchTdriftCoeff(const char* path, const char* name, int& preset, int& index) {
    if (!path || !name)
        return false;
    constexpr const char* prefix = ".system.settings.tdrift.p";
    constexpr std::size_t p = 25;
    const std::size_t n = std::strlen(name);
    if (std::strlen(path) != p + 2 + n || std::strncmp(path, prefix, p) != 0 ||
        std::strncmp(path + p + 1, name, n) != 0)
        return false;
    preset = path[p] - '0';
    index = path[p + 1 + n] - '0';
    return true;
}

void CKDWEmulatorDevice::SetNucStatus(std::uint16_t code, const char* text) {
    resSResTree* tree = m_tree.load();
    resSetUInt16(tree, ".system.settings.nuc.statusCode", code, true);
    resSetString(tree, ".system.settings.nuc.statusText", text, true);
}

void CKDWEmulatorDevice::SetNucResult(std::uint16_t code, const char* text) {
    resSResTree* tree = m_tree.load();
    resSetUInt16(tree, ".system.settings.nuc.resultCode", code, true);
    resSetString(tree, ".system.settings.nuc.resultText", text, true);
}

void CKDWEmulatorDevice::staticValueSetCallback(void* tree, const char* path, const resSValue* value,
                                                void* context) {
    if (context)
        static_cast<CKDWEmulatorDevice*>(context)->ValueSetCallback(tree, path, value);
}

void CKDWEmulatorDevice::ValueSetCallback(void* treeHandle, const char* path, const resSValue* value) {
    if (!path || !value)
        return;
    resSResTree* tree = treeHandle ? static_cast<resSResTree*>(treeHandle) : m_tree.load();
    if (LensWrite(tree, path, *value))
        return;
    if (m_recorder.Write(tree, path, *value))
        return;

    // One write as the rules see it: the tree, the value, and the preset and index the path named.
    struct SWrite {
        CKDWEmulatorDevice& device;
        resSResTree* tree;
        const resSValue& value;
        int preset;
        int index;
    };
    // Updates the cached settings under their lock; never around a tree call.
    using FCache = void (*)(SEmulatorSettings&, const SWrite&);
    // Acts on the tree (and through it, on the cache).
    using FAction = void (*)(const SWrite&);
    struct SRule {
        EMatch match;
        const char* name;
        bool onlyTrue; // acts only when a bool true is written
        int indices;   // TdriftCoeff: the coefficients the array holds
        FCache cache;
        FAction action;
    };

    static const SRule rules[] = {
        {EMatch::PresetSetting, ".cal.load", true, 0, nullptr,
         [](const SWrite& w) { w.device.LoadCalibration(w.tree, w.preset); }},
        {EMatch::PresetSetting, ".cal.unload", true, 0, nullptr,
         [](const SWrite& w) {
             const char* p = ".system.settings.p";
             resSetString(w.tree, presetPath(p, w.preset, ".cal.tag").c_str(), "", true);
             resSetDouble(w.tree, presetPath(p, w.preset, ".digitalGain").c_str(), 1.0, true);
             resSetDouble(w.tree, presetPath(p, w.preset, ".digitalOffset").c_str(), 0.0, true);
             resSetBool(w.tree, presetPath(".system.settings.tdrift.p", w.preset, ".enabled").c_str(), false,
                        true);
         }},
        {EMatch::PresetSetting, ".nuc.unload", true, 0, nullptr,
         [](const SWrite& w) {
             resSetString(w.tree, presetPath(".system.settings.p", w.preset, ".nuc.name").c_str(), "", true);
         }},
        // A stored NUC of the name given becomes the preset's NUC; a name not stored loads nothing.
        {EMatch::PresetSetting, ".nuc.load", true, 0, nullptr,
         [](const SWrite& w) {
             const std::string name =
                 TreeText(w.tree, presetPath(".system.settings.p", w.preset, ".nuc.loadname").c_str());
             const tyx::CString file = tyx::path::MakePath(
                 tyx::CString(TreeText(w.tree, ".system.settings.nuc.directory")), tyx::CString(name), '/');
             if (!name.empty() && resFileExists(w.tree, file.c_str()) == reserrOk)
                 resSetString(w.tree, presetPath(".system.settings.p", w.preset, ".nuc.name").c_str(),
                              name.c_str(), true);
         }},
        {EMatch::NoCase, ".system.settings.presetSequencingMode", false, 0,
         [](SEmulatorSettings& s, const SWrite& w) {
             // A text outside the list gives 255, which the acquisition runs as a single preset.
             if (w.value.type == resTypeASCII && w.value.value.asciiValue)
                 s.sequencingMode =
                     static_cast<std::uint8_t>(kdwPresetSequencingModeEnum(w.value.value.asciiValue));
         },
         nullptr},
        {EMatch::NoCase, ".system.settings.activePreset", false, 0,
         [](SEmulatorSettings& s, const SWrite& w) {
             // The acquisition indexes the four presets with it: anything else keeps the old one.
             std::int64_t i = 0;
             if (asInt(w.value, i) && i >= 0 && i < kPresetCount)
                 s.activePreset = static_cast<std::uint8_t>(i);
         },
         nullptr},
        {EMatch::PresetNoCase, "frameWidth", false, 0,
         [](SEmulatorSettings& s, const SWrite& w) {
             if (std::int64_t i = 0; asInt(w.value, i))
                 s.frameWidth[w.preset] = static_cast<std::uint32_t>(i);
         },
         nullptr},
        {EMatch::PresetNoCase, "integrationWidth", false, 0,
         [](SEmulatorSettings& s, const SWrite& w) {
             if (std::int64_t i = 0; asInt(w.value, i))
                 s.integrationWidth[w.preset] = static_cast<std::uint32_t>(i);
         },
         nullptr},
        {EMatch::PresetNoCase, "dwellCount", false, 0,
         [](SEmulatorSettings& s, const SWrite& w) {
             if (std::int64_t i = 0; asInt(w.value, i))
                 s.dwellCount[w.preset] = static_cast<std::uint32_t>(i);
         },
         nullptr},
        {EMatch::PresetNoCase, "subframe", false, 0,
         [](SEmulatorSettings& s, const SWrite& w) {
             if (bool b = false; asBool(w.value, b))
                 s.subframe[w.preset] = b;
         },
         nullptr},
        {EMatch::PresetNoCase, "digitalGain", false, 0,
         [](SEmulatorSettings& s, const SWrite& w) {
             if (float f = 0; asFloat(w.value, f))
                 s.digitalGain[w.preset] = f;
         },
         nullptr},
        {EMatch::PresetNoCase, "digitalOffset", false, 0,
         [](SEmulatorSettings& s, const SWrite& w) {
             if (float f = 0; asFloat(w.value, f))
                 s.digitalOffset[w.preset] = f;
         },
         nullptr},
        // The latch of the IRIG time: the time of the write, as the frames' headers carry it.
        {EMatch::Exact, ".system.irig.read", true, 0, nullptr,
         [](const SWrite& w) {
             const tyx::CDateTime now = tyx::CDateTime::NewNow();
             const std::pair<const char*, int> fields[] = {
                 {".system.irig.day", now.GetDayOfYear()},    {".system.irig.hour", now.GetHour()},
                 {".system.irig.min", now.GetMinute()},       {".system.irig.sec", now.GetSecond()},
                 {".system.irig.msec", now.GetMillisecond()}, {".system.irig.usec", now.GetMicrosecond()}};
             for (const auto& [path, value] : fields)
                 resSetInt32(w.tree, path, value, true);
         }},
        {EMatch::Exact, ".system.settings.nuc.query.read", false, 0, nullptr,
         [](const SWrite& w) {
             // The header of the stored NUC named by the query's file, shown in the query branch.
             kdwSNUCInfo info{};
             const bool read = ReadStoredNucHeader(w.tree, info);
             if (read)
                 PublishNucQuery(w.tree, info);
             resSetBool(w.tree, ".system.settings.nuc.query.readOk", read, true);
         }},
        {EMatch::Exact, ".system.settings.nuc.start", true, 0, nullptr,
         [](const SWrite& w) {
             w.device.m_nucSecondPoint = 0;
             if (strcasecmp(TreeText(w.tree, ".system.settings.nuc.source").c_str(), "External") == 0) {
                 w.device.SetNucStatus(2, "Please place first source in FOV");
             } else {
                 w.device.SetNucStatus(0, "Ready");
                 w.device.SetNucResult(0, "Okay");
             }
         }},
        {EMatch::Exact, ".system.settings.nuc.continue", true, 0, nullptr,
         [](const SWrite& w) {
             if (w.device.m_nucSecondPoint == 0 &&
                 strcasecmp(TreeText(w.tree, ".system.settings.nuc.type").c_str(), "Two Point") == 0) {
                 w.device.SetNucStatus(6, "Please place second source in FOV");
                 w.device.m_nucSecondPoint = 1;
             } else {
                 // A finished two-point sequence keeps its flag until the next start.
                 w.device.SetNucStatus(0, "Ready");
                 w.device.SetNucResult(0, "Okay");
             }
         }},
        {EMatch::Exact, ".system.settings.nuc.abort", true, 0, nullptr,
         [](const SWrite& w) {
             w.device.SetNucStatus(0, "Ready");
             w.device.SetNucResult(1, "Aborted");
         }},
        {EMatch::NucPreset, ".save", true, 0, nullptr,
         [](const SWrite& w) {
             const std::string directory = TreeText(w.tree, ".system.settings.nuc.directory");
             const std::string name =
                 TreeText(w.tree, presetPath(".system.settings.nuc.p", w.preset, ".name").c_str());
             const tyx::CString file = tyx::path::MakePath(tyx::CString(directory), tyx::CString(name), '/');
             // The saved NUC is the preset's NUC from now on, as a load of it would make it.
             const std::string bytes = NucFileBytes(w.tree, w.preset);
             if (name.empty() || bytes.empty() || SendTreeFile(w.tree, file.c_str(), bytes) != reserrOk)
                 return;
             resSetString(w.tree, presetPath(".system.settings.p", w.preset, ".nuc.name").c_str(),
                          name.c_str(), true);
         }},
        {EMatch::Exact, ".system.calib.reload", true, 0, nullptr,
         [](const SWrite& w) { w.device.ReloadCalibrations(); }},
        {EMatch::TdriftSetting, ".enabled", false, 0,
         [](SEmulatorSettings& s, const SWrite& w) {
             if (bool b = false; asBool(w.value, b))
                 s.drift[w.preset].enabled = b;
         },
         nullptr},
        {EMatch::TdriftSetting, ".order", false, 0,
         [](SEmulatorSettings& s, const SWrite& w) {
             if (std::int64_t i = 0; asInt(w.value, i))
                 s.drift[w.preset].order = static_cast<std::int32_t>(i);
         },
         nullptr},
        {EMatch::TdriftSetting, ".gorder", false, 0,
         [](SEmulatorSettings& s, const SWrite& w) {
             if (std::int64_t i = 0; asInt(w.value, i))
                 s.drift[w.preset].gorder = static_cast<std::int32_t>(i);
         },
         nullptr},
        {EMatch::TdriftSetting, ".model", false, 0,
         [](SEmulatorSettings& s, const SWrite& w) {
             if (std::int64_t i = 0; asInt(w.value, i))
                 s.drift[w.preset].model = static_cast<std::int32_t>(i);
         },
         nullptr},
        {EMatch::TdriftSetting, ".r", false, 0,
         [](SEmulatorSettings& s, const SWrite& w) { asFloat(w.value, s.drift[w.preset].r); }, nullptr},
        {EMatch::TdriftSetting, ".b", false, 0,
         [](SEmulatorSettings& s, const SWrite& w) { asFloat(w.value, s.drift[w.preset].b); }, nullptr},
        {EMatch::TdriftSetting, ".f", false, 0,
         [](SEmulatorSettings& s, const SWrite& w) { asFloat(w.value, s.drift[w.preset].f); }, nullptr},
        {EMatch::TdriftCoeff, ".TS", false, 2,
         [](SEmulatorSettings& s, const SWrite& w) { asFloat(w.value, s.drift[w.preset].TS[w.index]); },
         nullptr},
        {EMatch::TdriftCoeff, ".C", false, 7,
         [](SEmulatorSettings& s, const SWrite& w) { asFloat(w.value, s.drift[w.preset].C[w.index]); },
         nullptr},
        {EMatch::TdriftCoeff, ".G", false, 7,
         [](SEmulatorSettings& s, const SWrite& w) { asFloat(w.value, s.drift[w.preset].G[w.index]); },
         nullptr},
    };

    for (const SRule& rule : rules) {
        int preset = 0, index = 0;
        bool matched = false;
        switch (rule.match) {
        case EMatch::Exact:
            matched = std::strcmp(path, rule.name) == 0;
            break;
        case EMatch::NoCase:
            matched = strcasecmp(path, rule.name) == 0;
            break;
        case EMatch::PresetSetting:
            matched = MatchPresetSetting(path, rule.name, preset);
            break;
        case EMatch::PresetNoCase:
            matched = matchSettingNoCase(path, rule.name, preset);
            break;
        case EMatch::NucPreset:
            matched = matchPrefixed(path, ".system.settings.nuc.p", rule.name, preset);
            break;
        case EMatch::TdriftSetting:
            matched = MatchTdriftSetting(path, rule.name, preset);
            break;
        case EMatch::TdriftCoeff:
            matched = MatchTdriftCoeff(path, rule.name, preset, index) && index >= 0 && index < rule.indices;
            break;
        }
        if (!matched)
            continue;
        // Only presets 0 to 3 exist: a path of another digit acts on nothing.
        if (preset < 0 || preset >= kPresetCount)
            return;
        if (rule.onlyTrue && !isTrue(*value))
            return;
        const SWrite write{*this, tree, *value, preset, index};
        if (rule.cache) {
            std::lock_guard<std::mutex> guard(m_settingsLock);
            rule.cache(m_settings, write);
        }
        if (rule.action)
            rule.action(write);
        return;
    }
}

void CKDWEmulatorDevice::LoadCalibration(resSResTree* tree, int preset) {
    const std::string tag = TreeText(tree, presetPath(".system.settings.p", preset, ".cal.loadtag").c_str());
    // Everything the load copies is read first: a calibration the branch does not hold (an empty or
    // unknown tag) or a leaf that cannot be read writes the tag and nothing else, never a value the
    // failed read left undefined.
    const auto leaf = [&](const char* field) { return kdwResourceForCal(tag.c_str(), field); };
    bool ok = !tag.empty();
    std::uint32_t integrationWidth = 0;
    bool enabled = false;
    int order = 0, gorder = 0, model = 0;
    float ts[2] = {}, c[7] = {}, g[7] = {}, r = 0, b = 0, f = 0;
    if (ok) {
        ok = resGetUInt32(tree, leaf("integrationWidth").c_str(), &integrationWidth) == reserrOk &&
             resGetBool(tree, leaf("tdriftEnabled").c_str(), &enabled) == reserrOk &&
             resGetInt(tree, leaf("tdriftOrder").c_str(), &order) == reserrOk &&
             resGetInt(tree, leaf("tdriftGOrder").c_str(), &gorder) == reserrOk &&
             resGetInt(tree, leaf("tdriftModel").c_str(), &model) == reserrOk &&
             resGetFlt32(tree, leaf("tdriftTS0").c_str(), &ts[0]) == reserrOk &&
             resGetFlt32(tree, leaf("tdriftTS1").c_str(), &ts[1]) == reserrOk;
        for (int k = 0; ok && k < 7; ++k) {
            std::string cName("tdriftC"), gName("tdriftG");
            cName += static_cast<char>('0' + k);
            gName += static_cast<char>('0' + k);
            ok = resGetFlt32(tree, leaf(cName.c_str()).c_str(), &c[k]) == reserrOk &&
                 resGetFlt32(tree, leaf(gName.c_str()).c_str(), &g[k]) == reserrOk;
        }
        ok = ok && resGetFlt32(tree, leaf("tdriftR").c_str(), &r) == reserrOk &&
             resGetFlt32(tree, leaf("tdriftB").c_str(), &b) == reserrOk &&
             resGetFlt32(tree, leaf("tdriftF").c_str(), &f) == reserrOk;
    }
    resSetString(tree, presetPath(".system.settings.p", preset, ".cal.tag").c_str(), tag.c_str(), true);
    if (!ok)
        return;
    resSetUInt32(tree, presetPath(".system.settings.p", preset, ".integrationWidth").c_str(),
                 integrationWidth, true);
    // Each write comes back through the callback into the preset's drift model.
    const auto drift = [&](const char* name) {
        return presetPath(".system.settings.tdrift.p", preset, name);
    };
    resSetBool(tree, drift(".enabled").c_str(), enabled, true);
    resSetInt(tree, drift(".order").c_str(), order, true);
    resSetInt(tree, drift(".gorder").c_str(), gorder, true);
    resSetInt(tree, drift(".model").c_str(), model, true);
    resSetFlt32(tree, drift(".TS0").c_str(), true, ts[0]);
    resSetFlt32(tree, drift(".TS1").c_str(), true, ts[1]);
    for (int k = 0; k < 7; ++k) {
        std::string cName(".C"), gName(".G");
        cName += static_cast<char>('0' + k);
        gName += static_cast<char>('0' + k);
        resSetFlt32(tree, drift(cName.c_str()).c_str(), true, c[k]);
        resSetFlt32(tree, drift(gName.c_str()).c_str(), true, g[k]);
    }
    resSetFlt32(tree, drift(".r").c_str(), true, r);
    resSetFlt32(tree, drift(".b").c_str(), true, b);
    resSetFlt32(tree, drift(".f").c_str(), true, f);
}

} // namespace tyx::cam
