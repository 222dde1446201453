// The frame path of the live source: packets into the queue on the acquisition thread, frames out
// of it on the document worker, and the reactions to a new frame size or preset set.
#include "tyx/ir/Realtime.h"
#include "tyx/ir/internal/RealtimePrivate.h"

#include "RealtimeSettings.h"
#include "tyx/Log.h"
#include "tyx/Path.h"
#include "tyx/Thread.h"
#include "tyx/ir/ImageData.h"
#include "tyx/reduce/FrameInfoReduceObject.h"

#include <cstring>

namespace tyx::ir {
namespace {

// Whether a frame of parsed preset p serves a grab of the wanted preset: -1 takes any, 0 to 127
// only its own value, and every other negative value none.
bool Serves(signed char wanted, std::uint8_t p) {
    if (wanted == CRealtime::kAnyPreset)
        return true;
    return wanted >= 0 && p == static_cast<std::uint8_t>(wanted);
}

std::uint64_t TagOf(const void* buffer) {
    std::uint64_t tag = 0;
    std::memcpy(&tag, buffer, sizeof tag);
    return tag;
}

} // namespace

void CRealtime::staticGotFrame(void* context, void* data, std::uint32_t bytes) {
    static_cast<CRealtime*>(context)->GotFrame(data, bytes);
}

void CRealtime::GotFrame(void* data, std::uint32_t bytes) {
    // The recorder sees every packet, and decides whether it is shown.
    if (!d->m_recorder.GotFrame(data, bytes))
        return;
    const StreamPtr s = LoadStream();
    if (!s || !s->unpacker)
        return;
    const std::uint32_t n = s->framesPerPacket ? s->framesPerPacket : 1;
    for (std::uint32_t i = 0; i < n; ++i) {
        void* buffer = nullptr;
        std::uint32_t size = 0;
        // With overwrite a full queue gives back its oldest unread frame.
        if (!d->m_queue.GetWriteBuffer(&buffer, &size, true))
            continue;
        auto* bytesOut = static_cast<unsigned char*>(buffer);
        // A buffer of another size belongs to another geometry; it is handed back unfilled.
        const bool stored =
            size == s->frameSize + kFrameTagBytes &&
            s->unpacker->StoreFrame(data, bytes, s->pixelType, s->width, s->height, s->framesPerPacket, i,
                                    bytesOut + kFrameTagBytes, s->frameSize);
        if (stored)
            std::memcpy(bytesOut, &s->generation, sizeof s->generation);
        d->m_queue.ReleaseBuffer(buffer, stored);
    }
}

bool CRealtime::ParseQueued(const SStream& s, const void* frame, std::uint8_t preset,
                            const tyx::STypedData& target) {
    tyx::reduce::CReduceObjectArray& objects = d->m_imageData->reduceObjects;
    const std::uint16_t w = d->m_imageData->width, h = d->m_imageData->height;
    // The header update adds or removes an object, so it holds the write lock as the parse does.
    tyx::reduce::CReduceObjectsWriteLock lock(objects);
    std::uint8_t parsed = preset;
    if (!s.unpacker->ParseFrame(frame, s.pixelType, w, h, s.frameSize, target, objects, parsed))
        return false;
    if (s.unpacker->HasHeader(s.pixelType)) {
        const tyx::TSharedPtr<tyx::reduce::CFrameHeaderReduceObject> header =
            objects.GetFrameHeader(preset, true);
        if (header) {
            header->present = true;
            std::uint32_t headerBytes = 0;
            s.unpacker->GetHeaderInfo(s.pixelType, w, h, s.frameSize, header->headerType, headerBytes);
            header->header.resize(headerBytes);
            s.unpacker->GetHeader(frame, s.pixelType, w, h, s.frameSize, header->header, headerBytes);
        }
    } else {
        objects.RemoveObjectOfType(tyx::reduce::CFrameHeaderReduceObject::classTypeID(), preset);
    }
    return true;
}

bool CRealtime::GrabFrame(signed char preset) {
    if (!d->m_imageData || !d->m_connected.load())
        return false;
    // One record for the whole grab: frames stored with another one are dropped unparsed.
    const StreamPtr s = LoadStream();
    if (!s || !s->unpacker)
        return false;
    const bool superframe = preset == kSuperframe;
    bool done[kPresets];
    const std::uint8_t available = d->m_availablePresets.load();
    for (int i = 0; i < kPresets; ++i)
        done[i] = (available & (1u << i)) == 0;
    bool allDone = false;
    if (!d->m_imageData->AllocBuffers(s->width, s->height, s->dataType,
                                      superframe ? tyx::SImageData::allocSuperframe
                                                 : tyx::SImageData::allocPlain))
        return false;
    d->m_imageData->isSuperframe = superframe;
    if (superframe) {
        for (bool& valid : d->m_imageData->subframeValid)
            valid = false;
    }

    const std::uint32_t start = tyx::CThread::GetTick();
    while (std::uint32_t(tyx::CThread::GetTick() - start) < kGrabTimeout) {
        void* buffer = nullptr;
        std::uint32_t size = 0;
        if (!d->m_queue.GetReadBuffer(&buffer, &size)) {
            if (superframe) {
                if (allDone)
                    return true;
            } else {
                tyx::CThread::Sleep(1);
            }
            continue;
        }
        const auto* frame = static_cast<const unsigned char*>(buffer) + kFrameTagBytes;
        std::uint8_t p = 0;
        bool use = size == s->frameSize + kFrameTagBytes && TagOf(buffer) == s->generation &&
                   s->unpacker->ParsePreset(frame, s->pixelType, d->m_imageData->width,
                                            d->m_imageData->height, s->frameSize, p);
        if (use && superframe) {
            if (p >= kPresets)
                p = 0;
            use = (available & (1u << p)) != 0;
        } else if (use) {
            use = Serves(preset, p);
        }
        // A frame the unpacker cannot parse is dropped like one of another preset.
        const bool parsed =
            use &&
            ParseQueued(*s, frame, p, superframe ? d->m_imageData->subframes[p] : d->m_imageData->original);
        d->m_queue.ReleaseBuffer(buffer, true);
        if (!parsed)
            continue;
        ++d->m_imageData->frameNumber;
        d->m_imageData->preset = p;
        if (!superframe)
            return true;
        d->m_imageData->subframeValid[p] = true;
        done[p] = true;
        allDone = true;
        for (bool d : done)
            allDone = allDone && d;
        if (allDone)
            return true;
    }
    return false;
}

bool CRealtime::GetTriggerFields(tyx::TArray<tyx::CString>& names) const {
    const StreamPtr s = LoadStream();
    if (!d->m_connected.load() || !s || !s->unpacker)
        return false;
    return s->unpacker->GetTriggerFields(s->pixelType, names);
}

// Controller events ----------------------------------------------------------------------------

void CRealtime::PublishAvailablePresets() {
    const tyx::TSharedPtr<tyx::cam::IController> c = controller();
    if (!c)
        return;
    bool flags[kPresets] = {};
    c->GetAvailablePresets(flags, kPresets);
    std::uint8_t mask = 0;
    for (int i = 0; i < kPresets; ++i)
        mask |= flags[i] ? std::uint8_t(1u << i) : 0;
    d->m_availablePresets.store(mask);
    if (d->m_realtimeListener)
        d->m_realtimeListener->AvailablePresetsChanged(mask);
}

void CRealtime::OnAvailablePresetsChangedCamPanel() {
    PublishAvailablePresets();
}

void CRealtime::OnFrameSizeChangedCamPanel() {
    const bool verbose = tyx::logger().verbose();
    if (verbose)
        tyx::logger().WriteLine("CRealtime::OnFrameSizeChangedCamPanel"); // WriteLine ends the line
    const tyx::TSharedPtr<tyx::cam::IController> c = controller();
    const StreamPtr old = LoadStream();
    if (!c || !old || !d->m_connected.load())
        return;
    // The answers are not checked: the camera says what it can, and the rest keeps its value.
    auto s = std::make_shared<SStream>(*old);
    QueryGeometry(*s, c, videoDevice(), false);
    s->generation = d->m_generation.fetch_add(1) + 1;
    SizeQueue(*s);

    const tyx::CString dir = cameraSettingsDir();
    d->m_fileSystem->MakeDir(dir, true);
    // Stored corrections no longer fit a new image size; the same size keeps them.
    if (s->width != old->width || s->height != old->height) {
        for (int i = 0; i < kPresets; ++i) {
            for (const char* extension : {".scg", ".sco", ".sbp"})
                d->m_fileSystem->RemoveFile(
                    tyx::path::MakePath(dir, tyx::CString::FromFormat("ps%d%s", i, extension), '/'));
        }
    }
    if (d->m_imageData) {
        tyx::reduce::CReduceObjectsWriteLock lock(d->m_imageData->reduceObjects);
        c->GetReduceObjects(d->m_imageData->reduceObjects);
        const tyx::reduce::CFilterFactory& filters = tyx::reduce::filterFactory();
        const tyx::CString& named = d->m_cameraInfo.filter;
        if (!s->unpacker || filters.GetFilterName(s->pixelType, named) != s->unpacker->GetName()) {
            if (tyx::reduce::IFilterPtr filter = filters.Create(s->pixelType, named))
                s->unpacker = filter;
        }
        NameFrameFilter(d->m_imageData->reduceObjects, s->unpacker);
        StoreStream(s);
    } else {
        StoreStream(s);
    }
    SaveInfo(dir);
    d->m_recorder.SetFrameSize(s->width, s->height, s->framesPerPacket, s->pixelType, s->frameSize,
                               d->m_cameraInfo.filter);
    if (d->m_realtimeListener)
        d->m_realtimeListener->FrameSizeChanged(s->width, s->height);
    if (verbose)
        tyx::logger().WriteLine("CRealtime::OnFrameSizeChangedCamPanel Suceeded");
}

} // namespace tyx::ir
