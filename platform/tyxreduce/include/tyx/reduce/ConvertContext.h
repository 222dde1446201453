#pragma once
// The conversion context: turns a frame's counts into the output unit (radiance, temperature in
// one of four scales, object signal) with the calibration of each preset, applies the NUC and
// the bad-pixel replacement, merges the sub-frames of a superframe, and converts single values
// both ways. It reads the frame's reduce objects (source information, calibrations, corrections,
// object parameters, abatement configuration) and never writes them, except through the static
// override and restore of the object parameters.
// The Convert calls write the per-pixel status bits of PixelStatus.h.
#include "tyx/Array.h"
#include "tyx/SharedPtr.h"
#include "tyx/TempType.h"
#include "tyx/TypedBuffer.h"
#include "tyx/Types.h"
#include "tyx/reduce/ConversionModel.h"
#include "tyx/reduce/Export.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/PixelStatus.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace tyx::reduce {

class TYXREDUCE_EXPORT CConvertContext {
public:
    static constexpr unsigned kPresetCount = 8;

    CConvertContext();
    virtual ~CConvertContext();
    CConvertContext(const CConvertContext&) = delete;
    CConvertContext& operator=(const CConvertContext&) = delete;

    // The reduce objects of the frames to convert (not owned; null unbinds). The next Update
    // reads them again.
    void setReduceObjs(CReduceObjectArray* objects);
    void setReduceObjs(CReduceObjectArray& objects) { setReduceObjs(&objects); }
    CReduceObjectArray* reduceObjs() const { return m_objects; }

    // Replaces the calibration model that Update builds from the records (empty: back to the
    // records). The model serves every unit of the source.
    void SetModel(TSharedPtr<IConversionModel> model);
    // The model SetModel put in place; empty while the records' models serve. A second context
    // over the same frame takes it so that both convert with one calibration.
    TSharedPtr<IConversionModel> GetModel() const;

    // The output unit and temperature scale. False for a unit that is no output unit or a scale
    // past the four; the previous choice then stays.
    bool SetUnit(tyx::EUnit unit, tyx::ETempType scale);
    tyx::EUnit unit() const { return m_unit; }
    tyx::ETempType tempType() const { return m_scale; }
    // Appends the units this context can convert the source into (not the source's own unit,
    // nor units already listed); false when there is no source information.
    bool GetUnits(tyx::TArray<tyx::EUnit>& units);

    // Prepares the conversion of the presets whose flags are set (count flags, at most 8): reads
    // the source information, the calibrations, corrections and object parameters. False
    // without reduce objects or source information, or when the output unit needs a calibration
    // that one of the flagged presets lacks. The first flagged preset is the one that frames
    // without a preset map are converted with.
    bool Update(const bool* presets, unsigned count, unsigned flags = 0);
    // The preset that ApplyNUC and Convert without a map use.
    unsigned char currentPreset() const { return m_current; }

    // Whether a correction runs for the current preset (the configuration allows it and the
    // preset's correction has a NUC or, for the bad-pixel switch, a bad-pixel table).
    bool needToApplyNUC() const;
    // Whether the output unit differs from the source's unit (false before Update).
    bool needToConvert() const;

    // Corrects count pixels of in into out (same sample type and count; may be the same
    // buffer): gain and offset per pixel, then each bad pixel takes the corrected value of its
    // substitute. The correction tables must have count entries. The three-argument form uses
    // the current preset.
    bool ApplyNUC(const tyx::STypedData& in, const tyx::STypedData& out, std::uint32_t count);
    bool ApplyNUC(const tyx::STypedData& in, const tyx::STypedData& out, std::uint32_t count,
                  unsigned char preset);

