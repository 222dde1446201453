#pragma once
// CKDWSDKGenICam: the back-end over a GenICam node map, which it shares with its creator. Every
// operation holds the object's recursive lock for its whole duration, so operations on one GenICam
// handle never overlap. Operations it has not built yet answer 2 (NotBuilt.gen.cpp).
#include "kdw/IKDWSDK.h"
#include "kdw/internal/FpaConstants.h"

#include "tyx/SharedPtr.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>
#include <mutex>

class CKDWSDKGenICam : public IKDWSDK {
public:
    // Keeps its own reference to the node map; talks to no camera.
    explicit CKDWSDKGenICam(tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic);
    ~CKDWSDKGenICam() override;

    // Connects the back-end: the camera's "Ready" must read true. A failed read answers its code
    // (0xFFFFFFFF for a missing feature or one of another kind, 1 for a time-out), false answers
    // 0xFFFFFFFF. Called once, before the object is registered.
    std::uint32_t Init(std::uint32_t flags);
    // A new reference to the node map.
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic() const;

#include "Operations.gen.inc"

private:
    const tyx::TSharedPtr<tyx::cam::gic::IGenICam> m_genicam;
    kdw::SFpaConstants m_constants;
    std::recursive_mutex m_lock;
};
