#pragma once
// The record file of a running record: the imager file, the copy of the live source's reduce
// objects written with every frame, the one frame buffer frames are converted into, and the
// write-rate window. Used on the record worker thread only.
#include "tyx/SharedPtr.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/ir/Recorder.h"
#include "tyx/ir/internal/RecorderPrivate.h"
#include "tyx/reduce/ReduceObject.h"

#include <cstdint>

namespace tyx::ir {

struct CRecorder::SRecordFile {
    tyx::TSharedPtr<tyx::file::IImagerFile> file;
    tyx::reduce::CReduceObjectArray header;
    void* frameBuffer = nullptr;
    tyx::EDataType dataType = tyx::DataTypeError;
    // The converted pixels of the frame last converted: frameBuffer, or the stored frame itself
    // where the copy filter leaves its pixels as they are.
    const void* pixels = nullptr;

    // A frame of this file could not be written: the file is kept but not reported.
    bool writeFailed = false;

    // The frames of one record as they are written: whether the copy filter was asked about the
    // pixel type yet, what it answered, and the previous frame counter.
    bool asked = false;
    bool counting = false;
    bool framesHaveTime = false;
    std::uint64_t counterMax = 0;
    bool haveLast = false;
    std::uint64_t lastCounter = 0;

    // Whether the camera-time fields of this record were started.
    bool started = false;

    bool raw() const { return file && (file->GetFlags() & tyx::file::kFlagRawFrames) != 0; }
    // The per-record state before a writer's first frame.
    void BeginWriting(CRecorder& recorder);
    // Converts the stored frame in slot (bytes long) for this file; its preset on success.
    bool Convert(const SGeometry& g, const unsigned char* slot, std::uint32_t bytes, std::uint8_t& preset);
    // Frame counter, gaps and camera times of a converted frame with its stamp (10 µs units).
    void Account(CRecorder& recorder, const SGeometry& g, std::uint8_t preset, std::uint64_t stamp,
                 bool pretrigger);
    // Writes a converted frame; false, with the failure noted, when the file refuses it.
    bool Put(CRecorder& recorder, const unsigned char* slot, std::uint32_t bytes, std::uint8_t preset);
    // Counts a written frame and updates the write rate.
    void Written(CRecorder& recorder);

    // The write rate.
    SRateWindow rate;
};

} // namespace tyx::ir
