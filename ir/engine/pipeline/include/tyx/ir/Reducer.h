#pragma once
// tyx::ir::CReducer, the first stage of a pipeline: corrects (NUC, bad pixels), abates and
// converts the raw frame of the frame buffers into the output unit, runs the user's filter chain
// over the result so that `final` holds the image every later stage reads, re-converts the
// regions that carry their own emissivity or distance, converts single values between the
// source's base unit and the output unit through the filters, and searches the emissivity at
// which a region's mean meets a known temperature.
//
// Used on the pipeline's thread only; it takes no lock.
#include "tyx/Array.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/TempType.h"
#include "tyx/TypedBuffer.h"
#include "tyx/Types.h"
#include "tyx/XMLFile.h"
#include "tyx/ir/ImageData.h"
#include "tyx/ir/ImageFilter.h"
#include "tyx/reduce/ConvertContext.h"
#include "tyx/reduce/Roi.h"
#include "tyxir/Export.h"

#include <cstdint>

namespace tyx::ir {

namespace detail {
class CFrameCounts;
} // namespace detail
class CSegmentationUpdater;

class TYXIR_EXPORT CReducer : public tyx::reduce::CConvertContext {
public:
    CReducer(tyx::SImageData* imageData, tyx::reduce::CRoiList* rois);
    ~CReducer() override;
    CReducer(const CReducer&) = delete;
    CReducer& operator=(const CReducer&) = delete;

    // The output unit and scale the user wants; the conversion takes them at the next
    // ReduceImage (the applied ones are appliedUnit/appliedTempType of the frame buffers).
    tyx::EUnit unit() const { return m_unit; }
    void setUnit(tyx::EUnit unit) {
        if (m_unit != unit)
            m_unit = unit;
    }
    tyx::ETempType temperatureType() const { return m_tempType; }
    void setTemperatureType(tyx::ETempType type) {
        if (m_tempType != type)
            m_tempType = type;
    }
    // The source's base unit first, then the units the conversion can produce; false (units
    // untouched) without source information.
    bool GetUnits(tyx::TArray<tyx::EUnit>& units);

    // Corrections of the frame: bit n set for preset n.
    unsigned char hasNUCMask();
    unsigned char hasBPMask();
    bool hasNUC() { return hasNUCMask() != 0; }
    bool hasBP() { return hasBPMask() != 0; }
    bool applyNUC();
    void setApplyNUC(bool apply);
    bool applyBP();
    void setApplyBP(bool apply);

    // Where ReduceImage counts the 16-bit samples as its look-up reads them, for the scale stage to
    // take per count (handed on through the frame's hand-offs); null counts nothing.
    void CountSamplesInto(detail::CFrameCounts* store) { m_countStore = store; }
    // The segmentation stage whose marks ReduceImage makes along as its look-up writes the values,
    // where nothing changes them after it (handed on through the frame's hand-offs); null marks
    // nothing.
    void MarkSegmentationFor(const CSegmentationUpdater* segmentation) { m_segmentation = segmentation; }
    // Conversion and filter chain; false when no conversion is possible.
    bool ReduceImage();
    // The filter chain alone, over the converted image of the last ReduceImage.
    void RunFilterChain();
    // ReduceImage, then every region from index 1.
    bool Reduce();
    void ReduceRois();
    void ReduceRoi(unsigned int i);

    // One value of the base unit into the output unit, through the active filters.
    bool BaseToOutput(float value, float& out, unsigned char& presetOut, unsigned char presetIn);
    // One value of the output unit back through the reversible active filters into the base unit.
    bool OutputToBase(float value, float& out, unsigned char& presetOut, unsigned char presetIn);
    unsigned char GuessPresetFromOutput(float value);
    bool isReversable();
    // Gives the conversion the frame's own object parameters again.
    void ChangeBackToImageObjectParameters();

    // The emissivity (a multiple of 1/10000) at which region roi's mean comes nearest to the
    // known temperature (output unit), and that mean; the region's starting emissivity when no
    // step comes strictly nearer. False, outputs untouched, for region 0, an index out of range,
    // an isotherm, a frame without source information, or a region the conversion cannot take.
    bool CalcEmissivity(unsigned int roi, float knownTemperature, float& emissivity, float& meanTemperature);
    // The mean of the listed pixels of data converted at the emissivity and distance by context,
    // leaving out pixels marked outside the segmentation range; 0 when none is left, NaN when
    // the conversion failed.
    float CalcMeanTempWithEmissivity(tyx::STypedData data, tyx::TArray<float>& values,
                                     tyx::TArray<unsigned int>& indices, tyx::TArray<unsigned char>& status,
                                     float emissivity, float distance, tyx::reduce::CConvertContext& context);

    // The filter chain.
    bool filtersEnabled() const { return m_filtersEnabled; }
    void setFiltersEnabled(bool enabled);
    // Enabled and at least one filter active.
    bool filtersActive() const;
    // 0 ready, 1 filling or changed since the last run, 2 a filter failed.
    unsigned int filterStatus() const { return m_status; }
    void AddFilter(tyx::TSharedPtr<IImageFilter> filter);
    void RemoveFilter(tyx::TSharedPtr<IImageFilter> filter);
    void MoveFilter(tyx::TSharedPtr<IImageFilter> filter, int step);
    // A new reference to filter i; raises the array's out-of-range error past the count.
    tyx::TSharedPtr<IImageFilter> filterAt(unsigned int i);
    unsigned int numFilters() const { return m_chain.size(); }
    bool SaveFilterChain(tyx::CXMLFile& xml, tyx::CString documentPath);
    bool LoadFilterChain(tyx::CXMLFile& xml, tyx::CString documentPath);

private:
    // Bit n set when preset n's correction has one of the tables.
    unsigned char CorrectionMask(std::uint32_t tables);
    // A value of the filtered image back through the active reversible filters, last first.
    float ReverseThroughChain(float value);
    // CalcMeanTempWithEmissivity that also tells whether the conversion ran.
    bool MeanWithEmissivity(tyx::STypedData data, tyx::TArray<float>& values,
                            tyx::TArray<unsigned int>& indices, tyx::TArray<unsigned char>& status,
                            float emissivity, float distance, tyx::reduce::CConvertContext& context,
                            float& mean);
    // The index of the first element that is filter, marking the chain as changed; false, with
    // nothing marked, when the chain holds no such element.
    bool FindToEdit(const tyx::TSharedPtr<IImageFilter>& filter, std::uint64_t& index);

    tyx::SImageData* m_imageData;
    tyx::reduce::CRoiList* m_rois;
    tyx::EUnit m_unit = tyx::unitError;
    tyx::ETempType m_tempType = tyx::eTempCelsius;
    tyx::TArray<tyx::TSharedPtr<IImageFilter>> m_chain;
    bool m_filtersEnabled = true;
    tyx::TArray<tyx::TSharedPtr<IImageFilter>> m_retired;
    unsigned int m_status = 0;
    // The store the samples are counted into (CountSamplesInto), and the conversion's way to it.
    detail::CFrameCounts* m_countStore = nullptr;
    SCountAlong m_countAlong;
    const CSegmentationUpdater* m_segmentation = nullptr;
};

} // namespace tyx::ir
