// Movie files written and read back: every sample type, preset counts, superframing, calibration
// and NUC records, per-frame records, record updates in place and removals (also of movies opened
// by name), extraction and the factory.
#include "tyx/FileSystem.h"
#include "tyx/Log.h"
#include "tyx/file/CImagerFile.h"
#include "tyx/file/QFMOVImagerFile.h"
#include "tyx/file/RawImagerFile.h"
#include "tyx/file/ZDQImagerFile.h"
#include "tyx/reduce/ConvertContext.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/Planck.h"
#include "tyx/reduce/WorkspaceReduceObject.h"
#include "tyx/test/MovieFixture.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tyx::file;
using tyx::reduce::CReduceObjectArray;
using tyx::test::SMovieSpec;

namespace {

// An owning memory file whose bytes the test can take.
tyx::TSharedPtr<tyx::CMemFile> MemFile() {
    return tyx::CMemFile::Create();
}

// Each call makes a separate file, so a reader or an update cannot change the caller's bytes.
// Writing leaves the position at the end, hence the seek back before a reader gets it.
tyx::TSharedPtr<tyx::IFile> CopyOf(const std::vector<std::uint8_t>& bytes) {
    auto file = tyx::CMemFile::Create();
    file->WriteBytes(bytes.data(), bytes.size());
    file->SeekToBegin();
    return tyx::TSharedPtr<tyx::IFile>(file);
}

// Takes the bytes from the start up to the file's size, whatever the current position, so it can
// be used in the middle of a recording.
std::vector<std::uint8_t> BytesOf(tyx::CMemFile& file) {
    return {file.data(), file.data() + file.size()};
}

// The checks are EXPECT and not ASSERT because a fatal assertion returns without a value, which a
// function with a result cannot do. The bytes are taken after Close, so they include what Close
// writes.
template <class T> std::vector<std::uint8_t> WriteMovie(const SMovieSpec& spec) {
    auto memory = MemFile();
    auto header = tyx::test::MakeHeader(spec);
    T writer;
    EXPECT_TRUE(writer.Create(tyx::TSharedPtr<tyx::IFile>(memory), header, 0));
    EXPECT_TRUE(tyx::test::WriteFrames(writer, header, spec));
    EXPECT_TRUE(writer.Close());
    return BytesOf(*memory);
}

// Log lines written while an object lives.
class CLogCapture {
public:
    CLogCapture() {
        tyx::logger().setEcho(false);
        // The listener holds this, so the object must stay where it was made until the destructor
        // has removed the listener.
        m_id = tyx::logger().AddListener([this](const tyx::CString& line) { lines += line.str() + "\n"; });
    }
    ~CLogCapture() {
        tyx::logger().RemoveListener(m_id);
        // Echo is switched on whatever it was before, so when two captures overlap the first one
        // to end brings the echo back.
        tyx::logger().setEcho(true);
    }
    std::string lines;

private:
    int m_id = 0;
};

// The ASSERTs leave only this function. A caller goes on after a failure, which is why the callers
// set a trace with the format or type under test.
template <class T> void CheckMovie(T& reader, const SMovieSpec& spec) {
    ASSERT_EQ(reader.nFrames(), spec.frames);
    EXPECT_EQ(reader.xPixels(), spec.width);
    EXPECT_EQ(reader.yPixels(), spec.height);
    EXPECT_EQ(reader.GetDaType(), spec.type);
    EXPECT_EQ(reader.IsSuperframing(), spec.superframing);
    EXPECT_EQ(reader.nPresets(), spec.presets);
    auto header = tyx::test::MakeHeader(spec);
    for (const auto& object : header) {
        // Looked up by type and preset together, since a header with several presets may hold a
        // record of one type for more than one of them.
        auto stored = reader.reduceObjects().GetObjectOfType(object->typeID(), object->preset());
        ASSERT_TRUE(stored) << tyx::CGUID::ToString(object->typeID()).c_str();
        EXPECT_TRUE(stored->Equals(*object)) << tyx::CGUID::ToString(object->typeID()).c_str();
    }
    std::vector<std::uint8_t> samples(spec.width * spec.height * tyx::DataTypeSize(spec.type));
    for (unsigned f = 0; f < spec.frames; ++f) {
        // 99 is outside the presets used here, at most four, so a reader that leaves the value
        // untouched fails the comparison below.
        unsigned char preset = 99;
        CReduceObjectArray objects;
        ASSERT_TRUE(reader.GetFrame(samples.data(), f, preset, objects)) << f;
        EXPECT_EQ(samples, tyx::test::FrameBytes(spec, f)) << f;
        EXPECT_EQ(preset, tyx::test::PresetOf(spec, f));
        EXPECT_EQ(reader.GetPreset(f), tyx::test::PresetOf(spec, f));
        auto info = objects.GetFrameInfo(preset, false);
        ASSERT_TRUE(info) << f;
        EXPECT_EQ(info->frameNumber, 1000u + f);
        // The time advances by 100000 per frame: frame 3 has to read the base value plus 300000.
        EXPECT_EQ(info->time.GetTimestamp(0), 637000000000000000ULL + f * 100000ULL);
        // Odd frames carry the value, alternating: 1 open, 3 closed, 5 open, 7 closed. Even frames
        // must have none, so what frame 1 stored may not show up again at frame 2.
        if (f % 2) {
            ASSERT_NE(info->extra.find("Shutter"), nullptr) << f;
            EXPECT_STREQ(info->extra.find("Shutter")->value.c_str(), f % 4 == 1 ? "open" : "closed");
        } else {
            EXPECT_EQ(info->extra.nValues(), 0u);
        }
        // Frame 3 alone has 0.5 and frame 4 must be back at 0.95: a record stored for one frame
        // may not carry over to those after it.
        EXPECT_FLOAT_EQ(objects.GetObjectParameters(false)->emissivity, f == 3 ? 0.5f : 0.95f) << f;
    }
    // Counts the frames of preset p when the presets take turns, rounding up for the first ones.
    // With 7 frames and 2 presets, preset 0 has (7 + 1 - 0) / 2 = 4 and preset 1 has (7 + 1 - 1) /
    // 2 = 3.
    for (unsigned p = 0; p < spec.presets; ++p)
        EXPECT_EQ(reader.nFramesOfPreset(p), (spec.frames + spec.presets - 1 - p) / spec.presets);
    unsigned numbers[8];
    unsigned char count = 0;
    // The group that holds frame 0 is frames 0 to presets - 1 with superframing and frame 0 alone
    // without it, so the numbers equal their index in both cases.
    ASSERT_TRUE(reader.GetSubframeNumbers(0, numbers, count, false));
    EXPECT_EQ(count, spec.superframing ? spec.presets : 1u);
    for (unsigned i = 0; i < count; ++i)
        EXPECT_EQ(numbers[i], i);
    // The first frame number past the end has to be refused, not clamped to the last frame.
    EXPECT_FALSE(reader.GetSubframeNumbers(spec.frames, numbers, count, false));
}

const tyx::EDataType kTypes[] = {tyx::Int8,  tyx::UInt8,  tyx::Int16, tyx::UInt16, tyx::Int32, tyx::UInt32,
                                 tyx::Int64, tyx::UInt64, tyx::Flt32, tyx::Flt64,  tyx::RGB24, tyx::RGB48};

} // namespace

