// The fusion of the thermal rendering with the frame's visual image: blend, value window,
// picture in picture, the Vbq edge effect and the visual image alone.
#include "tyx/ir/ImageRenderer.h"

#include "tyx/Memory.h"
#include "tyx/ir/SpatialKernels.h"
#include "tyx/reduce/FusionReduceObject.h"
#include "tyx/reduce/Units.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tyx::ir {

namespace {

// (int)value truncated toward zero, limited to 0..255; NaN gives 0.
inline std::uint8_t TruncateToByte(double value) {
    if (!(value > 0.0))
        return 0;
    if (value >= 255.0)
        return 255;
    return static_cast<std::uint8_t>(static_cast<int>(value));
}

// A bound of the value window as a 16-bit sample: rounded to the nearest integer, limited to
// the 16-bit range (NaN gives 0).
inline std::uint16_t RoundToUInt16(double value) {
    if (!(value > 0.0))
        return 0;
    if (value >= 65535.0)
        return 65535;
    return static_cast<std::uint16_t>(std::lround(value));
}

inline void CopyPixel(std::uint8_t* out, const std::uint8_t* in) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
}

// Copies the picture of the same size row by row (the strides may differ).
void CopyRows(tyx::SBitmap& target, const tyx::SBitmap& source) {
    const std::size_t bytes = std::size_t(target.width) * 3;
    for (std::uint32_t y = 0; y < target.height; ++y)
        std::memcpy(target.row(y), source.row(y), bytes);
}

// (int)(value) taken as a 16-bit signed number.
inline std::int16_t ToInt16(double value) {
    return static_cast<std::int16_t>(static_cast<int>(value));
}

// Builds the edge image of the visual picture into the visual object's cache: luminance
// (3R + 4G + B) / 8, its 5 x 5 box blur, and their difference limited to -128..127. False when
// the cache cannot be allocated or the blur fails; the cache is then left empty.
bool BuildEdgeCache(tyx::reduce::CVisualPixelDataReduceObject& visual, const tyx::SBitmap& picture) {
    const std::uint32_t width = picture.width;
    const std::uint32_t height = picture.height;
    const std::uint32_t count = width * height;
    visual.FreeEdgeCache();
    const std::size_t bytes = std::size_t(count) * 2;
    auto* luminance = static_cast<std::uint16_t*>(tyx::Alloc(bytes));
    auto* blurred = static_cast<std::uint16_t*>(tyx::Alloc(bytes));
    auto* edges = static_cast<std::int16_t*>(tyx::Alloc(bytes));
    if (!luminance || !blurred || !edges) {
        tyx::Free(luminance);
        tyx::Free(blurred);
        tyx::Free(edges);
        return false;
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* p = picture.row(y);
        std::uint16_t* l = luminance + std::size_t(y) * width;
        for (std::uint32_t x = 0; x < width; ++x, p += 3)
            l[x] = static_cast<std::uint16_t>((3u * p[0] + 4u * p[1] + p[2]) >> 3);
    }
    tyx::STypedData source(luminance, tyx::UInt16);
    tyx::STypedData target(blurred, tyx::UInt16);
    if (!BoxBlur(target, source, width, height, 5)) {
        tyx::Free(luminance);
        tyx::Free(blurred);
        tyx::Free(edges);
        return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        edges[i] = static_cast<std::int16_t>(clamp(int(luminance[i]) - int(blurred[i]), -128, 127));
    visual.edgeLuminance = luminance;
    visual.edgeBlurred = blurred;
    visual.edgeImage = edges;
    visual.edgePixelCount = count;
    return true;
}

// The thermal colour with the edge added to its luma: full-range YCbCr and back, the luma
// limited to the studio range 16..235.
inline void VbqPixel(std::uint8_t* out, const std::uint8_t* thermal, std::int16_t edge, double alpha) {
    const double r = thermal[0], g = thermal[1], b = thermal[2];
    const std::int16_t y = ToInt16(0.299 * r + 0.587 * g + 0.114 * b);
    const int cb = ToInt16(0.5 * b - 0.33126 * g - 0.16874 * r + 128.0) - 128;
    const int cr = ToInt16(0.5 * r - 0.41869 * g - 0.08131 * b + 128.0) - 128;
    const int luma = clamp(static_cast<int>(edge * alpha + y), 16, 235);
    out[0] = static_cast<std::uint8_t>(clamp(ToInt16(luma + 1.402 * cr), 0, 255));
    out[1] = static_cast<std::uint8_t>(clamp(ToInt16(luma - 0.34414 * cb - 0.71414 * cr), 0, 255));
    out[2] = static_cast<std::uint8_t>(clamp(ToInt16(luma + 1.772 * cb), 0, 255));
}

} // namespace

