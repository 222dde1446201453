// The camera's own NUC: the NUC each preset uses (its name, load and unload), the digital outputs'
// correction, the run's accept, discard, status and result, and the bad-pixel counts of a preset.
// The one-node settings, the set-up groups and the run's commands are rows of the node table.
#include "KDWSDKRTree.h"
#include "NucSteps.h"

#include <cstring>

using kdw::rtree::Code;
using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;
using kdw::rtree::TField;

namespace {

// The ".pn." paths are templates: they go through WithPresetPath or PresetPath with a preset
// number before a node is read, written or commanded. The other paths are used as they stand.
constexpr const char* kNameNode = ".system.settings.pn.nuc.name";
constexpr const char* kLoadNameNode = ".system.settings.pn.nuc.loadname";
constexpr const char* kLoadNode = ".system.settings.pn.nuc.load";
constexpr const char* kUnloadNode = ".system.settings.pn.nuc.unload";
// SetDigitalOutputNUCEnabled writes these in array order, so the order decides which output has
// already changed when a later write fails.
constexpr const char* kDigitalOutputs[] = {".system.settings.nuc.gigENUCed",
                                           ".system.settings.nuc.cameraLinkNUCed"};
constexpr const char* kAcceptNode = ".system.settings.nuc.accept";
constexpr const char* kRevertNode = ".system.settings.nuc.pn.revert";
constexpr const char* kResultsBranch = ".system.settings.nuc.pn.badPixels";
// Thirty seconds, handed to NamedCommand by LoadNUC; the unload, accept and revert commands go
// through Command without this limit.
constexpr std::uint32_t kLoadTimeoutMs = 30000;

// Pairs a numeric node with its text node so that status and result share one reader.
struct SCodeAndText {
    const char* code;
    const char* text;
};
constexpr SCodeAndText kStatus{".system.settings.nuc.statusCode", ".system.settings.nuc.statusText"};
constexpr SCodeAndText kResult{".system.settings.nuc.resultCode", ".system.settings.nuc.resultText"};

// The code, delivered once read; then the text, copied only when it fits (-1 otherwise).
std::uint32_t ReadCodeAndText(const SContext& c, const SCodeAndText& nodes, unsigned short* code,
                              char* buffer, int size) {
    // Read into a local first, so a failed read leaves the caller's code untouched. After a
    // successful one the caller has the code even when the text step then returns a failure.
    unsigned short value = 0;
    if (const int failed = c.api.getUInt16(c.tree, nodes.code, &value))
        return Code(failed);
    *code = value;
    // The null entry means no cache slot is involved; the cast is there because a bare nullptr
    // would give ReadText no type from which to take the text capacity kNameText.
    return kdw::rtree::ReadText(
        c, nodes.text, static_cast<kdw::rtree::TTextEntry<kdw::rtree::kNameText>*>(nullptr), buffer, size);
}

// Keeps what follows the last "/" or "\" of a camera path.
void CutDirectory(char* text) {
    // Both separators are searched because a path may mix them, and the later one wins: "/nuc/a\b"
    // becomes "b". Text without a separator stays as it is, and text ending in one becomes empty.
    const char* slash = std::strrchr(text, '/');
    const char* backslash = std::strrchr(text, '\\');
    const char* last = slash > backslash ? slash : backslash;
    // Source and destination overlap in the same buffer, hence memmove; the extra 1 carries the
    // terminator along.
    if (last)
        std::memmove(text, last + 1, std::strlen(last + 1) + 1);
}

} // namespace

std::uint32_t CKDWSDKRTree::GetNUCName(unsigned char preset, char* buffer, int length) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        return kdw::rtree::WithPresetPath(kNameNode, preset, true, [&](const char* path) {
            return kdw::rtree::ReadCutName(
                c, path,
                [](char* name) {
                    // The extension goes first, then the directory, so "/nuc/lab.nuc" is delivered
                    // as "lab". The cached entry belongs to this preset, and LoadNUC and UnloadNUC
                    // invalidate it.
                    kdw::rtree::CutExtension(name, kdw::rtree::kNUCExtension);
                    CutDirectory(name);
                },
                k.presets[preset].nucName, buffer, length);
        });
    });
}

std::uint32_t CKDWSDKRTree::LoadNUC(unsigned char preset, const char* nucName) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        // The arguments are checked before anything is sent: a null or empty name gives kFailed,
        // and a preset at or above kPresets gives kInvalidOperation. The range check also guards
        // the k.presets index below.
        if (!nucName || !*nucName)
            return kdw::rtree::kFailed;
        if (preset >= kdw::rtree::kPresets)
            return kdw::rtree::kInvalidOperation;
        kdw::rtree::SFileName file;
        if (const std::uint32_t code = kdw::rtree::AcceptedName(nucName, kdw::rtree::kNUCExtension, file))
            return code;
        // Both paths are built before the command, so a path that cannot be formed fails with
        // neither node touched.
        kdw::rtree::SPath name;
        kdw::rtree::SPath load;
        if (!kdw::rtree::PresetPath(kLoadNameNode, preset, name) ||
            !kdw::rtree::PresetPath(kLoadNode, preset, load))
            return kdw::rtree::kFailed;
        const std::uint32_t code =
            kdw::rtree::NamedCommand(c, {name.text, load.text}, file.text, kLoadTimeoutMs);
        // The entry is dropped rather than filled with the given name, because GetNUCName reads a
        // different node from the one written here. A failed load keeps the entry.
        if (code == 0 && c.cacheEnabled)
            kdw::rtree::Invalidate(k.presets[preset].nucName);
        return code;
    });
}

