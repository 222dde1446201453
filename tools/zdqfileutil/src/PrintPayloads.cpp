// Payload decoders of the block listing. Each section prints its values at a column of its own.
#include "PrintPayloads.h"

#include "Output.h"
#include "tyx/DataType.h"
#include "tyx/Types.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "tyx/reduce/Units.h"

#include <cstdio>
#include <cstring>

namespace zdqfileutil {

namespace {

using tyx::file::SInfoFileBlock;

// The block's kind is not compared with T here, so the caller must pick the T that belongs to
// block.typeID; the rows of kDecoders keep the two together.
template <class T> tyx::TSharedPtr<T> Load(tyx::IFile& file, const SInfoFileBlock& block) {
    return tyx::TSharedPtr<T>(tyx::file::LoadObjectBlock(file, block));
}

void PrintSourceInfo(const tyx::reduce::CSourceInfoReduceObject& s) {
    // The longest label, "presetInfo[0].frameRateValid:", has 29 characters, so column 32 still
    // leaves two blanks before its value. A longer label would need a larger column to stay
    // aligned.
    constexpr int c = 32;
    PrintField(c, "adBits:", "%d", s.adBits);
    PrintText(c, "camera:", s.camera);
    PrintBool(c, "presetSequencing:", s.presetSequencing);
    PrintBool(c, "superframing:", s.superframing);
    PrintBool(c, "abated:", s.abated);
    // The number is printed beside the name, so the stored value can be read whatever text the
    // name function gives.
    PrintField(c, "dataType:", "%d: %s", static_cast<int>(s.dataType),
               tyx::DataTypeToString(s.dataType).c_str());
    PrintField(c, "imageWidth:", "%d", s.imageWidth);
    PrintField(c, "imageHeight:", "%d", s.imageHeight);
    PrintField(c, "offsetLeft:", "%d", s.offsetLeft);
    PrintField(c, "offsetTop:", "%d", s.offsetTop);
    PrintField(c, "offsetRight:", "%d", s.offsetRight);
    PrintField(c, "offsetBottom:", "%d", s.offsetBottom);
    PrintBool(c, "interlaced:", s.interlaced);
    PrintGuidAndName(c, "pixelType:", s.pixelType);
    PrintField(c, "adBitShift:", "%d", s.adBitShift);
    PrintField(c, "unit:", "%d: %s", static_cast<int>(s.unit), tyx::reduce::UnitToString(s.unit).c_str());
    PrintField(c, "temperatureType:", "%d: %s", static_cast<int>(s.temperatureType),
               tyx::TempTypeToString(s.temperatureType).c_str());
    PrintField(c, "frameWidth:", "%d", s.frameWidth);
    PrintField(c, "frameHeight:", "%d", s.frameHeight);
    PrintField(c, "packedWidth:", "%d", s.packedWidth);
    PrintField(c, "packedHeight:", "%d", s.packedHeight);
    PrintField(c, "numFramesPerPackedFrame:", "%d", s.numFramesPerPackedFrame);
    PrintText(c, "timestamp:", s.timestamp.Format("%Y/%m/%D %H:%M:%S.%T%U"));
    PrintBool(c, "timeValid:", s.timeValid);
    // The rows hold references to the strings of s, not copies, so the table must not outlive s;
    // it is used up inside this function.
    const struct {
        const char* label;
        const tyx::CString& text;
    } texts[] = {
        {"cameraModel:", s.cameraModel},
        {"cameraPartNumber:", s.cameraPartNumber},
        {"cameraSerial:", s.cameraSerial},
        {"lens:", s.lens},
        {"lensPartNumber:", s.lensPartNumber},
        {"lensSerial:", s.lensSerial},
        {"filter:", s.filter},
        {"filterPartNumber:", s.filterPartNumber},
        {"filterSerial:", s.filterSerial},
        {"lensFilter:", s.lensFilter},
        {"lensFilterPartNumber:", s.lensFilterPartNumber},
        {"lensFilterSerial:", s.lensFilterSerial},
        {"classification:", s.classification},
    };
    for (const auto& entry : texts)
        PrintText(c, entry.label, entry.text);
    PrintField(c, "bandpassStart:", "%f", s.bandpassStart);
    PrintField(c, "bandpassEnd:", "%f", s.bandpassEnd);
    PrintBool(c, "bandpassValid:", s.bandpassValid);
    PrintField(c, "IHFoV:", "%f", s.IHFoV);
    PrintField(c, "IVFoV:", "%f", s.IVFoV);
    PrintBool(c, "fovValid:", s.fovValid);
    // All four presets are listed, including those whose available flag is false, and the validity
    // flags are printed beside the values without hiding them.
    for (int p = 0; p < 4; ++p) {
        const auto& info = s.presetInfo[p];
        // Builds labels such as "presetInfo[2].intTime:". The returned string is a temporary, so
        // its c_str() may be used only within the print call that asks for it.
        auto label = [p](const char* field) {
            return tyx::CString::FromFormat("presetInfo[%d].%s:", p, field);
        };
        PrintBool(c, label("available").c_str(), info.available);
        PrintField(c, label("intTime").c_str(), "%f ms", info.intTime);
        PrintBool(c, label("intTimeValid").c_str(), info.intTimeValid);
        PrintField(c, label("frameRate").c_str(), "%f Hz", static_cast<double>(info.frameRate));
        PrintBool(c, label("frameRateValid").c_str(), info.frameRateValid);
        PrintField(c, label("numFrames").c_str(), "%u", info.numFrames);
        PrintBool(c, label("calibrated").c_str(), info.calibrated);
        PrintField(c, label("minTemp").c_str(), "%f K", info.minTemp);
        PrintField(c, label("maxTemp").c_str(), "%f K", info.maxTemp);
    }
}

void PrintObjectParameters(const tyx::reduce::CObjectParametersReduceObject& o) {
    constexpr int c = 22;
    PrintBool(c, "source:", o.source);
    PrintField(c, "emissivity:", "%f", static_cast<double>(o.emissivity));
    PrintField(c, "distance:", "%f m", static_cast<double>(o.distance));
    PrintField(c, "reflectedTemp:", "%f K", static_cast<double>(o.reflectedTemp));
    PrintField(c, "atmosphereTemp:", "%f K", static_cast<double>(o.atmosphereTemp));
    PrintField(c, "extOpticsTemp:", "%f K", static_cast<double>(o.extOpticsTemp));
    PrintField(c, "extOpticsTrans:", "%f", static_cast<double>(o.extOpticsTrans));
    // Exactly 0 asks for the transmission to be computed; NaN compares unequal and shows alone.
    PrintField(c, "estAtmTrans:", "%f%s", static_cast<double>(o.estAtmTrans),
               o.estAtmTrans == 0.0f ? " (calculate)" : "");
    PrintField(c, "atmTrans:", "%f", static_cast<double>(o.atmTrans));
    PrintField(c, "relativeHumidity:", "%f", static_cast<double>(o.relativeHumidity));
    // The position in this list is the bit number, so the order must follow the bits of editable:
    // entry 0 names bit 0 and entry 8 names bit 8. Inserting a name in the middle would rename all
    // the bits after it.
    static const char* const kBits[] = {"Emissivity",       "Distance",         "ReflectedTemp",
                                        "AtmosphereTemp",   "ExtOpticsTemp",    "ExtOpticsTrans",
                                        "AtmosphericTrans", "RelativeHumidity", "NoCalcAtmTrans"};
    tyx::CString names;
    // An editable value of 5 has bits 0 and 2 set and gives "Emissivity|ReflectedTemp".
    for (unsigned bit = 0; bit < sizeof kBits / sizeof kBits[0]; ++bit)
        if (o.editable & (1u << bit)) {
            if (!names.empty())
                names += "|";
            names += kBits[bit];
        }
    // The raw number also shows bits that have no name: 512 is bit 9, past the end of the list,
    // and prints as "512: (none)".
    PrintField(c, "editable:", "%u: %s", o.editable, names.empty() ? "(none)" : names.c_str());
}

void PrintAbateCfg(const tyx::reduce::CAbateCfgReduceObject& a) {
    constexpr int c = 22;
    PrintBool(c, "source:", a.source);
    // Mode 0 is the one value shown as "asc"; any other number is shown as "desc".
    PrintField(c, "mode:", "%u: %s", static_cast<unsigned>(a.mode), a.mode == 0 ? "asc" : "desc");
    // With order[0] equal to 2, slot 0 shows low[2] and high[2], not low[0] and high[0]. The
    // remainder is used for the lookup alone and keeps the index below kPresetCount; the preset
    // line prints the stored number unreduced.
    for (int slot = 0; slot < 4; ++slot) {
        // The slot names a preset; the limits are that preset's.
        const unsigned preset = a.order[slot] % tyx::reduce::CAbateCfgReduceObject::kPresetCount;
        PrintField(c, tyx::CString::FromFormat("slot[%d].preset:", slot).c_str(), "%u", a.order[slot]);
        PrintField(c, tyx::CString::FromFormat("slot[%d].low:", slot).c_str(), "%u", a.low[preset]);
        PrintField(c, tyx::CString::FromFormat("slot[%d].high:", slot).c_str(), "%u", a.high[preset]);
    }
}

void PrintTarnbeck(const tyx::reduce::CTarnbeckFactoryCalReduceObject& t) {
    constexpr int c = 13;
    // The order is printed for information and does not limit the loop below: all seven
    // coefficients appear whatever it says.
    PrintField(c, "polyOrder:", "%d", t.polyOrder);
    for (int i = 0; i < 7; ++i)
        PrintField(c, tyx::CString::FromFormat("coeffs[%d]:", i).c_str(), "%g", t.coeffs[i]);
    // These values share the "%g" format and so go through one table; the limits after it have
    // formats of their own and are printed one by one.
    const struct {
        const char* label;
        double value;
    } values[] = {{"bgValue:", t.bgValue}, {"r:", t.r},   {"b:", t.b},   {"f:", t.f},  {"x:", t.x},
                  {"a1:", t.a1},           {"a2:", t.a2}, {"b1:", t.b1}, {"b2:", t.b2}};
    for (const auto& entry : values)
        PrintField(c, entry.label, "%g", entry.value);
    PrintField(c, "tmin:", "%0.1f", static_cast<double>(t.tmin));
    PrintField(c, "tmax:", "%0.1f", static_cast<double>(t.tmax));
    PrintField(c, "rmin:", "%e", t.rmin);
    PrintField(c, "rmax:", "%e", t.rmax);
    PrintField(c, "cmin:", "%d", t.cmin);
    PrintField(c, "cmax:", "%d", t.cmax);
}

void PrintFrameInfo(const tyx::reduce::CFrameInfoReduceObject& f) {
    constexpr int c = 22;
    // A false dataValid does not stop the listing; the fields after it are printed all the same.
    PrintBool(c, "dataValid:", f.dataValid);
    PrintField(c, "frameNumber:", "%llu", static_cast<unsigned long long>(f.frameNumber));
    PrintText(c, "time:", f.time.Format("%Y/%m/%D %H:%M:%S.%T%U"));
    PrintField(c, "framePreset:", "%u", static_cast<unsigned>(f.framePreset));
    // The count comes first, and a count of 0 means that no entry lines follow.
    PrintField(c, "extra:", "%u", f.NumEntries());
    for (unsigned i = 0; i < f.NumEntries(); ++i) {
        const auto* entry = f.extra.at(i);
        // The label is a temporary string again, valid until the end of the print call that uses
        // it.
        auto label = [i](const char* field) { return tyx::CString::FromFormat("extra[%u].%s:", i, field); };
        PrintText(c, label("name").c_str(), entry->name);
        PrintText(c, label("value").c_str(), entry->value);
        PrintText(c, label("type").c_str(), entry->type);
        PrintText(c, label("unit").c_str(), entry->unit);
        PrintText(c, label("class").c_str(), entry->className);
    }
}

void PrintCorrection(const tyx::reduce::CCorrectionReduceObject& n) {
    using tyx::reduce::CCorrectionReduceObject;
    constexpr int c = 22;
    PrintField(c, "width:", "%u", static_cast<unsigned>(n.width));
    PrintField(c, "height:", "%u", static_cast<unsigned>(n.height));
    // Read once, so that the names and the number on the "tables:" line come from the same value.
    const std::uint32_t flags = n.flags();
    tyx::CString names;
    // The order of these pairs is the order of the printed names: a set with the gain and bad
    // pixel bits alone gives "Gain|BadPixels".
    for (const auto& [bit, name] : {std::pair{CCorrectionReduceObject::TableGain, "Gain"},
                                    std::pair{CCorrectionReduceObject::TableOffset, "Offset"},
                                    std::pair{CCorrectionReduceObject::TableBadPixels, "BadPixels"}})
        if (flags & bit) {
            if (!names.empty())
                names += "|";
            names += name;
        }
    PrintField(c, "tables:", "%u: %s", flags, names.empty() ? "(none)" : names.c_str());
    // The four table lines give the number of elements, not their contents; an empty table shows
    // 0.
    PrintField(c, "gainTable:", "%llu", static_cast<unsigned long long>(n.gainTable.size()));
    PrintField(c, "offsetTable:", "%llu", static_cast<unsigned long long>(n.offsetTable.size()));
    PrintField(c, "badPixelTable:", "%llu", static_cast<unsigned long long>(n.badPixelTable.size()));
    PrintField(c, "substitutionTable:", "%llu", static_cast<unsigned long long>(n.substitutionTable.size()));
    // Each nonzero entry adds one, whatever its value: entries 0, 3, 1, 0 count as 2 bad pixels.
    std::uint64_t bad = 0;
    for (std::uint64_t i = 0; i < n.badPixelTable.size(); ++i)
        bad += n.badPixelTable[i] != 0;
    PrintField(c, "badPixels:", "%llu", static_cast<unsigned long long>(bad));
}

// The end block: the number of frames of each preset.
bool PrintEnd(tyx::IFile& file, const SInfoFileBlock& block) {
    // The payload is read straight into this array, so the stored bytes are taken as 32-bit
    // numbers in the byte order of the machine.
    std::uint32_t counts[tyx::file::kEndBlockCounts];
    // The size must match exactly: a shorter or a longer payload is refused before the file is
    // touched. Nothing has been printed when any of the three tests fails.
    if (block.size != sizeof counts ||
        file.Seek(block.payloadPosition(), tyx::SEEK_FROM_BEGIN) != block.payloadPosition() ||
        file.Read(counts, sizeof counts) != sizeof counts)
        return false;
    constexpr int c = 13;
    for (unsigned p = 0; p < tyx::file::kEndBlockCounts; ++p)
        PrintField(c, tyx::CString::FromFormat("counts[%u]:", p).c_str(), "%u", counts[p]);
    return true;
}

// Prints the header alone; the configurations and the frames behind it are not read. The tests run
// in order: the block must be large enough for a header, then the seek must arrive, then the
// header must read. Until all three hold nothing is printed.
bool PrintPixels(tyx::IFile& file, const SInfoFileBlock& block) {
    tyx::file::SPixelsHeader h;
    if (block.size < tyx::file::kPixelsHeaderSize ||
        file.Seek(block.payloadPosition(), tyx::SEEK_FROM_BEGIN) != block.payloadPosition() ||
        !tyx::file::ReadPixelsHeader(file, block.version, h))
        return false;
    // "totalFrameBlockConfigSize:" and "frameBlocks[0].configSize:" are the longest labels with 26
    // characters each, which leaves two blanks before column 29.
    constexpr int c = 29;
    PrintField(c, "totalSize:", "%u", h.totalSize);
    PrintGuidAndName(c, "pixelType:", h.pixelType);
    const struct {
        const char* label;
        std::uint32_t value;
    } sizes[] = {{"pixelWidth:", h.pixelWidth},     {"imageWidth:", h.imageWidth},
                 {"imageHeight:", h.imageHeight},   {"frameWidth:", h.frameWidth},
                 {"frameHeight:", h.frameHeight},   {"packedWidth:", h.packedWidth},
                 {"packedHeight:", h.packedHeight}, {"numFramesPerPackedFrame:", h.numFramesPerPackedFrame}};
    // These unsigned fields are shown as signed numbers, so a stored 0xFFFFFFFF appears as -1. The
    // byte sizes below are printed unsigned.
    for (const auto& entry : sizes)
        PrintField(c, entry.label, "%d", static_cast<int>(entry.value));
    PrintField(c, "packedSize:", "%u", h.packedSize);
    PrintField(c, "totalFrameSize:", "%u", h.totalFrameSize);
    PrintField(c, "totalFrameBlockSize:", "%u", h.totalFrameBlockSize);
    PrintField(c, "totalFrameBlockConfigSize:", "%u", h.totalFrameBlockConfigSize);
    // Every slot of the header's fixed array is listed, whether or not it is in use.
    for (unsigned i = 0; i < tyx::file::kMaxFrameBlocks; ++i) {
        const auto& entry = h.frameBlocks[i];
        PrintGuidAndName(c, tyx::CString::FromFormat("frameBlocks[%u].type:", i).c_str(), entry.type);
        PrintField(c, tyx::CString::FromFormat("frameBlocks[%u].size:", i).c_str(), "%u", entry.size);
        PrintField(c, tyx::CString::FromFormat("frameBlocks[%u].configSize:", i).c_str(), "%u",
                   entry.configSize);
    }
    // Sums in 64 bits, so that damaged sizes cannot wrap into agreement.
    if (std::uint64_t(h.totalSize) != std::uint64_t(h.structSize) + h.totalFrameBlockConfigSize)
        std::printf("Error: totalSize should be struct size + totalFrameBlockConfigSize.\n");
    // Widening the first operand makes the whole sum 64 bits. A packedSize of 4294967295 and a
    // totalFrameBlockSize of 2 add up to 4294967297; in 32 bits the sum would be 1 and would agree
    // with a totalFrameSize of 1.
    if (std::uint64_t(h.totalFrameSize) != std::uint64_t(h.packedSize) + h.totalFrameBlockSize)
        std::printf("Error: totalFrameSize should be packetSize + totalFrameBlockSize.\n");
    // A sum that disagrees adds an error line but still counts as decoded, since the header itself
    // was read.
    return true;
}

// A record decoder: loads the block's payload and prints it; false when it does not load.
template <class T, void (*Print)(const T&)> bool Decode(tyx::IFile& file, const SInfoFileBlock& block) {
    // Print is a template argument, not a parameter, so each instance is a plain function with the
    // signature that SDecoder::print needs. A null object skips the printing and gives false.
    auto object = Load<T>(file, block);
    if (object)
        Print(*object);
    return static_cast<bool>(object);
}

// Pairs a block kind with the function that prints it. The kind is a function, called at lookup
// time, so the table does not depend on the order in which other units initialise their
// identifiers. A print function must answer false before it prints anything, so that "(load
// failed)" never follows half a listing.
struct SDecoder {
    tyx::SGuid (*type)();
    bool (*print)(tyx::IFile&, const SInfoFileBlock&);
};

// Wraps the constant in a function so that it fits the type member, as the classTypeID functions
// of the reduce objects do; EndID does the same.
tyx::SGuid PixelsID() {
    return tyx::file::kPixelsBlockID;
}
tyx::SGuid EndID() {
    return tyx::file::kEndBlockID;
}

// A new block kind needs one row here. The first row with a matching identifier wins, so a second
// row for the same kind would never be reached. Reduce objects go through Decode; the pixels and
// end blocks are read directly from the file by functions of their own.
const SDecoder kDecoders[] = {
    {tyx::reduce::CSourceInfoReduceObject::classTypeID,
     Decode<tyx::reduce::CSourceInfoReduceObject, PrintSourceInfo>},
    {tyx::reduce::CObjectParametersReduceObject::classTypeID,
     Decode<tyx::reduce::CObjectParametersReduceObject, PrintObjectParameters>},
    {tyx::reduce::CAbateCfgReduceObject::classTypeID,
     Decode<tyx::reduce::CAbateCfgReduceObject, PrintAbateCfg>},
    {PixelsID, PrintPixels},
    {tyx::reduce::CTarnbeckFactoryCalReduceObject::classTypeID,
     Decode<tyx::reduce::CTarnbeckFactoryCalReduceObject, PrintTarnbeck>},
    {tyx::reduce::CFrameInfoReduceObject::classTypeID,
     Decode<tyx::reduce::CFrameInfoReduceObject, PrintFrameInfo>},
    {tyx::reduce::CCorrectionReduceObject::classTypeID,
     Decode<tyx::reduce::CCorrectionReduceObject, PrintCorrection>},
    {EndID, PrintEnd},
};

} // namespace

void PrintPayload(tyx::IFile& file, const SInfoFileBlock& block) {
    // Decided by the identifier alone, before the table is searched; the size of the block plays
    // no part.
    if (block.typeID == tyx::CGUID::empty()) {
        std::printf("(empty)\n");
        return;
    }
    for (const auto& decoder : kDecoders)
        if (decoder.type() == block.typeID) {
            if (!decoder.print(file, block))
                std::printf("(load failed)\n");
            // Leaves after the matching decoder even when it failed, so a known kind with a bad
            // payload is not also reported as unknown.
            return;
        }
    std::printf("(unknown)\n");
}

} // namespace zdqfileutil
