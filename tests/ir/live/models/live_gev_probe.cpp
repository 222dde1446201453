// A live document connected to a GigE Vision camera through the GigE Vision plug-in and the
// generic controller (a described camera: 512 x 512 Mono8, the fake camera's own defaults), for
// the test script that kills the camera and starts it again. Prints, as "key value" lines:
// "connected 1" once the live camera model is connected, "lost" with the model's QML properties
// (connected, connecting, connectionMessage) once it shows the loss, "back" with them once it
// shows the return; 0 for a step that did not come within its wait.
//
//   live_gev_probe <plug-in folder> <camera ip> <settings folder>
#include "QtTestApplication.h"

#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/cam/ui/CameraInfo.h"
#include "tyx/ir/Realtime.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/live/RealtimeModel.h"
#include "tyxir/root/PyrroxModel.h"

#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kConnectMs = 30000;
// The heartbeat notices within 4 s; the camera is back 3 s after the kill and the device tries
// every 5 s, each try failing after 3 s.
constexpr int kLossMs = 15000;
constexpr int kReturnMs = 40000;

void Report(const char* step, bool came, RealtimeModel* model) {
    std::printf("%s %d|%d|%d|%s\n", step, came ? 1 : 0, model->property("connected").toBool() ? 1 : 0,
                model->property("connecting").toBool() ? 1 : 0,
                model->property("connectionMessage").toString().toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: live_gev_probe <plug-in folder> <camera ip> <settings folder>\n");
        return 2;
    }
    tyx::test::TestApplication();
    QStandardPaths::setTestModeEnabled(true);
    tyx::cam::priv::SetPluginDirectoryForTests(argv[1]);
    tyx::TSharedPtr<tyx::cam::IInterface> gev = tyx::cam::interfaces()->getByName("GigE-Vision");
    if (!gev)
        return 1;
    tyx::cam::SCameraInfo camera;
    camera.identity = "fake-gev";
    camera.dataType = tyx::UInt8;
    camera.pixelType = tyx::pixelUInt8;
    camera.adBits = 8;
    camera.adBitsMask = 0xFF;
    camera.width = 512;
    camera.height = 512;
    camera.comm = gev->defaultDevice;
    camera.comm.params["IP"].setValue(tyx::CVariant(argv[2]));
    camera.comm.params["Control"].setValue(tyx::CVariant(std::int32_t(2)));
    camera.video = camera.comm;

    auto root = std::make_unique<PyrroxModel>();
    DocumentModel* doc = root->createDocument();
    DocumentModelWorker* worker = doc->worker();
    const std::string settings = argv[3];
    worker->run([worker, settings] { worker->realtime()->setSettingsDir(settings.c_str()); })
        .waitForFinished();
    RealtimeModel* model = doc->realtime();
    tyx::cam::ui::CameraInfo info(camera, nullptr);
    model->connect(&info);
    const bool connected = tyx::test::ProcessEventsUntil([&] { return model->connected(); }, kConnectMs);
    std::printf("connected %d\n", connected ? 1 : 0);
    std::fflush(stdout);
    if (!connected)
        return 1;
    auto shows = [&](const char* text) { return model->property("connectionMessage").toString() == text; };
    const bool lost = tyx::test::ProcessEventsUntil([&] { return shows("camera lost"); }, kLossMs);
    Report("lost", lost, model);
    const bool back = lost && tyx::test::ProcessEventsUntil([&] { return shows("camera back"); }, kReturnMs);
    Report("back", back, model);
    model->disconnect();
    tyx::test::ProcessEventsUntil([&] { return !model->connected() && !model->connecting(); }, kConnectMs);
    root.reset();
    return 0;
}
