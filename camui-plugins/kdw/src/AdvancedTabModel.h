#pragma once
// AdvancedTabModel: the Advanced tab and its "Digital Settings" section: the digital gain and
// offset of each of the four presets, the CameraLink mode, the number of CoaXPress links and the
// black-hot mode. The tab's other sections have settings models of their own.
//
// The full read runs on the pool with the SDK handle and copies of the capability flags
// hasCameraLinkMode and hasCoaXPressLinksToUse, taken on the GUI thread; a camera without one of
// them is not asked for it. Gains and offsets are written at once and kept whatever the camera
// answers; black hot is kept only when the camera took it. A changed CameraLink mode or CoaXPress
// link count is written while the camera reports it writable and kept only when the camera took
// it; on the transport the camera streams over, the stream is paused around the write and the
// controller's FrameSizeChanged is raised (TransportWrite.h). While the camera reports it read
// only, the selection is only stored.
#include "PatternTabModel.h"
#include "StringIntDisplaySanityModel.h"

#include "tyx/Array.h"

#include <array>
#include <cstdint>

class AdvancedTabModel : public PatternTabModel {
    Q_OBJECT
    Q_PROPERTY(float gainMinValue READ gainMinValue CONSTANT)
    Q_PROPERTY(float gainMaxValue READ gainMaxValue CONSTANT)
    Q_PROPERTY(float presetZeroGain READ presetZeroGain WRITE setPresetZeroGain NOTIFY presetZeroGainChanged)
    Q_PROPERTY(float presetOneGain READ presetOneGain WRITE setPresetOneGain NOTIFY presetOneGainChanged)
    Q_PROPERTY(float presetTwoGain READ presetTwoGain WRITE setPresetTwoGain NOTIFY presetTwoGainChanged)
    Q_PROPERTY(
        float presetThreeGain READ presetThreeGain WRITE setPresetThreeGain NOTIFY presetThreeGainChanged)
    Q_PROPERTY(float offsetMinValue READ offsetMinValue CONSTANT)
    Q_PROPERTY(float offsetMaxValue READ offsetMaxValue CONSTANT)
    Q_PROPERTY(
        float presetZeroOffset READ presetZeroOffset WRITE setPresetZeroOffset NOTIFY presetZeroOffsetChanged)
    Q_PROPERTY(
        float presetOneOffset READ presetOneOffset WRITE setPresetOneOffset NOTIFY presetOneOffsetChanged)
    Q_PROPERTY(
        float presetTwoOffset READ presetTwoOffset WRITE setPresetTwoOffset NOTIFY presetTwoOffsetChanged)
    Q_PROPERTY(float presetThreeOffset READ presetThreeOffset WRITE setPresetThreeOffset NOTIFY
                   presetThreeOffsetChanged)
    Q_PROPERTY(int selectedCameraLinkModeIndex READ selectedCameraLinkModeIndex WRITE
                   setSelectedCameraLinkModeIndex NOTIFY selectedCameraLinkModeIndexChanged)
    Q_PROPERTY(bool cameraLinkModeCanBeModified READ cameraLinkModeCanBeModified NOTIFY
                   cameraLinkModeCanBeModifiedChanged)
    Q_PROPERTY(int selectedCoaXPressLinksIndex READ selectedCoaXPressLinksIndex WRITE
                   setSelectedCoaXPressLinksIndex NOTIFY selectedCoaXPressLinksIndexChanged)
    Q_PROPERTY(bool coaXPressLinksCanBeModified READ coaXPressLinksCanBeModified NOTIFY
                   coaXPressLinksCanBeModifiedChanged)
    Q_PROPERTY(StringIntDisplaySanityModel* coaXPressLinksList READ coaXPressLinksList NOTIFY
                   coaXPressLinksListChanged)
    Q_PROPERTY(bool blackHotAvailable READ blackHotAvailable NOTIFY blackHotAvailableChanged)
    Q_PROPERTY(
        bool blackHotEnabled READ blackHotEnabled WRITE setBlackHotEnabled NOTIFY blackHotEnabledChanged)

public:
    // What a read found; each value is present only when its call answered 0.
    struct AdvancedSettings {
        std::array<tyx::nullable<float>, 4> gain;
        std::array<tyx::nullable<float>, 4> offset;
        tyx::nullable<std::uint8_t> cameraLinkType; // 0 Base, 1 Full
        tyx::nullable<std::uint8_t> coaXPressLinkCount;
        tyx::nullable<bool> cameraLinkTypeWritable;
        tyx::nullable<bool> coaXPressLinkCountWritable;
        tyx::nullable<bool> blackHotAvailable;
        tyx::nullable<bool> blackHotEnabled;
    };

