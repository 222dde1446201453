#pragma once
// SFixture: a KdwCameraModel over a fresh mock camera registered with the SDK and a controller
// double that hands out its handle. The test scripts the camera and the controller, then makes
// the model; the model goes before the camera's handle is taken out of the registry. TUiFixture
// does the same with doubles derived from those two.
#include "KdwUiDoubles.h"

#include "KdwCameraModel.h"
#include "KdwUiSandbox.h"

#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <memory>

namespace tyx::cam::test {

template <class Camera, class Controller> struct TUiFixture {
    TUiFixture() {
        camera = new Camera;
        handle = sdks().Add(camera);
        controller = new Controller;
        controller->handle = handle;
        shared = tyx::TSharedPtr<tyx::cam::IKDWController>(controller);
    }
    // Reads still running on the pool (of models the test destroyed) end before the camera
    // leaves the registry, so that none outlives the test that started it.
    ~TUiFixture() {
        model.reset();
        QThreadPool::globalInstance()->waitForDone(10000);
        sdks().Take(handle);
    }
    // The model with the camera as scripted so far, once the reads that its construction starts
    // (the general panel's settings and the current state's name, each on the pool, in no
    // promised order) have ended, so that the test sees only the calls it causes itself. It waits
    // for those two reads alone, never for the whole pool; a test that holds one of them at the
    // camera's gate makes the model with MakeReading.
    KdwCameraModel& Make() {
        KdwCameraModel& made = MakeReading();
        if (!QTest::qWaitFor([&made] { return !made.setupGeneralModel()->refreshing(); }, 10000))
            QTest::qFail("The general panel's first read did not end", __FILE__, __LINE__);
        if (!QTest::qWaitFor([this] { return !stateNameRead->isEmpty(); }, 10000))
            QTest::qFail("The current state's first name read did not end", __FILE__, __LINE__);
        return made;
    }
    // The model as Make() gives it, once the controller's capability record has been read from the
    // camera as scripted and copied into the model.
    KdwCameraModel& MakeConfigured() {
        controller->record.configure(controller);
        KdwCameraModel& made = Make();
        made.cameraCapabilitiesModel()->configure();
        return made;
    }
    // The model while those reads may still run.
    KdwCameraModel& MakeReading() {
        model = std::make_unique<KdwCameraModel>(shared, nullptr);
        // The name read's end reaches the model through the event loop, so a spy made before
        // the loop runs again sees it; the read's end always signals the name.
        stateNameRead =
            std::make_unique<QSignalSpy>(model->cameraState(), &CameraStateModel::currentStateNameChanged);
        return *model;
    }

    Camera* camera = nullptr;
    void* handle = nullptr;
    Controller* controller = nullptr;
    tyx::TSharedPtr<tyx::cam::IKDWController> shared;
    std::unique_ptr<KdwCameraModel> model;
    // The current state's name as the model's state panel signals it, from the model's making.
    std::unique_ptr<QSignalSpy> stateNameRead;
};

using SFixture = TUiFixture<CKdwUiCamera, CKdwUiController>;

// Starts a full read of a model and answers whether it ended within ten seconds.
template <class Model> bool Refreshed(Model* model) {
    model->refresh();
    return QTest::qWaitFor([model] { return model->hasRefreshed() && !model->refreshing(); }, 10000);
}

} // namespace tyx::cam::test
