// Regions of interest: masks, indices, line points and the region list with its files.
#include "tyx/reduce/Roi.h"

#include "FieldText.h"
#include "SectionText.h"
#include "tyx/Bitmap.h"
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/XMLFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tyx::reduce {

namespace {

// Line end points beyond this many pixels from the origin are pulled in, so that a wild point
// cannot make the rasteriser walk for ever.
constexpr double kCoordinateLimit = 1048576.0;

// UpdateBitmask and GetLineProfilePoints test every point with this before any pixel conversion.
// std::clamp hands a NaN back unchanged, and casting NaN to an integer is undefined, so the clamps
// below do not cover that case.
bool finitePoint(const SRoiPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Floor, not truncation, so that a point just left of the image stays outside it: -0.5 becomes
// pixel -1, which the mask drops, where a plain cast would give pixel 0. Expects a finite value.
std::int32_t pixelOf(double v) {
    return static_cast<std::int32_t>(std::floor(std::clamp(v, -kCoordinateLimit, kCoordinateLimit)));
}

// The first pixel column i whose centre i + 0.5 is at or right of v.
// Far coordinates are pulled in first, so the conversion to an integer stays defined.
std::int64_t firstCentreAtOrAfter(double v) {
    // Used for both ends of a span, this gives half-open ranges. An edge from 1.0 to 3.0 yields
    // ceil(0.5) = 1 and ceil(2.5) = 3, so columns 1 and 2 are taken. Two shapes that share an edge
    // therefore do not both claim the pixels along it.
    return static_cast<std::int64_t>(std::ceil(std::clamp(v, -kCoordinateLimit, kCoordinateLimit) - 0.5));
}

// Visits the pixels of the Bresenham line from (x0, y0) to (x1, y1), both included.
template <class Plot>
void bresenham(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, Plot plot) {
    // dy is kept negative, so err = dx + dy holds the balance of both axes in one number. The
    // 64-bit type keeps the difference of two far 32-bit coordinates, and twice the error, from
    // overflowing.
    std::int64_t dx = std::abs(std::int64_t(x1) - x0), dy = -std::abs(std::int64_t(y1) - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    std::int64_t err = dx + dy;
    std::int64_t x = x0, y = y0;
    // From (0,0) to (3,1): dx = 3, dy = -1, err = 2, and the pixels are (0,0), (1,0), (2,1),
    // (3,1). A walk visits max(dx, |dy|) + 1 pixels. The end test stands after plot, so a line
    // whose ends coincide still gives one pixel.
    for (;;) {
        plot(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
        if (x == x1 && y == y1)
            break;
        // Taken once, before either step, because both tests must see the same error. Testing
        // again after err has changed would alter which steps are diagonal.
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

// Describe uses this to refuse a stored type number that has no meaning here. ROI_IMAGE is tested
// separately because it is not covered by the range up to ROI_CROSSHAIR.
bool knownType(std::uint32_t type) {
    return type <= ROI_CROSSHAIR || type == ROI_IMAGE;
}

} // namespace

// Redraws the mask even when the size has not changed, so the call also brings the mask up to date
// with edited points.
void SRoi::SetImageSize(std::uint32_t width, std::uint32_t height) {
    bitmaskImageSize[0] = width;
    bitmaskImageSize[1] = height;
    UpdateBitmask();
}

// Redraws the mask from type and points: one byte per pixel, row by row, 1 for selected. It has to
// run after any change to the points, the type or the image size, since the readers of the mask do
// not check whether it is current.
void SRoi::UpdateBitmask() {
    const std::uint32_t w = bitmaskImageSize[0], h = bitmaskImageSize[1];
    const std::size_t n = std::size_t(w) * h;
    // The stride is compared as well as the byte count, since 4 x 6 and 6 x 4 both need 24 bytes.
    // This matters most for an isotherm, whose old mask is kept when nothing was resized and would
    // otherwise be read with the wrong row length.
    const bool resized = bitmaskStorage.size() != n || bitmaskStride != w;
    if (resized) {
        bitmaskStorage.clear();
        bitmaskStorage.resize(n);
    }
    bitmaskWidth = static_cast<std::int32_t>(w);
    bitmaskHeight = static_cast<std::int32_t>(h);
    bitmaskStride = w;
    // Comes after the resize, because that can move the storage and bitmask has to refer to the
    // new place. It also comes before the early returns, so that isotherms and empty images are
    // bound too.
    Rebind();
    if (type == ROI_ISOTHERM)
        return; // the isotherm updater writes the mask
    std::fill(bitmaskStorage.begin(), bitmaskStorage.end(), std::uint8_t(0));
    // Only ROI_LINE sets an extent further down, so every other shape drawn here ends with 0 x 0.
    lineExtent[0] = lineExtent[1] = 0;
    if (n == 0)
        return;
    std::uint8_t* mask = bitmaskStorage.data();
    auto plot = [&](std::int32_t x, std::int32_t y) {
        // Lines and cursors may lie partly or wholly off the image, and those pixels are dropped.
        // The signs are tested first, as a negative value cast to unsigned would become a huge
        // one.
        if (x >= 0 && y >= 0 && std::uint32_t(x) < w && std::uint32_t(y) < h)
            mask[std::size_t(y) * w + std::uint32_t(x)] = 1;
    };
    for (const SRoiPoint& p : points) {
        if (!finitePoint(p))
            return; // a shape with an undefined point selects nothing
    }
    switch (type) {
    case ROI_IMAGE:
        std::fill(bitmaskStorage.begin(), bitmaskStorage.end(), std::uint8_t(1));
        break;
    case ROI_RECT:
    case ROI_SQUARE: {
        // Two opposite corners define the shape, in any order, as min and max sort them below.
        // With fewer points the mask stays empty, and points past the second are ignored.
        if (points.size() < 2)
            break;
        const double x0 = std::min(points[0].x, points[1].x), x1 = std::max(points[0].x, points[1].x);
        const double y0 = std::min(points[0].y, points[1].y), y1 = std::max(points[0].y, points[1].y);
        const std::int64_t left = std::max<std::int64_t>(0, firstCentreAtOrAfter(x0));
        const std::int64_t right = std::min<std::int64_t>(w, firstCentreAtOrAfter(x1));
        const std::int64_t top = std::max<std::int64_t>(0, firstCentreAtOrAfter(y0));
        const std::int64_t bottom = std::min<std::int64_t>(h, firstCentreAtOrAfter(y1));
        // Left and top are included, right and bottom are not. A rectangle that covers no pixel
        // centre, or lies off the image, gives left >= right or top >= bottom and the loops do not
        // run.
        for (std::int64_t y = top; y < bottom; ++y)
            for (std::int64_t x = left; x < right; ++x)
                mask[std::size_t(y) * w + std::size_t(x)] = 1;
        break;
    }
    case ROI_ELLIPSE:
    case ROI_CIRCLE: {
        if (points.size() < 2)
            break;
        const double x0 = std::min(points[0].x, points[1].x), x1 = std::max(points[0].x, points[1].x);
        const double y0 = std::min(points[0].y, points[1].y), y1 = std::max(points[0].y, points[1].y);
        const double a = (x1 - x0) / 2.0, b = (y1 - y0) / 2.0;
        // A flat box has a zero half axis, which the distances below would divide by, so it
        // selects nothing.
        if (!(a > 0.0) || !(b > 0.0))
            break;
        const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0;
        const std::int64_t top = std::max<std::int64_t>(0, firstCentreAtOrAfter(y0));
        const std::int64_t bottom = std::min<std::int64_t>(h, firstCentreAtOrAfter(y1));
        const std::int64_t left = std::max<std::int64_t>(0, firstCentreAtOrAfter(x0));
        const std::int64_t right = std::min<std::int64_t>(w, firstCentreAtOrAfter(x1));
        for (std::int64_t y = top; y < bottom; ++y) {
            const double dy = (double(y) + 0.5 - cy) / b;
            for (std::int64_t x = left; x < right; ++x) {
                const double dx = (double(x) + 0.5 - cx) / a;
                // A pixel counts when its centre lies strictly inside the ellipse. In a box from
                // (0,0) to (4,4), a = b = 2 and the centre is (2,2): pixel (0,0) gives 0.5625 +
                // 0.5625 = 1.125 and is left out, pixel (1,0) gives 0.0625 + 0.5625 = 0.625 and is
                // taken.
                if (dx * dx + dy * dy < 1.0)
                    mask[std::size_t(y) * w + std::size_t(x)] = 1;
            }
        }
        break;
    }
    case ROI_POLYGON:
    case ROI_FREEHAND: {
        // Scanline fill by the even-odd rule: each row collects where the outline crosses the
        // height of its pixel centres and fills between pairs of crossings. An area that the
        // outline encloses twice is thus left empty.
        if (points.size() < 3)
            break;
        double minY = points[0].y, maxY = points[0].y;
        for (const SRoiPoint& p : points) {
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        const std::int64_t top = std::max<std::int64_t>(0, firstCentreAtOrAfter(minY));
        const std::int64_t bottom = std::min<std::int64_t>(h, firstCentreAtOrAfter(maxY) + 1);
        std::vector<double> crossings;
        for (std::int64_t y = top; y < bottom; ++y) {
            const double yc = double(y) + 0.5;
            crossings.clear();
            // j trails i by one and starts at the last point, so the closing edge from the last
            // point back to the first is included without the caller repeating a point.
            for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
                const SRoiPoint& p = points[j];
                const SRoiPoint& q = points[i];
                // The one-sided test counts a vertex lying exactly on yc consistently for its two
                // edges and skips horizontal edges, so q.y - p.y cannot be zero in the division. A
                // closed outline then has an even number of crossings. For the edge (0,0) to (4,4)
                // in row 1, yc is 1.5 and the crossing is at x = 1.5.
                if ((p.y > yc) != (q.y > yc))
                    crossings.push_back(p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y));
            }
            // Edges are visited in outline order, not from left to right, so the crossings must be
            // sorted before they are paired.
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
                const std::int64_t left = std::max<std::int64_t>(0, firstCentreAtOrAfter(crossings[k]));
                const std::int64_t right = std::min<std::int64_t>(w, firstCentreAtOrAfter(crossings[k + 1]));
                for (std::int64_t x = left; x < right; ++x)
                    mask[std::size_t(y) * w + std::size_t(x)] = 1;
            }
        }
        break;
    }
    case ROI_LINE:
    case ROI_MULTI_LINE: {
        if (points.size() < 2)
            break;
        // A plain line uses its first two points only; a multi-line joins each point to the next
        // and is not closed.
        const std::size_t last = type == ROI_LINE ? 1 : points.size() - 1;
        for (std::size_t i = 0; i < last; ++i)
            bresenham(pixelOf(points[i].x), pixelOf(points[i].y), pixelOf(points[i + 1].x),
                      pixelOf(points[i + 1].y), plot);
        if (type == ROI_LINE) {
            // The extent counts pixels with both ends included, before clipping to the image: x
            // from 2.3 to 5.9 covers pixels 2 to 5, which is 4. A vertical line has a horizontal
            // extent of 1, not 0.
            lineExtent[0] = std::abs(pixelOf(points[1].x) - pixelOf(points[0].x)) + 1;
            lineExtent[1] = std::abs(pixelOf(points[1].y) - pixelOf(points[0].y)) + 1;
        }
        break;
    }
    case ROI_CURSOR:
    case ROI_MEASUREMENT_CURSOR:
    case ROI_CROSSHAIR:
        if (!points.empty())
            plot(pixelOf(points[0].x), pixelOf(points[0].y));
        break;
    default:
        break;
    }
}

// Takes pixel coordinates, and anything off the mask, or a region without one, counts as not
// contained.
bool SRoi::Contains(std::int32_t x, std::int32_t y) const {
    if (!bitmask || x < 0 || y < 0 || x >= bitmaskWidth || y >= bitmaskHeight)
        return false;
    return bitmask[std::size_t(y) * bitmaskStride + std::uint32_t(x)] != 0;
}

std::uint32_t SRoi::CountPixels() const {
    std::uint32_t count = 0;
    for (std::int32_t y = 0; y < bitmaskHeight; ++y)
        for (std::int32_t x = 0; x < bitmaskWidth; ++x)
            count += bitmask[std::size_t(y) * bitmaskStride + std::uint32_t(x)] ? 1 : 0;
    return count;
}

// Lists the selected pixels in ascending order as y * width + x; at width 640, pixel (5,2) is
// 1285. The mask is redrawn only when its size differs or it is missing, so after editing points
// UpdateBitmask must be called first.
void SRoi::GetIndicies(std::uint32_t width, std::uint32_t height, TArray<unsigned int>& indices) {
    if (bitmaskImageSize[0] != width || bitmaskImageSize[1] != height || !bitmask)
        SetImageSize(width, height);
    indices.clear();
    indices.reserve(CountPixels());
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x)
            if (bitmask[std::size_t(y) * bitmaskStride + x])
                indices.push_back(y * width + x);
}

// Finds the selected pixel nearest to the mean position of all selected pixels. The mean itself
// will not do, since it can fall outside the mask, for example in a bent line. An empty mask gives
// an empty result.
void SRoi::GetCenterIndicies(std::uint32_t width, std::uint32_t height, TArray<unsigned int>& indices) {
    TArray<unsigned int> all;
    GetIndicies(width, height, all);
    indices.clear();
    if (all.empty())
        return;
    double mx = 0.0, my = 0.0;
    for (unsigned int i : all) {
        mx += double(i % width);
        my += double(i / width);
    }
    mx /= double(all.size());
    my /= double(all.size());
    unsigned int best = all[0];
    double bestDistance = -1.0;
    for (unsigned int i : all) {
        const double dx = double(i % width) - mx, dy = double(i / width) - my;
        const double d = dx * dx + dy * dy;
        // The strict comparison keeps the first of equally near pixels. For four pixels in a row
        // at x = 0 to 3 the mean is 1.5, pixels 1 and 2 are both 0.25 away squared, and 1 wins.
        // The negative start value means that no pixel has been looked at yet.
        if (bestDistance < 0.0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    indices.push_back(best);
    // The caller may pass centerIndices itself, which then holds the result already.
    if (&indices != &centerIndices) {
        centerIndices.clear();
        centerIndices.push_back(best);
    }
}

// Looks up the sample at the centre pixel. It needs centerIndices from GetCenterIndicies, and
// roiIndices and roiValues as parallel arrays numbered with the same image width. When the pixel
// is not among the samples, the position is still set but centerValid stays 0.
void SRoi::GetCenter() {
    centerValid = 0;
    centerValue = 0.0;
    const std::uint32_t width = bitmaskImageSize[0];
    if (centerIndices.empty() || width == 0)
        return;
    const unsigned int centre = centerIndices[0];
    centerPos[0] = double(centre % width);
    centerPos[1] = double(centre / width);
    const std::size_t n = std::min(roiIndices.size(), roiValues.size());
    for (std::size_t k = 0; k < n; ++k) {
        if (roiIndices[k] == centre) {
            centerValue = roiValues[k];
            centerValid = 1;
            return;
        }
    }
}

// For use when the limits have just been set in one unit: that unit's flag is cleared and all the
// others are marked as needing conversion.
void SRoi::MarkAllAsDityExcept(EIsothermUnit unit) {
    for (unsigned int u = 0; u < kIsothermUnitCount; ++u)
        isoDirty[u] = u != unit;
}

// Gives the pixels along a line in drawing order, with one count per segment; the counts add up to
// the size of out. For (0,0), (2,0), (2,2) the counts are 3 and 3, and the shared corner (2,0)
// appears twice.
void SRoi::GetLineProfilePoints(TArray<SPoint>& out, TArray<unsigned int>& counts) const {
    out.clear();
    counts.clear();
    const std::int32_t w = static_cast<std::int32_t>(bitmaskImageSize[0]);
    const std::int32_t h = static_cast<std::int32_t>(bitmaskImageSize[1]);
    if ((type != ROI_LINE && type != ROI_MULTI_LINE) || w <= 0 || h <= 0 || points.empty())
        return;
    for (const SRoiPoint& p : points) {
        if (!finitePoint(p))
            return;
    }
    auto add = [&](std::int32_t x, std::int32_t y) {
        // Pixels off the image are moved to the nearest edge, not dropped as in the mask, so each
        // segment keeps its full number of steps and out may repeat edge pixels.
        out.push_back(SPoint(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)));
    };
    if (points.size() == 1) {
        add(pixelOf(points[0].x), pixelOf(points[0].y));
        counts.push_back(1);
        return;
    }
    const std::size_t last = type == ROI_LINE ? 1 : points.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        const std::size_t before = out.size();
        bresenham(pixelOf(points[i].x), pixelOf(points[i].y), pixelOf(points[i + 1].x),
                  pixelOf(points[i + 1].y), add);
        counts.push_back(static_cast<unsigned int>(out.size() - before));
    }
}

// Copies the mask without row padding, so the result has exactly width * height bytes whatever the
// stride, with any non-zero mask byte turned into 1.
bool SRoi::ExportBitmask(TArray<std::uint8_t>& bytes) const {
    if (!bitmask || bitmaskWidth <= 0 || bitmaskHeight <= 0)
        return false;
    bytes.resize(std::size_t(bitmaskWidth) * bitmaskHeight);
    for (std::int32_t y = 0; y < bitmaskHeight; ++y)
        for (std::int32_t x = 0; x < bitmaskWidth; ++x)
            bytes[std::size_t(y) * bitmaskWidth + x] = bitmask[std::size_t(y) * bitmaskStride + x] ? 1 : 0;
    return true;
}

bool SRoi::ExportBitmask(const CString& path) const {
    TArray<std::uint8_t> bytes;
    SBitmap image;
    // The mask is fetched first, so a region without one fails before a bitmap is created.
    if (!ExportBitmask(bytes) ||
        !CreateBitmap(image, std::uint32_t(bitmaskWidth), std::uint32_t(bitmaskHeight), 8))
        return false;
    for (std::int32_t y = 0; y < bitmaskHeight; ++y)
        for (std::int32_t x = 0; x < bitmaskWidth; ++x)
            image.row(std::uint32_t(y))[x] = bytes[std::size_t(y) * bitmaskWidth + x] ? 255 : 0;
    CPropertyArray properties;
    // The result is kept in a variable so that the bitmap is destroyed whether or not saving
    // worked.
    const bool written = SaveBitmapFile(image, path, properties);
    DestroyBitmap(image);
    return written;
}

// Serves reading and writing alike, so both directions share one list of fields. The strings are
// the keys in region text and the attribute names in XML; renaming one changes the stored format.
// The mask and the measured values are not stored.
void SRoi::Describe(IFieldVisitor& v) {
    Field(v, "name", name);
    Field(v, "drawName", drawName);
    Field(v, "drawMinMaxMarkers", drawMinMaxMarkers);
    Field(v, "namePos", namePos);
    Field(v, "color", color);
    Field(v, "paletteIndex", paletteIndex);
    Field(v, "type", type);
    // Checked only on reading. Failing the visitor makes the loaders reject the whole input.
    if (v.reading() && !knownType(type))
        v.Fail();
    Field(v, "useEmissivity", useEmissivity);
    Field(v, "emissivity", emissivity);
    Field(v, "useDistance", useDistance);
    Field(v, "distance", distance);
    Field(v, "points", points);
    Field(v, "isoKind", isoKind);
    Field(v, "isoMin", isoMin);
    Field(v, "isoMax", isoMax);
    Field(v, "isoUseMin", isoUseMin);
    Field(v, "isoUseMax", isoUseMax);
    Field(v, "isoInverted", isoInverted);
    Field(v, "isoLowIndex", isoLowIndex);
    Field(v, "isoHighIndex", isoHighIndex);
    Field(v, "isoMinFraction", isoMinFraction);
    Field(v, "isoMaxFraction", isoMaxFraction);
    Field(v, "onImageStat", onImageStat);
}

// The region list.

namespace {

constexpr const char* kRoiMagic = "tyx-roi";
constexpr int kRoiVersion = 1;
// Region files are small; anything larger is not one.
constexpr std::size_t kMaxRoiFileBytes = 64u << 20;

SRoiPtr makeImageRoi() {
    SRoiPtr roi(new SRoi);
    roi->name = "Image";
    roi->type = ROI_IMAGE;
    return roi;
}

} // namespace

// Region 0 is the whole image from the start. remove and clear preserve it, and the save functions
// rely on it when they begin at index 1.
CRoiList::CRoiList() {
    m_rois.push_back(makeImageRoi());
}

void CRoiList::SetImageSize(std::uint32_t width, std::uint32_t height) {
    m_width = width;
    m_height = height;
    for (const SRoiPtr& roi : m_rois)
        roi->SetImageSize(width, height);
}

// An index past the end gives an empty pointer, so callers must test the result.
SRoiPtr CRoiList::at(std::uint32_t index) const {
    return index < m_rois.size() ? m_rois[index] : SRoiPtr();
}

bool CRoiList::add(const SRoiPtr& roi) {
    if (!roi)
        return false;
    // The region gets its mask at the list's current size before it goes in, so the regions in the
    // list share one image size.
    roi->SetImageSize(m_width, m_height);
    return m_rois.Add(roi);
}

bool CRoiList::remove(std::uint32_t index) {
    if (index == 0 || index >= m_rois.size())
        return false;
    m_rois.remove(index);
    // m_active is an index and has to follow the shift: with region 3 active, removing region 1
    // makes it 2. If the active region itself goes, the image region becomes active.
    if (m_active == index)
        m_active = 0;
    else if (m_active > index)
        --m_active;
    return true;
}

void CRoiList::clear() {
    while (m_rois.size() > 1)
        m_rois.remove(m_rois.size() - 1);
    m_active = 0;
}

// Compares identity, not content: an equal copy of a region is not found. A null pointer gives
// npos.
std::uint32_t CRoiList::IndexOf(const SRoi* roi) const {
    for (std::size_t i = 0; i < m_rois.size(); ++i) {
        if (roi && m_rois[i].get() == roi)
            return static_cast<std::uint32_t>(i);
    }
    return npos;
}

std::uint32_t CRoiList::IndexOf(const SRoiPtr& roi) const {
    return IndexOf(roi.get());
}

// A region that is not in the list leaves the active one as it was.
void CRoiList::setActiveRoi(const SRoiPtr& roi) {
    const std::uint32_t index = IndexOf(roi);
    if (index != npos)
        m_active = index;
}

CString CRoiList::SaveToString(std::uint32_t index) const {
    std::string text = std::string(kRoiMagic) + " " + std::to_string(kRoiVersion) + "\n";
    // With npos all regions but the image region are written, otherwise only the one asked for.
    // Region 0 is written solely on explicit request, by the block after the loop.
    for (std::uint32_t i = 1; i < m_rois.size(); ++i) {
        if (index != npos && index != i)
            continue;
        text += "roi\n";
        detail::CFieldTextWriter writer(text);
        m_rois[i]->Describe(writer);
        text += "end\n";
    }
    if (index == 0 && !m_rois.empty()) {
        // Region 0 may be saved alone (its look, not its shape, is of interest).
        text += "roi\n";
        detail::CFieldTextWriter writer(text);
        m_rois[0]->Describe(writer);
        text += "end\n";
    }
    return CString(text);
}

// Adds the regions to those already in the list, unlike LoadXml, which replaces them. Everything
// is parsed before the first add, so a bad section leaves the list unchanged.
bool CRoiList::LoadFromString(const CString& text) {
    std::vector<detail::SSection> sections;
    if (!detail::ParseSections(std::string(text.c_str(), text.length()), kRoiMagic, kRoiVersion, sections))
        return false;
    TArray<SRoiPtr> loaded;
    for (const detail::SSection& section : sections) {
        if (section.header.size() != 1 || section.header[0] != "roi")
            return false;
        SRoiPtr roi(new SRoi);
        detail::CFieldTextReader reader(section.values);
        roi->Describe(reader);
        if (reader.failed())
            return false;
        loaded.push_back(roi);
    }
    // The list has its whole-image region already; one saved alone gives no second one.
    for (const SRoiPtr& roi : loaded)
        if (roi->type != ROI_IMAGE)
            add(roi);
    return true;
}

bool CRoiList::Save(TSharedPtr<IFile> file, std::uint32_t index) const {
    // SaveToString would answer an index past the end with a bare header, so such an index is
    // refused here.
    if (!file || (index != npos && index >= m_rois.size()))
        return false;
    const CString text = SaveToString(index);
    return detail::WriteWholeFile(*file, std::string(text.c_str(), text.length()));
}

bool CRoiList::Save(const CString& path, std::uint32_t index) const {
    TSharedPtr<IFile> file = fileSystem()->OpenFile(path, FILE_CREATE | FILE_WRITE);
    return file && Save(file, index);
}

bool CRoiList::Load(TSharedPtr<IFile> file) {
    std::string text;
    if (!file || !detail::ReadWholeFile(*file, text, kMaxRoiFileBytes))
        return false;
    return LoadFromString(CString(text));
}

bool CRoiList::Load(const CString& path) {
    TSharedPtr<IFile> file = fileSystem()->OpenFile(path, FILE_OPEN_EXISTING | FILE_READ);
    return file && Load(file);
}

// Uses the same field text as SaveToString but turns each "key=value" line into an attribute of a
// "roi" node. With a given index the loop starts there and stops after one region.
bool CRoiList::SaveXml(CXMLFile& xml, std::uint32_t index) const {
    auto* rois = new CXMLFile::CNode(CString("roiList"));
    rois->SetAttribute("active", CString(std::to_string(m_active)));
    for (std::uint32_t i = index == npos ? 1 : index; i < m_rois.size(); ++i) {
        if (index != npos && i != index)
            break;
        std::string text;
        detail::CFieldTextWriter writer(text);
        m_rois[i]->Describe(writer);
        auto* node = new CXMLFile::CNode(CString("roi"));
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t end = text.find('\n', pos);
            const std::string line = text.substr(pos, end - pos);
            // Splits at the first '=' only, so a value may contain that sign itself. The loop
            // needs every line to end with a newline, because pos moves on to end + 1.
            const std::size_t eq = line.find('=');
            node->SetAttribute(line.substr(0, eq).c_str(), CString(line.substr(eq + 1)));
            pos = end + 1;
        }
        rois->InsertChild(node, true);
    }
    return xml.Insert(rois, false);
}

bool CRoiList::LoadXml(CXMLFile& xml) {
    const CXMLFile::CNode* rois = xml.GetCurr();
    if (!rois || !rois->GetName().EqualsNoCase("roiList"))
        return false;
    TArray<SRoiPtr> loaded;
    for (std::size_t c = 0; c < rois->childCount(); ++c) {
        const CXMLFile::CNode* node = rois->childAt(c);
        // Children with other names are skipped, while a "roi" node that cannot be read fails the
        // whole load.
        if (!node->GetName().EqualsNoCase("roi"))
            continue;
        std::map<std::string, std::string, std::less<>> values;
        const auto& attributes = node->attributes();
        for (std::size_t a = 0; a < attributes.size(); ++a)
            values[attributes.at(a).name.c_str()] = attributes.at(a).value.c_str();
        SRoiPtr roi(new SRoi);
        detail::CFieldTextReader reader(values);
        roi->Describe(reader);
        if (reader.failed())
            return false;
        loaded.push_back(roi);
    }
    // Only reached once every region has been read, so a failed load keeps the old list. clear
    // leaves the image region at index 0, and the loaded ones follow from index 1.
    clear();
    for (const SRoiPtr& roi : loaded)
        add(roi);
    std::uint32_t active = 0;
    const CString activeText = rois->GetAttribute("active", "0");
    // Read after the regions are in, since the range test needs the new list size. Text that is no
    // number, or an index past the end, leaves region 0 active as set by clear.
    if (CUInt32::Parse(activeText.c_str(), active) && active < m_rois.size())
        m_active = active;
    return true;
}

} // namespace tyx::reduce
