#pragma once
// RealtimeModel, the QML model of one document's live camera; its parent is the document. This
// part holds the file-name options of the document's snapshots, which mean what the same-named
// fields of the recorder's file-name options mean.
#include "tyxir/Export.h"

#include <QObject>
#include <QString>

class TYXIR_EXPORT RealtimeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool filenameUsePrefix READ filenameUsePrefix WRITE setFilenameUsePrefix NOTIFY
                   filenameUsePrefixChanged)
    Q_PROPERTY(
        QString filenamePrefix READ filenamePrefix WRITE setFilenamePrefix NOTIFY filenamePrefixChanged)
    Q_PROPERTY(bool filenameUseSuffix READ filenameUseSuffix WRITE setFilenameUseSuffix NOTIFY
                   filenameUseSuffixChanged)
    Q_PROPERTY(
        QString filenameSuffix READ filenameSuffix WRITE setFilenameSuffix NOTIFY filenameSuffixChanged)
    Q_PROPERTY(
        bool filenameUseTime READ filenameUseTime WRITE setFilenameUseTime NOTIFY filenameUseTimeChanged)
    Q_PROPERTY(
        bool filenameUseCount READ filenameUseCount WRITE setFilenameUseCount NOTIFY filenameUseCountChanged)
    Q_PROPERTY(unsigned int filenameCountDigits READ filenameCountDigits WRITE setFilenameCountDigits NOTIFY
                   filenameCountDigitsChanged)
    Q_PROPERTY(bool filenameUseCameraIdentity READ filenameUseCameraIdentity WRITE
                   setFilenameUseCameraIdentity NOTIFY filenameUseCameraIdentityChanged)

public:
    explicit RealtimeModel(QObject* document);

    bool filenameUsePrefix() const { return m_filenameUsePrefix; }
    void setFilenameUsePrefix(bool use);
    QString filenamePrefix() const { return m_filenamePrefix; }
    void setFilenamePrefix(QString prefix);
    bool filenameUseSuffix() const { return m_filenameUseSuffix; }
    void setFilenameUseSuffix(bool use);
    QString filenameSuffix() const { return m_filenameSuffix; }
    void setFilenameSuffix(QString suffix);
    bool filenameUseTime() const { return m_filenameUseTime; }
    void setFilenameUseTime(bool use);
    bool filenameUseCount() const { return m_filenameUseCount; }
    void setFilenameUseCount(bool use);
    unsigned int filenameCountDigits() const { return m_filenameCountDigits; }
    void setFilenameCountDigits(unsigned int digits);
    bool filenameUseCameraIdentity() const { return m_filenameUseCameraIdentity; }
    void setFilenameUseCameraIdentity(bool use);

signals:
    void filenameUsePrefixChanged();
    void filenamePrefixChanged();
    void filenameUseSuffixChanged();
    void filenameSuffixChanged();
    void filenameUseTimeChanged();
    void filenameUseCountChanged();
    void filenameCountDigitsChanged();
    void filenameUseCameraIdentityChanged();
    // After any of the eight options changed.
    void snapshotFilenameSettingsChanged();

private:
    // Stores a changed option and emits its signal, then snapshotFilenameSettingsChanged.
    template <typename T> void SetOption(T& member, T value, void (RealtimeModel::*changed)());

    bool m_filenameUsePrefix = true;
    QString m_filenamePrefix{QStringLiteral("Snap")};
    bool m_filenameUseSuffix = false;
    QString m_filenameSuffix{QStringLiteral("IR")};
    bool m_filenameUseTime = false;
    bool m_filenameUseCount = true;
    unsigned int m_filenameCountDigits = 4;
    bool m_filenameUseCameraIdentity = false;
};
