#include "tyxir/plots/LineProfileItemModel.h"

#include "tyxir/document/DocumentCommands.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/plots/LineProfileModel.h"
#include "tyxir/rois/RoiModel.h"

#include "PlotCopy.h"

#include <QJSEngine>
#include <QMutexLocker>

#include <cstdint>

double LineProfileItemModel::CentimetresPer(int unit) {
    switch (unit) {
    case LENGTH_METERS:
        return 100.0;
    case LENGTH_CENTIMETERS:
        return 1.0;
    case LENGTH_FEET:
        return 30.48;
    case LENGTH_INCHES:
        return 2.54;
    default:
        return 0.0;
    }
}

LineProfileItemModel::LineProfileItemModel(QObject* parent) : QObject(parent) {
    QJSEngine::setObjectOwnership(&m_valuesBuffer, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&m_lengthBuffer, QJSEngine::CppOwnership);
}

LineProfileItemModel::LineProfileItemModel(LineProfileModel* parent, DocumentModel* doc, RoiModel* roi,
                                           ELENGTH_UNIT lengthUnit, ETHICK_PROFILE_TYPE type,
                                           ETHICK_PROFILE_STAT stat)
    : QObject(parent), m_document(doc), m_roi(roi), m_type(type), m_stat(stat), m_valuesBuffer(&m_values),
      m_lengthBuffer(&m_length), m_lengthUnit(lengthUnit) {
    if (doc != nullptr && roi != nullptr) {
        m_data = doc->CreateLineProfileData(roi->ref());
        m_isThick = roi->isFilled();
    }
    QJSEngine::setObjectOwnership(&m_valuesBuffer, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&m_lengthBuffer, QJSEngine::CppOwnership);
    SendSettings();
}

LineProfileItemModel::~LineProfileItemModel() = default;

DocumentModel* LineProfileItemModel::document() const {
    return m_document;
}

RoiModel* LineProfileItemModel::roi() const {
    return m_roi;
}

IDocumentCommands* LineProfileItemModel::commands() const {
    return m_document ? m_document->commands() : nullptr;
}

LineProfileModel* LineProfileItemModel::listModel() const {
    return qobject_cast<LineProfileModel*>(parent());
}

QStringList LineProfileItemModel::thickProfileTypeStrings() const {
    return {tr("Horizontal"), tr("Vertical")};
}

QStringList LineProfileItemModel::thickProfileStatStrings() const {
    return {tr("Min"), tr("Max"), tr("Mean"), tr("Sum"), tr("Std. Dev.")};
}

void LineProfileItemModel::SendSettings() {
    IDocumentCommands* w = commands();
    if (!m_data || w == nullptr)
        return;
    w->SetLineProfileSettings(m_data, static_cast<EThickProfileType>(m_type),
                              static_cast<EThickProfileStat>(m_stat));
}

void LineProfileItemModel::setThickProfileType(ETHICK_PROFILE_TYPE type) {
    if (type == m_type)
        return;
    m_type = type;
    emit thickProfileTypeChanged();
    SendSettings();
}

void LineProfileItemModel::setThickProfileStat(ETHICK_PROFILE_STAT stat) {
    if (stat == m_stat)
        return;
    m_stat = stat;
    emit thickProfileStatChanged();
    SendSettings();
}

void LineProfileItemModel::setLengthUnit(ELENGTH_UNIT unit) {
    if (unit == m_lengthUnit)
        return;
    m_lengthUnit = unit;
    Update();
}

void LineProfileItemModel::setAxis(int axis) {
    if (axis == m_axis)
        return;
    m_axis = axis;
    emit axisChanged();
    if (LineProfileModel* model = listModel())
        model->unitChangedDocument();
}

void LineProfileItemModel::setVisible(bool visible) {
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}

void LineProfileItemModel::Unregister() {
    if (IDocumentCommands* w = commands(); m_data && w != nullptr)
        w->RemoveLineProfileData(m_data);
}

void LineProfileItemModel::Update() {
    if (!m_data)
        return;
    using namespace tyx::ir::plots;
    const double per = CentimetresPer(m_lengthUnit);
    // Every delivered position is divided, valid or not, in single precision; centimetres stay.
    const auto divisor = static_cast<float>(per);
    bool valid = false;
    {
        QMutexLocker lock(&m_data->mutex);
        valid = m_data->lengthValid;
        CopyInto(m_values, m_data->values);
        if (per == 0.0 && valid)
            // Centimetres back to the ordinals 1, 2, ..., N (invalid results already hold them).
            m_length.resize(m_data->length.size());
        else if (per == 0.0 || divisor == 1.0f)
            CopyInto(m_length, m_data->length);
        else
            CopyDivided(m_length, m_data->length, divisor);
    }
    if (per == 0.0 && valid)
        FillOrdinals(m_length);
    if (!m_lengthValid.isSet() || m_lengthValid.value() != valid) {
        m_lengthValid = valid;
        emit lengthValidChanged();
        // A plot whose parent is not a list model has no chart to tell.
        if (LineProfileModel* model = listModel()) {
            emit model->lengthValidChanged();
            model->recalculateLengthUnitConflict();
        }
    }
    emit updated();
    emit m_valuesBuffer.updated();
    emit m_lengthBuffer.updated();
}
