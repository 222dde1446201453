#pragma once
// Radiometric JPEG pictures opened as movies: the movie that the picture carries in its
// radiometric segments (docs/formats/radiometric-jpeg.md), read into memory and opened read-only
// by the type that recognises it.
#include "tyx/file/Export.h"
#include "tyx/file/ImagerFile.h"

namespace tyx::file {

class TYXFILE_EXPORT CRadiometricJpegImagerFile : public IImagerFile {
public:
    CRadiometricJpegImagerFile();
    ~CRadiometricJpegImagerFile() override;

    // Recognised by content only: a JPEG whose radiometric segments hold a complete movie of
    // another type. No file of this type is written.
    TYX_IMAGER_FILE_FORMAT_TESTS(TYX_IMAGER_FILE_STATIC)
    TYX_IMAGER_FILE_FORMAT_MEMBERS(TYX_IMAGER_FILE_OVERRIDE)

    tyx::CString GetName() const override { return "Radiometric JPEG Imager File"; }
    unsigned nPresets() const override;
    unsigned nFramesOfPreset(unsigned preset) const override;
    bool GetSubframeNumbers(unsigned first, unsigned* frames, unsigned char& count,
                            bool requireComplete) override;
    // The name of the embedded movie's type; empty while none is open.
    tyx::CString embeddedName() const;

private:
    tyx::TSharedPtr<IImagerFile> m_movie;
};

} // namespace tyx::file
