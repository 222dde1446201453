// Calibration packs: ZIP archives in memory, read through CZipReader and written through minizip.
#include "tyx/CalPack.h"

#include "CalFileIO.h"
#include "tyx/Crc.h"
#include "tyx/SAFFile.h"
#include "tyx/ZipReader.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace tyx {

namespace {

constexpr char kMarker[] = "calpack.saf";
constexpr char kCalMember[] = "cal.rcal";
// A member larger than this is not one of ours.
constexpr std::uint64_t kMaxMemberBytes = std::uint64_t(1) << 28;
// The archive's comment carries the CRC-32 of every byte before it, so that damage to headers
// minizip does not check (names in local headers, times, attributes) is found as well.
constexpr char kSealPrefix[] = "TYXPACK-CRC32:";
constexpr std::size_t kSealBytes = sizeof kSealPrefix - 1 + 8;

bool SealOk(const std::vector<std::uint8_t>& archive) {
    if (archive.size() < kSealBytes + 22)
        return false;
    const std::size_t at = archive.size() - kSealBytes;
    if (std::memcmp(archive.data() + at, kSealPrefix, sizeof kSealPrefix - 1) != 0)
        return false;
    char hex[9] = {};
    std::memcpy(hex, archive.data() + at + sizeof kSealPrefix - 1, 8);
    char text[9];
    std::snprintf(text, sizeof text, "%08X", CalcCRC32(archive.data(), at));
    return std::memcmp(hex, text, 8) == 0;
}

// Bytes in memory as the writer's file: reads are bounded by the bytes there are, writes grow them.
struct SStream {
    std::vector<std::uint8_t>* bytes;
    std::uint64_t position = 0;
};

voidpf ZCALLBACK StreamOpen(voidpf opaque, const void*, int) {
    return new SStream{static_cast<SStream*>(opaque)->bytes, 0};
}

uLong ZCALLBACK StreamRead(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* s = static_cast<SStream*>(stream);
    if (s->position >= s->bytes->size())
        return 0;
    const std::uint64_t n = std::min<std::uint64_t>(size, s->bytes->size() - s->position);
    std::memcpy(buffer, s->bytes->data() + s->position, n);
    s->position += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK StreamWrite(voidpf, voidpf stream, const void* buffer, uLong size) {
    auto* s = static_cast<SStream*>(stream);
    const std::uint64_t end = s->position + size;
    if (end > s->bytes->size())
        s->bytes->resize(end);
    std::memcpy(s->bytes->data() + s->position, buffer, size);
    s->position = end;
    return size;
}

ZPOS64_T ZCALLBACK StreamTell(voidpf, voidpf stream) {
    return static_cast<SStream*>(stream)->position;
}

long ZCALLBACK StreamSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<SStream*>(stream);
    std::uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = s->position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = s->bytes->size();
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    if (offset > s->bytes->size() || base + offset > s->bytes->size())
        return -1;
    s->position = base + offset;
    return 0;
}

int ZCALLBACK StreamClose(voidpf, voidpf stream) {
    delete static_cast<SStream*>(stream);
    return 0;
}

int ZCALLBACK StreamError(voidpf, voidpf) {
    return 0;
}

zlib_filefunc64_def Functions(SStream& stream) {
    zlib_filefunc64_def f{};
    f.zopen64_file = StreamOpen;
    f.zread_file = StreamRead;
    f.zwrite_file = StreamWrite;
    f.ztell64_file = StreamTell;
    f.zseek64_file = StreamSeek;
    f.zclose_file = StreamClose;
    f.zerror_file = StreamError;
    f.opaque = &stream;
    return f;
}

std::string NucMember(int preset) {
    return "nuc" + std::to_string(preset) + ".nuc";
}

struct SMember {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Every member of the archive; false for an archive that minizip cannot read whole, a member
// larger than the bound, or one whose inflated size or CRC is not what the directory says.
bool ReadArchive(const std::vector<std::uint8_t>& archive, std::vector<SMember>& members) {
    if (!SealOk(archive))
        return false;
    CZipReader zip(archive.data(), archive.size());
    if (!zip.IsOpen())
        return false;
    bool ok = true;
    for (bool more = zip.First(); ok && more; more = zip.Next()) {
        CZipReader::SEntry entry;
        if (!zip.Entry(entry) || members.size() >= 64 || !zip.Plausible(entry, kMaxMemberBytes)) {
            ok = false;
            break;
        }
        SMember m;
        m.name = std::move(entry.name);
        m.bytes.resize(static_cast<std::size_t>(entry.size));
        if (!zip.Open()) {
            ok = false;
            break;
        }
        if (!zip.Read(m.bytes.data(), m.bytes.size()))
            ok = false;
        members.push_back(std::move(m));
    }
    return ok;
}

bool WriteArchive(const std::vector<SMember>& members, std::vector<std::uint8_t>& archive) {
    archive.clear();
    SStream sink{&archive, 0};
    zlib_filefunc64_def f = Functions(sink);
    zipFile zip = zipOpen2_64("pack", APPEND_STATUS_CREATE, nullptr, &f);
    if (!zip)
        return false;
    bool ok = true;
    for (const SMember& m : members) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(zip, m.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0) != ZIP_OK ||
            zipWriteInFileInZip(zip, m.bytes.data(), static_cast<unsigned>(m.bytes.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK) {
            ok = false;
            break;
        }
    }
    const std::string placeholder = std::string(kSealPrefix) + "00000000";
    if (zipClose(zip, placeholder.c_str()) != ZIP_OK || !ok || archive.size() < kSealBytes)
        return false;
    const std::size_t at = archive.size() - kSealBytes;
    char text[9];
    std::snprintf(text, sizeof text, "%08X", CalcCRC32(archive.data(), at));
    std::memcpy(archive.data() + at + sizeof kSealPrefix - 1, text, 8);
    return true;
}

const SMember* FindMember(const std::vector<SMember>& members, const std::string& name) {
    for (const auto& m : members)
        if (m.name == name)
            return &m;
    return nullptr;
}

std::vector<std::uint8_t> Bytes(const std::function<bool(TSharedPtr<IFile>)>& save, bool& ok) {
    TSharedPtr<CMemFile> mem = CMemFile::Create();
    ok = save(TSharedPtr<IFile>(mem));
    return std::vector<std::uint8_t>(mem->data(), mem->data() + mem->size());
}

TSharedPtr<IFile> Reader(const std::vector<std::uint8_t>& bytes, CMemFile& mem) {
    mem.Attach(static_cast<const void*>(bytes.data()), bytes.size());
    return TSharedPtr<IFile>(&mem, TSharedPtr<IFile>::BorrowedDeleter());
}

bool Parse(std::vector<std::uint8_t>& archive, CCalPack& out) {
    std::vector<SMember> members;
    if (!ReadArchive(archive, members))
        return false;
    const SMember* marker = FindMember(members, kMarker);
    if (!marker)
        return false;
    CSAFFile saf;
    CString format;
    if (!saf.Parse(reinterpret_cast<const char*>(marker->bytes.data()), marker->bytes.size()) ||
        !saf.Find("PACK", format) || !format.Equals(CString("1")))
        return false;
    CCalPack pack;
    if (const SMember* m = FindMember(members, kCalMember)) {
        CMemFile mem;
        if (!pack.cal(true)->Load(Reader(m->bytes, mem), 0))
            return false;
    }
    for (int p = 0; p < CCalPack::kPresetCount; ++p)
        if (const SMember* m = FindMember(members, NucMember(p))) {
            CMemFile mem;
            if (!pack.nuc(p, true)->Load(Reader(m->bytes, mem)))
                return false;
        }
    out = pack;
    return true;
}

} // namespace

CCalPack::CCalPack() = default;
CCalPack::~CCalPack() = default;
CCalPack::CCalPack(const CCalPack& other) {
    *this = other;
}

CCalPack& CCalPack::operator=(const CCalPack& other) {
    if (this == &other)
        return *this;
    m_cal.reset(other.m_cal ? new CRCalFile(*other.m_cal) : nullptr);
    for (int p = 0; p < kPresetCount; ++p)
        m_nucs[p].reset(other.m_nucs[p] ? new CNucFile(*other.m_nucs[p]) : nullptr);
    return *this;
}

CRCalFile* CCalPack::cal(bool create) {
    if (!m_cal && create)
        m_cal.reset(new CRCalFile);
    return m_cal.get();
}

CNucFile* CCalPack::nuc(int preset, bool create) {
    if (preset < 0 || preset >= kPresetCount)
        return nullptr;
    if (!m_nucs[preset] && create)
        m_nucs[preset].reset(new CNucFile);
    return m_nucs[preset].get();
}

void CCalPack::RemoveCal() {
    m_cal.reset();
}

void CCalPack::RemoveNuc(int preset) {
    if (preset >= 0 && preset < kPresetCount)
        m_nucs[preset].reset();
}

void CCalPack::Clear() {
    m_cal.reset();
    for (auto& n : m_nucs)
        n.reset();
}

bool CCalPack::IsCalPack(IFileSystem* fs, const CString& path) {
    std::vector<std::uint8_t> archive;
    if (!calio::ReadFile(fs, path, archive))
        return false;
    std::vector<SMember> members;
    return ReadArchive(archive, members) && FindMember(members, kMarker);
}

bool CCalPack::Load(IFileSystem* fs, const CString& path) {
    std::vector<std::uint8_t> archive;
    return calio::ReadFile(fs, path, archive) && Parse(archive, *this);
}

bool CCalPack::Load(TSharedPtr<IFile> file) {
    std::vector<std::uint8_t> archive;
    return file && calio::ReadRest(*file, archive) && Parse(archive, *this);
}

bool CCalPack::Save(TSharedPtr<IFile> file) const {
    if (!file)
        return false;
    std::vector<SMember> members;
    CSAFFile marker;
    marker.AddTag("PACK", "1");
    const CString text = marker.ToText();
    members.push_back({kMarker, std::vector<std::uint8_t>(text.c_str(), text.c_str() + text.length())});
    bool ok = true;
    if (m_cal) {
        members.push_back({kCalMember, Bytes([&](TSharedPtr<IFile> f) { return m_cal->Save(f, 0); }, ok)});
        if (!ok)
            return false;
    }
    for (int p = 0; p < kPresetCount; ++p)
        if (m_nucs[p]) {
            members.push_back(
                {NucMember(p), Bytes([&](TSharedPtr<IFile> f) { return m_nucs[p]->Save(f); }, ok)});
            if (!ok)
                return false;
        }
    std::vector<std::uint8_t> archive;
    return WriteArchive(members, archive) && calio::WriteAll(*file, archive);
}

bool CCalPack::Save(IFileSystem* fs, const CString& path) const {
    if (!fs)
        return false;
    TSharedPtr<IFile> file = fs->OpenFile(path, FILE_WRITE | FILE_CREATE);
    if (!file)
        return false;
    const bool ok = Save(file);
    file->Close();
    return ok;
}

bool operator==(const CCalPack& a, const CCalPack& b) {
    if (bool(a.m_cal) != bool(b.m_cal) || (a.m_cal && !(*a.m_cal == *b.m_cal)))
        return false;
    for (int p = 0; p < CCalPack::kPresetCount; ++p)
        if (bool(a.m_nucs[p]) != bool(b.m_nucs[p]) || (a.m_nucs[p] && !(*a.m_nucs[p] == *b.m_nucs[p])))
            return false;
    return true;
}

} // namespace tyx
