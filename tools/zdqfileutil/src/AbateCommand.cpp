// "abate": a superframing movie turned into one frame per superframe, each pixel from the preset
// that suits it, with a map of the preset chosen; optionally converted into a unit ("burned
// in"). The corrections and the abatement configuration go into the abatement and leave the
// output's records, so nothing corrects the frames twice.
#include "Commands.h"
#include "FrameLayout.h"
#include "PixelsBlock.h"
#include "tyx/FileSystem.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/reduce/Abate.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/ConvertContext.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "zdqfileutil/BasicFilter.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace zdqfileutil {

namespace {

using tyx::reduce::kAbatePresets;

// One value of -unit: the code typed, the unit it selects and the temperature scale that goes with
// it.
struct SUnitCode {
    const char* code;
    tyx::EUnit unit;
    tyx::ETempType scale;
};

// A trailing U selects the user variant of a temperature or radiance unit. Units that are no
// temperature still fill the scale field, with Celsius. "N" gives unitCounts, which is also the
// default, so "-unit N" burns nothing in.
const SUnitCode kUnitCodes[] = {
    {"C", tyx::unitTemperatureFactory, tyx::eTempCelsius},
    {"F", tyx::unitTemperatureFactory, tyx::eTempFahrenheit},
    {"K", tyx::unitTemperatureFactory, tyx::eTempKelvin},
    {"R", tyx::unitTemperatureFactory, tyx::eTempRankine},
    {"CU", tyx::unitTemperatureUser, tyx::eTempCelsius},
    {"FU", tyx::unitTemperatureUser, tyx::eTempFahrenheit},
    {"KU", tyx::unitTemperatureUser, tyx::eTempKelvin},
    {"RU", tyx::unitTemperatureUser, tyx::eTempRankine},
    {"O", tyx::unitObjectSignal, tyx::eTempCelsius},
    {"W", tyx::unitRadianceFactory, tyx::eTempCelsius},
    {"WU", tyx::unitRadianceUser, tyx::eTempCelsius},
    {"N", tyx::unitCounts, tyx::eTempCelsius},
};

// One preset's correction tables, kept after its record leaves the movie's records.
struct SPresetTables {
    // Shares ownership of the record, which keeps the three pointers below valid after the record
    // is removed from the object arrays.
    tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject> correction;
    const float* gains = nullptr;
    const std::int16_t* offsets = nullptr;
    const std::uint32_t* substitutions = nullptr;
};

// The tables of a correction of count pixels; false when one of them has another size (it
// would be read past its end).
bool TakeTables(tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject> correction, std::uint32_t count,
                SPresetTables& tables) {
    // A preset without a correction is no error: its pointers stay null and are passed to the
    // abatement like that.
    tables.correction = correction;
    if (!correction)
        return true;
    // Size 0 means that the correction lacks this table. Any other size must equal the pixel
    // count: for a 640 × 512 image that is 327680 entries, and a table of 327679 is refused.
    auto fits = [count](std::uint64_t size) { return size == 0 || size == count; };
    if (!fits(correction->gainTable.size()) || !fits(correction->offsetTable.size()) ||
        !fits(correction->substitutionTable.size()))
        return false;
    tables.gains = correction->gain();
    tables.offsets = correction->offset();
    tables.substitutions = correction->substitutions();
    return true;
}

} // namespace

