#pragma once
// The icons of interfaces, devices and camera kinds: one PNG per icon name under "data/images/" of
// the library's resources.
#include "tyx/String.h"

#include <QString>

namespace tyx::cam::ui {

// "qrc:///data/images/" + name + ".png", whether the picture exists or not.
QString IconUrl(const tyx::CString& name);
// Whether the resources hold ":/data/images/" + name + ".png" (never for an empty name).
bool IconExists(const tyx::CString& name);

} // namespace tyx::cam::ui
