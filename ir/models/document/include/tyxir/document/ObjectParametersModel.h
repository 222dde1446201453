#pragma once
// ObjectParametersModel, the object parameters of a document for QML: the values with which
// temperatures are computed, which of them may be edited, and whether the atmospheric
// transmission may be estimated. While override is off the values follow the source and writes
// are ignored; while it is on every write sends the whole record to the worker. Temperatures
// are in kelvin here (the document converts them for display).
#include "tyxir/Export.h"

#include "tyx/reduce/ObjectParametersReduceObject.h"

#include <QObject>

class DocumentModelWorker;

class TYXIR_EXPORT ObjectParametersModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool override READ override WRITE setOverride NOTIFY overrideChanged)
    Q_PROPERTY(float emissivity READ emissivity WRITE setEmissivity NOTIFY emissivityChanged)
    Q_PROPERTY(bool emissivityEditable READ emissivityEditable NOTIFY emissivityEditableChanged)
    Q_PROPERTY(float reflectedTemp READ reflectedTemp WRITE setReflectedTemp NOTIFY reflectedTempChanged)
    Q_PROPERTY(bool reflectedTempEditable READ reflectedTempEditable NOTIFY reflectedTempEditableChanged)
    Q_PROPERTY(float distance READ distance WRITE setDistance NOTIFY distanceChanged)
    Q_PROPERTY(bool distanceEditable READ distanceEditable NOTIFY distanceEditableChanged)
    Q_PROPERTY(float atmosphereTemp READ atmosphereTemp WRITE setAtmosphereTemp NOTIFY atmosphereTempChanged)
    Q_PROPERTY(bool atmosphereTempEditable READ atmosphereTempEditable NOTIFY atmosphereTempEditableChanged)
    Q_PROPERTY(float externalOpticsTemp READ externalOpticsTemp WRITE setExternalOpticsTemp NOTIFY
                   externalOpticsTempChanged)
    Q_PROPERTY(bool externalOpticsTempEditable READ externalOpticsTempEditable NOTIFY
                   externalOpticsTempEditableChanged)
    Q_PROPERTY(float externalOpticsTransmission READ externalOpticsTransmission WRITE
                   setExternalOpticsTransmission NOTIFY externalOpticsTransmissionChanged)
    Q_PROPERTY(bool externalOpticsTransmissionEditable READ externalOpticsTransmissionEditable NOTIFY
                   externalOpticsTransmissionEditableChanged)
    Q_PROPERTY(float atmosphericTransmission READ atmosphericTransmission WRITE setAtmosphericTransmission
                   NOTIFY atmosphericTransmissionChanged)
    Q_PROPERTY(bool atmosphericTransmissionEditable READ atmosphericTransmissionEditable NOTIFY
                   atmosphericTransmissionEditableChanged)
    Q_PROPERTY(float atmosphericTransmissionUsed READ atmosphericTransmissionUsed NOTIFY
                   atmosphericTransmissionUsedChanged)
    Q_PROPERTY(bool autoAtmosphericTransmissionAvailable READ autoAtmosphericTransmissionAvailable NOTIFY
                   autoAtmosphericTransmissionAvailableChanged)
    Q_PROPERTY(bool autoAtmosphericTransmissionEnabled READ autoAtmosphericTransmissionEnabled WRITE
                   setAutoAtmosphericTransmissionEnabled NOTIFY autoAtmosphericTransmissionEnabledChanged)
    Q_PROPERTY(
        float relativeHumidity READ relativeHumidity WRITE setRelativeHumidity NOTIFY relativeHumidityChanged)
    Q_PROPERTY(
        bool relativeHumidityEditable READ relativeHumidityEditable NOTIFY relativeHumidityEditableChanged)

