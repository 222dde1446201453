#pragma once
// The one entry through which a QML host makes the analysis library usable: call it once on the
// GUI thread with the host's engine before loading QML that imports "Vurkware.tyxir" 1.0.
#include "tyxir/Export.h"

class QQmlEngine;

// Registers the library's resources and QML types, the unit namespace "Enums" and the singleton
// "Utils". A null engine is allowed: everything is registered, only the engine's image providers
// are not installed.
TYXIR_EXPORT void tyxirInitPlugin(QQmlEngine* engine);
