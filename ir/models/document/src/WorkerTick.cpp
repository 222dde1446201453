// The frame tick and the commands that move through a file or change what the tick shows.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyx/Memory.h"
#include "tyx/SampleType.h"
#include "tyx/reduce/ReduceObject.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A value range that a stage holds under its own unit.
struct SHeldRange {
    // min and max carry a value only while this is true; Carry ignores them otherwise.
    bool held = false;
    double min = 0.0;
    double max = 0.0;
};

// Before the first Reduce the stages keep the ranges set at open (by the workspace) under their
// own unit, the segmentation under the unit of its last update, the level and span under the
// frame's applied unit, while the values are meant in the pipeline's current unit. Read them
// before the first Reduce, which changes the applied unit.
SHeldRange HeldSegmentation(tyx::ir::CPipeline& pipeline) {
    tyx::ir::CSegmentationUpdater& stage = *pipeline.segmentation();
    // The stage is asked about the current unit, and a range set under another unit counts as not
    // held.
    if (!stage.IsSetForCurrentUnit())
        return {};
    return {true, stage.minValue(), stage.maxValue()};
}

SHeldRange HeldLevelAndSpan(tyx::ir::CPipeline& pipeline) {
    const tyx::SImageData& frame = *pipeline.imageData();
    // The lookup uses the unit applied to the frame, which can still differ from the pipeline's
    // current unit before the first Reduce.
    const auto unit = tyx::reduce::DataUnitToIsothermUnit(frame.appliedUnit, frame.appliedTempType);
    const tyx::ir::DataRange& range = *pipeline.levelAndSpanRange();
    SHeldRange held;
    // GetRange runs only when the range is set, so otherwise min and max keep their zeros.
    held.held = range.IsSet(unit) && range.GetRange(unit, held.min, held.max);
    return held;
}

// Frees a grabbed copy with the allocator it came from. A type of this file alone, so that the
// shared buffer's deleter type stays out of the library's exported symbols.
struct SFreeGrabbed {
    void operator()(void* block) const { tyx::Free(block); }
};

// Gives the range the held values under unit when it holds none there, so that the first
// frame's seeding keeps them.
void Carry(tyx::ir::DataRange& range, const SHeldRange& held, tyx::reduce::EIsothermUnit unit) {
    // A range already set under unit wins. If only 20 to 40 is held and unit has nothing, 20 to 40
    // is stored under unit.
    if (held.held && !range.IsSet(unit))
        range.SetRange(unit, held.min, held.max, false);
}

} // namespace

void DocumentModelWorker::QueueTick() {
    // The only queued tick that plays: true lets doTick advance by m_playSpeed. At speed 0 an open
    // file stays on its frame but is still reduced and rendered again.
    Post(eQueueTick, [this] { doTick(true); });
}

void DocumentModelWorker::Play(int speed) {
    // The sign is the direction and the size is the number of found frames moved per tick: -3 goes
    // back three, 0 stands still. Nothing is drawn here.
    Post(eOrdered, [this, speed] { d->m_playSpeed = speed; });
}

void DocumentModelWorker::Step(int direction) {
    // Only single steps are accepted; 0 and larger values are ignored before anything is posted,
    // so they do not stop playback either.
    if (direction != 1 && direction != -1)
        return;
    Post(eOrdered, [this, direction] {
        StopPlaying();
        // The search writes to a local, so m_frameNumber changes only when another frame was
        // found. A step that finds none, or the same one, stops playback without drawing.
        unsigned int frame = d->m_frameNumber;
        bool outOfBounds = false;
        bool discarded = false;
        const bool found =
            direction > 0
                ? d->m_pipeline.NextFrame(d->m_frameNumber, d->m_activePreset, frame, outOfBounds,
                                          d->m_boundStart, d->m_boundEnd, kNoStepLimit, &discarded)
                : d->m_pipeline.PreviousFrame(d->m_frameNumber, d->m_activePreset, frame, outOfBounds,
                                              d->m_boundStart, d->m_boundEnd, kNoStepLimit, &discarded);
        ReportDiscarded(discarded);
        if (found && frame != d->m_frameNumber) {
            d->m_frameNumber = frame;
            doTick(false);
        }
    });
}

void DocumentModelWorker::JumpTo(unsigned int frame) {
    Post(eJump, [this, frame] {
        StopPlaying();
        bool discarded = false;
        // The result goes straight into m_frameNumber, so ShowFound only has to draw. Unlike Step,
        // a jump draws again even when it lands on the frame already shown.
        const bool found =
            d->m_pipeline.NearestFrame(frame, d->m_activePreset, d->m_frameNumber, d->m_boundStart,
                                       d->m_boundEnd, kNoStepLimit, &discarded);
        ShowFound(found, discarded);
    });
}

