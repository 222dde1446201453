/*
 * Measures the mean of a region for several presets, one frame each. MeasurePresets acquires the
 * frames and looks up the correction objects; MeanOfFrame turns a single frame into float values,
 * corrected where possible, and averages them under the region's mask. A preset without a frame or
 * a mean is left out of the result, so entries must be matched by preset number and not by
 * position.
 */
#include "tyxir/usercal/internal/CalPointMeasure.h"

#include "tyx/ir/Recorder.h"
#include "tyx/reduce/ApplyNuc.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/Stats.h"

#include <memory>
#include <vector>

namespace usercal {

bool MeanOfFrame(const tyx::STypedData& frame, std::uint32_t width, std::uint32_t height,
                 tyx::reduce::CCorrectionReduceObject* correction,
                 const tyx::reduce::CCorrectionCfgReduceObject* configuration, const tyx::reduce::SRoi& roi,
                 double& mean) {
    // A mask made for another image size would be read past its end.
    if (roi.bitmask == nullptr || roi.bitmaskWidth < std::int32_t(width) ||
        roi.bitmaskHeight < std::int32_t(height) || roi.bitmaskStride < width)
        return false;
    const std::uint32_t pixels = width * height;
    std::vector<float> values(pixels);
    bool corrected = false;
    // Tables of another size than the frame's cannot correct it: the raw values serve then.
    if (correction && configuration && std::uint32_t(correction->width) * correction->height == pixels) {
        const bool nuc = configuration->applyNUC;
        const bool bp = configuration->applyBP;
        // A switch that is off passes null for both of its tables: gain and offset go together, as
        // do the bad-pixel map and its substitutions.
        corrected = tyx::reduce::ApplyNUC(values.data(), frame, pixels, nuc ? correction->gain() : nullptr,
                                          nuc ? correction->offset() : nullptr,
                                          bp ? correction->badPixelMap() : nullptr,
                                          bp ? correction->substitutions() : nullptr, configuration->clamp,
                                          configuration->clampMin, configuration->clampMax);
    }
    // Reached with raw values when there was no usable correction or ApplyNUC answered false. Both
    // ways fill the same float array, so the statistics below need only one sample type.
    if (!corrected && !tyx::ConvertArray(tyx::STypedData(values.data(), tyx::Flt32), frame, pixels))
        return false;
    tyx::reduce::CStats stats;
    // The mask's own stride is passed because its rows may be longer than the frame's; the check
    // at the top lets a larger mask through.
    if (!tyx::reduce::GetStats(tyx::STypedData(values.data(), tyx::Flt32), width, height, roi.bitmask,
                               roi.bitmaskStride, nullptr, stats))
        return false;
    mean = stats.mean;
    return true;
}

PresetMeans MeasurePresets(tyx::ir::CRecorder* recorder, tyx::reduce::CReduceObjectArray* objects,
                           std::uint8_t mask, const tyx::reduce::SRoiPtr& roi) {
    PresetMeans means;
    if (recorder == nullptr || !roi)
        return means;
    for (int p = 0; p < 8; ++p) {
        if ((mask & (1u << p)) == 0)
            continue;
        // The unique_ptr owns the acquired buffer and frees it at the end of each pass, also on an
        // early continue, so one preset's frame is gone before the next is acquired.
        std::unique_ptr<tyx::ir::CSimpleAcquireBuffer> acquired(recorder->SimpleAcquire(1, p));
        if (!acquired || acquired->frames.empty())
            continue;
        tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject> correction;
        tyx::TSharedPtr<tyx::reduce::CCorrectionCfgReduceObject> configuration;
        // Without an object array both pointers stay empty and the raw values are averaged. The
        // shared pointers keep the objects alive while MeanOfFrame uses the plain ones.
        if (objects) {
            correction = objects->GetCorrection(static_cast<unsigned char>(p), false);
            configuration = objects->GetCorrectionCfg(false);
        }
        double mean = 0.0;
        if (MeanOfFrame(acquired->frames[0].data, acquired->width, acquired->height, correction.get(),
                        configuration.get(), *roi, mean))
            means.push_back({p, mean});
    }
    return means;
}

} // namespace usercal
