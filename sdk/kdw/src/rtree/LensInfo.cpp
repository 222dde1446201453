// Lens information, the lens cover, the filter names, the colour channel of each preset and the
// detector biases where an operation is more than one node read or written by a rule. The plain
// ones are rows of the node table.
#include "KDWSDKRTree.h"

#include "kdw/internal/LensSteps.h"
#include "kdw/kdwEnums.h"

#include <cstdio>

using kdw::rtree::kFailed;
using kdw::rtree::kInvalidOperation;
using kdw::rtree::NodeExists;
using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;

namespace {

// The node SetLensCoverState writes. GetLensCoverState is not among the operations here, but the
// entry k.lensCoverState holds what was last read of the cover.
constexpr const char* kLensCoverState = ".system.settings.lensCover.state";
constexpr const char* kFilterInfo = ".system.settings.filter.info";
// Not read as it stands: PresetRead and PresetWrite take it together with the preset number.
constexpr const char* kColorTemplate = ".system.settings.pn.color";
constexpr const char* kBias = ".system.bias.detector";

// ".system.settings.filter.info.<index>.name"
kdw::rtree::SPath FilterNode(unsigned index) {
    // The text buffer is part of the returned object, so callers may use FilterNode(i).text inside
    // one call expression; a pointer kept beyond that expression would dangle. Index 0 gives
    // ".system.settings.filter.info.0.name".
    kdw::rtree::SPath path;
    std::snprintf(path.text, sizeof path.text, "%s.%u.name", kFilterInfo, index);
    return path;
}

// Bias 0 is the detector node itself, bias 1 the same path with the digit 1 appended.
kdw::rtree::SPath BiasNode(unsigned index) {
    kdw::rtree::SPath path;
    // Both formats consume the single argument kBias. Index 0 gives ".system.bias.detector" and
    // index 1 gives ".system.bias.detector1". A larger index would also end in 1, so the callers
    // check the range first.
    std::snprintf(path.text, sizeof path.text, index == 0 ? "%s" : "%s1", kBias);
    return path;
}

std::uint32_t Exists(const SContext& c, const char* node, bool* exists) {
    // A missing output pointer is refused before the camera is asked.
    if (!exists)
        return kFailed;
    return NodeExists(c, node, exists);
}

} // namespace

std::uint32_t CKDWSDKRTree::GetLensSpecificTypeAvailable(bool* available) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        // Asked of the tree on every call; unlike the filter information below, this answer has no
        // cache entry.
        return Exists(c, ".system.lens.lensSpecificType", available);
    });
}

std::uint32_t CKDWSDKRTree::GetLensAthermalizationEnabledAvailable(bool* available) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        return Exists(c, ".system.lens.lensAthermalizationEnabled", available);
    });
}

// "Unknown" can be read but not set; the cached state is dropped after every write, whatever it
// answered, since a cover that was told to move may be anywhere.
std::uint32_t CKDWSDKRTree::SetLensCoverState(unsigned char state) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        // Values above 2 stop here with kFailed; CheckLensCoverState then refuses the one that is
        // readable only. Both return before anything is sent, so the cached state may stay.
        if (state > 2)
            return kFailed;
        if (const std::uint32_t code = kdw::backend::CheckLensCoverState(state))
            return code;
        const std::uint32_t code =
            kdw::rtree::EnumWrite<unsigned char>(c, kLensCoverState, kdwLensCoverStateText, nullptr, state);
        // Must come before the return and must not depend on code: with the old entry kept after a
        // failed write, a later read could repeat a state the cover has left.
        if (c.cacheEnabled)
            kdw::rtree::Invalidate(k.lensCoverState);
        return code;
    });
}

std::uint32_t CKDWSDKRTree::GetFilterInfoAvailable(bool* available) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        // Checked ahead of the cache, since a cached answer is written through the pointer too.
        if (!available)
            return kFailed;
        // An absent node is cached like a present one, so valid tells whether the question was
        // answered and value tells how.
        if (c.cacheEnabled && k.filterInfoAvailable.valid) {
            *available = k.filterInfoAvailable.value;
            return 0;
        }
        // A failed request returns here, before the entry is filled, so an error is never
        // remembered as "not available".
        if (const std::uint32_t code = NodeExists(c, kFilterInfo, available))
            return code;
        if (c.cacheEnabled)
            k.filterInfoAvailable = {*available, true};
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::GetFilterInfoName(unsigned int filterId, char* buffer, int size) {
    // The id also indexes k.filterNames, so an id equal to kFilters would already reach past the
    // last entry. No request is made for it.
    if (filterId >= kdw::rtree::kFilters)
        return kInvalidOperation;
    if (!buffer)
        return kFailed;
    return Locked([&](const SContext& c, SSettingsCache& k) {
        // The filter's own cache entry goes along with its node; both must be picked by the same
        // id, or one filter would answer with another's name.
        return kdw::rtree::ReadText(c, FilterNode(filterId).text, &k.filterNames[filterId], buffer, size);
    });
}

