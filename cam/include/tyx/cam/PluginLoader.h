#pragma once
// The camera plug-in loader. Camera plug-ins are shared libraries named "libtyxcam*" that lie in
// the folder of libtyxcam itself; the loader opens them once per process, the first time any
// registry of the library is used, and calls their entry `tyxInitPlugin`, which registers the
// plug-in's interface, camera and controller types by name (tyx/cam/Factories.h). After the
// plug-ins it registers the built-in interface "Error" and controller "Generic".
//
// Before it opens anything the loader prepares the GenICam environment for its plug-in folder
// (tyx/cam/GenICamEnvironment.h). It writes to standard error only and never fails towards its
// caller.
//
// A plug-in entry has C linkage, no arguments and answers bool; TYXCAM_PLUGIN_ENTRY
// (tyx/cam/Export.h) gives it C linkage and keeps it visible in a plug-in built with hidden symbols:
//     TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
//         return tyx::cam::interfaceFactory()->Register<CMyInterface>("MyInterface") &&
//                tyx::cam::cameraFactory()->Register<CMyCamera>("MyCamera");
//     }
// True keeps the library loaded for the rest of the process. False has everything the entry
// registered taken out of the registries again before the library is closed, so no registry entry
// points into an unloaded library. An entry runs on the loading thread: it may use the three
// factory accessors, which do not wait for the loader, but not tyx::cam::interfaces() or
// tyx::cam::cameras(), which do.
#include "tyx/String.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/GenICamEnvironment.h"

namespace tyx::cam {

// The file-name suffix of shared libraries and plug-ins on this platform: the one place that
// knows it.
inline constexpr const char kSharedLibrarySuffix[] = ".so";

// The folder of the file that holds the loader (libtyxcam), without a separator at its end;
// "./" when the platform cannot tell.
TYXCAM_EXPORT tyx::CString GetDylibDirectory();

// The folder the loader takes its plug-ins from: GetDylibDirectory(), or the folder a test set
// with priv::SetPluginDirectoryForTests. It lists there the files named PluginFileName("tyxcam*")
// (tyx/cam/PluginLoading.h), in name order.
TYXCAM_EXPORT tyx::CString GetPluginDirectory();

// Whether the loader passes over the listed file name whatever the enable lists say: the
// framework itself, its language binding, the camera UI library and the camera UI plug-ins.
TYXCAM_EXPORT bool IsPassedOverByLoader(const tyx::CString& name);

// The loader's one rule between two plug-ins: the Qvd GenTL plug-in reaches the GigE Vision
// cameras too, and the two must not both claim them. When a file whose name contains
// "tyxcamQvdGenTL" is listed and admitted by the enable lists, every file whose name contains
// "tyxcamGEV" is left out, whatever the lists say of it. The plug-in management shows a plug-in as
// enabled only when the loader would load it, so it asks the same two questions.
TYXCAM_EXPORT bool IsQvdGenTLPlugin(const tyx::CString& name);
TYXCAM_EXPORT bool IsYieldedToQvdGenTL(const tyx::CString& name, bool qvdGenTLTakesPart);

// The environment variables of the plug-in enable lists: wildcard patterns (tyx::path::WildcardMatch,
// "|" between alternatives) that a plug-in's file name must match, and must not match.
inline constexpr const char kWhitelistVariable[] = "TYXCAM_WHITELIST";
inline constexpr const char kBlacklistVariable[] = "TYXCAM_BLACKLIST";

namespace priv {

// Runs the loader unless it has been started already. With wait false the call returns at once
// when another thread has started it; with wait true it returns only when the loader has
// finished, polling every 8 ms. A wait on the loading thread itself (a plug-in entry that uses a
// waiting registry) returns at once instead of waiting for itself forever.
TYXCAM_EXPORT void LoadDLLs(bool wait);

// Points the loader at another folder than the one of libtyxcam. For tests, which assemble a
// folder of test plug-ins; takes effect only before the loader has started (false afterwards).
TYXCAM_EXPORT bool SetPluginDirectoryForTests(const tyx::CString& directory);

} // namespace priv
} // namespace tyx::cam
