#pragma once
// Numbers shown in editable fields of the camera and analysis views: fixed-point text in the
// user's locale (its decimal separator), without group separators, which the fields' validators
// would not read back as a number.
#include "tyx/cam/ui/Export.h"

#include <QLocale>
#include <QString>

namespace tyx::cam::ui {

// num in fixed-point notation with precision digits after the locale's decimal separator.
TYXCAMUI_EXPORT QString safeConvertFloatToLocaleString(double num, uint precision, const QLocale& locale);
// The same in the system locale (QLocale::system()).
TYXCAMUI_EXPORT QString safeConvertFloatToLocaleString(double num, uint precision);

} // namespace tyx::cam::ui
