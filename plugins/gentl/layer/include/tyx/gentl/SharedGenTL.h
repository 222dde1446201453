#pragma once
// The producer holders of the GenTL-based plug-ins: one template, TSharedGenTL<Policy>, keeps the
// loaded producers of one plug-in library for as long as a holder exists. Each plug-in instantiates
// it with its own policy and, because the layer is compiled into each plug-in with hidden symbols,
// has its own statics and so its own producer instances.
//
// A policy says
//   - kPerPath: whether each producer path has an entry of its own (true), or the one entry serves
//     every holder whatever path it names (false: the first path used wins);
//   - std::unique_ptr<CGenTL> Open(const std::string& path): loads the producer; an exception
//     leaves the holder's constructor with nothing counted, so the next holder tries again;
//   - void Close(CGenTL& gentl): runs before the last holder's CGenTL is destroyed.
// Holders are created and destroyed under one critical section, so loading and unloading never
// overlap; get() takes no lock, its caller's own holder keeps the producer alive.
#include "tyx/Sync.h"
#include "tyx/gentl/GenTL.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

template <class Policy> class TSharedGenTL {
public:
    explicit TSharedGenTL(const std::string& path) {
        tyx::CAutoCriticalSection lock(section());
        std::vector<std::unique_ptr<SEntry>>& all = entries();
        for (auto& entry : all) {
            if (!Policy::kPerPath || entry->path == path) {
                m_entry = entry.get();
                ++m_entry->refCount;
                return;
            }
        }
        auto entry = std::make_unique<SEntry>();
        entry->path = path;
        entry->gentl = Policy::Open(path);
        entry->refCount = 1;
        m_entry = entry.get();
        all.push_back(std::move(entry));
    }

    ~TSharedGenTL() {
        tyx::CAutoCriticalSection lock(section());
        if (--m_entry->refCount > 0)
            return;
        std::vector<std::unique_ptr<SEntry>>& all = entries();
        for (auto it = all.begin(); it != all.end(); ++it) {
            if (it->get() != m_entry)
                continue;
            std::unique_ptr<SEntry> last = std::move(*it);
            all.erase(it);
            if (last->gentl)
                Policy::Close(*last->gentl);
            return;
        }
    }

    TSharedGenTL(const TSharedGenTL&) = delete;
    TSharedGenTL& operator=(const TSharedGenTL&) = delete;

    // The producer of this holder.
    CGenTL* gentl() const { return m_entry->gentl.get(); }
    // The producer of the plug-in, for single-entry policies; null while no holder exists.
    static CGenTL* get() requires(!Policy::kPerPath) {
        const std::vector<std::unique_ptr<SEntry>>& all = entries();
        return all.empty() ? nullptr : all.front()->gentl.get();
    }
    // Holders alive (all entries), for tests and diagnostics.
    static std::uint32_t holders() {
        tyx::CAutoCriticalSection lock(section());
        std::uint32_t count = 0;
        for (const auto& entry : entries())
            count += entry->refCount;
        return count;
    }

private:
    struct SEntry {
        std::string path;
        std::unique_ptr<CGenTL> gentl;
        std::uint32_t refCount = 0;
    };
    // Function statics: constructed on first use, one set per plug-in library.
    static tyx::CCriticalSection& section() {
        static tyx::CCriticalSection instance;
        return instance;
    }
    static std::vector<std::unique_ptr<SEntry>>& entries() {
        static std::vector<std::unique_ptr<SEntry>> instance;
        return instance;
    }

    SEntry* m_entry = nullptr;
};

// One producer per plug-in, loaded by the first holder with its path (GCInitLib included, its
// failure raised) and closed and unloaded with the last holder.
struct SSharedProducerPolicy {
    static constexpr bool kPerPath = false;
    static std::unique_ptr<CGenTL> Open(const std::string& path) {
        return std::make_unique<CGenTL>(path.c_str());
    }
    // The CGenTL's destructor calls GCCloseLib.
    static void Close(CGenTL&) {}
};

using SharedGenTL = TSharedGenTL<SSharedProducerPolicy>;

// One producer per path, loaded by the first holder of that path. A producer that cannot be
// loaded stays cached unloaded: its calls answer "GenTL: Not Initialized" until the last holder of
// the path goes. GCInitLib's code is ignored; GCCloseLib runs once, before the last holder's
// CGenTL closes the library (which is told not to call it again).
struct SPerPathProducerPolicy {
    static constexpr bool kPerPath = true;
    static std::unique_ptr<CGenTL> Open(const std::string& path) {
        auto gentl = std::make_unique<CGenTL>();
        gentl->setCloseLibOnUnload(false);
        if (gentl->Load(path.c_str()))
            (void)gentl->GCInitLib();
        return gentl;
    }
    static void Close(CGenTL& gentl) { (void)gentl.GCCloseLib(); }
};
