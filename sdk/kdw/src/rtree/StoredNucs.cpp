// Stored NUCs, the automatic NUC and bad pixels: saving a preset's NUC under a name, the header of
// a stored NUC read through the camera's query branch, the automatic NUC's set-up (one cache entry),
// the bad-pixel list files and the factory list commands. The picker, the update command and the
// in-progress flag are rows of the node table.
#include "KDWSDKRTree.h"
#include "NucSteps.h"

#include "kdw/internal/StoreSteps.h"
#include "kdw/kdwEnums.h"
#include "kdw/kdwNUC.h"

#include <cstring>

using kdw::rtree::Code;
using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;
using kdw::rtree::TField;

namespace {

constexpr const char* kSaveNameNode = ".system.settings.nuc.pn.name";
constexpr const char* kSaveNode = ".system.settings.nuc.pn.save";
constexpr std::uint32_t kSaveTimeoutMs = 60000;

// ---- The header query ---------------------------------------------------------------------------

constexpr const char* kQueryBranch = ".system.settings.nuc.query";
constexpr const char* kQueryFile = ".system.settings.nuc.query.file";
constexpr const char* kQueryRead = ".system.settings.nuc.query.read";
constexpr const char* kQueryReadOk = ".system.settings.nuc.query.readOk";
constexpr const char* kQueryBadPixels = ".system.settings.nuc.query.badPixels";

// The header's texts, read during the query and converted into the record last.
enum ETextField { kModel, kSerial, kReadoutMode, kNUCType, kNUCSource, kTextFields };

struct SQueryTexts {
    char* text[kTextFields] = {};
};

using FieldRead = std::uint32_t (*)(const SContext&, const char*, kdwSNUCInfo&, SQueryTexts&);

// A value of width Read stored into a field of the record (bools into the record's bytes).
template <class Read, auto Member>
std::uint32_t Into(const SContext& c, const char* path, kdwSNUCInfo& info, SQueryTexts&) {
    Read value{};
    if (const int code = kdw::rtree::Get(c, path, &value))
        return Code(code);
    info.*Member = value;
    return 0;
}

template <ETextField Field>
std::uint32_t Text(const SContext& c, const char* path, kdwSNUCInfo&, SQueryTexts& texts) {
    return Code(c.api.getString(c.tree, path, &texts.text[Field]));
}

struct SQueryRow {
    const char* name; // below the query branch
    FieldRead read;
};

// The mandatory header values in the order they are read.
constexpr SQueryRow kHeader[] = {
    {"cameraModel", &Text<kModel>},
    {"cameraSerial", &Text<kSerial>},
    {"window.xOffset", &Into<std::uint16_t, &kdwSNUCInfo::windowOffsetX>},
    {"window.yOffset", &Into<std::uint16_t, &kdwSNUCInfo::windowOffsetY>},
    {"window.width", &Into<std::uint16_t, &kdwSNUCInfo::windowWidth>},
    {"window.height", &Into<std::uint16_t, &kdwSNUCInfo::windowHeight>},
    {"invert", &Into<bool, &kdwSNUCInfo::invert>},
    {"revert", &Into<bool, &kdwSNUCInfo::revert>},
    {"readoutMode", &Text<kReadoutMode>},
    {"integrationWidth", &Into<std::uint32_t, &kdwSNUCInfo::integrationWidth>},
    {"frameWidth", &Into<std::uint32_t, &kdwSNUCInfo::frameWidth>},
    {"filter", &Into<std::uint8_t, &kdwSNUCInfo::filterID>},
    {"detectorBias", &Into<float, &kdwSNUCInfo::fpaBias>},
    {"fpaGainLevel", &Into<std::uint8_t, &kdwSNUCInfo::fpaGainLevel>},
    {"digitalOffset", &Into<float, &kdwSNUCInfo::digitalOffset>},
    {"digitalGain", &Into<float, &kdwSNUCInfo::digitalGain>},
    {"analogOffset", &Into<float, &kdwSNUCInfo::globalOffsetVoltage>},
    {"nuc.type", &Text<kNUCType>},
    {"nuc.source", &Text<kNUCSource>},
    {"nuc.framesToAverage", &Into<std::uint32_t, &kdwSNUCInfo::nucNumFrames>},
    {"nuc.detectBadPixels", &Into<bool, &kdwSNUCInfo::nucDetectBadPixels>},
    {"nuc.detectTwinklers", &Into<bool, &kdwSNUCInfo::nucDetectTwinklers>},
    {"nuc.twinklerFramesToCollect", &Into<std::uint32_t, &kdwSNUCInfo::nucTwinklerNumFrames>},
    {"nuc.twinklerDelta", &Into<std::uint16_t, &kdwSNUCInfo::nucTwinklerDelta>},
    {"nuc.adMin", &Into<std::uint16_t, &kdwSNUCInfo::nucADMin>},
    {"nuc.adMax", &Into<std::uint16_t, &kdwSNUCInfo::nucADMax>},
    {"nuc.gainMin", &Into<float, &kdwSNUCInfo::nucGainMin>},
    {"nuc.gainMax", &Into<float, &kdwSNUCInfo::nucGainMax>},
    {"badPixels.total", &Into<std::uint32_t, &kdwSNUCInfo::bpTotal>},
    {"badPixels.twinklers", &Into<std::uint32_t, &kdwSNUCInfo::bpTwinkling>},
    {"badPixels.aboveGainMax", &Into<std::uint32_t, &kdwSNUCInfo::bpAboveGainMax>},
    {"badPixels.belowGainMin", &Into<std::uint32_t, &kdwSNUCInfo::bpBelowGainMin>},
    {"badPixels.aboveADMaxSrc1", &Into<std::uint32_t, &kdwSNUCInfo::bpAboveADMaxSrc1>},
    {"badPixels.belowADMinSrc1", &Into<std::uint32_t, &kdwSNUCInfo::bpBelowADMinSrc1>},
    {"badPixels.aboveADMaxSrc2", &Into<std::uint32_t, &kdwSNUCInfo::bpAboveADMaxSrc2>},
    {"badPixels.belowADMinSrc2", &Into<std::uint32_t, &kdwSNUCInfo::bpBelowADMinSrc2>},
};

// The values the basic query reads.
constexpr SQueryRow kBasic[] = {
    {"window.width", &Into<std::uint16_t, &kdwSNUCInfo::windowWidth>},
    {"window.height", &Into<std::uint16_t, &kdwSNUCInfo::windowHeight>},
    {"integrationWidth", &Into<std::uint32_t, &kdwSNUCInfo::integrationWidth>},
};

template <std::size_t N>
std::uint32_t ReadRows(const SContext& c, const SQueryRow (&rows)[N], kdwSNUCInfo& info, SQueryTexts& texts) {
    for (const SQueryRow& row : rows) {
        kdw::rtree::SPath path;
        if (!kdw::rtree::JoinPath(kQueryBranch, row.name, path))
            return kdw::rtree::kFailed;
        if (const std::uint32_t code = row.read(c, path.text, info, texts))
            return code;
    }
    return 0;
}

// Asks the camera to read the stored NUC's header; then fills the record with the defaults and
// reads rows into it. A header the camera cannot read: -1, the record as the caller left it. The
// texts read are freed on every path.
template <class F>
std::uint32_t Query(const SContext& c, const char* nucName, kdwSNUCInfo* info, F&& readRows) {
    if (!info || !nucName || !*nucName)
        return kdw::rtree::kFailed;
    kdw::rtree::SFileName file;
    if (const std::uint32_t code = kdw::rtree::AcceptedName(nucName, kdw::rtree::kNUCExtension, file))
        return code;
    if (const int code = c.api.setString(c.tree, kQueryFile, file.text, true))
        return Code(code);
    if (const std::uint32_t code = kdw::rtree::Command(c, kQueryRead))
        return code;
    bool readOk = false;
    if (const int code = c.api.getBool(c.tree, kQueryReadOk, &readOk))
        return Code(code);
    if (!readOk)
        return kdw::rtree::kFailed;
    kdwDefaultNUCInfo(info);
    SQueryTexts texts;
    const std::uint32_t code = readRows(*info, texts);
    for (char*& text : texts.text)
        c.api.freeString(&text);
    return code;
}

// A text of 63 characters at most, or the field left empty.
void CopyHeaderText(const char* text, char (&field)[64]) {
    const std::size_t length = text ? std::strlen(text) : 0;
    if (length >= sizeof field) {
        field[0] = '\0';
        return;
    }
    std::memcpy(field, text ? text : "", length + 1);
}

// The enumeration's value as a byte; 255 for a text outside it.
std::uint8_t EnumByte(kdw::rtree::TextToValue toValue, const char* text) {
    const int value = text ? toValue(text) : -1;
    return value >= 0 && value < 255 ? static_cast<std::uint8_t>(value) : 255;
}

std::uint32_t ReadOptionalValues(const SContext& c, kdwSNUCInfo& info) {
    kdw::rtree::SplitBadPixels(c, kQueryBadPixels, info.bpTotal, &info.bpUser, &info.bpNew);
    bool skimming = false;
    float skimmingVoltage = 0;
    if (kdw::rtree::ReadFields(c, kQueryBranch, TField<bool>{"skimmingEnabled", &skimming},
                               TField<float>{"skimmingVoltage", &skimmingVoltage}) != 0) {
        skimming = false;
        skimmingVoltage = 0;
    }
    info.skimmingEnabled = skimming;
    info.skimmingVoltage = skimmingVoltage;
    std::uint8_t colour = 0;
    std::uint8_t biasCount = 1;
    float bias1 = 0;
    if (kdw::rtree::ReadFields(c, kQueryBranch, TField<std::uint8_t>{"color", &colour},
                               TField<std::uint8_t>{"detectorBiasCount", &biasCount},
                               TField<float>{"detectorBias1", &bias1}) != 0) {
        colour = 0;
        biasCount = 1;
        bias1 = 0;
    }
    info.color = colour;
    info.fpaBiasCount = biasCount;
    info.fpaBias1 = bias1;
    return 0;
}

// ---- Bad-pixel lists ----------------------------------------------------------------------------

constexpr const char* kListFileNode = ".system.settings.nuc.pn.bplFile";
constexpr const char* kSaveListNode = ".system.settings.nuc.pn.saveBPL";
constexpr const char* kLoadListNode = ".system.settings.nuc.pn.loadBPL";
constexpr const char* kListIONode = ".system.settings.nuc.p0.saveBPL";
constexpr std::uint32_t kListTimeoutMs = 60000;

// The file name and the command, with the handle held throughout so that no other thread's
// request comes between them; it is released and the time-out put back on every path.
std::uint32_t ListCommand(const SContext& c, unsigned char preset, const char* path, const char* command) {
    if (!path)
        return kdw::rtree::kFailed;
    if (const int code = c.api.acquire(c.tree))
        return Code(code);
    const std::uint32_t code = kdw::rtree::SlowWrite(c, kListTimeoutMs, [&]() -> std::uint32_t {
        kdw::rtree::SPath file;
        kdw::rtree::SPath run;
        if (!kdw::rtree::PresetPath(kListFileNode, preset, file) ||
            !kdw::rtree::PresetPath(command, preset, run))
            return kdw::rtree::kFailed;
        if (const int failed = c.api.setString(c.tree, file.text, path, true))
            return Code(failed);
        return kdw::rtree::Command(c, run.text);
    });
    c.api.release(c.tree);
    return code;
}

constexpr const char* kFactoryListPreset = ".system.settings.nuc.factoryBPL.preset";

// The preset, then the branch's command; the command is skipped when the preset was not taken.
std::uint32_t FactoryListCommand(const SContext& c, signed char preset, const char* command) {
    if (const int code = kdw::rtree::Set<std::int32_t>(c, kFactoryListPreset, preset, true))
        return Code(code);
    return kdw::rtree::Command(c, command);
}

} // namespace

