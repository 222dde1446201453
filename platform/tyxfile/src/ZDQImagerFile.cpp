// Zdq movies: reader and writer.
#include "tyx/file/ZDQImagerFile.h"

#include "FileLog.h"
#include "FrameRecords.h"
#include "MovieFile.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cstring>
#include <map>

namespace tyx::file {

using tyx::reduce::CReduceObjectArray;
using tyx::reduce::IReduceObject;

struct CZDQImagerFile::SData : detail::SBlockMovie {
    SData() : SBlockMovie(kZdqMagic, kPixelsBlockID) {}

    SPixelsHeader header;
    std::int64_t firstFrame = 0; // file position of stored frame 0
    unsigned frames = 0;
    // Records of single frames, by frame.
    std::multimap<unsigned, tyx::TSharedPtr<IReduceObject>> frameRecords;
    // Writer state (with the caller's header records in shared: identity tells them apart).
    tyx::TArray<tyx::TSharedPtr<IReduceObject>> pendingRecords;
    tyx::TArray<std::uint32_t> pendingFrames;
    tyx::TArray<std::uint8_t> frame; // one stored frame
    // The end of the room asked for on the disk for frames ahead (file bytes), and whether the
    // file set any aside.
    std::int64_t preallocated = 0;
    bool setAside = false;
    // CloseForWriteOut: Close leaves the flush to the caller and hands the file over here.
    bool handOver = false;
    tyx::TSharedPtr<tyx::IFile> handedOver;
};

CZDQImagerFile::CZDQImagerFile() : d(new SData) {
    m_movie = d;
}
CZDQImagerFile::~CZDQImagerFile() {
    Close();
    delete d;
}

namespace {

// Bytes of disk room set aside ahead of the frames at a time.
constexpr std::int64_t kPreallocateStep = std::int64_t{64} << 20;

bool IsZdqExtension(const tyx::CString& path) {
    return detail::HasExtension(path, ".zdq", ".zjv");
}

// A writer of samples stores the image alone, rows from the top, in the samples of its data type:
// the movie's source information says so, whatever frame the camera delivered the image in
// (header rows around it, a camera's own pixel type that its filter would unpack).
void DescribeImageFrames(CReduceObjectArray& objects) {
    auto info = objects.GetObjectByType<tyx::reduce::CSourceInfoReduceObject>(-1);
    if (!info)
        return;
    const tyx::SGuid type = info->pixelType;
    if (!type.IsEmpty() && !tyx::IsBasicPixelType(type) && type != tyx::pixelUInt16PS) {
        const tyx::EDataType data = tyx::PixelTypeToDataType(type);
        info->pixelType = tyx::DataTypeToPixelType(data != tyx::DataTypeError ? data : info->dataType);
    }
    info->setOffset(tyx::SRect(0, 0, 0, 0));
    // A size of 0 already stands for the image's.
    for (std::uint16_t* width : {&info->frameWidth, &info->packedWidth})
        *width = *width ? info->imageWidth : 0;
    for (std::uint16_t* height : {&info->frameHeight, &info->packedHeight})
        *height = *height ? info->imageHeight : 0;
    info->numFramesPerPackedFrame = 0;
}

} // namespace

bool CZDQImagerFile::CanOpenFile(tyx::TSharedPtr<tyx::IFile> file) {
    return file && detail::HasMagic(*file, kZdqMagic);
}

bool CZDQImagerFile::CanOpen(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned) {
    // A file of the extension that holds something else is offered too, so that its refusal
    // says what is wrong with it; other movie types recognise their own content first.
    return detail::OffersBlockMovie(fileSystem, path, kZdqMagic, IsZdqExtension(path), kQfmovMagic);
}

bool CZDQImagerFile::CanCreate(const tyx::CString& path, unsigned) {
    return IsZdqExtension(path);
}

bool CZDQImagerFile::Open(tyx::TSharedPtr<tyx::IFile> file, unsigned flags) {
    Close();
    if (!file)
        return false;
    const tyx::CString name = file->filename();
    auto refuse = [&](const char* why) {
        d->frameRecords.clear();
        return d->Refuse(name, why, m_objects);
    };
    if (!detail::HasMagic(*file, kZdqMagic))
        return refuse("not a Zdq movie");
    tyx::CString reason;
    if (!ScanBlocks(*file, kZdqMagic, d->blocks, &reason))
        return refuse(reason.c_str());
    int pixels = -1;
    for (std::size_t i = 0; i < d->blocks.size(); ++i)
        if (d->blocks[i].typeID == kPixelsBlockID) {
            pixels = static_cast<int>(i);
            break;
        }
    if (pixels < 0)
        return refuse("no pixels block");
    const SInfoFileBlock& pb = d->blocks[pixels];
    const bool finished = d->blocks[d->blocks.size() - 1].typeID == kEndBlockID;
    if (!pb.openEnded && !finished)
        return refuse("the file ends before its end block");
    if (pb.openEnded)
        FileLog("\"%s\": unfinished recording, read up to its last whole frame", name.c_str());
    // Header records and single-frame records.
    m_objects.Reset();
    const SInfoFileBlock* damaged = d->ReadRecords(
        *file, [](std::size_t) {},
        [&](const SInfoFileBlock& block, tyx::TSharedPtr<IReduceObject> object) {
            if (block.frame == kNoFrame)
                m_objects.push_back(object);
            else
                d->frameRecords.emplace(block.frame, object);
        });
    if (damaged && damaged->typeID == kEndBlockID)
        return refuse("damaged end block");
    if (damaged) {
        tyx::CString text;
        text.Format("damaged block \"%s\" at offset %lld", damaged->name.c_str(),
                    static_cast<long long>(damaged->position));
        return refuse(text.c_str());
    }
    auto info = m_objects.GetObjectByType<tyx::reduce::CSourceInfoReduceObject>(-1);
    if (!info)
        return refuse("no source information");
    if (pb.size < kPixelsHeaderSize ||
        file->Seek(pb.payloadPosition(), tyx::SEEK_FROM_BEGIN) != pb.payloadPosition() ||
        !ReadPixelsHeader(*file, pb.version, d->header))
        return refuse("damaged pixels header");
    if (!d->header.Validate(&reason))
        return refuse(reason.c_str());
    if (d->header.totalSize > pb.size)
        return refuse("frame-block configurations run past the pixels block");
    d->firstFrame = pb.payloadPosition() + d->header.totalSize;
    const std::uint64_t frames = (pb.size - d->header.totalSize) / d->header.totalFrameSize;
    if (frames > 0xFFFFFFF0u)
        return refuse("frame count out of range");
    d->frames = static_cast<unsigned>(frames);
    if (finished) {
        std::uint64_t sum = 0;
        for (auto c : d->counts)
            sum += c;
        if (sum > d->frames)
            return refuse("the end block counts more frames than the pixels block holds");
    }
    for (auto it = d->frameRecords.begin(); it != d->frameRecords.end();)
        it = it->first >= d->frames ? d->frameRecords.erase(it) : std::next(it);
    // The frame buffer is sized when a frame is read: only then is a frame known to be there.
    d->frame.clear();
    d->Attach(file, false);
    m_flags = flags;
    m_path = name;
    return true;
}

bool CZDQImagerFile::Create(tyx::TSharedPtr<tyx::IFile> file, CReduceObjectArray& objects, unsigned flags) {
    Close();
    if (!file)
        return false;
    // Stored frames keep the camera's frame; frames given as samples are the image.
    m_objects.Duplicate(objects);
    if (!(flags & kFlagRawFrames))
        DescribeImageFrames(m_objects);
    SPixelsHeader header;
    if (!MakePixelsHeader(m_objects, header)) {
        m_objects.Reset();
        FileLog("cannot write a Zdq movie: the records give no usable source information");
        return false;
    }
    d->shared = objects;
    // Room for the frames is set aside a stretch at a time, so that a frame's write copies its
    // bytes without finding room for them first; the first stretch as the file is made, before
    // its blocks are written, the next ones as the frames reach them. Close gives back what is
    // left unused.
    const std::int64_t room = file->GetSize() + kPreallocateStep;
    const bool setAside = file->Preallocate(room);
    if (!StartZdqFile(file, m_objects, header)) {
        if (setAside)
            file->SetSize(file->GetSize());
        return false;
    }
    d->header = header;
    d->Attach(file, true);
    d->frames = 0;
    d->preallocated = room;
    d->setAside = setAside;
    // A written frame goes out from its frame blocks here and the caller's samples.
    d->frame.resize(header.totalFrameBlockSize);
    m_flags = flags & kFlagRawFrames;
    m_path = file->filename();
    return true;
}

bool CZDQImagerFile::PutFrame(const void* samples, unsigned char preset, CReduceObjectArray& objects) {
    if (!d->writing || !samples)
        return false;
    std::uint64_t time = 0, counter = d->frames;
    objects.ReadLock();
    auto info = objects.GetObjectByType<tyx::reduce::CFrameInfoReduceObject>(preset);
    if (info && info->preset() == preset) {
        time = info->time.GetTimestamp(0);
        counter = info->frameNumber;
    }
    tyx::TArray<tyx::TSharedPtr<IReduceObject>> records;
    detail::CollectFrameRecords(m_objects, d->shared, objects, records);
    objects.ReadUnlock();
    const int basic = d->header.FindFrameBlock(kBasicFrameInfoBlockID);
    std::uint8_t* frame = d->frame.data();
    std::memset(frame, 0, d->header.totalFrameBlockSize);
    if (basic >= 0)
        detail::PackBasicInfo(frame + d->header.FrameBlockOffset(basic), preset, time, counter);
    const std::int64_t frameEnd = d->file->GetPosition() + std::int64_t{d->header.totalFrameBlockSize} +
                                  std::int64_t{d->header.packedSize};
    if (frameEnd > d->preallocated) {
        d->preallocated = frameEnd + kPreallocateStep;
        d->setAside = d->file->Preallocate(d->preallocated) || d->setAside;
    }
    // The frame blocks and the samples go out in one write, the samples from the caller's memory.
    if (!d->file->WriteBytes(frame, d->header.totalFrameBlockSize, samples, d->header.packedSize))
        return false;
    for (auto& record : records) {
        d->pendingRecords.push_back(record);
        d->pendingFrames.push_back(d->frames);
    }
    if (preset < kEndBlockCounts)
        ++d->counts[preset];
    ++d->frames;
    return true;
}

bool CZDQImagerFile::PutFrame(const void* data, std::uint32_t size) {
    if (!d->writing || !(m_flags & kFlagRawFrames) || !data || size != d->header.packedSize) {
        FileLog("stored frame of %u bytes refused (raw frames %s, %u bytes expected)", size,
                (m_flags & kFlagRawFrames) ? "on" : "off", d->header.packedSize);
        return false;
    }
    CReduceObjectArray none;
    return PutFrame(data, 0, none);
}

bool CZDQImagerFile::Close() {
    // The room set aside past the last frame is given back before the end goes to the disk.
    const bool ok = !d->writing || (FinishZdqFile(d->file, d->counts, kEndBlockCounts, true,
                                                  &d->pendingRecords, &d->pendingFrames, false) &&
                                    (!d->setAside || d->file->SetSize(d->file->GetSize())) &&
                                    (d->handOver || d->file->Flush()));
    d->preallocated = 0;
    d->setAside = false;
    if (d->handOver && d->writing && ok) {
        d->handedOver = d->file;
        d->file = {};
    }
    d->Release();
    d->frameRecords.clear();
    d->pendingRecords.clear();
    d->pendingFrames.clear();
    d->frames = 0;
    return ok;
}

bool CZDQImagerFile::CloseForWriteOut(tyx::TSharedPtr<tyx::IFile>& file) {
    d->handOver = true;
    d->handedOver = {};
    const bool ok = Close();
    d->handOver = false;
    file = ok ? d->handedOver : tyx::TSharedPtr<tyx::IFile>();
    d->handedOver = {};
    return ok;
}

unsigned CZDQImagerFile::nFrames() const {
    return d->open ? d->frames : 0;
}
unsigned CZDQImagerFile::xPixels() const {
    return d->open ? d->header.imageWidth : 0;
}
unsigned CZDQImagerFile::yPixels() const {
    return d->open ? d->header.imageHeight : 0;
}
std::uint32_t CZDQImagerFile::GetStoredFrameSize() const {
    return d->open ? d->header.packedSize : 0;
}
unsigned CZDQImagerFile::nFramesOfPreset(unsigned preset) const {
    return d->open && preset < kEndBlockCounts ? d->counts[preset] : 0;
}

tyx::EDataType CZDQImagerFile::GetDaType() const {
    const tyx::EDataType type = tyx::PixelTypeToDataType(d->header.pixelType);
    if (type != tyx::DataTypeError)
        return type;
    auto info = m_objects.GetObjectByType<tyx::reduce::CSourceInfoReduceObject>(-1);
    return info ? info->dataType : tyx::DataTypeError;
}

// Reads stored frame index into d->frame (frame blocks and packed data).
static bool ReadStored(CZDQImagerFile::SData* d, unsigned index) {
    if (!d->open || d->writing || index >= d->frames)
        return false;
    if (d->frame.size() != d->header.totalFrameSize)
        d->frame.resize(d->header.totalFrameSize);
    const std::int64_t position = d->firstFrame + static_cast<std::int64_t>(index) * d->header.totalFrameSize;
    if (d->file->Seek(position, tyx::SEEK_FROM_BEGIN) != position ||
        !d->file->ReadBytes(d->frame.data(), d->header.totalFrameSize)) {
        FileLog("cannot read frame %u", index);
        return false;
    }
    return true;
}

int CZDQImagerFile::GetPreset(unsigned frame) {
    if (!ReadStored(d, frame))
        return -1;
    const int basic = d->header.FindFrameBlock(kBasicFrameInfoBlockID);
    return basic < 0 ? 0 : d->frame[d->header.FrameBlockOffset(basic)];
}

bool CZDQImagerFile::GetReduceObjectsForFrame(unsigned frame, unsigned char& preset,
                                              CReduceObjectArray& objects) {
    if (!ReadStored(d, frame))
        return false;
    preset = 0;
    std::uint64_t time = 0, counter = frame;
    const int basic = d->header.FindFrameBlock(kBasicFrameInfoBlockID);
    if (basic >= 0)
        detail::UnpackBasicInfo(d->frame.data() + d->header.FrameBlockOffset(basic), preset, time, counter);
    objects.Duplicate(m_objects);
    if (basic >= 0 && preset < 8) {
        auto info = objects.GetFrameInfo(preset, true);
        if (info) {
            info->valid = true;
            info->dataValid = true;
            info->frameNumber = counter;
            info->framePreset = preset;
            info->time = tyx::CDateTime::NewTimestamp(static_cast<long long>(time), 0);
        }
    }
    auto range = d->frameRecords.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it)
        detail::ReplaceObject(objects, it->second->Clone());
    return true;
}