const tyx::SBitmap* CImageRenderer::ThermalPicture(std::uint32_t width, std::uint32_t height) {
    if (m_thermalBitmap.empty())
        return nullptr;
    if (m_thermalBitmap.width == width && m_thermalBitmap.height == height)
        return &m_thermalBitmap;
    if (m_resizedThermalBitmap.empty() || m_resizedThermalBitmap.width != width ||
        m_resizedThermalBitmap.height != height || m_resizedThermalBitmap.depth != 24) {
        tyx::DestroyBitmap(m_resizedThermalBitmap);
        if (!tyx::CreateBitmap(m_resizedThermalBitmap, width, height, 24))
            return nullptr;
    }
    const int method = width < m_thermalBitmap.width ? tyx::RESIZE_AREA : tyx::RESIZE_BILINEAR;
    if (!tyx::ResizeImage(m_thermalBitmap, m_resizedThermalBitmap, method))
        return nullptr;
    return &m_resizedThermalBitmap;
}

void CImageRenderer::FillWithThermal(tyx::SBitmap& bitmap) {
    if (const tyx::SBitmap* thermal = ThermalPicture(bitmap.width, bitmap.height)) {
        CopyRows(bitmap, *thermal);
        return;
    }
    const std::size_t bytes = std::size_t(bitmap.width) * 3;
    for (std::uint32_t y = 0; y < bitmap.height; ++y)
        std::memset(bitmap.row(y), 0, bytes);
}

bool CImageRenderer::RenderFusionEffect(tyx::SBitmap& bitmap) {
    tyx::reduce::CReduceObjectsReadLock lock(m_imageData->reduceObjects);
    return RenderFusionEffectLocked(bitmap);
}

