// The document's preset, correction, cursor, palette and image-view state: what a QML write
// sends, what a worker report changes, and the preset resets that follow a report.
#include "DocumentStateFixture.h"

#include "tyxir/document/FilePlayerModel.h"
#include "tyxir/document/PaletteListModel.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {

using D = DocumentModel;
using Probe = DocumentModelWorkerProbe;

// Drives the document's state from both sides: setters called directly stand for QML writes, and
// signals emitted through Report stand for what the worker announces. Each test then compares the
// property, the emitted signals and the commands that the trace recorded, and some read the
// worker's own copy through OnWorker and Probe to see that a command took effect. The expected
// command counts are per step, so they rely on Count() and Take() starting afresh after each
// reading. Rows of a table usually run on one document and build on the row before.
TEST_F(DocumentStateTest, PresetMasks) {
    struct SStep {
        const char* what;
        int write;     // a QML write of the preset, or kNoWrite
        int mask;      // a worker report of the mask, or kNoWrite
        int preset;    // afterwards
        size_t sends;  // commands
        int maskEmits; // availablePresetsChanged
    };
    // The marker has to lie outside the used values: -1 and -2 are real presets here, and 0 is
    // both a preset and a mask.
    constexpr int kNoWrite = 1000;
    // The mask 0x09 has bits 0 and 3, so preset 3 survives. With 0x01 bit 3 is gone, so the model
    // falls back to -1 and sends one command to take the worker along. Preset -2 is no bit
    // position, so even the empty mask 0x00 leaves it alone.
    const SStep steps[] = {
        {"write preset 3", 3, kNoWrite, 3, 1, 0},
        {"mask with bit 3", kNoWrite, 0x09, 3, 0, 1},
        {"mask without bit 3", kNoWrite, 0x01, -1, 1, 1},
        {"the same mask", kNoWrite, 0x01, -1, 0, 0},
        {"write preset 0", 0, kNoWrite, 0, 1, 0},
        {"mask with bit 0", kNoWrite, 0x81, 0, 0, 1},
        {"write superframes", -2, kNoWrite, -2, 1, 0},
        {"no mask keeps superframes", kNoWrite, 0x00, -2, 0, 1},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.what);
        QSignalSpy masks(doc, &D::availablePresetsChanged);
        if (s.write != kNoWrite)
            doc->setActivePreset(s.write);
        if (s.mask != kNoWrite)
            Report([w = worker, m = uchar(s.mask)] { emit w->availablePresetsUpdated(m); });
        EXPECT_EQ(doc->activePreset(), s.preset);
        EXPECT_EQ(masks.count(), s.maskEmits);
        EXPECT_EQ(trace->Count(), s.sends);
        // The worker must hold the same preset as the model, also after a fallback that the model
        // chose by itself.
        EXPECT_EQ(OnWorker([w = worker] { return Probe::activePreset(*w); }), s.preset);
    }
}

