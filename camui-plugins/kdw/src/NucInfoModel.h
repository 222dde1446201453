#pragma once
// NucInfoModel: the description of one NUC of the camera's NUC store as rows of a name and a
// value: its size and date, the camera it was made on, the acquisition settings it was recorded
// with, how it was made and its bad-pixel counts.
//
// The model reads the camera once, on the global pool, as soon as it exists; the task has its own
// copies of the handle, the name, the size and the date, and the rows reach the model on the GUI
// thread. Destroying the model drops a read still running. When one of the reads fails the model
// stays empty with `status` false. The correction tab and the NUC list create it without a parent,
// for the QML engine to own.
#include "PoolRead.h"

#include "kdw/kdwTypes.h"

#include <QAbstractListModel>
#include <QString>
#include <QVector>

#include <cstdint>
#include <optional>
#include <utility>

class NucInfoModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool status READ status NOTIFY refreshingChanged)

public:
    enum ERole { NameRole = Qt::UserRole + 1, ValueRole };

    // What the rows are made of: the NUC's name, size in bytes, file time (100 ns ticks since
    // 1601-01-01 00:00 UTC), its description and its integration time and frame rate converted by
    // the camera.
    struct SFacts {
        QString name;
        std::uint32_t size = 0;
        std::uint64_t date = 0;
        kdwSNUCInfo info{};
        double milliseconds = 0.0;
        double hertz = 0.0;
    };
    using Row = std::pair<QString, QString>;

    // Size and date both 0 ask the camera for them first. name may be null (an empty name).
    NucInfoModel(void* handle, const char* name, unsigned int size, unsigned long long date, QObject* parent);

    bool refreshing() const { return m_refreshing; }
    bool status() const { return m_status; }

    // Writes one line "name: value" per row, UTF-8 with a line feed each, to the local file of url
    // (truncated); false when it cannot be written.
    Q_INVOKABLE bool save(const QString& url) const;

    // The rows of a description in their fixed order: 41, or 42 when the NUC has two biases.
    static QVector<Row> Rows(const SFacts& facts);
    // The camera reads behind the rows; none when one of them fails.
    static std::optional<SFacts> Read(void* handle, const QByteArray& name, std::uint32_t size,
                                      std::uint64_t date);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void refreshingChanged();

private slots:
    void finishedWatcher();

private:
    CPoolRead<std::optional<SFacts>> m_read;
    std::optional<SFacts> m_facts;
    QVector<Row> m_rows;
    bool m_refreshing = true;
    bool m_status = false;
};
