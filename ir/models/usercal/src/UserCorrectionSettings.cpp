// The user NUC wizard's options in "nucSettings.xml" of the connected camera's settings
// directory, read and spelled as the library's other settings files are. Numbers are written and
// read in the C locale whatever the user's locale is (QString::number and QStringView's
// conversions never follow it).
#include "tyxir/usercal/UserCorrectionModel.h"
#include "tyxir/usercal/internal/UserCorrectionPeers.h"

#include "tyxir/live/SettingsWords.h"
#include "tyxir/live/internal/SettingsReader.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {

// Keeps the wizard's options between sessions: save() writes the model's fields as two
// attribute-only elements, and load() feeds them back through the model's setters. Both ask
// settingsPath() for the file and do nothing when it has no answer. The NUC type travels as text,
// and both directions use one table, so a spelling changed there changes in writing and reading
// together. A completed save or load also clears m_adjustLimitsToCamera, while every early return
// leaves that flag alone.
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
    return QString::fromLatin1(BoolToString(value));
}

} // namespace

// A value the table lacks is written as "Two-Point", the same fallback ParseNucType() uses, so the
// two functions agree on the default.
QString UserCorrectionModel::NucTypeToString(ENUC_TYPE type) {
    for (const SNucTypeText& entry : kNucTypeTexts)
        if (entry.type == type)
            return QString::fromLatin1(entry.text);
    return QStringLiteral("Two-Point");
}

// The match is exact, case included: "One-Point" gives ONE_POINT, but "one-point" falls through to
// TWO_POINT. Unknown text is therefore never reported as an error.
UserCorrectionModel::ENUC_TYPE UserCorrectionModel::ParseNucType(const QString& text) {
    for (const SNucTypeText& entry : kNucTypeTexts)
        if (text == QLatin1String(entry.text))
            return entry.type;
    return TWO_POINT;
}

// Asks for the directory on each call, so the path follows the camera of the moment. An empty
// result means there is no directory, and callers must test for it before opening anything.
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
    // An empty element takes the attributes written after it until the next element starts, so
    // each attribute must stay below its own element.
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
    // Six significant digits are kept, so 0.1234567 is stored as 0.123457 and a reloaded gain
    // limit can differ slightly from the one in memory.
    xml.writeAttribute(QStringLiteral("gainMin"), QString::number(s.gainMin, 'g', 6));
    xml.writeAttribute(QStringLiteral("gainMax"), QString::number(s.gainMax, 'g', 6));
    xml.writeAttribute(QStringLiteral("adMin"), QString::number(s.adMin));
    xml.writeAttribute(QStringLiteral("adMax"), QString::number(s.adMax));
    xml.writeAttribute(QStringLiteral("twinklingPixelDelta"), QString::number(s.twinklingPixelDelta));
    xml.writeAttribute(QStringLiteral("twinklerNumFrames"), QString::number(m_twinklerNumFrames));
    xml.writeEndElement();
    xml.writeEndDocument();
    // Returning without a commit drops the temporary file, so a failed write leaves the previous
    // settings in place.
    if (xml.hasError() || !file.commit())
        return;
    m_adjustLimitsToCamera = false;
}

void UserCorrectionModel::load() {
    const QString path = settingsPath();
    if (path.isEmpty())
        return;
    // Only the start elements count, and what came before an error stays applied.
    const bool read = ReadSettingsElements(path, [this](QStringView name, const CSettingsAttributes& a) {
        // Elements with other names are skipped, the root among them. Within an element the
        // setters run in the order written here, whatever the order of attributes in the file.
        if (name == QLatin1StringView("general")) {
            setNucType(ParseNucType(a.text("nucType").toString()));
            setNumFrames(a.u32("numFrames"));
        } else if (name == QLatin1StringView("badPixel")) {
            setUseFactoryBadPixels(a.flag("useFactoryBadPixels"));
            setKeepExistingBadPixels(a.flag("keepExistingBadPixels"));
            setDetectGainBadPixels(a.flag("detectGainBadPixels"));
            setDetectADBadPixels(a.flag("detectADBadPixels"));
            setDetectTwinklingPixels(a.flag("detectTwinklingPixels"));
            setGainMin(a.f64("gainMin"));
            setGainMax(a.f64("gainMax"));
            setAdMin(a.i32("adMin"));
            setAdMax(a.i32("adMax"));
            setTwinklingPixelDelta(a.i32("twinklingPixelDelta"));
            setTwinklerNumFrames(a.u32("twinklerNumFrames"));
        }
    });
    // If "general" was read and the file then breaks off, the type and frame count are already
    // set, but the flag below keeps its value.
    if (!read)
        return;
    m_adjustLimitsToCamera = false;
}