TEST_F(DocumentStateTest, SequencingReports) {
    struct SCase {
        const char* what;
        bool sequencing, superframing; // before
        int preset;                    // before
        bool reportSequencing, reportSuperframing;
        int expected;
        size_t sends;
    };
    // A report resets the preset to -1 in two situations: superframing is off while the preset is
    // -2, or both flags are off while a numbered preset is active. The third row shows that the
    // state counts and not the change: both flags were off before, yet preset 2 is dropped. A
    // preset already at -1 sends nothing.
    const SCase cases[] = {
        {"superframing ends at -2", false, true, -2, false, false, -1, 1},
        {"superframing ends while sequencing", true, true, -2, true, false, -1, 1},
        {"both off at preset 2, no flag changes", false, false, 2, false, false, -1, 1},
        {"sequencing goes on at preset 2", false, false, 2, true, false, 2, 0},
        {"sequencing stays on", true, false, 4, true, false, 4, 0},
        {"all frames stay", false, true, -1, false, false, -1, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from a newly set up document, so flags and presets of one case do not
        // reach the next.
        SetUp();
        // The flags come before the preset. In the third case a report of two cleared flags after
        // the write would already reset preset 2, and the second report would have nothing left to
        // do.
        Report([w = worker, c] { emit w->sequencingUpdated(c.sequencing, c.superframing); });
        doc->setActivePreset(c.preset);
        // Drops the command of the preset write, so that the count below covers the report alone.
        trace->Take();
        Report([w = worker, c] { emit w->sequencingUpdated(c.reportSequencing, c.reportSuperframing); });
        EXPECT_EQ(doc->isSequencing(), c.reportSequencing);
        EXPECT_EQ(doc->isSuperframing(), c.reportSuperframing);
        EXPECT_EQ(doc->activePreset(), c.expected);
        EXPECT_EQ(trace->Count(), c.sends);
        EXPECT_EQ(OnWorker([w = worker] { return Probe::activePreset(*w); }), c.expected);
        TearDown();
    }
}

TEST_F(DocumentStateTest, CorrectionFlagsTravelTogether) {
    QSignalSpy bp(doc, &D::applyBPChanged);
    doc->setApplyBP(false);
    EXPECT_EQ(bp.count(), 1);
    EXPECT_EQ(trace->Count(), 1u);
    // A write of one flag must leave the other as it was on the worker: applyNUC is still true.
    EXPECT_EQ(OnWorker([w = worker] {
                  auto& p = Probe::pipeline(*w);
                  return std::pair(p.applyNUC(), p.applyBP());
              }),
              std::pair(true, false));
    doc->setApplyBP(false);
    EXPECT_EQ(bp.count(), 1);
    EXPECT_EQ(trace->Count(), 0u);
    // A restored configuration is stored, not sent back.
    QSignalSpy nuc(doc, &D::applyNucChanged);
    // Only applyNuc differs from the stored state, so it alone emits; applyBP was already false
    // and its count stays at 1.
    Report([w = worker] { emit w->initNucConfig(false, false); });
    EXPECT_FALSE(doc->applyNuc());
    EXPECT_EQ(nuc.count(), 1);
    EXPECT_EQ(bp.count(), 1);
    EXPECT_EQ(trace->Count(), 0u);
}

TEST_F(DocumentStateTest, PaletteWrites) {
    PaletteListModel* catalogue = root->palettes();
    ASSERT_GE(int(catalogue->paletteNames().size()), 2);
    const int grey = doc->paletteIndex();
    // Picks a valid index that differs from the current one: 1 when the current is 0, otherwise 0.
    const int other = grey == 0 ? 1 : 0;
    QSignalSpy changes(doc, &D::paletteIndexChanged);
    struct SStep {
        const char* what;
        bool fromWorker;
        int index;    // written, or the position whose name the worker reports
        QString name; // reported when not empty
        int expected;
        int emits;
        size_t sends;
    };
    // Both ends of the index range are refused, as is a name that the catalogue lacks. Unlike the
    // restored correction flags, a restored name that changes the index also sends a command, as
    // the last row shows; that row needs the other palette chosen just before it.
    const SStep steps[] = {
        {"beyond the catalogue", false, int(catalogue->paletteNames().size()), {}, grey, 0, 0},
        {"negative", false, -1, {}, grey, 0, 0},
        {"current name restored", true, -1, "Grayscale", grey, 0, 0},
        {"unknown name restored", true, -1, "no such palette", grey, 0, 0},
        {"another palette", false, other, {}, other, 1, 1},
        {"restored back", true, -1, "Grayscale", grey, 1, 1},
    };
    for (const SStep& s : steps) {
        SCOPED_TRACE(s.what);
        // One spy serves all steps, so each step is judged by the difference.
        const auto before = changes.count();
        if (s.fromWorker)
            Report([w = worker, n = s.name] { emit w->initPalette(n); });
        else
            doc->setPaletteIndex(s.index);
        EXPECT_EQ(doc->paletteIndex(), s.expected);
        EXPECT_EQ(changes.count() - before, s.emits);
        const std::vector<int> sent = trace->Take();
        EXPECT_EQ(sent.size(), s.sends);
        if (s.sends == 1) {
            EXPECT_EQ(sent.front(), DocumentModelWorker::ePalette);
        }
    }
}

TEST_F(DocumentStateTest, CursorSignalsCarryTheirValues) {
    std::vector<std::string> seen;
    QObject::connect(doc, &D::cursorPosChanged, doc, [&](QPoint p) {
        // Emitted before the command is posted.
        seen.push_back("pos " + std::to_string(p.x()) + "," + std::to_string(p.y()) + " after " +
                       std::to_string(trace->Count()));
    });
    QObject::connect(doc, &D::cursorValueChanged, doc,
                     [&](double v) { seen.push_back("value " + std::to_string(int(v))); });
    // Equals the starting position, so it neither emits nor sends; the list below holds a single
    // position entry.
    doc->setCursorPos(QPoint(0, 0));
    doc->setCursorPos(QPoint(3, 4));
    EXPECT_EQ(trace->Count(), 1u);
    // Cursor values are not compared with the stored one: two equal reports give two signals.
    Report([w = worker] {
        emit w->cursorValueChanged(7.0);
        emit w->cursorValueChanged(7.0);
    });
    EXPECT_EQ(seen, std::vector<std::string>({"pos 3,4 after 0", "value 7", "value 7"}));
    EXPECT_EQ(doc->cursorValue(), 7.0);
    EXPECT_EQ(trace->Count(), 0u);
}

TEST_F(DocumentStateTest, PanComparesFuzzily) {
    struct SCase {
        QPointF stored, written;
        bool changes;
    };
    // Qt compares nonzero coordinates relative to their size and uses an absolute bound of about
    // 1e-12 once one of them is zero. So 1e-13 against 0 counts as equal and 1e-11 does not, while
    // 1e-9 on top of 2.0 is far above the relative bound.
    const SCase cases[] = {
        {{1.0 + 1e-14, 2.0}, {1.0, 2.0}, false}, {{0.0, 2.0}, {1e-13, 2.0}, false},
        {{1.0, 2.0}, {1.001, 2.0}, true},        {{0.0, 2.0}, {1e-11, 2.0}, true},
        {{1.0, 2.0}, {1.0, 2.0 + 1e-9}, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.written.x());
        // Sets the stored pan for this row without sending a command. The spy is created
        // afterwards, so it sees the write only.
        Report([w = worker, c] { emit w->initImageViewSettings(0.0, c.stored, false, false, 0); });
        QSignalSpy pans(doc, &D::imageViewPanChanged);
        doc->setImageViewPan(c.written);
        EXPECT_EQ(pans.count(), c.changes ? 1 : 0);
        EXPECT_EQ(trace->Count(), c.changes ? 1u : 0u);
        if (c.changes) {
            EXPECT_EQ(OnWorker([w = worker] { return Probe::viewPan(*w); }), c.written);
        }
    }
    // NaN never equals the stored zoom.
    QSignalSpy zooms(doc, &D::imageViewZoomChanged);
    doc->setImageViewZoom(std::numeric_limits<double>::quiet_NaN());
    doc->setImageViewZoom(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(zooms.count(), 2);
}

TEST_F(DocumentStateTest, ARestoredViewEmitsOnlyWhatChangedInOrder) {
    // A known starting view, from which the first row differs in the angle alone.
    Report([w = worker] { emit w->initImageViewSettings(2.0, QPointF(1, 1), false, false, 0); });
    trace->Take();
    struct SCase {
        double zoom;
        QPointF pan;
        bool hflip, vflip;
        int angle;
        std::vector<std::string> expected;
    };
    // Each row is compared with the view left by the row before. In the last one the pan moves by
    // 1e-14, which counts as equal, so only the horizontal flip is announced.
    const SCase cases[] = {
        {2.0, {1, 1}, false, false, 90, {"angle"}},
        {3.0, {2, 1}, true, true, 180, {"pan", "zoom", "hflip", "vflip", "angle"}},
        {3.0, {2, 1}, true, true, 180, {}},
        {3.0, {2 + 1e-14, 1}, false, true, 180, {"hflip"}},
    };
    // All the watchers write to one log, which makes the order across different signals visible;
    // separate spies would give only counts.
    Watch(&D::imageViewPanChanged, "pan");
    Watch(&D::imageViewZoomChanged, "zoom");
    Watch(&D::imageViewHFlipChanged, "hflip");
    Watch(&D::imageViewVFlipChanged, "vflip");
    Watch(&D::imageViewAngleChanged, "angle");
    for (const SCase& c : cases) {
        log.clear();
        Report([w = worker, c] { emit w->initImageViewSettings(c.zoom, c.pan, c.hflip, c.vflip, c.angle); });
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(doc->imageViewAngle(), c.angle);
        EXPECT_EQ(doc->imageViewPan(), c.pan);
    }
    EXPECT_EQ(trace->Count(), 0u);
}

TEST_F(DocumentStateTest, TheDiscardFlagClearsOnlyWhenSet) {
    QSignalSpy flag(doc, &D::didDiscardIncompleteSuperframesChanged);
    doc->clearDidDiscardIncompleteSuperframeFlag();
    EXPECT_EQ(flag.count(), 0);
    // The second report repeats the stored value and stays silent, so the count reaches 1 and not
    // 2.
    Report([w = worker] {
        emit w->didDiscardIncompleteSuperframesChanged(true);
        emit w->didDiscardIncompleteSuperframesChanged(true);
    });
    EXPECT_EQ(flag.count(), 1);
    doc->clearDidDiscardIncompleteSuperframeFlag();
    EXPECT_FALSE(doc->didDiscardIncompleteSuperframes());
    EXPECT_EQ(flag.count(), 2);
    EXPECT_EQ(trace->Count(), 0u);
}

} // namespace

namespace {

// Other tests lean on these starting values: the correction test needs both flags on, and the
// cursor test needs the position (0, 0) for its silent first write.
TEST_F(DocumentStateTest, ViewStateDefaults) {
    EXPECT_EQ(doc->activePreset(), DocumentModel::PRESET_ALL);
    EXPECT_EQ(doc->availablePresets(), 0);
    EXPECT_FALSE(doc->isSequencing());
    EXPECT_FALSE(doc->isSuperframing());
    EXPECT_TRUE(doc->discardIncompleteSuperframes());
    EXPECT_TRUE(doc->okToDiscardFirstAndLastSuperframe());
    EXPECT_FALSE(doc->didDiscardIncompleteSuperframes());
    EXPECT_TRUE(doc->applyNuc());
    EXPECT_TRUE(doc->applyBP());
    EXPECT_EQ(doc->hasNucMask(), 0);
    EXPECT_EQ(doc->hasBPMask(), 0);
    EXPECT_FALSE(doc->hasUserCal());
    EXPECT_EQ(doc->cursorPos(), QPoint(0, 0));
    EXPECT_EQ(doc->cursorValue(), 0.0);
    EXPECT_TRUE(doc->showSaturationColors());
    EXPECT_FALSE(doc->showBadPixels());
    EXPECT_EQ(doc->imageViewZoom(), 0.0);
    EXPECT_EQ(doc->imageViewPan(), QPointF(0, 0));
    EXPECT_FALSE(doc->imageViewHFlip());
    EXPECT_FALSE(doc->imageViewVFlip());
    EXPECT_EQ(doc->imageViewAngle(), 0);
    EXPECT_NE(doc->filePlayer(), nullptr);
    // As a QObject child the player is destroyed together with the document.
    EXPECT_EQ(doc->filePlayer()->parent(), doc);
}

} // namespace
