#pragma once
// AdvancedSaturationSettingsModel: the camera's saturation detection as the Advanced tab's
// "Saturation Settings" section shows it: for each of the four presets the count threshold (the
// detector count at which a pixel counts as saturated), the pixel threshold (how many such pixels
// make the frame saturated) and the number of saturated pixels the camera reports, polled once a
// second while the section is open.
//
// A settings model (SettingsModel). The full read and the poll run on the pool with the SDK
// handle. A poll tick is skipped while the previous poll still runs, so a camera slower than the
// period keeps one read on the global pool, not one per tick. The thresholds are written at once
// and kept whatever the camera answers; after a threshold change that preset's count is read at
// once on the GUI thread, so the view need not wait for the next tick.
#include "SettingsModel.h"

#include "tyx/Array.h"

#include <array>
#include <cstdint>

class AdvancedSaturationSettingsModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(int countThresholdMinValue READ countThresholdMinValue CONSTANT)
    Q_PROPERTY(int countThresholdMaxValue READ countThresholdMaxValue CONSTANT)
    Q_PROPERTY(int presetZeroCountThreshold READ presetZeroCountThreshold WRITE setPresetZeroCountThreshold
                   NOTIFY presetZeroCountThresholdChanged)
    Q_PROPERTY(int presetOneCountThreshold READ presetOneCountThreshold WRITE setPresetOneCountThreshold
                   NOTIFY presetOneCountThresholdChanged)
    Q_PROPERTY(int presetTwoCountThreshold READ presetTwoCountThreshold WRITE setPresetTwoCountThreshold
                   NOTIFY presetTwoCountThresholdChanged)
    Q_PROPERTY(int presetThreeCountThreshold READ presetThreeCountThreshold WRITE setPresetThreeCountThreshold
                   NOTIFY presetThreeCountThresholdChanged)
    Q_PROPERTY(int pixelThresholdMinValue READ pixelThresholdMinValue CONSTANT)
    Q_PROPERTY(int pixelThresholdMaxValue READ pixelThresholdMaxValue CONSTANT)
    Q_PROPERTY(int presetZeroPixelThreshold READ presetZeroPixelThreshold WRITE setPresetZeroPixelThreshold
                   NOTIFY presetZeroPixelThresholdChanged)
    Q_PROPERTY(int presetOnePixelThreshold READ presetOnePixelThreshold WRITE setPresetOnePixelThreshold
                   NOTIFY presetOnePixelThresholdChanged)
    Q_PROPERTY(int presetTwoPixelThreshold READ presetTwoPixelThreshold WRITE setPresetTwoPixelThreshold
                   NOTIFY presetTwoPixelThresholdChanged)
    Q_PROPERTY(int presetThreePixelThreshold READ presetThreePixelThreshold WRITE setPresetThreePixelThreshold
                   NOTIFY presetThreePixelThresholdChanged)
    Q_PROPERTY(
        int presetZeroSaturatedPixels READ presetZeroSaturatedPixels NOTIFY presetZeroSaturatedPixelsChanged)
    Q_PROPERTY(
        int presetOneSaturatedPixels READ presetOneSaturatedPixels NOTIFY presetOneSaturatedPixelsChanged)
    Q_PROPERTY(
        int presetTwoSaturatedPixels READ presetTwoSaturatedPixels NOTIFY presetTwoSaturatedPixelsChanged)
    Q_PROPERTY(int presetThreeSaturatedPixels READ presetThreeSaturatedPixels NOTIFY
                   presetThreeSaturatedPixelsChanged)

