#pragma once
// Test doubles for recording to files: a copy filter for the header-row frames that writes whole
// frames and their counters, a Zdq movie type with hooks (a gate that holds a step, failures on
// demand, the sequence numbers of the frames written) registered in place of the library's own,
// and the reduce objects a live source would give.
#include "HeaderRowFilter.h"
#include "HoldGate.h"

#include "tyx/file/ImagerFile.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/ir/Recorder.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace tyx::ir::test {

// Header-row frames whose copy filter writes the whole frame and sets the frame information's
// counter; one pixel type with the counter, one without. Neither carries a time of its own.
inline const tyx::SGuid kCountedPixel(0x7E57F11Eu, 0x0002, 0x0002, 1, 2, 3, 4, 5, 6, 7, 8);
inline const tyx::SGuid kUncountedPixel(0x7E57F11Eu, 0x0003, 0x0002, 1, 2, 3, 4, 5, 6, 7, 8);

class CCopyRowFilter : public CHeaderRowFilter {
public:
    explicit CCopyRowFilter(bool counted) : m_counted(counted) {}
    bool ParseFrame(const void* frame, const tyx::SGuid& type, std::uint16_t width, std::uint16_t height,
                    std::uint32_t frameBytes, const tyx::STypedData& destination,
                    tyx::reduce::CReduceObjectArray& objects, std::uint8_t& preset) const override {
        if (!ParsePreset(frame, type, width, height, frameBytes, preset))
            return false;
        if (destination.data)
            std::memcpy(destination.data, frame, std::size_t{width} * height * 2u);
        if (auto info = objects.GetFrameInfo(preset, true)) {
            info->frameNumber = static_cast<const std::uint16_t*>(frame)[kCounter];
            info->dataValid = true;
        }
        return true;
    }
    bool HasFrameCounter(const tyx::SGuid&) const override { return m_counted; }
    bool HasTime(const tyx::SGuid&) const override { return false; }

    static void Register() {
        static const bool done = [] {
            CHeaderRowFilter::Register();
            bool ok = true;
            const struct {
                tyx::SGuid pixel;
                const char* name;
                std::uint16_t id;
                tyx::reduce::CFilterFactory::CreateFunction create;
            } kinds[] = {
                {kCountedPixel, "CountedRow16", 1,
                 [] { return tyx::reduce::IFilterPtr(new CCopyRowFilter(true)); }},
                {kUncountedPixel, "PlainRow16", 2,
                 [] { return tyx::reduce::IFilterPtr(new CCopyRowFilter(false)); }},
            };
            for (const auto& kind : kinds) {
                tyx::RegisterPixelType(kind.pixel, kind.name, 2, tyx::UInt16, tyx::pixelGrayscale);
                tyx::TArray<tyx::SGuid> types;
                types.push_back(kind.pixel);
                const tyx::SGuid id(0x7E57F11Eu, 0x0004, kind.id, 0, 0, 0, 0, 0, 0, 0, 1);
                ok = tyx::reduce::filterFactory().Register(kind.name, id, kind.create, types) && ok;
            }
            return ok;
        }();
        (void)done;
    }

private:
    bool m_counted;
};

// What the hooked movie type does; the tests set it before a record. Its gate holds the steps
// named below.
struct SFileHooks : SHoldGate {
    std::atomic<bool> failCreate{false};
    std::atomic<bool> failClose{false};
    std::atomic<bool> failWriteOut{false}; // the disk refuses the file's bytes after its close
    std::atomic<long> failFrame{-1};       // the frame (0 on) whose write fails
    std::atomic<long> holdFrame{-1};       // the frame whose write waits at the gate
    std::atomic<bool> holdCreate{false};
    std::vector<std::uint32_t> seqs; // of the frames written, in order
    void Reset() {
        failCreate = false;
        failClose = false;
        failWriteOut = false;
        failFrame = -1;
        holdFrame = -1;
        holdCreate = false;
        std::lock_guard<std::mutex> guard(lock);
        seqs.clear();
        released = false;
    }
    std::vector<std::uint32_t> written() {
        std::lock_guard<std::mutex> guard(lock);
        return seqs;
    }
};

