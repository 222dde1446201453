#pragma once
// The extraction of one recording of a batch (BatchExtractModel): which frames an entry's range
// selects, where the output goes, and the extraction itself.
#include "tyxir/collections/BatchExtractEntry.h"

#include "tyx/DateTime.h"
#include "tyx/String.h"
#include "tyx/file/ImagerFile.h"

#include <QString>

#include <atomic>
#include <string>

namespace tyx::ir::collections {

// What the task extracts of one entry, copied from it on the GUI thread when the batch starts, so
// that edits made meanwhile never race with the task. Times are times of day of year 0
// (IrigTimeToDateTime).
struct SBatchExtractJob {
    BatchExtractEntry* entry = nullptr;
    QString file;
    QString outFile;
    BatchExtractEntry::ERANGE_TYPE rangeType = BatchExtractEntry::RANGE_ENTIRE_FILE;
    quint64 startFrame = 0;
    quint64 endFrame = 0;
    tyx::CDateTime startTime;
    tyx::CDateTime endTime;
    tyx::CDateTime fileStartTime;
    tyx::CDateTime fileEndTime;
};

// The job of an entry as it stands.
SBatchExtractJob JobOf(BatchExtractEntry& entry);

// The time of day of a frame time (its date dropped): year 0, same day of year and time.
tyx::CDateTime TimeOfDay(const tyx::CDateTime& time);

// The time of frame `frame` of `frames` spread linearly from `start` (first frame) to `end` (last
// frame); an end before the start counts as the start.
tyx::CDateTime SpreadFrameTime(const tyx::CDateTime& start, const tyx::CDateTime& end, unsigned frame,
                               unsigned frames);

// The inclusive frames of `source` that the job's range selects; false when it selects none.
bool FramesOfJob(tyx::file::IImagerFile& source, const SBatchExtractJob& job, unsigned& first,
                 unsigned& last);

// folder + "/" + outFile, with the extracted movie's extension when outFile has none.
tyx::CString OutputPathOf(const std::string& folder, const QString& outFile);

// Extracts the job's frames of `source` into the output folder with a copy of `options` whose
// frame range is the job's. Empty on success, else the log line of the failure; an output that
// exists already is left alone, and one that this call began is removed when the extraction
// fails or `options.progress` cut it short.
QString ExtractRecording(tyx::file::IImagerFile& source, const SBatchExtractJob& job,
                         const std::string& folder, const tyx::file::IImagerFile::SExtractOptions& options);

} // namespace tyx::ir::collections
