// Puts a GenICam back-end, constructed directly and not connected with Init, over a camera's
// GenICam XML and register dump (DumpCamera.h), runs every file-store operation once and prints
// one line per operation with its code and the features it looked up, in order:
//   <operation> <code> <feature> ...
// Usage: kdw_gic_files_probe <xml file> <register dump>. Exit code 1 when the load fails.
#include "DumpCamera.h"
#include "genicam/KDWSDKGenICam.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace gic = tyx::cam::gic;

// The camera behind it, with every look-up by name recorded.
class CLookupLog : public gic::IGenICam {
public:
    // Wraps a camera and passes each call on to it unchanged, so the back-end above behaves as it
    // would without the log.
    explicit CLookupLog(tyx::TSharedPtr<gic::IGenICam> camera) : m_camera(camera) {}
    // Grows with each look-up by name until the caller clears it. Repeated look-ups are kept, in
    // the order they came.
    std::vector<std::string> names;

    // Look-ups by index are passed on without being recorded.
    tyx::TSharedPtr<gic::IFeature> feature(std::uint32_t index) override { return m_camera->feature(index); }
    tyx::TSharedPtr<gic::IFeature> feature(const char* name) override {
        // Recorded before the call is passed on, so names the camera does not have appear too. A
        // null name is logged as an empty one, because a std::string cannot be built from null,
        // but the camera still receives the null.
        names.emplace_back(name ? name : "");
        return m_camera->feature(name);
    }
    std::uint32_t featureCount() override { return m_camera->featureCount(); }
    // Register access goes straight through and leaves no trace in names.
    bool ReadData(std::uint32_t address, void* buffer, std::uint32_t length) override {
        return m_camera->ReadData(address, buffer, length);
    }
    bool WriteData(std::uint32_t address, const void* buffer, std::uint32_t length) override {
        return m_camera->WriteData(address, buffer, length);
    }
    tyx::CString xmlFilename() override { return m_camera->xmlFilename(); }
    const void* xmlRawData() override { return m_camera->xmlRawData(); }
    std::uint64_t xmlRawSize() override { return m_camera->xmlRawSize(); }
    const char* xml() override { return m_camera->xml(); }
    void OnEvent(std::uint16_t event) override { m_camera->OnEvent(event); }

private:
    tyx::TSharedPtr<gic::IGenICam> m_camera;
};

} // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto camera = kdw::test::DumpCameraOfArguments(argc, argv, exitCode);
    if (!camera)
        return exitCode;
    // The plain pointer is kept because names is not part of IGenICam. The shared pointer on the
    // next line owns the object, so log is valid for as long as logged lives and must not be
    // deleted.
    auto* log = new CLookupLog(camera);
    const tyx::TSharedPtr<gic::IGenICam> logged(log);
    CKDWSDKGenICam sdk(logged);
    // Outputs shared by the operations below. They only give the calls somewhere to write and are
    // not printed.
    unsigned size = 0;
    unsigned long long time = 0, bytes = 0;
    tyx::TArray<kdwSDirEntry> entries;
    struct SOperation {
        const char* name;
        std::function<std::uint32_t()> run;
    };
    // The lambdas hold references to sdk and the outputs, so those must outlive this table. The
    // operations run from top to bottom on one camera, which puts CreateDir before the RemoveDir
    // of the same folder.
    const SOperation operations[] = {
        {"FileDelete", [&] { return sdk.FileDelete(1, "a.st"); }},
        {"FileDeleteFactory", [&] { return sdk.FileDelete(5, nullptr); }},
        {"FileRename", [&] { return sdk.FileRename(2, "a.nuc", "b.nuc"); }},
        {"FileGetInfo", [&] { return sdk.FileGetInfo(3, "a.lst", &size, &time); }},
        {"FileExists", [&] { return sdk.FileExists(4, "a.pal"); }},
        {"ListDir", [&] { return sdk.ListDir("/", entries); }},
        {"ListStates", [&] { return sdk.ListStates(entries); }},
        {"ListNUCs", [&] { return sdk.ListNUCs(entries); }},
        {"ListLensStates", [&] { return sdk.DirectoryList(3, nullptr, entries); }},
        {"ListPalettes", [&] { return sdk.ListPalettes(entries); }},
        {"DirectoryFreeSpace", [&] { return sdk.DirectoryFreeSpace(0, "/", &bytes); }},
        {"GetDriveFreeSpace", [&] { return sdk.GetDriveFreeSpace(&bytes); }},
        {"GetNUCFreeSpace", [&] { return sdk.GetNUCFreeSpace(&bytes); }},
        {"CreateDir", [&] { return sdk.CreateDir("/probe"); }},
        {"RemoveDir", [&] { return sdk.RemoveDir("/probe"); }},
    };
    for (const SOperation& operation : operations) {
        // Cleared before each run, so a line shows just the look-ups of its own operation. The
        // first clearing also drops those made while sdk was constructed.
        log->names.clear();
        const std::uint32_t code = operation.run();
        // The code is printed in decimal.
        std::string line = std::string(operation.name) + " " + std::to_string(code);
        for (const std::string& name : log->names)
            line += " " + name;
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
