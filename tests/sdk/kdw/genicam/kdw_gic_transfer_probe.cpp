// Moves files through the back-end and the adapter's Kdw test camera for a peer that checks the
// bytes with zlib of its own. For each name given, in folder:
//   download: the camera sends <name>.z (a zlib stream the peer made of <name>.raw) as it stands;
//             the probe writes what FileDownload produced to <name>.down;
//   upload:   the probe uploads <name>.raw compressed and writes the bytes the camera accepted (the
//             stream as it crossed the register) to <name>.up.
// Prints one line "<name> <download code> <upload code>" per file; exits 1 on a failed file access.
#include "GicTiming.h"
#include "KdwFileCamera.h"

#include "genicam/KDWSDKGenICam.h"
#include "tyx/File.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool Read(const std::string& path, std::string& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    data.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

bool Write(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s folder name...\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    kdw::test::CCountingTiming timing;
    for (int i = 2; i < argc; ++i) {
        const std::string base = folder + "/" + argv[i];
        std::string raw, stream;
        if (!Read(base + ".raw", raw) || !Read(base + ".z", stream))
            return 1;
        const kdw::test::SKdwFileCamera camera = kdw::test::MakeKdwFileCamera(1, 512, true);
        camera.files->stores[2] = {{"f", static_cast<long long>(raw.size()), 0, 32, raw}};
        camera.files->mangleStream = [&stream](std::string& s) { s = stream; };
        CKDWSDKGenICam sdk(camera.gic);
        if (sdk.Init(0) != 0)
            return 1;
        tyx::TSharedPtr<tyx::CMemFile> down = tyx::CMemFile::Create();
        const std::uint32_t downloaded = sdk.DownloadNUC("f", down, CKDWSDKGenICam::Progress());
        if (!Write(base + ".down", std::string(reinterpret_cast<const char*>(down->data()), down->size())))
            return 1;

        tyx::TSharedPtr<tyx::CMemFile> up = tyx::CMemFile::Create();
        up->Write(raw.data(), static_cast<std::uint32_t>(raw.size()));
        up->SeekToBegin();
        const std::uint32_t uploaded = sdk.UploadNUC("g", up, CKDWSDKGenICam::Progress());
        if (!Write(base + ".up", camera.files->transfer.stream))
            return 1;
        std::printf("%s %u %u\n", argv[i], downloaded, uploaded);
    }
    return 0;
}
