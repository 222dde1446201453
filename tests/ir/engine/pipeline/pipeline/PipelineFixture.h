#pragma once
// A fixture movie for the whole pipeline, written at run time through the imager-file library:
// UInt16 frames of a smooth pattern with a hot spot that moves a little from frame to frame, a
// factory calibration whose line meets the band radiance of -20 °C and 150 °C at 1000 and 15000
// counts (so counts and temperatures both work), and the per-frame order of calls that a
// document runs.
#include "tyx/Bitmap.h"
#include "tyx/FileSystem.h"
#include "tyx/Pixel.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/ir/Pipeline.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/Palette.h"
#include "tyx/reduce/Planck.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/test/Movie.h"
#include "tyx/test/TempDir.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace pipelinefixture {

constexpr double kBandLow = 8.0, kBandHigh = 14.0;
constexpr double kKelvinMin = 253.15, kKelvinMax = 423.15;
constexpr std::uint16_t kCountsMin = 1000, kCountsMax = 15000;

struct SMovie {
    unsigned width = 64;
    unsigned height = 48;
    unsigned frames = 3;
};

// Counts of pixel (x, y) of frame f: a diagonal ramp with a gentle ripple from about 3000 to
// 7000 counts, and a Gaussian hot spot of about 6000 counts more whose centre moves one pixel
// right per frame.
inline std::uint16_t Counts(const SMovie& m, unsigned x, unsigned y, unsigned f) {
    const double u = double(x) / double(m.width - 1), v = double(y) / double(m.height - 1);
    double c = 3000.0 + 3000.0 * (0.6 * u + 0.4 * v) + 400.0 * std::sin(6.0 * u) * std::cos(4.0 * v);
    const double cx = 0.7 * m.width + f, cy = 0.35 * m.height;
    const double r = 0.08 * m.width;
    const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    c += 6000.0 * std::exp(-d2 / (2.0 * r * r));
    return std::uint16_t(std::lround(c));
}

inline std::vector<std::uint16_t> Frame(const SMovie& m, unsigned f) {
    std::vector<std::uint16_t> s(std::size_t(m.width) * m.height);
    for (unsigned y = 0; y < m.height; ++y)
        for (unsigned x = 0; x < m.width; ++x)
            s[std::size_t(y) * m.width + x] = Counts(m, x, y, f);
    return s;
}

// The header records: source information in counts and one factory calibration for preset 0.
inline tyx::reduce::CReduceObjectArray Header(const SMovie& m) {
    tyx::reduce::CReduceObjectArray objects;
    auto info = objects.GetSourceInfo(true);
    info->valid = true;
    info->camera = "PipelineFixture";
    info->unit = tyx::unitCounts;
    info->dataType = tyx::UInt16;
    info->pixelType = tyx::DataTypeToPixelType(tyx::UInt16);
    info->imageWidth = info->frameWidth = std::uint16_t(m.width);
    info->imageHeight = info->frameHeight = std::uint16_t(m.height);
    info->adBits = 14;
    info->bandpassStart = kBandLow;
    info->bandpassEnd = kBandHigh;
    info->bandpassValid = true;
    info->presetInfo[0].available = true;
    info->presetInfo[0].calibrated = true;
    info->presetInfo[0].minTemp = kKelvinMin;
    info->presetInfo[0].maxTemp = kKelvinMax;
    auto parameters = objects.GetObjectParameters(true);
    parameters->valid = true;
    parameters->source = true;
    parameters->emissivity = 1.0f;
    parameters->estAtmTrans = 1.0f;
    parameters->editable = 0x3F; // the source fixes the transmission and the humidity
    auto cal = objects.GetObjectByType<tyx::reduce::CFeldrixFactoryCalReduceObject>(0, true);
    const double l0 = tyx::reduce::BandRadiance(kKelvinMin, kBandLow, kBandHigh);
    const double l1 = tyx::reduce::BandRadiance(kKelvinMax, kBandLow, kBandHigh);
    cal->gain = (l1 - l0) / double(kCountsMax - kCountsMin);
    cal->offset = l0 - cal->gain * kCountsMin;
    cal->countsMin = kCountsMin;
    cal->countsMax = kCountsMax;
    cal->tempMin = float(kKelvinMin);
    cal->tempMax = float(kKelvinMax);
    cal->valid = true;
    return objects;
}