void DocumentModelWorker::JumpToFirst() {
    Post(eJump, [this] { JumpToBound(false); });
}

void DocumentModelWorker::JumpToLast() {
    Post(eJump, [this] { JumpToBound(true); });
}

void DocumentModelWorker::JumpToBound(bool last) {
    StopPlaying();
    // Required by the calls but not evaluated: a jump to a bound does not wrap, whatever the loop
    // setting is.
    bool outOfBounds = false;
    bool discarded = false;
    const bool found =
        last ? d->m_pipeline.LastFrame(d->m_activePreset, d->m_frameNumber, outOfBounds, d->m_boundStart,
                                       d->m_boundEnd, kNoStepLimit, &discarded)
             : d->m_pipeline.FirstFrame(d->m_activePreset, d->m_frameNumber, outOfBounds, d->m_boundStart,
                                        d->m_boundEnd, kNoStepLimit, &discarded);
    ShowFound(found, discarded);
}

void DocumentModelWorker::SetBounds(unsigned int start, unsigned int end, bool loop) {
    // The ends may come in either order: 90 and 10 become 10 to 90.
    const unsigned int low = std::min(start, end);
    const unsigned int high = std::max(start, end);
    Post(eBounds, [this, low, high, loop] {
        d->m_boundStart = low;
        // Capped inside the job, against the source open at that time: a high end of 90 on a
        // 50-frame file becomes 49.
        d->m_boundEnd = std::min<std::uint32_t>(high, lastFrameIndex());
        d->m_loopPlayback = loop;
        bool outOfBounds = false;
        bool discarded = false;
        // Only a frame outside the new range moves. With bounds 10 to 49, frame 5 goes to the
        // first match, frame 60 to the last, and frame 30 stays without a redraw.
        if (d->m_frameNumber < d->m_boundStart)
            ShowFound(d->m_pipeline.FirstFrame(d->m_activePreset, d->m_frameNumber, outOfBounds,
                                               d->m_boundStart, d->m_boundEnd, kNoStepLimit, &discarded),
                      discarded);
        else if (d->m_frameNumber > d->m_boundEnd)
            ShowFound(d->m_pipeline.LastFrame(d->m_activePreset, d->m_frameNumber, outOfBounds,
                                              d->m_boundStart, d->m_boundEnd, kNoStepLimit, &discarded),
                      discarded);
        // Plots and workspace are refreshed even when the shown frame stayed, because the bounds
        // themselves have changed.
        DirtyTemporalPlots();
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    });
}

void DocumentModelWorker::SetActivePreset(int preset) {
    Post(eOrdered, [this, preset] {
        d->m_activePreset = static_cast<std::int8_t>(preset);
        if (d->m_pipeline.isOpen()) {
            bool discarded = false;
            // The frame on display is the target of the search under the new preset, so the
            // position is kept as far as that preset allows.
            const bool found =
                d->m_pipeline.NearestFrame(d->m_frameNumber, d->m_activePreset, d->m_frameNumber,
                                           d->m_boundStart, d->m_boundEnd, kNoStepLimit, &discarded);
            ShowFound(found, discarded);
        } else if (d->m_pipeline.isConnected()) {
            // A live source has no frames to search, so a new one is grabbed for the preset.
            doTick(true);
        }
        DirtyTemporalPlots();
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    });
}

void DocumentModelWorker::SetDiscardIncompleteSuperframes(bool discard) {
    Post(eOrdered, [this, discard] {
        // Set before the search, so that the search already follows the new rule.
        d->m_pipeline.filePlayer()->setDiscardIncompleteSuperframes(discard);
        unsigned int frame = d->m_frameNumber;
        bool discarded = false;
        const bool found =
            d->m_pipeline.NearestFrame(d->m_frameNumber, d->m_activePreset, frame, d->m_boundStart,
                                       d->m_boundEnd, kNoStepLimit, &discarded);
        // Draws only if the rule moved the position; the frame on display is otherwise left as it
        // is.
        if (found && frame != d->m_frameNumber) {
            d->m_frameNumber = frame;
            doTick(false);
        }
        ReportDiscarded(discarded);
        DirtyTemporalPlots();
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    });
}

void DocumentModelWorker::SetOkToDiscardFirstAndLastSuperframe(bool ok) {
    Post(eOrdered, [this, ok] { d->m_pipeline.filePlayer()->setOkToDiscardFirstAndLastSuperframe(ok); });
}

void DocumentModelWorker::SetCursor(int x, int y) {
    Post(eOrdered, [this, x, y] {
        // The size is read when the job runs. At a width of 640, x = 639 is accepted and 640 is
        // not; a rejected position leaves the old cursor in place.
        if (x < 0 || y < 0 || x >= int(d->m_pipeline.width()) || y >= int(d->m_pipeline.height()))
            return;
        d->m_cursor = tyx::SPoint(x, y);
        UpdateCursor();
    });
}

