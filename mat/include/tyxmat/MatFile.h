#pragma once
// A movie of the movie service as a read-only file: its bytes are the movie's frames one after
// the other, each fetched into the movie's shared memory on demand.
#include "tyx/File.h"
#include "tyxmat/Export.h"
#include "tyxmat/LocalSocket.h"
#include "tyxmat/MatClient.h"

#include <cstdint>

namespace tyx::mat {

class CMatInterface;

class TYXMAT_EXPORT CMatFile : public tyx::IFile {
public:
    // Opens the movie on the service and attaches to its shared memory. When either fails, or
    // the mapping cannot hold one frame, the file reads as empty.
    CMatFile(CMatInterface* fileSystem, CMatClient* client, unsigned fileId, tyx::CString name,
             unsigned short width, unsigned short height, unsigned long long numFrames);
    ~CMatFile() override;

    tyx::CString filename() const override { return m_name; }
    tyx::IFileSystem* fileSystem() const override;
    std::uint32_t Write(const void* data, std::uint32_t count) override;
    std::uint32_t Read(void* buffer, std::uint32_t count) override;
    std::int64_t GetSize() const override { return m_fileSize; }
    std::int64_t GetPosition() const override { return m_position; }
    std::int64_t Seek(std::int64_t offset, std::uint32_t origin) override;
    bool SetSize(std::int64_t size) override;
    bool Flush() override;
    void Close() override;
    // CloseMovie's answer of the last Close.
    bool CloseMovie();
    bool canRead() const override { return true; }
    bool canWrite() const override { return false; }

    std::int64_t frameSize() const { return m_frameSize; }

private:
    CMatInterface* m_fileSystem;
    CMatClient* m_client;
    unsigned m_fileId;
    std::int64_t m_fileSize = 0;
    std::int64_t m_position = 0;
    std::int64_t m_frameSize;
    tyx::CString m_name;
    CSharedMemory m_memory;
    std::int64_t m_loadedFrame = -1;
};

} // namespace tyx::mat
