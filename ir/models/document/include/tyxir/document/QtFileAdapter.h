#pragma once
// QtFileAdapter presents one Qt file, which it owns, as the core library's tyx::IFile, so that
// readers of the data-reduction library can read files that only Qt reaches (compiled resources).
#include "tyxir/Export.h"

#include "tyx/File.h"

#include <QFile>
#include <QString>

class TYXIR_EXPORT QtFileAdapter : public tyx::IFile {
public:
    // Opens at once with the core library's open mode: the read bit (16) and the write bit (32)
    // together read and write, the read bit alone reads, the write bit alone writes (truncating).
    // A mode with neither bit opens nothing, so no existing file is ever truncated by accident.
    QtFileAdapter(QString path, unsigned int mode);
    ~QtFileAdapter() override;

    bool isOpen() const { return m_file.isOpen(); }

    tyx::CString filename() const override;
    tyx::IFileSystem* fileSystem() const override;
    // A failed transfer answers 0 bytes moved (the interface counts bytes, it has no error value).
    std::uint32_t Write(const void* data, std::uint32_t size) override;
    std::uint32_t Read(void* data, std::uint32_t size) override;
    std::int64_t GetSize() const override;
    std::int64_t GetPosition() const override;
    // Origin 1 from the start, 2 from the current position, 3 from the end; any other origin, or
    // a target before the start, leaves the position. Answers the position after the call.
    std::int64_t Seek(std::int64_t offset, std::uint32_t origin) override;
    bool SetSize(std::int64_t size) override;
    bool Flush() override;
    void Close() override;
    bool canRead() const override;
    bool canWrite() const override;
    bool IsOpen() const override { return isOpen(); }

private:
    QFile m_file;
};
