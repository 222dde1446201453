#pragma once
// The steps the focus and field-of-view operations share. A camera drives its lens itself (nodes
// below ".system.lens.") or carries a Drosk lens controller (".drosk.settings."); an operation with
// both nodes reads the detector constants first and takes the branch droskLens selects. Every
// operation that moves focus or field of view drops the cached focus position, so that the next
// read asks the camera where the lens went.
#include "KDWSDKRTree.h"

#include <cstdint>

namespace kdw::rtree {

struct SBranches {
    const char* lens;
    const char* drosk; // null: the operation has no Drosk node
};

// The time-out of the commands that drive focus or field of view to an end.
inline constexpr std::uint32_t kLensMoveTimeoutMs = 30000;

inline void DropFocusPos(const SContext& c, SSettingsCache& k) {
    if (c.cacheEnabled)
        Invalidate(k.focusPos);
}

// Runs body(context, cache, node) under the lock, after the detector constants (their error
// answered), with the node of the branch in use.
template <class F> std::uint32_t OnBranch(CKDWSDKRTree& sdk, const SBranches& nodes, F&& body) {
    return sdk.Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        if (const std::uint32_t code = sdk.GetConstants())
            return code;
        return body(c, k, sdk.droskLens() ? nodes.drosk : nodes.lens);
    });
}

// A move: value written to the branch's node, then the cached focus position dropped once the
// tree took it.
template <class T>
std::uint32_t MoveOnBranch(CKDWSDKRTree& sdk, const SBranches& nodes, T value, bool notify) {
    return OnBranch(sdk, nodes, [&](const SContext& c, SSettingsCache& k, const char* path) {
        const std::uint32_t code = Write<T>(c, path, nullptr, value, notify);
        if (code == 0)
            DropFocusPos(c, k);
        return code;
    });
}

// A drive to an end: the branch's command under a time-out of 30000 ms (put back to 10000 ms
// whatever it answered), then the cached focus position dropped on success.
inline std::uint32_t GoToOnBranch(CKDWSDKRTree& sdk, const SBranches& nodes) {
    return OnBranch(sdk, nodes, [&](const SContext& c, SSettingsCache& k, const char* path) {
        const std::uint32_t code = SlowWrite(c, kLensMoveTimeoutMs, [&] { return Command(c, path); });
        if (code == 0)
            DropFocusPos(c, k);
        return code;
    });
}

// A move over a node of the camera's own lens alone (no branch, no constants).
template <class T> std::uint32_t MoveOnNode(CKDWSDKRTree& sdk, const char* path, T value) {
    return sdk.Locked([&](const SContext& c, SSettingsCache& k) -> std::uint32_t {
        const std::uint32_t code = Write<T>(c, path, nullptr, value);
        if (code == 0)
            DropFocusPos(c, k);
        return code;
    });
}

// The u32 pair of a range, minimum first; delivered only when both reads succeeded.
inline std::uint32_t ReadRange(const SContext& c, const char* minimumPath, const char* maximumPath,
                               SLensRange& out) {
    SLensRange range;
    if (const std::uint32_t code = Read<std::uint32_t>(c, minimumPath, nullptr, &range.minimum))
        return code;
    if (const std::uint32_t code = Read<std::uint32_t>(c, maximumPath, nullptr, &range.maximum))
        return code;
    out = range;
    return 0;
}

} // namespace kdw::rtree