public:
    using Record = tyx::reduce::CObjectParametersReduceObject;

    // The parent is the document; without one the model posts nothing.
    explicit ObjectParametersModel(QObject* parent = nullptr);

    bool override() const { return m_override; }
    void setOverride(bool value);
    float emissivity() const { return m_parameters.emissivity; }
    void setEmissivity(float value);
    float reflectedTemp() const { return m_parameters.reflectedTemp; }
    void setReflectedTemp(float value);
    float distance() const { return m_parameters.distance; }
    void setDistance(float value);
    float atmosphereTemp() const { return m_parameters.atmosphereTemp; }
    void setAtmosphereTemp(float value);
    float externalOpticsTemp() const { return m_parameters.extOpticsTemp; }
    void setExternalOpticsTemp(float value);
    float externalOpticsTransmission() const { return m_parameters.extOpticsTrans; }
    void setExternalOpticsTransmission(float value);
    float atmosphericTransmission() const { return m_parameters.estAtmTrans; }
    void setAtmosphericTransmission(float value);
    float atmosphericTransmissionUsed() const { return m_parameters.atmTrans; }
    bool autoAtmosphericTransmissionEnabled() const { return !(m_parameters.estAtmTrans > 0.0f); }
    void setAutoAtmosphericTransmissionEnabled(bool enabled);
    float relativeHumidity() const { return m_parameters.relativeHumidity; }
    void setRelativeHumidity(float value);

    bool emissivityEditable() const { return Editable(Record::Emissivity); }
    bool reflectedTempEditable() const { return Editable(Record::ReflectedTemp); }
    bool distanceEditable() const { return Editable(Record::Distance); }
    bool atmosphereTempEditable() const { return Editable(Record::AtmosphereTemp); }
    bool externalOpticsTempEditable() const { return Editable(Record::ExtOpticsTemp); }
    bool externalOpticsTransmissionEditable() const { return Editable(Record::ExtOpticsTrans); }
    bool atmosphericTransmissionEditable() const { return Editable(Record::AtmosphericTrans); }
    bool relativeHumidityEditable() const { return Editable(Record::RelativeHumidity); }
    bool autoAtmosphericTransmissionAvailable() const { return !Editable(Record::NoCalcAtmTrans); }

    const Record& parameters() const { return m_parameters; }
    float savedAtmosphericTransmission() const { return m_savedAtmosphericTransmission; }
    DocumentModelWorker* worker() const;

signals:
    void overrideChanged();
    void emissivityChanged();
    void emissivityEditableChanged();
    void reflectedTempChanged();
    void reflectedTempEditableChanged();
    void distanceChanged();
    void distanceEditableChanged();
    void atmosphereTempChanged();
    void atmosphereTempEditableChanged();
    void externalOpticsTempChanged();
    void externalOpticsTempEditableChanged();
    void externalOpticsTransmissionChanged();
    void externalOpticsTransmissionEditableChanged();
    void atmosphericTransmissionChanged();
    void atmosphericTransmissionEditableChanged();
    void atmosphericTransmissionUsedChanged();
    void autoAtmosphericTransmissionAvailableChanged();
    void autoAtmosphericTransmissionEnabledChanged();
    void relativeHumidityChanged();
    void relativeHumidityEditableChanged();

private slots:
    void initImageObjectParameters(bool override, tyx::reduce::CObjectParametersReduceObject objPar);
    void updateImageObjectParameters(tyx::reduce::CObjectParametersReduceObject objPar);

private:
    bool Editable(std::uint32_t bit) const { return (m_parameters.editable & bit) != 0; }
    // A user write of one field (value setter rule).
    void WriteField(float Record::*field, float value, void (ObjectParametersModel::*changed)());
    void Send();
    // Copies one field from `from`, announcing a change.
    void CopyField(const Record& from, float Record::*field, void (ObjectParametersModel::*changed)());
    void CopyEstimatedTransmission(const Record& from);
    void ReplaceEditable(std::uint32_t editable);

    bool m_override = false;
    Record m_parameters;
    // The last positive transmission that automatic calculation replaced.
    float m_savedAtmosphericTransmission = 1.0f;
};
