#pragma once
// FrameInfoModel, the header entries of a document's shown frame for QML, with the frame's
// number, time and preset. It lives on the GUI thread; the worker's updateFrameInfo lists reach
// it through Update, and between frames it keeps the last frame's entries.
#include "tyxir/Export.h"
#include "tyxir/document/FrameInfoItem.h"
#include "tyxir/document/RowListModel.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

class TYXIR_EXPORT FrameInfoModel : public TRowListModel<FrameInfoItem> {
    Q_OBJECT
    Q_PROPERTY(uint64_t frameNumber READ frameNumber NOTIFY updated)
    Q_PROPERTY(uint64_t timestamp READ timestamp NOTIFY updated)
    Q_PROPERTY(int preset READ preset NOTIFY updated) // an int for QML, which has no 8-bit type

public:
    // The type and unit roles (259, 260) have no enumerator for QML.
    enum EROLE_NAMES { ROLE_NAME = Qt::UserRole + 1, ROLE_VALUE };
    Q_ENUM(EROLE_NAMES)
    static constexpr int ROLE_TYPE = ROLE_VALUE + 1;
    static constexpr int ROLE_UNIT = ROLE_VALUE + 2;

    explicit FrameInfoModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    std::uint64_t frameNumber() const { return m_frameNumber; }
    std::uint64_t timestamp() const { return m_timestamp; }
    std::uint8_t preset() const { return m_preset; }

    // Exact, case-sensitive names; an unknown name or an index out of range gives an empty text
    // (indexOf: -1).
    Q_INVOKABLE QString valueByName(QString name) const;
    Q_INVOKABLE QString valueAt(int index) const;
    Q_INVOKABLE QString nameAt(int index) const;
    Q_INVOKABLE QString typeAt(int index) const;
    Q_INVOKABLE QString unitAt(int index) const;
    Q_INVOKABLE int indexOf(QString name) const;

    // Replaces the rows by position (see TRowListModel), stores the frame values and emits
    // updated(), then namesChanged() when the count or a row's name changed.
    void Update(QList<FrameInfoItem> data, std::uint64_t frameNumber, std::uint64_t timestamp,
                std::uint8_t preset);

signals:
    void updated();
    void namesChanged();

private:
    std::uint64_t m_frameNumber = 0;
    std::uint64_t m_timestamp = 0;
    std::uint8_t m_preset = 0;
};