std::uint32_t CKDWSDKRTree::SaveNUC(unsigned char preset) {
    return kdw::backend::SaveNUC(*this, preset);
}

std::uint32_t CKDWSDKRTree::SaveNUCAs(unsigned char preset, const char* nucName) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        kdw::rtree::SFileName file;
        if (const std::uint32_t code = kdw::rtree::AcceptedName(nucName, kdw::rtree::kNUCExtension, file))
            return code;
        if (preset >= kdw::rtree::kPresets)
            return kdw::rtree::kInvalidOperation;
        kdw::rtree::SPath name;
        kdw::rtree::SPath save;
        if (!kdw::rtree::PresetPath(kSaveNameNode, preset, name) ||
            !kdw::rtree::PresetPath(kSaveNode, preset, save))
            return kdw::rtree::kFailed;
        const std::uint32_t code =
            kdw::rtree::NamedCommand(c, {name.text, save.text}, file.text, kSaveTimeoutMs);
        if (code == 0 && c.cacheEnabled)
            kdw::rtree::Invalidate(k.presets[preset].nucName);
        return code;
    });
}

std::uint32_t CKDWSDKRTree::QueryNUCInfo(const char* nucName, kdwSNUCInfo* info) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        return Query(c, nucName, info, [&](kdwSNUCInfo& record, SQueryTexts& texts) -> std::uint32_t {
            if (const std::uint32_t code = ReadRows(c, kHeader, record, texts))
                return code;
            ReadOptionalValues(c, record);
            CopyHeaderText(texts.text[kModel], record.cameraType);
            CopyHeaderText(texts.text[kSerial], record.cameraSerial);
            record.readoutMode = EnumByte(kdwFrameSyncModeEnum, texts.text[kReadoutMode]);
            record.nucType = EnumByte(kdwNUCTypeEnum, texts.text[kNUCType]);
            record.nucSource = EnumByte(kdwNUCSourceEnum, texts.text[kNUCSource]);
            return 0;
        });
    });
}

