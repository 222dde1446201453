// The colouring of the palette-index image (and of RGB frames) into the document's bitmap.
#include "tyx/ir/ImageRenderer.h"

#include "Bands.h"
#include "BinsAvx2.h"
#include "ColourAvx2.h"

#include "tyx/ByteRuns.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/FusionReduceObject.h"
#include "tyx/reduce/Palette.h"
#include "tyx/reduce/RoiMeasure.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace tyx::ir {

namespace {

constexpr std::uint32_t kPresets = 8;

// Average of a channel with a tint colour, rounded down.
inline void Blend(unsigned char& red, unsigned char& green, unsigned char& blue, const tyx::SRGB& tint) {
    red = static_cast<unsigned char>((unsigned(red) + tint.red) >> 1);
    green = static_cast<unsigned char>((unsigned(green) + tint.green) >> 1);
    blue = static_cast<unsigned char>((unsigned(blue) + tint.blue) >> 1);
}

// The start colour of an RGB frame's pixel in one of the channel scale modes.
inline void ChannelColor(EScaleMode mode, unsigned char r, unsigned char g, unsigned char b,
                         unsigned char& red, unsigned char& green, unsigned char& blue) {
    red = (mode == SCALE_RED || mode == SCALE_RGB) ? r : 0;
    green = (mode == SCALE_GREEN || mode == SCALE_RGB) ? g : 0;
    blue = (mode == SCALE_BLUE || mode == SCALE_RGB) ? b : 0;
}

// The colouring of one pixel on top of its start colour, as GetPixelColor documents it; inlined
// into the frame loops.
inline void Decorate(const unsigned char* status, std::uint32_t pixelIndex, const tyx::SRGB* palette,
                     const SIsoHlpr* isotherms, std::uint32_t isothermCount, std::uint32_t isoPixelIndex,
                     unsigned char& red, unsigned char& green, unsigned char& blue,
                     unsigned char* const* badPixelTables, std::uint32_t tableCount,
                     bool showSaturationColors, bool showBadPixels) {
    if (showBadPixels && badPixelTables) {
        for (std::uint32_t t = 0; t < tableCount; ++t) {
            if (badPixelTables[t] && badPixelTables[t][pixelIndex]) {
                const tyx::SRGB& bad = palette[255];
                red = bad.red;
                green = bad.green;
                blue = bad.blue;
                return;
            }
        }
    }
    // The isotherm latest in the region list wins where isotherms overlap.
    for (std::uint32_t i = isothermCount; i-- > 0;) {
        const SIsoHlpr& iso = isotherms[i];
        if (iso.mask && iso.mask[isoPixelIndex]) {
            red = iso.color[0];
            green = iso.color[1];
            blue = iso.color[2];
            break;
        }
    }
    if (!status)
        return;
    const unsigned char s = status[pixelIndex];
    if ((s & 0x1F) == 0)
        return;
    if (showSaturationColors) {
        if (s & 0x04)
            Blend(red, green, blue, palette[kPaletteSaturation2]);
        else if (s & 0x02)
            Blend(red, green, blue, palette[kPaletteSaturation1]);
        else if (s & 0x01)
            Blend(red, green, blue, palette[kPaletteSaturation0]);
    }
    if (s & 0x10)
        Blend(red, green, blue, palette[kPaletteBelowSegmentation]);
    else if (s & 0x08)
        Blend(red, green, blue, palette[kPaletteAboveSegmentation]);
}

} // namespace

int clamp(int value, int low, int high) {
    return std::min(std::max(value, low), high);
}

void GetPixelColor(const unsigned char* status, std::uint32_t pixelIndex, const tyx::SRGB* palette,
                   const SIsoHlpr* isotherms, std::uint32_t isothermCount, std::uint32_t isoPixelIndex,
                   unsigned char& red, unsigned char& green, unsigned char& blue,
                   unsigned char* const* badPixelTables, std::uint32_t tableCount, bool showSaturationColors,
                   bool showBadPixels) {
    Decorate(status, pixelIndex, palette, isotherms, isothermCount, isoPixelIndex, red, green, blue,
             badPixelTables, tableCount, showSaturationColors, showBadPixels);
}

