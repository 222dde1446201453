#pragma once
// PaletteListModel, the process-wide catalogue of false-colour palettes: every palette file
// ("*.pal", "*.rpal") of the host's compiled folder ":/palettes" and then of the writable
// "palettes" folder in the user's application data, in that order, as a name list for QML and one
// PaletteModel per palette. Look-ups by name take the first match, so a compiled palette shadows
// a user palette of the same name.
//
// The catalogue is built and reloaded on the GUI thread. The name look-ups and at() may also be
// called from Qt's image-loading threads: they read an immutable snapshot that load() replaces
// as a whole, so a reload never changes a list under a reader, and a palette handed out stays
// valid for its holder.
#include "tyxir/Export.h"

#include "tyx/reduce/Palette.h"
#include "tyxui/ObjectListModel.h"

#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class TYXIR_EXPORT PaletteListModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList paletteNames READ paletteNames NOTIFY paletteNamesChanged)
    Q_PROPERTY(ObjectListModel* palettes READ palettes CONSTANT)

public:
    // Becomes the catalogue that instance() answers, then loads.
    explicit PaletteListModel(QObject* parent = nullptr);
    ~PaletteListModel() override;

    // The most recently constructed catalogue; null before any and after it is destroyed.
    static PaletteListModel* instance();

    // Reloads both folders (the writable one is created when missing); emits paletteNamesChanged.
    Q_INVOKABLE void load();
    // The position of the first name equal to `name` (exact, letter case counts), or -1.
    Q_INVOKABLE int indexOf(QString name) const;
    int paletteIndex(QString name) const { return indexOf(name); }
    // Null for an index out of range (negative included).
    QSharedPointer<tyx::reduce::CPalette> at(int index) const;
    QSharedPointer<tyx::reduce::CPalette> paletteByName(QString name) const;

    QStringList paletteNames() const;
    ObjectListModel* palettes() { return &m_palettes; }

    // The folder the user's palettes are read from: "palettes" below the application-local data.
    static QString userFolder();

signals:
    void paletteNamesChanged();

private:
    struct SSnapshot {
        QStringList names;
        QList<QSharedPointer<tyx::reduce::CPalette>> palettes;
    };
    // Adds the palettes of one folder to `next` and to the model list.
    void LoadFolder(const QString& folder, SSnapshot& next);
    std::shared_ptr<const SSnapshot> Snapshot() const;

    // The models are the list's alone: taken out, they are disposed of.
    ObjectListModel m_palettes{true, nullptr};
    mutable QMutex m_snapshotMutex;
    std::shared_ptr<const SSnapshot> m_snapshot;
    static std::atomic<PaletteListModel*> mInstance;
};
