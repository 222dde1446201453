/*
 * Plays frames from an opened imager file into one shared image object, and finds which frame to
 * show next for a wanted preset. Open must succeed first, since reads and searches return false
 * while no file is held. Reads fill the pixel buffers and the reduce records under the records'
 * write lock, then put the held corrections back over what the file supplied. The frame searches
 * clip their bounds to the file, then walk it one frame at a time, asking Admits about each.
 */
#include "tyx/ir/FilePlayer.h"

#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace tyx::ir {

// The old file is closed first and m_file is set last, so a failure at any step leaves the player
// closed.
bool CFilePlayer::Open(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned mode) {
    Close();
    tyx::TSharedPtr<tyx::file::IImagerFile> file =
        tyx::file::imagerFileFactory().Open(fileSystem, path, mode);
    if (!file || !file->isOpen())
        return false;
    const unsigned w = file->xPixels(), h = file->yPixels();
    // AllocBuffers gets 16-bit sizes: a width of 65536 would become 0 in the cast, so larger sizes
    // are refused here.
    if (w == 0 || h == 0 || w > 0xFFFF || h > 0xFFFF)
        return false;
    // Superframing is tested first, so it decides the layout even if the file also reports itself
    // abated.
    const int layout = file->IsSuperframing() ? tyx::SImageData::allocSuperframe
                       : file->IsAbated()     ? tyx::SImageData::allocPresetMap
                                              : tyx::SImageData::allocPlain;
    if (!m_imageData->AllocBuffers(std::uint16_t(w), std::uint16_t(h), file->GetDaType(), layout))
        return false;
    m_imageData->reduceObjects.WriteLock();
    m_imageData->reduceObjects.clear();
    const bool loaded = file->GetReduceObjects(m_imageData->reduceObjects);
    // Unlocked before the result is tested, so that a failed load does not leave the records
    // locked.
    m_imageData->reduceObjects.WriteUnlock();
    if (!loaded)
        return false;
    m_file = file;
    m_path = path;
    return true;
}

// Drops the file, path and held corrections, so no hold carries over to the next file. The image
// buffers and records are left as they are.
void CFilePlayer::Close() {
    if (m_file)
        m_file->Close();
    m_file = {};
    m_path = tyx::CString();
    ReleaseCorrections(0xFF);
}

// Bit p of the mask stands for preset p: 0x05 holds presets 0 and 2. Presets held earlier stay
// held, and holding one again replaces its kept correction with the current one.
void CFilePlayer::HoldCorrections(std::uint8_t presets) {
    tyx::reduce::CReduceObjectArray& objects = m_imageData->reduceObjects;
    tyx::reduce::CReduceObjectsReadLock lock(objects);
    for (unsigned p = 0; p < 8; ++p)
        if (presets & (1u << p))
            m_heldCorrections[p] = objects.GetCorrection(static_cast<unsigned char>(p), false);
    m_heldPresets = std::uint8_t(m_heldPresets | presets);
}

// Only ends the hold: the records keep their present correction until something else, such as a
// later read, replaces it.
void CFilePlayer::ReleaseCorrections(std::uint8_t presets) {
    for (unsigned p = 0; p < 8; ++p)
        if (presets & (1u << p))
            m_heldCorrections[p] = {};
    m_heldPresets = std::uint8_t(m_heldPresets & ~presets);
}

// The caller must already hold the records' write lock, as this takes none itself.
void CFilePlayer::PutBackHeldCorrections() {
    if (m_heldPresets == 0)
        return;
    tyx::reduce::CReduceObjectArray& objects = m_imageData->reduceObjects;
    for (unsigned p = 0; p < 8; ++p) {
        if (!(m_heldPresets & (1u << p)))
            continue;
        // Removed before adding, so that the file's correction does not remain beside the held
        // one. With an empty hold the removal is the whole job.
        objects.RemoveObjectOfType(tyx::reduce::CCorrectionReduceObject::classTypeID(), int(p));
        if (m_heldCorrections[p])
            objects.Add(tyx::TSharedPtr<tyx::reduce::IReduceObject>(m_heldCorrections[p]));
    }
}

bool CFilePlayer::GetReduceObjectsForFrame(unsigned frame, unsigned char& preset) {
    if (!m_file || frame >= m_file->nFrames())
        return false;
    m_imageData->reduceObjects.WriteLock();
    const bool ok = m_file->GetReduceObjectsForFrame(frame, preset, m_imageData->reduceObjects);
    // Done before unlocking, so that a reader waiting for the lock does not see the file's
    // correction for a held preset. It runs after a failed read too.
    PutBackHeldCorrections();
    m_imageData->reduceObjects.WriteUnlock();
    return ok;
}

