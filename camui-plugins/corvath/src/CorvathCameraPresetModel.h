#pragma once
// CorvathCameraPresetModel, the per-preset face of a Corvath camera: the values of one preset (0),
// read from and written to the controller of its parent CorvathCameraModel. Its setters emit
// nothing; the controller's notices, through the camera model, refresh its properties.
#include <QList>
#include <QObject>

#include <cstdint>

class CorvathCameraModel;

class CorvathCameraPresetModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int activeFactoryCalibrationIndex READ activeFactoryCalibrationIndex WRITE
                   setActiveFactoryCalibrationIndex NOTIFY activeFactoryCalibrationIndexChanged)
    Q_PROPERTY(bool factoryCalibrationLoaded READ factoryCalibrationLoaded NOTIFY
                   activeFactoryCalibrationIndexChanged)
    Q_PROPERTY(
        double integrationTime READ integrationTime WRITE setIntegrationTime NOTIFY integrationTimeChanged)
    Q_PROPERTY(double frameRate READ frameRate WRITE setFrameRate NOTIFY frameRateChanged)
    Q_PROPERTY(
        bool subframeEnabled READ subframeEnabled WRITE setSubframeEnabled NOTIFY subframeEnabledChanged)
    Q_PROPERTY(uint32_t dwellCount READ dwellCount WRITE setDwellCount NOTIFY dwellCountChanged)
    Q_PROPERTY(QList<double> frameRates READ frameRates NOTIFY frameRatesChanged)
    Q_PROPERTY(int frameRateIndex READ frameRateIndex WRITE setFrameRateIndex NOTIFY frameRateIndexChanged)

public:
    CorvathCameraPresetModel(std::uint8_t preset, CorvathCameraModel* parent);

    std::uint8_t preset() const { return m_preset; }

    // The active calibration's index; with none active, the number of calibrations (one past the
    // last); -1 when either read fails.
    int activeFactoryCalibrationIndex() const;
    void setActiveFactoryCalibrationIndex(int index);
    bool factoryCalibrationLoaded() const;
    double integrationTime() const;
    void setIntegrationTime(double time);
    double frameRate() const;
    void setFrameRate(double rate);
    bool subframeEnabled() const;
    void setSubframeEnabled(bool enabled);
    uint32_t dwellCount() const;
    void setDwellCount(uint32_t count);
    QList<double> frameRates() const;
    int frameRateIndex() const;
    void setFrameRateIndex(int index);

signals:
    void activeFactoryCalibrationIndexChanged();
    void integrationTimeChanged();
    void frameRateChanged();
    void subframeEnabledChanged();
    void dwellCountChanged();
    void frameRatesChanged();
    void frameRateIndexChanged();

private:
    CorvathCameraModel* m_model;
    std::uint8_t m_preset;
};
