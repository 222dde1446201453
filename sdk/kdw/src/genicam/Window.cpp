// The readout window. One window serves every preset. Cameras with "ImageHeight" give the size
// through "ImageWidth" and "ImageHeight"; the others through "Width" and "Height", whose height
// counts one row more than the SDK's window. Every failure answers 0xFFFFFFFF, never the feature
// access's own code, and nothing done before a failure is undone.
#include "FeatureAccess.h"
#include "KDWSDKGenICam.h"
#include "kdw/internal/Status.h"

namespace gic = tyx::cam::gic;

namespace {

using kdw::internal::kFailed;

unsigned short Low16(long long value) {
    return static_cast<unsigned short>(value);
}

// The features of the window's size on this camera.
struct SSizeFeatures {
    const char* width;
    const char* height;
    bool extraRow;
};

SSizeFeatures SizeFeatures(const GenICamPtr& genicam) {
    if (gicExists(genicam, "ImageHeight"))
        return {"ImageWidth", "ImageHeight", false};
    return {"Width", "Height", true};
}

} // namespace

std::uint32_t CKDWSDKGenICam::GetWindow(unsigned char, unsigned short* xOffset, unsigned short* yOffset,
                                        unsigned short* width, unsigned short* height) {
    const Lock held(m_lock);
    const SSizeFeatures size = SizeFeatures(m_genicam);
    const char* const names[] = {"OffsetX", "OffsetY", size.width, size.height};
    unsigned short* const outs[] = {xOffset, yOffset, width, height};
    for (int i = 0; i < 4; ++i) {
        long long value = 0;
        if (gicGetInt64(m_genicam, names[i], &value) != 0)
            return kFailed;
        *outs[i] = Low16(value);
    }
    if (size.extraRow)
        *height = static_cast<unsigned short>(*height - 1);
    return 0;
}

// The offsets go to 0 before the size changes, so that the camera never holds a window that would
// reach past the sensor; the offsets asked for follow the size.
std::uint32_t CKDWSDKGenICam::SetWindow(unsigned char preset, unsigned short xOffset, unsigned short yOffset,
                                        unsigned short width, unsigned short height) {
    if (preset != 0)
        return 0;
    const Lock held(m_lock);
    const SSizeFeatures size = SizeFeatures(m_genicam);
    const unsigned short cameraHeight = size.extraRow ? static_cast<unsigned short>(height + 1) : height;
    const char* const names[] = {"OffsetX", "OffsetY", size.width, size.height, "OffsetX", "OffsetY"};
    const unsigned short values[] = {0, 0, width, cameraHeight, xOffset, yOffset};
    for (int i = 0; i < 6; ++i)
        if (gicSetInt64(m_genicam, names[i], values[i]) != 0)
            return kFailed;
    return 0;
}

// The limits are read straight from the node map. The maximum size is the sensor's, and the
// minimum height follows the extra row of "Height" on every camera. Any exception, standard or
// not, is a failure; the limits stored before it stay.
std::uint32_t CKDWSDKGenICam::GetWindowLimits(unsigned short* minimumWidth, unsigned short* maximumWidth,
                                              unsigned short* minimumHeight, unsigned short* maximumHeight,
                                              unsigned short* xIncrement, unsigned short* yIncrement) {
    const Lock held(m_lock);
    try {
        const auto lookUp = [this](const char* name) {
            return tyx::dynamic_pointer_cast<gic::IInteger>(m_genicam->feature(name));
        };
        const auto w = lookUp("Width");
        const auto h = lookUp("Height");
        const auto sensorWidth = lookUp("SensorWidth");
        const auto sensorHeight = lookUp("SensorHeight");
        if (!w || !h || !sensorWidth || !sensorHeight)
            return kFailed;
        *minimumWidth = Low16(w->minValue());
        *maximumWidth = Low16(sensorWidth->value());
        *minimumHeight = static_cast<unsigned short>(Low16(h->minValue()) - 1); // modulo 2^16
        *maximumHeight = Low16(sensorHeight->value());
        *xIncrement = Low16(w->increment());
        *yIncrement = Low16(h->increment());
    } catch (...) {
        return kFailed;
    }
    return 0;
}
