// The camera object's frame conversion: the frame buffers and their allocation hooks, the
// parsing of grabbed and loaded frames, the correction and conversion into the output unit, the
// superframe's combination, and the output unit itself.
#include "CameraObjectData.h"

#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/reduce/Stats.h"

#include <algorithm>
#include <cstring>

namespace tyx::cam {

using namespace detail;
using tyx::reduce::CObjectParametersReduceObject;

// ---- frames --------------------------------------------------------------------------------

void CCamera::setAllocator(Allocator hook) {
    m_d->allocator = hook ? hook : &tyx::AllocTypedBuffer;
    m_d->allocatorC = nullptr;
}

void CCamera::setAllocatorC(AllocatorC hook) {
    if (hook) {
        m_d->allocatorC = hook;
        m_d->allocator = nullptr;
    } else {
        m_d->allocatorC = nullptr;
        m_d->allocator = &tyx::AllocTypedBuffer;
    }
}

bool CCamera::AllocOriginal(tyx::EDataType type, std::uint32_t count) {
    return m_d->Alloc(m_d->original, type, count);
}

bool CCamera::AllocStatus(std::uint32_t count) {
    return m_d->Alloc(m_d->status, tyx::UInt8, count);
}

bool CCamera::AllocAdjusted(tyx::EDataType type, std::uint32_t count) {
    return m_d->Alloc(m_d->corrected, type, count);
}

bool CCamera::AllocFinal(tyx::EDataType type, std::uint32_t count) {
    return m_d->Alloc(m_d->converted, type, count);
}

bool CCamera::AllocSubframes(tyx::EDataType type, std::uint32_t count) {
    SData& d = *m_d;
    bool all = true;
    for (int i = 0; i < kPresets; ++i) {
        if (i < d.numberOfPresets)
            all = d.Alloc(d.subframes[i], type, count) && all;
        else
            d.subframes[i].reset();
    }
    return all;
}

bool CCamera::AllocPresetMap(std::uint32_t count) {
    return m_d->Alloc(m_d->presetMap, tyx::UInt8, count);
}

// Unpacks one raw frame into `into`, answering the preset it carries in `found`. The reduce objects
// are written under their lock: the recorder reads them from another thread.
bool CCamera::ParseUnderLock(void* frame, std::uint32_t bytes, const tyx::STypedData& into,
                             std::uint8_t& found) {
    SData& d = *m_d;
    tyx::reduce::CReduceObjectsWriteLock lock(d.reduceObjects);
    return d.frameUnpacker->ParseFrame(frame, d.pixelType, d.grabbedWidth, d.grabbedHeight, bytes, into,
                                       d.reduceObjects, found);
}

// Steps shared by every frame path: user object parameters, the frame's own, and the
// conversion context prepared for the present presets; then, for an ordinary frame, the
// correction and the conversion.
void CCamera::Tail(bool runCorrection) {
    SData& d = *m_d;
    OverrideObjectParameters();
    d.frameObjectParameters = d.reduceObjects.GetObjectParameters(false);
    d.activeObjectParameters = d.frameObjectParameters;
    d.convertContext.Update(d.presentPresets, kPresets, 0);
    if (!runCorrection)
        return;

    const tyx::EDataType dt = tyx::PixelTypeToDataType(d.pixelType);
    const std::uint32_t n = d.grabbedPixels();
    if (d.convertContext.needToApplyNUC()) {
        AllocAdjusted(dt, n);
        d.convertContext.ApplyNUC(TypedDataOf(d.original), TypedDataOf(d.corrected), n);
        d.adjusted = d.corrected;
    } else {
        d.adjusted = d.original;
    }
    if (d.convertContext.needToConvert()) {
        AllocFinal(tyx::Flt32, n);
        d.final = d.converted;
        d.convertContext.Convert(TypedDataOf(d.adjusted), TypedDataOf(d.final), BytesOf(d.status), n);
    } else {
        d.final = d.adjusted;
        if (std::uint8_t* status = BytesOf(d.status))
            std::memset(status, 0, std::min<std::size_t>(n, d.status->size()));
    }
}

// The superframe's combination and conversion (its sub-frames are in place).
void CCamera::CombineSuperframe() {
    SData& d = *m_d;
    const std::uint32_t n = d.grabbedPixels();
    tyx::STypedData parts[kPresets];
    for (int i = 0; i < kPresets; ++i)
        parts[i] = TypedDataOf(d.subframes[i]);
    d.convertContext.Abate(parts, n, TypedDataOf(d.original), BytesOf(d.presetMap));
    d.adjusted = d.original;
    if (d.convertContext.needToConvert()) {
        AllocFinal(tyx::Flt32, n);
        d.final = d.converted;
        d.convertContext.Convert(TypedDataOf(d.adjusted), BytesOf(d.presetMap), TypedDataOf(d.final),
                                 BytesOf(d.status), n);
    } else {
        d.final = d.adjusted;
        if (std::uint8_t* status = BytesOf(d.status))
            std::memset(status, 0, std::min<std::size_t>(n, d.status->size()));
    }
}

bool CCamera::GrabFrame(signed char preset) {
    SData& d = *m_d;
    if (preset < -2 || preset >= kPresets)
        return false;
    d.grabbedWidth = d.imageWidth;
    d.grabbedHeight = d.imageHeight;
    const tyx::EDataType dt = tyx::PixelTypeToDataType(d.pixelType);
    const std::uint32_t n = d.grabbedPixels();

    if (preset != -2) {
        if (!d.frameUnpacker)
            return false;
        AllocOriginal(dt, n);
        AllocStatus(n);
        std::uint32_t size = 0;
        void* frame = GrabFrame(size, preset);
        if (!frame)
            return false;
        const bool taken = TakeSingleFrame(frame, size);
        ReleaseFrame(frame);
        return taken;
    }

    // A superframe: one frame of every available preset, or what came within the time.
    if (!d.frameUnpacker)
        return false;
    bool done[kPresets];
    for (int i = 0; i < kPresets; ++i)
        done[i] = !d.availablePresets[i];
    const std::uint32_t entry = tyx::CThread::GetTick();
    AllocOriginal(dt, n);
    AllocSubframes(dt, n);
    AllocPresetMap(n);
    AllocStatus(n);
    for (;;) {
        void* frame = nullptr;
        std::uint32_t size = 0;
        if (WaitForRawFrame(frame, size)) {
            std::uint8_t p = 0;
            if (d.frameUnpacker->ParsePreset(frame, d.pixelType, d.grabbedWidth, d.grabbedHeight, size, p) &&
                p < kPresets && d.subframes[p]) {
                std::uint8_t found = 0;
                if (ParseUnderLock(frame, size, TypedDataOf(d.subframes[p]), found)) {
                    done[p] = true;
                    d.preset = found;
                }
            }
            ReleaseFrame(frame);
        }
        if (std::all_of(done, done + kPresets, [](bool b) { return b; }))
            break;
        if (Elapsed(entry) >= kSuperframeGatherMs)
            break;
    }
    for (int i = 0; i < kPresets; ++i)
        d.presentPresets[i] = d.availablePresets[i] && done[i];
    Tail(false);
    CombineSuperframe();
    d.hasGrabbedFrame = true;
    d.isSuperframe = true;
    UpdateRois();
    return true;
}

bool CCamera::LoadFrame(void* frame, std::uint32_t bytes) {
    SData& d = *m_d;
    const std::uint32_t needed = d.imageBytes();
    if (!frame || !d.frameUnpacker || needed == 0 || bytes < needed)
        return false;
    d.grabbedWidth = d.imageWidth;
    d.grabbedHeight = d.imageHeight;
    const tyx::EDataType dt = tyx::PixelTypeToDataType(d.pixelType);
    const std::uint32_t n = d.grabbedPixels();
    AllocOriginal(dt, n);
    AllocStatus(n);
    return TakeSingleFrame(frame, bytes);
}

bool CCamera::TakeSingleFrame(void* frame, std::uint32_t bytes) {
    SData& d = *m_d;
    std::uint8_t found = 0;
    // A preset past the eight has no place in the preset flags: the frame is refused.
    if (!ParseUnderLock(frame, bytes, TypedDataOf(d.original), found) || found >= kPresets)
        return false;
    d.preset = found;
    std::fill(d.presentPresets, d.presentPresets + kPresets, false);
    d.presentPresets[found] = true;
    Tail(true);
    d.hasGrabbedFrame = true;
    d.isSuperframe = false;
    UpdateRois();
    return true;
}

bool CCamera::UpdateFrame() {
    SData& d = *m_d;
    if (!d.hasGrabbedFrame)
        return false;
    if (d.isSuperframe) {
        Tail(false);
        CombineSuperframe();
    } else {
        Tail(true);
    }
    UpdateRois();
    return true;
}

bool CCamera::GrabFrameOriginal(const tyx::STypedData& destination, std::uint32_t pixels,
                                std::uint8_t& preset, signed char wanted) {
    SData& d = *m_d;
    if (!d.videoDevice || !d.frameUnpacker || destination.type != tyx::PixelTypeToDataType(d.pixelType) ||
        pixels != std::uint32_t(d.imageWidth) * d.imageHeight)
        return false;
    void* frame = nullptr;
    std::uint32_t size = 0;
    if (wanted == -1) {
        if (!WaitForRawFrame(frame, size))
            return false;
    } else {
        const std::uint8_t want = static_cast<std::uint8_t>(wanted);
        if (want > 3 || !d.availablePresets[want])
            return false;
        const std::uint32_t entry = tyx::CThread::GetTick();
        for (;;) {
            if (!WaitForRawFrame(frame, size))
                return false;
            if (!d.frameUnpacker->ParsePreset(frame, d.pixelType, d.imageWidth, d.imageHeight, size,
                                              preset)) {
                ReleaseFrame(frame);
                return false;
            }
            if (preset == want)
                break;
            ReleaseFrame(frame);
            if (Elapsed(entry) >= kPresetSearchMs)
                return false;
        }
    }
    bool result = false;
    if (size == d.rawFrameBytes()) {
        tyx::reduce::CReduceObjectsWriteLock lock(d.reduceObjects);
        result = d.frameUnpacker->ParseFrame(frame, d.pixelType, d.imageWidth, d.imageHeight, size,
                                             destination, d.reduceObjects, preset);
    }
    ReleaseFrame(frame);
    return result;
}

bool CCamera::RawToOriginal(void* frame, std::uint32_t bytes, const tyx::STypedData& destination,
                            std::uint32_t pixels, std::uint8_t& preset) {
    SData& d = *m_d;
    if (!d.frameUnpacker || !frame || bytes != d.rawFrameBytes() ||
        pixels != std::uint32_t(d.imageWidth) * d.imageHeight ||
        destination.type != tyx::PixelTypeToDataType(d.pixelType))
        return false;
    tyx::reduce::CReduceObjectsWriteLock lock(d.reduceObjects);
    return d.frameUnpacker->ParseFrame(frame, d.pixelType, d.imageWidth, d.imageHeight, bytes, destination,
                                       d.reduceObjects, preset);
}

bool CCamera::GetImageData(tyx::STypedData destination, std::uint8_t* destinationStatus,
                           const std::uint32_t* indices, std::uint32_t count,
                           tyx::TSharedPtr<CObjectParametersReduceObject> parameters) {
    SData& d = *m_d;
    const std::uint32_t n = d.grabbedPixels();
    if (!d.convertContext.canChangeObjectParameters() || !parameters ||
        (d.frameObjectParameters && parameters->Equals(*d.frameObjectParameters)))
        return tyx::reduce::GetImageData(TypedDataOf(d.final), BytesOf(d.status), destination,
                                         destinationStatus, indices, count, n);
    if (!d.activeObjectParameters || !parameters->Equals(*d.activeObjectParameters)) {
        d.convertContext.ChangeObjectParameters(parameters);
        d.activeObjectParameters = parameters;
    }
    if (d.isSuperframe)
        return d.convertContext.Convert(TypedDataOf(d.adjusted), BytesOf(d.presetMap), indices, count,
                                        destination, destinationStatus, n);
    return d.convertContext.Convert(TypedDataOf(d.adjusted), indices, count, destination, destinationStatus,
                                    n);
}

tyx::TSharedPtr<tyx::ITypedBuffer> CCamera::original() const {
    return m_d->original;
}

tyx::TSharedPtr<tyx::ITypedBuffer> CCamera::adjusted() const {
    return m_d->adjusted;
}

tyx::TSharedPtr<tyx::ITypedBuffer> CCamera::final() const {
    return m_d->final;
}

tyx::TSharedPtr<tyx::ITypedBuffer> CCamera::status() const {
    return m_d->status;
}

tyx::TSharedPtr<tyx::ITypedBuffer> CCamera::subframeMap() const {
    return m_d->presetMap;
}

tyx::TSharedPtr<tyx::ITypedBuffer> CCamera::subframe(std::uint8_t n) const {
    if (n >= m_d->numberOfPresets)
        return {};
    return m_d->subframes[n];
}

std::uint8_t CCamera::preset() const {
    return m_d->preset;
}

bool CCamera::hasGrabbedFrame() const {
    return m_d->hasGrabbedFrame;
}

bool CCamera::isSuperframe() const {
    return m_d->isSuperframe;
}

std::uint16_t CCamera::width() const {
    return m_d->hasGrabbedFrame ? m_d->grabbedWidth : m_d->imageWidth;
}

std::uint16_t CCamera::height() const {
    return m_d->hasGrabbedFrame ? m_d->grabbedHeight : m_d->imageHeight;
}

std::uint32_t CCamera::numPixels() const {
    return std::uint32_t(width()) * height();
}

tyx::EDataType CCamera::dataType() const {
    return tyx::PixelTypeToDataType(m_d->pixelType);
}
// ---- units ---------------------------------------------------------------------------------

void CCamera::GetUnit(tyx::EUnit& unit, tyx::ETempType& scale) const {
    SData& d = *m_d;
    if (d.unitSet) {
        unit = d.unit;
        scale = d.tempType;
        return;
    }
    unit = kNoUnit;
    scale = kNoScale;
    if (auto source = d.reduceObjects.GetSourceInfo(false)) {
        unit = source->unit;
        scale = source->temperatureType;
    }
}

void CCamera::GetUnits(tyx::TArray<tyx::EUnit>& units) {
    m_d->convertContext.GetUnits(units);
}

bool CCamera::SetUnit(tyx::EUnit unit, tyx::ETempType scale) {
    SData& d = *m_d;
    tyx::EUnit oldUnit = kNoUnit;
    tyx::ETempType oldScale = kNoScale;
    GetUnit(oldUnit, oldScale);
    const bool changed = oldUnit != unit || oldScale != scale;
    if (changed) {
        if (d.frameObjectParameters && d.convertContext.canChangeObjectParameters())
            d.convertContext.ChangeObjectParameters(d.frameObjectParameters);
        PreChangeUnit(tyx::reduce::DataUnitToIsothermUnit(oldUnit, oldScale));
    }
    d.unit = unit;
    d.tempType = scale;
    d.unitSet = true;
    const bool result = d.convertContext.SetUnit(unit, scale);
    if (changed && result) {
        PostChangeUnit(tyx::reduce::DataUnitToIsothermUnit(unit, scale));
        return true;
    }
    return result;
}

} // namespace tyx::cam