bool CFilePlayer::GetFrame(unsigned frame) {
    if (!m_file || frame >= m_file->nFrames() || !m_imageData->original.data)
        return false;
    tyx::SImageData& d = *m_imageData;
    unsigned char preset = 0;
    d.reduceObjects.WriteLock();
    const bool ok = m_file->GetFrame(d.original.data, frame, preset, d.reduceObjects);
    PutBackHeldCorrections();
    d.reduceObjects.WriteUnlock();
    if (!ok)
        return false;
    // The flags of the previous image are cleared, as a plain frame sets only its own below.
    std::fill(std::begin(d.subframeValid), std::end(d.subframeValid), false);
    d.isSuperframe = false;
    if (m_file->IsAbated()) {
        // The abated frame holds every preset; the presets it was built from are the available ones.
        d.preset = 0;
        d.abated = true;
        auto info = d.reduceObjects.GetSourceInfo(false);
        // Without source information only preset 0 is marked valid.
        for (unsigned p = 0; p < 8; ++p)
            d.subframeValid[p] = info ? info->presetInfo[p].available : p == 0;
        std::fill(d.presetMap.begin(), d.presetMap.end(), std::uint8_t(0));
    } else {
        // The mask keeps the index within the eight presets: 9 would become 1.
        d.preset = std::uint8_t(preset & 7);
        d.abated = false;
        d.subframeValid[d.preset] = true;
    }
    d.frameNumber = frame;
    return true;
}

// Reads each subframe into the buffer of its own preset, not of its place in the list: subframes
// of presets 1 and 3 fill buffers 1 and 3, and the image's preset becomes 1.
bool CFilePlayer::GetSuperframe(unsigned frame) {
    if (!m_file || frame >= m_file->nFrames())
        return false;
    tyx::SImageData& d = *m_imageData;
    unsigned numbers[8] = {};
    unsigned char count = 0;
    m_file->GetSubframeNumbers(frame, numbers, count, false);
    if (count == 0)
        return false;
    // Collected locally and copied to the image only once every subframe has been read.
    bool valid[8] = {};
    std::uint8_t firstPreset = 0;
    d.reduceObjects.WriteLock();
    bool ok = true;
    // Each subframe's read replaces the records with its own; the frame information of the earlier
    // subframes is kept aside and put back, so that the superframe knows the time and number of
    // every preset it holds, the first one (its own preset) included.
    std::vector<tyx::TSharedPtr<tyx::reduce::CFrameInfoReduceObject>> earlier;
    for (unsigned i = 0; i < count && ok; ++i) {
        const int p = m_file->GetPreset(numbers[i]);
        if (p < 0 || p > 7 || !d.subframes[p].data) {
            ok = false;
            break;
        }
        unsigned char preset = 0;
        ok = m_file->GetFrame(d.subframes[p].data, numbers[i], preset, d.reduceObjects);
        valid[p] = ok;
        if (i == 0)
            firstPreset = std::uint8_t(p);
        // The last subframe needs no keeping, as no later read replaces its record.
        if (ok && i + 1 < count)
            if (auto info = d.reduceObjects.GetFrameInfo(std::uint8_t(p), false))
                earlier.push_back(info);
    }
    if (ok)
        for (const auto& info : earlier)
            if (!d.reduceObjects.GetFrameInfo(info->preset(), false))
                d.reduceObjects.push_back(tyx::TSharedPtr<tyx::reduce::IReduceObject>(info));
    PutBackHeldCorrections();
    d.reduceObjects.WriteUnlock();
    if (!ok)
        return false;
    std::copy(std::begin(valid), std::end(valid), std::begin(d.subframeValid));
    d.preset = firstPreset;
    d.isSuperframe = true;
    d.abated = false;
    d.frameNumber = frame;
    return true;
}

// Decides whether a frame suits the wanted preset. The skipped flag is only ever set here, never
// cleared, so the caller starts it at false.
bool CFilePlayer::Admits(unsigned frame, int preset, bool& skipped) {
    if (preset == kPresetAny)
        return true;
    const int p = m_file->GetPreset(frame);
    if (preset >= 0)
        return p == preset;
    if (preset != kPresetSuperframe)
        return false;
    if (!m_file->IsSuperframing())
        return true;
    // A superframe begins where the presets stop rising.
    if (frame > 0 && m_file->GetPreset(frame - 1) < p && m_file->GetPreset(frame - 1) >= 0)
        return false;
    if (!m_discardIncomplete)
        return true;
    unsigned numbers[8];
    unsigned char count = 0;
    if (m_file->GetSubframeNumbers(frame, numbers, count, true))
        return true;
    // An incomplete superframe is turned down either way; this only decides whether it is reported
    // as skipped. One touching either end of the file goes unreported if m_okToDiscardFirstAndLast
    // is set.
    const bool firstOrLast = frame == 0 || (count > 0 && numbers[count - 1] + 1 >= m_file->nFrames());
    if (!(firstOrLast && m_okToDiscardFirstAndLast))
        skipped = true;
    return false;
}

