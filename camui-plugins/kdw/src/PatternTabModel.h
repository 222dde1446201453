#pragma once
// PatternTabModel, a tab model that reads the camera as the settings models do: `refreshing`
// while its full read runs on the pool, `hasRefreshed` once the read's values are in, one read
// at a time (a refresh() meanwhile is dropped). A tab whose model has no values of its own yet
// reads nothing and only completes the round trip.
#include "BaseTabModel.h"
#include "PoolRead.h"

#include "tyx/SharedPtr.h"
#include "tyx/cam/kdw/IKDWController.h"

#include <utility>

class KdwCameraModel;

class PatternTabModel : public BaseTabModel {
    Q_OBJECT
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool hasRefreshed READ hasRefreshed NOTIFY hasRefreshedChanged)

public:
    explicit PatternTabModel(QObject* parent);
    ~PatternTabModel() override;

    bool refreshing() const { return m_cycle.refreshing(); }
    bool hasRefreshed() const { return m_cycle.hasRefreshed(); }

    void refresh() override;

signals:
    void refreshingChanged();
    void hasRefreshedChanged();

protected:
    KdwCameraModel* cameraModel() const;
    void* sdkHandle() const;

    template <class R, class Task, class Apply>
    bool startFullRead(CPoolRead<R>& read, Task task, Apply apply) {
        return StartFullRead(this, m_cycle, read, sdkHandle(), std::move(task), std::move(apply));
    }
    // The same with task(controller): the read holds the controller reference taken here until it
    // ends, for a tab that asks the controller rather than the SDK.
    template <class R, class Task, class Apply>
    bool startControllerRead(CPoolRead<R>& read, Task task, Apply apply) {
        return StartFullRead(this, m_cycle, read, controller(), std::move(task), std::move(apply));
    }
    // A new reference to the camera model's controller, for one operation; empty without one.
    tyx::TSharedPtr<tyx::cam::IKDWController> controller() const;

private:
    CRefreshCycle m_cycle;
    CPoolRead<SNoValues> m_emptyRead;
};
