// The object-parameters model: the override, the user's writes, and the worker's pushes.
#include "tyxir/document/ObjectParametersModel.h"

#include "tyxir/document/DocumentModel.h"

#include <algorithm>

namespace {

using M = ObjectParametersModel;
using Record = M::Record;

struct SField {
    float Record::*field;
    void (M::*changed)();
};
// The copy order of a worker's record; the estimated transmission has its own step.
constexpr SField kAtmTrans{&Record::atmTrans, &M::atmosphericTransmissionUsedChanged};
constexpr SField kCopied[] = {
    {&Record::relativeHumidity, &M::relativeHumidityChanged},
    {&Record::emissivity, &M::emissivityChanged},
    {&Record::reflectedTemp, &M::reflectedTempChanged},
    {&Record::distance, &M::distanceChanged},
    {&Record::atmosphereTemp, &M::atmosphereTempChanged},
    {&Record::extOpticsTemp, &M::externalOpticsTempChanged},
};
constexpr SField kExtOpticsTrans{&Record::extOpticsTrans, &M::externalOpticsTransmissionChanged};

struct SBit {
    std::uint32_t bit;
    void (M::*changed)();
};
// The order in which changed editable bits are announced.
constexpr SBit kBits[] = {
    {Record::Emissivity, &M::emissivityEditableChanged},
    {Record::ReflectedTemp, &M::reflectedTempEditableChanged},
    {Record::Distance, &M::distanceEditableChanged},
    {Record::AtmosphereTemp, &M::atmosphereTempEditableChanged},
    {Record::ExtOpticsTemp, &M::externalOpticsTempEditableChanged},
    {Record::ExtOpticsTrans, &M::externalOpticsTransmissionEditableChanged},
    {Record::AtmosphericTrans, &M::atmosphericTransmissionEditableChanged},
    {Record::NoCalcAtmTrans, &M::autoAtmosphericTransmissionAvailableChanged},
    {Record::RelativeHumidity, &M::relativeHumidityEditableChanged},
};

} // namespace

ObjectParametersModel::ObjectParametersModel(QObject* parent) : QObject(parent) {
    if (DocumentModelWorker* w = worker()) {
        connect(w, &DocumentModelWorker::initImageObjectParameters, this, &M::initImageObjectParameters,
                Qt::QueuedConnection);
        connect(w, &DocumentModelWorker::updateImageObjectParameters, this, &M::updateImageObjectParameters,
                Qt::QueuedConnection);
    }
}

DocumentModelWorker* ObjectParametersModel::worker() const {
    auto* doc = qobject_cast<DocumentModel*>(parent());
    return doc ? doc->worker() : nullptr;
}

void ObjectParametersModel::Send() {
    if (DocumentModelWorker* w = worker())
        w->SetObjectParameters(m_parameters);
}

void ObjectParametersModel::setOverride(bool value) {
    if (value == m_override)
        return;
    m_override = value;
    emit overrideChanged();
    if (m_override) {
        // The values on show become the override.
        Send();
    } else if (DocumentModelWorker* w = worker()) {
        w->DefaultObjectParameters();
    }
}

void ObjectParametersModel::WriteField(float Record::*field, float value, void (M::*changed)()) {
    if (!m_override)
        return;
    if (m_parameters.*field != value) {
        m_parameters.*field = value;
        emit(this->*changed)();
    }
    Send();
}

void ObjectParametersModel::setEmissivity(float value) {
    WriteField(&Record::emissivity, value, &M::emissivityChanged);
}
void ObjectParametersModel::setReflectedTemp(float value) {
    WriteField(&Record::reflectedTemp, value, &M::reflectedTempChanged);
}
void ObjectParametersModel::setDistance(float value) {
    WriteField(&Record::distance, value, &M::distanceChanged);
}
void ObjectParametersModel::setAtmosphereTemp(float value) {
    WriteField(&Record::atmosphereTemp, value, &M::atmosphereTempChanged);
}
void ObjectParametersModel::setExternalOpticsTemp(float value) {
    WriteField(&Record::extOpticsTemp, value, &M::externalOpticsTempChanged);
}
void ObjectParametersModel::setExternalOpticsTransmission(float value) {
    WriteField(&Record::extOpticsTrans, value, &M::externalOpticsTransmissionChanged);
}
void ObjectParametersModel::setRelativeHumidity(float value) {
    WriteField(&Record::relativeHumidity, std::clamp(value, 0.0f, 1.0f), &M::relativeHumidityChanged);
}

