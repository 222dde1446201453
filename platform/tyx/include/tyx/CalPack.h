#pragma once
// A calibration pack: a ZIP archive that holds a user calibration and up to eight NUC files,
// one per preset. Members: "calpack.saf" (a tag file naming the pack's format), "cal.rcal" (the
// calibration in its native form) and "nuc0.nuc" … "nuc7.nuc" (the NUC files), each present
// only when the pack holds it.
#include "tyx/Export.h"
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/NucFile.h"
#include "tyx/RCalFile.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"

#include <memory>

namespace tyx {

class TYX_EXPORT CCalPack {
public:
    static constexpr int kPresetCount = 8;

    CCalPack();
    CCalPack(const CCalPack& other);
    CCalPack& operator=(const CCalPack& other);
    ~CCalPack();

    // Whether the file is a ZIP archive with the pack's marker member.
    static bool IsCalPack(IFileSystem* fs, const CString& path);

    // Replaces the content with the pack's; false (content kept) for a file that is not a
    // whole pack or has a damaged member.
    bool Load(IFileSystem* fs, const CString& path);
    bool Load(TSharedPtr<IFile> file);
    bool Save(IFileSystem* fs, const CString& path) const;
    bool Save(TSharedPtr<IFile> file) const;

    // The calibration and the NUC of a preset; null when missing and create is false.
    CRCalFile* cal(bool create);
    CNucFile* nuc(int preset, bool create);
    void RemoveCal();
    void RemoveNuc(int preset);
    // Empties the pack.
    void Clear();

    friend TYX_EXPORT bool operator==(const CCalPack& a, const CCalPack& b);

private:
    std::unique_ptr<CRCalFile> m_cal;
    std::unique_ptr<CNucFile> m_nucs[kPresetCount];
};

} // namespace tyx
