#pragma once
// Corrections and calibrations with values of their own, for the tests, peers and benchmarks of
// the live source's correction files.
#include "tyx/NormFile.h"
#include "tyx/RCalFile.h"
#include "tyx/reduce/CorrectionReduceObject.h"

#include <cstdint>

namespace tyx::ir::test {

// A correction of width × height with the flagged tables, its values drawn from seed; null when
// the tables cannot be made.
inline tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject> MakeCorrection(std::uint16_t width,
                                                                            std::uint16_t height,
                                                                            std::uint8_t preset,
                                                                            std::uint32_t flags, int seed) {
    tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject> c(new tyx::reduce::CCorrectionReduceObject);
    if (!c->Create(width, height, preset, flags))
        return {};
    c->valid = true;
    const std::size_t n = std::size_t(width) * height;
    for (std::size_t i = 0; i < n; ++i) {
        if (c->gain())
            c->gain()[i] = 1.0f + float((i * 7 + seed) % 13) / 64.0f;
        if (c->offset())
            c->offset()[i] = std::int16_t(int((i * 5 + seed) % 41) - 20);
        if (c->badPixelMap())
            c->badPixelMap()[i] = (i + seed) % 17 == 0 ? 1 : 0;
    }
    if (c->badPixelMap())
        tyx::CNormFile::SetupBPSubs(c->badPixelMap(), c->substitutions(), width, height);
    return c;
}

// A one-page calibration of two points with a slant range and a field of view.
inline tyx::CRCalFile MakeCalibration(double slantRange) {
    tyx::CRCalFile cal;
    const auto page = cal.AddPage();
    page->AddPoint(300.0, 1.0, 1000.0, tyx::CRCalFile::EReflectedRadianceType(0), 1.0, 293.0, 0.0, true);
    page->AddPoint(350.0, 1.0, 3000.0, tyx::CRCalFile::EReflectedRadianceType(0), 1.0, 293.0, 0.0, true);
    cal.slantRange = slantRange;
    cal.slantRangeValid = true;
    cal.fovHorizontal = 1200.0;
    cal.fovVertical = 900.0;
    cal.fovValid = true;
    return cal;
}

} // namespace tyx::ir::test
