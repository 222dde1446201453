// qfmov movies: header records as blocks, then one block per frame with the frame's preset,
// its own records and its samples, then the end block.
#include "tyx/file/QFMOVImagerFile.h"

#include "FileLog.h"
#include "FrameRecords.h"
#include "MovieFile.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cstring>

namespace tyx::file {

using tyx::reduce::CReduceObjectArray;
using tyx::reduce::IReduceObject;

struct CQFMOVImagerFile::SData : detail::SBlockMovie, detail::SFrameGeometry {
    SData() : SBlockMovie(kQfmovMagic, kFrameBlockID) {}

    tyx::TArray<std::size_t> frameBlocks; // index into blocks of every frame
    unsigned written = 0;
    tyx::TArray<std::uint8_t> payload;

    // Finds the frames again after the blocks have changed.
    void IndexFrames() {
        frameBlocks.clear();
        for (std::size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i].typeID == kFrameBlockID)
                frameBlocks.push_back(i);
    }
};

CQFMOVImagerFile::CQFMOVImagerFile() : d(new SData) {
    m_movie = d;
}
CQFMOVImagerFile::~CQFMOVImagerFile() {
    Close();
    delete d;
}

namespace {

bool HasMagic(tyx::IFile& file) {
    return detail::HasMagic(file, kQfmovMagic);
}
bool IsQfmovExtension(const tyx::CString& path) {
    return detail::HasExtension(path, ".qfmov", ".qfimg");
}

// Frame payload: u8 preset, u32 record count, records (type, preset, u32 size, payload), samples.
constexpr std::uint32_t kFrameFixed = 5;
constexpr std::uint32_t kRecordFixed = 16 + 1 + 4;

} // namespace

bool CQFMOVImagerFile::CanOpenFile(tyx::TSharedPtr<tyx::IFile> file) {
    return file && HasMagic(*file);
}
bool CQFMOVImagerFile::CanOpen(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned) {
    return detail::OffersBlockMovie(fileSystem, path, kQfmovMagic, IsQfmovExtension(path), nullptr);
}
bool CQFMOVImagerFile::CanCreate(const tyx::CString& path, unsigned) {
    return IsQfmovExtension(path);
}

bool CQFMOVImagerFile::Open(tyx::TSharedPtr<tyx::IFile> file, unsigned flags) {
    Close();
    if (!file)
        return false;
    const tyx::CString name = file->filename();
    auto refuse = [&](const char* why) {
        d->frameBlocks.clear();
        return d->Refuse(name, why, m_objects);
    };
    if (!HasMagic(*file))
        return refuse("not a qfmov movie");
    tyx::CString reason;
    bool truncated = false;
    if (!ScanBlocks(*file, kQfmovMagic, d->blocks, &reason, &truncated)) {
        // A recording that was cut off keeps its whole frames; a damaged header is refused.
        if (!truncated)
            return refuse(reason.c_str());
        FileLog("\"%s\": %s; read up to the last whole frame", name.c_str(), reason.c_str());
    }
    const bool finished = !d->blocks.empty() && d->blocks[d->blocks.size() - 1].typeID == kEndBlockID;
    m_objects.Reset();
    const SInfoFileBlock* damaged = d->ReadRecords(
        *file, [&](std::size_t index) { d->frameBlocks.push_back(index); },
        [&](const SInfoFileBlock&, tyx::TSharedPtr<IReduceObject> object) { m_objects.push_back(object); });
    if (damaged)
        return refuse(damaged->typeID == kEndBlockID ? "damaged end block" : "damaged record block");
    // Records may follow the frames (updates); a file cut off before its first frame may lack
    // some of its header records and is refused.
    if (!finished && d->frameBlocks.empty())
        return refuse("the recording ends before its first frame");
    auto info = m_objects.GetObjectByType<tyx::reduce::CSourceInfoReduceObject>(-1);
    if (!info)
        return refuse("no source information");
    if (!detail::SFrameGeometry::Usable(info.get()))
        return refuse("source information gives no image size or sample type");
    if (!d->SetGeometry(*info))
        return false;
    for (std::size_t i : d->frameBlocks)
        if (d->blocks[i].size < kFrameFixed + d->frameBytes)
            return refuse("frame block smaller than a frame");
    if (!finished)
        FileLog("\"%s\": unfinished recording of %zu frames", name.c_str(), d->frameBlocks.size());
    d->Attach(file, false);
    m_flags = flags;
    m_path = name;
    return true;
}