std::uint32_t CKDWSDKRTree::QueryNUCBasicInfo(const char* nucName, kdwSNUCInfo* info) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        return Query(c, nucName, info, [&](kdwSNUCInfo& record, SQueryTexts& texts) {
            return ReadRows(c, kBasic, record, texts);
        });
    });
}

namespace {

constexpr const char* kAutoNUCBranch = ".system.settings.nuc.auto";

} // namespace

std::uint32_t CKDWSDKRTree::GetAutoNUCSetup(bool* enabled, bool* useDeltaTemperature, float* deltaTemperature,
                                            bool* useDeltaTime, unsigned int* deltaTime) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        kdw::rtree::SAutoNUCSetup setup;
        if (c.cacheEnabled && k.autoNUC.valid) {
            setup = k.autoNUC.value;
        } else {
            if (const std::uint32_t code =
                    kdw::rtree::ReadFields(c, kAutoNUCBranch, TField<bool>{"enabled", &setup.enabled},
                                           TField<bool>{"useDeltaTemp", &setup.useDeltaTemperature},
                                           TField<float>{"deltaTemp", &setup.deltaTemperature},
                                           TField<bool>{"useDeltaTime", &setup.useDeltaTime},
                                           TField<std::uint32_t>{"deltaTime", &setup.deltaTime}))
                return code;
            if (c.cacheEnabled)
                k.autoNUC = {setup, true};
        }
        *enabled = setup.enabled;
        *useDeltaTemperature = setup.useDeltaTemperature;
        *deltaTemperature = setup.deltaTemperature;
        *useDeltaTime = setup.useDeltaTime;
        *deltaTime = setup.deltaTime;
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::SetAutoNUCSetup(bool enabled, bool useDeltaTemperature, float deltaTemperature,
                                            bool useDeltaTime, unsigned int deltaTime) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        kdw::rtree::SAutoNUCSetup setup{enabled, useDeltaTemperature, deltaTemperature, useDeltaTime,
                                        deltaTime};
        if (const std::uint32_t code = kdw::rtree::WriteNodes(
                c, true, TField<bool>{".system.settings.nuc.auto.enabled", &setup.enabled},
                TField<bool>{".system.settings.nuc.auto.useDeltaTemp", &setup.useDeltaTemperature},
                TField<float>{".system.settings.nuc.auto.deltaTemp", &setup.deltaTemperature},
                TField<bool>{".system.settings.nuc.auto.useDeltaTime", &setup.useDeltaTime},
                TField<std::uint32_t>{".system.settings.nuc.auto.deltaTime", &setup.deltaTime}))
            return code;
        if (c.cacheEnabled)
            k.autoNUC = {setup, true};
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::SaveBadPixelList(unsigned char preset, const char* path) {
    return ListCommand(FileContext(), preset, path, kSaveListNode);
}

std::uint32_t CKDWSDKRTree::LoadBadPixelList(unsigned char preset, const char* path) {
    return ListCommand(FileContext(), preset, path, kLoadListNode);
}

std::uint32_t CKDWSDKRTree::GetBadPixelListIOSupported(bool* supported) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        *supported = c.api.verify(c.tree, kListIONode) == reserrOk;
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::MfgFactoryBPLCreate(signed char preset) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        return FactoryListCommand(c, preset, ".system.settings.nuc.factoryBPL.create");
    });
}

std::uint32_t CKDWSDKRTree::MfgFactoryBPLAppend(signed char preset) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        return FactoryListCommand(c, preset, ".system.settings.nuc.factoryBPL.append");
    });
}

std::uint32_t CKDWSDKRTree::MfgFactoryBPLApply(signed char preset) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        return FactoryListCommand(c, preset, ".system.settings.nuc.factoryBPL.apply");
    });
}
