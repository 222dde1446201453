#include "tyxmat/MatImagerFile.h"

#include "tyx/file/ImagerFile.h"
#include "tyxmat/MatInterface.h"

namespace tyx::mat {

CMatImagerFile::CMatImagerFile() = default;

CMatImagerFile::~CMatImagerFile() {
    Close();
}

bool CMatImagerFile::CanOpen(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned) {
    auto* mat = dynamic_cast<CMatInterface*>(fileSystem);
    return mat && mat->GetInfo(path).exists();
}

bool CMatImagerFile::CanOpenFile(tyx::TSharedPtr<tyx::IFile>) {
    return false;
}

bool CMatImagerFile::Open(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned flags) {
    Close();
    auto* mat = dynamic_cast<CMatInterface*>(fileSystem);
    if (!mat || !mat->GetInfo(path).exists())
        return false;
    constexpr std::uint32_t kReadExisting = tyx::FILE_READ | tyx::FILE_OPEN_EXISTING;
    tyx::TSharedPtr<tyx::IFile> information = mat->OpenFile(path + ":info", kReadExisting);
    tyx::TSharedPtr<tyx::IFile> data = information ? mat->OpenFile(path, kReadExisting) : nullptr;
    if (!information || !data) {
        Close();
        return false;
    }
    if (!tyx::file::CRawImagerFile::Open(data, information, flags)) {
        Close();
        return false;
    }
    return true;
}

namespace {

tyx::file::IImagerFile* createMatImagerFile() {
    return new CMatImagerFile;
}

// Only files of this type are ours to delete.
void destroyMatImagerFile(tyx::file::IImagerFile* file) {
    if (auto* mat = dynamic_cast<CMatImagerFile*>(file))
        delete mat;
}

// Registered once when the library is loaded.
const bool registered = tyx::file::imagerFileFactory().Register(
    "MAT Imager File", &createMatImagerFile, &destroyMatImagerFile, &CMatImagerFile::CanOpen,
    &CMatImagerFile::CanOpenFile, nullptr, nullptr, nullptr);

} // namespace

} // namespace tyx::mat
