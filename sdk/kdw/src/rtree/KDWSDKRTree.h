#pragma once
// CKDWSDKRTree: the back-end over an open resource-tree connection, which stays its caller's
// (deleting the back-end leaves it open). The tree serialises each single request per handle; the
// object's own recursive lock, taken over each operation before any lock of the handle, keeps its
// settings cache, its detector constants and the lens choice consistent between threads that run
// operations of one handle at once. Operations it has not built yet answer 2 (NotBuilt.gen.cpp).
#include "kdw/IKDWSDK.h"
#include "kdw/internal/FocusSteps.h"
#include "kdw/internal/FpaConstants.h"

#include "Rules.h"
#include "SettingsCache.h"
#include "restree/ResApi.h"

#include "restree/ResTree.h"

#include <cstdint>
#include <mutex>
#include <utility>

class CKDWSDKRTree : public IKDWSDK {
public:
    // Keeps the handle (and its time-out); talks to no camera. The settings cache starts empty and
    // enabled. Every request goes through api, the tree library's own functions unless a test
    // puts others between.
    explicit CKDWSDKRTree(resSResTree* tree, const tyx::res::SResApi& api = tyx::res::LibraryApi());
    ~CKDWSDKRTree() override;

    resSResTree* h() const { return m_tree; }

    // Reads the detector constants and the lens presence once: 0 at once when they are loaded,
    // otherwise the first failing read's code (the constants then stay unloaded and the next call
    // starts again). Dead rows, the integration and the frame dead width may be missing (path not
    // found or operation failed): they are then 2, 0 and 0.
    std::uint32_t GetConstants();
    const kdw::SFpaConstants& constants() const { return m_constants; }
    // A Drosk lens controller serves focus and field of view: the camera's own lens reports
    // neither and the controller is enabled.
    bool droskLens() const;

    // Runs body(context, cache) under the object's lock: the form every cached operation takes.
    template <class F> std::uint32_t Locked(F&& body) {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        return body(kdw::rtree::SContext{m_api, m_tree, m_cacheEnabled}, m_cache);
    }

    // The clock and sleep of the auto-focus wait; a test gives its own so that polls take no time.
    void SetWaitClock(kdw::backend::SWaitClock clock) { m_waitClock = std::move(clock); }

#include "Operations.gen.inc"

    // Sets the foreground (".fgColor") or background (".bgColor") colour index of one overlay item
    // below ".system.settings.overlay." ("date", "agcROI", ...); a displayed item is then hidden
    // and shown again so that the camera redraws it. The first failing request is returned.
    std::uint32_t SetVideoOverlayItemColor(const char* item, unsigned char colour);
    std::uint32_t SetVideoOverlayItemBackground(const char* item, unsigned char colour);

private:
    // The file stores and transfers touch no cached state: they run without the object's lock, so
    // that a long transfer does not hold up other threads' operations (the handle still serialises
    // each request).
    kdw::rtree::SContext FileContext() const {
        return {m_api, m_tree, false};
    }

    mutable std::recursive_mutex m_lock;
    resSResTree* const m_tree;
    const tyx::res::SResApi& m_api;
    kdw::SFpaConstants m_constants;
    bool m_constantsRead = false;
    kdw::rtree::SSettingsCache m_cache;
    bool m_cacheEnabled = true;
    bool m_droskLens = false;
    kdw::backend::SWaitClock m_waitClock = kdw::backend::SystemWaitClock();
};