inline SFileHooks& fileHooks() {
    static SFileHooks hooks;
    return hooks;
}

// A file that passes everything on to another but whose Flush fails, as on a full disk.
class CRefusedFlushFile : public tyx::IFile {
public:
    explicit CRefusedFlushFile(tyx::TSharedPtr<tyx::IFile> file) : m_file(std::move(file)) {}
    std::uint32_t Write(const void* data, std::uint32_t count) override { return m_file->Write(data, count); }
    std::uint32_t Read(void* buffer, std::uint32_t count) override { return m_file->Read(buffer, count); }
    std::int64_t GetSize() const override { return m_file->GetSize(); }
    std::int64_t GetPosition() const override { return m_file->GetPosition(); }
    std::int64_t Seek(std::int64_t offset, std::uint32_t origin) override {
        return m_file->Seek(offset, origin);
    }
    bool Flush() override { return false; }
    void Close() override { m_file->Close(); }

private:
    tyx::TSharedPtr<tyx::IFile> m_file;
};

class CHookedZdqFile : public tyx::file::CZDQImagerFile {
public:
    using tyx::file::CZDQImagerFile::Create;
    bool Create(tyx::TSharedPtr<tyx::IFile> file, tyx::reduce::CReduceObjectArray& objects,
                unsigned flags) override {
        SFileHooks& h = fileHooks();
        if (h.holdCreate.load())
            h.Wait();
        if (h.failCreate.load())
            return false;
        return CZDQImagerFile::Create(file, objects, flags);
    }
    bool PutFrame(const void* samples, unsigned char preset,
                  tyx::reduce::CReduceObjectArray& objects) override {
        SFileHooks& h = fileHooks();
        const long k = m_frame++;
        if (k == h.holdFrame.load())
            h.Wait();
        if (k == h.failFrame.load())
            return false;
        if (!CZDQImagerFile::PutFrame(samples, preset, objects))
            return false;
        std::lock_guard<std::mutex> guard(h.lock);
        h.seqs.push_back(SeqOf(static_cast<const unsigned char*>(samples)));
        return true;
    }
    bool PutFrame(const void* data, std::uint32_t size) override {
        return CZDQImagerFile::PutFrame(data, size);
    }
    bool Close() override {
        const bool closed = CZDQImagerFile::Close();
        return closed && !fileHooks().failClose.load();
    }
    // With failWriteOut, the file handed over for its write-out reports that the disk refused it.
    bool CloseForWriteOut(tyx::TSharedPtr<tyx::IFile>& file) override {
        const bool closed = CZDQImagerFile::CloseForWriteOut(file);
        if (closed && file && fileHooks().failWriteOut.load())
            file = tyx::TSharedPtr<tyx::IFile>(new CRefusedFlushFile(file));
        return closed;
    }

    // Takes the place of the library's Zdq type for new files, once per process.
    static void Register() {
        static const bool done = [] {
            tyx::file::CImagerFileFactory& factory = tyx::file::imagerFileFactory();
            factory.Unregister("Zdq Imager File");
            return factory.Register(
                "Zdq Imager File", []() -> tyx::file::IImagerFile* { return new CHookedZdqFile; },
                [](tyx::file::IImagerFile* file) { delete file; }, &CZDQImagerFile::CanOpen,
                &CZDQImagerFile::CanOpenFile, &CZDQImagerFile::CanCreate,
                [](unsigned) { return tyx::CString(".zdq"); }, [](unsigned) { return true; });
        }();
        (void)done;
    }

private:
    long m_frame = 0;
};

// The reduce objects of a live source for UInt16 frames of this size.
inline void MakeSourceObjects(tyx::reduce::CReduceObjectArray& objects, std::uint16_t width,
                              std::uint16_t height) {
    auto info = objects.GetSourceInfo(true);
    info->dataType = tyx::UInt16;
    info->imageWidth = width;
    info->imageHeight = height;
    info->valid = true;
}

} // namespace tyx::ir::test