public:
    // What a full read found, by preset; each value is present only when its call answered 0.
    struct SaturationSettingsResult {
        std::array<tyx::nullable<std::uint16_t>, 4> countThreshold;
        std::array<tyx::nullable<std::uint32_t>, 4> pixelThreshold;
        std::array<tyx::nullable<std::uint32_t>, 4> saturatedPixels;
    };
    // What a poll found, by preset.
    struct SaturatedPixelsUpdateResult {
        std::array<tyx::nullable<std::uint32_t>, 4> saturatedPixels;
    };

    // The poll's period.
    static constexpr int kPollIntervalMs = 1000;

    explicit AdvancedSaturationSettingsModel(QObject* parent);
    ~AdvancedSaturationSettingsModel() override;

    // Starts the poll when the section is open, then reads unless a read runs.
    void refresh() override;
    // The tab view's switch: the poll runs when active and the section is open, else stops.
    Q_INVOKABLE void saturatedPixelsUpdateActiveIfVisible(bool active);
    // Reads the saturated pixels of presets 0 to 3 in turn, on the GUI thread.
    Q_INVOKABLE void updateAllSaturatedPixels();
    // Whether the poll of the saturated-pixel counts runs.
    Q_INVOKABLE bool polling() const { return m_poll.running(); }

    static int countThresholdMinValue() { return 0; }
    static int countThresholdMaxValue() { return 16383; }
    static int pixelThresholdMinValue() { return 0; }
    static int pixelThresholdMaxValue() { return 0x100000; }

    int presetZeroCountThreshold() const { return m_countThreshold[0]; }
    int presetOneCountThreshold() const { return m_countThreshold[1]; }
    int presetTwoCountThreshold() const { return m_countThreshold[2]; }
    int presetThreeCountThreshold() const { return m_countThreshold[3]; }
    int presetZeroPixelThreshold() const { return m_pixelThreshold[0]; }
    int presetOnePixelThreshold() const { return m_pixelThreshold[1]; }
    int presetTwoPixelThreshold() const { return m_pixelThreshold[2]; }
    int presetThreePixelThreshold() const { return m_pixelThreshold[3]; }
    int presetZeroSaturatedPixels() const { return m_saturatedPixels[0]; }
    int presetOneSaturatedPixels() const { return m_saturatedPixels[1]; }
    int presetTwoSaturatedPixels() const { return m_saturatedPixels[2]; }
    int presetThreeSaturatedPixels() const { return m_saturatedPixels[3]; }

    // Written at once and kept whatever the SDK answers; then that preset's count is read.
    void setPresetZeroCountThreshold(int counts) { writeCountThreshold(0, counts); }
    void setPresetOneCountThreshold(int counts) { writeCountThreshold(1, counts); }
    void setPresetTwoCountThreshold(int counts) { writeCountThreshold(2, counts); }
    void setPresetThreeCountThreshold(int counts) { writeCountThreshold(3, counts); }
    void setPresetZeroPixelThreshold(int pixels) { writePixelThreshold(0, pixels); }
    void setPresetOnePixelThreshold(int pixels) { writePixelThreshold(1, pixels); }
    void setPresetTwoPixelThreshold(int pixels) { writePixelThreshold(2, pixels); }
    void setPresetThreePixelThreshold(int pixels) { writePixelThreshold(3, pixels); }

    // The full read and the poll, on any thread.
    static SaturationSettingsResult Read(void* handle);
    static SaturatedPixelsUpdateResult Poll(void* handle);

signals:
    void presetZeroCountThresholdChanged();
    void presetOneCountThresholdChanged();
    void presetTwoCountThresholdChanged();
    void presetThreeCountThresholdChanged();
    void presetZeroPixelThresholdChanged();
    void presetOnePixelThresholdChanged();
    void presetTwoPixelThresholdChanged();
    void presetThreePixelThresholdChanged();
    void presetZeroSaturatedPixelsChanged();
    void presetOneSaturatedPixelsChanged();
    void presetTwoSaturatedPixelsChanged();
    void presetThreeSaturatedPixelsChanged();

protected:
    void visibleSet(bool visible) override;

private:
    void apply(const SaturationSettingsResult& result);
    void takeSaturatedPixels(const std::array<tyx::nullable<std::uint32_t>, 4>& counts);
    void writeCountThreshold(int preset, int counts);
    void writePixelThreshold(int preset, int pixels);
    // Reads one preset's count on the GUI thread; kept and signalled only when the read succeeds.
    void updateSaturatedPixels(int preset);
    void emitCountThresholdChanged(int preset);
    void emitPixelThresholdChanged(int preset);
    void emitSaturatedPixelsChanged(int preset);

    CPoolRead<SaturationSettingsResult> m_read;
    CPoll<SaturatedPixelsUpdateResult> m_poll;
    std::array<int, 4> m_countThreshold{};
    std::array<int, 4> m_pixelThreshold{};
    std::array<int, 4> m_saturatedPixels{};
};
