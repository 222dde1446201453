#pragma once
// Regions of interest. A region is a shape given by points in image coordinates: pixel (i, j)
// covers [i, i + 1) x [j, j + 1), so its centre is (i + 0.5, j + 0.5). One rule decides the
// pixels of a shape for drawing, hit tests, statistics and profiles: a pixel belongs to an area
// when its centre lies inside it (edges of rectangles and ellipses: the left and top edges
// belong, the right and bottom ones do not; polygons by the even-odd rule), and a line takes the
// pixels that the Bresenham rasteriser visits between the pixels that hold its end points.
// CRoiList keeps the regions of one image; region 0 is the whole image.
#include "tyx/Array.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/Types.h"
#include "tyx/reduce/Export.h"
#include "tyx/reduce/ReduceFields.h"
#include "tyx/reduce/Stats.h"
#include "tyx/reduce/Units.h"

#include <cstdint>

namespace tyx {
class IFile;
class CXMLFile;
} // namespace tyx

namespace tyx::reduce {

enum ERoiType : std::uint32_t {
    ROI_RECT = 0,               // points 0 and 1: opposite corners
    ROI_ELLIPSE = 1,            // points 0 and 1: corners of the bounding box
    ROI_LINE = 2,               // points 0 and 1: end points
    ROI_CURSOR = 3,             // point 0
    ROI_MULTI_LINE = 4,         // the vertices in order
    ROI_POLYGON = 5,            // the vertices; closed
    ROI_FREEHAND = 6,           // like a polygon
    ROI_ISOTHERM = 7,           // the mask comes from UpdateIsothermBitmask or an index band
    ROI_MEASUREMENT_CURSOR = 8, // point 0
    ROI_SQUARE = 9,             // like a rectangle
    ROI_CIRCLE = 10,            // like an ellipse
    ROI_CROSSHAIR = 11,         // point 0
    ROI_IMAGE = 100,            // every pixel
};

struct TYXREDUCE_EXPORT SRoiPoint {
    double x = 0.0;
    double y = 0.0;
    friend TYXREDUCE_EXPORT bool operator==(const SRoiPoint&, const SRoiPoint&) = default;
};

// The fields of a region; SRoi adds the operations and keeps bitmask pointing into its storage.
struct TYXREDUCE_EXPORT SRoiData {
    tyx::CString name;
    bool drawName = true;
    bool drawMinMaxMarkers = false;
    std::uint32_t namePos = 0;
    std::uint32_t color = 0xFF00FF00u; // red bits 0-7, green 8-15, blue 16-23, alpha 24-31
    std::int32_t paletteIndex = -1;    // negative: the custom colour
    ERoiType type = ROI_RECT;
    bool useEmissivity = false;
    double emissivity = 1.0;
    bool useDistance = false;
    double distance = 1.0; // m
    tyx::TArray<SRoiPoint> points;
    // One byte per image pixel, non-zero inside: byte y * bitmaskStride + x.
    std::uint8_t* bitmask = nullptr;
    std::int32_t bitmaskWidth = 0;
    std::int32_t bitmaskHeight = 0;
    std::uint32_t bitmaskStride = 0;
    // Isotherms: kind 0 compares palette indices with [isoLowIndex, isoHighIndex], kind 1 values
    // with [isoMin[u], isoMax[u]] of the current isotherm unit u.
    std::uint32_t isoKind = 1;
    double isoMin[kIsothermUnitCount] = {};
    double isoMax[kIsothermUnitCount] = {};
    bool isoUseMin = true;
    bool isoUseMax = true;
    bool isoDirty[kIsothermUnitCount] = {true, true, true, true, true, true, true, true};
    bool isoInverted = false;
    std::uint8_t isoLowIndex = 0;
    std::uint8_t isoHighIndex = 255;
    double isoMinFraction = 0.0; // the limits as fractions of the image range
    double isoMaxFraction = 1.0;
    double isoScaledMin = 0.0; // the limits as positions on the current scale
    double isoScaledMax = 0.0;
    std::uint32_t bitmaskImageSize[2] = {0, 0}; // width, height of the image
    tyx::TArray<SRoiPoint> pointsCopy;
    // The region's own converted samples (own emissivity or distance): pixel indices y * width
    // + x, values and status bytes, and the centre computed from them.
    bool ownObjParApplied = false;
    tyx::TArray<unsigned int> roiIndices;
    tyx::TArray<float> roiValues;
    tyx::TArray<std::uint8_t> roiStatus;
    tyx::TArray<unsigned int> centerIndices;
    double centerValue = 0.0;
    std::uint8_t centerValid = 0;
    double centerPos[2] = {0.0, 0.0};
    // Extent of a line in pixels (|dx| + 1, |dy| + 1), from UpdateBitmask.
    std::int32_t lineExtent[2] = {0, 0};
    CStats stats;
    std::uint32_t onImageStat = 0;

    // The backing store of bitmask.
    tyx::TArray<std::uint8_t> bitmaskStorage;
};

struct TYXREDUCE_EXPORT SRoi : SRoiData {
    SRoi() = default;
    SRoi(const SRoi& other) : SRoiData(other) { Rebind(); }
    SRoi& operator=(const SRoi& other) {
        SRoiData::operator=(other);
        Rebind();
        return *this;
    }

