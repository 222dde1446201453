/*
 * Keeps one set of reflected radiance settings and derives a single radiance from those that the
 * chosen type uses. A setter stores and signals its value, then recomputes only if the current
 * type depends on it. The set finds its calibration and row through stored references or through
 * its parent, so one class can serve as a row's set, as the calibration's default and as a free
 * copy. Edits of a whole set enter through assign, which either routes them to the calibration's
 * default or copies them here with applyDefault and writes them to the row's points.
 */
#include "tyxir/usercal/UserCalibrationReflectedRadianceModel.h"

#include "tyxir/usercal/CalTemperature.h"
#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"

#include <QSettings>

UserCalibrationReflectedRadianceModel::UserCalibrationReflectedRadianceModel(QObject* parent)
    : QObject(parent) {}

// The stored reference wins because a clone has no parent to ask. Otherwise the parent is either
// the calibration or a row, which then answers for it. The result can be null.
UserCalibrationModel* UserCalibrationReflectedRadianceModel::refCal() const {
    if (m_refCal)
        return m_refCal;
    if (auto* model = qobject_cast<UserCalibrationModel*>(parent()))
        return model;
    if (auto* row = qobject_cast<UserCalibrationRowModel*>(parent()))
        return row->refCal();
    return nullptr;
}

UserCalibrationRowModel* UserCalibrationReflectedRadianceModel::refRow() const {
    if (m_refRow)
        return m_refRow;
    return qobject_cast<UserCalibrationRowModel*>(parent());
}

bool UserCalibrationReflectedRadianceModel::detached() const {
    if (parent() == nullptr)
        return true;
    UserCalibrationRowModel* row = refRow();
    return row != nullptr && row->parent() == nullptr;
}

bool UserCalibrationReflectedRadianceModel::IsModelDefault() const {
    auto* model = qobject_cast<UserCalibrationModel*>(parent());
    return model != nullptr && model->defaultReflectedRadiance() == this;
}

// Falls back from the row to the calibration's default and then to 1.0. At 1.0 the target reflects
// nothing, so the Calculate type gets a factor of zero.
double UserCalibrationReflectedRadianceModel::TargetEmissivity() const {
    if (UserCalibrationRowModel* row = refRow())
        return row->emissivity();
    UserCalibrationModel* model = refCal();
    return model != nullptr ? model->defaultEmissivity() : 1.0;
}

void UserCalibrationReflectedRadianceModel::UpdateRadiance() {
    double radiance = 0.0;
    switch (m_type) {
    case None:
        break;
    case Constant:
        radiance = m_constant;
        break;
    case Calculate: {
        UserCalibrationModel* model = refCal();
        // Without a calibration nothing can be computed, so the previous radiance stays and no
        // signal is sent.
        if (model == nullptr)
            return;
        // Only the share that the target does not emit is reflected. With a target emissivity of
        // 0.9 and a reflected emissivity of 0.5 the factor is (1 - 0.9) * 0.5 = 0.05.
        radiance = model->cal().CalcRadiance(usercal::CelsiusToKelvin(m_temperature),
                                             (1.0 - TargetEmissivity()) * m_emissivity);
        break;
    }
    }
    if (!Differ(radiance, m_radiance))
        return;
    m_radiance = radiance;
    emit radianceChanged();
}

void UserCalibrationReflectedRadianceModel::setType(ETYPE value) {
    if (value == m_type)
        return;
    m_type = value;
    emit typeChanged();
    UpdateRadiance();
}

// Returns true only if the field took a new value, which tells the callers whether a recompute can
// be needed. The field is written before the signal, so a slot that reads it back sees the new
// value.
bool UserCalibrationReflectedRadianceModel::Store(double& field, double value,
                                                  void (UserCalibrationReflectedRadianceModel::*changed)()) {
    if (!Differ(value, field))
        return false;
    field = value;
    emit(this->*changed)();
    return true;
}

// The value is kept even while another type is active, so a later switch to Calculate finds it.
void UserCalibrationReflectedRadianceModel::setTemperature(double value) {
    if (Store(m_temperature, value, &UserCalibrationReflectedRadianceModel::temperatureChanged) &&
        m_type == Calculate)
        UpdateRadiance();
}

