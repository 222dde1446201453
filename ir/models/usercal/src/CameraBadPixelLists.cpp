/*
 * Turns the camera's bad-pixel tables into one list that can be edited, and back into tables. A
 * download reads one table or one per available preset and merges them; toggling changes the
 * merged list; the upload is worked out from both the downloaded tables and the edited list, since
 * only the tables tell which preset holds a partial pixel. No state is kept between calls, so the
 * caller must hold both and pass them in again.
 */
#include "CameraBadPixelLists.h"

#include <QSet>

#include <algorithm>
#include <cstdint>

namespace tyx::ir::usercal {

namespace {

using SBadPixel = tyx::cam::IController::SBadPixel;

// The key of a camera pixel, for membership look-ups.
std::uint32_t Key(const SBadPixel& pixel) {
    // x fills the low 16 bits and y the high ones, so different pixels get different keys: (3, 2)
    // gives 2 × 65536 + 3 = 131075.
    return std::uint32_t(pixel.x) | std::uint32_t(pixel.y) << 16;
}

QSet<std::uint32_t> Keys(const CameraPixels& pixels) {
    QSet<std::uint32_t> keys;
    keys.reserve(qsizetype(pixels.size()));
    for (const SBadPixel& pixel : pixels)
        keys.insert(Key(pixel));
    return keys;
}

// An empty optional means a failed transfer, which keeps it apart from a table that was read and
// holds no pixels.
std::optional<SCameraTable> DownloadOne(tyx::cam::IController& controller, int preset) {
    SCameraTable table{preset, {}};
    if (!controller.DownloadBadPixelList(preset, table.pixels, 1))
        return std::nullopt;
    return table;
}

// The shown list of several tables: the first as it is, and a pixel partial wherever one of the
// later tables disagrees with what is shown.
ShownPixels Merge(const std::vector<SCameraTable>& tables) {
    // For example, the tables {A, B} and {B, C} give A partial, B fully bad and C partial.
    ShownPixels shown;
    if (tables.empty())
        return shown;
    QSet<std::uint32_t> shownKeys;
    for (const SBadPixel& pixel : tables.front().pixels) {
        shown.append({QPoint(pixel.x, pixel.y), false});
        shownKeys.insert(Key(pixel));
    }
    for (std::size_t t = 1; t < tables.size(); ++t) {
        const QSet<std::uint32_t> keys = Keys(tables[t].pixels);
        // The flag is only set here, not cleared: a pixel missing from the second table stays
        // partial even if the third one holds it.
        for (RoiImageView::BadPixelInfo& info : shown)
            if (!keys.contains(Key(ToCamera(info.pos))))
                info.partial = true;
        for (const SBadPixel& pixel : tables[t].pixels) {
            // The key set also grows with the pixels appended here, so a pixel found in several
            // later tables is shown once.
            if (shownKeys.contains(Key(pixel)))
                continue;
            shown.append({QPoint(pixel.x, pixel.y), true});
            shownKeys.insert(Key(pixel));
        }
    }
    return shown;
}

} // namespace

SBadPixel ToCamera(QPoint pos) {
    return SBadPixel{std::uint16_t(pos.x()), std::uint16_t(pos.y())};
}

std::optional<SDownloadedTables> DownloadTables(const tyx::TSharedPtr<tyx::cam::IController>& controller,
                                                SBadPixelTarget target) {
    if (!controller)
        return std::nullopt;
    SDownloadedTables answer;
    if (!target.allPresets()) {
        // The factory flag wins: the preset number is then ignored, even when it is -1 or -2.
        const int preset = target.factory ? tyx::cam::IController::kFactoryBadPixelPreset : target.preset;
        std::optional<SCameraTable> table = DownloadOne(*controller, preset);
        if (!table)
            return std::nullopt;
        answer.tables.push_back(std::move(*table));
    } else {
        constexpr int kPresets = tyx::cam::IController::kMaxPresets;
        bool available[kPresets] = {};
        if (!controller->GetAvailablePresets(available, kPresets))
            return std::nullopt;
        for (int preset = 0; preset < kPresets; ++preset) {
            if (!available[preset])
                continue;
            // One failed transfer gives up the tables already read, because a merge of only some
            // presets could show a pixel as fully bad that another preset does not mark.
            std::optional<SCameraTable> table = DownloadOne(*controller, preset);
            if (!table)
                return std::nullopt;
            answer.tables.push_back(std::move(*table));
        }
        if (answer.tables.empty())
            return std::nullopt;
    }
    answer.shown = Merge(answer.tables);
    return answer;
}

std::vector<SCameraTable> TablesToUpload(const std::vector<SCameraTable>& downloaded,
                                         const ShownPixels& shown) {
    std::vector<SCameraTable> tables;
    tables.reserve(downloaded.size());
    for (const SCameraTable& table : downloaded) {
        const QSet<std::uint32_t> keys = Keys(table.pixels);
        SCameraTable out{table.preset, {}};
        for (const RoiImageView::BadPixelInfo& info : shown) {
            const SBadPixel pixel = ToCamera(info.pos);
            // With the tables {A, B} and {B, C} and an unedited list, A returns to the first table
            // only, C to the second only and B to both. Once A is toggled to fully bad, both
            // tables get it.
            if (!info.partial || keys.contains(Key(pixel)))
                out.pixels.push_back(pixel);
        }
        tables.push_back(std::move(out));
    }
    return tables;
}

bool UploadTables(const tyx::TSharedPtr<tyx::cam::IController>& controller,
                  const std::vector<SCameraTable>& tables) {
    if (!controller || tables.empty())
        return false;
    // The search ends at the first refusal, so the tables before it have already been uploaded
    // when the answer is false.
    return std::all_of(tables.begin(), tables.end(), [&](const SCameraTable& table) {
        return controller->UploadBadPixelList(table.preset, table.pixels, 1);
    });
}

bool TogglePixel(ShownPixels& shown, QPoint pos) {
    const auto found =
        std::find_if(shown.begin(), shown.end(),
                     [pos](const RoiImageView::BadPixelInfo& info) { return info.pos == pos; });
    if (found == shown.end()) {
        shown.append({pos, false});
        return true;
    }
    // Removing a partial pixel therefore takes two toggles: the first makes it bad in every table,
    // the second takes it off the list.
    if (found->partial) {
        found->partial = false;
        return true;
    }
    shown.erase(found);
    return false;
}

} // namespace tyx::ir::usercal
