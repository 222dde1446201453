// UserCalibrationModel: the calibration and the NUC slots written into an imagery file. A movie
// is the user's recording, rewritten in place: every record is made, and the file asked whether
// it takes each kind, before anything is written, so that a refusal cannot leave a movie with
// the NUCs of two calibrations.
#include "tyxir/usercal/UserCalibrationModel.h"

#include "CalFileUrl.h"

#include "tyx/FileSystem.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/RCalReduceObject.h"

#include <utility>

bool UserCalibrationModel::applyToImagerFile(const QString& url) const {
    return applyToImagerFile(url, m_cal, m_hasCal, m_nucLoaded, m_nucFiles);
}

bool UserCalibrationModel::applyToImagerFile(const QString& url, const tyx::CRCalFile& cal, bool hasCal,
                                             const std::array<bool, kSlots>& nucLoaded,
                                             const std::array<tyx::CNucFile, kSlots>& nucFiles) {
    using tyx::reduce::CCorrectionReduceObject;
    using tyx::reduce::CRCalReduceObject;
    tyx::TSharedPtr<tyx::file::IImagerFile> file =
        tyx::file::imagerFileFactory().Open(tyx::fileSystem(), usercal::LocalPath(url), 2);
    if (!file)
        return false;

    // Both kinds are written or removed, so the file must take both.
    if (!file->CanUpdateReduceObject(CRCalReduceObject::classTypeID()) ||
        !file->CanUpdateReduceObject(CCorrectionReduceObject::classTypeID())) {
        file->Close();
        return false;
    }
    tyx::TSharedPtr<CRCalReduceObject> calObject;
    if (hasCal) {
        calObject = tyx::TSharedPtr<CRCalReduceObject>(new CRCalReduceObject);
        calObject->valid = true;
        calObject->cal = cal;
    }
    std::array<tyx::TSharedPtr<CCorrectionReduceObject>, kSlots> corrections;
    for (int p = 0; p < kSlots; ++p) {
        if (!nucLoaded[std::size_t(p)])
            continue;
        tyx::TSharedPtr<CCorrectionReduceObject> correction(new CCorrectionReduceObject);
        correction->valid = true;
        if (!correction->CreateFromNucFile(nucFiles[std::size_t(p)])) {
            file->Close();
            return false;
        }
        // The slot names the preset, whatever preset the NUC file was taken for.
        correction->setPreset(p);
        corrections[std::size_t(p)] = std::move(correction);
    }

    bool written = true;
    if (calObject)
        written = file->UpdateReduceObject(calObject);
    else
        file->RemoveReduceObject(CRCalReduceObject::classTypeID(), -1);
    for (int p = 0; written && p < kSlots; ++p) {
        if (corrections[std::size_t(p)])
            written = file->UpdateReduceObject(corrections[std::size_t(p)]);
        else
            file->RemoveReduceObject(CCorrectionReduceObject::classTypeID(), p);
    }
    file->Close();
    return written;
}