std::uint32_t CKDWSDKRTree::UnloadNUC(unsigned char preset) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        return kdw::rtree::WithPresetPath(kUnloadNode, preset, true, [&](const char* path) {
            const std::uint32_t code = kdw::rtree::Command(c, path);
            // Once the unload succeeds the cached name no longer describes the preset, so the next
            // GetNUCName has to ask the camera.
            if (code == 0 && c.cacheEnabled)
                kdw::rtree::Invalidate(k.presets[preset].nucName);
            return code;
        });
    });
}

std::uint32_t CKDWSDKRTree::SetDigitalOutputNUCEnabled(bool enabled) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        // Both digital outputs take the value; the entry only once both did.
        for (const char* path : kDigitalOutputs) {
            // Each write passes no cache entry, since one entry stands for both outputs. If the
            // second write fails, the first output keeps the new value while the entry stays as it
            // was.
            if (const std::uint32_t code = kdw::rtree::Write<bool>(c, path, nullptr, enabled))
                return code;
        }
        if (c.cacheEnabled)
            k.digitalOutputNUCEnabled = {enabled, true};
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::AcceptNUC() {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        // A camera without the accept node has nothing to confirm, so the call succeeds without
        // sending a command; a failed existence query is returned instead.
        bool exists = false;
        if (const std::uint32_t code = kdw::rtree::NodeExists(c, kAcceptNode, &exists))
            return code;
        return exists ? kdw::rtree::Command(c, kAcceptNode) : 0;
    });
}

std::uint32_t CKDWSDKRTree::DiscardNUC() {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        // GetNUCPresets fills exactly four flags, so kPresets must be at least 4; further elements
        // would stay false and their presets would be skipped.
        bool enabled[kdw::rtree::kPresets] = {};
        if (const std::uint32_t code = GetNUCPresets(&enabled[0], &enabled[1], &enabled[2], &enabled[3]))
            return code;
        // Only enabled presets are reverted, in ascending order, and the first failure ends the
        // loop. With 0 and 2 enabled, a failure at 0 means 2 gets no command, while a failure at 2
        // leaves 0 already reverted.
        for (unsigned preset = 0; preset < kdw::rtree::kPresets; ++preset) {
            if (!enabled[preset])
                continue;
            const std::uint32_t code = kdw::rtree::WithPresetPath(
                kRevertNode, preset, true, [&](const char* path) { return kdw::rtree::Command(c, path); });
            if (code != 0)
                return code;
        }
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::GetNUCStatus(unsigned short* code, char* textBuffer, int bufferLength) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        // Nothing is cached here, so each call asks the camera again and can follow a run in
        // progress.
        return ReadCodeAndText(c, kStatus, code, textBuffer, bufferLength);
    });
}

std::uint32_t CKDWSDKRTree::GetNUCResult(unsigned short* code, char* textBuffer, int bufferLength) {
    return Locked([&](const SContext& c, SSettingsCache&) {
        return ReadCodeAndText(c, kResult, code, textBuffer, bufferLength);
    });
}

std::uint32_t CKDWSDKRTree::GetNUCResults(unsigned char preset, unsigned int* counter0,
                                          unsigned int* counter1, unsigned int* counter2,
                                          unsigned int* counter3, unsigned int* counter4,
                                          unsigned int* counter5, unsigned int* counter6,
                                          unsigned int* counter7, unsigned int* counter8,
                                          unsigned int* counter9) {
    return Locked([&](const SContext& c, SSettingsCache&) -> std::uint32_t {
        return kdw::rtree::WithPresetPath(
            kResultsBranch, preset, false, [&](const char* branch) -> std::uint32_t {
                // The total goes into a local because the split needs it too, and counter0 is set
                // only when the whole group of reads succeeded.
                std::uint32_t total = 0;
                const std::uint32_t code =
                    kdw::rtree::ReadFields(c, branch, TField<std::uint32_t>{"total", &total},
                                           TField<std::uint32_t>{"twinklers", counter3},
                                           TField<std::uint32_t>{"aboveGainMax", counter4},
                                           TField<std::uint32_t>{"belowGainMin", counter5},
                                           TField<std::uint32_t>{"aboveADMaxSrc1", counter6},
                                           TField<std::uint32_t>{"belowADMinSrc1", counter7},
                                           TField<std::uint32_t>{"aboveADMaxSrc2", counter8},
                                           TField<std::uint32_t>{"belowADMinSrc2", counter9});
                if (code != 0)
                    return code;
                *counter0 = total;
                // This step returns nothing, so a camera lacking the split nodes still gives a
                // successful call, with counter1 and counter2 derived from the total.
                kdw::rtree::SplitBadPixels(c, branch, total, counter1, counter2);
                return 0;
            });
    });
}
