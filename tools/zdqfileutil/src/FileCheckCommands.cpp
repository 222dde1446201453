// "checkfile" and "fixabatecfg": every frame of a movie read once with its time stamps checked,
// and the abatement configuration rebuilt from the calibration the movie carries.
#include "Commands.h"
#include "tyx/FileSystem.h"
#include "tyx/file/CImagerFile.h"
#include "tyx/reduce/AbateCfgReduceObject.h"
#include "tyx/reduce/FactoryCalReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/RCalReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"
#include "zdqfileutil/ZdqFileUtil.h"

#include <cmath>
#include <cstdio>

namespace zdqfileutil {

namespace {

using tyx::reduce::CAbateCfgReduceObject;
using tyx::reduce::CReduceObjectArray;
using tyx::reduce::SAbateSortHelper;

// One contributing preset: its sort entry and its limits.
struct SContribution {
    float maxTemp;
    std::uint16_t low, high;
};

// Collects the contributions of a calibration family and fills the configuration.
class CAbateBuilder {
public:
    CAbateBuilder(const tyx::reduce::CSourceInfoReduceObject* info) : m_info(info) {}

    // The limits are stored under the preset number, while Finish fills order by slot. If presets
    // 0 and 2 contribute and 2 sorts first, order becomes 2, 0, and the limits stay in low[0] and
    // low[2]. A preset that is never added keeps the limits of Default().
    void Add(int preset, const SContribution& c) {
        SAbateSortHelper entry;
        entry.preset = static_cast<std::uint8_t>(preset);
        entry.maxTemp = c.maxTemp;
        // A movie without source information sorts with integration time 0.
        entry.intTime = m_info ? m_info->presetInfo[preset].intTime : 0.0;
        m_entries.push_back(entry);
        m_config.low[preset] = c.low;
        m_config.high[preset] = c.high;
    }

    // Sorts the entries into the slots; only with an entry unless always.
    void Finish(bool source, bool always) {
        // Without entries the configuration stays as Default() made it. With always set, it is
        // marked valid even when no preset contributed, and its order keeps the default slots.
        if (m_entries.empty() && !always)
            return;
        SAbateSortHelper::Sort(m_entries);
        m_config.valid = true;
        m_config.source = source;
        m_config.mode = tyx::reduce::AbateAscending;
        // The bound keeps the writes inside order; slots past the last entry keep their defaults.
        for (unsigned k = 0; k < m_entries.size() && k < unsigned(CAbateCfgReduceObject::kPresetCount); ++k)
            m_config.order[k] = m_entries[k].preset;
    }