bool CQFMOVImagerFile::Create(tyx::TSharedPtr<tyx::IFile> file, CReduceObjectArray& objects, unsigned flags) {
    Close();
    if (!file)
        return false;
    if (flags & kFlagRawFrames) {
        FileLog("qfmov movies take no stored frames");
        return false;
    }
    auto info = objects.GetObjectByType<tyx::reduce::CSourceInfoReduceObject>(-1);
    if (!detail::SFrameGeometry::Usable(info.get())) {
        FileLog("cannot write a qfmov movie: no usable source information");
        return false;
    }
    m_objects.Duplicate(objects);
    d->shared = objects;
    for (const auto& object : m_objects)
        if (object && !WriteObjectBlock(*file, kQfmovMagic, *object))
            return false;
    if (!d->SetGeometry(*info))
        return false;
    d->Attach(file, true);
    m_flags = flags;
    m_path = file->filename();
    return true;
}

bool CQFMOVImagerFile::PutFrame(const void* samples, unsigned char preset, CReduceObjectArray& objects) {
    if (!d->writing || !samples)
        return false;
    tyx::TArray<tyx::TSharedPtr<IReduceObject>> records;
    objects.ReadLock();
    detail::CollectFrameRecords(m_objects, d->shared, objects, records);
    // The frame information always travels with its frame here.
    auto info = objects.GetObjectOfType(tyx::reduce::CFrameInfoReduceObject::classTypeID(), preset);
    bool haveInfo = false;
    for (auto& r : records)
        haveInfo = haveInfo || r->typeID() == tyx::reduce::CFrameInfoReduceObject::classTypeID();
    if (info && !haveInfo && info->preset() == preset)
        records.push_back(info->Clone());
    objects.ReadUnlock();
    auto memory = tyx::CMemFile::Create();
    memory->PutUInt8(preset);
    memory->PutUInt32(static_cast<std::uint32_t>(records.size()));
    for (auto& record : records) {
        auto part = tyx::CMemFile::Create();
        record->Save(tyx::TSharedPtr<tyx::IFile>(part), 0);
        const tyx::SGuid type = record->typeID();
        memory->PutUInt32(type.data1);
        memory->PutWORD(type.data2);
        memory->PutWORD(type.data3);
        memory->WriteBytes(type.data4, 8);
        memory->PutInt8(static_cast<std::int8_t>(record->preset()));
        memory->PutUInt32(static_cast<std::uint32_t>(part->size()));
        memory->WriteBytes(part->data(), part->size());
    }
    memory->WriteBytes(samples, d->frameBytes);
    if (!WriteBlock(*d->file, kQfmovMagic, "Frame", kFrameBlockID, static_cast<std::int8_t>(preset),
                    d->written, memory->data(), memory->size()))
        return false;
    if (preset < kEndBlockCounts)
        ++d->counts[preset];
    ++d->written;
    return true;
}

bool CQFMOVImagerFile::Close() {
    const bool ok = !d->writing || (WriteBlock(*d->file, kQfmovMagic, "End", kEndBlockID, -1, kNoFrame,
                                               d->counts, sizeof d->counts) &&
                                    d->file->Flush());
    d->Release();
    d->frameBlocks.clear();
    d->written = 0;
    return ok;
}

