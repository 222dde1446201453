#include "tyxir/usercal/UserCorrectionModel.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"

#include "tyx/ir/Realtime.h"

#include <QFile>
#include <QXmlStreamReader>

#include <iterator>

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

} // namespace

UserCorrectionModel::UserCorrectionModel(QObject* parent) : QObject(parent) {}

DocumentModelWorker* UserCorrectionModel::worker() const {
    QObject* live = parent();
    auto* doc = live != nullptr ? qobject_cast<DocumentModel*>(live->parent()) : nullptr;
    return doc != nullptr ? doc->worker() : nullptr;
}

void UserCorrectionModel::setNucType(ENUC_TYPE type) {
    if (type == m_nucType)
        return;
    m_nucType = type;
    emit nucTypeChanged();
}

void UserCorrectionModel::setNumFrames(uint frames) {
    if (frames == m_numFrames)
        return;
    m_numFrames = frames;
    emit numFramesChanged();
}

void UserCorrectionModel::setUseFactoryBadPixels(bool use) {
    if (use == m_useFactoryBadPixels)
        return;
    m_useFactoryBadPixels = use;
    emit useFactoryBadPixelsChanged();
}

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

void UserCorrectionModel::load() {
    DocumentModelWorker* w = worker();
    if (w == nullptr)
        return;
    const tyx::CString dir = w->realtime()->cameraSettingsDir();
    if (dir.IsEmpty())
        return;
    QFile file(QString::fromUtf8(dir.c_str()) + QLatin1Char('/') + QLatin1String(kSettingsFile));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Token by token up to the end or the first error; only the start elements count.
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("general")) {
            setNucType(ParseNucType(attributes.value(QLatin1String("nucType")).toString()));
            bool ok = false;
            const uint frames = attributes.value(QLatin1String("numFrames")).toUInt(&ok);
            setNumFrames(ok ? frames : 0u);
        } else if (xml.name() == QLatin1String("badPixel")) {
            // Exactly "true" is true; any other text, a missing attribute included, is false.
            setUseFactoryBadPixels(attributes.value(QLatin1String("useFactoryBadPixels")) ==
                                   QLatin1String("true"));
        }
    }
}