    const CAbateCfgReduceObject& config() const { return m_config; }

private:
    // Not owned and may be null. BuildAbateConfig holds the shared object in a local declared
    // before the builder, so it outlives this pointer.
    const tyx::reduce::CSourceInfoReduceObject* m_info;
    CAbateCfgReduceObject m_config = CAbateCfgReduceObject::Default();
    tyx::TArray<SAbateSortHelper> m_entries;
};

// A count limit truncated toward zero; values outside 16 bits (and NaN) are held at the nearest
// end instead of wrapping.
std::uint16_t Counts16(double value) {
    // The negated test also catches NaN, for which every comparison is false. Both ends are
    // handled before the cast because converting an out-of-range double to 16 bits is undefined.
    // So -3 gives 0, 12.9 gives 12 and 70000 gives 65535.
    if (!(value > 0.0))
        return 0;
    return value >= 65535.0 ? 65535 : static_cast<std::uint16_t>(value);
}

// counts(T) of a Planck-model calibration, in single precision.
std::uint16_t FeldrixCounts(const tyx::reduce::CFeldrixFactoryCalReduceObject& cal, float t) {
    const float r = static_cast<float>(cal.planckR), b = static_cast<float>(cal.planckB);
    const float f = static_cast<float>(cal.planckF), g = static_cast<float>(cal.gain);
    const float o = static_cast<float>(cal.offset);
    // With planckR 20000, exp(b / t) 11, planckF 1, gain 2 and offset 100 this is 20000 / 10 / 2 +
    // 100 = 1100 counts. An infinite result is held at an end of the range by Counts16.
    const float counts = r / (std::exp(b / t) - f) / g + o;
    return Counts16(counts);
}

// Folds "missing" and "present but not valid" into one empty pointer, so callers need a single
// test per preset.
template <class T> tyx::TSharedPtr<T> FactoryCal(CReduceObjectArray& objects, int preset) {
    auto cal = objects.GetObjectByType<T>(preset, false);
    return cal && cal->valid ? cal : tyx::TSharedPtr<T>();
}

// The first family present decides alone: later ones are not tried, even when none of its presets
// is valid. The user calibration is therefore used only in a movie without any of the three
// factory families. With no family at all the result is the default configuration.
CAbateCfgReduceObject BuildAbateConfig(CReduceObjectArray& objects) {
    auto info = objects.GetSourceInfo(false);
    CAbateBuilder builder(info.get());
    using namespace tyx::reduce;
    if (objects.HasObjectOfType(CTarnbeckFactoryCalReduceObject::classTypeID(), true)) {
        for (int p = 0; p < 4; ++p)
            if (auto cal = FactoryCal<CTarnbeckFactoryCalReduceObject>(objects, p))
                builder.Add(p, {cal->tmax, Counts16(cal->cmin), Counts16(cal->cmax)});
        // Unlike the two factory families below, this one needs at least one valid preset before
        // the configuration is marked valid.
        builder.Finish(true, false);
    } else if (objects.HasObjectOfType(CWelkorFactoryCalReduceObject::classTypeID(), true)) {
        for (int p = 0; p < 8; ++p)
            if (auto cal = FactoryCal<CWelkorFactoryCalReduceObject>(objects, p))
                builder.Add(p, {cal->tempMax, cal->dlMin, cal->dlMax});
        builder.Finish(true, true);
    } else if (objects.HasObjectOfType(CFeldrixFactoryCalReduceObject::classTypeID(), true)) {
        for (int p = 0; p < 8; ++p)
            if (auto cal = FactoryCal<CFeldrixFactoryCalReduceObject>(objects, p))
                builder.Add(
                    p, {cal->tempMax, FeldrixCounts(*cal, cal->tempMin), FeldrixCounts(*cal, cal->tempMax)});
        builder.Finish(true, true);
    } else if (objects.HasObjectOfType(CRCalReduceObject::classTypeID(), true)) {
        // One object holds the whole user calibration, and its page index serves as the preset
        // number. The loop condition tests user, so a missing object simply adds nothing.
        auto user = objects.GetObjectByType<CRCalReduceObject>(-1, false);
        for (unsigned p = 0; user && p < 8 && p < user->cal.pageCount(); ++p) {
            auto page = user->cal.page(p);
            // A page with fewer than two points or with no enabled point is skipped, and its
            // preset gets no slot.
            if (page && page->pointCount() >= 2 && page->enabledPointCount() >= 1)
                builder.Add(static_cast<int>(p),
                            {static_cast<float>(page->rangeMaxTemperature), Counts16(page->rangeMinCounts),
                             Counts16(page->rangeMaxCounts)});
        }
        builder.Finish(false, false);
    }
    return builder.config();
}

} // namespace

// Main has checked the argument count against the command table, so argv[2] exists here and in
// CommandFixAbateCfg.
int CommandCheckFile(int, char** argv) {
    tyx::file::CImagerFile movie;
    if (!movie.Open(tyx::fileSystem(), argv[2], 2)) {
        std::fprintf(stderr, "Can't open input file.\n");
        return 1;
    }
    std::printf("Checking file (be patient).\n");
    int last = -1;
    AsciiProgressStart(last);
    const unsigned frames = movie.numFrames();
    std::int64_t previous = 0;
    for (unsigned i = 0; i < frames; ++i) {
        if (!movie.GetFrame(i, true)) {
            AsciiProgressAbort(last);
            std::printf("Failed to get frame %u\n", i);
            return 1;
        }
        // Looked up after GetFrame, because both the preset and the frame information are those of
        // the frame just read.
        auto info = movie.reduceObjects().GetFrameInfo(movie.preset(), false);
        if (!info) {
            AsciiProgressAbort(last);
            std::printf("Failed to get frame info for frame %u\n", i);
            return 1;
        }
        const auto stamp = static_cast<std::int64_t>(info->time.GetTimestamp(0));
        // The first frame has no predecessor to compare with, and equal stamps pass. A step back
        // is reported, but the check goes on and the exit status stays 0.
        if (i != 0 && stamp < previous) {
            AsciiProgressAbort(last);
            std::printf("Negative TALO at frame %u\n", i);
            AsciiProgressStart(last);
        }
        // Dividing as double keeps the fraction: frame 50 of 200 shows 25. The last frame stays
        // below 100, which is left to AsciiProgressFinish.
        AsciiProgressUpdate(last, static_cast<int>(static_cast<double>(i) / frames * 100.0));
        // Updated even after a step back, so each frame is measured against its direct
        // predecessor: stamps 100, 50, 60 report frame 1 only.
        previous = stamp;
    }
    AsciiProgressFinish(last);
    std::printf("Done checking file.\n");
    return 0;
}

int CommandFixAbateCfg(int, char** argv) {
    CAbateCfgReduceObject config;
    {
        // Opened for writing although this block only reads, so a file that can't be changed is
        // refused before any work is done. The handle goes out of scope before PlaceRecord works
        // on the same path.
        auto file = tyx::fileSystem()->OpenFile(argv[2], kOpenReadWrite);
        if (!file) {
            std::fprintf(stderr, "Can't open input file.\n");
            return 1;
        }
        CReduceObjectArray objects;
        tyx::TArray<tyx::file::SInfoFileBlock> blocks;
        if (!tyx::file::LoadInfoFile(*file, objects, blocks)) {
            std::fprintf(stderr, "Can't scan input file.\n");
            return 1;
        }
        config = BuildAbateConfig(objects);
    }
    // The placement gives an open-ended last block its size first.
    return PlaceRecord(argv[2], config);
}

} // namespace zdqfileutil
