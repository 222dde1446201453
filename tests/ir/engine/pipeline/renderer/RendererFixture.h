#pragma once
// A small frame for the image renderer: frame buffers, region list, scale stage and renderer,
// with a palette-index image the test writes directly, and helpers to give the frame a visual
// image and a fusion record.
#include "tyx/Bitmap.h"
#include "tyx/ir/ImageData.h"
#include "tyx/ir/ImageRenderer.h"
#include "tyx/ir/ScaleUpdater.h"
#include "tyx/ir/SegmentationUpdater.h"
#include "tyx/reduce/FusionReduceObject.h"
#include "tyx/reduce/Roi.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace tyx::ir::test {

struct SRendererFixture {
    tyx::SImageData image;
    tyx::reduce::CRoiList rois;
    CSegmentationUpdater segmentation{&image};
    CScaleUpdater scale{&image, &rois, &segmentation};
    CImageRenderer renderer{&image, &rois, &scale};

    SRendererFixture(std::uint16_t width, std::uint16_t height, tyx::EDataType type = tyx::Flt32) {
        image.AllocBuffers(width, height, type, tyx::SImageData::allocPlain);
        image.appliedUnit = tyx::unitTemperatureUser;
        image.appliedTempType = tyx::eTempCelsius;
        rois.SetImageSize(width, height);
        // One scaling sizes the palette-index image; the tests then write the indexes themselves.
        if (type != tyx::RGB24 && type != tyx::RGB48)
            scale.Update();
    }

    std::uint32_t width() const { return image.width; }
    std::uint32_t height() const { return image.height; }
    // The palette-index image of the frame, written by the tests in place of a renderer.
    std::uint8_t* indexes() { return const_cast<std::uint8_t*>(scale.paletteIndexes()); }
    void SetIndexes(const std::function<std::uint8_t(std::uint32_t x, std::uint32_t y)>& index) {
        for (std::uint32_t y = 0; y < height(); ++y)
            for (std::uint32_t x = 0; x < width(); ++x)
                indexes()[y * width() + x] = index(x, y);
    }

    // A visual image of w x h pixels coloured by colour(x, y) (red, green, blue into rgb).
    tyx::reduce::CVisualPixelDataReduceObject&
    AddVisual(std::uint32_t w, std::uint32_t h,
              const std::function<void(std::uint32_t, std::uint32_t, std::uint8_t*)>& colour) {
        auto visual = image.reduceObjects.GetVisualPixelData(image.preset, true);
        visual->width = w;
        visual->height = h;
        visual->pixels.resize(std::size_t(w) * h * 3);
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x)
                colour(x, y, visual->pixels.data() + (std::size_t(y) * w + x) * 3);
        return *visual;
    }
    // A fusion record with identity alignment, or without parameter record.
    tyx::reduce::CFusionReduceObject& AddFusion(bool withParameters = true, std::uint8_t flags = 1) {
        auto fusion = image.reduceObjects.GetFusion(image.preset, true);
        fusion->hasParameters = withParameters;
        fusion->params = tyx::reduce::CFusionReduceObject::SParameters();
        fusion->params.flags = flags;
        return *fusion;
    }
};

// A 24-bit bitmap of its own whose every byte starts as fill.
struct SOwnedBitmap {
    tyx::SBitmap bitmap;
    std::vector<std::uint8_t> storage;
    // With padding, each row has that many bytes past its pixels (in place of the rounding to four
    // bytes of CreateBitmap): they show a store landing past a row, which the next row's pixels
    // would hide.
    SOwnedBitmap(std::uint32_t width, std::uint32_t height, std::uint8_t fill = 0xCD,
                 std::uint32_t padding = 0) {
        tyx::InitBitmap(bitmap);
        if (padding == 0) {
            tyx::CreateBitmap(bitmap, width, height, 24);
        } else {
            storage.resize((std::size_t(width) * 3 + padding) * height);
            bitmap.width = width;
            bitmap.height = height;
            bitmap.depth = 24;
            bitmap.stride = width * 3 + padding;
            bitmap.pixels = storage.data();
        }
        if (bitmap.pixels)
            std::memset(bitmap.pixels, fill, std::size_t(bitmap.stride) * bitmap.height);
    }
    ~SOwnedBitmap() { tyx::DestroyBitmap(bitmap); }
    SOwnedBitmap(const SOwnedBitmap&) = delete;
    SOwnedBitmap& operator=(const SOwnedBitmap&) = delete;

    const std::uint8_t* at(std::uint32_t x, std::uint32_t y) const { return bitmap.row(y) + x * 3; }
};

} // namespace tyx::ir::test