CImageRenderer::CImageRenderer(tyx::SImageData* imageData, tyx::reduce::CRoiList* rois,
                               CScaleUpdater* scaleUpdater)
    : m_imageData(imageData), m_rois(rois), m_scaleUpdater(scaleUpdater) {
    tyx::InitBitmap(m_thermalBitmap);
    tyx::InitBitmap(m_resizedThermalBitmap);
    tyx::InitBitmap(m_visualBitmap);
    SetPalette(nullptr, nullptr, nullptr);
    m_palette[kPaletteBelowSegmentation] = tyx::SRGB(0, 0, 255);
    m_palette[kPaletteAboveSegmentation] = tyx::SRGB(255, 0, 0);
    m_palette[kPaletteSaturation1] = tyx::SRGB(0, 0, 128);
    m_palette[kPaletteSaturation2] = tyx::SRGB(128, 0, 0);
    m_palette[kPaletteSaturation0] = tyx::SRGB(128, 0, 128);
}

CImageRenderer::~CImageRenderer() {
    tyx::DestroyBitmap(m_thermalBitmap);
    tyx::DestroyBitmap(m_resizedThermalBitmap);
    tyx::DestroyBitmap(m_visualBitmap);
}

void CImageRenderer::SetPalette(const tyx::SRGB* palette) {
    if (palette)
        std::copy(palette, palette + kPaletteSize, m_palette);
}

void CImageRenderer::SetPalette(const unsigned char* red, const unsigned char* green,
                                const unsigned char* blue) {
    const bool given = red && green && blue;
    for (unsigned i = 0; i < 256; ++i) {
        m_palette[i] = given ? tyx::SRGB(red[i], green[i], blue[i])
                             : tyx::SRGB(std::uint8_t(i), std::uint8_t(i), std::uint8_t(i));
    }
}

bool CImageRenderer::LoadPalette(tyx::IFileSystem* fileSystem, const tyx::CString& name) {
    // Read into a copy so that a failed load leaves the palette as it was.
    tyx::SRGB colors[tyx::reduce::CPalette::kFlatColors];
    static_assert(tyx::reduce::CPalette::kFlatColors == kPaletteSize);
    if (!tyx::reduce::LoadPalette(fileSystem, name, colors))
        return false;
    std::copy(colors, colors + kPaletteSize, m_palette);
    return true;
}

void CImageRenderer::InvertPalette() {
    std::reverse(m_palette, m_palette + 256);
}

bool CImageRenderer::IsChannelFrame() const {
    const EDataType type = m_imageData->dataType;
    const EScaleMode mode = m_scaleUpdater ? m_scaleUpdater->scaleMode() : SCALE_PE;
    return (type == RGB24 || type == RGB48) && mode >= SCALE_RED && mode <= SCALE_RGB;
}

tyx::SSize CImageRenderer::renderedSize() {
    tyx::reduce::CReduceObjectsReadLock lock(m_imageData->reduceObjects);
    return RenderedSizeLocked();
}

tyx::SSize CImageRenderer::RenderedSizeLocked() {
    const tyx::SSize frame(m_imageData->width, m_imageData->height);
    if (m_vbqFusionMode == VBQ_FUSION_NONE || IsChannelFrame())
        return frame;
    // Without a visual image there is nothing to fuse: the thermal rendering keeps the frame size.
    const auto visual = m_imageData->reduceObjects.GetVisualPixelData(m_imageData->preset, false);
    if (!visual || !visual->hasPixels())
        return frame;
    const tyx::SSize half(std::int32_t(visual->width / 2), std::int32_t(visual->height / 2));
    return frame.width > half.width ? frame : half;
}