    // Whole frame into 32-bit floats (out must be Flt32) with a status byte per pixel (status
    // may be null), all with the current preset. Without a needed conversion the values are
    // copied.
    bool Convert(const tyx::STypedData& in, const tyx::STypedData& out, std::uint8_t* status,
                 std::uint32_t count);
    // Runs body(begin, end) over pieces that together cover 0 to count once each, in any order
    // and possibly at the same time on several threads.
    using FPieces = std::function<void(
        std::uint32_t count, const std::function<void(std::uint32_t begin, std::uint32_t end)>& body)>;
    // The same whole-frame conversion with the per-pixel work of the look-up and copy roads
    // handed to pieces; every pixel gets the same value and status as by the call above.
    bool Convert(const tyx::STypedData& in, const tyx::STypedData& out, std::uint8_t* status,
                 std::uint32_t count, const FPieces& pieces);
    // The table the last call above took every value from, entry c for a pixel whose sample is the
    // 16-bit unsigned count c; null when that call ran no look-up of 16-bit unsigned samples (it
    // copied, calculated or failed). Only that call writes the tables: the entries stay as they
    // were used until it runs again.
    const float* frameValuesByCount() const;
    // Counts the samples of the whole-frame look-ups of 16-bit unsigned samples of the call above
    // as they are read, when given: per piece, table() gives the calling thread's two tables of
    // 65536 counts, one after the other, which neighbouring samples take in turn, and counted(least,
    // end) tells after it the span of the samples the piece counted. Null counts nothing. The
    // functions are held by reference and must outlive the calls.
    struct SCountAlong {
        std::function<std::uint32_t*()> table;
        std::function<void(std::uint32_t least, std::uint32_t end)> counted;
    };
    void CountSamplesAlong(const SCountAlong* along);
    // Marks the values of the whole-frame look-ups of 16-bit unsigned samples of the call above as
    // they are written, when given and the call writes status: aboveBit where a value is greater
    // than above, else belowBit where it is less than below (NaN is neither), beside the status
    // the conversion gives the pixel. Null marks nothing. Held by reference; it must outlive the
    // calls.
    struct SMarkAlong {
        float above, below;
        std::uint8_t aboveBit, belowBit;
    };
    void MarkValuesAlong(const SMarkAlong* marks);
    // Whether the last call above marked every value of its frame by the marks along.
    bool valuesMarkedAlong() const;
    // Whether the last call above wrote the status of every pixel of its frame by its look-up and
    // no status byte that excludes its pixel (kStatusExcluded): every pixel in the calibrated
    // range, none bad. False where it cannot tell so cheaply.
    bool statusExcludesNone() const;
    // Whether the whole-frame look-ups of 16-bit unsigned samples take their lines with AVX2 where
    // the processor has it (the default) or in the plain loop; both write the same bytes and
    // counts. For every context of the process.
    static void SetWideLookUps(bool on) noexcept;
    // Whether the last call above counted every sample of its frame into the tables of the count
    // along.
    bool samplesCountedAlong() const;
    // Whole frame with a preset per pixel: each pixel with its preset's correction (this form
    // applies the NUC itself) and calibration. A preset at or past 8 converts with the current
    // preset.
    bool Convert(const tyx::STypedData& in, const std::uint8_t* presetMap, const tyx::STypedData& out,
                 std::uint8_t* status, std::uint32_t count);
    // Only the listed pixels of in, into out[0 … indexCount − 1] (Flt32) and status. Indices at
    // or past pixels (when given) stop the call with false. Without pixels the caller vouches
    // for the indices, and the corrections are used only within the pixel count of the last
    // whole frame this context corrected or converted.
    bool Convert(const tyx::STypedData& in, const std::uint32_t* indices, std::uint32_t indexCount,
                 const tyx::STypedData& out, std::uint8_t* status, std::uint32_t pixels = 0xFFFFFFFFu);
    bool Convert(const tyx::STypedData& in, const std::uint8_t* presetMap, const std::uint32_t* indices,
                 std::uint32_t indexCount, const tyx::STypedData& out, std::uint8_t* status,
                 std::uint32_t pixels = 0xFFFFFFFFu);

    // Merges the sub-frames (8 entries; empty ones are missing presets) of count pixels into out
    // (the sub-frames' type): each pixel from the first preset in the abatement order whose
    // counts lie within that preset's limits, or from the last present preset in that order
    // when none does. presetMap (may be null) receives the chosen preset per pixel.
    bool Abate(const tyx::STypedData* subframes, std::uint32_t count, const tyx::STypedData& out,
               std::uint8_t* presetMap);

