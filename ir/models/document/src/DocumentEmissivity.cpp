// The emissivity search from a reference ROI: a job in the worker's command order, answered to a
// script callback on the GUI thread.
#include "tyxir/document/DocumentModel.h"

#include "tyxir/rois/RoiModel.h"

#include "tyx/ir/Reducer.h"

#include <tuple>

void DocumentModel::calculateEmissivityThen(RoiModel* roi, float knownTemp, QJSValue callback) {
    calculateEmissivityThen(roi ? roi->ref() : tyx::reduce::SRoiPtr(), knownTemp, std::move(callback));
}

void DocumentModel::calculateEmissivityThen(tyx::reduce::SRoiPtr roi, float knownTemp, QJSValue callback) {
    using Outcome = std::tuple<bool, float, float>;
    DocumentModelWorker* w = m_worker;
    // The job's own reference keeps the record alive while it waits; a ROI removed meanwhile is
    // then no longer in the list and the search fails. The document is the context: the answer
    // runs on the GUI thread, in call order, and never after the document is gone. The arguments
    // are plain values, so no engine of the document is needed.
    w->runThen(
        [w, roi = std::move(roi), knownTemp]() -> Outcome {
            if (!roi)
                return {false, 0.0f, 0.0f};
            float emissivity = 0.0f, meanTemp = 0.0f;
            const bool found =
                w->reducer()->CalcEmissivity(w->rois()->IndexOf(roi), knownTemp, emissivity, meanTemp);
            return {found, emissivity, meanTemp};
        },
        this,
        [callback = std::move(callback)](Outcome outcome) mutable {
            const auto [found, emissivity, meanTemp] = outcome;
            callback.call({QJSValue(found), QJSValue(double(emissivity)), QJSValue(double(meanTemp))});
        });
}