// Twelve sample types by five settings of presets and superframing give 60 movies for each format.
// Each reader works on a copy of finished bytes, so nothing can come from the writer's memory.
TEST(MovieFiles, ZdqAndQfmovRoundTripEveryTypePresetCountAndSuperframing) {
    for (tyx::EDataType type : kTypes)
        for (unsigned presets : {1u, 2u, 4u})
            for (bool superframing : {false, true}) {
                // A superframe of one preset would be a single frame, so this pair is left out.
                if (superframing && presets == 1)
                    continue;
                SMovieSpec spec;
                spec.type = type;
                spec.presets = presets;
                spec.superframing = superframing;
                SCOPED_TRACE(std::string(tyx::DataTypeToString(type).c_str()) + " presets " +
                             std::to_string(presets) + (superframing ? " superframing" : ""));
                {
                    CZDQImagerFile reader;
                    ASSERT_TRUE(reader.Open(CopyOf(WriteMovie<CZDQImagerFile>(spec)), 2));
                    CheckMovie(reader, spec);
                    // The stored form of a plain frame is its samples.
                    std::vector<std::uint8_t> stored(reader.GetStoredFrameSize());
                    // This overload gives the frame as it lies in the file, without preset or
                    // records, and the buffer must hold GetStoredFrameSize bytes.
                    ASSERT_TRUE(reader.GetFrame(stored.data(), 5u));
                    EXPECT_EQ(stored, tyx::test::FrameBytes(spec, 5));
                }
                {
                    CQFMOVImagerFile reader;
                    ASSERT_TRUE(reader.Open(CopyOf(WriteMovie<CQFMOVImagerFile>(spec)), 2));
                    CheckMovie(reader, spec);
                }
            }
}

// Pins the numbers of the file layout for the default movie of 7 by 5 pixels of 16 bits, so that a
// change of the format shows even when writer and reader change together.
TEST(MovieFiles, ZdqPixelsBlockLayout) {
    SMovieSpec spec;
    CZDQImagerFile reader;
    ASSERT_TRUE(reader.Open(CopyOf(WriteMovie<CZDQImagerFile>(spec)), 2));
    SPixelsHeader header;
    ASSERT_TRUE(reader.GetPixelsHeader(header));
    EXPECT_EQ(header.structSize, 512u);
    EXPECT_EQ(header.pixelType, tyx::pixelUInt16);
    EXPECT_EQ(header.packedSize, 7u * 5u * 2u);
    // The 32 bytes are the one frame block of basic information: 70 bytes of samples and 32 make
    // 102 per frame.
    EXPECT_EQ(header.totalFrameSize, header.packedSize + 32u);
    tyx::TArray<SFrameBlockEntry> entries;
    ASSERT_TRUE(reader.GetFrameBlocks(entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].type, kBasicFrameInfoBlockID);
    std::uint8_t basic[32];
    ASSERT_TRUE(reader.GetFrameBlock(basic, sizeof basic, kBasicFrameInfoBlockID, 2));
    std::uint64_t counter;
    // Copied out byte by byte because the counter starts at offset 9, where a 64-bit read through
    // a pointer would not be aligned. Frame 2 holds 1000 + 2.
    std::memcpy(&counter, basic + 9, 8);
    EXPECT_EQ(counter, 1002u);
    // Blocks: records, pixels, per-frame records, end.
    const auto& blocks = reader.blocks();
    ASSERT_GE(blocks.size(), 3u);
    EXPECT_EQ(blocks[blocks.size() - 1].typeID, kEndBlockID);
    // The pixels block and free space are exempt from the checksum flag. The other blocks have to
    // carry it.
    for (const auto& block : blocks)
        if (block.typeID != kPixelsBlockID && !block.isFree()) {
            EXPECT_EQ(block.flags & kBlockHasCRC, kBlockHasCRC) << block.name.c_str();
        }
}

TEST(MovieFiles, RecordUpdateInPlaceShorterAndLonger) {
    SMovieSpec spec;
    for (int format = 0; format < 2; ++format) {
        SCOPED_TRACE(format ? "qfmov" : "zdq");
        auto bytes = format ? WriteMovie<CQFMOVImagerFile>(spec) : WriteMovie<CZDQImagerFile>(spec);
        auto file = CopyOf(bytes);
        // Both arms need one common type for the conditional expression, so the first is cast to
        // the base class and the second converts to it.
        std::unique_ptr<IImagerFile> movie(format ? static_cast<IImagerFile*>(new CQFMOVImagerFile)
                                                  : new CZDQImagerFile);
        ASSERT_TRUE(movie->Open(file, 2));
        // This is the movie's own record. The updates below work on copies of it, so a new value
        // can reach the movie only through UpdateReduceObject.
        auto params = movie->reduceObjects().GetObjectParameters(false);
        ASSERT_TRUE(params);
        const auto sizeBefore = file->GetSize();
        // Same text length: the new record is written whole before the old one is freed, so the
        // file grows by one block even so.
        tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject> same(
            new tyx::reduce::CObjectParametersReduceObject(*params));
        same->emissivity = 0.85f;
        ASSERT_TRUE(movie->CanUpdateReduceObject(same->typeID()));
        ASSERT_TRUE(movie->UpdateReduceObject(tyx::TSharedPtr<tyx::reduce::IReduceObject>(same)));
        EXPECT_GT(file->GetSize(), sizeBefore);
        // A record of a new kind goes in before the end block.
        tyx::TSharedPtr<tyx::reduce::IReduceObject> fov(
            tyx::reduce::reduceObjectFactory().Create(tyx::reduce::CFOVReduceObject::classTypeID()));
        ASSERT_TRUE(fov);
        fov->valid = true;
        ASSERT_TRUE(movie->UpdateReduceObject(fov));
        // The bound is still the size at opening, so this asks for no growth over the first
        // update.
        EXPECT_GT(file->GetSize(), sizeBefore);
        // Longer text than the old record: the old block becomes free space.
        tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject> longer(
            new tyx::reduce::CObjectParametersReduceObject(*same));
        // Both values need many digits as text, which makes this record longer than the one with
        // 0.85.
        longer->emissivity = 0.123456789f;
        longer->distance = 1234.56789f;
        ASSERT_TRUE(movie->UpdateReduceObject(tyx::TSharedPtr<tyx::reduce::IReduceObject>(longer)));
        // Shorter again.
        ASSERT_TRUE(movie->UpdateReduceObject(tyx::TSharedPtr<tyx::reduce::IReduceObject>(same)));
        // A preset of -1 stands for every preset.
        ASSERT_TRUE(movie->RemoveReduceObject(tyx::reduce::CFOVReduceObject::classTypeID(), -1));
        movie->Close();

        // The second movie reads through the same handle, which the first one left at some other
        // position. A fresh object sees only what reached the file.
        file->SeekToBegin();
        std::unique_ptr<IImagerFile> again(format ? static_cast<IImagerFile*>(new CQFMOVImagerFile)
                                                  : new CZDQImagerFile);
        ASSERT_TRUE(again->Open(file, 2));
        EXPECT_FLOAT_EQ(again->reduceObjects().GetObjectParameters(false)->emissivity, 0.85f);
        EXPECT_FALSE(
            again->reduceObjects().HasObjectOfType(tyx::reduce::CFOVReduceObject::classTypeID(), true));
        std::vector<std::uint8_t> samples(spec.width * spec.height * 2);
        // The updates move and free blocks around the frames, so each frame is compared to show
        // that its samples were neither moved from under the index nor overwritten.
        for (unsigned f = 0; f < spec.frames; ++f) {
            unsigned char preset;
            CReduceObjectArray objects;
            ASSERT_TRUE(again->GetFrame(samples.data(), f, preset, objects));
            EXPECT_EQ(samples, tyx::test::FrameBytes(spec, f));
        }
    }
}

namespace {

// A handle on bytes that a file system of the test holds: a name, a position of its own, and
// writes only when it was opened for them.
class CNamedMemFile : public tyx::IFile {
public:
    // The bytes are shared with the file system and with other handles on the same path. Name,
    // position, open state and the right to write belong to this handle alone.
    CNamedMemFile(tyx::TSharedPtr<tyx::CMemFile> bytes, const tyx::CString& name, bool writable)
        : m_bytes(bytes), m_name(name), m_writable(writable) {}

