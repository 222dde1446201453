#pragma once
// AdvancedMiscSettingsModel: the Advanced tab's "Miscellaneous Settings": the polarity of the
// integrate-active output (0 active low, 1 active high), the event that latches the IRIG time
// stamp (0 frame start, 1 integration start, 2 integration end) and the header modes of the GigE
// Vision, CameraLink and CoaXPress outputs, each offered only when the camera reports it.
//
// A settings model (SettingsModel). On a camera without hasAdvancedMiscSettings nothing is read.
// The read runs on the pool with the SDK handle; a header mode is asked for only when the camera
// reports it available. Polarity and latch are written at once and kept whatever the camera
// answers. A header mode is kept only when the camera took it; on the transport the camera streams
// over, the stream is paused around the write and the controller's FrameSizeChanged is raised
// (TransportWrite.h).
//
// Header modes of the SDK: 0 header and image, 1 header only, 2 image only. The GigE Vision index is
// the SDK value; CameraLink and CoaXPress offer no header-only mode, so their index is 0 header and
// image, 1 image only, -1 anything else.
#include "SettingsModel.h"

#include "tyx/Array.h"

#include <cstdint>

// The CameraLink and CoaXPress header-mode index as an SDK value: 0 gives 0, 1 gives 2, any other
// gives 255.
unsigned char ClCxpHeaderModeIndexToEnum(int index);
// An SDK header mode as a CameraLink and CoaXPress index: 0 gives 0, 2 gives 1, any other gives -1.
int ClCxpHeaderModeEnumToIndex(unsigned char mode);

class AdvancedMiscSettingsModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(int selectedIntegrateActivePolarityIndex READ selectedIntegrateActivePolarityIndex WRITE
                   setSelectedIntegrateActivePolarityIndex NOTIFY selectedIntegrateActivePolarityIndexChanged)
    Q_PROPERTY(int selectedIrigLatchIndex READ selectedIrigLatchIndex WRITE setSelectedIrigLatchIndex NOTIFY
                   selectedIrigLatchIndexChanged)
    Q_PROPERTY(
        bool gigeHeaderModeAvailable READ gigeHeaderModeAvailable NOTIFY gigeHeaderModeAvailableChanged)
    Q_PROPERTY(int gigeHeaderModeIndex READ gigeHeaderModeIndex WRITE setGigeHeaderModeIndex NOTIFY
                   gigeHeaderModeIndexChanged)
    Q_PROPERTY(bool clHeaderModeAvailable READ clHeaderModeAvailable NOTIFY clHeaderModeAvailableChanged)
    Q_PROPERTY(int clHeaderModeIndex READ clHeaderModeIndex WRITE setClHeaderModeIndex NOTIFY
                   clHeaderModeIndexChanged)
    Q_PROPERTY(bool cxpHeaderModeAvailable READ cxpHeaderModeAvailable NOTIFY cxpHeaderModeAvailableChanged)
    Q_PROPERTY(int cxpHeaderModeIndex READ cxpHeaderModeIndex WRITE setCxpHeaderModeIndex NOTIFY
                   cxpHeaderModeIndexChanged)

public:
    // What a read found; each value is present only when its call answered 0. The header modes are
    // the SDK's values.
    struct MiscSettingsResult {
        tyx::nullable<std::uint8_t> integrateOutPolarity;
        tyx::nullable<std::uint8_t> irigLatchSource;
        tyx::nullable<bool> gigeHeaderModeAvailable;
        tyx::nullable<bool> clHeaderModeAvailable;
        tyx::nullable<bool> cxpHeaderModeAvailable;
        tyx::nullable<std::uint8_t> gigeHeaderMode;
        tyx::nullable<std::uint8_t> clHeaderMode;
        tyx::nullable<std::uint8_t> cxpHeaderMode;
    };

    explicit AdvancedMiscSettingsModel(QObject* parent);
    ~AdvancedMiscSettingsModel() override;

    // Nothing without the capability; dropped while a read runs.
    void refresh() override;

    int selectedIntegrateActivePolarityIndex() const { return m_polarity; }
    int selectedIrigLatchIndex() const { return m_irigLatch; }
    bool gigeHeaderModeAvailable() const { return m_gigeAvailable; }
    int gigeHeaderModeIndex() const { return m_gigeIndex; }
    bool clHeaderModeAvailable() const { return m_clAvailable; }
    int clHeaderModeIndex() const { return m_clIndex; }
    bool cxpHeaderModeAvailable() const { return m_cxpAvailable; }
    int cxpHeaderModeIndex() const { return m_cxpIndex; }

    // Written at once; kept whatever the SDK answers.
    void setSelectedIntegrateActivePolarityIndex(int index);
    void setSelectedIrigLatchIndex(int index);
    // See the top of the file; -1 writes nothing.
    void setGigeHeaderModeIndex(int index);
    void setClHeaderModeIndex(int index);
    void setCxpHeaderModeIndex(int index);

    // The read, on any thread: it uses only the handle.
    static MiscSettingsResult Read(void* handle);

signals:
    void selectedIntegrateActivePolarityIndexChanged();
    void selectedIrigLatchIndexChanged();
    void gigeHeaderModeAvailableChanged();
    void gigeHeaderModeIndexChanged();
    void clHeaderModeAvailableChanged();
    void clHeaderModeIndexChanged();
    void cxpHeaderModeAvailableChanged();
    void cxpHeaderModeIndexChanged();

private:
    void apply(const MiscSettingsResult& result);
    void writeHeaderMode(int& cache, int index, unsigned char mode, std::uint8_t transport,
                         std::uint32_t (*write)(void*, unsigned char),
                         void (AdvancedMiscSettingsModel::*changed)());

    CPoolRead<MiscSettingsResult> m_read;
    int m_polarity = 0;
    int m_irigLatch = 0;
    bool m_gigeAvailable = false;
    int m_gigeIndex = 0;
    bool m_clAvailable = false;
    int m_clIndex = 0;
    bool m_cxpAvailable = false;
    int m_cxpIndex = 0;
};
