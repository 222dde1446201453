// Fixed-point numbers in the user's locale for editable fields.
#include "tyx/cam/ui/LocaleText.h"

namespace tyx::cam::ui {

QString safeConvertFloatToLocaleString(double num, uint precision, const QLocale& locale) {
    QLocale withoutGroups = locale;
    withoutGroups.setNumberOptions(QLocale::OmitGroupSeparator);
    return withoutGroups.toString(num, 'f', int(precision));
}

QString safeConvertFloatToLocaleString(double num, uint precision) {
    return safeConvertFloatToLocaleString(num, precision, QLocale::system());
}

} // namespace tyx::cam::ui
