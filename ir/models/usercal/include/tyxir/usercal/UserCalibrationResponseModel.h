#pragma once
// UserCalibrationResponseModel, one additional spectral response of the calibration, over the
// calibration's record of its file (shared with the calibration). The calibration model's list
// of additional responses owns it. GUI thread only.
#include "tyxir/Export.h"

#include "tyx/RCalFile.h"

#include <QObject>

class TYXIR_EXPORT UserCalibrationResponseModel : public QObject {
    Q_OBJECT

public:
    using ResponsePtr = tyx::TSharedPtr<tyx::CRCalFile::SResponseFile>;

    explicit UserCalibrationResponseModel(QObject* parent = nullptr);
    UserCalibrationResponseModel(ResponsePtr response, QObject* parent);

    // The calibration's record of the file, null for a model made without one.
    const ResponsePtr& response() const { return m_response; }

private:
    ResponsePtr m_response;
};