bool CZDQImagerFile::GetFrame(void* samples, unsigned frame, unsigned char& preset,
                              CReduceObjectArray& objects) {
    if (!samples || !GetReduceObjectsForFrame(frame, preset, objects))
        return false;
    const SPixelsHeader& h = d->header;
    if (h.numFramesPerPackedFrame != 0 || tyx::PixelWidth(h.pixelType) == 0) {
        FileLog("frames of pixel type %s need the type's filter", tyx::CGUID::ToString(h.pixelType).c_str());
        return false;
    }
    const std::uint8_t* pixels = d->frame.data() + h.totalFrameBlockSize;
    const std::size_t row = static_cast<std::size_t>(h.imageWidth) * h.pixelWidth;
    if (h.imageWidth == h.frameWidth && h.imageHeight == h.frameHeight) {
        std::memcpy(samples, pixels, row * h.imageHeight);
    } else {
        auto info = m_objects.GetObjectByType<tyx::reduce::CSourceInfoReduceObject>(-1);
        const std::int64_t left = info ? info->offsetLeft : 0, top = info ? info->offsetTop : 0;
        if (left < 0 || top < 0 || left + h.imageWidth > h.frameWidth ||
            top + h.imageHeight > h.frameHeight) {
            FileLog("image rectangle outside the frame");
            return false;
        }
        for (unsigned y = 0; y < h.imageHeight; ++y)
            std::memcpy(static_cast<std::uint8_t*>(samples) + y * row,
                        pixels + ((top + y) * h.frameWidth + left) * h.pixelWidth, row);
    }
    if (h.pixelType == tyx::pixelUInt16PS) {
        auto* s = static_cast<std::uint16_t*>(samples);
        for (std::size_t i = 0, n = static_cast<std::size_t>(h.imageWidth) * h.imageHeight; i < n; ++i)
            s[i] &= 0x3FFF;
    }
    return true;
}

