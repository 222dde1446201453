// The NUC members of the live source: each finds or makes the preset's correction in the frame's
// reduce objects, sizes its tables to the camera's image and runs the arithmetic of Nuc.cpp on
// them. The tables are written under the objects' write lock, so the record worker's read-locked
// copy never sees a half-written correction.
#include "tyx/ir/Realtime.h"
#include "tyx/ir/internal/RealtimePrivate.h"

#include "tyx/ir/ImageData.h"

namespace tyx::ir {
namespace {

using tyx::reduce::CCorrectionReduceObject;
using CorrectionPtr = tyx::TSharedPtr<CCorrectionReduceObject>;

constexpr std::uint32_t kGainOffset =
    CCorrectionReduceObject::TableGain | CCorrectionReduceObject::TableOffset;

bool HasFrames(const CCorrectionAcquireBuffer* x) {
    return !x || x->numFrames != 0;
}

} // namespace

CorrectionPtr CRealtime::CorrectionForNUC(std::uint8_t preset, std::uint32_t flags) {
    const std::uint16_t w = width(), h = height();
    CorrectionPtr c = d->m_imageData->reduceObjects.GetCorrection(preset, true);
    if (!c || !c->Create(w, h, preset, flags))
        return CorrectionPtr();
    c->valid = true;
    return c;
}

void CRealtime::OnePointNUC(const CCorrectionAcquireBuffer& a) {
    if (!d->m_imageData || a.numFrames == 0 || a.preset >= kPresets ||
        a.numPixels != std::uint32_t{width()} * height())
        return;
    {
        tyx::reduce::CReduceObjectsWriteLock lock(d->m_imageData->reduceObjects);
        const CorrectionPtr c = CorrectionForNUC(a.preset, CCorrectionReduceObject::TableAll);
        if (!c)
            return;
        tyx::ir::OnePointNUC(a, c->gain(), c->offset(), c->badPixelMap(), c->substitutions());
    }
    SetNUCName(a.preset, "New One-Point");
}

void CRealtime::TwoPointNUC(const CCorrectionAcquireBuffer& a, const CCorrectionAcquireBuffer& b,
                            const CCorrectionAcquireBuffer* t, const SBadPixelSettings& settings,
                            SBadPixelResults& results, const std::uint8_t* existing,
                            const BadPixelList& factory) {
    const std::uint32_t n = std::uint32_t{width()} * height();
    if (!d->m_imageData || a.numFrames == 0 || b.numFrames == 0 || !HasFrames(t) || a.preset >= kPresets ||
        a.numPixels != n || b.numPixels != n || (t && t->numPixels != n))
        return;
    {
        tyx::reduce::CReduceObjectsWriteLock lock(d->m_imageData->reduceObjects);
        const CorrectionPtr c = CorrectionForNUC(a.preset, CCorrectionReduceObject::TableAll);
        if (!c)
            return;
        tyx::ir::TwoPointNUC(a, b, t, c->gain(), c->offset(), c->badPixelMap(), c->substitutions(), settings,
                             results, existing, factory);
    }
    SetNUCName(a.preset, "");
}

void CRealtime::BadPixelDetection(std::uint8_t preset, const CCorrectionAcquireBuffer* a,
                                  const CCorrectionAcquireBuffer* b, const CCorrectionAcquireBuffer* t,
                                  const SBadPixelSettings& settings, SBadPixelResults& results,
                                  const std::uint8_t* existing, const BadPixelList& factory) {
    const std::uint16_t w = width(), h = height();
    const std::uint32_t n = std::uint32_t{w} * h;
    for (const CCorrectionAcquireBuffer* x : {a, b, t})
        if (!HasFrames(x) || (x && x->numPixels != n))
            return;
    if (!d->m_imageData || preset >= kPresets)
        return;
    tyx::reduce::CReduceObjectsWriteLock lock(d->m_imageData->reduceObjects);
    const CorrectionPtr c = CorrectionForNUC(preset, CCorrectionReduceObject::TableBadPixels);
    if (!c)
        return;
    tyx::ir::BadPixelDetection(a, b, t, c->badPixelMap(), c->substitutions(), w, h, settings, results,
                               existing, factory);
}

void CRealtime::OffsetUpdate(const CCorrectionAcquireBuffer& a) {
    if (!d->m_imageData || a.numFrames == 0 || a.preset >= kPresets ||
        a.numPixels != std::uint32_t{width()} * height())
        return;
    tyx::reduce::CReduceObjectsWriteLock lock(d->m_imageData->reduceObjects);
    const CorrectionPtr c = CorrectionForNUC(a.preset, kGainOffset);
    if (c)
        tyx::ir::OffsetUpdate(a, c->gain(), c->offset());
}

void CRealtime::ClearNUC(signed char preset) {
    if (!d->m_imageData || preset < -1 || preset >= kPresets)
        return;
    {
        tyx::reduce::CReduceObjectsWriteLock lock(d->m_imageData->reduceObjects);
        if (preset == -1)
            d->m_imageData->reduceObjects.RemoveAllObjectsOfType(CCorrectionReduceObject::classTypeID());
        else
            d->m_imageData->reduceObjects.RemoveObjectOfType(CCorrectionReduceObject::classTypeID(), preset);
    }
    for (int p = 0; p < kPresets; ++p)
        if (preset == -1 || p == preset)
            d->m_nucNames[p] = tyx::CString();
}

} // namespace tyx::ir
