#pragma once
// UserCalibrationResponseModel, one additional spectral response of the calibration, over the
// calibration's record of its file (shared with the calibration): its name, URL, enabled flag
// and load status. The calibration model's list of additional responses owns it; switching it
// on or off goes through the calibration model, which redraws and marks itself dirty. GUI
// thread only.
#include "tyxir/Export.h"

#include "tyx/RCalFile.h"

#include <QObject>
#include <QString>

class TYXIR_EXPORT UserCalibrationResponseModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString url READ url CONSTANT)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(ESTATUS status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString statString READ statString NOTIFY statusChanged)

public:
    using ResponsePtr = tyx::TSharedPtr<tyx::CRCalFile::SResponseFile>;

    // The calibration file's load states of a response file.
    enum ESTATUS {
        Okay = tyx::CRCalFile::Okay,
        NotLoaded = tyx::CRCalFile::NotLoaded,
        NotFound = tyx::CRCalFile::NotFound,
        ReadFailed = tyx::CRCalFile::ReadFailed,
        HasNegativeValues = tyx::CRCalFile::HasNegativeValues,
        HasValuesGreaterThanOne = tyx::CRCalFile::HasValuesGreaterThanOne,
        HasDuplicateWavelengths = tyx::CRCalFile::HasDuplicateWavelengths,
        NotEnoughValues = tyx::CRCalFile::NotEnoughValues,
    };
    Q_ENUM(ESTATUS)

    explicit UserCalibrationResponseModel(QObject* parent = nullptr);
    UserCalibrationResponseModel(ResponsePtr response, QObject* parent);

    // The calibration's record of the file, null for a model made without one.
    const ResponsePtr& response() const { return m_response; }
    // The owning calibration model.
    QObject* cal() const { return parent(); }

    // Without a record: empty texts, disabled, NotLoaded.
    QString name() const;
    QString url() const;
    bool enabled() const;
    // Refused without change while the owning model's calibration does not hold the record.
    void setEnabled(bool value);
    ESTATUS status() const;
    QString statString() const { return convertResponseStatusToString(status()); }
    // Any value outside the table reads "Error:\nUnknown".
    static QString convertResponseStatusToString(ESTATUS status);

signals:
    void enabledChanged();
    void statusChanged();

private:
    ResponsePtr m_response;
};
