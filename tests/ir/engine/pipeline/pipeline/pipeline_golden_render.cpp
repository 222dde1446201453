// Renders the fixture movie through the whole pipeline once per scale mode and per level-and-span
// mode and writes each picture as a PNG into the folder given as the only argument; the golden
// comparison (pipeline_golden.py) checks them against the committed pictures.
//
// Each case runs on a pipeline of its own: frame 0 as a document's first frame (the value ranges
// seeded), then the case's settings as a user would make them, then frame 2, whose picture is
// written.
#include "PipelineFixture.h"

#include "tyx/File.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace tyx;
using namespace tyx::ir;

namespace {

enum EExtra { None, ActiveRoi, ManualRange, Segmentation, Isotherm, CustomScale };

struct SCase {
    const char* name;
    EScaleMode mode;
    ELevelAndSpan levelAndSpan;
    EExtra extra;
};

const SCase kCases[] = {
    {"pe", SCALE_PE, LS_FROM_IMAGE, None},
    {"linear_from_image", SCALE_LINEAR, LS_FROM_IMAGE, None},
    {"custom", SCALE_CUSTOM, LS_FROM_IMAGE, CustomScale},
    {"red", SCALE_RED, LS_FROM_IMAGE, None},
    {"green", SCALE_GREEN, LS_FROM_IMAGE, None},
    {"blue", SCALE_BLUE, LS_FROM_IMAGE, None},
    {"rgb", SCALE_RGB, LS_FROM_IMAGE, None},
    {"dde", SCALE_DDE, LS_FROM_IMAGE, None},
    {"ape", SCALE_APE, LS_FROM_IMAGE, None},
    {"linear_from_active_roi", SCALE_LINEAR, LS_FROM_ACTIVE_ROI, ActiveRoi},
    {"linear_manual", SCALE_LINEAR, LS_MANUAL, ManualRange},
    {"linear_from_segmentation", SCALE_LINEAR, LS_FROM_SEGMENTATION, Segmentation},
    {"pe_isotherm", SCALE_PE, LS_FROM_IMAGE, Isotherm},
};

void ApplyExtra(CPipeline& pipeline, const SCase& c) {
    switch (c.extra) {
    case ActiveRoi: {
        // A rectangle around the hot spot: the scale spans the spot's values alone.
        reduce::SRoiPtr roi(new reduce::SRoi);
        roi->type = reduce::ROI_RECT;
        roi->points.push_back(reduce::SRoiPoint{36.0, 8.0});
        roi->points.push_back(reduce::SRoiPoint{56.0, 26.0});
        pipeline.rois()->add(roi);
        pipeline.rois()->setActiveRoi(roi);
        pipeline.SetLevelAndSpan(c.levelAndSpan, 0.0, 0.0);
        break;
    }
    case ManualRange:
        pipeline.SetLevelAndSpan(c.levelAndSpan, 20.0, 60.0);
        break;
    case Segmentation:
        pipeline.SetLevelAndSpan(c.levelAndSpan, 0.0, 0.0);
        pipeline.SetSegmentation(true, 25.0, 55.0);
        pipeline.ClearSegmentation();
        break;
    case Isotherm: {
        // A value isotherm over the hot spot's upper part, in the current unit (Celsius).
        reduce::SRoiPtr roi = pipelinefixture::CelsiusIsotherm(70.0, 200.0);
        roi->color = 0xFF20E020u;
        pipeline.rois()->add(roi);
        break;
    }
    case CustomScale: {
        // A scale that spends most of its colours on the cool background.
        double scale[257];
        for (int k = 0; k <= 256; ++k) {
            const double t = double(k) / 256.0;
            scale[k] = 10.0 + 120.0 * t * t;
        }
        pipeline.setScale(scale);
        break;
    }
    case None:
        break;
    }
}

bool SavePng(const SBitmap& bitmap, const std::string& path) {
    TSharedPtr<IFile> file = fileSystem()->OpenFile(CString(path.c_str()), FILE_CREATE | FILE_WRITE);
    return file && SavePNG(bitmap, file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const pipelinefixture::CTempMovie temp;
    const std::string& movie = temp.path();
    if (movie.empty()) {
        std::fprintf(stderr, "cannot write the fixture movie\n");
        return 1;
    }
    int failures = 0;
    reduce::CPalette palette = pipelinefixture::Palette();
    for (const SCase& c : kCases) {
        CPipeline pipeline(nullptr, nullptr);
        SBitmap bitmap;
        InitBitmap(bitmap);
        bool ok = pipeline.Open(CString(movie.c_str()));
        pipeline.setUnit(unitTemperatureFactory);
        pipeline.setTemperatureType(eTempCelsius);
        pipeline.SetPalette(&palette);
        pipeline.SetScaleOptions(c.mode, 2, 5, 0, false);
        ok = ok && pipelinefixture::RunFrame(pipeline, 0, true, bitmap);
        if (ok)
            ApplyExtra(pipeline, c);
        ok = ok && pipelinefixture::RunFrame(pipeline, 2, false, bitmap);
        const std::string path = (out / (std::string(c.name) + ".png")).string();
        ok = ok && SavePng(bitmap, path);
        if (!ok) {
            std::fprintf(stderr, "%s: rendering failed\n", c.name);
            ++failures;
        }
        DestroyBitmap(bitmap);
    }
    return failures ? 1 : 0;
}