    explicit AdvancedTabModel(QObject* parent);
    ~AdvancedTabModel() override;

    // Dropped while a read runs.
    void refresh() override;

    // The bounds the view's validators use; the setters do not enforce them.
    static float gainMinValue() { return 0.0f; }
    static float gainMaxValue() { return 3.999f; }
    static float offsetMinValue() { return -16383.5f; }
    static float offsetMaxValue() { return 16383.5f; }

    float presetZeroGain() const { return m_gain[0]; }
    float presetOneGain() const { return m_gain[1]; }
    float presetTwoGain() const { return m_gain[2]; }
    float presetThreeGain() const { return m_gain[3]; }
    float presetZeroOffset() const { return m_offset[0]; }
    float presetOneOffset() const { return m_offset[1]; }
    float presetTwoOffset() const { return m_offset[2]; }
    float presetThreeOffset() const { return m_offset[3]; }
    int selectedCameraLinkModeIndex() const { return m_cameraLinkMode; }
    bool cameraLinkModeCanBeModified() const { return m_cameraLinkWritable; }
    int selectedCoaXPressLinksIndex() const { return m_coaXPressLinksIndex; }
    bool coaXPressLinksCanBeModified() const { return m_coaXPressWritable; }
    StringIntDisplaySanityModel* coaXPressLinksList() { return &m_coaXPressLinks; }
    bool blackHotAvailable() const { return m_blackHotAvailable; }
    bool blackHotEnabled() const { return m_blackHotEnabled; }

    // Written at once; kept and signalled whatever the SDK answers. An equal value sends nothing.
    void setPresetZeroGain(float gain) { writeGain(0, gain); }
    void setPresetOneGain(float gain) { writeGain(1, gain); }
    void setPresetTwoGain(float gain) { writeGain(2, gain); }
    void setPresetThreeGain(float gain) { writeGain(3, gain); }
    void setPresetZeroOffset(float offset) { writeOffset(0, offset); }
    void setPresetOneOffset(float offset) { writeOffset(1, offset); }
    void setPresetTwoOffset(float offset) { writeOffset(2, offset); }
    void setPresetThreeOffset(float offset) { writeOffset(3, offset); }
    // Kept only when the camera took it.
    void setBlackHotEnabled(bool enabled);
    // 0 Base, 1 Full; see the top of the file.
    void setSelectedCameraLinkModeIndex(int index);
    // A row of coaXPressLinksList; see the top of the file.
    void setSelectedCoaXPressLinksIndex(int index);

    // The read, on any thread: it uses only the handle and the flags given.
    static AdvancedSettings Read(void* handle, bool hasCameraLinkMode, bool hasCoaXPressLinks);

signals:
    void presetZeroGainChanged();
    void presetOneGainChanged();
    void presetTwoGainChanged();
    void presetThreeGainChanged();
    void presetZeroOffsetChanged();
    void presetOneOffsetChanged();
    void presetTwoOffsetChanged();
    void presetThreeOffsetChanged();
    void selectedCameraLinkModeIndexChanged();
    void cameraLinkModeCanBeModifiedChanged();
    void selectedCoaXPressLinksIndexChanged();
    void coaXPressLinksCanBeModifiedChanged();
    void coaXPressLinksListChanged();
    void blackHotAvailableChanged();
    void blackHotEnabledChanged();

private:
    void apply(const AdvancedSettings& settings);
    void writeGain(int preset, float gain);
    void writeOffset(int preset, float offset);
    // The selection of a link setting: value is what the camera takes for index (-1 none); see the
    // top of the file.
    void writeLink(int& cache, int index, int value, bool writable, std::uint8_t transport,
                   std::uint32_t (*write)(void*, unsigned char), void (AdvancedTabModel::*changed)());
    void emitGainChanged(int preset);
    void emitOffsetChanged(int preset);

    CPoolRead<AdvancedSettings> m_read;
    StringIntDisplaySanityModel m_coaXPressLinks;
    std::array<float, 4> m_gain{};
    std::array<float, 4> m_offset{};
    int m_cameraLinkMode = -1;
    bool m_cameraLinkWritable = false;
    int m_coaXPressLinksIndex = -1;
    bool m_coaXPressWritable = false;
    bool m_blackHotAvailable = false;
    bool m_blackHotEnabled = false;
};