    tyx::CString filename() const override { return m_name; }
    std::uint32_t Read(void* buffer, std::uint32_t count) override {
        if (!m_open)
            return 0;
        // The shared file has a single position that another handle may have moved, so each
        // transfer first seeks to this handle's own and then keeps where it ended.
        m_bytes->Seek(m_position, tyx::SEEK_FROM_BEGIN);
        const std::uint32_t n = m_bytes->Read(buffer, count);
        m_position = m_bytes->GetPosition();
        return n;
    }
    std::uint32_t Write(const void* data, std::uint32_t count) override {
        // Refuses by returning 0 bytes and leaves the shared bytes and the position alone, both
        // for a read-only handle and after Close.
        if (!canWrite())
            return 0;
        m_bytes->Seek(m_position, tyx::SEEK_FROM_BEGIN);
        const std::uint32_t n = m_bytes->Write(data, count);
        m_position = m_bytes->GetPosition();
        return n;
    }
    std::int64_t GetSize() const override { return m_bytes->GetSize(); }
    std::int64_t GetPosition() const override { return m_position; }
    std::int64_t Seek(std::int64_t offset, std::uint32_t origin) override {
        // An unknown origin gives a base of -1, which the test below rejects. A target before the
        // start is rejected too: at position 10, an offset of -20 from the current position leaves
        // it at 10. Targets past the end are accepted.
        const std::int64_t base = origin == tyx::SEEK_FROM_BEGIN     ? 0
                                  : origin == tyx::SEEK_FROM_CURRENT ? m_position
                                  : origin == tyx::SEEK_FROM_END     ? GetSize()
                                                                     : -1;
        if (base >= 0 && base + offset >= 0)
            m_position = base + offset;
        return m_position;
    }
    bool SetSize(std::int64_t size) override { return canWrite() && m_bytes->SetSize(size); }
    // Closes this handle only. The bytes stay with the file system, so the movie can be opened
    // again by name.
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    // Depends on the open state as well, so Write and SetSize need no check of their own for a
    // closed handle.
    bool canWrite() const override { return m_open && m_writable; }

private:
    tyx::TSharedPtr<tyx::CMemFile> m_bytes;
    tyx::CString m_name;
    bool m_writable;
    bool m_open = true;
    std::int64_t m_position = 0;
};

// Files held in memory under their paths; a file opened without FILE_WRITE cannot be written.
class CMemoryFileSystem : public tyx::CFlatFileSystem {
public:
    // Stores a copy under the path. Putting a second file there replaces the entry, while handles
    // opened earlier keep the old bytes through their shared pointer.
    void Put(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        auto file = MemFile();
        file->WriteBytes(bytes.data(), bytes.size());
        m_files[path] = file;
    }
    // A path that was never put throws from at, which fails the test instead of comparing empty
    // bytes.
    std::vector<std::uint8_t> Bytes(const std::string& path) { return BytesOf(*m_files.at(path)); }
    tyx::TSharedPtr<tyx::IFile> OpenFile(const tyx::CString& path, std::uint32_t mode) override {
        auto found = m_files.find(path.str());
        // An unknown path gives an empty pointer even in a writing mode: no file is ever created
        // here, so a movie can write only to what the test has put.
        if (found == m_files.end())
            return {};
        // Each opening makes a new handle at position 0 over the same bytes, so what one handle
        // writes is seen by the next.
        return tyx::TSharedPtr<tyx::IFile>(
            new CNamedMemFile(found->second, path, (mode & tyx::FILE_WRITE) != 0));
    }

private:
    std::map<std::string, tyx::TSharedPtr<tyx::CMemFile>> m_files;
};

struct SFormat {
    const char* name;
    const char* path; // of the movie on a file system of the test
    // Plain function pointers, filled from an instance of WriteMovie and a lambda that captures
    // nothing, let one loop run the same steps for both formats.
    std::vector<std::uint8_t> (*write)(const SMovieSpec&);
    // The caller owns the new object. The tests put it into a unique_ptr straight away.
    IImagerFile* (*make)();
};
const SFormat kFormats[] = {
    {"zdq", "/movies/take.zdq", WriteMovie<CZDQImagerFile>,
     []() -> IImagerFile* { return new CZDQImagerFile; }},
    {"qfmov", "/movies/take.qfmov", WriteMovie<CQFMOVImagerFile>,
     []() -> IImagerFile* { return new CQFMOVImagerFile; }},
};

tyx::TSharedPtr<tyx::reduce::IReduceObject> ValidFOV() {
    tyx::TSharedPtr<tyx::reduce::IReduceObject> fov(
        tyx::reduce::reduceObjectFactory().Create(tyx::reduce::CFOVReduceObject::classTypeID()));
    // The factory's result is tested before use, so an unregistered type yields an empty pointer
    // for the caller to notice and not a crash here.
    if (fov)
        fov->valid = true;
    return fov;
}

} // namespace

// A movie opened by name is read through a reading handle; removing a header record reopens it
// for writing, whether or not an update came first.
TEST(MovieFiles, RecordRemovalFromAMovieOpenedByName) {
    struct SCase {
        const char* name;
        tyx::SGuid type;
        int preset; // removed; -1 every preset
    };
    const SCase cases[] = {
        {"object parameters", tyx::reduce::CObjectParametersReduceObject::classTypeID(), -1},
        {"NUC of preset 1 only", tyx::reduce::CCorrectionReduceObject::classTypeID(), 1},
        {"NUCs of every preset", tyx::reduce::CCorrectionReduceObject::classTypeID(), -1},
        {"factory calibration of preset 0", tyx::reduce::CTarnbeckFactoryCalReduceObject::classTypeID(), 0},
    };
    // Two presets let a removal for one preset be told from a removal for both.
    SMovieSpec spec;
    spec.presets = 2;
    const auto header = tyx::test::MakeHeader(spec);
    for (const auto& format : kFormats)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(format.name) + ": " + c.name);
            // A fresh file system and movie for each case, so that removals do not add up from one
            // case to the next.
            CMemoryFileSystem files;
            files.Put(format.path, format.write(spec));
            {
                std::unique_ptr<IImagerFile> movie(format.make());
                ASSERT_TRUE(movie->Open(&files, format.path, 2));
                ASSERT_TRUE(movie->CanUpdateReduceObject(c.type));
                EXPECT_TRUE(movie->RemoveReduceObject(c.type, c.preset));
                // This looks at the records in memory. The second object below checks that the
                // file itself was changed.
                EXPECT_FALSE(movie->reduceObjects().HasObjectOfType(c.type, c.preset));
                EXPECT_TRUE(movie->Close());
            }
            std::unique_ptr<IImagerFile> again(format.make());
            ASSERT_TRUE(again->Open(&files, format.path, 2));
            for (const auto& object : header) {
                // What must be gone: records of the type for the named preset, or for all presets
                // with -1. In the case of NUC preset 1, the NUC of preset 0 and all records of
                // other types have to be found again.
                const bool removed =
                    object->typeID() == c.type && (c.preset < 0 || object->preset() == c.preset);
                EXPECT_EQ(static_cast<bool>(
                              again->reduceObjects().GetObjectOfType(object->typeID(), object->preset())),
                          !removed)
                    << tyx::CGUID::ToString(object->typeID()).c_str() << " preset " << object->preset();
            }
            // The removal must leave the pixel data reachable, so the frame count and the last
            // frame are checked after reopening.
            ASSERT_EQ(again->nFrames(), spec.frames);
            std::vector<std::uint8_t> samples(spec.width * spec.height * 2);
            ASSERT_TRUE(again->GetFrame(samples.data(), spec.frames - 1));
            EXPECT_EQ(samples, tyx::test::FrameBytes(spec, spec.frames - 1));
        }
}