bool CFilePlayer::ClipBounds(unsigned& boundStart, unsigned& boundEnd) const {
    const unsigned n = numFrames();
    // Tested first because n - 1 would wrap for an empty file.
    if (n == 0)
        return false;
    boundEnd = std::min(boundEnd, n - 1);
    return boundStart <= boundEnd;
}

// Frame numbers are signed 64-bit here, so that stepping below 0 or past the largest unsigned
// value lands outside the bounds instead of wrapping.
bool CFilePlayer::Search(long long start, int step, int preset, unsigned& frame, bool& outOfBounds,
                         long long lo, long long hi, unsigned maxSteps, bool* discarded) {
    outOfBounds = false;
    bool skipped = false;
    // maxSteps + 1 frames at most; 0xFFFFFFFF means no limit in practice.
    const unsigned long long budget = (unsigned long long)maxSteps + 1;
    unsigned long long looked = 0;
    bool found = false;
    for (long long f = start;; f += step) {
        // Bounds come before the budget: from 0 in bounds 0 to 2 with maxSteps 2, all three frames
        // are looked at and the result is still out of bounds.
        if (f < lo || f > hi) {
            outOfBounds = true;
            break;
        }
        if (looked++ == budget)
            break;
        if (Admits(unsigned(f), preset, skipped)) {
            frame = unsigned(f);
            found = true;
            break;
        }
    }
    // Set even when a frame was found, and never reset to false, so the caller must initialise it.
    if (discarded && skipped)
        *discarded = true;
    return found;
}

bool CFilePlayer::FirstFrame(int preset, unsigned& frame, bool& outOfBounds, unsigned boundStart,
                             unsigned boundEnd, unsigned maxSteps, bool* discarded) {
    outOfBounds = false;
    if (!m_file || !ClipBounds(boundStart, boundEnd))
        return false;
    return Search(boundStart, +1, preset, frame, outOfBounds, boundStart, boundEnd, maxSteps, discarded);
}

bool CFilePlayer::LastFrame(int preset, unsigned& frame, bool& outOfBounds, unsigned boundStart,
                            unsigned boundEnd, unsigned maxSteps, bool* discarded) {
    outOfBounds = false;
    if (!m_file || !ClipBounds(boundStart, boundEnd))
        return false;
    return Search(boundEnd, -1, preset, frame, outOfBounds, boundStart, boundEnd, maxSteps, discarded);
}

bool CFilePlayer::NextFrame(unsigned current, int preset, unsigned& frame, bool& outOfBounds,
                            unsigned boundStart, unsigned boundEnd, unsigned maxSteps, bool* discarded) {
    outOfBounds = false;
    if (!m_file || !ClipBounds(boundStart, boundEnd))
        return false;
    // A current frame before the bounds starts the search at the first bound, which is itself a
    // candidate; otherwise the current frame is left out.
    const long long start = current < boundStart ? (long long)boundStart : (long long)current + 1;
    return Search(start, +1, preset, frame, outOfBounds, boundStart, boundEnd, maxSteps, discarded);
}

bool CFilePlayer::PreviousFrame(unsigned current, int preset, unsigned& frame, bool& outOfBounds,
                                unsigned boundStart, unsigned boundEnd, unsigned maxSteps, bool* discarded) {
    outOfBounds = false;
    if (!m_file || !ClipBounds(boundStart, boundEnd))
        return false;
    // From frame 0 this gives -1, which Search reports as out of bounds.
    const long long start = current > boundEnd ? (long long)boundEnd : (long long)current - 1;
    return Search(start, -1, preset, frame, outOfBounds, boundStart, boundEnd, maxSteps, discarded);
}

bool CFilePlayer::NearestFrame(unsigned target, int preset, unsigned& frame, bool& outOfBounds,
                               unsigned boundStart, unsigned boundEnd, unsigned maxSteps, bool* discarded) {
    outOfBounds = false;
    if (!m_file || !ClipBounds(boundStart, boundEnd))
        return false;
    const long long t = std::clamp<long long>(target, boundStart, boundEnd);
    unsigned before = 0, after = 0;
    bool outBefore = false, outAfter = false;
    // Both searches include the target, so an admitted target is returned itself. Each has its own
    // step budget.
    const bool hasBefore =
        Search(t, -1, preset, before, outBefore, boundStart, boundEnd, maxSteps, discarded);
    const bool hasAfter = Search(t, +1, preset, after, outAfter, boundStart, boundEnd, maxSteps, discarded);
    if (!hasBefore && !hasAfter) {
        // If either side stopped on its budget instead, frames may remain there, so this stays
        // false.
        outOfBounds = outBefore && outAfter;
        return false;
    }
    // A tie goes to the earlier frame: for target 10 with 8 and 12 found, 8 is chosen.
    if (hasBefore && (!hasAfter || t - before <= after - t))
        frame = before;
    else
        frame = after;
    return true;
}

} // namespace tyx::ir
