// The object-parameters model: the override, the user's writes, and the worker's pushes.
#include "tyxir/document/ObjectParametersModel.h"

#include "tyxir/document/DocumentModel.h"

#include <algorithm>

namespace {

using ObjectModel = ObjectParametersModel;
using Record = ObjectModel::Record;

// Pairs a record member with the signal that announces it, so one loop can copy and notify many
// fields.
struct SField {
    float Record::*field;
    void (ObjectModel::*changed)();
};
// The copy order of a worker's record; the estimated transmission has its own step.
constexpr SField kAtmTrans{&Record::atmTrans, &ObjectModel::atmosphericTransmissionUsedChanged};
// Signals go out in table order, so reordering the entries changes what handlers see first.
constexpr SField kCopied[] = {
    {&Record::relativeHumidity, &ObjectModel::relativeHumidityChanged},
    {&Record::emissivity, &ObjectModel::emissivityChanged},
    {&Record::reflectedTemp, &ObjectModel::reflectedTempChanged},
    {&Record::distance, &ObjectModel::distanceChanged},
    {&Record::atmosphereTemp, &ObjectModel::atmosphereTempChanged},
    {&Record::extOpticsTemp, &ObjectModel::externalOpticsTempChanged},
};
// Kept out of kCopied because the estimated transmission is copied between that table and this
// field.
constexpr SField kExtOpticsTrans{&Record::extOpticsTrans, &ObjectModel::externalOpticsTransmissionChanged};

// Pairs one bit of the editable mask with its change signal.
struct SBit {
    std::uint32_t bit;
    void (ObjectModel::*changed)();
};
// The order in which changed editable bits are announced.
constexpr SBit kBits[] = {
    {Record::Emissivity, &ObjectModel::emissivityEditableChanged},
    {Record::ReflectedTemp, &ObjectModel::reflectedTempEditableChanged},
    {Record::Distance, &ObjectModel::distanceEditableChanged},
    {Record::AtmosphereTemp, &ObjectModel::atmosphereTempEditableChanged},
    {Record::ExtOpticsTemp, &ObjectModel::externalOpticsTempEditableChanged},
    {Record::ExtOpticsTrans, &ObjectModel::externalOpticsTransmissionEditableChanged},
    {Record::AtmosphericTrans, &ObjectModel::atmosphericTransmissionEditableChanged},
    {Record::NoCalcAtmTrans, &ObjectModel::autoAtmosphericTransmissionAvailableChanged},
    {Record::RelativeHumidity, &ObjectModel::relativeHumidityEditableChanged},
};

} // namespace

// The worker's pushes are connected only here, so the parent must already be a DocumentModel that
// has a worker; otherwise the model stays local and its sends do nothing.
ObjectParametersModel::ObjectParametersModel(QObject* parent) : QObject(parent) {
    if (DocumentModelWorker* w = worker()) {
        // Queued delivery runs the slot later from this object's event loop with copied arguments,
        // so a push never interrupts a setter halfway.
        connect(w, &DocumentModelWorker::initImageObjectParameters, this,
                &ObjectModel::initImageObjectParameters, Qt::QueuedConnection);
        connect(w, &DocumentModelWorker::updateImageObjectParameters, this,
                &ObjectModel::updateImageObjectParameters, Qt::QueuedConnection);
    }
}

// Looked up anew on each call, and null when the parent is no DocumentModel.
DocumentModelWorker* ObjectParametersModel::worker() const {
    auto* doc = qobject_cast<DocumentModel*>(parent());
    return doc ? doc->worker() : nullptr;
}

// Hands over the whole record, not just the changed field, and is skipped without a worker.
void ObjectParametersModel::Send() {
    if (DocumentModelWorker* w = worker())
        w->SetObjectParameters(m_parameters);
}

// Switching on sends the record as it stands; switching off asks the worker for its defaults and
// leaves the values here alone until a push replaces them.
void ObjectParametersModel::setOverride(bool value) {
    if (value == m_override)
        return;
    // Stored before the signal because the setters refuse writes while the flag is off, and a
    // handler may write at once.
    m_override = value;
    emit overrideChanged();
    if (m_override) {
        // The values on show become the override.
        Send();
    } else if (DocumentModelWorker* w = worker()) {
        w->DefaultObjectParameters();
    }
}

// Common path of the plain setters: ignored without override, otherwise stored, announced and
// sent.
void ObjectParametersModel::WriteField(float Record::*field, float value, void (ObjectModel::*changed)()) {
    if (!m_override)
        return;
    if (m_parameters.*field != value) {
        m_parameters.*field = value;
        emit(this->*changed)();
    }
    // Sent even if the value is equal: writing 0.95 over 0.95 emits nothing but still reaches the
    // worker.
    Send();
}

