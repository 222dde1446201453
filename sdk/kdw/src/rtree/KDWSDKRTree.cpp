// The resource-tree back-end's object, the detector constants it reads once and its cache
// operations.
#include "KDWSDKRTree.h"

#include <atomic>
#include <cstdio>

using kdw::rtree::SContext;

namespace {

// Ends in a dot because ReadConstant appends the bare name: "deadRows" becomes
// ".system.info.fpa.deadRows".
constexpr const char* kFpa = ".system.info.fpa.";

// Other codes are real failures and must not be replaced by a fallback.
bool Missing(int code) {
    return code == reserrPathNotFound || code == reserrOperationFailed;
}

// Reads into a local and assigns only on success, so a failed read keeps the former value.
template <class T> int ReadConstant(const SContext& c, const char* name, T* value) {
    // The prefix has 17 characters and the longest name used here 24, so 42 bytes with the
    // terminator are enough; a much longer name would be cut by snprintf.
    char path[96];
    std::snprintf(path, sizeof path, "%s%s", kFpa, name);
    T read{};
    const int code = kdw::rtree::Get(c, path, &read);
    if (code == reserrOk)
        *value = read;
    return code;
}

// Chosen for atomic members, which a tree read cannot fill directly: the value goes through a
// plain integer and is then stored whole.
int ReadConstant(const SContext& c, const char* name, std::atomic<std::uint32_t>* value) {
    std::uint32_t read = 0;
    const int code = ReadConstant(c, name, &read);
    if (code == reserrOk)
        value->store(read);
    return code;
}

// A constant that may be missing: the fallback stands in on path not found or operation failed.
template <class T> int ReadOptional(const SContext& c, const char* name, std::uint32_t fallback, T* value) {
    // The type of value selects the plain or the atomic overload.
    const int code = ReadConstant(c, name, value);
    if (Missing(code)) {
        *value = fallback;
        return reserrOk;
    }
    return code;
}

} // namespace

// Only a reference to api is kept, so it must outlive this object.
CKDWSDKRTree::CKDWSDKRTree(resSResTree* tree, const tyx::res::SResApi& api) : m_tree(tree), m_api(api) {}

CKDWSDKRTree::~CKDWSDKRTree() = default;

// The lock is recursive, so this may also be called from inside a running operation, as the focus
// reads do.
bool CKDWSDKRTree::droskLens() const {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_droskLens;
}

std::uint32_t CKDWSDKRTree::GetConstants() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (m_constantsRead)
        return 0;
    // Caching is off in this context because the constants have their own flag, m_constantsRead,
    // and are not part of the settings cache.
    const SContext t{m_api, m_tree, false};
    kdw::SFpaConstants& c = m_constants;
    int code = ReadOptional(t, "deadRows", 2, &c.deadRows);
    // In this order; the first failure is the answer, the constants read so far stay.
    if (code != reserrOk || (code = ReadConstant(t, "readoutChannels", &c.readoutChannels)) != reserrOk ||
        (code = ReadConstant(t, "clockFrequency", &c.clockFrequency)) != reserrOk ||
        (code = ReadConstant(t, "lineDeadWidth", &c.lineDeadWidth)) != reserrOk ||
        (code = ReadConstant(t, "preIntegrationDeadWidth", &c.preIntegrationDeadWidth)) != reserrOk ||
        (code = ReadConstant(t, "postIntegrationDeadWidth", &c.postIntegrationDeadWidth)) != reserrOk ||
        (code = ReadConstant(t, "minimumIntegrationWidth", &c.minimumIntegrationWidth)) != reserrOk ||
        (code = ReadConstant(t, "maximumIntegrationWidth", &c.maximumIntegrationWidth)) != reserrOk ||
        (code = ReadConstant(t, "minimumFrameWidth", &c.minimumFrameWidth)) != reserrOk ||
        (code = ReadConstant(t, "maximumFrameWidth", &c.maximumFrameWidth)) != reserrOk ||
        (code = ReadConstant(t, "pipelineDelay", &c.pipelineDelay)) != reserrOk ||
        (code = ReadConstant(t, "maximumGainLevel", &c.maximumGainLevel)) != reserrOk ||
        (code = ReadOptional(t, "intDeadWidth", 0, &c.intDeadWidth)) != reserrOk ||
        (code = ReadOptional(t, "frameDeadWidth", 0, &c.frameDeadWidth)) != reserrOk)
        return static_cast<std::uint32_t>(code);

    // The camera's own lens is used when it reports focus or field of view; otherwise an enabled
    // Drosk lens controller serves both.
    if (m_api.verify(m_tree, ".system.lens.focusPresent") == reserrOk &&
        m_api.verify(m_tree, ".system.lens.fovPresent") == reserrOk) {
        // Both nodes exist here. If either is missing, or both read false, control goes on to the
        // Drosk check.
        bool focus = false;
        bool fov = false;
        if ((code = kdw::rtree::Get(t, ".system.lens.focusPresent", &focus)) != reserrOk ||
            (code = kdw::rtree::Get(t, ".system.lens.fovPresent", &fov)) != reserrOk)
            return static_cast<std::uint32_t>(code);
        if (focus || fov) {
            m_constantsRead = true;
            return 0;
        }
    }
    // Unlike the reads above, a missing or failing Drosk node is no error: the flag stays false
    // and the call succeeds.
    bool drosk = false;
    if (m_api.verify(m_tree, ".drosk.settings.enabled") == reserrOk &&
        kdw::rtree::Get(t, ".drosk.settings.enabled", &drosk) == reserrOk && drosk)
        m_droskLens = true;
    // Set last, so that no earlier failure can leave the constants marked as loaded.
    m_constantsRead = true;
    return 0;
}

std::uint32_t CKDWSDKRTree::TestConnection() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return static_cast<std::uint32_t>(m_api.verify(m_tree, "."));
}

std::uint32_t CKDWSDKRTree::ClearCache() {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    // Replacing the whole structure empties each entry, including ones added later. The detector
    // constants and the lens choice are kept.
    m_cache = {};
    return 0;
}

std::uint32_t CKDWSDKRTree::GetCacheEnabled(bool* enabled) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (!enabled)
        return kdw::rtree::kFailed;
    *enabled = m_cacheEnabled;
    return 0;
}

std::uint32_t CKDWSDKRTree::SetCacheEnabled(bool enabled) {
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_cacheEnabled = enabled;
    // With the cache off, writes no longer update the entries, so values kept from before would be
    // stale once it is enabled again.
    if (!enabled)
        m_cache = {};
    return 0;
}
