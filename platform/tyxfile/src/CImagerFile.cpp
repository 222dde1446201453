// The reader of one movie of any format, with its own conversion context.
#include "tyx/file/CImagerFile.h"

#include "FileLog.h"
#include "tyx/reduce/ConvertContext.h"

#include <cstring>

namespace tyx::file {

struct CImagerFile::SData {
    tyx::TSharedPtr<IImagerFile> file;
    tyx::reduce::CReduceObjectArray objects; // of the last frame read
    tyx::reduce::CConvertContext context;
    tyx::EUnit unit = tyx::unitCounts;
    tyx::ETempType tempType = tyx::eTempKelvin;
    tyx::TSharedPtr<tyx::ITypedBuffer> counts;
    tyx::TSharedPtr<tyx::ITypedBuffer> converted;
    tyx::TSharedPtr<tyx::ITypedBuffer> finalBuffer;
    tyx::TArray<tyx::TSharedPtr<tyx::ITypedBuffer>> subframes;
    unsigned subframeCount = 0;
    unsigned char preset = 0;
    unsigned frame = 0;
};

CImagerFile::CImagerFile() : d(new SData) {}
CImagerFile::~CImagerFile() {
    Close();
    delete d;
}

bool CImagerFile::Open(tyx::IFileSystem* fileSystem, const tyx::CString& path, unsigned flags) {
    Close();
    d->file = imagerFileFactory().Open(fileSystem, path, flags);
    if (!d->file)
        return false;
    d->file->GetReduceObjects(d->objects);
    return true;
}

// The frame buffer is made on the first read: a movie without frames may claim any size.
static bool MakeCounts(CImagerFile::SData* d) {
    const std::uint32_t pixels = d->file->xPixels() * d->file->yPixels();
    if (d->counts && d->counts->size() == pixels)
        return true;
    d->counts = tyx::AllocTypedBuffer(d->file->GetDaType(), pixels);
    if (!d->counts)
        FileLog("no memory for a frame of %u pixels", pixels);
    return static_cast<bool>(d->counts);
}

void CImagerFile::Close() {
    if (d->file)
        d->file->Close();
    d->context.setReduceObjs(nullptr);
    d->file = {};
    d->counts = d->converted = d->finalBuffer = {};
    d->subframes.clear();
    d->subframeCount = 0;
    d->objects.Reset();
}

bool CImagerFile::isOpen() const {
    return d->file && d->file->isOpen();
}
IImagerFile* CImagerFile::file() const {
    return d->file.get();
}
unsigned CImagerFile::numFrames() const {
    return d->file ? d->file->nFrames() : 0;
}
unsigned CImagerFile::width() const {
    return d->file ? d->file->xPixels() : 0;
}
unsigned CImagerFile::height() const {
    return d->file ? d->file->yPixels() : 0;
}
tyx::EDataType CImagerFile::dataType() const {
    return d->file ? d->file->GetDaType() : tyx::DataTypeError;
}
bool CImagerFile::isAbated() const {
    return d->file && d->file->IsAbated();
}
bool CImagerFile::isSuperframing() const {
    return d->file && d->file->IsSuperframing();
}
tyx::EUnit CImagerFile::unit() const {
    return d->unit;
}
tyx::ETempType CImagerFile::tempType() const {
    return d->tempType;
}
tyx::TSharedPtr<tyx::ITypedBuffer> CImagerFile::final() const {
    return d->finalBuffer;
}
tyx::TSharedPtr<tyx::ITypedBuffer> CImagerFile::counts() const {
    return d->counts;
}
tyx::reduce::CReduceObjectArray& CImagerFile::reduceObjects() {
    return d->objects;
}
unsigned char CImagerFile::preset() const {
    return d->preset;
}
unsigned CImagerFile::frameNumber() const {
    return d->frame;
}
unsigned CImagerFile::subframeCount() const {
    return d->subframeCount;
}

bool CImagerFile::SetUnit(tyx::EUnit unit, tyx::ETempType tempType) {
    if (unit == tyx::unitCounts) {
        d->unit = unit;
        d->tempType = tempType;
        return true;
    }
    if (!isOpen())
        return false;
    // Check on the file's records that the unit can be given at all.
    tyx::reduce::CReduceObjectArray objects;
    d->file->GetReduceObjects(objects);
    tyx::reduce::CConvertContext probe;
    probe.setReduceObjs(objects);
    bool presets[8] = {true};
    if (!probe.SetUnit(unit, tempType) || !probe.Update(presets, 8)) {
        FileLog("\"%s\": cannot give unit %d", d->file->GetFilename(-1).c_str(), static_cast<int>(unit));
        return false;
    }
    d->unit = unit;
    d->tempType = tempType;
    return true;
}

// Converts the counts of the last frame into the chosen unit (or leaves them as they are).
static bool Convert(CImagerFile::SData* d, bool convert) {
    if (!convert || d->unit == tyx::unitCounts) {
        d->finalBuffer = d->counts;
        return true;
    }
    const std::uint32_t pixels = d->counts->size();
    if (!d->converted || d->converted->size() != pixels)
        d->converted = tyx::AllocTypedBuffer(tyx::Flt32, pixels);
    if (!d->converted)
        return false;
    d->context.setReduceObjs(d->objects);
    bool presets[8] = {};
    presets[d->preset < 8 ? d->preset : 0] = true;
    if (!d->context.SetUnit(d->unit, d->tempType) || !d->context.Update(presets, 8) ||
        !d->context.Convert(d->counts->typedData(), d->converted->typedData(), nullptr, pixels)) {
        FileLog("frame %u cannot be converted", d->frame);
        return false;
    }
    d->finalBuffer = d->converted;
    return true;
}

bool CImagerFile::GetFrame(unsigned index, bool convert) {
    if (!isOpen() || index >= d->file->nFrames() || !MakeCounts(d))
        return false;
    unsigned char preset = 0;
    if (!d->file->GetFrame(d->counts->data(), index, preset, d->objects))
        return false;
    d->preset = preset;
    d->frame = index;
    d->subframeCount = 1;
    return Convert(d, convert);
}

bool CImagerFile::GetSuperframe(unsigned index, bool convert) {
    if (!isOpen())
        return false;
    unsigned numbers[8];
    unsigned char count = 0;
    if (!d->file->GetSubframeNumbers(index, numbers, count, false) || count == 0 || !MakeCounts(d))
        return false;
    const std::uint32_t pixels = d->counts->size();
    tyx::STypedData parts[8];
    d->subframes.resize(count);
    unsigned char first = 0;
    for (unsigned i = 0; i < count; ++i) {
        auto& buffer = d->subframes[i];
        if (!buffer || buffer->size() != pixels || buffer->dataType() != d->counts->dataType())
            buffer = tyx::AllocTypedBuffer(d->counts->dataType(), pixels);
        unsigned char preset = 0;
        if (!buffer || !d->file->GetFrame(buffer->data(), numbers[i], preset, d->objects))
            return false;
        if (i == 0)
            first = preset;
        if (preset < 8)
            parts[preset] = buffer->typedData();
    }
    d->preset = first;
    d->frame = index;
    d->subframeCount = count;
    // With an abatement configuration the sub-frames merge; without, the first one stands.
    d->context.setReduceObjs(d->objects);
    bool presets[8] = {};
    for (unsigned p = 0; p < 8; ++p)
        presets[p] = parts[p].data != nullptr;
    if (count < 2 || !d->context.Update(presets, 8) ||
        !d->context.Abate(parts, pixels, d->counts->typedData(), nullptr))
        std::memcpy(d->counts->data(), d->subframes[0]->data(), d->counts->sizeInBytes());
    return Convert(d, convert);
}

} // namespace tyx::file
