// The resource-tree back-end's object and the detector constants it reads once.
#include "KDWSDKRTree.h"

#include <atomic>
#include <cstdio>

namespace {

constexpr const char* kFpa = ".system.info.fpa.";

bool Missing(int code) {
    return code == reserrPathNotFound || code == reserrOperationFailed;
}

int ReadU32(resSResTree* tree, const char* name, std::uint32_t* value) {
    char path[96];
    std::snprintf(path, sizeof path, "%s%s", kFpa, name);
    return resGetUInt32(tree, path, value);
}

int ReadU8(resSResTree* tree, const char* name, std::uint8_t* value) {
    char path[96];
    std::snprintf(path, sizeof path, "%s%s", kFpa, name);
    return resGetUInt8(tree, path, value);
}

// A constant that may be missing: the fallback stands in on path not found or operation failed.
int ReadOptional(resSResTree* tree, const char* name, std::uint32_t fallback, std::uint32_t* value) {
    const int code = ReadU32(tree, name, value);
    if (Missing(code)) {
        *value = fallback;
        return reserrOk;
    }
    return code;
}

int ReadAtomic(resSResTree* tree, const char* name, std::atomic<std::uint32_t>* value) {
    std::uint32_t read = 0;
    const int code = ReadU32(tree, name, &read);
    if (code == reserrOk)
        value->store(read);
    return code;
}

} // namespace

CKDWSDKRTree::CKDWSDKRTree(resSResTree* tree) : m_tree(tree) {}

CKDWSDKRTree::~CKDWSDKRTree() = default;

std::uint32_t CKDWSDKRTree::GetConstants() {
    if (m_constantsRead)
        return 0;
    kdw::SFpaConstants& c = m_constants;
    std::uint32_t deadRows = 0;
    int code = ReadOptional(m_tree, "deadRows", 2, &deadRows);
    if (code != reserrOk)
        return static_cast<std::uint32_t>(code);
    c.deadRows.store(deadRows);
    // In this order; the first failure is the answer, the constants read so far stay.
    if ((code = ReadU8(m_tree, "readoutChannels", &c.readoutChannels)) != reserrOk ||
        (code = ReadU32(m_tree, "clockFrequency", &c.clockFrequency)) != reserrOk ||
        (code = ReadAtomic(m_tree, "lineDeadWidth", &c.lineDeadWidth)) != reserrOk ||
        (code = ReadAtomic(m_tree, "preIntegrationDeadWidth", &c.preIntegrationDeadWidth)) != reserrOk ||
        (code = ReadAtomic(m_tree, "postIntegrationDeadWidth", &c.postIntegrationDeadWidth)) != reserrOk ||
        (code = ReadU32(m_tree, "minimumIntegrationWidth", &c.minimumIntegrationWidth)) != reserrOk ||
        (code = ReadU32(m_tree, "maximumIntegrationWidth", &c.maximumIntegrationWidth)) != reserrOk ||
        (code = ReadU32(m_tree, "minimumFrameWidth", &c.minimumFrameWidth)) != reserrOk ||
        (code = ReadU32(m_tree, "maximumFrameWidth", &c.maximumFrameWidth)) != reserrOk ||
        (code = ReadU32(m_tree, "pipelineDelay", &c.pipelineDelay)) != reserrOk ||
        (code = ReadU8(m_tree, "maximumGainLevel", &c.maximumGainLevel)) != reserrOk ||
        (code = ReadOptional(m_tree, "intDeadWidth", 0, &c.intDeadWidth)) != reserrOk ||
        (code = ReadOptional(m_tree, "frameDeadWidth", 0, &c.frameDeadWidth)) != reserrOk)
        return static_cast<std::uint32_t>(code);

    // The camera's own lens is used when it reports focus or field of view; otherwise an enabled
    // Drosk lens controller serves both.
    if (resVerify(m_tree, ".system.lens.focusPresent") == reserrOk &&
        resVerify(m_tree, ".system.lens.fovPresent") == reserrOk) {
        bool focus = false;
        bool fov = false;
        if ((code = resGetBool(m_tree, ".system.lens.focusPresent", &focus)) != reserrOk ||
            (code = resGetBool(m_tree, ".system.lens.fovPresent", &fov)) != reserrOk)
            return static_cast<std::uint32_t>(code);
        if (focus || fov) {
            m_constantsRead = true;
            return 0;
        }
    }
    bool drosk = false;
    if (resVerify(m_tree, ".drosk.settings.enabled") == reserrOk &&
        resGetBool(m_tree, ".drosk.settings.enabled", &drosk) == reserrOk && drosk)
        m_droskLens = true;
    m_constantsRead = true;
    return 0;
}
