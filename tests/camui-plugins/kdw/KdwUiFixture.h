#pragma once
// SFixture: a KdwCameraModel over a fresh mock camera registered with the SDK and a controller
// double that hands out its handle. The test scripts the camera and the controller, then makes
// the model; the model goes before the camera's handle is taken out of the registry.
#include "KdwUiDoubles.h"

#include "KdwCameraModel.h"
#include "KdwUiSandbox.h"

#include <memory>

namespace tyx::cam::test {

struct SFixture {
    SFixture() {
        handle = CKdwUiCamera::Register(camera);
        controller = new CKdwUiController;
        controller->handle = handle;
        shared = tyx::TSharedPtr<tyx::cam::IKDWController>(controller);
    }
    ~SFixture() {
        model.reset();
        sdks().Take(handle);
    }
    // The model with the camera as scripted so far.
    KdwCameraModel& Make() {
        model = std::make_unique<KdwCameraModel>(shared, nullptr);
        return *model;
    }

    CKdwUiCamera* camera = nullptr;
    void* handle = nullptr;
    CKdwUiController* controller = nullptr;
    tyx::TSharedPtr<tyx::cam::IKDWController> shared;
    std::unique_ptr<KdwCameraModel> model;
};

} // namespace tyx::cam::test