bool CImageRenderer::Render(tyx::SBitmap& bitmap) {
    tyx::reduce::CReduceObjectsReadLock lock(m_imageData->reduceObjects);
    const tyx::SSize size = RenderedSizeLocked();
    if (!Usable24(bitmap) || std::int64_t(bitmap.width) != size.width ||
        std::int64_t(bitmap.height) != size.height)
        return false;
    const std::uint32_t width = m_imageData->width;
    const std::uint32_t height = m_imageData->height;

    // Isotherm records, each with its own mask stride. A mask that does not hold the whole frame
    // (another size than the frame) is left out rather than read past its end. The lists are the
    // renderer's own, kept from frame to frame.
    TArray<SIsoHlpr>& isotherms = m_isotherms;
    isotherms.clear();
    if (m_rois) {
        for (std::uint32_t i = 0; i < m_rois->size(); ++i) {
            const tyx::reduce::SRoiPtr roi = m_rois->at(i);
            if (!roi || roi->type != tyx::reduce::ROI_ISOTHERM ||
                !tyx::reduce::MaskFitsFrame(*roi, width, height))
                continue;
            SIsoHlpr iso;
            iso.mask = roi->bitmask;
            iso.stride = roi->bitmaskStride;
            iso.roiIndex = i;
            const std::uint32_t color = roi->color;
            iso.color[0] = static_cast<unsigned char>(color & 0xFF);
            iso.color[1] = static_cast<unsigned char>((color >> 8) & 0xFF);
            iso.color[2] = static_cast<unsigned char>((color >> 16) & 0xFF);
            iso.color[3] = static_cast<unsigned char>((color >> 24) & 0xFF);
            isotherms.push_back(iso);
        }
    }

    // Bad-pixel tables of every preset the source has; tables of another size are left out. The
    // corrections holding them are let go when the frame is done.
    TArray<unsigned char*>& tables = m_tables;
    TArray<TSharedPtr<tyx::reduce::CCorrectionReduceObject>>& corrections = m_corrections;
    tables.clear();
    struct SLetGo {
        TArray<TSharedPtr<tyx::reduce::CCorrectionReduceObject>>& list;
        ~SLetGo() { list.clear(); }
    } letGo{corrections};
    if (m_showBadPixels) {
        const auto info = m_imageData->reduceObjects.GetSourceInfo(false);
        if (info) {
            for (std::uint32_t preset = 0; preset < kPresets; ++preset) {
                if (!info->presetInfo[preset].available)
                    continue;
                auto correction = m_imageData->reduceObjects.GetCorrection(std::uint8_t(preset), false);
                if (!correction || !correction->badPixelMap() ||
                    correction->badPixelTable.size() < std::size_t(width) * height)
                    continue;
                tables.push_back(correction->badPixelMap());
                corrections.push_back(correction);
            }
        }
    }

    if (IsChannelFrame())
        return RenderRgbFrame(bitmap, isotherms.data(), isotherms.size(), tables.data(), tables.size());

    // The thermal rendering goes into the renderer's own bitmap while a fusion mode is on, also
    // in the visible-image mode, so that it can stand in wherever the fusion draws nothing.
    tyx::SBitmap* target = &bitmap;
    if (m_vbqFusionMode != VBQ_FUSION_NONE) {
        if (m_thermalBitmap.empty() || m_thermalBitmap.width != width || m_thermalBitmap.height != height ||
            m_thermalBitmap.depth != 24) {
            tyx::DestroyBitmap(m_thermalBitmap);
            if (!tyx::CreateBitmap(m_thermalBitmap, width, height, 24)) {
                // Without a thermal bitmap the effect has nothing to show but black.
                FillWithThermal(bitmap);
                return true;
            }
        }
        target = &m_thermalBitmap;
    }
    RenderPaletteFrame(*target, isotherms.data(), isotherms.size(), tables.data(), tables.size());
    if (m_vbqFusionMode != VBQ_FUSION_NONE)
        RenderFusionEffectLocked(bitmap);
    return true;
}

// Whether any of the n bytes at p has one of the given bits set, which is cheap next to the
// colouring of a clean row.
static bool AnyBits(const unsigned char* p, std::uint32_t n, unsigned char bits) {
    return (tyx::OrOfBytes(p, n) & bits) != 0;
}

