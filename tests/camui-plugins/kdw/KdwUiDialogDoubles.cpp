// The bodies of the state store's camera and the controller whose loads reach the SDK of
// KdwUiDialogDoubles.h, compiled once for the test programs.
#include "KdwUiDialogDoubles.h"

namespace tyx::cam::test {

namespace dialogs {

std::uint32_t CopyText(std::uint32_t result, const std::string& text, char* buffer, int size) {
    if (result == 0 && size > 0) {
        const std::size_t length = std::min(text.size(), std::size_t(size - 1));
        std::memcpy(buffer, text.data(), length);
        buffer[length] = '\0';
    }
    return result;
}

} // namespace dialogs

CKdwUiStateCamera::CKdwUiStateCamera() = default;

CKdwUiStateCamera::~CKdwUiStateCamera() = default;

CKdwUiStateController::CKdwUiStateController() = default;

CKdwUiStateController::~CKdwUiStateController() = default;

void CKdwUiStateCamera::AddState(const std::string& name, std::string bytes) {
    std::lock_guard lock(m_stateLock);
    files[Key("state", name.c_str())] = std::move(bytes);
}

bool CKdwUiStateCamera::HoldsState(const std::string& name) const {
    std::lock_guard lock(m_stateLock);
    return files.count(Key("state", name.c_str())) != 0;
}

std::vector<std::string> CKdwUiStateCamera::Named(const std::string& operation) const {
    std::lock_guard lock(m_stateLock);
    std::vector<std::string> found;
    for (const auto& [name, argument] : m_named)
        if (name == operation)
            found.push_back(argument);
    return found;
}

std::uint32_t CKdwUiStateCamera::GetStateName(char* buffer, int size) {
    const std::uint32_t result = CKdwUiNucCamera::GetStateName(buffer, size);
    std::lock_guard lock(m_stateLock);
    return dialogs::CopyText(result, currentName, buffer, size);
}

std::uint32_t CKdwUiStateCamera::IsFactoryDefaultState(bool* factory) {
    return Put(CKdwUiNucCamera::IsFactoryDefaultState(factory), factory, factoryState);
}

std::uint32_t CKdwUiStateCamera::ListStates(tyx::TArray<kdwSDirEntry>& list) {
    if (const std::uint32_t result = CKdwUiNucCamera::ListStates(list))
        return result;
    std::lock_guard lock(m_stateLock);
    list.clear();
    std::vector<std::string> names = stateOrder;
    if (names.empty()) {
        for (const auto& [key, bytes] : files)
            if (key.rfind("state:", 0) == 0)
                names.push_back(key.substr(6));
    }
    for (const std::string& name : names) {
        kdwSDirEntry entry;
        entry.name = name.c_str();
        const auto time = stateTimes.find(name);
        entry.timeLastModified = time == stateTimes.end() ? 0 : time->second;
        list.push_back(entry);
    }
    return 0;
}

std::uint32_t CKdwUiStateCamera::StateExists(const char* name) {
    if (const std::uint32_t result = CKdwUiNucCamera::StateExists(name))
        return result;
    return HoldsState(name) ? 0 : kMissing;
}

std::uint32_t CKdwUiStateCamera::SaveStateAs(const char* name) {
    if (const std::uint32_t result = Name("SaveStateAs", name, CKdwUiNucCamera::SaveStateAs(name)))
        return result;
    std::lock_guard lock(m_stateLock);
    files[Key("state", name)] = "saved";
    currentName = name;
    factoryState = false;
    return 0;
}

std::uint32_t CKdwUiStateCamera::SaveState() {
    if (const std::uint32_t result = CKdwUiNucCamera::SaveState())
        return result;
    std::string name;
    {
        std::lock_guard lock(m_stateLock);
        name = currentName;
    }
    return SaveStateAs(name.c_str());
}

std::uint32_t CKdwUiStateCamera::LoadState(const char* name) {
    if (const std::uint32_t result = Name("LoadState", name, CKdwUiNucCamera::LoadState(name)))
        return result;
    std::lock_guard lock(m_stateLock);
    if (!files.count(Key("state", name)))
        return kMissing;
    currentName = name;
    factoryState = false;
    return 0;
}

std::uint32_t CKdwUiStateCamera::DeleteState(const char* name) {
    if (const std::uint32_t result = Name("DeleteState", name, CKdwUiNucCamera::DeleteState(name)))
        return result;
    std::lock_guard lock(m_stateLock);
    return files.erase(Key("state", name)) ? 0 : kMissing;
}

std::uint32_t CKdwUiStateCamera::RenameState(const char* oldName, const char* newName) {
    const std::string pair = std::string(oldName) + ">" + newName;
    if (const std::uint32_t result =
            Name("RenameState", pair.c_str(), CKdwUiNucCamera::RenameState(oldName, newName)))
        return result;
    std::lock_guard lock(m_stateLock);
    const auto found = files.find(Key("state", oldName));
    if (found == files.end())
        return kMissing;
    std::string bytes = std::move(found->second);
    files.erase(found);
    files[Key("state", newName)] = std::move(bytes);
    return 0;
}

std::uint32_t CKdwUiStateCamera::DownloadState(const char* name, tyx::TSharedPtr<tyx::IFile> file,
                                               tyx::delegate<int(unsigned int, unsigned int)> progress) {
    const auto stored = files.find(Key("state", name));
    if (!Stall(progress, stored == files.end() ? 0u : unsigned(stored->second.size())))
        return kMissing;
    return CKdwUiNucCamera::DownloadState(name, file, progress);
}

std::uint32_t CKdwUiStateCamera::UploadState(const char* name, tyx::TSharedPtr<tyx::IFile> file,
                                             tyx::delegate<int(unsigned int, unsigned int)> progress) {
    if (!Stall(progress, unsigned(file->GetSize())))
        return kMissing;
    return CKdwUiNucCamera::UploadState(name, file, progress);
}

std::uint32_t CKdwUiStateCamera::Name(const char* operation, const char* name, std::uint32_t result) {
    std::lock_guard lock(m_stateLock);
    m_named.emplace_back(operation, name ? name : "");
    return result;
}

bool CKdwUiStateController::LoadState(const char* name) {
    return kdwLoadState(handle, name) == 0;
}

bool CKdwUiStateController::LoadFactoryDefaults() {
    return kdwLoadFactoryDefaults(handle) == 0;
}

bool CKdwUiStateController::LoadHardDefaults() {
    return kdwLoadHardDefaults(handle) == 0;
}

} // namespace tyx::cam::test
