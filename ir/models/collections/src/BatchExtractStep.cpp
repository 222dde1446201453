/*
 * Extracts a frame range of one recording into a new output file. JobOf copies a batch entry into
 * a job; ExtractRecording then derives the output path, turns the job's range into an inclusive
 * first and last frame and runs the extraction with both. An empty result string means success,
 * and any other string is the message that tells why there is no output.
 */
#include "tyxir/collections/internal/BatchExtractStep.h"

#include "tyx/cam/ui/IrigTime.h"

#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tyx::ir::collections {

// The job holds the values read at this moment, so a later edit of the entry does not reach it.
// Only job.entry refers back, and the entry must still exist wherever that pointer is followed.
SBatchExtractJob JobOf(BatchExtractEntry& entry) {
    SBatchExtractJob job;
    job.entry = &entry;
    job.file = entry.file();
    job.outFile = entry.outFile();
    job.rangeType = entry.rangeType();
    job.startFrame = entry.startFrame();
    job.endFrame = entry.endFrame();
    job.startTime = IrigTimeToDateTime(entry.startTime());
    job.endTime = IrigTimeToDateTime(entry.endTime());
    job.fileStartTime = IrigTimeToDateTime(entry.fileStartTime());
    job.fileEndTime = IrigTimeToDateTime(entry.fileEndTime());
    return job;
}

// Passes 0 for the year but keeps the day of the year, so that times compare without regard to
// their year. The tick remainder restores what lies below a microsecond, which the separate fields
// cannot carry.
tyx::CDateTime TimeOfDay(const tyx::CDateTime& time) {
    return tyx::CDateTime::NewYYDHMS(0, time.dayOfYear(), time.hour(), time.minute(), time.second(),
                                     time.millisecond(), time.microsecond())
        .AddTicks(time.ticks() % tyx::CDateTime::kTicksPerMicrosecond);
}

// Frame 0 gets start and frame frames - 1 gets end; fewer than two frames or an empty span give
// start. With a span of 10 ticks and 4 frames, frame 2 lies at 10 / 3 * 2 + 1 * 2 / 3 = 6 ticks.
tyx::CDateTime SpreadFrameTime(const tyx::CDateTime& start, const tyx::CDateTime& end, unsigned frame,
                               unsigned frames) {
    if (frames < 2 || !(start < end))
        return start;
    // span * frame / (frames - 1) without overflow: quotient and remainder parts separately.
    const auto span = static_cast<std::uint64_t>((end - start).ticks());
    const std::uint64_t steps = frames - 1u;
    const std::uint64_t offset = span / steps * frame + span % steps * frame / steps;
    return tyx::CDateTime(start).AddTicks(static_cast<std::int64_t>(offset));
}

namespace {

// A frame's time of day: its frame information's time when it carries one, else the spread.
tyx::CDateTime FrameTimeOf(tyx::file::IImagerFile& source, const SBatchExtractJob& job, unsigned frame,
                           unsigned frames) {
    unsigned char preset = 0;
    tyx::reduce::CReduceObjectArray objects;
    if (source.GetReduceObjectsForFrame(frame, preset, objects)) {
        const auto info = objects.GetFrameInfo(preset, false);
        if (info && info->dataValid)
            return TimeOfDay(info->time);
    }
    return SpreadFrameTime(job.fileStartTime, job.fileEndTime, frame, frames);
}

} // namespace

// Both bounds are inclusive and count only when the result is true; last may have been written
// before a false return. The early exit for an empty source also keeps frames - 1u from wrapping.
bool FramesOfJob(tyx::file::IImagerFile& source, const SBatchExtractJob& job, unsigned& first,
                 unsigned& last) {
    const unsigned frames = source.nFrames();
    if (frames == 0)
        return false;
    switch (job.rangeType) {
    case BatchExtractEntry::RANGE_FRAMES:
        // endFrame counts the frames after a range-type reset: the last frame it can mean.
        last = static_cast<unsigned>(std::min<quint64>(job.endFrame, frames - 1u));
        // With 100 frames, a job of 90 to 250 gives 90 to 99, while a start of 100 finds nothing.
        // A start behind the end is refused here too.
        if (job.startFrame > last)
            return false;
        first = static_cast<unsigned>(job.startFrame);
        return true;
    case BatchExtractEntry::RANGE_IRIG: {
        bool found = false;
        // Runs through all frames without assuming that their times ascend. If only frames 3, 4
        // and 6 match, the result is 3 to 6 and frame 5 comes along.
        for (unsigned f = 0; f < frames; ++f) {
            const tyx::CDateTime time = FrameTimeOf(source, job, f, frames);
            if (time < job.startTime || job.endTime < time)
                continue;
            if (!found)
                first = f;
            last = f;
            found = true;
        }
        return found;
    }
    case BatchExtractEntry::RANGE_ENTIRE_FILE:
        break;
    }
    first = 0;
    last = frames - 1u;
    return true;
}

// An extension in outFile is kept whatever it is; the factory's extraction extension is added only
// to a name without one.
tyx::CString OutputPathOf(const std::string& folder, const QString& outFile) {
    tyx::CString path = (folder + "/" + outFile.toUtf8().toStdString()).c_str();
    if (tyx::path::GetExtension(path).empty())
        path += tyx::file::imagerFileFactory().GetExtension(tyx::file::kFlagExtraction);
    return path;
}

QString ExtractRecording(tyx::file::IImagerFile& source, const SBatchExtractJob& job,
                         const std::string& folder, const tyx::file::IImagerFile::SExtractOptions& options) {
    const tyx::CString path = OutputPathOf(folder, job.outFile);
    const QString shown = QString::fromUtf8(path.c_str());
    // Checked before anything is written, because the cleanup below removes whatever lies at this
    // path.
    if (tyx::fileSystem()->FileExists(path))
        return QStringLiteral("Output file already exists: %1").arg(shown);
    // A copy, since the frame bounds and the progress callback belong to this job and the caller's
    // options must stay unchanged.
    tyx::file::IImagerFile::SExtractOptions run = options;
    if (!FramesOfJob(source, job, run.firstFrame, run.lastFrame))
        return QStringLiteral("No frames in the selected range: %1").arg(job.file);
    bool cutShort = false;
    // Remembers a cancel, which the result of Extract alone would not tell from a failure. Once
    // set, cutShort stays set and each later call asks to stop again.
    run.progress = [&options, &cutShort](unsigned done, unsigned total) {
        if (options.progress && options.progress(done, total))
            cutShort = true;
        return cutShort;
    };
    const bool extracted = tyx::file::IImagerFile::Extract(&source, tyx::fileSystem(), path, run);
    // A canceled run counts as incomplete even if Extract returns true.
    if (extracted && !cutShort)
        return {};
    // A partial file would pass for the recording and block the next run's output name.
    tyx::fileSystem()->RemoveFile(path);
    if (cutShort)
        return QStringLiteral("Extraction canceled, output removed: %1").arg(shown);
    return QStringLiteral("Failed to extract file: %1").arg(job.file);
}

} // namespace tyx::ir::collections
