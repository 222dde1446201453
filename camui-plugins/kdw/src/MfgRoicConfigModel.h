#pragma once
// MfgRoicConfigModel: the manufacturing tab's override of the read-out circuit's timing: whether
// the camera's defaults are overridden, the extra line sync, the dead widths around the
// integration and the line (in FPA clocks, also shown as microseconds) and the dead rows before
// and after the frame.
//
// The model reads like a settings model (refreshing, hasRefreshed, one read at a time on the pool)
// but has no `visible` flag and no apply: each setter writes the camera at once on the GUI thread
// and keeps the value only when the camera answers 0, signalling either way so that a refused
// value snaps back in the view. Once up, `hasRefreshed` stays up while it reads again. The times
// are computed in double precision from the FPA clock; a clock read of 0 counts as a failed read,
// so the clock is never 0.
#include "PoolRead.h"

#include <QObject>

#include <cstdint>

class KdwCameraModel;

class MfgRoicConfigModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool hasRefreshed READ hasRefreshed NOTIFY hasRefreshedChanged)
    Q_PROPERTY(
        bool overrideDefaults READ overrideDefaults WRITE setOverrideDefaults NOTIFY overrideDefaultsChanged)
    Q_PROPERTY(bool hasExtraLSync READ hasExtraLSync WRITE setHasExtraLSync NOTIFY hasExtraLSyncChanged)
    Q_PROPERTY(uint lineDeadWidth READ lineDeadWidth WRITE setLineDeadWidth NOTIFY lineDeadWidthChanged)
    Q_PROPERTY(uint preIntWidth READ preIntWidth WRITE setPreIntWidth NOTIFY preIntWidthChanged)
    Q_PROPERTY(uint postIntWidth READ postIntWidth WRITE setPostIntWidth NOTIFY postIntWidthChanged)
    Q_PROPERTY(uint preDeadRows READ preDeadRows WRITE setPreDeadRows NOTIFY preDeadRowsChanged)
    Q_PROPERTY(uint postDeadRows READ postDeadRows WRITE setPostDeadRows NOTIFY postDeadRowsChanged)
    Q_PROPERTY(double lineDeadTime READ lineDeadTime WRITE setLineDeadTime NOTIFY lineDeadWidthChanged)
    Q_PROPERTY(double preIntTime READ preIntTime WRITE setPreIntTime NOTIFY preIntWidthChanged)
    Q_PROPERTY(double postIntTime READ postIntTime WRITE setPostIntTime NOTIFY postIntWidthChanged)

public:
    static constexpr std::uint32_t kDefaultClockHz = 1000000;

    struct RoicConfigResult {
        tyx::nullable<bool> overrideDefaults;
        tyx::nullable<bool> hasExtraLSync;
        tyx::nullable<std::uint32_t> lineDeadWidth;
        tyx::nullable<std::uint32_t> preIntWidth;
        tyx::nullable<std::uint32_t> postIntWidth;
        tyx::nullable<std::uint32_t> preDeadRows;
        tyx::nullable<std::uint32_t> postDeadRows;
        tyx::nullable<std::uint32_t> clockHz; // never 0
    };

    explicit MfgRoicConfigModel(QObject* parent);
    ~MfgRoicConfigModel() override;

    // Dropped while a read runs. The handle is taken here, on the GUI thread.
    Q_INVOKABLE void refresh();

    // The read, on any thread: it uses only the handle.
    static RoicConfigResult Read(void* handle);

    // Clocks at clockHz as microseconds, and microseconds as whole clocks (rounded up, 0 for a
    // time that is not positive, the largest width for one beyond it).
    static double ClocksToMicroseconds(std::uint32_t clocks, std::uint32_t clockHz);
    static std::uint32_t MicrosecondsToClocks(double microseconds, std::uint32_t clockHz);

    bool refreshing() const { return m_cycle.refreshing(); }
    bool hasRefreshed() const { return m_cycle.hasRefreshed(); }
    bool overrideDefaults() const { return m_overrideDefaults; }
    bool hasExtraLSync() const { return m_hasExtraLSync; }
    uint lineDeadWidth() const { return m_lineDeadWidth; }
    uint preIntWidth() const { return m_preIntWidth; }
    uint postIntWidth() const { return m_postIntWidth; }
    uint preDeadRows() const { return m_preDeadRows; }
    uint postDeadRows() const { return m_postDeadRows; }
    double lineDeadTime() const { return ClocksToMicroseconds(m_lineDeadWidth, m_clockHz); }
    double preIntTime() const { return ClocksToMicroseconds(m_preIntWidth, m_clockHz); }
    double postIntTime() const { return ClocksToMicroseconds(m_postIntWidth, m_clockHz); }
    // The FPA clock in hertz as last read (1 MHz until read).
    std::uint32_t clockHz() const { return m_clockHz; }

    // Each writes the camera when the value differs; see the top of this file. After an accepted
    // override flag the flag is read back from the camera.
    void setOverrideDefaults(bool on);
    void setHasExtraLSync(bool on);
    void setLineDeadWidth(uint clocks);
    void setPreIntWidth(uint clocks);
    void setPostIntWidth(uint clocks);
    void setPreDeadRows(uint rows);
    void setPostDeadRows(uint rows);
    // Set the width of the time through its setter.
    void setLineDeadTime(double microseconds);
    void setPreIntTime(double microseconds);
    void setPostIntTime(double microseconds);

signals:
    void refreshingChanged();
    void hasRefreshedChanged();
    void overrideDefaultsChanged();
    void hasExtraLSyncChanged();
    void lineDeadWidthChanged();
    void preIntWidthChanged();
    void postIntWidthChanged();
    void preDeadRowsChanged();
    void postDeadRowsChanged();

private:
    // The owning camera model: the first KdwCameraModel among the Qt parents; null without one.
    KdwCameraModel* cameraModel() const;
    void apply(const RoicConfigResult& result);
    // The confirmed write of one value: nothing when it equals the held one; otherwise the camera
    // is written and the value kept when it answers 0; changed runs either way.
    template <class T, class Write>
    void writeConfirmed(T& held, T value, Write write, void (MfgRoicConfigModel::*changed)());

    // A time's width through setWidth; changed alone when the width stays.
    void setTime(uint held, double microseconds, void (MfgRoicConfigModel::*setWidth)(uint),
                 void (MfgRoicConfigModel::*changed)());

    CRefreshCycle m_cycle;
    CPoolRead<RoicConfigResult> m_read;
    bool m_overrideDefaults = false;
    bool m_hasExtraLSync = false;
    uint m_lineDeadWidth = 0;
    uint m_preIntWidth = 0;
    uint m_postIntWidth = 0;
    uint m_preDeadRows = 0;
    uint m_postDeadRows = 0;
    std::uint32_t m_clockHz = kDefaultClockHz;
};