unsigned CQFMOVImagerFile::nFrames() const {
    return d->open ? (d->writing ? d->written : static_cast<unsigned>(d->frameBlocks.size())) : 0;
}
unsigned CQFMOVImagerFile::xPixels() const {
    return d->open ? d->width : 0;
}
unsigned CQFMOVImagerFile::yPixels() const {
    return d->open ? d->height : 0;
}
tyx::EDataType CQFMOVImagerFile::GetDaType() const {
    return d->type;
}
std::uint32_t CQFMOVImagerFile::GetStoredFrameSize() const {
    return d->frameBytes;
}
unsigned CQFMOVImagerFile::nFramesOfPreset(unsigned preset) const {
    if (!d->open || preset >= kEndBlockCounts)
        return 0;
    if (d->counts[preset])
        return d->counts[preset];
    unsigned n = 0;
    for (std::size_t i : d->frameBlocks)
        n += d->blocks[i].preset == static_cast<int>(preset) ? 1 : 0;
    return n;
}

int CQFMOVImagerFile::GetPreset(unsigned frame) {
    if (!d->open || d->writing || frame >= d->frameBlocks.size())
        return -1;
    return static_cast<std::uint8_t>(d->blocks[d->frameBlocks[frame]].preset);
}

// Reads and checks frame's payload into d->payload; the samples are its last frameBytes.
static bool ReadFramePayload(CQFMOVImagerFile::SData* d, unsigned frame) {
    if (!d->open || d->writing || frame >= d->frameBlocks.size())
        return false;
    if (!ReadPayload(*d->file, d->blocks[d->frameBlocks[frame]], d->payload)) {
        FileLog("frame %u cannot be read", frame);
        return false;
    }
    return true;
}

bool CQFMOVImagerFile::GetReduceObjectsForFrame(unsigned frame, unsigned char& preset,
                                                CReduceObjectArray& objects) {
    if (!ReadFramePayload(d, frame))
        return false;
    const std::uint8_t* p = d->payload.data();
    const std::size_t end = d->payload.size() - d->frameBytes; // where the samples begin
    preset = p[0];
    std::uint32_t count;
    std::memcpy(&count, p + 1, 4);
    objects.Duplicate(m_objects);
    std::size_t at = kFrameFixed;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (end - at < kRecordFixed) {
            FileLog("frame %u: record table runs into the samples", frame);
            return false;
        }
        tyx::SGuid type;
        std::memcpy(&type.data1, p + at, 4);
        std::memcpy(&type.data2, p + at + 4, 2);
        std::memcpy(&type.data3, p + at + 6, 2);
        std::memcpy(type.data4, p + at + 8, 8);
        const std::int8_t recordPreset = static_cast<std::int8_t>(p[at + 16]);
        std::uint32_t size;
        std::memcpy(&size, p + at + 17, 4);
        at += kRecordFixed;
        if (size > end - at) {
            FileLog("frame %u: record of %u bytes runs into the samples", frame, size);
            return false;
        }
        auto object = tyx::reduce::reduceObjectFactory().Create(type);
        if (object) {
            auto* view = new tyx::CMemFile;
            view->Attach(static_cast<const void*>(p + at), size);
            auto memory = tyx::TSharedPtr<tyx::IFile>(view);
            if (!object->Load(memory, tyx::reduce::IReduceObject::kPayloadVersion, 0)) {
                FileLog("frame %u: damaged record", frame);
                return false;
            }
            object->setPreset(recordPreset);
            detail::ReplaceObject(objects, object);
        }
        at += size;
    }
    return true;
}

bool CQFMOVImagerFile::GetFrame(void* samples, unsigned frame, unsigned char& preset,
                                CReduceObjectArray& objects) {
    if (!samples || !GetReduceObjectsForFrame(frame, preset, objects))
        return false;
    std::memcpy(samples, d->payload.data() + d->payload.size() - d->frameBytes, d->frameBytes);
    return true;
}

bool CQFMOVImagerFile::GetFrame(void* data, unsigned frame) {
    if (!data || !ReadFramePayload(d, frame))
        return false;
    std::memcpy(data, d->payload.data() + d->payload.size() - d->frameBytes, d->frameBytes);
    return true;
}

void CQFMOVImagerFile::BlocksChanged() {
    d->IndexFrames();
}

} // namespace tyx::file
