#pragma once
// UserCalibrationBackgroundCorrectionModel, the background-correction calculator of one page:
// its inputs in memory, and apply(), which writes the page's background (a value, or a frame
// with its mean) and the offset coefficient c0 of the page's override fit into the calibration.
// Its page model is its QObject parent. GUI thread only.
#include "tyxir/Export.h"
#include "tyxir/usercal/UserCalibrationMeasurementModel.h"

#include <QObject>
#include <QPointer>
#include <QString>

class UserCalibrationPageModel;

class TYXIR_EXPORT UserCalibrationBackgroundCorrectionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ETYPE type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(EREFERENCE reference READ reference WRITE setReference NOTIFY referenceChanged)
    Q_PROPERTY(UserCalibrationMeasurementModel* point READ point WRITE setPoint NOTIFY pointChanged)
    Q_PROPERTY(double emissivity READ emissivity WRITE setEmissivity NOTIFY emissivityChanged)
    Q_PROPERTY(double temperature READ temperature WRITE setTemperature NOTIFY temperatureChanged)
    Q_PROPERTY(QString fileUrl READ fileUrl WRITE setFileUrl NOTIFY fileUrlChanged)
    Q_PROPERTY(double counts READ counts WRITE setCounts NOTIFY countsChanged)

public:
    // Absolute: c0 from the radiance of a reference blackbody; Contrast: c0 becomes 0.
    enum ETYPE { Absolute = 0, Contrast = 1 };
    Q_ENUM(ETYPE)
    // Where the background comes from: entered counts, an imagery file's first frame, or a
    // calibration point of the page less the entered counts.
    enum EREFERENCE { NewValue = 0, UseFile = 1, ExistingPoint = 2 };
    Q_ENUM(EREFERENCE)

    explicit UserCalibrationBackgroundCorrectionModel(QObject* parent);

    ETYPE type() const { return m_type; }
    EREFERENCE reference() const { return m_reference; }
    UserCalibrationMeasurementModel* point() const { return m_point; }
    double emissivity() const { return m_emissivity; }
    // The reference's temperature in °C.
    double temperature() const { return m_temperature; }
    QString fileUrl() const { return m_fileUrl; }
    double counts() const { return m_counts; }

    void setType(ETYPE value);
    void setReference(EREFERENCE value);
    void setPoint(UserCalibrationMeasurementModel* value);
    void setEmissivity(double value);
    void setTemperature(double value);
    // Compared case-sensitively: file systems that tell letter cases apart name another file.
    void setFileUrl(const QString& value);
    void setCounts(double value);

    // Writes background and c0. False, with nothing written or marked dirty, when the page's
    // override fit has no coefficients, ExistingPoint has no point, or the background file
    // cannot be opened or its first frame read.
    Q_INVOKABLE bool apply();

signals:
    void typeChanged();
    void referenceChanged();
    void pointChanged();
    void emissivityChanged();
    void temperatureChanged();
    void fileUrlChanged();
    void countsChanged();

private:
    UserCalibrationPageModel* pageModel() const;

    ETYPE m_type = Absolute;
    EREFERENCE m_reference = NewValue;
    QPointer<UserCalibrationMeasurementModel> m_point;
    double m_emissivity = 1.0;
    double m_temperature = 22.0;
    QString m_fileUrl;
    double m_counts = 0.0;
};
