// "extract": a selection of a movie's frames (presets, ranges, every n-th frame, at most a
// number) copied into a new movie, byte for byte unless normalizing (unpacked, plain pixel type,
// embedded header moved into a frame block of its own, basic frame information added) or
// cropping asks for more. Reads and writes in the frame loop are checked: a movie that ends
// early or an output that cannot be written is reported instead of a cut output.
#include "Commands.h"
#include "FrameLayout.h"
#include "PixelsBlock.h"
#include "tyx/FileSystem.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace zdqfileutil {

namespace {

using tyx::file::SPixelsHeader;

// Frame numbers with both ends included: {10, 20} covers 11 frames. As parsed, either may be
// negative; CommandExtract resolves them once it knows the number of frames.
struct SRange {
    std::int64_t start, end;
};

// The defaults select every frame with a preset from 0 to 7 and copy it unchanged.
struct SExtractOptions {
    bool crop = false;
    tyx::SRect rect;
    std::uint8_t presetMask = 0xFF;
    std::vector<SRange> ranges; // empty: the whole movie
    std::int64_t skip = 0;
    bool normalize = false;
    std::uint32_t count = 0xFFFFFFFFu;
};

// Empty parts are kept: "1,,2" gives three parts and an empty text gives one. The number parsing
// then refuses the empty part, so a stray separator is reported and not ignored.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find(separator, begin);
        parts.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos)
            return parts;
        begin = end + 1;
    }
}

// usage asks the caller to print the usage text; fail means that the message has already been
// printed.
enum class EParse { ok, usage, fail };

// Reads one whole number of a list; on failure prints what the option takes.
bool ListNumber(const char* option, const std::string& text, long long min, long long max, const char* takes,
                long long& value) {
    if (ParseInteger(text.c_str(), min, max, value))
        return true;
    Fail("%s takes %s, not \"%s\".", option, takes, text.c_str());
    return false;
}

// Options start at argv[4], after the input and output paths, and their names ignore case. A
// repeated option replaces the earlier value, except -markers, which adds its ranges to those
// already given.
EParse ParseOptions(int argc, char** argv, SExtractOptions& options) {
    // The limit of 2^62 either way leaves room in 64 bits for the later sums with the number of
    // frames.
    constexpr long long kMaxFrame = (1LL << 62);
    for (int i = 4; i < argc; ++i) {
        const char* option = argv[i];
        // Decided before the value is fetched, so an unknown word at the end of the line is
        // reported by name and not as a missing value.
        const bool takesValue = strcasecmp(option, "-crop") == 0 || strcasecmp(option, "-presets") == 0 ||
                                strcasecmp(option, "-markers") == 0 || strcasecmp(option, "-skip") == 0 ||
                                strcasecmp(option, "-count") == 0;
        if (strcasecmp(option, "-normalize") == 0) {
            options.normalize = true;
            continue;
        }
        if (!takesValue) {
            Fail("Unknown option %s: extract takes -crop, -presets, -markers, -skip, -normalize and -count.",
                 option);
            return EParse::fail;
        }
        if (i + 1 >= argc)
            return EParse::usage;
        const char* value = argv[++i];
        if (strcasecmp(option, "-crop") == 0) {
            int x = 0, y = 0, w = 0, h = 0, used = 0;
            // %n stores how many characters were read and is not part of the returned count of 4;
            // the test of value[used] refuses trailing text. "10,20;320x240" becomes the rectangle
            // with left 10, top 20, right 330 and bottom 260. A negative x or y passes here and is
            // clamped against the image later.
            if (std::sscanf(value, "%d,%d;%dx%d%n", &x, &y, &w, &h, &used) != 4 || value[used] != '\0' ||
                w <= 0 || h <= 0) {
                Fail("-crop takes <x>,<y>;<w>x<h> with a width and height of 1 or more, not \"%s\".", value);
                return EParse::fail;
            }
            options.crop = true;
            options.rect = tyx::SRect(x, y, x + w, y + h);
        } else if (strcasecmp(option, "-presets") == 0) {
            // Clearing the default first makes the list exclusive: "0,2" gives the mask 0x05.
            options.presetMask = 0;
            for (const auto& part : Split(value, ',')) {
                long long preset = 0;
                if (!ListNumber("-presets", part, 0, 7, "a comma separated list of presets from 0 to 7",
                                preset))
                    return EParse::fail;
                options.presetMask |= static_cast<std::uint8_t>(1u << preset);
            }
        } else if (strcasecmp(option, "-markers") == 0) {
            const char* takes = "<start>,<end>[;<start>,<end>...] frame numbers, start not after end";
            for (const auto& part : Split(value, ';')) {
                const auto numbers = Split(part, ',');
                long long start = 0, end = 0;
                if (numbers.size() != 2) {
                    Fail("-markers takes %s, not \"%s\".", takes, part.c_str());
                    return EParse::fail;
                }
                // A negative start is the first frame.
                if (!ListNumber("-markers", numbers[0], -kMaxFrame, kMaxFrame, takes, start) ||
                    !ListNumber("-markers", numbers[1], -kMaxFrame, kMaxFrame, takes, end))
                    return EParse::fail;
                // A negative end counts from the end of the movie, so only a plain one is compared.
                if (end >= 0 && end < start) {
                    Fail("-markers takes %s, not \"%s\".", takes, part.c_str());
                    return EParse::fail;
                }
                options.ranges.push_back({start, end});
            }
        } else if (strcasecmp(option, "-skip") == 0) {
            long long skip = 0;
            if (!ListNumber("-skip", value, -kMaxFrame, kMaxFrame, "a whole number of frames", skip))
                return EParse::fail;
            options.skip = skip;
        } else {
            long long count = 0;
            if (!ListNumber("-count", value, 0, 0xFFFFFFFFLL, "a whole number of frames from 0 to 4294967295",
                            count))
                return EParse::fail;
            options.count = static_cast<std::uint32_t>(count);
        }
    }
    return EParse::ok;
}