bool CZDQImagerFile::GetFrame(void* data, unsigned frame) {
    if (!data || !d->open || d->writing || frame >= d->frames)
        return false;
    // Straight into the caller's buffer: the frame blocks are not needed here.
    const std::int64_t position = d->firstFrame +
                                  static_cast<std::int64_t>(frame) * d->header.totalFrameSize +
                                  d->header.totalFrameBlockSize;
    if (d->file->Seek(position, tyx::SEEK_FROM_BEGIN) != position ||
        !d->file->ReadBytes(data, d->header.packedSize)) {
        FileLog("cannot read frame %u", frame);
        return false;
    }
    return true;
}

bool CZDQImagerFile::GetPixelsHeader(SPixelsHeader& header) const {
    if (!d->open)
        return false;
    header = d->header;
    return true;
}

bool CZDQImagerFile::GetFrameBlocks(tyx::TArray<SFrameBlockEntry>& entries) const {
    entries.clear();
    if (!d->open)
        return false;
    for (unsigned i = 0; i < d->header.numFrameBlocks(); ++i)
        entries.push_back(d->header.frameBlocks[i]);
    return true;
}

bool CZDQImagerFile::GetFrameBlockConfig(void* buffer, unsigned size, const tyx::SGuid& type) {
    const int index = d->header.FindFrameBlock(type);
    if (!d->open || d->writing || index < 0 || !buffer || size < d->header.frameBlocks[index].configSize)
        return false;
    std::int64_t position = d->firstFrame - d->header.totalFrameBlockConfigSize;
    for (int i = 0; i < index; ++i)
        position += d->header.frameBlocks[i].configSize;
    return d->file->Seek(position, tyx::SEEK_FROM_BEGIN) == position &&
           d->file->ReadBytes(buffer, d->header.frameBlocks[index].configSize);
}

bool CZDQImagerFile::GetFrameBlock(void* buffer, unsigned size, const tyx::SGuid& type, unsigned frame) {
    const int index = d->header.FindFrameBlock(type);
    if (index < 0 || !buffer || size < d->header.frameBlocks[index].size || !ReadStored(d, frame))
        return false;
    std::memcpy(buffer, d->frame.data() + d->header.FrameBlockOffset(index),
                d->header.frameBlocks[index].size);
    return true;
}

tyx::reduce::IFilterPtr CZDQImagerFile::filter() const {
    if (!d->open || tyx::IsBasicPixelType(d->header.pixelType) || d->header.pixelType == tyx::pixelUInt16PS)
        return {};
    // The filter the movie was recorded with, where its frames' pixel type is one that several
    // camera families share.
    const auto info = m_objects.GetObjectByType<tyx::reduce::CSourceInfoReduceObject>(-1);
    return tyx::reduce::filterFactory().Create(d->header.pixelType,
                                               info ? info->frameFilter : tyx::CString());
}

const tyx::TArray<SInfoFileBlock>& CZDQImagerFile::blocks() const {
    return d->blocks;
}

} // namespace tyx::file
