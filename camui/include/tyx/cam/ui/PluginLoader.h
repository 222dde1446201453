#pragma once
// The loader of the camera UI plug-ins, for the library's own factory and for tests.
#include "tyx/String.h"
#include "tyx/cam/ui/Export.h"

namespace tyx::cam::ui {
namespace priv {

// Loads the UI plug-ins unless that has been started already; see controllerModelFactory() for
// who waits.
TYXCAMUI_EXPORT void LoadDLLs();
// Points the loader at another folder than the one of libtyxcamui. For tests, which assemble a
// folder of test plug-ins; takes effect only before the loader has started (false afterwards).
TYXCAMUI_EXPORT bool SetPluginDirectoryForTests(const tyx::CString& directory);
// The folder of libtyxcamui itself; "./" when the platform cannot tell.
TYXCAMUI_EXPORT tyx::CString GetDylibDirectory();

} // namespace priv
} // namespace tyx::cam::ui