// Writes the movie; false when the imager-file library refuses.
inline bool WriteMovie(const std::string& path, const SMovie& m = SMovie()) {
    std::vector<tyx::test::SMovieFrame> frames(m.frames);
    for (unsigned f = 0; f < m.frames; ++f)
        frames[f].bytes = tyx::test::SampleBytes(Frame(m, f));
    return !tyx::test::WriteMovie(path, Header(m), frames).empty();
}

// The fixture movie in a scratch folder of its own, removed with the holder. path() is empty
// when the folder or the movie could not be made.
class CTempMovie {
public:
    explicit CTempMovie(const SMovie& movie = SMovie()) : m_dir("tyx_pipeline"), m_dirPath(m_dir.path()) {
        if (!m_dir.valid())
            return;
        const std::string path = m_dir.file("fixture.zdq");
        if (WriteMovie(path, movie))
            m_path = path;
    }
    CTempMovie(const CTempMovie&) = delete;
    CTempMovie& operator=(const CTempMovie&) = delete;

    const std::string& path() const { return m_path; }
    const std::filesystem::path& dir() const { return m_dirPath; }

private:
    tyx::test::CTempDir m_dir;
    std::filesystem::path m_dirPath;
    std::string m_path;
};

// A value isotherm from minCelsius to maxCelsius (limits in the Celsius slot only).
inline tyx::reduce::SRoiPtr CelsiusIsotherm(double minCelsius, double maxCelsius) {
    tyx::reduce::SRoiPtr roi(new tyx::reduce::SRoi);
    roi->type = tyx::reduce::ROI_ISOTHERM;
    roi->isoKind = 1;
    roi->isoMin[tyx::reduce::IsoCelsius] = minCelsius;
    roi->isoMax[tyx::reduce::IsoCelsius] = maxCelsius;
    roi->isoDirty[tyx::reduce::IsoCelsius] = false;
    return roi;
}

// A colour palette: black, blue, red, yellow, white.
inline tyx::reduce::CPalette Palette() {
    tyx::reduce::CPalette palette;
    palette.AddStop(0, tyx::SRGB{0, 0, 0});
    palette.AddStop(64, tyx::SRGB{30, 0, 160});
    palette.AddStop(128, tyx::SRGB{200, 20, 60});
    palette.AddStop(192, tyx::SRGB{250, 200, 0});
    palette.AddStop(255, tyx::SRGB{255, 255, 255});
    return palette;
}

// The stages after the reduction of a frame, seeding the value ranges on the first frame, and the
// rendering into bitmap, resized to the rendered size.
inline bool RunStagesAfterReduce(tyx::ir::CPipeline& pipeline, bool first, tyx::SBitmap& bitmap) {
    if (first)
        pipeline.SeedValueRanges();
    pipeline.UpdateSegmentation();
    pipeline.UpdateStats();
    pipeline.UpdateScaledRanges();
    pipeline.UpdateScale();
    pipeline.UpdateIsotherms(tyx::ir::CIsothermUpdater::UpdateAll);
    const tyx::SSize size = pipeline.renderedSize();
    if (size.width <= 0 || size.height <= 0)
        return false;
    if (bitmap.width != std::uint32_t(size.width) || bitmap.height != std::uint32_t(size.height))
        if (!tyx::CreateBitmap(bitmap, std::uint32_t(size.width), std::uint32_t(size.height), 24))
            return false;
    return pipeline.RenderImage(bitmap);
}

// One frame in the order a document runs it: read, Reduce, on the first frame the seeding of the
// value ranges, segmentation, statistics, scaled ranges, scale, isotherms, and the rendering
// into bitmap (made at the rendered size); afterReduce, when given, runs after Reduce. False at the
// first step that fails.
inline bool RunFrame(tyx::ir::CPipeline& pipeline, unsigned frame, bool first, tyx::SBitmap& bitmap,
                     const std::function<void()>& afterReduce = {}) {
    if (!pipeline.GetFrame(frame) || !pipeline.Reduce())
        return false;
    if (afterReduce)
        afterReduce();
    return RunStagesAfterReduce(pipeline, first, bitmap);
}

} // namespace pipelinefixture
