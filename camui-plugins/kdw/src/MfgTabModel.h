#pragma once
// MfgTabModel: the manufacturing tab's camera identity. A refresh reads the board, camera type,
// subtype, detector, readout, Pleora board, filter-wheel and variant codes, the serial number and
// the model name on the pool (one job at a time; a refresh meanwhile is dropped); every value
// whose read answered 0 is stored and signalled, also when unchanged, and a failed read keeps the
// value held before (-1, false or empty at first). The setters only store and signal: the view
// copies the picked row of the camera model table into them, and applyCameraSettings() writes
// the model name, type, subtype, Pleora board and serial, in that order, without looking at the
// answers. The detector, readout, variant and filter-wheel values are shown, never written.
//
// It owns the ROIC configuration model of its tab.
#include "MfgRoicConfigModel.h"
#include "PatternTabModel.h"

#include <QString>

#include <cstdint>

class MfgTabModel : public PatternTabModel {
    Q_OBJECT
    Q_PROPERTY(int boardType READ boardType NOTIFY boardTypeChanged)
    Q_PROPERTY(int cameraType READ cameraType WRITE setCameraType NOTIFY cameraTypeChanged)
    Q_PROPERTY(int cameraSubType READ cameraSubType WRITE setCameraSubType NOTIFY cameraSubTypeChanged)
    Q_PROPERTY(int detector READ detector WRITE setDetector NOTIFY detectorChanged)
    Q_PROPERTY(int readout READ readout WRITE setReadout NOTIFY readoutChanged)
    Q_PROPERTY(
        int pleoraBoardType READ pleoraBoardType WRITE setPleoraBoardType NOTIFY pleoraBoardTypeChanged)
    Q_PROPERTY(bool filterWheel READ filterWheel WRITE setFilterWheel NOTIFY filterWheelChanged)
    Q_PROPERTY(int variant READ variant WRITE setVariant NOTIFY variantChanged)
    Q_PROPERTY(int selectedFilteredIndex READ selectedFilteredIndex WRITE setSelectedFilteredIndex NOTIFY
                   selectedFilteredIndexChanged)
    Q_PROPERTY(QString serial READ serial WRITE setSerial NOTIFY serialChanged)
    Q_PROPERTY(QString model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(MfgRoicConfigModel* roicConfig READ roicConfig CONSTANT)

public:
    // The buffers the identity texts are read into: the serial number's is one byte short of the
    // model name's.
    static constexpr int kSerialBufferSize = 255;
    static constexpr int kModelBufferSize = 256;

    // What one refresh read; each value is valid when its SDK read answered 0.
    struct CameraSettingsResult {
        std::uint8_t boardType = 0;
        bool boardTypeValid = false;
        std::uint8_t cameraType = 0;
        bool cameraTypeValid = false;
        std::uint8_t cameraSubType = 0;
        bool cameraSubTypeValid = false;
        std::uint8_t detectorType = 0;
        bool detectorTypeValid = false;
        std::uint8_t readoutType = 0;
        bool readoutTypeValid = false;
        std::uint8_t pleoraBoardType = 0;
        bool pleoraBoardTypeValid = false;
        std::uint8_t variant = 0;
        bool variantValid = false;
        std::uint8_t filterWheel = 0;
        bool filterWheelValid = false;
        char serial[kSerialBufferSize] = {}; // NUL-terminated UTF-8
        bool serialValid = false;
        char model[kModelBufferSize] = {}; // NUL-terminated UTF-8
        bool modelValid = false;
    };

    explicit MfgTabModel(QObject* parent);
    ~MfgTabModel() override;

    // Dropped while a refresh runs.
    void refresh() override;
    // Writes the identity the user picked; nothing without a controller.
    Q_INVOKABLE void applyCameraSettings();

    // The refresh's reads, on any thread: they use only the handle.
    static CameraSettingsResult Read(void* handle);

    int boardType() const { return m_boardType; }
    int cameraType() const { return m_cameraType; }
    int cameraSubType() const { return m_cameraSubType; }
    int detector() const { return m_detector; }
    int readout() const { return m_readout; }
    int pleoraBoardType() const { return m_pleoraBoardType; }
    bool filterWheel() const { return m_filterWheel != 0; }
    int variant() const { return m_variant; }
    int selectedFilteredIndex() const { return m_selectedFilteredIndex; }
    QString serial() const { return m_serial; }
    QString model() const { return m_model; }
    MfgRoicConfigModel* roicConfig() const { return m_roicConfig; }

    void setCameraType(int value);
    void setCameraSubType(int value);
    void setDetector(int value);
    void setReadout(int value);
    void setPleoraBoardType(int value);
    void setFilterWheel(bool value);
    void setVariant(int value);
    void setSelectedFilteredIndex(int value);
    void setSerial(const QString& value);
    void setModel(const QString& value);

signals:
    void boardTypeChanged();
    void cameraTypeChanged();
    void cameraSubTypeChanged();
    void detectorChanged();
    void readoutChanged();
    void pleoraBoardTypeChanged();
    void filterWheelChanged();
    void variantChanged();
    void selectedFilteredIndexChanged();
    void serialChanged();
    void modelChanged();

private:
    void finishedWatcher(const CameraSettingsResult& result);

    int m_boardType = -1;
    int m_cameraType = -1;
    int m_cameraSubType = -1;
    int m_detector = -1;
    int m_readout = -1;
    int m_pleoraBoardType = -1;
    std::uint8_t m_filterWheel = 0;
    int m_variant = -1;
    int m_selectedFilteredIndex = -1;
    QString m_serial;
    QString m_model;
    MfgRoicConfigModel* m_roicConfig = new MfgRoicConfigModel(this);
    CPoolRead<CameraSettingsResult> m_read;
};