// A movie opened next from a bare file is written through that file's own handle, never by its
// name on the file system of a movie opened before: the bare file here has the name of the
// first one, so a write by name would land in the first file.
TEST(MovieFiles, ABareFileIsNeverWrittenThroughAnEarlierFileSystem) {
    // The same path exists on both file systems with contents of its own. Comparing the bytes of
    // each afterwards shows which of them a write reached.
    struct SCase {
        const char* name;
        bool firstIsMovie; // the file opened by name is a movie, else it is refused
        bool closeFirst;   // Close before the bare file is opened, else its Open closes
        bool bareWritable; // the bare file's handle takes writes
    };
    const SCase cases[] = {
        {"closed, bare file writable", true, true, true},
        {"closed, bare file read-only", true, true, false},
        {"replaced by the bare file without Close", true, false, false},
        {"refused by name, then a read-only bare file", false, true, false},
    };
    SMovieSpec spec;
    for (const auto& format : kFormats)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(format.name) + ": " + c.name);
            // Keeps the refusals these cases provoke off the console. The text itself is not
            // examined.
            CLogCapture log;
            CMemoryFileSystem first, second;
            // A refused first file is a movie with a damaged magic: room enough for a stray write.
            auto firstBytes = format.write(spec);
            // Inverting the first byte breaks the magic, while the length stays that of a full
            // movie.
            if (!c.firstIsMovie)
                firstBytes[0] ^= 0xFF;
            first.Put(format.path, firstBytes);
            second.Put(format.path, format.write(spec));
            // Snapshot for the read-only cases, where neither file system may change.
            const auto bareBefore = second.Bytes(format.path);
            std::unique_ptr<IImagerFile> movie(format.make());
            EXPECT_EQ(movie->Open(&first, format.path, 2), c.firstIsMovie);
            // Without this call, the next Open has to drop the first file and its file system by
            // itself.
            if (c.closeFirst)
                movie->Close();
            const std::uint32_t mode =
                tyx::FILE_READ | tyx::FILE_OPEN_EXISTING | (c.bareWritable ? tyx::FILE_WRITE : 0u);
            // The movie gets only a handle here, without a file system. The handle still answers
            // filename with the path that the first movie also had.
            ASSERT_TRUE(movie->Open(second.OpenFile(format.path, mode), 2));
            // With a read-only handle there is no file system to reopen through, so the update has
            // to fail. Success would mean that the write went somewhere else.
            EXPECT_EQ(movie->UpdateReduceObject(ValidFOV()), c.bareWritable);
            EXPECT_EQ(
                movie->RemoveReduceObject(tyx::reduce::CObjectParametersReduceObject::classTypeID(), -1),
                c.bareWritable);
            movie->Close();
            // The point of the test: whether the updates succeeded or failed, the file opened
            // first keeps its exact bytes.
            EXPECT_EQ(first.Bytes(format.path), firstBytes);
            if (!c.bareWritable) {
                EXPECT_EQ(second.Bytes(format.path), bareBefore);
                continue;
            }
            // For a writable handle the changes must have landed in the second file: the added
            // record is there and the removed one is gone.
            std::unique_ptr<IImagerFile> bare(format.make());
            ASSERT_TRUE(bare->Open(&second, format.path, 2));
            EXPECT_TRUE(
                bare->reduceObjects().HasObjectOfType(tyx::reduce::CFOVReduceObject::classTypeID(), true));
            EXPECT_FALSE(bare->reduceObjects().GetObjectParameters(false));
        }
}

TEST(MovieFiles, InterruptedZdqRecordingOpensUpToLastWholeFrame) {
    SMovieSpec spec;
    auto memory = MemFile();
    auto header = tyx::test::MakeHeader(spec);
    {
        CZDQImagerFile writer;
        ASSERT_TRUE(writer.Create(tyx::TSharedPtr<tyx::IFile>(memory), header, 0));
        ASSERT_TRUE(tyx::test::WriteFrames(writer, header, spec));
        // The process dies here: no Close, the pixels block stays open-ended.
        auto bytes = BytesOf(*memory);
        // 70 bytes of samples and the 32 bytes of basic information, 102 in all.
        const std::size_t frameSize = 7 * 5 * 2 + 32;
        // Cuts of 0, 51 and 101 bytes from the end: nothing lost, half of the last frame, and all
        // but one byte of it. Both partial cuts must cost exactly one frame.
        for (std::size_t cut : {std::size_t(0), frameSize / 2, frameSize - 1}) {
            std::vector<std::uint8_t> part(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(cut));
            CZDQImagerFile reader;
            ASSERT_TRUE(reader.Open(CopyOf(part), 2)) << cut;
            EXPECT_EQ(reader.nFrames(), cut ? spec.frames - 1 : spec.frames) << cut;
            std::vector<std::uint8_t> samples(7 * 5 * 2);
            unsigned char preset;
            CReduceObjectArray objects;
            // The last frame counted is the one most at risk from a wrong count: frame 7 for the
            // uncut bytes, frame 6 for the others.
            ASSERT_TRUE(reader.GetFrame(samples.data(), reader.nFrames() - 1, preset, objects));
            EXPECT_EQ(samples, tyx::test::FrameBytes(spec, reader.nFrames() - 1));
        }
        // Closed only after all the readers are done. They worked on bytes copied earlier, so this
        // cannot complete the files they saw.
        writer.Close();
    }
}

