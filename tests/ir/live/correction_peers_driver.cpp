// The live source's archives for outside peers to check, and archives of theirs for it to read.
// Usage:
//   correction_peers_driver write <folder>: connects the fake camera and writes, from preset 0
//     (every table) and preset 2 (bad pixels only) and a calibration, "single.xnuc" (preset 0),
//     "pack.zip", "calpack.zip" and the triples "ref0" and "ref2" of the same tables;
//   correction_peers_driver read <xnuc|pack|calpack> <archive> <folder>: loads the archive over
//     corrections of other values, prints "result=1" or "result=0", "kept=1" when preset 0 still
//     has the correction it had before, and writes every loaded preset p as the triple
//     "<folder>/loaded<p>".
#include "FakeLiveSource.h"
#include "TestCorrections.h"

#include "tyx/ir/ImageData.h"
#include "tyx/ir/Realtime.h"
#include "tyx/reduce/ReduceObject.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

namespace {

using tyx::ir::CRealtime;
using CorrectionPtr = tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject>;

// Presets the archives carry, and the tables each has.
struct SPreset {
    std::uint8_t preset;
    std::uint32_t flags;
};
constexpr SPreset kPresets[] = {{0, 7}, {2, 4}};

void Install(CRealtime& realtime, int seed) {
    for (const SPreset& p : kPresets) {
        CorrectionPtr c =
            tyx::ir::test::MakeCorrection(realtime.width(), realtime.height(), p.preset, p.flags, seed);
        realtime.RestoreCorrection(p.preset, c);
    }
}

std::string Fields(tyx::SImageData& image, std::uint8_t preset) {
    tyx::reduce::CReduceObjectsReadLock lock(image.reduceObjects);
    const auto c = image.reduceObjects.GetCorrection(preset, false);
    return c ? tyx::reduce::FieldsToText(*c) : std::string();
}

int Write(CRealtime& realtime, const std::string& dir) {
    tyx::IFileSystem* fs = tyx::fileSystem();
    Install(realtime, 1);
    realtime.SetCalibration(tyx::ir::test::MakeCalibration(25.0));
    const bool ok = realtime.SaveCorrection(fs, (dir + "/single.xnuc").c_str(), 0) &&
                    realtime.SaveCorrectionPack(fs, (dir + "/pack.zip").c_str()) &&
                    realtime.SaveCalibrationPack(fs, (dir + "/calpack.zip").c_str()) &&
                    realtime.SaveCorrection(fs, (dir + "/ref0").c_str(), 0) &&
                    realtime.SaveCorrection(fs, (dir + "/ref2").c_str(), 2);
    std::printf("result=%d\n", ok ? 1 : 0);
    return ok ? 0 : 1;
}

int Read(CRealtime& realtime, tyx::SImageData& image, const std::string& kind, const std::string& archive,
         const std::string& dir) {
    tyx::IFileSystem* fs = tyx::fileSystem();
    Install(realtime, 99);
    const std::string before = Fields(image, 0);
    const tyx::CString path(archive.c_str());
    bool ok = false;
    if (kind == "xnuc")
        ok = realtime.LoadCorrection(fs, path, 0, false);
    else if (kind == "pack")
        ok = realtime.LoadCorrectionPack(fs, path);
    else if (kind == "calpack")
        ok = realtime.LoadCalibrationPack(fs, path);
    else
        return 2;
    std::printf("result=%d\nkept=%d\n", ok ? 1 : 0, Fields(image, 0) == before ? 1 : 0);
    for (int p = 0; p < CRealtime::kPresets; ++p)
        realtime.SaveCorrection(fs, tyx::strprintf("%s/loaded%d", dir.c_str(), p),
                                static_cast<std::uint8_t>(p));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "";
    if (!((mode == "write" && argc == 3) || (mode == "read" && argc == 5)))
        return 2;
    const std::string dir = argv[argc - 1];
    if (!tyx::ir::test::CRegistry::Ready())
        return 3;
    tyx::SImageData image;
    CRealtime realtime(&image, nullptr, nullptr);
    realtime.setSettingsDir((dir + "/settings").c_str());
    if (!realtime.Connect(tyx::ir::test::FakeInfo()))
        return 4;
    const int code = mode == "write" ? Write(realtime, dir) : Read(realtime, image, argv[2], argv[3], dir);
    realtime.Disconnect();
    return code;
}
