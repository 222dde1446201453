// The file subtraction filter reads its reference movie through this reader, which forwards to
// the imager-file library's movie reader, so every format that library opens can serve as the
// reference.
#include "tyx/ir/ImagerFileReader.h"

#include "tyx/file/CImagerFile.h"

namespace tyx::ir {

namespace {

class CMovieReader final : public IImagerFileReader {
public:
    bool Open(IFileSystem* fileSystem, const CString& path, int mode) override {
        return m_file.Open(fileSystem, path, static_cast<unsigned>(mode));
    }
    bool isOpen() const override { return m_file.isOpen(); }
    bool SetUnit(EUnit unit, ETempType tempType) override { return m_file.SetUnit(unit, tempType); }
    bool isAbated() const override { return m_file.isAbated(); }
    bool isSuperframing() const override { return m_file.isSuperframing(); }
    bool GetFrame(std::uint32_t index, bool convert) override { return m_file.GetFrame(index, convert); }
    bool GetSuperframe(std::uint32_t index, bool convert) override {
        return m_file.GetSuperframe(index, convert);
    }
    TSharedPtr<ITypedBuffer> final() const override { return m_file.final(); }
    // The filter compares sizes as 16-bit values; larger movies are not frames of a camera.
    std::uint16_t width() const override { return Clamp16(m_file.width()); }
    std::uint16_t height() const override { return Clamp16(m_file.height()); }
    std::uint32_t numFrames() const override { return m_file.numFrames(); }

private:
    static std::uint16_t Clamp16(unsigned v) { return v > 0xFFFFu ? 0xFFFFu : static_cast<std::uint16_t>(v); }

    tyx::file::CImagerFile m_file;
};

} // namespace

TSharedPtr<IImagerFileReader> CreateImagerFileReader() {
    return TSharedPtr<IImagerFileReader>(new CMovieReader());
}

} // namespace tyx::ir
