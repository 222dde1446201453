/*
 * Catalogue of the palettes found in the application's resources and in the user's folder. A load
 * builds names and palettes in a local snapshot, swaps it in under a mutex and then signals;
 * look-ups copy the snapshot pointer and work on that unchanging copy. The PaletteModel list is
 * filled alongside, in the same order.
 */
#include "tyxir/document/PaletteListModel.h"

#include "tyxir/document/PaletteModel.h"
#include "tyxir/document/QtFileAdapter.h"

#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QMutexLocker>
#include <QStandardPaths>

std::atomic<PaletteListModel*> PaletteListModel::mInstance{nullptr};

PaletteListModel::PaletteListModel(QObject* parent)
    : QObject(parent), m_snapshot(std::make_shared<const SSnapshot>()) {
    // m_palettes is a member, so the QML engine must not garbage-collect it.
    QJSEngine::setObjectOwnership(&m_palettes, QJSEngine::CppOwnership);
    mInstance.store(this);
    load();
}

PaletteListModel::~PaletteListModel() {
    PaletteListModel* self = this;
    // Clears the instance only if it is still this object; a catalogue registered later stays.
    mInstance.compare_exchange_strong(self, nullptr);
    m_palettes.removeAll();
}

PaletteListModel* PaletteListModel::instance() {
    return mInstance.load();
}

QString PaletteListModel::userFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/palettes");
}

// The resource folder comes first, so its palettes hold the lower indexes.
void PaletteListModel::load() {
    m_palettes.removeAll();
    SSnapshot next;
    LoadFolder(QStringLiteral(":/palettes"), next);
    const QString user = userFolder();
    QDir().mkpath(user);
    LoadFolder(user, next);
    {
        // Held for the swap alone, not while files are read.
        QMutexLocker lock(&m_snapshotMutex);
        m_snapshot = std::make_shared<const SSnapshot>(std::move(next));
    }
    // Emitted after unlocking, because a directly connected handler that calls paletteNames()
    // locks the same mutex.
    emit paletteNamesChanged();
}

void PaletteListModel::LoadFolder(const QString& folder, SSnapshot& next) {
    const QFileInfoList files = QDir(folder).entryInfoList(
        {QStringLiteral("*.pal"), QStringLiteral("*.rpal")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        auto palette = QSharedPointer<tyx::reduce::CPalette>::create();
        QtFileAdapter adapter(file.filePath(), tyx::FILE_READ);
        if (!adapter.isOpen())
            continue;
        // The adapter lives on the stack for this file alone: the shared pointer only borrows it.
        tyx::TSharedPtr<tyx::IFile> borrowed(&adapter, tyx::TSharedPtr<tyx::IFile>::BorrowedDeleter());
        // Files that cannot be opened or parsed are left out, so they take up no index.
        if (!palette->Load(borrowed))
            continue;
        // Cut at the first dot: "iron.v2.pal" gives "iron".
        const QString baseName = file.fileName().section(QLatin1Char('.'), 0, 0);
        m_palettes.push_back(new PaletteModel(palette, baseName, nullptr));
        tyx::CString title;
        if (palette->GetTag("title", title) && !title.empty()) {
            next.names.append(QString::fromUtf8(title.c_str(), static_cast<qsizetype>(title.size())));
        } else {
            const QByteArray utf8 = baseName.toUtf8();
            // Gives an untitled palette its file name as title, so the tag agrees with the listed
            // name.
            palette->SetTag("title", tyx::CString(utf8.constData(), utf8.size()));
            next.names.append(baseName);
        }
        // One name and one palette are appended per file, which keeps both lists index-aligned.
        next.palettes.append(palette);
    }
}

std::shared_ptr<const PaletteListModel::SSnapshot> PaletteListModel::Snapshot() const {
    QMutexLocker lock(&m_snapshotMutex);
    return m_snapshot;
}

// Returns -1 for an unknown name; among duplicates the first loaded wins.
int PaletteListModel::indexOf(QString name) const {
    return static_cast<int>(Snapshot()->names.indexOf(name));
}

QSharedPointer<tyx::reduce::CPalette> PaletteListModel::at(int index) const {
    const auto snapshot = Snapshot();
    if (index < 0 || index >= snapshot->palettes.size())
        return {};
    return snapshot->palettes.at(index);
}

// Index and palette come from the same snapshot, so a reload in between cannot mismatch them.
QSharedPointer<tyx::reduce::CPalette> PaletteListModel::paletteByName(QString name) const {
    const auto snapshot = Snapshot();
    const qsizetype index = snapshot->names.indexOf(name);
    return index < 0 ? QSharedPointer<tyx::reduce::CPalette>() : snapshot->palettes.at(index);
}

QStringList PaletteListModel::paletteNames() const {
    return Snapshot()->names;
}
