// Tab models that follow the settings-model pattern.
#include "PatternTabModel.h"

#include "KdwCameraModel.h"

PatternTabModel::PatternTabModel(QObject* parent) : BaseTabModel(parent) {}

PatternTabModel::~PatternTabModel() = default;

void PatternTabModel::refresh() {
    // The task ignores its handle and the completion stores nothing; refreshing rises and
    // hasRefreshed falls at once, and both flip back when the pool task has returned.
    startFullRead(
        m_emptyRead, [](void*) { return SNoValues{}; }, [](const SNoValues&) {});
}

// Looked up anew on each call, never cached; callers must allow for null, as controller() does.
KdwCameraModel* PatternTabModel::cameraModel() const {
    return FindKdwCameraModel(this);
}

void* PatternTabModel::sdkHandle() const {
    return SdkHandleOf(cameraModel());
}

tyx::TSharedPtr<tyx::cam::IKDWController> PatternTabModel::controller() const {
    const KdwCameraModel* model = cameraModel();
    return model ? model->controller() : tyx::TSharedPtr<tyx::cam::IKDWController>();
}
