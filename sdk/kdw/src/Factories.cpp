// The factories, kdwDestroy and the look-ups between SDK handles and what lies below them.
#include "Dispatch.h"
#include "genicam/KDWSDKGenICam.h"
#include "kdw/kdwRegistry.hpp"
#include "rtree/KDWSDKRTree.h"

#include "restree/ResTree.h"

#include <memory>

using kdw::internal::kFailed;

namespace {

// Registers a back-end that passed its checks; a registration that runs out of memory has deleted
// it, and the factory then answers the generic failure with *out left NULL.
std::uint32_t Register(void** out, std::unique_ptr<IKDWSDK> sdk) {
    void* handle = sdks().Add(sdk.release());
    if (!handle)
        return kFailed;
    *out = handle;
    return 0;
}

} // namespace

extern "C" {

uint32_t kdwCreateResTree(void** out, resSResTree* tree) {
    return kdwCreateResTreeEx(out, tree, 0);
}

uint32_t kdwCreateResTreeEx(void** out, resSResTree* tree, uint32_t flags) {
    if (!out)
        return kFailed;
    *out = nullptr;
    bool ready = false;
    const int read = resGetBool(tree, ".system.ready", &ready);
    if (read != reserrOk)
        return static_cast<std::uint32_t>(read);
    if (!ready)
        return kFailed;
    auto sdk = std::make_unique<CKDWSDKRTree>(tree);
    const std::uint32_t constants = sdk->GetConstants();
    if (constants != 0 && !(flags & 1u))
        return constants;
    return Register(out, std::move(sdk));
}

uint32_t kdwCreateGenICam(void** out, tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic) {
    return kdwCreateGenICamEx(out, gic, 0);
}

uint32_t kdwCreateGenICamEx(void** out, tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic, uint32_t flags) {
    if (!out)
        return kFailed;
    *out = nullptr;
    auto sdk = std::make_unique<CKDWSDKGenICam>(gic);
    const std::uint32_t init = sdk->Init(flags);
    if (init != 0)
        return init;
    return Register(out, std::move(sdk));
}

uint32_t kdwDestroy(void* handle) {
    // The entry's reference is dropped here, after the registry lock is left: when no call is in
    // progress the back-end is deleted now, otherwise by the call that returns last.
    const tyx::TSharedPtr<IKDWSDK> sdk = sdks().Take(handle);
    return 0;
}

void* kdwFromResTree(resSResTree* tree) {
    return sdks().FromResTree(tree);
}

resSResTree* kdwGetResTree(void* handle) {
    return sdks().GetResTree(handle);
}

void* kdwFromGenICam(tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic) {
    return sdks().FromGenICam(gic);
}

} // extern "C"

tyx::TSharedPtr<tyx::cam::gic::IGenICam> kdwGetGenICam(void* handle) {
    return sdks().GetGenICam(handle);
}