void DocumentModelWorker::SyncTokenIn(unsigned long long token) {
    // The token comes back from inside the job, so its return tells the sender that the worker has
    // reached this entry.
    Post(eOrdered, [this, token] { emit syncTokenOut(token); });
}

void DocumentModelWorker::GrabImage() {
    Post(eOrdered, [this] {
        // An empty image when there is no frame to copy or no memory for the copy.
        GrabbedImage image;
        const tyx::STypedData final = d->m_pipeline.final();
        // The first cast makes the whole product size_t. 640 x 480 samples of 2 bytes give 614400
        // bytes.
        const std::size_t size =
            std::size_t(d->m_pipeline.width()) * d->m_pipeline.height() * final.sampleSize();
        if (!final.empty() && size > 0) {
            // The receiver gets memory of its own, because the pipeline's final buffer is the
            // worker's to render into again. The deleter has to match tyx::Alloc.
            std::shared_ptr<void> copy(tyx::Alloc(size), SFreeGrabbed());
            if (copy) {
                std::memcpy(copy.get(), final.data, size);
                // The image's fields are filled only after the copy exists, so size and data
                // cannot disagree.
                image.width = d->m_pipeline.width();
                image.height = d->m_pipeline.height();
                image.data = std::move(copy);
                image.dataType = final.type;
                image.size = size;
            }
        }
        emit imageGrabbed(image);
    });
}

void DocumentModelWorker::StopPlaying() {
    // stopped is sent only on the change from playing to standing, so commands can call this
    // freely without repeating the signal.
    if (d->m_playSpeed == 0)
        return;
    d->m_playSpeed = 0;
    emit stopped();
}

void DocumentModelWorker::ReportDiscarded(bool discarded) {
    // Only true is ever sent from here; a search that discarded nothing sends no signal.
    if (discarded)
        emit didDiscardIncompleteSuperframesChanged(true);
}

void DocumentModelWorker::ShowFound(bool found, bool discarded) {
    // When nothing was found the picture stays as it was, but discarded superframes are still
    // reported.
    if (found)
        doTick(false);
    ReportDiscarded(discarded);
}

void DocumentModelWorker::ReadCurrentFrame() {
    // The read's own answer is not looked at: the reduce step decides.
    if (d->m_activePreset == tyx::ir::kPresetSuperframe)
        d->m_pipeline.GetSuperframe(d->m_frameNumber);
    else
        d->m_pipeline.GetFrame(d->m_frameNumber);
    // Sent after each read, including one that repeats the same number.
    emit frameNumberChanged(d->m_frameNumber);
}

bool DocumentModelWorker::AdvanceFile() {
    const bool forward = d->m_playSpeed > 0;
    // Widened before taking the absolute value, because the most negative int has no positive
    // counterpart in int.
    const std::int64_t steps = std::llabs(std::int64_t(d->m_playSpeed));
    // The steps run on a local that is committed only after all have succeeded. If the third of
    // four steps fails, m_frameNumber still names the frame that was last read.
    unsigned int frame = d->m_frameNumber;
    for (std::int64_t i = 0; i < steps; ++i) {
        unsigned int next = frame;
        bool outOfBounds = false;
        bool discarded = false;
        bool found =
            forward ? d->m_pipeline.NextFrame(frame, d->m_activePreset, next, outOfBounds, d->m_boundStart,
                                              d->m_boundEnd, kNoStepLimit, &discarded)
                    : d->m_pipeline.PreviousFrame(frame, d->m_activePreset, next, outOfBounds,
                                                  d->m_boundStart, d->m_boundEnd, kNoStepLimit, &discarded);
        ReportDiscarded(discarded);
        // Wraps only when the search ran past a bound. Playing forward at the end of 10 to 49, the
        // search starts over from 10; a failure inside the bounds stops playback even with looping
        // on.
        if (!found && outOfBounds && d->m_loopPlayback) {
            // Cleared so that the wrap reports only its own discards; those of the first search
            // were reported above.
            discarded = false;
            found = forward ? d->m_pipeline.FirstFrame(d->m_activePreset, next, outOfBounds, d->m_boundStart,
                                                       d->m_boundEnd, kNoStepLimit, &discarded)
                            : d->m_pipeline.LastFrame(d->m_activePreset, next, outOfBounds, d->m_boundStart,
                                                      d->m_boundEnd, kNoStepLimit, &discarded);
            ReportDiscarded(discarded);
        }
        if (!found) {
            StopPlaying();
            return false;
        }
        frame = next;
    }
    d->m_frameNumber = frame;
    return true;
}