void UserCalibrationReflectedRadianceModel::setEmissivity(double value) {
    if (Store(m_emissivity, value, &UserCalibrationReflectedRadianceModel::emissivityChanged) &&
        m_type == Calculate)
        UpdateRadiance();
}

void UserCalibrationReflectedRadianceModel::setConstant(double value) {
    if (Store(m_constant, value, &UserCalibrationReflectedRadianceModel::constantChanged) &&
        m_type == Constant)
        UpdateRadiance();
}

// The copy has no parent, so the caller owns it. Both references are set before the values because
// a recompute needs the calibration and the target emissivity.
UserCalibrationReflectedRadianceModel* UserCalibrationReflectedRadianceModel::clone() const {
    auto* copy = new UserCalibrationReflectedRadianceModel(nullptr);
    copy->m_refCal = refCal();
    copy->m_refRow = refRow();
    copy->setTemperature(m_temperature);
    copy->setEmissivity(m_emissivity);
    copy->setConstant(m_constant);
    copy->setType(m_type);
    return copy;
}

// Returns true only if the copied change affects the radiance. A new constant under the type
// Calculate, for example, is stored and signalled but yields false.
bool UserCalibrationReflectedRadianceModel::applyDefault(UserCalibrationReflectedRadianceModel* value) {
    if (value == nullptr || value == this)
        return false;
    // Each field has its own statement so that all three are copied. Joined with || in one
    // expression, the calls would stop at the first field that changed.
    const bool temperature = Store(m_temperature, value->m_temperature,
                                   &UserCalibrationReflectedRadianceModel::temperatureChanged);
    const bool emissivity =
        Store(m_emissivity, value->m_emissivity, &UserCalibrationReflectedRadianceModel::emissivityChanged);
    const bool constant =
        Store(m_constant, value->m_constant, &UserCalibrationReflectedRadianceModel::constantChanged);
    const bool type = value->m_type != m_type;
    if (type) {
        m_type = value->m_type;
        emit typeChanged();
    }
    const bool relevant = type || ((temperature || emissivity) && value->m_type == Calculate) ||
                          (constant && value->m_type == Constant);
    if (!relevant)
        return false;
    UpdateRadiance();
    if (IsModelDefault())
        StoreSettings();
    return true;
}

// The type is saved as its number, so renumbering ETYPE would change the meaning of settings
// already stored.
void UserCalibrationReflectedRadianceModel::StoreSettings() const {
    QSettings settings;
    settings.setValue(QStringLiteral("userCalibrationDefaultReflectedRadianceType"),
                      static_cast<int>(m_type));
    settings.setValue(QStringLiteral("userCalibrationDefaultReflectedRadianceTemperature"), m_temperature);
    settings.setValue(QStringLiteral("userCalibrationDefaultReflectedRadianceEmissivity"), m_emissivity);
    settings.setValue(QStringLiteral("userCalibrationDefaultReflectedRadianceConstant"), m_constant);
}

void UserCalibrationReflectedRadianceModel::assign(UserCalibrationReflectedRadianceModel* value) {
    if (value == nullptr || value == this)
        return;
    UserCalibrationModel* model = refCal();
    // The parent is asked here, not refRow, because a clone still refers to its source row but
    // must not write to that row's points.
    UserCalibrationRowModel* row = qobject_cast<UserCalibrationRowModel*>(parent());
    const bool attachedRow = row != nullptr && !row->detached();
    // With the default in use, a change to the default set or to an attached row's set goes to
    // the default, which hands it on to every row.
    if (model != nullptr && model->useDefaultReflectedRadiance() && (IsModelDefault() || attachedRow)) {
        model->setDefaultReflectedRadiance(value);
        return;
    }
    if (!applyDefault(value))
        return;
    if (attachedRow && model != nullptr) {
        // Every point of the row takes the set; each point's page is announced.
        for (const auto& point : row->points()) {
            row->WriteReflection(*point, true);
            if (point->page() != nullptr)
                model->RefreshPage(point->page()->index(), false);
        }
        model->setDirty(true);
    }
    // This comes last because a row with points takes its radiance from the first of them, which
    // must already hold the new reflection.
    if (UserCalibrationRowModel* owner = refRow())
        owner->UpdateRadiance();
}