// A recording into a local file sets disk room aside for the frames ahead. Neither a reader of
// the file while it is written nor the closed file sees that room: the bytes are those of the
// same recording into memory, and Close gives the room back.
TEST(MovieFiles, ZdqRecordingOnDiskHoldsNoRoomPastItsEnd) {
    const tyx::test::CTempDir temp("tyxfile-test");
    const tyx::CString path = temp.file("room.zdq");
    SMovieSpec spec;
    auto header = tyx::test::MakeHeader(spec);
    auto file = tyx::TSharedPtr<tyx::CFile>(new tyx::CFile);
    ASSERT_TRUE(file->Open(path, 0x38));
    CZDQImagerFile writer;
    ASSERT_TRUE(writer.Create(tyx::TSharedPtr<tyx::IFile>(file), header, 0));
    ASSERT_TRUE(tyx::test::WriteFrames(writer, header, spec));
    // Opens the path anew on each call and reads to the end of file, so it sees the length that
    // any other reader of the disk file would see.
    auto bytesOnDisk = [&] {
        std::ifstream in(path.c_str(), std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    };
    CZDQImagerFile reader;
    ASSERT_TRUE(reader.Open(CopyOf(bytesOnDisk()), 2)) << "read while recording";
    // All frames must be readable although the writer has not been closed, so they may not be
    // waiting in its memory.
    EXPECT_EQ(reader.nFrames(), spec.frames);
    ASSERT_TRUE(writer.Close());
    file->Close();
    // Compared inside EXPECT_TRUE, which on failure reports only false. EXPECT_EQ would print the
    // contents of both movies.
    EXPECT_TRUE(bytesOnDisk() == WriteMovie<CZDQImagerFile>(spec));
    // The keyword struct is needed because stat is also the name of the function called below.
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Room set aside past the end does not show in st_size, only in the blocks allocated, counted
    // in units of 512 bytes. The 65536 bytes of slack allow for the file system rounding up.
    EXPECT_LT(static_cast<long long>(info.st_blocks) * 512, info.st_size + 65536);
}

// Cuts the movie 10 bytes into each block in turn, so the block at the cut is never whole, and
// what must be readable is the frames complete before it.
TEST(MovieFiles, InterruptedQfmovRecordingKeepsWholeFrames) {
    SMovieSpec spec;
    auto bytes = WriteMovie<CQFMOVImagerFile>(spec);
    auto file = CopyOf(bytes);
    tyx::TArray<SInfoFileBlock> blocks;
    ASSERT_TRUE(ScanBlocks(*file, kQfmovMagic, blocks));
    unsigned framesBefore = 0;
    for (const auto& block : blocks) {
        CLogCapture log;
        std::vector<std::uint8_t> part(bytes.begin(), bytes.begin() + block.position + 10);
        CQFMOVImagerFile reader;
        // Without a single whole frame the movie is refused. From the first one on it must open
        // with the frames so far: a cut in a block that follows two frame blocks gives 2.
        const bool headerDone = framesBefore > 0; // at least one whole frame before the cut
        EXPECT_EQ(reader.Open(CopyOf(part), 2), headerDone) << block.name.c_str();
        if (headerDone) {
            EXPECT_EQ(reader.nFrames(), framesBefore);
        }
        // Demanded in both outcomes: a movie that opens with frames missing has to say so in the
        // log too.
        EXPECT_FALSE(log.lines.empty());
        // Counted after the checks, because the block at this cut is itself incomplete and belongs
        // to the next round.
        framesBefore += block.typeID == kFrameBlockID ? 1 : 0;
    }
}

// Collects damaged copies of one good movie and opens them all in the loop at the end. A case
// passes only when Open refuses the bytes and also logs a line of its own.
TEST(MovieFiles, DamagedZdqFilesAreRefusedWithALogLine) {
    SMovieSpec spec;
    const auto bytes = WriteMovie<CZDQImagerFile>(spec);
    tyx::TArray<SInfoFileBlock> blocks;
    {
        auto file = CopyOf(bytes);
        ASSERT_TRUE(ScanBlocks(*file, kZdqMagic, blocks));
    }
    struct SCase {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<SCase> cases;
    // Cut at every block boundary and within every header.
    for (const auto& block : blocks) {
        cases.push_back({"cut before " + std::string(block.name.c_str()),
                         std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + block.position)});
        cases.push_back({"cut in header of " + std::string(block.name.c_str()),
                         std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + block.position + 40)});
        // Half of the payload has to leave at least one byte and lose at least one, so the tiniest
        // payloads are passed over.
        if (block.size > 2)
            cases.push_back(
                {"cut in payload of " + std::string(block.name.c_str()),
                 std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + block.payloadPosition() +
                                                              static_cast<std::ptrdiff_t>(block.size / 2))});
    }
    // Overwrites bytes in a copy of the good movie and leaves the checksums as they are, which is
    // what the two CRC cases rely on.
    auto patched = [&](const char* name, std::size_t offset, const void* value, std::size_t size) {
        SCase c{name, bytes};
        std::memcpy(c.bytes.data() + offset, value, size);
        cases.push_back(c);
    };
    // Points into blocks, so that array must not change from here to the last use.
    const SInfoFileBlock* pixels = nullptr;
    for (const auto& block : blocks)
        if (block.typeID == kPixelsBlockID)
            pixels = &block;
    ASSERT_NE(pixels, nullptr);
    const std::size_t ph = static_cast<std::size_t>(pixels->payloadPosition());
    // An exclusive or always changes the byte, whatever its value. A fixed value could match what
    // is already there and damage nothing.
    const std::uint8_t flipped = static_cast<std::uint8_t>(bytes[blocks[0].payloadPosition() + 6] ^ 0x20);
    patched("wrong payload CRC", static_cast<std::size_t>(blocks[0].payloadPosition() + 6), &flipped, 1);
    const std::uint8_t headerFlip = static_cast<std::uint8_t>(bytes[10] ^ 1);
    patched("wrong header CRC", 10, &headerFlip, 1);
    // Absurd sizes and counts: the header checksum is recomputed so that the reader sees them.
    auto patchedBlock = [&](const char* name, const SInfoFileBlock& block, std::uint64_t size) {
        // Works on a copy of the block entry, so blocks keeps its true sizes for the cases after
        // this one.
        SCase c{name, bytes};
        SInfoFileBlock changed = block;
        changed.size = size;
        auto file = CopyOf(c.bytes);
        file->Seek(block.position, tyx::SEEK_FROM_BEGIN);
        WriteBlockHeader(*file, kZdqMagic, changed);
        // CopyOf always builds a CMemFile, so this cast down from the interface is valid. The
        // memory class is needed to reach the bytes.
        auto* memory = static_cast<tyx::CMemFile*>(file.get());
        c.bytes.assign(memory->data(), memory->data() + memory->size());
        cases.push_back(c);
    };
    patchedBlock("block size past the end", blocks[0], 1ull << 40);
    // The pixels header takes 512 bytes, so a payload of 100 cannot hold it.
    patchedBlock("pixels block smaller than its header", *pixels, 100);
    // Near the top of 32 bits, so that a sum kept in 32 bits wraps round to something small:
    // 0xFFFFFFF0 + 32 gives 16, which would pass a check against the file size.
    const std::uint32_t huge = 0xFFFFFFF0u, zero = 0;
    // The offsets count 4-byte fields from byte 28 of the pixels payload: field 0 is the pixel
    // width, 1 the image width, 3 the frame width, 8 the packed size. The packed size thus lies at
    // ph + 60.
    patched("packed size 0", ph + 28 + 4 * 8, &zero, 4);
    patched("packed size huge", ph + 28 + 4 * 8, &huge, 4);
    patched("frame width huge", ph + 28 + 4 * 3, &huge, 4);
    patched("image width 0", ph + 28 + 4 * 1, &zero, 4);
    patched("frame-block total wrong", ph + 28 + 4 * 10, &huge, 4);
    patched("configuration size huge", ph + 28 + 4 * 11, &huge, 4);
    patched("pixel width 0", ph + 28, &zero, 4);
    patched("end block counts more frames than stored", bytes.size() - 32, &huge, 4);
    for (const auto& c : cases) {
        // A new capture for each case, so a line logged for an earlier one cannot satisfy the
        // check.
        CLogCapture log;
        CZDQImagerFile reader;
        EXPECT_FALSE(reader.Open(CopyOf(c.bytes), 2)) << c.name;
        EXPECT_NE(log.lines.find("tyxfile:"), std::string::npos) << c.name;
    }
}

TEST(MovieFiles, FactoryRecognisesContentAndRefusesUnknownFormats) {
    const tyx::test::CTempDir temp("tyxfile-test");
    const std::string& dir = temp.path();
    tyx::IFileSystem* fs = tyx::fileSystem();
    SMovieSpec spec;
    auto header = tyx::test::MakeHeader(spec);
    // Without an extension the preferred format decides; the recorder's raw-frame writer is Zdq.
    auto created = imagerFileFactory().Create(fs, (dir + "/take").c_str(), header, 0);
    ASSERT_TRUE(created);
    // The name must include the extension that the factory added, since the renaming further down
    // relies on this file being there.
    EXPECT_STREQ(created->GetFilename(-1).c_str(), (dir + "/take.zdq").c_str());
    ASSERT_TRUE(tyx::test::WriteFrames(*created, header, spec));
    ASSERT_TRUE(created->Close());
    // A second Close of a movie already closed has to succeed as well.
    ASSERT_TRUE(created->Close());
    // The setting lives in the one shared factory and would reach the tests that run after this
    // one, so it is put back below.
    imagerFileFactory().setPreferZdqFormat(false);
    EXPECT_STREQ(imagerFileFactory().GetExtension(0).c_str(), ".qfmov");
    // The request for raw frames outweighs the preference: it still gives .zdq while qfmov is
    // preferred.
    EXPECT_STREQ(imagerFileFactory().GetExtension(kFlagRawFrames).c_str(), ".zdq");
    imagerFileFactory().setPreferZdqFormat(true);
    // A Zdq movie under another name is still a Zdq movie.
    ASSERT_EQ(std::rename((dir + "/take.zdq").c_str(), (dir + "/take.bin").c_str()), 0);
    auto opened = imagerFileFactory().Open(fs, (dir + "/take.bin").c_str(), 2);
    ASSERT_TRUE(opened);
    EXPECT_STREQ(opened->GetName().c_str(), "Zdq Imager File");
    EXPECT_EQ(opened->nFrames(), spec.frames);
    // A workspace record goes into the opened file.
    EXPECT_TRUE(opened->CanUpdateReduceObject(tyx::reduce::CWorkspaceReduceObject::classTypeID()));
    tyx::TSharedPtr<tyx::reduce::IReduceObject> workspace(
        tyx::reduce::reduceObjectFactory().Create(tyx::reduce::CWorkspaceReduceObject::classTypeID()));
    ASSERT_TRUE(opened->UpdateReduceObject(workspace));
    opened->Close();
    // Opened again to show that the workspace record is in the file and not just in the object
    // that took it.
    opened = imagerFileFactory().Open(fs, (dir + "/take.bin").c_str(), 2);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(
        opened->reduceObjects().HasObjectOfType(tyx::reduce::CWorkspaceReduceObject::classTypeID(), true));
    opened->Close();
    // A qfmov movie named ".zdq" is read as the qfmov movie it is.
    auto qf = imagerFileFactory().Create(fs, (dir + "/other.qfmov").c_str(), header, 0);
    ASSERT_TRUE(qf);
    ASSERT_TRUE(tyx::test::WriteFrames(*qf, header, spec));
    qf->Close();
    // The extension now names the other format, so a factory that trusted it would choose the
    // wrong reader.
    ASSERT_EQ(std::rename((dir + "/other.qfmov").c_str(), (dir + "/other.zdq").c_str()), 0);
    opened = imagerFileFactory().Open(fs, (dir + "/other.zdq").c_str(), 2);
    ASSERT_TRUE(opened);
    EXPECT_STREQ(opened->GetName().c_str(), "qfmov Imager File");
    opened->Close();
    // Extensions of the file dialogs that no type handles.
    for (const char* name : {"/picture.tiff", "/movie.avi", "/cal.inc"}) {
        // The file is really created, so the refusal has to come from its format and not from a
        // missing file.
        FILE* f = std::fopen((dir + name).c_str(), "wb");
        std::fputs("not a movie", f);
        std::fclose(f);
        CLogCapture log;
        EXPECT_FALSE(imagerFileFactory().Open(fs, (dir + name).c_str(), 2)) << name;
        EXPECT_NE(std::string(imagerFileFactory().lastError().c_str()).find("unsupported format"),
                  std::string::npos);
        EXPECT_FALSE(imagerFileFactory().Create(fs, (dir + name).c_str(), header, 0)) << name;
    }
    // A file of the Zdq extension that is no movie is refused by the Zdq reader.
    FILE* f = std::fopen((dir + "/bad.zdq").c_str(), "wb");
    std::fputs("garbage garbage", f);
    std::fclose(f);
    // Here the extension does name a known format, so the refusal rests on the content.
    EXPECT_FALSE(imagerFileFactory().Open(fs, (dir + "/bad.zdq").c_str(), 2));
    std::system(("rm -rf " + dir).c_str());
}