// The order is fixed: frame, reduce, stages, render, then the signals. Each early return leaves
// m_firstTickPending set, so the first-frame work waits for a tick that gets through.
void DocumentModelWorker::doTick(bool advance) {
    // 1. The frame.
    if (d->m_pipeline.isOpen()) {
        if (!advance) {
            ReadCurrentFrame();
        } else if (d->m_playSpeed != 0) {
            // Playback has ended and no new frame was read, so nothing is drawn or sent again.
            if (!AdvanceFile())
                return;
            ReadCurrentFrame();
        }
    } else if (d->m_pipeline.isConnected()) {
        // A live source grabs a frame whatever advance says; without one the tick ends here.
        if (!d->m_pipeline.GrabFrame(d->m_activePreset))
            return;
    }
    SHeldRange heldSegmentation;
    SHeldRange heldLevelAndSpan;
    if (d->m_firstTickPending) {
        heldSegmentation = HeldSegmentation(d->m_pipeline);
        heldLevelAndSpan = HeldLevelAndSpan(d->m_pipeline);
    }
    if (!d->m_pipeline.Reduce())
        return;

    // 2. The first frame gives each value range that has none for the unit its start; ranges set
    // at open keep their values.
    bool initialLevelAndSpan = false;
    if (d->m_firstTickPending) {
        const tyx::reduce::EIsothermUnit unit = d->m_pipeline.currentIsothermUnit();
        Carry(*d->m_pipeline.segmentation()->range(), heldSegmentation, unit);
        Carry(*d->m_pipeline.levelAndSpanRange(), heldLevelAndSpan, unit);
        // Evaluated between the two steps around it: after Carry, so a range set at open counts as
        // present, and before SeedValueRanges fills what is empty. The result chooses between
        // initLevelAndSpan and levelAndSpanUpdated below.
        initialLevelAndSpan = d->m_pipeline.levelAndSpan() == tyx::ir::LS_MANUAL &&
                              !d->m_pipeline.levelAndSpanRange()->IsSet(unit);
        d->m_pipeline.SeedValueRanges();
    }

    // 3. Update and render.
    UpdateStages();
    // Without a rendered image no plots are updated and no results are sent, so receivers keep a
    // matching set from the last good tick.
    if (!RenderFrame())
        return;
    UpdatePlots();

    // 4. The results.
    PushImageRangeUpdate();
    PushStatsUpdate();
    emit renderedImage(d->m_renderedImage);
    PushObjectParametersUpdate();
    double min = 0.0;
    double max = 0.0;
    d->m_pipeline.GetLevelAndSpan(min, max);
    if (initialLevelAndSpan)
        emit initLevelAndSpan(min, max);
    else
        emit levelAndSpanUpdated(min, max);
    PushFrameInfoUpdate();
    UpdateCursor();
    PushScaleUpdate();
    PushFilterStatusUpdate();
    if (d->m_firstTickPending) {
        PushInitialSegmentation();
        PushVbqFusionLevelAndSpanUpdate();
        // The view settings go out once per request, with the first completed tick, when there is
        // an image to apply them to.
        if (d->m_viewSettingsPending) {
            d->m_viewSettingsPending = false;
            emit initImageViewSettings(d->m_viewZoom, d->m_viewPan, d->m_viewHFlip, d->m_viewVFlip,
                                       d->m_viewAngle);
        }
        d->m_firstTickPending = false;
    }
    // Ticks that merely redraw, such as steps and jumps, are not counted. The signal carries the
    // counter's value from before the increment.
    if (advance)
        emit tickChanged(d->m_tickCounter++);
}

void DocumentModelWorker::UpdateCursor() {
    const std::uint32_t width = d->m_pipeline.width();
    const std::uint32_t height = d->m_pipeline.height();
    // Checked again although SetCursor did so, because the image size may have changed since: a
    // cursor at 600,400 says nothing about a 320 x 240 image.
    if (d->m_cursor.x < 0 || d->m_cursor.y < 0 || std::uint32_t(d->m_cursor.x) >= width ||
        std::uint32_t(d->m_cursor.y) >= height)
        return;
    const tyx::STypedData final = d->m_pipeline.final();
    if (final.empty())
        return;
    // Samples lie row by row: with width 640, y = 2 and x = 5 the index is 1285.
    const std::size_t index =
        std::size_t(width) * std::uint32_t(d->m_cursor.y) + std::uint32_t(d->m_cursor.x);
    // Stays 0 if the visit does not call the lambda for this sample type; the signal is sent
    // either way.
    double value = 0.0;
    tyx::VisitSampleType<tyx::ScalarSampleTypes>(final.type, [&](auto type) {
        using T = typename decltype(type)::type;
        value = double(static_cast<const T*>(final.data)[index]);
    });
    emit cursorValueChanged(value);
}