std::uint32_t CKDWSDKRTree::SetFilterInfoName(unsigned int filterId, const char* name) {
    if (filterId >= kdw::rtree::kFilters)
        return kInvalidOperation;
    return Locked([&](const SContext& c, SSettingsCache& k) {
        // Uses the same entry as GetFilterInfoName, so that a name set here and a name read there
        // share one cached value.
        return kdw::rtree::WriteText(c, FilterNode(filterId).text, &k.filterNames[filterId], name);
    });
}

// A one-colour detector has colour 0 on every preset without asking the camera.
std::uint32_t CKDWSDKRTree::GetColor(unsigned char preset, unsigned char* color) {
    // The range is checked before the pointer, so a bad preset answers kInvalidOperation even when
    // color is null.
    if (preset >= kdw::rtree::kPresets)
        return kInvalidOperation;
    if (!color)
        return kFailed;
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        unsigned char colours = 1;
        // The count decides whether there is anything to read, so its failure ends the operation
        // with color untouched.
        if (const std::uint32_t code = GetNumColors(&colours))
            return code;
        // A count of 0 is treated like 1: colour 0 is delivered with success and no preset node is
        // read.
        if (colours <= 1) {
            *color = 0;
            return 0;
        }
        // The member pointer selects the colour entry within the cached entries of a preset;
        // SetColor names the same one.
        return kdw::rtree::PresetRead(c, kColorTemplate, preset, k, &kdw::rtree::SPresetEntries::colour,
                                      color);
    });
}

std::uint32_t CKDWSDKRTree::SetColor(unsigned char preset, unsigned char color) {
    if (preset >= kdw::rtree::kPresets)
        return kInvalidOperation;
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        unsigned char colours = 1;
        if (const std::uint32_t code = GetNumColors(&colours))
            return code;
        // Colours count from 0: with two colours, 0 and 1 pass and 2 is refused. On a one-colour
        // detector colour 0 passes and is written, although GetColor would answer it without
        // reading the node.
        if (color >= colours)
            return kInvalidOperation;
        return kdw::rtree::PresetWrite(c, kColorTemplate, preset, k, &kdw::rtree::SPresetEntries::colour,
                                       color);
    });
}

// The bias index checked against the camera's count (and the two the back-end knows): 0 to go on.
#define KDW_RTREE_CHECK_BIAS(index)                                                                          \
    do {                                                                                                     \
        unsigned char count = 1;                                                                             \
        if (const std::uint32_t code = GetFPABiasCount(&count))                                              \
            return code;                                                                                     \
        if ((index) >= kdw::rtree::kFpaBiases || (index) >= count)                                           \
            return kInvalidOperation;                                                                        \
    } while (false)

std::uint32_t CKDWSDKRTree::GetFPABiasEx(unsigned char index, float* bias) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        // The macro returns from the enclosing lambda, so what follows runs only with a valid
        // index. With a count of 1, index 1 gives kInvalidOperation. It has to precede the use of
        // k.fpaBias[index].
        KDW_RTREE_CHECK_BIAS(index);
        if (!bias)
            return kFailed;
        return kdw::rtree::Read<float>(c, BiasNode(index).text, &k.fpaBias[index], bias);
    });
}

std::uint32_t CKDWSDKRTree::SetFPABiasEx(unsigned char index, float bias) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        KDW_RTREE_CHECK_BIAS(index);
        // The entry is the one GetFPABiasEx reads, chosen by the index that also chose the node.
        return kdw::rtree::Write<float>(c, BiasNode(index).text, &k.fpaBias[index], bias);
    });
}

std::uint32_t CKDWSDKRTree::GetFPABiasLimitsEx(unsigned char index, float* min, float* max) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        KDW_RTREE_CHECK_BIAS(index);
        // Both pointers are required, as the limits are delivered as a pair. The index was checked
        // first, so a bad index wins over a null pointer.
        if (!min || !max)
            return kFailed;
        // Limits belong to the bias node itself and have their own entry per index, apart from the
        // cached bias value.
        return kdw::rtree::ReadLimits(c, BiasNode(index).text, &k.fpaBiasLimits[index], min, max);
    });
}

#undef KDW_RTREE_CHECK_BIAS
