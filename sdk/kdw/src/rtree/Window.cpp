// The window of a preset and the window limits. The window's five nodes form one latched (or
// committed) group that must not be interleaved with other requests on the handle: the handle's
// lock is held with resAcquire from the latch or the first write to the last read or the commit,
// and released (and the time-out restored) on every path.
#include "KDWSDKRTree.h"

using kdw::rtree::SContext;
using kdw::rtree::SSettingsCache;
using kdw::rtree::SWindow;
using kdw::rtree::SWindowLimits;
using kdw::rtree::TField;

namespace {

constexpr const char* kWindowGroup = ".system.settings.pn.window";
constexpr const char* kLimitsGroup = ".system.info.fpa.windowLimits";
constexpr std::uint32_t kWindowWriteTimeoutMs = 30000;

// Runs body with the handle's lock held; a failed acquire is the answer and nothing is sent.
template <class F> std::uint32_t Held(const SContext& c, F&& body) {
    if (const int code = c.api.acquire(c.tree); code != reserrOk)
        return kdw::rtree::Code(code);
    const std::uint32_t code = body();
    c.api.release(c.tree);
    return code;
}

} // namespace

std::uint32_t CKDWSDKRTree::GetWindow(unsigned char preset, unsigned short* xOffset, unsigned short* yOffset,
                                      unsigned short* width, unsigned short* height) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (preset >= kdw::rtree::kPresets)
            return kdw::rtree::kInvalidOperation;
        auto& entry = k.presets[preset].window;
        SWindow w;
        if (c.cacheEnabled && entry.valid) {
            w = entry.value;
        } else {
            kdw::rtree::SPath group;
            if (!kdw::rtree::PresetPath(kWindowGroup, preset, group))
                return kdw::rtree::kFailed;
            const std::uint32_t code = Held(c, [&] {
                return kdw::rtree::LatchedRead(c, group.text, TField<std::uint16_t>{"xOffset", &w.xOffset},
                                               TField<std::uint16_t>{"yOffset", &w.yOffset},
                                               TField<std::uint16_t>{"width", &w.width},
                                               TField<std::uint16_t>{"height", &w.height});
            });
            if (code != 0)
                return code;
            if (c.cacheEnabled)
                entry = {w, true};
        }
        *xOffset = w.xOffset;
        *yOffset = w.yOffset;
        *width = w.width;
        *height = w.height;
        return 0;
    });
}

std::uint32_t CKDWSDKRTree::SetWindow(unsigned char preset, unsigned short xOffset, unsigned short yOffset,
                                      unsigned short width, unsigned short height) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (preset >= kdw::rtree::kPresets)
            return kdw::rtree::kInvalidOperation;
        kdw::rtree::SPath group;
        if (!kdw::rtree::PresetPath(kWindowGroup, preset, group))
            return kdw::rtree::kFailed;
        SWindow w{xOffset, yOffset, width, height};
        const std::uint32_t code = Held(c, [&] {
            return kdw::rtree::SlowWrite(c, kWindowWriteTimeoutMs, [&] {
                return kdw::rtree::CommittedWrite(c, group.text, TField<std::uint16_t>{"xOffset", &w.xOffset},
                                                  TField<std::uint16_t>{"yOffset", &w.yOffset},
                                                  TField<std::uint16_t>{"width", &w.width},
                                                  TField<std::uint16_t>{"height", &w.height});
            });
        });
        if (code == 0 && c.cacheEnabled)
            k.presets[preset].window = {w, true};
        return code;
    });
}

// Six plain reads in order, cached as one group; nothing is delivered unless all succeeded.
std::uint32_t CKDWSDKRTree::GetWindowLimits(unsigned short* minimumWidth, unsigned short* maximumWidth,
                                            unsigned short* minimumHeight, unsigned short* maximumHeight,
                                            unsigned short* xIncrement, unsigned short* yIncrement) {
    return Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        SWindowLimits l;
        if (c.cacheEnabled && k.windowLimits.valid) {
            l = k.windowLimits.value;
        } else {
            const std::pair<const char*, std::uint16_t*> fields[] = {
                {"minWidth", &l.minimumWidth},   {"maxWidth", &l.maximumWidth},
                {"minHeight", &l.minimumHeight}, {"maxHeight", &l.maximumHeight},
                {"xIncrement", &l.xIncrement},   {"yIncrement", &l.yIncrement},
            };
            for (const auto& [name, value] : fields) {
                kdw::rtree::SPath path;
                if (!kdw::rtree::JoinPath(kLimitsGroup, name, path))
                    return kdw::rtree::kFailed;
                if (const int code = kdw::rtree::Get(c, path.text, value); code != reserrOk)
                    return kdw::rtree::Code(code);
            }
            if (c.cacheEnabled)
                k.windowLimits = {l, true};
        }
        *minimumWidth = l.minimumWidth;
        *maximumWidth = l.maximumWidth;
        *minimumHeight = l.minimumHeight;
        *maximumHeight = l.maximumHeight;
        *xIncrement = l.xIncrement;
        *yIncrement = l.yIncrement;
        return 0;
    });
}
