#include "tyxir/mfl/Utils.h"

#include <QCoreApplication>

namespace {

// The display names, marked for translation in the context of Utils, in unit order.
const char* const kUnitNames[tyx::kStandardUnitCount] = {
    QT_TRANSLATE_NOOP("Utils", "None"),
    QT_TRANSLATE_NOOP("Utils", "None (Integer)"),
    QT_TRANSLATE_NOOP("Utils", "None (Fixed)"),
    QT_TRANSLATE_NOOP("Utils", "None (Scientific)"),
    QT_TRANSLATE_NOOP("Utils", "Counts"),
    QT_TRANSLATE_NOOP("Utils", "Volts"),
    QT_TRANSLATE_NOOP("Utils", "Amperes"),
    QT_TRANSLATE_NOOP("Utils", "Watts"),
    QT_TRANSLATE_NOOP("Utils", "Fahrenheit"),
    QT_TRANSLATE_NOOP("Utils", "Celsius"),
    QT_TRANSLATE_NOOP("Utils", "Rankine"),
    QT_TRANSLATE_NOOP("Utils", "Kelvin"),
    QT_TRANSLATE_NOOP("Utils", "Kilometers"),
    QT_TRANSLATE_NOOP("Utils", "Meters"),
    QT_TRANSLATE_NOOP("Utils", "Centimeters"),
    QT_TRANSLATE_NOOP("Utils", "Millimeters"),
    QT_TRANSLATE_NOOP("Utils", "Micrometers"),
    QT_TRANSLATE_NOOP("Utils", "Nanometers"),
    QT_TRANSLATE_NOOP("Utils", "Square Meters"),
    QT_TRANSLATE_NOOP("Utils", "Square Centimeters"),
    QT_TRANSLATE_NOOP("Utils", "Year"),
    QT_TRANSLATE_NOOP("Utils", "Day"),
    QT_TRANSLATE_NOOP("Utils", "Hours"),
    QT_TRANSLATE_NOOP("Utils", "Minutes"),
    QT_TRANSLATE_NOOP("Utils", "Seconds"),
    QT_TRANSLATE_NOOP("Utils", "Milliseconds"),
    QT_TRANSLATE_NOOP("Utils", "Microseconds"),
    QT_TRANSLATE_NOOP("Utils", "Nanoseconds"),
    QT_TRANSLATE_NOOP("Utils", "Steradians"),
    QT_TRANSLATE_NOOP("Utils", "In-Band Radiant Intensity"),
    QT_TRANSLATE_NOOP("Utils", "In-Band Irradiance"),
    QT_TRANSLATE_NOOP("Utils", "In-Band Radiance"),
    QT_TRANSLATE_NOOP("Utils", "Spectral Radiant Intensity"),
    QT_TRANSLATE_NOOP("Utils", "Spectral Irradiance"),
    QT_TRANSLATE_NOOP("Utils", "Spectral Radiance"),
    QT_TRANSLATE_NOOP("Utils", "Station Radiance"),
    QT_TRANSLATE_NOOP("Utils", "Spectral Radiant Intensity"),
    QT_TRANSLATE_NOOP("Utils", "Spectral Irradiance"),
    QT_TRANSLATE_NOOP("Utils", "Spectral Radiance"),
    QT_TRANSLATE_NOOP("Utils", "Image Pixels"),
    QT_TRANSLATE_NOOP("Utils", "User Defined"),
    QT_TRANSLATE_NOOP("Utils", "Percent"),
    QT_TRANSLATE_NOOP("Utils", "Gigahertz"),
    QT_TRANSLATE_NOOP("Utils", "Megahertz"),
    QT_TRANSLATE_NOOP("Utils", "Kilohertz"),
    QT_TRANSLATE_NOOP("Utils", "Hertz"),
    QT_TRANSLATE_NOOP("Utils", "Radians"),
    QT_TRANSLATE_NOOP("Utils", "Microradians"),
    QT_TRANSLATE_NOOP("Utils", "Degrees"),
    QT_TRANSLATE_NOOP("Utils", "Bytes"),
    QT_TRANSLATE_NOOP("Utils", "Date"),
    QT_TRANSLATE_NOOP("Utils", "Meters per Second"),
    QT_TRANSLATE_NOOP("Utils", "Kilopounds Force"),
    QT_TRANSLATE_NOOP("Utils", "Millibars"),
    QT_TRANSLATE_NOOP("Utils", "Frames per Second"),
    QT_TRANSLATE_NOOP("Utils", "Grams per Cubic Meter"),
    QT_TRANSLATE_NOOP("Utils", "Parts per Million"),
    QT_TRANSLATE_NOOP("Utils", "Object Signal"),
    QT_TRANSLATE_NOOP("Utils", "Error"),
};

QString withSymbol(const QString& name, const char* displaySymbol) {
    const QString symbol = QString::fromUtf8(displaySymbol);
    if (symbol.isEmpty())
        return name;
    return name + QStringLiteral(" [ ") + symbol + QStringLiteral(" ]");
}

} // namespace

Utils* Utils::instance() {
    // Function-local statics are initialised once, thread-safely, and destroyed at exit.
    static Utils utils;
    return &utils;
}

Utils::Utils() : QObject(nullptr) {
    for (int i = 0; i < tyx::kStandardUnitCount; ++i)
        m_unitNames[i] = QString::fromUtf8(kUnitNames[i]);
    const int last = static_cast<int>(tyx::StandardUnit::Error);
    for (int i = 0; i < last; ++i) {
        const tyx::StandardUnitInfo& info = tyx::gStandardUnitInfoTable[i];
        m_standardUnitNames.append(withSymbol(QString::fromUtf8(info.name), info.displaySymbol));
    }
    for (int i = 0; i < last; ++i) {
        const QString translated = QCoreApplication::translate("Utils", kUnitNames[i]);
        m_standardUnitTranslatedNames.append(
            withSymbol(translated, tyx::gStandardUnitInfoTable[i].displaySymbol));
    }
}

QString Utils::standardUnitToSymbol(tyx::StandardUnit unit) const {
    return QString::fromUtf8(tyx::GetStandardUnitInfo(unit).displaySymbol);
}

QString Utils::translateFromContext(QString text) const {
    const QByteArray utf8 = text.toUtf8();
    return QCoreApplication::translate("QObject", utf8.constData());
}