// The frame loop's state: one stored frame at a time, its frame blocks and packed data.
struct SFrameWork {
    // frameBlocks and packed hold the stored frame as read, frame one frame taken out of a packed
    // one, pixels a decoded image, and header the embedded header on its way into its own block.
    std::vector<std::uint8_t> frameBlocks, packed, frame, pixels, header;
    // A value that no stored frame has as its index, so the first frame is always read.
    std::uint64_t lastPacked = ~std::uint64_t(0);
    // Frames written per preset. The sum serves as the running frame number and the -count test,
    // and the array itself goes into the end block.
    std::uint32_t counts[tyx::file::kEndBlockCounts] = {};

    std::uint64_t written() const {
        std::uint64_t sum = 0;
        for (auto c : counts)
            sum += c;
        return sum;
    }
};

} // namespace

// Works in three stages: parse the options and check the input, derive the output header from the
// input header, then copy the selected frames. The header is written before the frames, so each
// frame written must have exactly the blocks and sizes it declares.
int CommandExtract(int argc, char** argv) {
    SExtractOptions options;
    const EParse parsed = ParseOptions(argc, argv, options);
    if (parsed == EParse::usage)
        return PrintUsage(argv[1]);
    if (parsed == EParse::fail)
        return 1;
    if (options.presetMask == 0)
        return Fail("No presets set to extract.");
    // The parser lets negative numbers through so that they get this message.
    if (options.skip < 0)
        return Fail("skip must be positive.");

    SPixelsBlock input;
    if (!ReadPixelsBlock(argv[2], input))
        return 1;
    const SPixelsHeader& in = input.header;
    if (!in.Validate())
        return Fail("Damaged pixels block.");
    auto info = input.objects.GetSourceInfo(false);

    // An effective crop: clamped to the image (of the source information and of the frames).
    bool crop = false;
    tyx::SRect rect = options.rect;
    if (options.crop) {
        const std::int32_t w = info->imageWidth, h = info->imageHeight;
        // A crop that names exactly the whole image is no crop, so the frames are still copied
        // unchanged unless -normalize is given. The comparison uses the rectangle as typed, before
        // clamping.
        if (!(rect.left == 0 && rect.top == 0 && rect.right == w && rect.bottom == h)) {
            rect.left = std::max(rect.left, 0);
            rect.top = std::max(rect.top, 0);
            // For a 640x512 image, "600,500;100x100" has right 700 and bottom 600; these become
            // 640 and 512, which leaves 40x12 pixels.
            rect.right = std::min({rect.right, w, static_cast<std::int32_t>(in.imageWidth)});
            rect.bottom = std::min({rect.bottom, h, static_cast<std::int32_t>(in.imageHeight)});
            // A rectangle that lies outside the image ends up here: with left 700 and right
            // clamped to 640 nothing remains.
            if (rect.right <= rect.left || rect.bottom <= rect.top)
                return Fail("Crop leaves no pixels.");
            const auto width = static_cast<std::uint16_t>(rect.right - rect.left);
            const auto height = static_cast<std::uint16_t>(rect.bottom - rect.top);
            // The source information takes the cropped size here, before input.objects is handed
            // to StartZdqFile.
            info->imageWidth = info->frameWidth = info->packedWidth = width;
            info->imageHeight = info->frameHeight = info->packedHeight = height;
            std::printf("Crop: (%d,%d) %dx%d\n", rect.left, rect.top, width, height);
            // Cropping needs normalizing, because rows can be cut only out of an unpacked image
            // with plain samples.
            crop = options.normalize = true;
        }
    }
    const bool normalize = options.normalize;

    // The options, the input header and the crop have been checked by now, so a mistake in them
    // does not empty an old output file.
    auto output = SameFile(argv[2], argv[3]) ? tyx::TSharedPtr<tyx::IFile>()
                                             : tyx::fileSystem()->OpenFile(argv[3], kOpenCreate);
    if (!output)
        return Fail("Can't create output file.");
    auto filter = FilterFor(in.pixelType, info ? info->frameFilter : tyx::CString());
    if (!filter)
        return Fail("Can't create filter.");

    // Starts from the input header, so the existing frame blocks keep their place and new ones are
    // added behind them.
    SPixelsHeader out = in;
    bool addBasic = false, addHeader = false;
    std::uint32_t headerBytes = 0;
    if (normalize) {
        // When the movie already has this block, its bytes travel along in work.frameBlocks and no
        // second one is added.
        if (out.FindFrameBlock(tyx::file::kBasicFrameInfoBlockID) < 0) {
            if (!out.AddFrameBlock(tyx::file::kBasicFrameInfoBlockID, tyx::file::kBasicFrameInfoSize, 0))
                return Fail("Failed to add basic header block.");
            addBasic = true;
        }
        if (crop) {
            out.imageWidth = static_cast<std::uint32_t>(rect.right - rect.left);
            out.imageHeight = static_cast<std::uint32_t>(rect.bottom - rect.top);
        }
        // A normalized frame is its image: the frame size and the pixel width follow the image
        // and the plain pixel type, so the header describes the bytes written.
        out.frameWidth = out.imageWidth;
        out.frameHeight = out.imageHeight;
        if (out.pixelType != pixelUInt16PS)
            out.pixelType = tyx::DataTypeToPixelType(tyx::PixelTypeToDataType(out.pixelType));
        out.pixelWidth = static_cast<std::uint32_t>(SampleBytes(tyx::PixelTypeToDataType(out.pixelType)));
        // GetHeaderInfo supplies the block's type and its size, headerBytes, which also sizes the
        // buffer that the frame loop fills.
        if (filter->HasHeader(in.pixelType)) {
            tyx::SGuid headerType;
            filter->GetHeaderInfo(in.pixelType, static_cast<std::uint16_t>(in.imageWidth),
                                  static_cast<std::uint16_t>(in.imageHeight), in.packedSize, headerType,
                                  headerBytes);
            if (!out.AddFrameBlock(headerType, headerBytes, 0))
                return Fail("Failed to add frame header block.");
            addHeader = true;
        }
    }
    // The output is always unpacked, even without normalizing; 0 frames per packed frame marks
    // that. The sizes build on each other: 640x512 at 2 bytes gives a packedSize of 655360, and
    // the total adds the frame blocks, including those added above.
    out.numFramesPerPackedFrame = 0;
    out.packedWidth = out.frameWidth;
    out.packedHeight = out.frameHeight;
    out.packedSize = out.pixelWidth * out.frameWidth * out.frameHeight;
    out.totalFrameSize = out.totalFrameBlockSize + out.packedSize;

    if (!tyx::file::StartZdqFile(output, input.objects, out))
        return Fail("Failed to write ZDQ file header.");
    // The configurations of the input's frame blocks are copied as they are. The added blocks were
    // given a configuration size of 0 and contribute no bytes.
    if (!WriteExactly(*output, input.configs.data(), input.configs.size()))
        return Fail("Failed to write ZDQ file.");

    // Far past the end is as good as the end, and keeps the stepping from overflowing.
    const std::int64_t step = std::min<std::int64_t>(options.skip, std::int64_t(1) << 40) + 1;
    // An unpacked movie has 0 here, which must become 1 for the division and remainder in the
    // loop. 25 stored frames of 4 each make 100 frames.
    const std::uint64_t perPacked = std::max<std::uint32_t>(1, in.numFramesPerPackedFrame);
    const std::int64_t frames = static_cast<std::int64_t>(input.storedFrames() * perPacked);
    std::vector<SRange> ranges = options.ranges;
    // For a movie without frames this range is {0, -1}, and the loop does not run.
    if (ranges.empty())
        ranges.push_back({0, frames - 1});
    else
        for (auto& range : ranges) {
            range.start = std::max<std::int64_t>(range.start, 0);
            // With 100 frames an end of 500 becomes 99 and an end of -10 becomes 89, which leaves
            // off the last ten. An end that falls before the start makes the range empty.
            if (range.end >= frames)
                range.end = frames - 1;
            else if (range.end < 0)
                range.end = frames - 1 + range.end;
        }

    const auto imageWidth = static_cast<std::uint16_t>(in.imageWidth);
    const auto imageHeight = static_cast<std::uint16_t>(in.imageHeight);
    const tyx::EDataType dataType = tyx::PixelTypeToDataType(in.pixelType);
    const std::size_t sampleBytes = SampleBytes(dataType);
    const std::size_t imageBytes = std::size_t(imageWidth) * imageHeight * sampleBytes;
    const std::uint32_t frameBytes = in.pixelWidth * in.frameWidth * in.frameHeight;
    const bool packedInput = in.numFramesPerPackedFrame != 0;

    SFrameWork work;
    work.frameBlocks.resize(in.totalFrameBlockSize);
    work.packed.resize(in.packedSize);
    if (packedInput)
        work.frame.resize(frameBytes);
    // Needed only when the filter has to decode the image; otherwise the pixels are used where
    // they lie in the frame.
    if (normalize && !filter->HasPixels(in.pixelType))
        work.pixels.resize(imageBytes);
    work.header.resize(headerBytes);
    tyx::reduce::CReduceObjectArray frameObjects = input.objects;
    tyx::IFile& source = *input.file;

    // Stays set once the count is reached, so the remaining ranges read nothing either. Ranges are
    // taken in the order given, and overlapping ones copy their shared frames again.
    bool done = false;
    for (const auto& range : ranges)
        for (std::int64_t f = range.start; !done && f <= range.end; f += step) {
            const auto frame = static_cast<std::uint64_t>(f);
            const std::uint64_t packedIndex = frame / perPacked;
            // Frames of one packed frame share a single read: with 4 per packed frame, frames 0 to
            // 3 all have index 0. The index is remembered only after both reads succeed.
            if (packedIndex != work.lastPacked) {
                const std::int64_t position = input.framePosition(packedIndex);
                if (source.Seek(position, tyx::SEEK_FROM_BEGIN) != position ||
                    !ReadExactly(source, work.frameBlocks.data(), work.frameBlocks.size()) ||
                    !ReadExactly(source, work.packed.data(), work.packed.size())) {
                    std::fprintf(stderr, "Failed to read frame %u.\n", static_cast<unsigned>(frame));
                    return 1;
                }
                work.lastPacked = packedIndex;
            }
            const std::uint8_t* raw = work.packed.data();
            std::uint32_t rawBytes = in.packedSize;
            if (packedInput) {
                // Takes one frame out of the packed data: with 4 per packed frame, frame 6 is
                // number 2 of stored frame 1.
                if (!filter->StoreFrame(
                        work.packed.data(), in.packedSize, in.pixelType,
                        static_cast<std::uint16_t>(in.frameWidth), static_cast<std::uint16_t>(in.frameHeight),
                        static_cast<std::uint16_t>(in.numFramesPerPackedFrame),
                        static_cast<std::uint32_t>(frame % perPacked), work.frame.data(), frameBytes))
                    return Fail("Damaged pixels block.");
                raw = work.frame.data();
                rawBytes = frameBytes;
            }
            std::uint8_t preset = 0;
            const std::uint8_t* pixels = nullptr;
            std::uint8_t basic[32];
            bool ok = true;
            if (!normalize) {
                // Even a plain copy parses the frame, because the selection below needs its
                // preset.
                ok = filter->ParseReduceObjects(raw, in.pixelType, imageWidth, imageHeight, rawBytes,
                                                frameObjects, preset);
            } else {
                if (filter->HasPixels(in.pixelType)) {
                    const void* at = nullptr;
                    std::uint32_t stride = 0;
                    ok = filter->ParseReduceObjects(raw, in.pixelType, imageWidth, imageHeight, rawBytes,
                                                    frameObjects, preset) &&
                         filter->GetPixels(raw, in.pixelType, imageWidth, imageHeight, rawBytes, at, stride);
                    pixels = static_cast<const std::uint8_t*>(at);
                    // The pixels must lie within the frame.
                    ok = ok && pixels >= raw && std::size_t(raw + rawBytes - pixels) >= imageBytes;
                } else {
                    ok = filter->ParseFrame(raw, in.pixelType, imageWidth, imageHeight, rawBytes,
                                            tyx::STypedData(work.pixels.data(), dataType), frameObjects,
                                            preset);
                    pixels = work.pixels.data();
                }
                // Stays 0 when the pixel type carries no time or the time cannot be parsed.
                std::uint64_t timestamp = 0;
                tyx::CDateTime time;
                if (filter->HasTime(in.pixelType) &&
                    filter->ParseTime(raw, in.pixelType, imageWidth, imageHeight, rawBytes, time))
                    timestamp = time.GetTimestamp(0);
                // The number counts frames written so far, so source frames 0, 5 and 10 are
                // numbered 0, 1 and 2.
                BasicFrameInfo(basic, preset, timestamp, work.written());
                if (addHeader) {
                    tyx::TArray<std::uint8_t> header;
                    // The block has a fixed size. Clearing it first means that a missing or
                    // shorter header leaves zeros and not bytes of the previous frame, and the
                    // smaller of the two sizes bounds the copy.
                    std::fill(work.header.begin(), work.header.end(), 0);
                    if (filter->GetHeader(raw, in.pixelType, imageWidth, imageHeight, rawBytes, header,
                                          headerBytes))
                        std::memcpy(work.header.data(), header.data(),
                                    std::min<std::size_t>(header.size(), work.header.size()));
                }
            }
            if (!ok)
                return Fail("Damaged pixels block.");

            // The mask has 8 bits, so a preset of 8 or more is never selected; testing that first
            // also keeps it from indexing counts.
            if (preset < 8 && (options.presetMask >> preset) & 1) {
                // The order follows the output header: the input's blocks, then the basic block,
                // then the embedded header, then the pixels. Frames from the same packed frame
                // each get a copy of its blocks.
                bool wrote = WriteExactly(*output, work.frameBlocks.data(), work.frameBlocks.size()) &&
                             (!addBasic || WriteExactly(*output, basic, sizeof basic)) &&
                             (!addHeader || WriteExactly(*output, work.header.data(), work.header.size()));
                if (normalize && crop) {
                    // Rows are cut from the full-width image. At 640 pixels of 2 bytes, row 20
                    // with left 10 starts at byte (20 * 640 + 10) * 2 = 25620.
                    const std::size_t rowBytes = std::size_t(rect.right - rect.left) * sampleBytes;
                    for (std::int32_t row = rect.top; wrote && row < rect.bottom; ++row)
                        wrote = WriteExactly(
                            *output, pixels + (std::size_t(row) * imageWidth + rect.left) * sampleBytes,
                            rowBytes);
                } else if (normalize) {
                    wrote = wrote && WriteExactly(*output, pixels, imageBytes);
                } else {
                    // The stored frame's pixels; padding past them stays behind.
                    wrote = wrote && WriteExactly(*output, raw, out.packedSize);
                }
                if (!wrote)
                    return Fail("Failed to write ZDQ file.");
                // Counted only after the whole frame is written, so that the end block agrees with
                // the frames in the file.
                ++work.counts[preset];
            }
            // The limit applies to frames written; those passed over for their preset do not use
            // it up.
            done = work.written() >= options.count;
        }
    // Options that select no frame of a movie that has frames leave nothing worth a file.
    if (work.written() == 0 && frames > 0)
        return Fail("No frames to extract: the presets and markers select no frame of the movie.");
    // A movie without frames also gets here and ends as an output with all counts 0.
    if (!tyx::file::FinishZdqFile(output, work.counts, tyx::file::kEndBlockCounts, true, nullptr, nullptr))
        return Fail("Failed to write ZDQ file.");
    return 0;
}

} // namespace zdqfileutil