void ObjectParametersModel::setEmissivity(float value) {
    WriteField(&Record::emissivity, value, &ObjectModel::emissivityChanged);
}
void ObjectParametersModel::setReflectedTemp(float value) {
    WriteField(&Record::reflectedTemp, value, &ObjectModel::reflectedTempChanged);
}
void ObjectParametersModel::setDistance(float value) {
    WriteField(&Record::distance, value, &ObjectModel::distanceChanged);
}
void ObjectParametersModel::setAtmosphereTemp(float value) {
    WriteField(&Record::atmosphereTemp, value, &ObjectModel::atmosphereTempChanged);
}
void ObjectParametersModel::setExternalOpticsTemp(float value) {
    WriteField(&Record::extOpticsTemp, value, &ObjectModel::externalOpticsTempChanged);
}
void ObjectParametersModel::setExternalOpticsTransmission(float value) {
    WriteField(&Record::extOpticsTrans, value, &ObjectModel::externalOpticsTransmissionChanged);
}
void ObjectParametersModel::setRelativeHumidity(float value) {
    // Humidity is a fraction here, so 1.4 is stored as 1 and -0.2 as 0.
    WriteField(&Record::relativeHumidity, std::clamp(value, 0.0f, 1.0f),
               &ObjectModel::relativeHumidityChanged);
}

// One number carries two meanings: above 0 it is a fixed transmission, otherwise it requests the
// calculation. If the calculation is unavailable, a request for 0 becomes 0.01 and so stays a
// fixed value.
void ObjectParametersModel::setAtmosphericTransmission(float value) {
    if (!m_override)
        return;
    // Not above 0 asks for the calculation, which the source may not offer.
    if (!(value > 0.0f) && !autoAtmosphericTransmissionAvailable())
        value = 0.01f;
    const float old = m_parameters.estAtmTrans;
    if (value != old) {
        // Remembers the last fixed value when the calculation takes over: going from 0.8 to 0
        // saves 0.8, which switching the calculation off restores.
        if (!(value > 0.0f) && old > 0.0f)
            m_savedAtmosphericTransmission = old;
        m_parameters.estAtmTrans = value;
        emit atmosphericTransmissionChanged();
        // The mode changes only when the value crosses 0; going from 0.8 to 0.6 announces the
        // value alone.
        if ((old > 0.0f) != (value > 0.0f))
            emit autoAtmosphericTransmissionEnabledChanged();
    }
    Send();
}

// Works through setAtmosphericTransmission(), writing 0 to enable and the saved value to disable,
// so it changes nothing while override is off.
void ObjectParametersModel::setAutoAtmosphericTransmissionEnabled(bool enabled) {
    if (enabled == autoAtmosphericTransmissionEnabled())
        return;
    if (enabled && !autoAtmosphericTransmissionAvailable()) {
        // Nothing changed, but the signal makes a bound control read the state again and drop its
        // refused switch.
        emit autoAtmosphericTransmissionEnabledChanged();
        return;
    }
    setAtmosphericTransmission(enabled ? 0.0f : m_savedAtmosphericTransmission);
    emit autoAtmosphericTransmissionEnabledChanged();
}

// Takes one field from a pushed record without sending it back, and stays silent if it is equal.
void ObjectParametersModel::CopyField(const Record& from, float Record::*field,
                                      void (ObjectModel::*changed)()) {
    if (m_parameters.*field == from.*field)
        return;
    m_parameters.*field = from.*field;
    emit(this->*changed)();
}

// Separate from CopyField() because crossing 0 must also announce the calculation mode. The saved
// fixed value is left untouched.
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
    // XOR leaves just the differing bits: 0101 replaced by 0110 gives 0011, so two bits are
    // announced.
    const std::uint32_t changed = m_parameters.editable ^ editable;
    // The new mask is in place before the first signal, so handlers read the new state for all
    // bits.
    m_parameters.editable = editable;
    for (const SBit& b : kBits)
        if (changed & b.bit)
            emit(this->*(b.changed))();
}

// Takes over the complete state including the override flag, and overwrites the values even when
// override is on, unlike updateImageObjectParameters().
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
    // Copied even during an override, since this is the transmission in use and not one of the
    // user's settings.
    CopyField(objPar, kAtmTrans.field, kAtmTrans.changed);
    // While override is on the user's values stay.
    if (!m_override) {
        for (const SField& f : kCopied)
            CopyField(objPar, f.field, f.changed);
        CopyEstimatedTransmission(objPar);
        CopyField(objPar, kExtOpticsTrans.field, kExtOpticsTrans.changed);
    }
    // Must precede the check below, which depends on whether the calculation is still offered.
    ReplaceEditable(objPar.editable);
    // An override that asked for the calculation shows the source's transmission once the
    // calculation is no longer offered.
    if (!autoAtmosphericTransmissionAvailable() && m_parameters.estAtmTrans == 0.0f &&
        objPar.estAtmTrans != 0.0f) {
        // Reached only during an override, because otherwise CopyEstimatedTransmission() has
        // already made both values equal. The move away from 0 also ends the calculation mode,
        // hence the second signal.
        m_parameters.estAtmTrans = objPar.estAtmTrans;
        emit atmosphericTransmissionChanged();
        emit autoAtmosphericTransmissionEnabledChanged();
    }
}
