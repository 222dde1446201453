#pragma once
// tyx::ir::CSegmentationUpdater, the segmentation stage: marks the pixels of the final image that
// lie above (status bit 0x08) or below (0x10) the segmentation range of the frame's unit.
#include "tyx/XMLFile.h"
#include "tyx/ir/DataRange.h"
#include "tyx/ir/ImageData.h"
#include "tyxir/Export.h"

namespace tyx::ir {

constexpr std::uint8_t kStatusAboveSegmentation = 0x08;
constexpr std::uint8_t kStatusBelowSegmentation = 0x10;

// Sets the two bits in mask for the width x height pixels of image: 0x08 for value > max, else
// 0x10 for value < min; NaN and values on a bound stay unmarked. UInt64, RGB and other types
// leave the mask untouched.
TYXIR_EXPORT void GetSegmentation(std::uint8_t* mask, tyx::STypedData image, int width, int height,
                                  double min, double max);

// Clears the two bits in the n bytes of status.
TYXIR_EXPORT void ClearSegmentationMarks(std::uint8_t* status, std::size_t n);

class TYXIR_EXPORT CSegmentationUpdater {
public:
    explicit CSegmentationUpdater(tyx::SImageData* imageData) : m_imageData(imageData) {}

    DataRange* range() { return &m_range; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled) {
        if (m_enabled != enabled)
            m_enabled = enabled;
    }
    double minValue() const;
    double maxValue() const;
    void setMinValue(double v);
    void setMaxValue(double v);
    bool SetForUnit(tyx::reduce::EIsothermUnit u, double min, double max) {
        m_range.SetRange(u, min, max, false);
        return true;
    }
    bool IsSetForUnit(tyx::reduce::EIsothermUnit u) const { return m_range.IsSet(u); }
    bool IsSetForCurrentUnit() const { return m_range.IsSet(m_currentUnit); }
    bool SetImageRange(double imageMin, double imageMax) {
        return m_range.UpdateScaled(m_currentUnit, imageMin, imageMax);
    }
    bool SetFromImageRange(double imageMin, double imageMax) {
        m_range.SetRangeFromScaled(m_currentUnit, imageMin, imageMax);
        return true;
    }
    tyx::reduce::EIsothermUnit currentUnit() const { return m_currentUnit; }

    // The floats Update compares the frame's float values with in unit u: a value is above the
    // range when greater than above, below it when less than below. False while it is disabled.
    bool FloatBounds(tyx::reduce::EIsothermUnit u, float& above, float& below) const;

    // Marks the final image, unless the reduction of the frame marked it along by the same bounds
    // (the frame's hand-offs); marks it reduced along by others or while disabled are cleared.
    void Update();

    // The "segmentation" element of the workspace: flag, scaled pair and one "segmentationValue"
    // per unit that holds a range. SaveXml inserts it after the file's current element.
    bool SaveXml(tyx::CXMLFile& file) const;
    // Reads the element at the file's current node; false, with nothing changed, when the node is
    // missing or not "segmentation".
    bool LoadXml(tyx::CXMLFile& file);

private:
    tyx::SImageData* m_imageData;
    bool m_enabled = false;
    DataRange m_range;
    tyx::reduce::EIsothermUnit m_currentUnit = tyx::reduce::IsoRadiance;
};

} // namespace tyx::ir