bool CImageRenderer::RenderFusionEffectLocked(tyx::SBitmap& bitmap) {
    const EVbqFusionMode mode = m_vbqFusionMode;
    if (mode == VBQ_FUSION_NONE)
        return true;
    // The output must have the working size; a bitmap of another size is left alone.
    const tyx::SSize size = RenderedSizeLocked();
    if (!Usable24(bitmap) || std::int64_t(bitmap.width) != size.width ||
        std::int64_t(bitmap.height) != size.height)
        return false;
    const std::uint32_t width = bitmap.width;
    const std::uint32_t height = bitmap.height;

    // Wherever the effect cannot compose, the output shows the thermal rendering, so that no
    // picture of an earlier frame remains in the bitmap.
    auto fallBack = [&](bool result) {
        FillWithThermal(bitmap);
        return result;
    };
    if (mode < VBQ_FUSION_THERMAL_BLENDING || mode > VBQ_FUSION_DIGITAL_IMAGE)
        return fallBack(true);

    auto& objects = m_imageData->reduceObjects;
    const auto fusion = objects.GetFusion(m_imageData->preset, false);
    const auto visual = objects.GetVisualPixelData(m_imageData->preset, false);
    if (!fusion || !visual)
        return fallBack(true);
    const tyx::reduce::CFusionReduceObject::SParameters* params = fusion->parameters();
    if (!params || !visual->hasPixels())
        return fallBack(false);

    if (!visual->GetScaledBitmap(m_visualBitmap, width, height, params->scale, params->offsetX,
                                 params->offsetY) ||
        m_visualBitmap.width != width || m_visualBitmap.height != height)
        return fallBack(false);
    const tyx::SBitmap& picture = m_visualBitmap;

    if (mode == VBQ_FUSION_DIGITAL_IMAGE) {
        CopyRows(bitmap, picture);
        return true;
    }

    const tyx::SBitmap* thermal = ThermalPicture(width, height);
    if (!thermal)
        return fallBack(false);

    switch (mode) {
    case VBQ_FUSION_THERMAL_BLENDING: {
        const double blend = m_vbqFusionBlend;
        const std::size_t bytes = std::size_t(width) * 3;
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t* out = bitmap.row(y);
            const std::uint8_t* v = picture.row(y);
            const std::uint8_t* t = thermal->row(y);
            for (std::size_t i = 0; i < bytes; ++i)
                out[i] = TruncateToByte((1.0 - blend) * v[i] + blend * t[i]);
        }
        return true;
    }
    case VBQ_FUSION_THERMAL_FUSION: {
        const tyx::STypedData data = m_imageData->final;
        const std::uint32_t frameWidth = m_imageData->width;
        const std::uint32_t frameHeight = m_imageData->height;
        if (!data.data || frameWidth == 0 || frameHeight == 0 ||
            (data.type != tyx::Flt32 && data.type != tyx::UInt16))
            return fallBack(true);
        double low = 0.0, high = 0.0;
        m_vbqFusionRange.GetRange(
            tyx::reduce::DataUnitToIsothermUnit(m_imageData->appliedUnit, m_imageData->appliedTempType), low,
            high);
        const float lowF = float(low), highF = float(high);
        const std::uint16_t low16 = RoundToUInt16(low), high16 = RoundToUInt16(high);
        const bool flagSet = (params->flags & 0x01) != 0;
        const float f = float(frameWidth) / float(width);
        for (std::uint32_t y = 0; y < height; ++y) {
            // Nearest frame row; the last output rows, and the rows of a visual image of another
            // aspect ratio, can map past the frame and are held on its last row.
            const std::uint32_t frameRow =
                std::min<std::uint32_t>(static_cast<std::uint32_t>(float(y) * f + 0.5), frameHeight - 1);
            const std::size_t rowStart = std::size_t(frameRow) * frameWidth;
            std::uint8_t* out = bitmap.row(y);
            const std::uint8_t* v = picture.row(y);
            const std::uint8_t* t = thermal->row(y);
            for (std::uint32_t x = 0; x < width; ++x) {
                const std::uint32_t frameColumn =
                    std::min<std::uint32_t>(static_cast<std::uint32_t>(float(x) * f), frameWidth - 1);
                const std::size_t i = rowStart + frameColumn;
                bool inside;
                if (data.type == tyx::Flt32) {
                    const float value = data.as<const float>()[i];
                    inside = lowF <= value && value <= highF; // NaN compares with neither end
                } else {
                    const std::uint16_t value = data.as<const std::uint16_t>()[i];
                    inside = flagSet && low16 <= value && value <= high16;
                }
                CopyPixel(out + x * 3, (inside ? t : v) + x * 3);
            }
        }
        return true;
    }
    case VBQ_FUSION_PICTURE_IN_PICTURE: {
        std::int64_t left = 0, top = 0, right = width, bottom = height;
        if (m_vbqFusionPipSet) {
            const float s = float(width) / float(m_imageData->width ? m_imageData->width : width);
            left = static_cast<std::int64_t>(float(m_vbqFusionPip.left) * s);
            top = static_cast<std::int64_t>(float(m_vbqFusionPip.top) * s);
            right = static_cast<std::int64_t>(float(m_vbqFusionPip.right) * s);
            bottom = static_cast<std::int64_t>(float(m_vbqFusionPip.bottom) * s);
        }
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t* out = bitmap.row(y);
            const std::uint8_t* v = picture.row(y);
            const std::uint8_t* t = thermal->row(y);
            const bool rowInside = top <= std::int64_t(y) && std::int64_t(y) < bottom;
            for (std::uint32_t x = 0; x < width; ++x) {
                const bool inside = rowInside && left <= std::int64_t(x) && std::int64_t(x) < right;
                CopyPixel(out + x * 3, (inside ? t : v) + x * 3);
            }
        }
        return true;
    }
    case VBQ_FUSION_THERMAL_VBQ: {
        const double alpha = m_vbqFusionHcfAlpha;
        if (!(alpha > 0.0))
            return fallBack(true);
        // The edge image is computed once per visual object and working size.
        const std::uint32_t count = width * height;
        if (visual->edgePixelCount != count || !visual->edgeImage) {
            if (!BuildEdgeCache(*visual, picture))
                return fallBack(false);
        }
        const std::int16_t* edges = visual->edgeImage;
        for (std::uint32_t y = 0; y < height; ++y) {
            std::uint8_t* out = bitmap.row(y);
            const std::uint8_t* t = thermal->row(y);
            const std::int16_t* e = edges + std::size_t(y) * width;
            for (std::uint32_t x = 0; x < width; ++x)
                VbqPixel(out + x * 3, t + x * 3, e[x], alpha);
        }
        return true;
    }
    default:
        return fallBack(true);
    }
}

} // namespace tyx::ir