void ObjectParametersModel::setAtmosphericTransmission(float value) {
    if (!m_override)
        return;
    // Not above 0 asks for the calculation, which the source may not offer.
    if (!(value > 0.0f) && !autoAtmosphericTransmissionAvailable())
        value = 0.01f;
    const float old = m_parameters.estAtmTrans;
    if (value != old) {
        if (!(value > 0.0f) && old > 0.0f)
            m_savedAtmosphericTransmission = old;
        m_parameters.estAtmTrans = value;
        emit atmosphericTransmissionChanged();
        if ((old > 0.0f) != (value > 0.0f))
            emit autoAtmosphericTransmissionEnabledChanged();
    }
    Send();
}

void ObjectParametersModel::setAutoAtmosphericTransmissionEnabled(bool enabled) {
    if (enabled == autoAtmosphericTransmissionEnabled())
        return;
    if (enabled && !autoAtmosphericTransmissionAvailable()) {
        emit autoAtmosphericTransmissionEnabledChanged();
        return;
    }
    setAtmosphericTransmission(enabled ? 0.0f : m_savedAtmosphericTransmission);
    emit autoAtmosphericTransmissionEnabledChanged();
}

void ObjectParametersModel::CopyField(const Record& from, float Record::*field, void (M::*changed)()) {
    if (m_parameters.*field == from.*field)
        return;
    m_parameters.*field = from.*field;
    emit(this->*changed)();
}

void ObjectParametersModel::CopyEstimatedTransmission(const Record& from) {
    const float old = m_parameters.estAtmTrans;
    if (old == from.estAtmTrans)
        return;
    m_parameters.estAtmTrans = from.estAtmTrans;
    emit atmosphericTransmissionChanged();
    if ((old > 0.0f) != (from.estAtmTrans > 0.0f))
        emit autoAtmosphericTransmissionEnabledChanged();
}

void ObjectParametersModel::ReplaceEditable(std::uint32_t editable) {
    const std::uint32_t changed = m_parameters.editable ^ editable;
    m_parameters.editable = editable;
    for (const SBit& b : kBits)
        if (changed & b.bit)
            emit(this->*(b.changed))();
}

void ObjectParametersModel::initImageObjectParameters(bool override,
                                                      tyx::reduce::CObjectParametersReduceObject objPar) {
    if (override != m_override) {
        m_override = override;
        emit overrideChanged();
    }
    CopyField(objPar, kAtmTrans.field, kAtmTrans.changed);
    for (const SField& f : kCopied)
        CopyField(objPar, f.field, f.changed);
    CopyEstimatedTransmission(objPar);
    CopyField(objPar, kExtOpticsTrans.field, kExtOpticsTrans.changed);
    ReplaceEditable(objPar.editable);
}

void ObjectParametersModel::updateImageObjectParameters(tyx::reduce::CObjectParametersReduceObject objPar) {
    CopyField(objPar, kAtmTrans.field, kAtmTrans.changed);
    // While override is on the user's values stay.
    if (!m_override) {
        for (const SField& f : kCopied)
            CopyField(objPar, f.field, f.changed);
        CopyEstimatedTransmission(objPar);
        CopyField(objPar, kExtOpticsTrans.field, kExtOpticsTrans.changed);
    }
    ReplaceEditable(objPar.editable);
    // An override that asked for the calculation shows the source's transmission once the
    // calculation is no longer offered.
    if (!autoAtmosphericTransmissionAvailable() && m_parameters.estAtmTrans == 0.0f &&
        objPar.estAtmTrans != 0.0f) {
        m_parameters.estAtmTrans = objPar.estAtmTrans;
        emit atmosphericTransmissionChanged();
        emit autoAtmosphericTransmissionEnabledChanged();
    }
}
