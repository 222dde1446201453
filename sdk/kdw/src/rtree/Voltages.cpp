// The detector's voltages where an operation is more than one node read or written by a rule: the
// plain bias (bias 0 of the indexed biases), the limits of the global offset and of skimming, whether
// the readout can skim, the gain level (whose change moves both offsets), and the named bias and
// offset voltages below ".system.manufacturing.hw.biasesAndOffsets", each a branch of its own
// with an output node, an input node where it can be set, limits and a display name.
#include "KDWSDKRTree.h"

#include "kdw/internal/BackendSteps.h"

#include <cstring>

using kdw::rtree::Code;
using kdw::rtree::kFailed;
using kdw::rtree::kInvalidOperation;
using kdw::rtree::NodeExists;
using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;

namespace {

constexpr const char* kGlobalOffset = ".system.offset.global";
constexpr const char* kGainLevel = ".system.settings.fpa.gainLevel";
constexpr const char* kVoltages = ".system.manufacturing.hw.biasesAndOffsets";
constexpr const char* kSkimmingVoltageName = "vos";
// A voltage without limits of its own may be set anywhere in this range.
constexpr float kDefaultVoltageMinimum = -5.0f;
constexpr float kDefaultVoltageMaximum = 5.0f;
// The readout types that skim.
constexpr unsigned char kSkimmingReadouts[] = {10, 7};

// base "." name suffix, in a buffer of its own: a voltage name is the caller's text and may be of
// any length, so a path that does not fit is refused before any request.
struct SVoltagePath {
    static constexpr std::size_t kCapacity = 512;
    char text[kCapacity] = {};
};

// 0 with the path built; 166 for a missing name, -1 for a path longer than 511 characters.
std::uint32_t VoltagePath(const char* name, const char* suffix, SVoltagePath& out) {
    if (!name)
        return kInvalidOperation;
    const std::size_t base = std::strlen(kVoltages);
    const std::size_t n = std::strlen(name);
    const std::size_t s = std::strlen(suffix);
    if (base + 1 + n + s >= SVoltagePath::kCapacity)
        return kFailed;
    std::memcpy(out.text, kVoltages, base);
    out.text[base] = '.';
    std::memcpy(out.text + base + 1, name, n);
    std::memcpy(out.text + base + 1 + n, suffix, s + 1);
    return 0;
}

} // namespace

std::uint32_t CKDWSDKRTree::GetFPABias(float* bias) {
    return kdw::backend::GetFPABias(*this, bias);
}

std::uint32_t CKDWSDKRTree::SetFPABias(float bias) {
    return kdw::backend::SetFPABias(*this, bias);
}

std::uint32_t CKDWSDKRTree::GetFPABiasLimits(float* min, float* max) {
    return kdw::backend::GetFPABiasLimits(*this, min, max);
}

std::uint32_t CKDWSDKRTree::GetGlobalOffsetVoltageLimits(float* min, float* max) {
    if (!min || !max)
        return kFailed;
    return Locked([&](const SContext& c, SSettingsCache& k) {
        return kdw::rtree::ReadLimits(c, kGlobalOffset, &k.globalOffsetVoltageLimits, min, max);
    });
}

std::uint32_t CKDWSDKRTree::GetSkimmingAvailable(bool* available) {
    if (!available)
        return kFailed;
    unsigned char readout = 0;
    if (const std::uint32_t code = GetReadout(&readout))
        return code;
    *available = false;
    for (unsigned char skimming : kSkimmingReadouts)
        *available = *available || readout == skimming;
    return 0;
}

// The skimming voltage is the named voltage "vos"; its limits are cached here.
std::uint32_t CKDWSDKRTree::GetSkimmingVoltageLimits(float* min, float* max) {
    if (!min || !max)
        return kFailed;
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        kdw::rtree::TEntry<kdw::rtree::SFloatRange>& entry = k.skimmingVoltageLimits;
        kdw::rtree::SFloatRange range = entry.value;
        if (!(c.cacheEnabled && entry.valid)) {
            if (const std::uint32_t code =
                    GetVoltageLimits(kSkimmingVoltageName, &range.minimum, &range.maximum))
                return code;
            if (c.cacheEnabled)
                entry = {range, true};
        }
        *min = range.minimum;
        *max = range.maximum;
        return 0;
    });
}