    // The image the mask covers; the mask is rebuilt at that size.
    void SetImageSize(std::uint32_t width, std::uint32_t height);
    // Rebuilds the mask from points for the image size (isotherms: only sized and cleared when
    // the size changed). Shapes partly outside the image keep their inside pixels; shapes
    // without enough points, or of zero size, select no pixel.
    void UpdateBitmask();
    // Whether a pixel belongs to the region by the mask (false outside the image).
    bool Contains(std::int32_t x, std::int32_t y) const;
    // Number of pixels in the mask.
    std::uint32_t CountPixels() const;
    // Indices y * width + x of the mask's pixels, in row order, for an image of width x height
    // (the mask is rebuilt first when its image size differs).
    void GetIndicies(std::uint32_t width, std::uint32_t height, tyx::TArray<unsigned int>& indices);
    // The index of the centre pixel (the region pixel nearest to the mean position of its
    // pixels) into centerIndices and into indices; none for an empty region.
    void GetCenterIndicies(std::uint32_t width, std::uint32_t height, tyx::TArray<unsigned int>& indices);
    void GetCenterIndicies(std::uint32_t width, std::uint32_t height) {
        GetCenterIndicies(width, height, centerIndices);
    }
    // The centre value and position from the own samples (roiIndices, roiValues) and
    // centerIndices; centerValid says whether a sample was found.
    void GetCenter();
    // Marks every isotherm unit's limits as to be recomputed except unit's.
    void MarkAllAsDityExcept(EIsothermUnit unit);
    // The sample points of a line or multi-line region in order, one run per segment (both end
    // pixels included, each count at least 1), clamped into the image. Other kinds: none.
    void GetLineProfilePoints(tyx::TArray<tyx::SPoint>& points, tyx::TArray<unsigned int>& counts) const;
    // Copies the mask into bytes (width x height, no padding; 0 or 1); false without a mask.
    bool ExportBitmask(tyx::TArray<std::uint8_t>& bytes) const;
    // Writes the mask as an 8-bit grey PNG (255 inside, 0 outside); false without a mask or when
    // the file cannot be written.
    bool ExportBitmask(const tyx::CString& path) const;

    // The persistent fields (shape, look, isotherm settings; not the mask, samples or
    // statistics).
    void Describe(IFieldVisitor& visitor);

private:
    void Rebind() { bitmask = bitmaskStorage.empty() ? nullptr : bitmaskStorage.data(); }
};

using SRoiPtr = tyx::TSharedPtr<SRoi>;

// The regions of one image. Region 0, the whole image, is made with the list and cannot be
// removed.
class TYXREDUCE_EXPORT CRoiList {
public:
    static constexpr std::uint32_t npos = 0xFFFFFFFFu;

    CRoiList();

    // Sets the image size of every region and rebuilds their masks.
    void SetImageSize(std::uint32_t width, std::uint32_t height);
    std::uint32_t width() const { return m_width; }
    std::uint32_t height() const { return m_height; }

    std::uint32_t size() const { return static_cast<std::uint32_t>(m_rois.size()); }
    // The list's own pointer; empty past the end.
    SRoiPtr at(std::uint32_t index) const;
    SRoiPtr operator[](std::uint32_t index) const { return at(index); }
    // Appends a region (sized to the image, mask rebuilt); empty pointers are refused.
    bool add(const SRoiPtr& roi);
    // Removes a region; region 0 and absent regions: false. The active region falls back to 0.
    bool remove(std::uint32_t index);
    bool remove(const SRoiPtr& roi) { return remove(IndexOf(roi)); }
    // Removes every region but region 0.
    void clear();
    std::uint32_t IndexOf(const SRoiPtr& roi) const;
    std::uint32_t IndexOf(const SRoi* roi) const;

    SRoiPtr activeRoi() const { return at(m_active); }
    std::uint32_t activeIndex() const { return m_active; }
    // A region not in the list leaves the active region as it is.
    void setActiveRoi(const SRoiPtr& roi);

    const SRoiPtr* begin() const { return m_rois.begin(); }
    const SRoiPtr* end() const { return m_rois.end(); }

    // Writes region index, or every region but region 0 for npos, as a region file.
    bool Save(const tyx::CString& path, std::uint32_t index = npos) const;
    bool Save(tyx::TSharedPtr<tyx::IFile> file, std::uint32_t index = npos) const;
    // Appends the regions of a region file but a whole-image one; false (list unchanged) for a
    // damaged file.
    bool Load(const tyx::CString& path);
    bool Load(tyx::TSharedPtr<tyx::IFile> file);
    // The same as text (a region file in memory).
    tyx::CString SaveToString(std::uint32_t index = npos) const;
    bool LoadFromString(const tyx::CString& text);
    // An element "roiList" holding one "roi" child per region (region index only, or every
    // region but region 0 for npos), each with one attribute per persistent field, inserted at
    // the document's insertion point.
    bool SaveXml(tyx::CXMLFile& xml, std::uint32_t index = npos) const;
    // Reads the "roiList" element that is current; replaces every region but region 0.
    bool LoadXml(tyx::CXMLFile& xml);

private:
    tyx::TArray<SRoiPtr> m_rois;
    std::uint32_t m_active = 0;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
};

} // namespace tyx::reduce
