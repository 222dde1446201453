// The adapter point between the file subtraction filter and the imager-file library. Until that
// library's movie reader (tyx::file::CImagerFile) is available to this build, the reader below
// opens nothing, so a file subtraction filter made by the factory reports failed for any file;
// the adapter replaces it by forwarding each call to CImagerFile.
#include "tyx/ir/ImagerFileReader.h"

namespace tyx::ir {

namespace {

class CUnavailableImagerFileReader final : public IImagerFileReader {
public:
    bool Open(IFileSystem*, const CString&, int) override { return false; }
    bool isOpen() const override { return false; }
    bool SetUnit(EUnit, ETempType) override { return false; }
    bool isAbated() const override { return false; }
    bool isSuperframing() const override { return false; }
    bool GetFrame(std::uint32_t, bool) override { return false; }
    bool GetSuperframe(std::uint32_t, bool) override { return false; }
    TSharedPtr<ITypedBuffer> final() const override { return {}; }
    std::uint16_t width() const override { return 0; }
    std::uint16_t height() const override { return 0; }
    std::uint32_t numFrames() const override { return 0; }
};

} // namespace

TSharedPtr<IImagerFileReader> CreateImagerFileReader() {
    return TSharedPtr<IImagerFileReader>(new CUnavailableImagerFileReader());
}

} // namespace tyx::ir
