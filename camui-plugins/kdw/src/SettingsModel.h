#pragma once
// SettingsModel, the base of the Kdw UI's settings models: the models behind the collapsible
// panels of the tabs. QML calls refresh() when it expands a panel and sets `visible` while the
// panel is open; the panel's controls are enabled while `hasRefreshed` is true.
//
// A derived model keeps one cached member per camera value with its own property and signal, a
// result record with a tyx::nullable per value (set only when the SDK call that read it answered
// 0), and overrides refresh() to run its reads through startFullRead. Its setters go through
// writeSetting: one synchronous SDK write on the GUI thread. The model keeps no pointer to the
// controller or the SDK handle; it asks its KdwCameraModel for both whenever it needs them.
#include "PoolRead.h"
#include "SettingWrite.h"

#include "tyx/SharedPtr.h"
#include "tyx/cam/kdw/IKDWController.h"

#include <QObject>

#include <utility>

class KdwCameraModel;

class SettingsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool hasRefreshed READ hasRefreshed NOTIFY hasRefreshedChanged)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)

public:
    explicit SettingsModel(QObject* parent);
    ~SettingsModel() override;

    bool refreshing() const { return m_cycle.refreshing(); }
    bool hasRefreshed() const { return m_cycle.hasRefreshed(); }
    bool visible() const { return m_visible; }
    // Stores and signals a change; never reads by itself (QML calls refresh()).
    void setVisible(bool visible);

    // The full read. The base reads nothing: a panel whose model has no values yet is enabled
    // once the round trip through the pool has ended.
    Q_INVOKABLE virtual void refresh();

signals:
    void refreshingChanged();
    void hasRefreshedChanged();
    void visibleChanged();

protected:
    // The owning camera model: the first KdwCameraModel among the Qt parents; null without one.
    KdwCameraModel* cameraModel() const;
    // The connected camera's SDK handle, taken afresh; null without a controller.
    void* sdkHandle() const;
    // A new reference to the camera model's controller, for one operation; empty without one.
    tyx::TSharedPtr<tyx::cam::IKDWController> controller() const;

    // Runs task(handle) as the model's full read (see StartFullRead); false while one runs.
    template <class R, class Task, class Apply>
    bool startFullRead(CPoolRead<R>& read, Task task, Apply apply) {
        return StartFullRead(this, m_cycle, read, sdkHandle(), std::move(task), std::move(apply));
    }
    // The same with task(controller): the read holds the controller reference taken here until it
    // ends, so a model that asks the controller rather than the SDK reads a controller that lives.
    template <class R, class Task, class Apply>
    bool startControllerRead(CPoolRead<R>& read, Task task, Apply apply) {
        return StartFullRead(this, m_cycle, read, controller(), std::move(task), std::move(apply));
    }
    // For a model whose shown values stay usable while it reads again: its reads leave
    // `hasRefreshed` up once it is up. Called from the derived model's constructor.
    void keepHasRefreshedWhileReading() { m_cycle.keepRefreshedWhileReading(); }

    // The setter of a camera value: nothing when value equals the cache; otherwise
    // write(handle, value) at once, then the cache takes the value and changed() runs, whatever
    // the SDK answered. Answers the SDK's code (0 when nothing was written).
    template <class T, class Write, class Changed>
    unsigned writeSetting(T& cache, const T& value, Write write, Changed changed) {
        return WriteSetting(
            cache, value, [this] { return sdkHandle(); }, std::move(write), std::move(changed));
    }

    // The setter of a camera value that shows only what the camera took: nothing when value
    // equals the cache; otherwise write(handle, value) at once, and only when the SDK answers 0
    // the cache takes the value and changed() runs. Answers the SDK's code (0 when nothing was
    // written).
    template <class T, class Write, class Changed>
    unsigned writeAcceptedSetting(T& cache, const T& value, Write write, Changed changed) {
        return WriteAcceptedSetting(
            cache, value, [this] { return sdkHandle(); }, std::move(write), std::move(changed));
    }

    // Called after `visible` changed, for models that poll the camera while shown.
    virtual void visibleSet(bool visible);

private:
    CRefreshCycle m_cycle;
    CPoolRead<SNoValues> m_emptyRead;
    bool m_visible = false;
};