// A new gain level moves the detector's offsets with it.
std::uint32_t CKDWSDKRTree::SetGainLevel(unsigned char level) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (const std::uint32_t code = kdw::rtree::Write(c, kGainLevel, &k.gainLevel, level))
            return code;
        kdw::rtree::Invalidate(k.globalOffsetVoltage);
        kdw::rtree::Invalidate(k.skimmingVoltage);
        return 0;
    });
}

// ---- Named voltages ---------------------------------------------------------------------------------

// A voltage can be set exactly when it has an input node.
std::uint32_t CKDWSDKRTree::GetVoltageEditable(const char* name, bool* editable) {
    if (!editable)
        return kFailed;
    SVoltagePath path;
    if (const std::uint32_t code = VoltagePath(name, ".voltageIn", path))
        return code;
    return Locked([&](const SContext& c, SSettingsCache&) { return NodeExists(c, path.text, editable); });
}

// An editable voltage reads back what was set; another reads what the camera measures.
std::uint32_t CKDWSDKRTree::GetVoltage(const char* name, float* volts) {
    if (!volts)
        return kFailed;
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        bool editable = false;
        if (const std::uint32_t code = GetVoltageEditable(name, &editable))
            return code;
        SVoltagePath path;
        if (const std::uint32_t code = VoltagePath(name, editable ? ".voltageIn" : ".voltageOut", path))
            return code;
        return kdw::rtree::Read<float>(c, path.text, nullptr, volts);
    });
}

// The first detector bias may be one of the named voltages: its cached value and limits are
// dropped before the write, whatever the write answers.
std::uint32_t CKDWSDKRTree::SetVoltage(const char* name, float volts) {
    SVoltagePath path;
    if (const std::uint32_t code = VoltagePath(name, ".voltageIn", path))
        return code;
    return Locked([&](const SContext& c, SSettingsCache& k) {
        kdw::rtree::Invalidate(k.fpaBias[0]);
        kdw::rtree::Invalidate(k.fpaBiasLimits[0]);
        return kdw::rtree::Write<float>(c, path.text, nullptr, volts);
    });
}

std::uint32_t CKDWSDKRTree::GetVoltageLimits(const char* name, float* min, float* max) {
    if (!min || !max)
        return kFailed;
    SVoltagePath path;
    if (const std::uint32_t code = VoltagePath(name, ".voltageIn", path))
        return code;
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        float low = 0;
        float high = 0;
        const int code = c.api.getLimitsFlt32Ex(c.tree, path.text, &low, &high);
        if (code == reserrGetNotSupported) {
            low = kDefaultVoltageMinimum;
            high = kDefaultVoltageMaximum;
        } else if (code != reserrOk) {
            return Code(code);
        }
        *min = low;
        *max = high;
        return 0;
    });
}

// The camera's display name when it has one that fits, otherwise the voltage's own name.
std::uint32_t CKDWSDKRTree::GetVoltageDisplayName(const char* name, char* buffer, int size) {
    if (!buffer)
        return kFailed;
    SVoltagePath path;
    if (const std::uint32_t code = VoltagePath(name, ".displayName", path))
        return code;
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        if (kdw::rtree::ReadText(c, path.text, nullptr, buffer, size) == 0)
            return 0;
        return kdw::rtree::CopyText(name, buffer, size);
    });
}

std::uint32_t CKDWSDKRTree::ListVoltages(tyx::TArray<tyx::CString>& names) {
    return Locked(
        [&](const SContext& c, SSettingsCache&) { return kdw::rtree::ChildNames(c, kVoltages, names); });
}