// Runs in two stages: first the output's header and records are worked out and written, then each
// superframe is read, merged and written as one frame. argv[2] is the movie and argv[3] the
// output, both read without a look at argc, so the caller must have made sure of them; options
// start at argv[4]. Answers 0 when the file is finished.
int CommandAbate(int argc, char** argv) {
    bool separateMap = false;
    tyx::EUnit unit = tyx::unitCounts;
    tyx::ETempType scale = tyx::eTempCelsius;
    for (int i = 4; i < argc; ++i) {
        if (strcasecmp(argv[i], "-seperatePsm") == 0) {
            separateMap = true;
        } else if (strcasecmp(argv[i], "-unit") == 0) {
            if (i + 1 >= argc)
                return PrintUsage(argv[1]);
            // Steps over the code as well, so the loop does not take it for an option.
            const char* code = argv[++i];
            bool known = false;
            for (const auto& row : kUnitCodes)
                if (strcasecmp(code, row.code) == 0) {
                    unit = row.unit;
                    scale = row.scale;
                    known = true;
                }
            // The message lists the codes from the table itself, so a row added there shows up
            // here too.
            if (!known) {
                std::string codes;
                for (const auto& row : kUnitCodes)
                    codes += (codes.empty() ? "" : ", ") + std::string(row.code);
                return Fail("-unit takes one of %s, not \"%s\".", codes.c_str(), code);
            }
        } else {
            return Fail("Unknown option %s: abate takes -seperatepsm and -unit <code>.", argv[i]);
        }
    }
    // Burning in changes the sample type to float, forces a separate map and drops the records
    // that describe counts.
    const bool burnIn = unit != tyx::unitCounts;

    tyx::file::CZDQImagerFile movie;
    if (!movie.Open(tyx::fileSystem(), argv[2], 0))
        return Fail("Can't open input file.");
    tyx::TArray<tyx::file::SFrameBlockEntry> entries;
    movie.GetFrameBlocks(entries);
    // The output's records are a copy: the movie's own keep describing the superframes that
    // the loop below asks the movie for.
    tyx::reduce::CReduceObjectArray objects, convertObjects;
    objects.Duplicate(movie.reduceObjects());
    // The conversion gets its own copy, because burning in removes records from objects that
    // describe the counts still to be converted.
    convertObjects.Duplicate(movie.reduceObjects());

    // With the same file in both arguments nothing is opened and output stays null, so the movie
    // is not overwritten while it is being read.
    auto output = SameFile(argv[2], argv[3]) ? tyx::TSharedPtr<tyx::IFile>()
                                             : tyx::fileSystem()->OpenFile(argv[3], kOpenCreate);
    if (!output)
        return Fail("Can't create output file.");

    tyx::file::SPixelsHeader in;
    if (!movie.GetPixelsHeader(in))
        return Fail("Damaged pixels block.");
    // From here on filter is not null; a movie without one is read as plain pixels.
    tyx::reduce::IFilterPtr filter = movie.filter();
    if (!filter)
        filter = tyx::reduce::IFilterPtr(new CBasicFilter);
    // This is the record in the output's copy. The changes made to it below reach the file through
    // StartZdqFile, while the movie's own record keeps its values.
    auto info = objects.GetSourceInfo(false);
    if (!info)
        return Fail("No source info block found.");

    // Starts from the input's header so that its frame blocks carry over; the frame then shrinks
    // to the image, and the pixel type becomes the plain one for the same sample type.
    tyx::file::SPixelsHeader out = in;
    out.frameWidth = out.imageWidth;
    out.frameHeight = out.imageHeight;
    out.pixelType = tyx::DataTypeToPixelType(tyx::PixelTypeToDataType(in.pixelType));
    out.pixelWidth = static_cast<std::uint32_t>(SampleBytes(tyx::PixelTypeToDataType(out.pixelType)));
    // A basic info block already in the input is copied with the other blocks in the frame loop;
    // only a missing one is added and filled here.
    const bool addBasic = out.FindFrameBlock(tyx::file::kBasicFrameInfoBlockID) < 0;
    if (addBasic && !out.AddFrameBlock(tyx::file::kBasicFrameInfoBlockID, tyx::file::kBasicFrameInfoSize, 0))
        return Fail("Failed to add basic header block.");
    const auto width = static_cast<std::uint16_t>(in.imageWidth);
    const auto height = static_cast<std::uint16_t>(in.imageHeight);
    const bool hasHeader = filter->HasHeader(in.pixelType);
    std::uint32_t headerBytes = 0;
    // The camera's header travels in a frame block of its own, since the output frame holds image
    // samples only. Without a header headerBytes stays 0, and the later write of the header buffer
    // writes nothing.
    if (hasHeader) {
        tyx::SGuid headerType;
        filter->GetHeaderInfo(in.pixelType, width, height, in.packedSize, headerType, headerBytes);
        if (!out.AddFrameBlock(headerType, headerBytes, 0))
            return Fail("Failed to add frame header block.");
    }
    out.numFramesPerPackedFrame = 0;
    out.packedWidth = out.frameWidth;
    out.packedHeight = out.frameHeight;
    out.packedSize = out.pixelWidth * out.frameWidth * out.frameHeight;

    // The preset map: in the two top bits of 16-bit samples of at most 14 significant bits,
    // else a frame block of its own.
    if (!separateMap && !burnIn && out.pixelType == tyx::pixelUInt16 && info->adBits <= 14)
        out.pixelType = pixelUInt16PS;
    else
        separateMap = true;
    // separateMap is already true here, as the test above refuses to pack the map when a unit is
    // burned in: a float has no spare top bits. An image of 640 × 512 then takes 1310720 bytes of
    // samples.
    if (burnIn) {
        out.pixelType = tyx::pixelFlt32;
        out.pixelWidth = 4;
        out.packedSize = out.packedWidth * out.packedHeight * 4;
        info->unit = unit;
        info->temperatureType = scale;
        info->dataType = tyx::Flt32;
    }
    // The output frame is exactly the image, so no border is left to describe.
    info->offsetLeft = info->offsetTop = info->offsetRight = info->offsetBottom = 0;
    info->pixelType = out.pixelType;
    info->frameWidth = static_cast<std::uint16_t>(out.frameWidth);
    info->frameHeight = static_cast<std::uint16_t>(out.frameHeight);
    info->packedWidth = static_cast<std::uint16_t>(out.packedWidth);
    info->packedHeight = static_cast<std::uint16_t>(out.packedHeight);
    info->numFramesPerPackedFrame = 0;
    // Each superframe becomes a single frame, so the output has neither a preset sequence nor
    // superframes.
    info->presetSequencing = info->superframing = false;
    info->abated = true;
    // Widened before the product: even 65535 × 65535 = 4294836225 still fits 32 bits.
    const std::uint32_t count = std::uint32_t(width) * height;
    // Added last, after the basic info and header blocks. The frame loop writes the blocks in this
    // same order, and the two must stay in step.
    if (separateMap && !out.AddFrameBlock(tyx::file::kPresetMapBlockID, count, 0))
        return Fail("Failed to add preset map block.");
    // Computed once the last block is added and packedSize is final, as both go into the sum.
    out.totalFrameSize = out.totalFrameBlockSize + out.packedSize;

    tyx::reduce::CConvertContext context;
    context.setReduceObjs(convertObjects);
    if (!context.SetUnit(unit, scale))
        return Fail("Can't set unit, unit invalid?");

    // The corrections are applied by the abatement: neither the output nor the conversion
    // after it corrects again.
    SPresetTables tables[kAbatePresets];
    // The tables are taken before the record is removed, and the removal covers both copies of the
    // records.
    for (unsigned p = 0; p < kAbatePresets; ++p) {
        if (!TakeTables(objects.GetCorrection(static_cast<unsigned char>(p), false), count, tables[p])) {
            std::fprintf(stderr, "Correction of preset %u does not fit the image.\n", p);
            return 1;
        }
        objects.RemoveObjectOfType(tyx::reduce::CCorrectionReduceObject::classTypeID(), static_cast<int>(p));
        convertObjects.RemoveObjectOfType(tyx::reduce::CCorrectionReduceObject::classTypeID(),
                                          static_cast<int>(p));
    }
    auto kept = objects.GetAbateCfg(false);
    // Copied by value, so the configuration outlives the removal of its record just below.
    const tyx::reduce::CAbateCfgReduceObject config =
        kept ? *kept : tyx::reduce::CAbateCfgReduceObject::Default();
    objects.RemoveObjectOfType(tyx::reduce::CAbateCfgReduceObject::classTypeID(),
                               tyx::reduce::IReduceObject::kNoPreset);
    if (burnIn) {
        // After a removal the index stays where it is, because another object may have moved into
        // that place; it advances only past objects that are kept.
        for (unsigned i = 0; i < objects.GetSize();) {
            auto object = objects.GetAt(i);
            if (object && object->DescribesCounts())
                objects.RemoveAllObjectsOfType(object->typeID());
            else
                ++i;
        }
        // The parameters have gone into the burned-in values, so changing them afterwards could
        // not alter the samples.
        if (auto parameters = objects.GetObjectParameters(false))
            parameters->editable = 0;
    }

    // Everything written into objects and out has to be settled by now: the block configurations
    // and the frames follow this header directly.
    if (!tyx::file::StartZdqFile(output, objects, out))
        return Fail("Failed to write ZDQ file header.");
    for (const auto& entry : entries) {
        // This config holds the bytes of one block's configuration and hides the abatement
        // configuration of the same name inside the loop only; the call of Abate reads the outer
        // one.
        std::vector<std::uint8_t> config(entry.configSize);
        if (entry.configSize && !movie.GetFrameBlockConfig(config.data(), entry.configSize, entry.type))
            return Fail("Damaged pixels block.");
        if (!WriteExactly(*output, config.data(), config.size()))
            return Fail("Failed to write ZDQ file.");
    }

    // Buffers of one superframe: the stored frames (GetFrame writes the packed size), the pixels
    // of each preset, the abated samples, the map and the floats.
    const tyx::EDataType dataType = movie.GetDaType();
    const std::size_t sampleBytes = SampleBytes(dataType);
    // The larger of the packed size and the size of the unpacked frame, so the buffer covers both.
    const std::uint32_t rawBytes = std::max(in.packedSize, in.pixelWidth * in.frameWidth * in.frameHeight);
    std::vector<std::uint8_t> raw[kAbatePresets], parsed[kAbatePresets];
    std::vector<std::uint8_t> samples(std::size_t(count) * sampleBytes), map(count), header(headerBytes);
    std::vector<float> floats(burnIn ? count : 0);
    std::vector<std::uint8_t> frameBlock;
    const bool hasPixels = filter->HasPixels(in.pixelType);
    // Only the first entry is ever raised, because every output frame is written as preset 0. It
    // doubles as the number of the next output frame.
    std::uint32_t counts[4] = {};
    tyx::reduce::CReduceObjectArray frameObjects = convertObjects;

    unsigned frames[8];
    unsigned char subframes = 0;
    // Advances by the size of the superframe just read: with four subframes each, first runs 0, 4,
    // 8. The test for subframes above 0 keeps an empty answer from repeating the same position for
    // ever.
    for (unsigned first = 0; movie.GetSubframeNumbers(first, frames, subframes, false) && subframes > 0;
         first += subframes) {
        // Blocks the movie already had are taken from the first subframe and stand for the whole
        // superframe.
        for (const auto& entry : entries) {
            frameBlock.assign(entry.size, 0);
            if (!movie.GetFrameBlock(frameBlock.data(), entry.size, entry.type, frames[0])) {
                std::fprintf(stderr, "Failed to read frame %u.\n", frames[0]);
                return 1;
            }
            if (!WriteExactly(*output, frameBlock.data(), frameBlock.size()))
                return Fail("Failed to write ZDQ file.");
        }
        // Cleared for each superframe, so a preset missing from this one is not filled with pixels
        // of the one before.
        const void* pixels[kAbatePresets] = {};
        bool present[kAbatePresets] = {};
        std::uint64_t timestamp = 0;
        std::fill(header.begin(), header.end(), 0);
        for (unsigned k = 0; k < subframes && k < 8; ++k) {
            const int preset = movie.GetPreset(frames[k]);
            if (preset < 0) {
                std::fprintf(stderr, "Failed to read frame %u.\n", frames[k]);
                return 1;
            }
            // Only presets 0 to 3 take part: the abatement merges four.
            if (preset >= static_cast<int>(kAbatePresets))
                continue;
            // Buffers are kept per preset, not per subframe: when two subframes share a preset,
            // the later one replaces the earlier.
            const auto p = static_cast<unsigned>(preset);
            raw[p].resize(rawBytes);
            if (!movie.GetFrame(raw[p].data(), frames[k])) {
                std::fprintf(stderr, "Failed to read frame %u.\n", frames[k]);
                return 1;
            }
            bool ok;
            // The filter's pointer is checked against the packed frame before use. In a packed
            // frame of 655616 bytes, pixels that start at byte 256 leave 655360, just enough for
            // 640 × 512 samples of 2 bytes.
            if (hasPixels) {
                std::uint32_t stride = 0;
                ok = filter->GetPixels(raw[p].data(), in.pixelType, width, height, in.packedSize, pixels[p],
                                       stride) &&
                     static_cast<const std::uint8_t*>(pixels[p]) >= raw[p].data() &&
                     std::size_t(raw[p].data() + in.packedSize -
                                 static_cast<const std::uint8_t*>(pixels[p])) >= samples.size();
            } else {
                // A filter that cannot point at plain pixels unpacks them into a buffer of the
                // sample size. The preset it reports is not used; p from the movie decides.
                parsed[p].resize(samples.size());
                std::uint8_t parsedPreset = 0;
                ok = filter->ParseFrame(raw[p].data(), in.pixelType, width, height, in.packedSize,
                                        tyx::STypedData(parsed[p].data(), dataType), frameObjects,
                                        parsedPreset);
                pixels[p] = parsed[p].data();
            }
            if (!ok)
                return Fail("Damaged pixels block.");
            present[p] = true;
            // Time and camera header come from the first subframe only. HasTime is asked first
            // because the basic filter's ParseBasicInfo succeeds with the current time, which
            // would otherwise be stored as the frame's.
            if (k == 0) {
                std::uint8_t basicPreset = 0;
                std::uint64_t counter = 0;
                tyx::CDateTime time;
                if (filter->HasTime(in.pixelType) &&
                    filter->ParseBasicInfo(raw[p].data(), in.pixelType, width, height, in.packedSize,
                                           basicPreset, counter, time))
                    timestamp = time.GetTimestamp(0);
                tyx::TArray<std::uint8_t> copy;
                // Copies no more than the declared block size; a shorter header leaves the rest at
                // zero, so every frame keeps the same layout.
                if (hasHeader && filter->GetHeader(raw[p].data(), in.pixelType, width, height, in.packedSize,
                                                   copy, headerBytes))
                    std::memcpy(header.data(), copy.data(),
                                std::min<std::size_t>(copy.size(), header.size()));
            }
        }
        std::uint8_t basic[32];
        // The timestamp is 0 when the filter has no time to give.
        BasicFrameInfo(basic, 0, timestamp, counts[0]);
        if ((addBasic && !WriteExactly(*output, basic, sizeof basic)) ||
            !WriteExactly(*output, header.data(), header.size()))
            return Fail("Failed to write ZDQ file.");

        const float* gains[kAbatePresets];
        const std::int16_t* offsets[kAbatePresets];
        const std::uint32_t* substitutions[kAbatePresets];
        // Abate takes each kind of table as an array indexed by preset, so the pointers are
        // regrouped here.
        for (unsigned p = 0; p < kAbatePresets; ++p) {
            gains[p] = tables[p].gains;
            offsets[p] = tables[p].offsets;
            substitutions[p] = tables[p].substitutions;
        }
        // Fills samples with the merged pixels, still in the movie's data type, and map with the
        // preset chosen for each pixel.
        if (!tyx::reduce::Abate(dataType, pixels, count, samples.data(), map.data(), present, config.order,
                                config.low, config.high, config.mode, gains, offsets, substitutions, false,
                                0.0, 0.0)) {
            std::fprintf(stderr, "Failed to abate frame %u.\n", frames[0]);
            return 1;
        }
        // The map goes along because each pixel has to be converted as the preset it came from.
        // Update is told which presets are present before Convert runs.
        if (burnIn && !(context.Update(present, kAbatePresets, 0) &&
                        context.Convert(tyx::STypedData(samples.data(), dataType), map.data(),
                                        tyx::STypedData(floats.data(), tyx::Flt32), nullptr, count))) {
            std::fprintf(stderr, "Failed to convert frame %u.\n", frames[0]);
            return 1;
        }
        // A separate map goes out ahead of the samples, because the frame blocks precede the
        // pixels.
        if (separateMap) {
            if (!WriteExactly(*output, map.data(), map.size()))
                return Fail("Failed to write ZDQ file.");
        } else {
            // Keeps the low 14 bits and puts the preset above them: sample 0x1234 from preset 2
            // becomes 0x1234 | 0x8000 = 0x9234.
            auto* words = reinterpret_cast<std::uint16_t*>(samples.data());
            for (std::uint32_t i = 0; i < count; ++i)
                words[i] = static_cast<std::uint16_t>((words[i] & 0x3FFF) | (map[i] << 14));
        }
        const bool wrote = burnIn ? WriteExactly(*output, floats.data(), floats.size() * sizeof(float))
                                  : WriteExactly(*output, samples.data(), samples.size());
        if (!wrote)
            return Fail("Failed to write ZDQ file.");
        // Raised only after the whole frame is written, so the total passed to FinishZdqFile
        // counts complete frames.
        ++counts[0];
    }
    if (!tyx::file::FinishZdqFile(output, counts, true))
        return Fail("Failed to write ZDQ file.");
    return 0;
}

} // namespace zdqfileutil