// Colours rows firstRow to endRow - 1 for ColourFrame; rows and badRows are the band's own
// per-row records, isoFrames and badFrames the frame's.
template <class TFill>
static void ColourRows(tyx::SBitmap& target, std::uint32_t firstRow, std::uint32_t endRow,
                       std::uint32_t width, const unsigned char* status, const tyx::SRGB* palette,
                       const SIsoHlpr* isoFrames, SIsoHlpr* rows, std::uint32_t isoCount,
                       unsigned char* const* badFrames, unsigned char** badRows, std::uint32_t badCount,
                       bool showSaturation, bool showBad, TFill& fill) {
    for (std::uint32_t y = firstRow; y < endRow; ++y) {
        std::uint8_t* out = target.row(y);
        fill(y, out);
        const std::size_t rowStart = std::size_t(y) * width;
        const unsigned char* statusRow = status ? status + rowStart : nullptr;
        bool marked = statusRow && AnyBits(statusRow, width, 0x1F);
        for (std::uint32_t i = 0; i < isoCount; ++i) {
            rows[i].mask = isoFrames[i].mask + std::size_t(y) * isoFrames[i].stride;
            marked = marked || AnyBits(rows[i].mask, width, 0xFF);
        }
        for (std::uint32_t t = 0; t < badCount; ++t) {
            badRows[t] = badFrames[t] + rowStart;
            marked = marked || AnyBits(badRows[t], width, 0xFF);
        }
        if (!marked)
            continue;
        for (std::uint32_t x = 0; x < width; ++x) {
            bool hit = statusRow && (statusRow[x] & 0x1F);
            for (std::uint32_t i = 0; i < isoCount && !hit; ++i)
                hit = rows[i].mask[x] != 0;
            for (std::uint32_t t = 0; t < badCount && !hit; ++t)
                hit = badRows[t][x] != 0;
            if (!hit)
                continue;
            std::uint8_t* p = out + std::size_t(x) * 3;
            unsigned char r = p[0], g = p[1], b = p[2];
            Decorate(statusRow, x, palette, rows, isoCount, x, r, g, b, badRows, badCount, showSaturation,
                     showBad);
            p[0] = r;
            p[1] = g;
            p[2] = b;
        }
    }
}

// Runs the colouring over every pixel of the frame. fill(y, out) writes the start colours of row
// y (three bytes per pixel) to out; the isotherms, tints and bad pixels then go over them. A row
// whose status bytes, isotherm masks and bad-pixel tables hold nothing for it keeps its start
// colours as they are, and within the other rows only the pixels with something to show take
// the full decision. Each isotherm's mask is addressed by its own stride: the per-row records
// point at the row of each mask, so the isotherm pixel index is the column, as is the pixel index
// into the row's status bytes and bad-pixel tables. isoFrames and badFrames hold only isotherms
// with a mask and tables that are there; rows are coloured independently, pieces of rows going to
// the pipeline's threads, each with the per-row records of its crew slot.
template <class TFill>
static void ColourFrame(tyx::SBitmap& target, std::uint32_t width, std::uint32_t height,
                        const unsigned char* status, const tyx::SRGB* palette, const SIsoHlpr* isoFrames,
                        std::uint32_t isoCount, unsigned char* const* badFrames, std::uint32_t badCount,
                        detail::SRenderRowRecords* slots, std::size_t slotCount, bool showSaturation,
                        bool showBad, TFill fill) {
    detail::ForEachRowPiece(width, height, [&](std::size_t firstRow, std::size_t endRow) {
        detail::SRenderRowRecords& records = slots[detail::SlotIn(slotCount)];
        ColourRows(target, std::uint32_t(firstRow), std::uint32_t(endRow), width, status, palette, isoFrames,
                   records.isotherms.data(), isoCount, badFrames, records.badTables.data(), badCount,
                   showSaturation, showBad, fill);
    });
}

void CImageRenderer::PrepareColouring(const SIsoHlpr* isotherms, std::uint32_t isothermCount,
                                      unsigned char* const* tables, std::uint32_t tableCount) {
    // Masks and tables that are absent paint nothing; they are left out of the per-row records.
    m_shownIsotherms.clear();
    for (std::uint32_t i = 0; i < isothermCount; ++i)
        if (isotherms[i].mask)
            m_shownIsotherms.push_back(isotherms[i]);
    m_shownTables.clear();
    if (m_showBadPixels && tables)
        for (std::uint32_t t = 0; t < tableCount; ++t)
            if (tables[t])
                m_shownTables.push_back(tables[t]);
    const std::size_t slots = std::size_t(CrewThreads());
    if (m_rowRecords.size() < slots)
        m_rowRecords.resize(slots);
    // Copies into storage the records already hold, which grows only when the lists do.
    for (detail::SRenderRowRecords& records : m_rowRecords) {
        records.isotherms = m_shownIsotherms;
        records.badTables = m_shownTables;
        records.isothermRows.resize(m_shownIsotherms.size());
    }
}

