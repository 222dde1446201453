#pragma once
// tyx::SImageData, the frame buffers of one pipeline: the raw frame, the NUC result, the
// converted and filtered views, the sub-frames of a superframe, the per-pixel preset map and
// status mask, and the frame's reduce objects. A source (file player, live source) fills it; the
// stages of the pipeline read and write it on the pipeline's thread.
#include "tyx/DataType.h"
#include "tyx/SharedPtr.h"
#include "tyx/TempType.h"
#include "tyx/TypedBuffer.h"
#include "tyx/Types.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyxir/Export.h"

#include <cstdint>
#include <vector>

namespace tyx {

struct TYXIR_EXPORT SImageData {
    // Buffer layouts of AllocBuffers.
    enum EAllocMode : int {
        allocPlain = 0,
        allocPresetMap = 1,
        allocSuperframe = 3, // preset map and the eight sub-frame buffers
    };
    static constexpr int kSubframes = 8;

    STypedData original;
    STypedData corrected;
    STypedData nucBuffer;
    STypedData converted;
    STypedData convertBuffer; // Flt32
    STypedData filtered;
    STypedData final;
    STypedData subframes[kSubframes];
    bool subframeValid[kSubframes] = {};
    // One byte per pixel each; empty until a layout asks for them.
    std::vector<std::uint8_t> presetMap;
    std::vector<std::uint8_t> status;

    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint32_t numPixels = 0;
    tyx::reduce::CReduceObjectArray reduceObjects;
    EDataType dataType = DataTypeError;
    EUnit appliedUnit = unitError;
    ETempType appliedTempType = eTempCelsius;
    std::uint8_t preset = 0;
    bool abated = false;
    bool isSuperframe = false;
    std::uint64_t frameNumber = 0;

    // What one stage of a frame hands to a later stage of the same frame, each taken only where
    // the later stage would compute exactly the same figures itself. The reducer sets it; a frame
    // read, a new layout and the next reduction clear it.
    struct SHandOffs {
        // When not null, every value of final is valuesByCount[c] for the pixel's 16-bit unsigned
        // count c in corrected: the frame was converted through that table and nothing changed a
        // value after it. The scale stage then works per count rather than per pixel.
        const float* valuesByCount = nullptr;
        // Set with valuesByCount where the reduction also counted corrected's counts as it read them,
        // into the store of per-count tables the scale stage gave it: the scale stage then takes
        // those counts rather than counting the frame again. It counts every pixel, whatever its
        // status, as the scale stage's own count does.
        bool samplesCounted = false;
        // Set where the reduction also marked final's values in the status as it wrote them, by
        // the segmentation's bounds of the frame's unit as CSegmentationUpdater::FloatBounds gave
        // them: the segmentation stage then marks nothing itself while its bounds are the same
        // floats. Taken once: the stage clears it, as does a clearing of the marks.
        bool segmentationMarked = false;
        float segmentationAbove = 0.0f, segmentationBelow = 0.0f;
        // Set where the reduction wrote no status byte that excludes its pixel from the
        // statistics (none out of the calibrated range, none bad): the statistics then walk the
        // frame as one without status, which gives the same figures. Whatever sets such a bit
        // after the reduction clears it.
        bool statusExcludesNone = false;
    } handOffs;

    SImageData() = default;
    SImageData(const SImageData&) = delete;
    SImageData& operator=(const SImageData&) = delete;

    // Sizes the buffers for a frame of width x height samples of the type. Buffers whose type and
    // pixel count are unchanged are kept (their contents too). Views are reset to the plain road:
    // corrected and converted on original, filtered and final on converted. False, with nothing
    // changed, for an invalid type or a mode other than 0, 1 and 3.
    bool AllocBuffers(std::uint16_t width, std::uint16_t height, EDataType type, int mode);
    // Releases every buffer and returns to the initial state.
    void FreeBuffers();

    // Byte view of the status mask, null while there is none.
    std::uint8_t* statusMask() noexcept { return status.empty() ? nullptr : status.data(); }

private:
    TSharedPtr<ITypedBuffer> m_original;
    TSharedPtr<ITypedBuffer> m_nuc;
    TSharedPtr<ITypedBuffer> m_convert;
    TSharedPtr<ITypedBuffer> m_subframes[kSubframes];
};

} // namespace tyx
