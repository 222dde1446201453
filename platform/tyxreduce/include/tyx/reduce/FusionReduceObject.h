#pragma once
// Visible/IR fusion: the visual image that comes with a frame and the parameters that align it
// with the thermal image. Both records belong to one preset.
#include "tyx/Bitmap.h"
#include "tyx/reduce/Export.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstdint>

namespace tyx::reduce {

class TYXREDUCE_EXPORT CFusionReduceObject : public TReduceObject<CFusionReduceObject> {
public:
    // The alignment of the visual image and the camera's fusion window.
    struct SParameters {
        float scale = 1.0f;       // visual image size relative to the thermal image
        std::int16_t offsetX = 0; // shift of the visual image, thermal pixels
        std::int16_t offsetY = 0;
        std::uint32_t level = 0; // fusion window centre and width, base units
        std::uint32_t span = 0;
        std::uint8_t flags = 0;
    };

    static tyx::SGuid classTypeID();
    void DescribeFields(IFieldVisitor& visitor);

    // The parameter record; null when the source gave none.
    const SParameters* parameters() const { return hasParameters ? &params : nullptr; }
    SParameters* parameters() { return hasParameters ? &params : nullptr; }

    bool hasParameters = false;
    SParameters params;
};

class TYXREDUCE_EXPORT CVisualPixelDataReduceObject : public TReduceObject<CVisualPixelDataReduceObject> {
public:
    CVisualPixelDataReduceObject() = default;
    // Copies take the image, never the edge cache.
    CVisualPixelDataReduceObject(const CVisualPixelDataReduceObject& other);
    CVisualPixelDataReduceObject& operator=(const CVisualPixelDataReduceObject& other);
    ~CVisualPixelDataReduceObject() override;

    static tyx::SGuid classTypeID();
    void DescribeFields(IFieldVisitor& visitor);
    bool Validate() const override;

    // The visual image: width x height RGB24 pixels, rows top first, no padding.
    bool hasPixels() const { return width && height && pixels.size() == std::size_t(width) * height * 3; }

    // Draws the visual image into target (24 bits, the caller's size): the image is scaled to
    // scale x the target size, centred, and moved by (offsetX, offsetY) target pixels; target
    // pixels it does not cover are black. An empty target is created at width x height first.
    // False without pixels or when the target cannot be made.
    bool GetScaledBitmap(tyx::SBitmap& target, std::uint32_t targetWidth, std::uint32_t targetHeight,
                         float scale, std::int16_t offsetX, std::int16_t offsetY) const;

    // Releases the edge cache.
    void FreeEdgeCache();

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    tyx::TArray<std::uint8_t> pixels;

    // The edge cache of the fusion renderer, allocated and filled by it with tyx::Alloc (two
    // bytes per pixel each); released with the record. Not a field: never saved or compared.
    std::uint32_t edgePixelCount = 0;
    std::uint16_t* edgeLuminance = nullptr;
    std::uint16_t* edgeBlurred = nullptr;
    std::int16_t* edgeImage = nullptr;
};

} // namespace tyx::reduce