const unsigned char* CImageRenderer::FrameStatus() const {
    const std::size_t pixels = std::size_t(m_imageData->width) * m_imageData->height;
    return m_imageData->status.size() >= pixels && pixels ? m_imageData->status.data() : nullptr;
}

// Writes the start colours of one row of an RGB frame: the shown channels of each pixel, the
// others zero. Wide frames hold three 16-bit little-endian channels, of which the high byte of
// each is shown.
template <bool Wide>
static void FillRgbRow(std::uint8_t* out, const std::uint8_t* source, std::uint32_t width,
                       const unsigned char keep[3]) {
    constexpr std::size_t kStep = Wide ? 6 : 3;
    constexpr std::size_t kByte = Wide ? 1 : 0;
    const unsigned char keepRed = keep[0], keepGreen = keep[1], keepBlue = keep[2];
    for (std::uint32_t x = 0; x < width; ++x, out += 3, source += kStep) {
        out[0] = source[kByte] & keepRed;
        out[1] = source[kByte + kStep / 3] & keepGreen;
        out[2] = source[kByte + 2 * kStep / 3] & keepBlue;
    }
}

bool CImageRenderer::RenderRgbFrame(tyx::SBitmap& bitmap, const SIsoHlpr* isotherms,
                                    std::uint32_t isothermCount, unsigned char* const* tables,
                                    std::uint32_t tableCount) {
    const std::uint32_t width = m_imageData->width;
    const std::uint32_t height = m_imageData->height;
    const EScaleMode mode = m_scaleUpdater->scaleMode();
    const bool wide = m_imageData->dataType == RGB48;
    const auto* source = static_cast<const std::uint8_t*>(m_imageData->original.data);
    // Each channel is shown in full or not at all: a byte mask per channel.
    unsigned char keep[3];
    ChannelColor(mode, 0xFF, 0xFF, 0xFF, keep[0], keep[1], keep[2]);
    auto fill = [&](std::uint32_t y, std::uint8_t* out) {
        if (!source) {
            std::memset(out, 0, std::size_t(width) * 3);
            return;
        }
        const std::size_t rowStart = std::size_t(y) * width;
        if (wide)
            FillRgbRow<true>(out, source + rowStart * 6, width, keep);
        else
            FillRgbRow<false>(out, source + rowStart * 3, width, keep);
    };
    PrepareColouring(isotherms, isothermCount, tables, tableCount);
    ColourFrame(bitmap, width, height, FrameStatus(), m_palette, m_shownIsotherms.data(),
                std::uint32_t(m_shownIsotherms.size()), m_shownTables.data(),
                std::uint32_t(m_shownTables.size()), m_rowRecords.data(), m_rowRecords.size(),
                m_showSaturationColors, m_showBadPixels, fill);
    return true;
}

namespace {

// Tint bits of a status byte: only these decide a pixel's colouring.
constexpr unsigned kTintStates = 32;

// The colours of a palette frame's pixels by what decides them when no bad pixels show: the
// start colour (one of the 256 image colours, or the colour of the latest isotherm covering the
// pixel) and the tint bits of its status, each entry a word whose first three bytes are red, green
// and blue, as Decorate makes them. It depends on the palette, the isotherm colours and whether
// saturation shows: each thread keeps its last table and builds it again only when one changed.
class CColourTable {
public:
    const std::uint32_t* Get(const tyx::SRGB* palette, const SIsoHlpr* isotherms, std::uint32_t isothermCount,
                             bool showSaturation) {
        m_next.clear();
        m_next.push_back(showSaturation ? 1 : 0);
        for (std::uint32_t i = 0; i < kPaletteSize; ++i)
            m_next.push_back(Word(palette[i].red, palette[i].green, palette[i].blue));
        for (std::uint32_t i = 0; i < isothermCount; ++i)
            m_next.push_back(Word(isotherms[i].color[0], isotherms[i].color[1], isotherms[i].color[2]));
        if (m_next != m_key) {
            m_key.swap(m_next);
            Build(palette, isotherms, isothermCount, showSaturation);
        }
        return m_words.data();
    }

private:
    static std::uint32_t Word(unsigned char red, unsigned char green, unsigned char blue) {
        const unsigned char bytes[4] = {red, green, blue, 0};
        std::uint32_t word;
        std::memcpy(&word, bytes, 4);
        return word;
    }