    // The same calls with the preset map and the status bytes as typed views of one byte per
    // pixel (UInt8 or Int8); a view of another type answers false.
    bool Convert(const tyx::STypedData& in, const tyx::STypedData& out, const tyx::STypedData& status,
                 std::uint32_t count) {
        return ByteView(status) && Convert(in, out, status.as<std::uint8_t>(), count);
    }
    bool Convert(const tyx::STypedData& in, const tyx::STypedData& presetMap, const tyx::STypedData& out,
                 const tyx::STypedData& status, std::uint32_t count) {
        return ByteView(presetMap) && ByteView(status) &&
               Convert(in, presetMap.as<const std::uint8_t>(), out, status.as<std::uint8_t>(), count);
    }
    bool Convert(const tyx::STypedData& in, const tyx::STypedData& presetMap, const std::uint32_t* indices,
                 std::uint32_t indexCount, const tyx::STypedData& out, std::uint8_t* status,
                 std::uint32_t pixels = 0xFFFFFFFFu) {
        return ByteView(presetMap) &&
               Convert(in, presetMap.as<const std::uint8_t>(), indices, indexCount, out, status, pixels);
    }
    bool Abate(const tyx::STypedData* subframes, std::uint32_t count, const tyx::STypedData& out,
               const tyx::STypedData& presetMap) {
        return ByteView(presetMap) && Abate(subframes, count, out, presetMap.as<std::uint8_t>());
    }

    // One value of the source's unit into the output unit with preset presetIn (a preset that
    // is not calibrated: the current one); presetOut is the preset used.
    bool Convert(float value, float& out, unsigned char& presetOut, unsigned char presetIn);
    // One value of the output unit back into the source's unit.
    bool ConvertBack(float value, float& out, unsigned char& presetOut, unsigned char presetIn);
    // The calibrated preset whose range, in the output unit, holds the value (the narrowest such
    // range; the nearest range when none holds it); 0 when nothing is calibrated.
    unsigned char GuessPresetFromOutput(float value);
    // Whether ConvertBack undoes Convert for the output unit.
    bool isReversable() const;

    // Object parameters. The frame's own come in with Update; ChangeObjectParameters puts
    // others in force until the next Update or change (empty: the frame's own again).
    bool canChangeObjectParameters() const;
    void ChangeObjectParameters(const CObjectParametersReduceObject& parameters);
    void ChangeObjectParameters(const TSharedPtr<CObjectParametersReduceObject>& parameters);
    const CObjectParametersReduceObject& objectParameters() const;

    // Writes the user's parameters into the array's object-parameter record (created when
    // missing); the record's own values go into saved, whose valid flag then marks that it holds
    // values to restore. A record that already holds the user's values keeps saved as it is.
    static void OverrideObjectParameters(CReduceObjectArray& objects,
                                         const TSharedPtr<CObjectParametersReduceObject>& user,
                                         CObjectParametersReduceObject& saved);
    static void OverrideObjectParameters(CReduceObjectArray* objects,
                                         const TSharedPtr<CObjectParametersReduceObject>& user,
                                         CObjectParametersReduceObject& saved);
    // Puts the saved values back when saved holds some, and clears its valid flag.
    static void RestoreObjectParameters(CReduceObjectArray& objects, CObjectParametersReduceObject& saved);
    static void RestoreObjectParameters(CReduceObjectArray* objects, CObjectParametersReduceObject& saved);

private:
    static bool ByteView(const tyx::STypedData& v) {
        return v.data && (v.type == tyx::UInt8 || v.type == tyx::Int8);
    }

    struct SData;
    std::unique_ptr<SData> m_d;
    CReduceObjectArray* m_objects = nullptr;
    tyx::EUnit m_unit = tyx::unitError;
    tyx::ETempType m_scale = tyx::eTempCelsius;
    unsigned char m_current = 0;
};

} // namespace tyx::reduce
