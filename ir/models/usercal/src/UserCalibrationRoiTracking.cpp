// UserCalibrationModel: binding a document and following its ROIs. The ROI models are the
// document's: the model lists them (never the whole-image ROI, never an isotherm) and takes them
// out again without deleting them.
#include "tyxir/usercal/UserCalibrationModel.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"

DocumentModel* UserCalibrationModel::document() const {
    return m_document;
}

// Null stands both for no document and for a document without a ROI list, so each caller tests the
// result.
ObjectListModel* UserCalibrationModel::DocumentRois() const {
    if (!m_document || m_document->rois() == nullptr)
        return nullptr;
    return m_document->rois()->rois();
}

// The ROIs live on with their document, so their signals must be disconnected before the list lets
// go of them. Otherwise a later rename would still call nameChangedRoi.
void UserCalibrationModel::ReleaseRois() {
    for (RoiModel* roi : m_rois.toList<RoiModel>())
        disconnect(roi, &RoiModel::nameChanged, this, &UserCalibrationModel::nameChangedRoi);
    m_rois.detachAll();
}

void UserCalibrationModel::setDocument(DocumentModel* doc) {
    if (doc == m_document)
        return;
    // This must happen while m_document is still the old document, because DocumentRois reads it.
    if (ObjectListModel* list = DocumentRois())
        disconnect(list, &ObjectListModel::sizeChanged, this, &UserCalibrationModel::sizeChangedRois);
    ReleaseRois();
    m_document = doc;
    if (doc == nullptr) {
        emit documentChanged();
        m_fovCalculatorModel.configureWithDocModel(nullptr);
        return;
    }
    if (ObjectListModel* list = DocumentRois())
        connect(list, &ObjectListModel::sizeChanged, this, &UserCalibrationModel::sizeChangedRois);
    sizeChangedRois();
    emit documentChanged();
    m_fovCalculatorModel.configureWithDocModel(doc);
}

void UserCalibrationModel::sizeChangedRois() {
    ReleaseRois();
    m_roiNames.clear();
    const ObjectListModel* list = DocumentRois();
    // Entry 0 is the whole-image ROI, which is never offered for measurement.
    for (int i = 1; list != nullptr && i < list->size(); ++i) {
        auto* roi = static_cast<RoiModel*>(list->at(i));
        if (roi->type() == RoiModel::ISOTHERM)
            continue;
        connect(roi, &RoiModel::nameChanged, this, &UserCalibrationModel::nameChangedRoi,
                Qt::UniqueConnection);
        // Names and ROIs are added in step, so one index fits both lists. It differs from the
        // document's index: with whole image, A, isotherm, B the list holds A at 0 and B at 1.
        m_rois.push_back(roi);
        m_roiNames.push_back(roi->name());
    }
    // An index of -1 means no selection and belongs to an empty list. Going from -1 to two ROIs
    // selects 0, and emptying the list returns to -1.
    const bool indexChanges = (m_roiIndex == -1) != m_rois.isEmpty();
    if (indexChanges)
        m_roiIndex = m_rois.isEmpty() ? -1 : 0;
    // The names are announced first, so a view that reacts to the new index already has the
    // matching list.
    emit roiNamesChanged();
    if (indexChanges)
        emit roiIndexChanged();
}

void UserCalibrationModel::nameChangedRoi() {
    m_roiNames.clear();
    for (RoiModel* roi : m_rois.toList<RoiModel>())
        m_roiNames.push_back(roi->name());
    emit roiNamesChanged();
}

void UserCalibrationModel::setRoiIndex(int index) {
    // With three ROIs the range is -1 to 2, where -1 clears the selection. Other values are
    // ignored without a signal.
    if (index == m_roiIndex || index < -1 || index >= m_rois.size())
        return;
    m_roiIndex = index;
    emit roiIndexChanged();
}
