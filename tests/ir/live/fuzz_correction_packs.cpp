// Fuzzer of the live source's archive readers: the input is read as a single-correction archive,
// a correction pack and a calibration pack by a live source connected to the fake camera. None
// may crash, hang or allocate by what the archive claims alone.
#include "FakeLiveSource.h"

#include "tyx/FileSystem.h"
#include "tyx/ir/ImageData.h"
#include "tyx/ir/Realtime.h"
#include "tyx/test/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// A read-only file system of one memory file holding the input.
class COneFileSystem : public tyx::CFlatFileSystem {
public:
    COneFileSystem(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    tyx::TSharedPtr<tyx::IFile> OpenFile(const tyx::CString&, std::uint32_t mode) override {
        if ((mode & tyx::FILE_WRITE) != 0)
            return {};
        auto* file = new tyx::CMemFile();
        file->Attach(static_cast<const void*>(m_data), m_size);
        return tyx::TSharedPtr<tyx::IFile>(file);
    }
    bool FileExists(const tyx::CString&) override { return true; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

// The settings folder outlives the live source (which is never destroyed) and is removed when the
// fuzzer exits.
const tyx::test::CTempDir& Root() {
    static const tyx::test::CTempDir root("tyxir-fuzz-corrections");
    return root;
}

struct SLive {
    tyx::SImageData image;
    tyx::ir::CRealtime realtime{&image, nullptr, nullptr};
    bool connected = false;
    SLive() {
        realtime.setSettingsDir(Root().path().c_str());
        connected = tyx::ir::test::CRegistry::Ready() && realtime.Connect(tyx::ir::test::FakeInfo());
    }
};

SLive& Live() {
    static SLive* live = new SLive; // kept until exit: the fuzzer never returns normally
    return *live;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SLive& live = Live();
    if (!live.connected)
        return 0;
    COneFileSystem fs(data, size);
    live.realtime.LoadCorrection(&fs, "input.xnuc", 0, true);
    live.realtime.LoadCorrectionPack(&fs, "input.zip");
    live.realtime.LoadCalibrationPack(&fs, "input.zip");
    return 0;
}