    void Build(const tyx::SRGB* palette, const SIsoHlpr* isotherms, std::uint32_t isothermCount,
               bool showSaturation) {
        m_words.assign((256 + std::size_t(isothermCount)) * kTintStates, 0);
        for (std::uint32_t start = 0; start < 256 + isothermCount; ++start) {
            for (unsigned tint = 0; tint < kTintStates; ++tint) {
                unsigned char red, green, blue;
                if (start < 256) {
                    red = palette[start].red;
                    green = palette[start].green;
                    blue = palette[start].blue;
                } else {
                    red = isotherms[start - 256].color[0];
                    green = isotherms[start - 256].color[1];
                    blue = isotherms[start - 256].color[2];
                }
                const unsigned char status = static_cast<unsigned char>(tint);
                Decorate(&status, 0, palette, nullptr, 0, 0, red, green, blue, nullptr, 0, showSaturation,
                         false);
                m_words[std::size_t(start) * kTintStates + tint] = Word(red, green, blue);
            }
        }
    }

    std::vector<std::uint32_t> m_key, m_next, m_words;
};

// One row by the colour table: every pixel but the last of the row is one four-byte store, whose
// fourth byte the next pixel overwrites, and the last three bytes, so nothing lands past the row.
// kIsos is the isotherm count when it is known while compiling (none or one, the usual cases,
// whose rows then run without an inner loop), -1 for any count.
template <bool kIndexes, bool kStatus, int kIsos>
void ColourTableRow(std::uint8_t* out, const std::uint8_t* index, const unsigned char* status,
                    const std::uint8_t* const* isoRows, std::uint32_t isoCount, std::uint32_t width,
                    const std::uint32_t* words) {
    const std::uint32_t isos = kIsos < 0 ? isoCount : std::uint32_t(kIsos);
    const std::uint8_t* const firstIso = isos > 0 ? isoRows[0] : nullptr;
    const auto wordAt = [&](std::uint32_t x) {
        std::uint32_t start = kIndexes ? index[x] : 0;
        // The isotherm latest in the region list wins where isotherms overlap.
        if constexpr (kIsos == 1)
            start = firstIso[x] ? 256 : start;
        else
            for (std::uint32_t i = 0; i < isos; ++i)
                start = isoRows[i][x] ? 256 + i : start;
        const std::uint32_t tint = kStatus ? (status[x] & (kTintStates - 1)) : 0;
        return &words[start * kTintStates + tint];
    };
    std::uint32_t x = 0;
    // Rows of indexes with at most one isotherm go sixteen pixels at a time where the processor can.
    static_assert(kTintStates == 32, "ColourRowAvx2 takes start * 32 + (status & 31)");
    if constexpr (kIndexes && kIsos >= 0) {
        if (detail::UseAvx2Bins())
            x = std::uint32_t(
                detail::ColourRowAvx2(out, index, kStatus ? status : nullptr, firstIso, width, words));
    }
    for (; x + 1 < width; ++x)
        std::memcpy(out + std::size_t(x) * 3, wordAt(x), 4);
    if (x < width)
        std::memcpy(out + std::size_t(x) * 3, wordAt(x), 3);
}

// The palette frame by the colour table, pieces of rows on the pipeline's threads, each with the
// rows of the isotherm masks in the records of its crew slot.
void ColourByTable(tyx::SBitmap& target, std::uint32_t width, std::uint32_t height,
                   const std::uint8_t* indexes, const unsigned char* status, const SIsoHlpr* isotherms,
                   std::uint32_t isothermCount, const std::uint32_t* words, detail::SRenderRowRecords* slots,
                   std::size_t slotCount) {
    if (width == 0)
        return;
    detail::ForEachRowPiece(width, height, [&](std::size_t firstRow, std::size_t endRow) {
        const std::uint8_t** const isoRows = slots[detail::SlotIn(slotCount)].isothermRows.data();
        for (std::size_t y = firstRow; y < endRow; ++y) {
            const std::size_t rowStart = y * width;
            for (std::uint32_t i = 0; i < isothermCount; ++i)
                isoRows[i] = isotherms[i].mask + y * isotherms[i].stride;
            std::uint8_t* out = target.row(std::uint32_t(y));
            const std::uint8_t* index = indexes ? indexes + rowStart : nullptr;
            const unsigned char* statusRow = status ? status + rowStart : nullptr;
            const auto row = [&](auto indexed, auto withStatus) {
                constexpr bool kIndexes = decltype(indexed)::value, kStatus = decltype(withStatus)::value;
                const auto run = isothermCount == 0   ? ColourTableRow<kIndexes, kStatus, 0>
                                 : isothermCount == 1 ? ColourTableRow<kIndexes, kStatus, 1>
                                                      : ColourTableRow<kIndexes, kStatus, -1>;
                run(out, index, statusRow, isoRows, isothermCount, width, words);
            };
            if (index && statusRow)
                row(std::true_type(), std::true_type());
            else if (index)
                row(std::true_type(), std::false_type());
            else if (statusRow)
                row(std::false_type(), std::true_type());
            else
                row(std::false_type(), std::false_type());
        }
    });
}

} // namespace