TEST(MovieFiles, RawFilesWithTheirInformationFile) {
    const tyx::test::CTempDir temp("tyxfile-test");
    const std::string& dir = temp.path();
    tyx::IFileSystem* fs = tyx::fileSystem();
    SMovieSpec spec;
    auto header = tyx::test::MakeHeader(spec);
    auto raw = imagerFileFactory().Create(fs, (dir + "/take.raw").c_str(), header, kFlagRawFrames);
    ASSERT_TRUE(raw);
    // The raw flag asked for at creation must be reported back by the open file.
    EXPECT_TRUE(raw->GetFlags() & kFlagRawFrames);
    for (unsigned f = 0; f < 3; ++f) {
        auto bytes = tyx::test::FrameBytes(spec, f);
        ASSERT_TRUE(raw->PutFrame(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    }
    // A raw frame has to be exactly one frame long, 70 bytes here. The refused 3 bytes must not
    // reach the file, or the count of frames below would no longer fit.
    EXPECT_FALSE(raw->PutFrame(tyx::test::FrameBytes(spec, 0).data(), 3u));
    raw->Close();
    // A partial frame at the end (an interrupted write) is passed over.
    FILE* f = std::fopen((dir + "/take.raw").c_str(), "ab");
    std::fputs("xyz", f);
    std::fclose(f);
    CRawImagerFile reader;
    ASSERT_TRUE(reader.Open(fs, (dir + "/take.raw").c_str(), 0));
    EXPECT_EQ(reader.nFrames(), 3u);
    std::vector<std::uint8_t> samples(7 * 5 * 2);
    ASSERT_TRUE(reader.GetFrame(samples.data(), 2u));
    EXPECT_EQ(samples, tyx::test::FrameBytes(spec, 2));
    // Frame 3 is where the three stray bytes lie, so it has to be refused and not read short.
    EXPECT_FALSE(reader.GetFrame(samples.data(), 3u));
    tyx::TArray<tyx::CString> files;
    ASSERT_TRUE(imagerFileFactory().GetFiles(files, fs, (dir + "/take.raw").c_str(), 2));
    // The movie and its information file, which have to be copied or moved together.
    EXPECT_EQ(files.size(), 2u);
    std::system(("rm -rf " + dir).c_str());
}

TEST(MovieFiles, RawFramesIntoZdqAndExtract) {
    SMovieSpec spec;
    spec.presets = 2;
    auto memory = MemFile();
    auto header = tyx::test::MakeHeader(spec);
    {
        CZDQImagerFile writer;
        ASSERT_TRUE(writer.Create(tyx::TSharedPtr<tyx::IFile>(memory), header, kFlagRawFrames));
        ASSERT_TRUE(tyx::test::WriteFrames(writer, header, spec));
        // The eight frames of the movie come with their records. This ninth one is given as bare
        // bytes, so one file holds frames written both ways.
        auto bytes = tyx::test::FrameBytes(spec, 8);
        ASSERT_TRUE(writer.PutFrame(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        // A wrong length is refused and must not count as a frame: the reader below finds 9.
        EXPECT_FALSE(writer.PutFrame(bytes.data(), 10u));
        ASSERT_TRUE(writer.Close());
    }
    CZDQImagerFile source;
    ASSERT_TRUE(source.Open(CopyOf(BytesOf(*memory)), 2));
    ASSERT_EQ(source.nFrames(), 9u);
    IImagerFile::SExtractOptions options;
    // Preset and range apply together. The range 2 to 6 includes both ends, and of its five frames
    // only 3 and 5 have preset 1.
    options.preset = 1;
    options.firstFrame = 2;
    options.lastFrame = 6;
    unsigned calls = 0;
    options.progress = [&](unsigned done, unsigned total) {
        EXPECT_EQ(total, 5u);
        ++calls;
        // Returning false lets the extraction go on. The calls run over the whole range, frames of
        // the other preset included, so there are 5 and not 2.
        return false;
    };
    auto target = MemFile();
    ASSERT_TRUE(IImagerFile::Extract(&source, tyx::TSharedPtr<tyx::IFile>(target), options));
    EXPECT_EQ(calls, 5u);
    CZDQImagerFile extracted;
    ASSERT_TRUE(extracted.Open(CopyOf(BytesOf(*target)), 2));
    ASSERT_EQ(extracted.nFrames(), 2u); // frames 3 and 5
    std::vector<std::uint8_t> samples(7 * 5 * 2);
    unsigned char preset;
    CReduceObjectArray objects;
    ASSERT_TRUE(extracted.GetFrame(samples.data(), 1u, preset, objects));
    EXPECT_EQ(samples, tyx::test::FrameBytes(spec, 5));
    EXPECT_EQ(preset, 1);
    // The frame is number 1 in the new movie but keeps the frame number of its record, 1000 + 5,
    // so it can still be traced to the source.
    EXPECT_EQ(objects.GetFrameInfo(1, false)->frameNumber, 1005u);
}

TEST(MovieFiles, ImagerFileReaderFramesSuperframesAndUnits) {
    const tyx::test::CTempDir temp("tyxfile-test");
    const std::string& dir = temp.path();
    SMovieSpec spec;
    spec.presets = 2;
    spec.superframing = true;
    // Left out so that the request for temperatures at the end has nothing to convert with.
    spec.calibration = false;
    auto header = tyx::test::MakeHeader(spec);
    auto created = imagerFileFactory().Create(tyx::fileSystem(), (dir + "/sf.zdq").c_str(), header, 0);
    ASSERT_TRUE(created);
    ASSERT_TRUE(tyx::test::WriteFrames(*created, header, spec));
    created->Close();
    CImagerFile reader;
    ASSERT_TRUE(reader.Open(tyx::fileSystem(), (dir + "/sf.zdq").c_str(), 2));
    EXPECT_EQ(reader.numFrames(), spec.frames);
    EXPECT_EQ(reader.width(), spec.width);
    EXPECT_TRUE(reader.isSuperframing());
    EXPECT_FALSE(reader.isAbated());
    ASSERT_TRUE(reader.SetUnit(tyx::unitCounts, tyx::eTempKelvin));
    ASSERT_TRUE(reader.GetFrame(3, true));
    // With two presets taking turns, frame 3 belongs to preset 1.
    EXPECT_EQ(reader.preset(), 1);
    auto frame = reader.final();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->dataType(), tyx::UInt16);
    // In counts and without a conversion, final() must match the stored samples byte for byte.
    EXPECT_EQ(std::memcmp(frame->data(), tyx::test::FrameBytes(spec, 3).data(), frame->sizeInBytes()), 0);
    ASSERT_TRUE(reader.GetSuperframe(2, false));
    EXPECT_EQ(reader.subframeCount(), 2u);
    // Frame numbers start at 0, so the number of frames is the first one past the end.
    EXPECT_FALSE(reader.GetFrame(spec.frames, true));
    // Without a calibration the file gives no temperatures; the unit stays counts.
    {
        CLogCapture log;
        EXPECT_FALSE(reader.SetUnit(tyx::unitTemperatureUser, tyx::eTempCelsius));
    }
    // A refused SetUnit must leave the earlier unit in force, so the reader stays usable in
    // counts.
    EXPECT_EQ(reader.unit(), tyx::unitCounts);
    reader.Close();
    EXPECT_FALSE(reader.isOpen());
    std::system(("rm -rf " + dir).c_str());
}

TEST(MovieFiles, ImagerFileConvertsThroughItsOwnContext) {
    const tyx::test::CTempDir temp("tyxfile-test");
    const std::string& dir = temp.path();
    SMovieSpec spec;
    spec.calibration = false;
    auto header = tyx::test::MakeHeader(spec);
    // The pointer refers to the record inside header, so the changes below end up in the movie
    // created from it.
    auto source = header.GetSourceInfo(false);
    source->bandpassStart = 8.0;
    source->bandpassEnd = 14.0;
    source->bandpassValid = true;
    auto cal = header.GetObjectByType<tyx::reduce::CFeldrixFactoryCalReduceObject>(0, true);
    // The radiances of the calibration's two end temperatures, 253.15 K or -20 degrees Celsius and
    // 423.15 K or 150 degrees, over the same 8 to 14 band that the source record states.
    const double l0 = tyx::reduce::BandRadiance(253.15, 8.0, 14.0),
                 l1 = tyx::reduce::BandRadiance(423.15, 8.0, 14.0);
    // Spreads the range over 60000 counts: with offset l0, offset + gain * counts gives l0 at 0
    // and l1 at 60000. Counts above that lie past the upper end.
    cal->gain = (l1 - l0) / 60000.0;
    cal->offset = l0;
    cal->countsMin = 0;
    cal->countsMax = 65535;
    cal->tempMin = 253.15f;
    cal->tempMax = 423.15f;
    cal->valid = true;
    auto created = imagerFileFactory().Create(tyx::fileSystem(), (dir + "/cal.zdq").c_str(), header, 0);
    ASSERT_TRUE(created);
    ASSERT_TRUE(tyx::test::WriteFrames(*created, header, spec));
    created->Close();
    CImagerFile reader;
    ASSERT_TRUE(reader.Open(tyx::fileSystem(), (dir + "/cal.zdq").c_str(), 2));
    ASSERT_TRUE(reader.SetUnit(tyx::unitTemperatureFactory, tyx::eTempCelsius));
    ASSERT_TRUE(reader.GetFrame(1, true));
    auto converted = reader.final();
    ASSERT_TRUE(converted);
    // Temperatures come as 32-bit floats although the movie stores 16-bit counts, and the loops
    // below read the data as such.
    ASSERT_EQ(converted->dataType(), tyx::Flt32);
    // The same conversion by a context of the test's own over the frame's records.
    tyx::reduce::CConvertContext context;
    context.setReduceObjs(reader.reduceObjects());
    // Sets the first entry only and leaves the other seven false: the movie has the single preset
    // 0.
    bool presets[8] = {true};
    ASSERT_TRUE(context.SetUnit(tyx::unitTemperatureFactory, tyx::eTempCelsius));
    // The order matters to the setup: records first, then the unit, then Update for the presets in
    // use, and only then Convert.
    ASSERT_TRUE(context.Update(presets, 8));
    auto counts = tyx::test::FrameBytes(spec, 1);
    std::vector<float> expected(spec.width * spec.height);
    ASSERT_TRUE(context.Convert(tyx::STypedData(counts.data(), tyx::UInt16),
                                tyx::STypedData(expected.data(), tyx::Flt32), nullptr,
                                static_cast<std::uint32_t>(expected.size())));
    // Compared bit for bit, without a tolerance: the same records and the same counts have to take
    // the same path in both contexts.
    EXPECT_EQ(std::memcmp(converted->data(), expected.data(), expected.size() * 4), 0);
    // A conversion took place: the values are temperatures, not the counts copied.
    const float* celsius = static_cast<const float*>(converted->data());
    const auto* raw = reinterpret_cast<const std::uint16_t*>(counts.data());
    unsigned differing = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(std::isfinite(celsius[i])) << i;
        differing += celsius[i] != static_cast<float>(raw[i]) ? 1 : 0;
    }
    // All 35 pixels must differ from their counts. One that does not would point to samples passed
    // through unconverted.
    EXPECT_EQ(differing, expected.size());
    // Back to counts: final() is the frame as stored.
    ASSERT_TRUE(reader.SetUnit(tyx::unitCounts, tyx::eTempKelvin));
    // The frame is fetched again after the change of unit, and final() is looked at only then.
    ASSERT_TRUE(reader.GetFrame(1, true));
    EXPECT_EQ(reader.final()->dataType(), tyx::UInt16);
    reader.Close();
    std::system(("rm -rf " + dir).c_str());
}

TEST(MovieFiles, DownloadWriterStartAndFinish) {
    // The on-camera download writes its frames itself between StartZdqFile and FinishZdqFile,
    // here with a frame block of its own that has a configuration.
    SMovieSpec spec;
    auto header = tyx::test::MakeHeader(spec);
    SPixelsHeader pixels;
    // Fills in the block of basic information along with the image sizes. The frames written below
    // therefore start with those 32 bytes.
    ASSERT_TRUE(MakePixelsHeader(header, pixels));
    const tyx::SGuid user(0x11223344, 0x5566, 0x7788, 1, 2, 3, 4, 5, 6, 7, 8);
    // 4 bytes in each frame and 6 bytes of configuration stored once. The second call with the
    // same identifier is refused, so a block cannot be entered twice.
    ASSERT_TRUE(pixels.AddFrameBlock(user, 4, 6));
    EXPECT_FALSE(pixels.AddFrameBlock(user, 4, 6));
    auto memory = MemFile();
    tyx::TSharedPtr<tyx::IFile> file(memory);
    ASSERT_TRUE(StartZdqFile(file, header, pixels));
    // The configuration has to follow StartZdqFile directly, before the first frame, and with
    // exactly the 6 bytes announced. Otherwise the frames would start at the wrong place.
    ASSERT_TRUE(file->WriteBytes("config", 6));
    std::uint32_t counts[4] = {};
    for (unsigned f = 0; f < 3; ++f) {
        std::uint8_t basic[32] = {};
        // The first byte of the basic block is the preset: 0, 1, 0 for the three frames.
        basic[0] = static_cast<std::uint8_t>(f % 2);
        const std::uint32_t mine = 0xA0 + f;
        auto samples = tyx::test::FrameBytes(spec, f);
        // A frame is its blocks in the order of the header and then the samples: 32 + 4 + 70 = 106
        // bytes. Nothing marks where a frame begins, so one wrong length would shift all the
        // frames behind it.
        ASSERT_TRUE(file->WriteBytes(basic, 32) && file->WriteBytes(&mine, 4) &&
                    file->WriteBytes(samples.data(), samples.size()));
        ++counts[f % 2];
    }
    // The counts are per preset, here 2, 1, 0, 0, and have to add up to the frames written.
    ASSERT_TRUE(FinishZdqFile(file, counts, true));
    CZDQImagerFile reader;
    ASSERT_TRUE(reader.Open(CopyOf(BytesOf(*memory)), 2));
    ASSERT_EQ(reader.nFrames(), 3u);
    EXPECT_EQ(reader.nFramesOfPreset(0), 2u);
    EXPECT_EQ(reader.nFramesOfPreset(1), 1u);
    char config[6];
    ASSERT_TRUE(reader.GetFrameBlockConfig(config, sizeof config, user));
    EXPECT_EQ(std::memcmp(config, "config", 6), 0);
    std::uint32_t mine = 0;
    ASSERT_TRUE(reader.GetFrameBlock(&mine, 4, user, 2));
    EXPECT_EQ(mine, 0xA2u);
    // Two bytes cannot hold the block's four, so the call has to refuse and not deliver a part.
    EXPECT_FALSE(reader.GetFrameBlock(&mine, 2, user, 2)); // buffer too small
    std::vector<std::uint8_t> samples(7 * 5 * 2);
    unsigned char preset;
    CReduceObjectArray objects;
    ASSERT_TRUE(reader.GetFrame(samples.data(), 1u, preset, objects));
    EXPECT_EQ(samples, tyx::test::FrameBytes(spec, 1));
    EXPECT_EQ(preset, 1);
    // A header whose totals disagree is not written.
    SPixelsHeader wrong = pixels;
    // One more than the sum of the blocks and the packed size. The log line must name the field
    // that is wrong.
    wrong.totalFrameSize += 1;
    CLogCapture log;
    EXPECT_FALSE(StartZdqFile(tyx::TSharedPtr<tyx::IFile>(MemFile()), header, wrong));
    EXPECT_NE(log.lines.find("totalFrameSize"), std::string::npos);
}

TEST(MovieFiles, FramesWithHeaderRowsStayWholeRawAndBecomeTheImageAsSamples) {
    // A camera's own pixel type whose frames carry header rows around the image.
    const tyx::SGuid camera(0x5A17C0DEu, 0x0002, 0x0003, 1, 1, 2, 3, 5, 8, 13, 21);
    // Registered before a header or movie uses the type, since the size and sample type of its
    // pixels are known only from here.
    ASSERT_TRUE(tyx::RegisterPixelType(camera, "Header rows 16", 2, tyx::UInt16, tyx::pixelGrayscale));
    constexpr unsigned kWidth = 6, kHeight = 4, kFrames = 3;
    struct SLayout {
        const char* name;
        unsigned above, below; // header rows
    };
    const SLayout layouts[] = {
        {"one row above", 1, 0}, {"two rows below", 0, 2}, {"rows on both sides", 1, 1}};
    for (const SLayout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        // With an image of 4 rows this gives 5 rows for one above, 6 for two below and 6 for one
        // on each side.
        const unsigned frameHeight = kHeight + layout.above + layout.below;
        SMovieSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.calibration = false;
        auto header = tyx::test::MakeHeader(spec);
        auto info = header.GetSourceInfo(false);
        // The record inside header is changed before Create reads it: the image keeps its size,
        // while frame and packed sizes grow by the header rows.
        info->pixelType = camera;
        info->frameWidth = info->packedWidth = kWidth;
        info->frameHeight = info->packedHeight = static_cast<std::uint16_t>(frameHeight);
        info->setOffset(tyx::SRect(0, static_cast<int>(layout.above), 0, static_cast<int>(layout.below)));
        // Frame f: header rows of 0xHHHH, image sample i of f * 100 + i.
        auto image = [&](unsigned f) {
            std::vector<std::uint16_t> samples(kWidth * kHeight);
            for (unsigned i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<std::uint16_t>(f * 100 + i);
            return samples;
        };
        auto memory = MemFile();
        {
            CZDQImagerFile writer;
            ASSERT_TRUE(writer.Create(tyx::TSharedPtr<tyx::IFile>(memory), header, kFlagRawFrames));
            for (unsigned f = 0; f < kFrames; ++f) {
                // Filled with 0xAAAA, which is 43690 and far above the largest image sample, 223,
                // so a header row taken for image cannot pass unnoticed.
                std::vector<std::uint16_t> frame(kWidth * frameHeight, 0xAAAA);
                const auto samples = image(f);
                // The image starts after the rows above it: at sample 6 for one row, at 0 when the
                // rows are below.
                std::copy(samples.begin(), samples.end(), frame.begin() + kWidth * layout.above);
                ASSERT_TRUE(writer.PutFrame(frame.data(), static_cast<std::uint32_t>(frame.size() * 2)));
            }
            ASSERT_TRUE(writer.Close());
        }
        // The stored frames keep the camera's frame, header rows included.
        CZDQImagerFile source;
        ASSERT_TRUE(source.Open(CopyOf(BytesOf(*memory)), 2));
        SPixelsHeader pixels;
        ASSERT_TRUE(source.GetPixelsHeader(pixels));
        EXPECT_EQ(pixels.pixelType, camera);
        EXPECT_EQ(pixels.frameHeight, frameHeight);
        // Rows around the image count: 6 * 5 * 2 = 60 bytes for one row above and 72 for the other
        // two layouts.
        EXPECT_EQ(source.GetStoredFrameSize(), kWidth * frameHeight * 2);

        // An extract writes the images read from the source as samples: a movie of the image.
        IImagerFile::SExtractOptions options;
        auto target = MemFile();
        // Options left at their defaults take the whole movie. All three frames are expected back.
        ASSERT_TRUE(IImagerFile::Extract(&source, tyx::TSharedPtr<tyx::IFile>(target), options));
        CZDQImagerFile extracted;
        ASSERT_TRUE(extracted.Open(CopyOf(BytesOf(*target)), 2));
        ASSERT_TRUE(extracted.GetPixelsHeader(pixels));
        EXPECT_EQ(pixels.pixelType, tyx::pixelUInt16);
        EXPECT_EQ(pixels.pixelWidth, 2u);
        // Image, frame and packed sizes must all be equal again: one still including the header
        // rows would make a reader step through the samples wrongly.
        for (unsigned size : {pixels.imageWidth, pixels.frameWidth, pixels.packedWidth})
            EXPECT_EQ(size, kWidth);
        for (unsigned size : {pixels.imageHeight, pixels.frameHeight, pixels.packedHeight})
            EXPECT_EQ(size, kHeight);
        EXPECT_EQ(extracted.GetStoredFrameSize(), kWidth * kHeight * 2);
        // No filter of the camera's pixel type is offered for frames that are no longer its own.
        EXPECT_FALSE(extracted.filter());
        // The source record in the movie has to be rewritten together with the pixels header. If
        // it still told of the camera's type and offsets, the two would contradict each other.
        const auto stored = extracted.reduceObjects().GetSourceInfo(false);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->pixelType, tyx::pixelUInt16);
        EXPECT_EQ(stored->frameHeight, kHeight);
        EXPECT_EQ(stored->offsetTop, 0);
        EXPECT_EQ(stored->offsetBottom, 0);
        ASSERT_EQ(extracted.nFrames(), kFrames);
        for (unsigned f = 0; f < kFrames; ++f) {
            SCOPED_TRACE(f);
            std::vector<std::uint16_t> samples(kWidth * kHeight);
            unsigned char preset;
            CReduceObjectArray objects;
            ASSERT_TRUE(extracted.GetFrame(samples.data(), f, preset, objects));
            EXPECT_EQ(samples, image(f));
            // The stored form must equal the samples too, and the buffer has room for the image
            // alone: 24 samples or 48 bytes, the stored size checked above.
            ASSERT_TRUE(extracted.GetFrame(samples.data(), f));
            EXPECT_EQ(samples, image(f));
        }
    }
}
