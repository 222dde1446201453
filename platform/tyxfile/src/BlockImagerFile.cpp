// The members that the Zdq and qfmov movies share, over their block-container state.
#include "tyx/file/BlockImagerFile.h"

#include "MovieFile.h"

namespace tyx::file {

bool CBlockImagerFile::Open(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned flags) {
    Close();
    if (!m_movie->OpenByName(fileSystem, path,
                             [&](tyx::TSharedPtr<tyx::IFile> file) { return Open(file, flags); }))
        return false;
    m_path = path;
    return true;
}

bool CBlockImagerFile::isOpen() const {
    return m_movie->open;
}

bool CBlockImagerFile::CanUpdateReduceObject(const tyx::SGuid& typeID) const {
    return m_movie->CanUpdate(typeID);
}

bool CBlockImagerFile::UpdateReduceObject(tyx::TSharedPtr<tyx::reduce::IReduceObject> object) {
    if (!m_movie->UpdateRecord(m_path, m_objects, object))
        return false;
    BlocksChanged();
    return true;
}

bool CBlockImagerFile::RemoveReduceObject(const tyx::SGuid& typeID, int preset) {
    if (!m_movie->RemoveRecord(m_path, m_objects, typeID, preset))
        return false;
    BlocksChanged();
    return true;
}

} // namespace tyx::file
