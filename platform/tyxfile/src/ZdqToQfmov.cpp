// The Zdq to qfmov copy with its calibration-pack step.
#include "tyx/file/ZdqToQfmov.h"

#include "tyx/CalPack.h"
#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/file/QFMOVImagerFile.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/RCalReduceObject.h"

#include <algorithm>
#include <vector>

namespace tyx::file {

namespace {

SZdqToQfmovResult Fail(EZdqToQfmov status) {
    SZdqToQfmovResult result;
    result.status = status;
    return result;
}

// The pack's calibration and NUCs put into the movie's records; the preset of a NUC that does not
// fit, or -1.
int ApplyCalPack(tyx::CCalPack& source, tyx::reduce::CReduceObjectArray& objects) {
    if (const tyx::CRCalFile* cal = source.cal(false)) {
        auto target = objects.GetObjectByType<tyx::reduce::CRCalReduceObject>(-1, true);
        target->cal = *cal;
        target->valid = true;
    }
    for (int p = 0; p < tyx::CCalPack::kPresetCount; ++p) {
        const tyx::CNucFile* nuc = source.nuc(p, false);
        if (!nuc)
            continue;
        auto correction = objects.GetCorrection(static_cast<unsigned char>(p), true);
        if (!correction->CreateFromNucFile(*nuc))
            return p;
        correction->setPreset(p);
        correction->valid = true;
    }
    return -1;
}

// The bytes of one sample of a frame buffer; 1 for a type without a size.
std::size_t SampleSize(tyx::EDataType type) {
    const std::size_t bytes = tyx::IsValidDataType(type) ? tyx::DataTypeSize(type) : 0;
    return bytes ? bytes : 1;
}

} // namespace

SZdqToQfmovResult ConvertZdqToQfmov(const tyx::CString& zdqPath, const tyx::CString& qfmovPath,
                                    const SZdqToQfmovOptions& options) {
    CZDQImagerFile movie;
    if (!movie.Open(tyx::fileSystem(), zdqPath, 0))
        return Fail(EZdqToQfmov::eCantOpen);
    if (movie.IsAbated())
        return Fail(EZdqToQfmov::eAbated);
    auto& objects = movie.reduceObjects();
    if (!options.calPackPath.empty()) {
        tyx::CCalPack pack;
        if (!pack.Load(tyx::fileSystem(), options.calPackPath))
            return Fail(EZdqToQfmov::eCalPack);
        const int refused = ApplyCalPack(pack, objects);
        if (refused >= 0) {
            SZdqToQfmovResult result = Fail(EZdqToQfmov::eNucUnusable);
            result.preset = refused;
            return result;
        }
    }
    // Creating the output over the input would truncate the only copy of the frames.
    CQFMOVImagerFile output;
    if (tyx::path::IsSamePath(zdqPath, qfmovPath) || !output.Create(tyx::fileSystem(), qfmovPath, objects, 0))
        return Fail(EZdqToQfmov::eCantCreate);
    const unsigned frames = movie.nFrames();
    std::vector<std::uint8_t> frame(std::size_t(movie.xPixels()) * movie.yPixels() *
                                    SampleSize(movie.GetDaType()));
    for (unsigned i = 0; i < frames; ++i) {
        std::fill(frame.begin(), frame.end(), 0);
        unsigned char preset = 0;
        tyx::reduce::CReduceObjectArray frameObjects;
        if (!movie.GetFrame(frame.data(), i, preset, frameObjects)) {
            output.Close();
            SZdqToQfmovResult result = Fail(EZdqToQfmov::eReadFrame);
            result.frame = i;
            return result;
        }
        if (!output.PutFrame(frame.data(), preset, frameObjects)) {
            output.Close();
            return Fail(EZdqToQfmov::eWrite);
        }
        if (options.progress)
            options.progress(i, frames);
        if (options.cancelled && options.cancelled()) {
            output.Close();
            return Fail(EZdqToQfmov::eCancelled);
        }
    }
    if (!output.Close())
        return Fail(EZdqToQfmov::eWrite);
    // The written file must read back whole before anyone relies on it in place of the Zdq movie.
    CQFMOVImagerFile check;
    if (!check.Open(tyx::fileSystem(), qfmovPath, 0) || check.nFrames() != frames)
        return Fail(EZdqToQfmov::eWrite);
    return {};
}

} // namespace tyx::file
