// The token loop of the settings files.
#include "tyxir/live/internal/SettingsReader.h"

#include <QFile>
#include <QXmlStreamReader>

bool ReadSettingsElements(
    const QString& path,
    const std::function<void(QStringView name, const CSettingsAttributes& attributes)>& element) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const CSettingsAttributes attributes(xml.attributes());
        element(xml.name(), attributes);
    }
    return true;
}
