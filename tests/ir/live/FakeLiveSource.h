#pragma once
// What the tests of the live source share over the fake camera: the fakes registered as the only
// camera types, the camera description that names them, and a file system whose writes come up
// short.
#include "FakeCamera.h"

#include "tyx/FileSystem.h"
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/TempDir.h"

#include <utility>

namespace tyx::ir::test {

// The fakes are the only camera types: the plug-in loader looks into an empty folder.
class CRegistry {
public:
    static bool Ready() {
        static CRegistry registry;
        return registry.m_ready;
    }

private:
    CRegistry() : m_folder("tyxir-realtime-plugins") {
        m_ready = m_folder.valid() && tyx::cam::priv::SetPluginDirectoryForTests(m_folder.path().c_str()) &&
                  RegisterFakes() && tyx::cam::interfaces()->getByName(kFakeBoth);
    }
    tyx::test::CTempDir m_folder;
    bool m_ready = false;
};

inline tyx::cam::SCameraInfo FakeInfo(const char* comm = kFakeBoth, const char* video = kFakeBoth) {
    tyx::cam::SCameraInfo info;
    info.controller = kFakeController;
    info.comm.interfaceName = comm;
    info.video.interfaceName = video;
    info.identity = "fake";
    return info;
}

// A file system whose files accept only the first few bytes of every write.
class CShortWriteFileSystem : public tyx::CFileSystem {
public:
    class CFile : public tyx::IFile {
    public:
        explicit CFile(tyx::TSharedPtr<tyx::IFile> inner) : m_inner(std::move(inner)) {}
        std::uint32_t Write(const void* data, std::uint32_t count) override {
            return m_inner->Write(data, count < 8 ? count : 8);
        }
        std::uint32_t Read(void* buffer, std::uint32_t count) override {
            return m_inner->Read(buffer, count);
        }
        std::int64_t GetSize() const override { return m_inner->GetSize(); }
        std::int64_t GetPosition() const override { return m_inner->GetPosition(); }
        std::int64_t Seek(std::int64_t offset, std::uint32_t origin) override {
            return m_inner->Seek(offset, origin);
        }
        void Close() override { m_inner->Close(); }

    private:
        tyx::TSharedPtr<tyx::IFile> m_inner;
    };
    tyx::TSharedPtr<tyx::IFile> OpenFile(const tyx::CString& path, std::uint32_t mode) override {
        tyx::TSharedPtr<tyx::IFile> file = CFileSystem::OpenFile(path, mode);
        if (!file || (mode & tyx::FILE_WRITE) == 0)
            return file;
        return tyx::TSharedPtr<tyx::IFile>(new CFile(file));
    }
};

} // namespace tyx::ir::test
