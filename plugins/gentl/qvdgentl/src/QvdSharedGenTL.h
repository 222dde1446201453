#pragma once
// SharedGenTL of the Qvd GenTL plug-in: one reference on the plug-in's one producer,
// "vurk-gentl/VURK_GenTL.cti" in the folder of the camera library. The first holder loads it (and
// calls its GCInitLib), the last one closes and unloads it; a producer that cannot be loaded stays
// shared unloaded, so that every GenTL call through it fails with "GenTL: Not Initialized" until
// the last holder has gone.
#include "tyx/String.h"
#include "tyx/gentl/SharedGenTL.h"

namespace tyx::cam {

// The producer's path: GetDylibDirectory() joined with kQvdProducerFile.
inline constexpr const char* kQvdProducerFile = "vurk-gentl/VURK_GenTL.cti";
tyx::CString QvdProducerPath();

struct SQvdProducerPolicy {
    static constexpr bool kPerPath = false;
    // Logs "QvdGenTL: Failed to load library: %s" (verbose only) or "QvdGenTL: Failed to initialize
    // library."; never raises for a producer that cannot be loaded.
    static std::unique_ptr<CGenTL> Open(const std::string& path);
    // GCCloseLib once, its code ignored; the CGenTL is told not to call it again.
    static void Close(CGenTL& gentl);
};

class SharedGenTL {
public:
    SharedGenTL();
    SharedGenTL(const SharedGenTL&) = delete;
    SharedGenTL& operator=(const SharedGenTL&) = delete;

    // The plug-in's producer without locking; valid while the caller's own holder exists.
    static CGenTL* get() { return TSharedGenTL<SQvdProducerPolicy>::get(); }
    // Holders alive, for tests.
    static std::uint32_t holders() { return TSharedGenTL<SQvdProducerPolicy>::holders(); }

private:
    TSharedGenTL<SQvdProducerPolicy> mHolder;
};

} // namespace tyx::cam
