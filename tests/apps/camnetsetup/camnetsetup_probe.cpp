// Drives the IP settings tool's model against real cameras for test_camnetsetup_cameras.py: scans,
// prints every entry, and optionally applies new settings to the first camera.
//
//   camnetsetup_probe scan
//   camnetsetup_probe apply <dhcp 0|1> <address> <mask> <gateway>
//
// Prints "interfaces <names, comma-separated>", "camera
// <identity>|<current>|<dhcp>|<address>|<mask>|<gateway>" per entry, "selected <n>", and after an apply
// "applied <0|1>" and "cameras <n>" (the list as the apply left it). Every wait is bounded; a job that does
// not end fails the probe with status 2.
#include "CamNetSetupModel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kJobTimeoutMs = 60000;

template <class Signal>
bool WaitFor(CamNetSetupModel& model, Signal signal, bool (CamNetSetupModel::*busy)() const) {
    if (!(model.*busy)())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&model, signal, &loop, [&] {
        if (!(model.*busy)())
            loop.quit();
    });
    timer.start(kJobTimeoutMs);
    loop.exec();
    return !(model.*busy)();
}

void PrintEntries(CamNetSetupModel& model) {
    const int selected = model.selectedCamera();
    for (int i = 0; i < model.cameras().size(); ++i) {
        model.setSelectedCamera(i);
        std::printf("camera %s|%s|%d|%s|%s|%s\n", model.cameras()[i].toUtf8().constData(),
                    model.currentIP().toUtf8().constData(), model.dhcpEnabled() ? 1 : 0,
                    model.ipAddress().toUtf8().constData(), model.subnetMask().toUtf8().constData(),
                    model.defaultGateway().toUtf8().constData());
    }
    model.setSelectedCamera(selected);
    std::printf("selected %d\n", model.selectedCamera());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool apply = argc == 6 && std::strcmp(argv[1], "apply") == 0;
    if (!apply && !(argc == 2 && std::strcmp(argv[1], "scan") == 0)) {
        std::fprintf(stderr, "usage: camnetsetup_probe scan | apply <dhcp 0|1> <address> <mask> <gateway>\n");
        return 1;
    }
    std::printf("interfaces %s\n", CamNetSetupModel::ScanInterfaces().join(',').toUtf8().constData());
    CamNetSetupModel model;
    model.scan();
    if (!WaitFor(model, &CamNetSetupModel::scanningChanged, &CamNetSetupModel::scanning)) {
        std::fprintf(stderr, "the scan did not end\n");
        return 2;
    }
    PrintEntries(model);
    if (!apply)
        return 0;
    bool failed = false;
    QObject::connect(&model, &CamNetSetupModel::applyFailed, [&] { failed = true; });
    model.setDhcpEnabled(std::strcmp(argv[2], "1") == 0);
    model.setIpAddress(QString::fromUtf8(argv[3]));
    model.setSubnetMask(QString::fromUtf8(argv[4]));
    model.setDefaultGateway(QString::fromUtf8(argv[5]));
    model.apply();
    if (!model.applying()) {
        std::printf("refused\n");
        return 0;
    }
    if (!WaitFor(model, &CamNetSetupModel::applyingChanged, &CamNetSetupModel::applying)) {
        std::fprintf(stderr, "the apply did not end\n");
        return 2;
    }
    std::printf("applied %d\n", failed ? 0 : 1);
    std::printf("cameras %d scanning %d\n", static_cast<int>(model.cameras().size()),
                model.scanning() ? 1 : 0);
    return 0;
}
