// The About box's rows and their text file.
#include "AboutModel.h"

#include "AboutItemModel.h"
#include "ControllerTask.h"

#include "kdw/kdwIdentity.h"
#include "kdw/kdwSDK.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstring>

namespace {

QString Label(const char* text) {
    return QCoreApplication::translate("AboutModel", text);
}

// The name of a code that read(code) read and name(code, buffer, size) names; false when either
// call fails.
template <class Read, class Name> bool NamedCode(Read read, Name name, QString& text) {
    unsigned char code = 0;
    if (read(&code) != 0)
        return false;
    char buffer[AboutModel::kNameSize] = {};
    if (name(code, buffer, int(sizeof buffer)) != 0)
        return false;
    text = QString::fromUtf8(buffer, qsizetype(strnlen(buffer, sizeof buffer)));
    return true;
}

QUrl HomeFolder() {
    return QUrl::fromLocalFile(QDir::homePath());
}

} // namespace

AboutModel::AboutModel(QObject* parent) : QObject(parent), m_lastDirectory(HomeFolder()) {
    emit refreshingChanged();
    emit hasRefreshedChanged();
}

AboutModel::~AboutModel() = default;

void AboutModel::setLastDirectory(const QUrl& directory) {
    const QUrl folder = directory.isValid() && !directory.isEmpty() ? directory : HomeFolder();
    if (folder == m_lastDirectory)
        return;
    m_lastDirectory = folder;
    emit lastDirectoryChanged();
}

QString AboutModel::OperatingTimeText(unsigned minutes) {
    return Label("%1 hours, %2 minutes").arg(minutes / 60).arg(minutes % 60);
}

AboutModel::Rows AboutModel::Read(void* handle) {
    Rows rows;
    rows.append({Label("Camera Model"), KdwCameraModel::ReadModel(handle)});
    rows.append({Label("Camera Serial"), KdwCameraModel::ReadSerial(handle)});
    QString text;
    // The subtype's name depends on the type; 0 when the type cannot be read.
    unsigned char type = 0;
    if (kdwGetCameraType(handle, &type) != 0)
        type = 0;
    else if (NamedCode(
                 [type](unsigned char* code) {
                     *code = type;
                     return 0u;
                 },
                 kdwGetCameraTypeName, text))
        rows.append({Label("Camera Type"), text});
    if (NamedCode([&](unsigned char* code) { return kdwGetCameraSubtype(handle, code); },
                  [&](unsigned char code, char* buffer, int size) {
                      return kdwGetCameraSubtypeName(type, code, buffer, size);
                  },
                  text))
        rows.append({Label("Camera SubType"), text});
    if (NamedCode([&](unsigned char* code) { return kdwGetReadout(handle, code); }, kdwGetReadoutName, text))
        rows.append({Label("ROIC Type"), text});
    if (NamedCode([&](unsigned char* code) { return kdwGetDetectorType(handle, code); },
                  kdwGetDetectorTypeName, text))
        rows.append({Label("Detector Type"), text});
    unsigned int minutes = 0;
    if (kdwGetOperatingTime(handle, &minutes) == 0)
        rows.append({Label("Operating Time"), OperatingTimeText(minutes)});
    tyx::TArray<kdwSInfoEntry> entries;
    if (kdwGetCameraExtraInfo(handle, entries) == 0) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const kdwSInfoEntry& entry = entries[i];
            rows.append({QString::fromUtf8(entry.name.c_str(), qsizetype(entry.name.length())),
                         QString::fromUtf8(entry.value.c_str(), qsizetype(entry.value.length()))});
        }
    }
    return rows;
}

void AboutModel::refresh() {
    // The job holds the controller, and so the handle it lent, until it ends; never the model.
    m_read.start(ControllerTask(this, [](void* handle) { return Read(handle); }),
                 [this](const Rows& rows) { finishedWatcher(rows); });
}

void AboutModel::finishedWatcher(const Rows& rows) {
    m_rows.removeAll();
    QList<QObject*> items;
    for (const auto& [name, value] : rows)
        items.append(new AboutItemModel(name, value));
    m_rows.append(items);
    emit nameValueListModelChanged();
    m_hasRefreshed = true;
    emit hasRefreshedChanged();
    m_refreshing = false;
    emit refreshingChanged();
}

bool AboutModel::saveTextFile(const QString& filenameWithPath) {
    const QString path = QUrl(filenameWithPath).toLocalFile();
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const KdwCameraModel* camera = FindKdwCameraModel(this);
    const QString model = camera ? camera->model() : QString();
    QString text = Label("%1 Cam Panel Information\r\n\r\n").arg(model);
    for (const AboutItemModel* row : m_rows.toList<AboutItemModel>())
        text += QStringLiteral("%1: %2\r\n").arg(row->name(), row->value());
    file.write(text.toUtf8());
    file.close();
    return true;
}
