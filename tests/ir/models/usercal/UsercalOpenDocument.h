#pragma once
// A document of the calibration editor tests, opened on the pipeline's fixture movie.
#include "PipelineFixture.h"
#include "UsercalTestApp.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/rois/RoiListModel.h"

#include <QString>

#include <memory>

namespace usercaltest {

// A document opened on a 16 × 12 two-frame fixture movie, its ROI list holding the whole-image ROI
// once opened is true.
class COpenDocument {
public:
    COpenDocument() : m_movie(pipelinefixture::SMovie{16, 12, 2}) {
        doc = std::make_unique<DocumentModel>();
        if (m_movie.path().empty())
            return;
        doc->worker()->Open(QString::fromStdString(m_movie.path()));
        opened = Until([&] { return doc->rois()->rois()->size() >= 1; });
    }
    RoiListModel* rois() { return doc->rois(); }

    std::unique_ptr<DocumentModel> doc;
    bool opened = false;

private:
    pipelinefixture::CTempMovie m_movie;
};

} // namespace usercaltest
