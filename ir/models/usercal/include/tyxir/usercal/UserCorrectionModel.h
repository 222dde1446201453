#pragma once
// UserCorrectionModel, the user NUC workflow of one live camera. The document's live camera model
// holds it as a child; it reaches the document as its parent's parent. So far it keeps the
// options that the camera's "nucSettings.xml" remembers across connections: the kind of
// correction, the frames averaged per source and whether the factory bad pixels are merged.
// GUI thread only.
#include "tyxir/Export.h"

#include <QObject>
#include <QString>

class DocumentModelWorker;

class TYXIR_EXPORT UserCorrectionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ENUC_TYPE nucType READ nucType WRITE setNucType NOTIFY nucTypeChanged)
    Q_PROPERTY(uint numFrames READ numFrames WRITE setNumFrames NOTIFY numFramesChanged)
    Q_PROPERTY(bool useFactoryBadPixels READ useFactoryBadPixels WRITE setUseFactoryBadPixels NOTIFY
                   useFactoryBadPixelsChanged)

public:
    enum ENUC_TYPE : int {
        ONE_POINT = 0,
        TWO_POINT = 1,
        UPDATE_OFFSET = 2,
        BAD_PIXEL_DETECTION = 3,
        DEFAULT = 4
    };
    Q_ENUM(ENUC_TYPE)

    explicit UserCorrectionModel(QObject* parent = nullptr);

    ENUC_TYPE nucType() const { return m_nucType; }
    void setNucType(ENUC_TYPE type);
    uint numFrames() const { return m_numFrames; }
    void setNumFrames(uint frames);
    bool useFactoryBadPixels() const { return m_useFactoryBadPixels; }
    void setUseFactoryBadPixels(bool use);

    // The text of a type in the settings file ("Two-Point" for a value outside the five), and
    // back (TWO_POINT for any other text).
    static QString NucTypeToString(ENUC_TYPE type);
    static ENUC_TYPE ParseNucType(const QString& text);

    // Reads the options of the connected camera from "nucSettings.xml" in its settings
    // directory; a missing or unreadable file changes nothing.
    Q_INVOKABLE void load();

signals:
    void nucTypeChanged();
    void numFramesChanged();
    void useFactoryBadPixelsChanged();

private:
    // The document's worker, through the live camera model; null under any other parents.
    DocumentModelWorker* worker() const;

    ENUC_TYPE m_nucType = TWO_POINT;
    uint m_numFrames = 16;
    bool m_useFactoryBadPixels = true;
};
