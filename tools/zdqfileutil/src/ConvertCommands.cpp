// "tosaf" and "tozdq": radiometric movies converted between the Zdq and the qfmov format. Every
// frame read and every write is checked; a failure ends the run with its message and status 1.
#include "Commands.h"
#include "FrameLayout.h"
#include "PixelsBlock.h"
#include "UserFrameHeader.h"
#include "tyx/FileSystem.h"
#include "tyx/file/QFMOVImagerFile.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/file/ZdqToQfmov.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <cstdio>
#include <vector>

namespace zdqfileutil {

namespace {

// Answers 1 so that both commands can return its result as their exit status.
int FailFrame(unsigned frame) {
    std::fprintf(stderr, "Failed to read frame %u.\n", frame);
    return 1;
}

// The pixels header of the converted movie: the source information's pixel type and sizes, the
// basic frame information and, with extra values, the user frame header.
bool BuildPixelsHeader(const tyx::reduce::CSourceInfoReduceObject& info, tyx::file::SPixelsHeader& header) {
    header = tyx::file::SPixelsHeader();
    // The pixel type is settled first because the pixel width, and through it the packed size, is
    // derived from it.
    header.pixelType = info.pixelType.IsEmpty() ? tyx::DataTypeToPixelType(info.dataType) : info.pixelType;
    header.pixelWidth = tyx::PixelWidth(header.pixelType);
    header.imageWidth = info.imageWidth;
    header.imageHeight = info.imageHeight;
    // Zero sizes fall back step by step, frame to image and then packed to frame, so the frame
    // size must be set before the packed size. An image of 640x512 with the other sizes zero gives
    // 640x512 throughout and, at 2 bytes per pixel, a packedSize of 655360.
    header.frameWidth = info.frameWidth ? info.frameWidth : info.imageWidth;
    header.frameHeight = info.frameHeight ? info.frameHeight : info.imageHeight;
    header.packedWidth = info.packedWidth ? info.packedWidth : header.frameWidth;
    header.packedHeight = info.packedHeight ? info.packedHeight : header.frameHeight;
    header.numFramesPerPackedFrame = info.numFramesPerPackedFrame;
    header.packedSize = header.packedWidth * header.packedHeight * header.pixelWidth;
    return true;
}

} // namespace

// Leaves the conversion to ConvertZdqToQfmov and turns its status into a message and an exit
// status. The cal pack path in argv[4] is optional.
int CommandToSaf(int argc, char** argv) {
    tyx::file::SZdqToQfmovOptions options;
    if (argc > 4)
        options.calPackPath = argv[4];
    const auto result = tyx::file::ConvertZdqToQfmov(argv[2], argv[3], options);
    switch (result.status) {
    case tyx::file::EZdqToQfmov::eOk:
        return 0;
    case tyx::file::EZdqToQfmov::eCantOpen:
        return Fail("Can't open zdq file.");
    case tyx::file::EZdqToQfmov::eAbated:
        return Fail("Abated ZDQ files not supported.");
    case tyx::file::EZdqToQfmov::eNucUnusable:
        std::fprintf(stderr, "Can't use the nuc of preset %d.\n", result.preset);
        return 1;
    case tyx::file::EZdqToQfmov::eCantCreate:
        return Fail("Can't create qfmov file.");
    case tyx::file::EZdqToQfmov::eReadFrame:
        return FailFrame(result.frame);
    case tyx::file::EZdqToQfmov::eWrite:
        return Fail("Failed to write ZDQ file.");
    case tyx::file::EZdqToQfmov::eCalPack:
    case tyx::file::EZdqToQfmov::eCancelled:
        break;
    }
    return 1;
}

// Completes the pixels header before the output is created, because the header states the size of
// the frames that follow. A movie refused up to that point leaves an old output file as it was.
int CommandToZdq(int, char** argv) {
    tyx::file::CQFMOVImagerFile movie;
    if (!movie.Open(tyx::fileSystem(), argv[2], 2))
        return Fail("Can't open qfmov file.");
    tyx::reduce::CReduceObjectArray objects;
    movie.GetReduceObjects(objects);
    auto info = objects.GetSourceInfo(false);
    if (!info)
        return Fail("No source info block found.");
    tyx::file::SPixelsHeader header;
    BuildPixelsHeader(*info, header);
    const std::size_t sampleBytes =
        std::size_t(movie.xPixels()) * movie.yPixels() * SampleBytes(movie.GetDaType());
    // The frames are written as the reader gives them, unpacked: a header that says otherwise
    // would describe frames of another size than the ones that follow it.
    if (header.packedSize != sampleBytes)
        return Fail("Packed frames not supported.");
    // The basic block is added before the user header, and the frame loop writes their bytes in
    // the same order; the two orders have to agree.
    if (!header.AddFrameBlock(tyx::file::kBasicFrameInfoBlockID, tyx::file::kBasicFrameInfoSize, 0))
        return Fail("Failed to add basic header block.");

    // The layout of the user frame header comes from the extra values of frame 0 and holds for the
    // whole movie, since the header gives the block one size for all frames. Without frames or
    // extra values the list stays empty and no such block is written.
    tyx::TArray<SField> fields;
    auto config = tyx::CMemFile::Create();
    {
        unsigned char preset = 0;
        tyx::reduce::CReduceObjectArray first;
        if (movie.nFrames() && movie.GetReduceObjectsForFrame(0, preset, first))
            if (auto frameInfo = first.GetFrameInfo(preset, false))
                for (unsigned k = 0; k < frameInfo->extra.nValues(); ++k)
                    fields.push_back(FieldFor(*frameInfo->extra.at(k)));
    }
    if (!fields.empty()) {
        // The configuration is written to memory first because AddFrameBlock needs its finished
        // size.
        if (!WriteFieldConfig(*config, fields) ||
            !header.AddFrameBlock(kUserFrameHeaderID, FieldDataSize(fields),
                                  static_cast<std::uint32_t>(config->size())))
            return Fail("Failed to add user header block.");
    }
    // Both totals are taken after the last AddFrameBlock call, so that they include the user
    // header when there is one.
    header.totalFrameSize = header.totalFrameBlockSize + header.packedSize;
    header.totalSize = header.totalFrameBlockConfigSize + tyx::file::kPixelsHeaderSize;

    auto output = SameFile(argv[2], argv[3]) ? tyx::TSharedPtr<tyx::IFile>()
                                             : tyx::fileSystem()->OpenFile(argv[3], kOpenCreate);
    if (!output)
        return Fail("Can't create zdq file.");
    // The field configuration goes straight after the header, ahead of the first frame, and its
    // size is already part of totalSize.
    if (!tyx::file::StartZdqFile(output, objects, header) ||
        (config->size() && !WriteExactly(*output, config->data(), config->size())))
        return Fail("Failed to write ZDQ file.");

    // Every preset the basic frame information can name is counted in the end block.
    std::uint32_t counts[tyx::file::kEndBlockCounts] = {};
    std::vector<std::uint8_t> samples(sampleBytes);
    auto frameData = tyx::CMemFile::Create();
    for (unsigned i = 0; i < movie.nFrames(); ++i) {
        // The buffer is reused, so it is cleared to keep samples of the previous frame out of this
        // one.
        std::fill(samples.begin(), samples.end(), 0);
        unsigned char preset = 0;
        tyx::reduce::CReduceObjectArray frameObjects;
        if (!movie.GetFrame(samples.data(), i, preset, frameObjects))
            return FailFrame(i);
        // A frame without frame information is still converted, with timestamp 0, frame number 0
        // and no extra values.
        auto frameInfo = frameObjects.GetFrameInfo(preset, false);
        std::uint8_t basic[tyx::file::kBasicFrameInfoSize];
        BasicFrameInfo(basic, preset, frameInfo ? frameInfo->time.GetTimestamp(0) : 0,
                       frameInfo ? frameInfo->frameNumber : 0);
        frameData->Empty();
        if (!fields.empty() && !WriteFieldData(*frameData, fields, frameInfo ? &frameInfo->extra : nullptr))
            return Fail("Failed to write ZDQ file.");
        if (!WriteExactly(*output, basic, sizeof basic) ||
            (frameData->size() && !WriteExactly(*output, frameData->data(), frameData->size())) ||
            !WriteExactly(*output, samples.data(), samples.size()))
            return Fail("Failed to write ZDQ file.");
        // The check keeps the index inside counts; a frame with a higher preset is written but not
        // counted.
        if (preset < tyx::file::kEndBlockCounts)
            ++counts[preset];
    }
    if (!tyx::file::FinishZdqFile(output, counts, tyx::file::kEndBlockCounts, true, nullptr, nullptr))
        return Fail("Failed to write ZDQ file.");
    return 0;
}

} // namespace zdqfileutil
