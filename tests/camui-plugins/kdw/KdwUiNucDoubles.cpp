// The bodies of the camera of the NUC store of KdwUiNucDoubles.h, compiled once for the test programs.
#include "KdwUiNucDoubles.h"

namespace tyx::cam::test {

// Plays a camera's NUC store out of in-memory containers and scripted fields. Apart from
// GetNUCFileInfo and the two transfers, the overrides call the base mock first and write their
// scripted answer only when it returns 0, which is how a failure from the constructor's hook
// reaches the caller with the outputs untouched here. File bytes sit in files under Key("nuc",
// name), while descriptions, listing times and factory marks are separate containers under the
// plain name, so each is looked up on its own.
CKdwUiNucCamera::~CKdwUiNucCamera() = default;

CKdwUiNucCamera::CKdwUiNucCamera() {
    // The gate comes before the failures lookup, so a call held at the gate sees the failures as
    // they stand once it is let through.
    SetHook([this](const ::kdw::test::SMockCall& call) -> std::uint32_t {
        gate.Pass(call.operation);
        return failures.count(call.operation) ? 1u : 0u;
    });
}

void CKdwUiNucCamera::AddNuc(const std::string& name, std::string bytes, unsigned short width,
                             unsigned short height, unsigned int integrationWidth) {
    files[Key("nuc", name.c_str())] = std::move(bytes);
    kdwSNUCInfo info{};
    // The defaults go in before the three fields below, which would otherwise be overwritten.
    kdwDefaultNUCInfo(&info);
    info.windowWidth = width;
    info.windowHeight = height;
    info.integrationWidth = integrationWidth;
    descriptions[name] = info;
}

bool CKdwUiNucCamera::HoldsNuc(const std::string& name) const {
    return files.count(Key("nuc", name.c_str())) != 0;
}

int CKdwUiNucCamera::Count(const std::string& operation) const {
    int count = 0;
    for (const ::kdw::test::SMockCall& call : Calls())
        count += call.operation == operation ? 1 : 0;
    return count;
}

std::uint32_t CKdwUiNucCamera::ListNUCs(tyx::TArray<kdwSDirEntry>& list) {
    if (const std::uint32_t result = CKDWSDKMock::ListNUCs(list))
        return result;
    // Cleared only after the base has succeeded, so a scripted failure leaves the caller's list as
    // it was.
    list.clear();
    std::vector<std::string> names = listingOrder;
    if (names.empty()) {
        for (const auto& [key, bytes] : files) {
            // files can hold other kinds of entry, so only keys starting with "nuc:" count;
            // dropping those 4 characters turns "nuc:flat" into "flat".
            if (key.rfind("nuc:", 0) == 0)
                names.push_back(key.substr(4));
        }
    }
    for (const std::string& name : names) {
        kdwSDirEntry entry;
        entry.name = name.c_str();
        const auto file = files.find(Key("nuc", name.c_str()));
        // A name from listingOrder needs no stored file: it is still listed, with size 0.
        entry.size = file == files.end() ? 0 : std::uint32_t(file->second.size());
        const auto time = listingTimes.find(name);
        entry.timeLastModified = time == listingTimes.end() ? 0 : time->second;
        list.push_back(entry);
    }
    return 0;
}

std::uint32_t CKdwUiNucCamera::QueryNUCInfo(const char* name, kdwSNUCInfo* info) {
    return Describe(CKDWSDKMock::QueryNUCInfo(name, info), name, info);
}

std::uint32_t CKdwUiNucCamera::QueryNUCBasicInfo(const char* name, kdwSNUCInfo* info) {
    return Describe(CKDWSDKMock::QueryNUCBasicInfo(name, info), name, info);
}

std::uint32_t CKdwUiNucCamera::GetNUCFileInfo(const char* name, unsigned int* size,
                                              unsigned long long* time) {
    if (failures.count("GetNUCFileInfo"))
        return 1;
    return CKdwTransferMock::GetNUCFileInfo(name, size, time);
}

std::uint32_t CKdwUiNucCamera::GetNUCFreeSpace(unsigned long long* bytes) {
    return Put(CKDWSDKMock::GetNUCFreeSpace(bytes), bytes, freeSpace);
}

std::uint32_t CKdwUiNucCamera::ClocksToMilliseconds(unsigned int clocks, double* milliseconds) {
    return Put(CKDWSDKMock::ClocksToMilliseconds(clocks, milliseconds), milliseconds,
               clocks / kClocksPerMillisecond);
}

std::uint32_t CKdwUiNucCamera::ClocksToHertz(unsigned int clocks, double* hertz) {
    // 5000 clocks give 1000.0 * 1000.0 / 5000 = 200 Hz; 0 clocks answer 0.0 instead of dividing by
    // zero.
    return Put(CKDWSDKMock::ClocksToHertz(clocks, hertz), hertz,
               clocks ? kClocksPerMillisecond * 1000.0 / clocks : 0.0);
}

std::uint32_t CKdwUiNucCamera::NUCExists(const char* name) {
    if (const std::uint32_t result = CKDWSDKMock::NUCExists(name))
        return result;
    return HoldsNuc(name) ? 0 : kMissing;
}

std::uint32_t CKdwUiNucCamera::IsFactoryNUC(const char* name, bool* factory) {
    return Put(CKDWSDKMock::IsFactoryNUC(name, factory), factory, factoryNucs.count(name) != 0);
}

std::uint32_t CKdwUiNucCamera::DeleteNUC(const char* name) {
    if (const std::uint32_t result = CKDWSDKMock::DeleteNUC(name))
        return result;
    return files.erase(Key("nuc", name)) ? 0 : kMissing;
}

std::uint32_t CKdwUiNucCamera::RenameNUC(const char* oldName, const char* newName) {
    if (const std::uint32_t result = CKDWSDKMock::RenameNUC(oldName, newName))
        return result;
    const auto found = files.find(Key("nuc", oldName));
    if (found == files.end())
        return kMissing;
    // The bytes are moved out before the erase invalidates found. Erasing before inserting also
    // keeps a rename to the same name working, and an existing newName is overwritten.
    std::string bytes = std::move(found->second);
    files.erase(found);
    files[Key("nuc", newName)] = std::move(bytes);
    return 0;
}

std::uint32_t CKdwUiNucCamera::GetWindow(unsigned char preset, unsigned short* x, unsigned short* y,
                                         unsigned short* width, unsigned short* height) {
    // The preset only reaches the base call; every preset gets the same window at origin 0, 0.
    const std::uint32_t result = CKDWSDKMock::GetWindow(preset, x, y, width, height);
    if (result == 0) {
        *x = 0;
        *y = 0;
        *width = windowWidth;
        *height = windowHeight;
    }
    return result;
}

std::uint32_t CKdwUiNucCamera::GuessNUCSize(unsigned short width, unsigned short height, unsigned int* size) {
    // The default 640 x 512 window gives 1310720 + 1024 = 1311744 bytes, more than the default
    // freeSpace of 1048576. The cast keeps the product unsigned, as two large unsigned shorts
    // would overflow int.
    return Put(CKDWSDKMock::GuessNUCSize(width, height, size), size, unsigned(width) * height * 4u + 1024u);
}

std::uint32_t CKdwUiNucCamera::DownloadNUC(const char* name, tyx::TSharedPtr<tyx::IFile> file,
                                           tyx::delegate<int(unsigned int, unsigned int)> progress) {
    // With stall set on entry, Stall never answers true, so the base transfer is not reached and
    // the call ends in kMissing.
    if (!Stall(progress, unsigned(files[Key("nuc", name)].size())))
        return kMissing;
    return CKdwTransferMock::DownloadNUC(name, file, progress);
}

std::uint32_t CKdwUiNucCamera::UploadNUC(const char* name, tyx::TSharedPtr<tyx::IFile> file,
                                         tyx::delegate<int(unsigned int, unsigned int)> progress) {
    if (!Stall(progress, unsigned(file->GetSize())))
        return kMissing;
    return CKdwTransferMock::UploadNUC(name, file, progress);
}

std::uint32_t CKdwUiNucCamera::Describe(std::uint32_t result, const char* name, kdwSNUCInfo* info) {
    if (result != 0)
        return result;
    const auto found = descriptions.find(name);
    if (found == descriptions.end())
        return kMissing;
    std::memcpy(info, &found->second, sizeof *info);
    return 0;
}

// Neither stalling nor stallStopped is reset here, so a test that stalls twice on one camera has
// to clear them in between. Clearing stall during the wait does not end it, because the flag is
// read only on entry.
bool CKdwUiNucCamera::Stall(const tyx::delegate<int(unsigned int, unsigned int)>& progress, unsigned total) {
    if (!stall)
        return true;
    stalling = true;
    // The limit keeps a test from hanging when the callback never answers non-zero; on that path
    // stallStopped is not set, which tells a timeout from a cancel.
    const auto deadline = std::chrono::steady_clock::now() + kStallLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (progress(0, total) != 0) {
            stallStopped = true;
            return false;
        }
        // One progress question per millisecond, as a slow link reports.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace tyx::cam::test