void CImageRenderer::RenderPaletteFrame(tyx::SBitmap& target, const SIsoHlpr* isotherms,
                                        std::uint32_t isothermCount, unsigned char* const* tables,
                                        std::uint32_t tableCount) {
    const std::uint32_t width = m_imageData->width;
    const std::uint32_t height = m_imageData->height;
    // Before the first scaling there is no palette-index image: every pixel takes entry 0.
    const std::uint8_t* indexes = m_scaleUpdater ? m_scaleUpdater->paletteIndexes() : nullptr;
    if (indexes && m_scaleUpdater->paletteIndexCount() < std::size_t(width) * height)
        indexes = nullptr;
    PrepareColouring(isotherms, isothermCount, tables, tableCount);
    const SIsoHlpr* const isos = m_shownIsotherms.data();
    const std::uint32_t isoCount = std::uint32_t(m_shownIsotherms.size());
    // Without bad pixels to show, a pixel's colour is one look-up by its start colour and tint bits.
    if (m_shownTables.empty()) {
        thread_local CColourTable table;
        const std::uint32_t* colourWords = table.Get(m_palette, isos, isoCount, m_showSaturationColors);
        ColourByTable(target, width, height, indexes, FrameStatus(), isos, isoCount, colourWords,
                      m_rowRecords.data(), m_rowRecords.size());
        return;
    }
    // The 256 image colours as words whose first three bytes in memory are red, green and blue:
    // each pixel but the last of a row is one four-byte store, whose fourth byte the next pixel
    // overwrites, and the last of the row three bytes, so that nothing is written past the row.
    std::uint32_t words[256];
    for (unsigned i = 0; i < 256; ++i) {
        words[i] = 0;
        std::memcpy(&words[i], &m_palette[i], 3);
    }
    auto fill = [&](std::uint32_t y, std::uint8_t* out) {
        if (width == 0)
            return;
        const std::uint8_t* index = indexes ? indexes + std::size_t(y) * width : nullptr;
        std::uint32_t x = 0;
        if (index) {
            for (; x + 1 < width; ++x)
                std::memcpy(out + std::size_t(x) * 3, &words[index[x]], 4);
            std::memcpy(out + std::size_t(x) * 3, &words[index[x]], 3);
        } else {
            for (; x + 1 < width; ++x)
                std::memcpy(out + std::size_t(x) * 3, &words[0], 4);
            std::memcpy(out + std::size_t(x) * 3, &words[0], 3);
        }
    };
    ColourFrame(target, width, height, FrameStatus(), m_palette, isos, isoCount, m_shownTables.data(),
                std::uint32_t(m_shownTables.size()), m_rowRecords.data(), m_rowRecords.size(),
                m_showSaturationColors, m_showBadPixels, fill);
}

} // namespace tyx::ir
