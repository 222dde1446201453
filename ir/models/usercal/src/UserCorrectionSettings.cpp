// The user NUC wizard's options in "nucSettings.xml" of the connected camera's settings
// directory. Numbers are written and read in the C locale whatever the user's locale is
// (QString::number and QStringView's conversions never follow it).
#include "tyxir/usercal/UserCorrectionModel.h"
#include "tyxir/usercal/internal/UserCorrectionPeers.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

struct SNucTypeText {
    UserCorrectionModel::ENUC_TYPE type;
    const char* text;
};
constexpr SNucTypeText kNucTypeTexts[] = {
    {UserCorrectionModel::ONE_POINT, "One-Point"},
    {UserCorrectionModel::TWO_POINT, "Two-Point"},
    {UserCorrectionModel::UPDATE_OFFSET, "Update Offset"},
    {UserCorrectionModel::BAD_PIXEL_DETECTION, "Bad Pixel Detection"},
    {UserCorrectionModel::DEFAULT, "Default"},
};

constexpr const char* kSettingsFile = "nucSettings.xml";

QString BoolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Exactly "true" is true; any other text, a missing attribute included, is false.
bool ParseBoolText(QStringView text) {
    return text == QLatin1String("true");
}

uint UnsignedOrZero(QStringView text) {
    bool ok = false;
    const uint value = text.toUInt(&ok);
    return ok ? value : 0u;
}

// Signed 32-bit; 0 when missing, not a number or out of range.
int SignedOrZero(QStringView text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

double DoubleOrZero(QStringView text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace

QString UserCorrectionModel::NucTypeToString(ENUC_TYPE type) {
    for (const SNucTypeText& entry : kNucTypeTexts)
        if (entry.type == type)
            return QString::fromLatin1(entry.text);
    return QStringLiteral("Two-Point");
}

UserCorrectionModel::ENUC_TYPE UserCorrectionModel::ParseNucType(const QString& text) {
    for (const SNucTypeText& entry : kNucTypeTexts)
        if (text == QLatin1String(entry.text))
            return entry.type;
    return TWO_POINT;
}

QString UserCorrectionModel::settingsPath() {
    const tyx::CString dir = m_peers->cameraSettingsDir();
    if (dir.IsEmpty())
        return {};
    return QString::fromUtf8(dir.c_str()) + QLatin1Char('/') + QLatin1String(kSettingsFile);
}

void UserCorrectionModel::save() {
    const QString path = settingsPath();
    if (path.isEmpty())
        return;
    // Written beside the old file and moved over it only when complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("nucSettings"));
    xml.writeEmptyElement(QStringLiteral("general"));
    xml.writeAttribute(QStringLiteral("nucType"), NucTypeToString(m_nucType));
    xml.writeAttribute(QStringLiteral("numFrames"), QString::number(m_numFrames));
    const tyx::ir::SBadPixelSettings& s = m_badPixelSettings;
    xml.writeEmptyElement(QStringLiteral("badPixel"));
    xml.writeAttribute(QStringLiteral("useFactoryBadPixels"), BoolText(m_useFactoryBadPixels));
    xml.writeAttribute(QStringLiteral("keepExistingBadPixels"), BoolText(m_keepExistingBadPixels));
    xml.writeAttribute(QStringLiteral("detectGainBadPixels"), BoolText(s.detectGainBadPixels));
    xml.writeAttribute(QStringLiteral("detectADBadPixels"), BoolText(s.detectADBadPixels));
    xml.writeAttribute(QStringLiteral("detectTwinklingPixels"), BoolText(s.detectTwinklingPixels));
    xml.writeAttribute(QStringLiteral("gainMin"), QString::number(s.gainMin, 'g', 6));
    xml.writeAttribute(QStringLiteral("gainMax"), QString::number(s.gainMax, 'g', 6));
    xml.writeAttribute(QStringLiteral("adMin"), QString::number(s.adMin));
    xml.writeAttribute(QStringLiteral("adMax"), QString::number(s.adMax));
    xml.writeAttribute(QStringLiteral("twinklingPixelDelta"), QString::number(s.twinklingPixelDelta));
    xml.writeAttribute(QStringLiteral("twinklerNumFrames"), QString::number(m_twinklerNumFrames));
    xml.writeEndElement();
    xml.writeEndDocument();
    if (xml.hasError() || !file.commit())
        return;
    m_adjustLimitsToCamera = false;
}

void UserCorrectionModel::load() {
    const QString path = settingsPath();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Token by token up to the end or the first error; only the start elements count, and what
    // came before an error stays applied.
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("general")) {
            setNucType(ParseNucType(a.value(QLatin1String("nucType")).toString()));
            setNumFrames(UnsignedOrZero(a.value(QLatin1String("numFrames"))));
        } else if (xml.name() == QLatin1String("badPixel")) {
            setUseFactoryBadPixels(ParseBoolText(a.value(QLatin1String("useFactoryBadPixels"))));
            setKeepExistingBadPixels(ParseBoolText(a.value(QLatin1String("keepExistingBadPixels"))));
            setDetectGainBadPixels(ParseBoolText(a.value(QLatin1String("detectGainBadPixels"))));
            setDetectADBadPixels(ParseBoolText(a.value(QLatin1String("detectADBadPixels"))));
            setDetectTwinklingPixels(ParseBoolText(a.value(QLatin1String("detectTwinklingPixels"))));
            setGainMin(DoubleOrZero(a.value(QLatin1String("gainMin"))));
            setGainMax(DoubleOrZero(a.value(QLatin1String("gainMax"))));
            setAdMin(SignedOrZero(a.value(QLatin1String("adMin"))));
            setAdMax(SignedOrZero(a.value(QLatin1String("adMax"))));
            setTwinklingPixelDelta(SignedOrZero(a.value(QLatin1String("twinklingPixelDelta"))));
            setTwinklerNumFrames(UnsignedOrZero(a.value(QLatin1String("twinklerNumFrames"))));
        }
    }
    m_adjustLimitsToCamera = false;
}
