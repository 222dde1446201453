#pragma once
// ControllerTask: a camera read for the global pool that keeps the pool-task rule of PoolRead.h.
// The task gets the SDK handle of the controller taken when the task is made, on the GUI thread,
// and holds a reference to that controller until it returns, so that the handle stays registered
// while it is used; it never holds the model that started it, which may go meanwhile.
#include "KdwCameraModel.h"

#include <utility>

// task(handle) with the handle of the controller of owner's KdwCameraModel (null without one).
template <class Task> auto ControllerTask(const QObject* owner, Task task) {
    return [held = KdwControllerOf(owner), task = std::move(task)]() mutable {
        auto result = task(held ? held->sdk() : nullptr);
        held = tyx::TSharedPtr<tyx::cam::IKDWController>();
        return result;
    };
}
