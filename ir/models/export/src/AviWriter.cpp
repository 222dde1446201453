// The uncompressed OpenDML AVI writer. Frame chunks are appended in one sequential pass; the
// writer seeks back only to patch sizes when a segment closes and to rewrite the headers, which
// carry zero counts until Finish, at the end.
// oneTBB's header comes before any of Qt's, whose "emit" keyword macro would replace a name
// oneTBB declares.
#include <oneapi/tbb/task_group.h>

#include "tyxir/export/internal/AviWriter.h"

#include "tyxir/export/internal/BgrRows.h"

#include "tyx/ByteOrder.h"
#include "tyx/Memory.h"
#include "tyxir/export/ExportFrameRate.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace {

// Bytes of the head of the first segment that the capacity arithmetic reserves: the "hdrl" list
// with a super index of no entries and the "movi" list's head (492), the legacy index's and the
// standard index's chunk heads and the RIFF head (72).
constexpr std::uint64_t kFirstHead = 492;
constexpr std::uint64_t kIndexHeads = 72;

// A little-endian byte record built in memory.
class CRecord {
public:
    std::vector<std::uint8_t> bytes;
    CRecord& u8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    CRecord& u16(std::uint16_t v) { return put(v); }
    CRecord& u32(std::uint32_t v) { return put(v); }
    CRecord& u64(std::uint64_t v) { return put(v); }
    CRecord& code(const char (&text)[5]) {
        // Grown and copied as put does: GCC 12 at -O1 (the sanitizer trees) takes the insert of
        // a range here for a write past the vector's end and fails the build.
        const std::size_t at = bytes.size();
        bytes.resize(at + 4);
        std::memcpy(bytes.data() + at, text, 4);
        return *this;
    }

private:
    template <class T> CRecord& put(T v) {
        const std::size_t at = bytes.size();
        bytes.resize(at + sizeof(T));
        tyx::StoreLE<T>(bytes.data() + at, v);
        return *this;
    }
};

// The bytes of a file of frames frames laid out as layout: the heads, every chunk with its
// entries in the standard and legacy indexes, and each segment's own heads and index head.
std::uint64_t PlannedSize(const SAviLayout& l, std::uint64_t frames) {
    return kFirstHead + kIndexHeads + 16 * std::uint64_t{l.segments} + frames * (l.chunkSize + 8 + 16) +
           64 * std::uint64_t{l.segments};
}

} // namespace

CAviWriter::CAviWriter() = default;

CAviWriter::~CAviWriter() {
    if (m_open)
        Finish();
    releaseChunks();
}

void CAviWriter::releaseChunks() {
    tyx::virtFree(m_block, m_blockBytes);
    m_block = nullptr;
    m_blockBytes = 0;
    m_chunks[0] = m_chunks[1] = nullptr;
}

bool CAviWriter::Plan(QSize size, std::uint32_t frames, std::uint64_t segmentLimit, SAviLayout& layout) {
    if (size.width() <= 0 || size.height() <= 0 || segmentLimit <= kFirstHead + kIndexHeads)
        return false;
    SAviLayout l;
    l.width = static_cast<std::uint32_t>(size.width());
    l.height = static_cast<std::uint32_t>(size.height());
    const std::uint64_t row = (3ull * l.width + 3) / 4 * 4;
    const std::uint64_t frameSize = row * l.height;
    const std::uint64_t chunk = frameSize + 8;
    // A chunk must leave room in an extension segment (its RIFF and "movi" heads) and in the
    // first one; a larger frame is refused before anything is written.
    const std::uint64_t extensionRoom = segmentLimit - 24;
    if (chunk >= extensionRoom || chunk > segmentLimit - kFirstHead)
        return false;
    l.rowSize = static_cast<std::uint32_t>(row);
    l.frameSize = static_cast<std::uint32_t>(frameSize);
    l.chunkSize = chunk;

    // The largest n with n × C + 8n + 32 within the room: the decrement from room / C, in one
    // step.
    std::uint64_t n = std::min(extensionRoom / chunk, (extensionRoom - 32) / (chunk + 8));
    while (n > 0 && n * chunk + 8 * n + 32 > extensionRoom)
        --n;
    // Room for the standard index of n frames is reserved in the first segment as well.
    if (n == 0 || kFirstHead + kIndexHeads + 24 * n + 16 > segmentLimit)
        return false;
    std::uint64_t m = std::min<std::uint64_t>((segmentLimit - kFirstHead) / chunk, frames);
    auto segmentsFor = [&](std::uint64_t first) -> std::uint64_t {
        return first >= frames ? 1 : 1 + (frames - first + n - 1) / n;
    };
    std::uint64_t s = segmentsFor(m);
    while (m > 0 && m * chunk + kFirstHead + kIndexHeads + 24 * n + 16 * s > segmentLimit) {
        --m;
        s = segmentsFor(m);
    }
    // A first segment without room for a frame while frames are due would leave the first frame
    // nowhere to go.
    if (m == 0 && frames > 0)
        return false;
    l.perExtension = static_cast<std::uint32_t>(n);
    l.first = static_cast<std::uint32_t>(m);
    l.segments = static_cast<std::uint32_t>(s);
    layout = l;
    return true;
}

void CAviWriter::buildHeaders(float frameRate) {
    const SAviLayout& l = m_layout;
    // Open has checked the rate, so the period and the stream rate fit their words; the byte
    // rate of a large frame at a high rate does not, and is held at the word's largest value.
    const auto microseconds = static_cast<std::uint32_t>(1000000.0 / static_cast<double>(frameRate));
    const float bytesPerSecond =
        std::min(static_cast<float>(l.frameSize) * frameRate, 4294967040.0f); // largest float below 2^32
    const float rate = frameRate * 1000.0f;

    CRecord avih;
    avih.code("avih")
        .u32(56)
        .u32(microseconds)
        .u32(static_cast<std::uint32_t>(bytesPerSecond))
        .u32(0)
        .u32(0x10);
    avih.u32(m_firstFrames)
        .u32(0)
        .u32(1)
        .u32(l.frameSize)
        .u32(l.width)
        .u32(l.height)
        .u32(0)
        .u32(0)
        .u32(0)
        .u32(0);
    m_mainHeader = std::move(avih.bytes);

    CRecord strh;
    strh.code("vids")
        .u32(0)
        .u32(0)
        .u16(0)
        .u16(0)
        .u32(0)
        .u32(1000)
        .u32(static_cast<std::uint32_t>(rate))
        .u32(0);
    strh.u32(m_totalFrames).u32(l.frameSize).u32(0).u32(0);
    strh.u16(0).u16(0).u16(static_cast<std::uint16_t>(l.width)).u16(static_cast<std::uint16_t>(l.height));
    m_streamHeader = std::move(strh.bytes);

    CRecord strf;
    strf.u32(40)
        .u32(l.width)
        .u32(l.height)
        .u16(1)
        .u16(24)
        .u32(0)
        .u32(l.frameSize)
        .u32(0)
        .u32(0)
        .u32(0)
        .u32(0);
    m_bitmapHeader = std::move(strf.bytes);
}

bool CAviWriter::put32(std::uint32_t value) {
    m_ok = m_file.PutUInt32(value) && m_ok;
    return m_ok;
}

bool CAviWriter::writeAt(std::int64_t position, const std::vector<std::uint8_t>& bytes) {
    const bool ok = m_file.SetPosition(position) && m_file.WriteBytes(bytes.data(), bytes.size());
    m_ok = ok && m_ok;
    return ok;
}

namespace {

std::vector<std::uint8_t> SuperIndex(std::uint32_t capacity, const auto& entries) {
    CRecord r;
    r.code("indx").u32(16 * capacity + 24).u16(4).u8(0).u8(0).u32(static_cast<std::uint32_t>(entries.size()));
    r.code("00db").u32(0).u32(0).u32(0);
    for (const auto& e : entries)
        r.u64(e.offset).u32(e.size).u32(e.frames);
    r.bytes.resize(32 + 16 * static_cast<std::size_t>(capacity), 0);
    return std::move(r.bytes);
}

std::vector<std::uint8_t> ExtendedHeader(std::uint32_t totalFrames) {
    CRecord r;
    r.u32(totalFrames);
    r.bytes.resize(248, 0);
    return std::move(r.bytes);
}

} // namespace

bool CAviWriter::Open(const QString& path, float frameRate, QSize size, std::uint32_t frames) {
    if (m_open || !IsExportFrameRate(double(frameRate)) || !Plan(size, frames, m_segmentLimit, m_layout))
        return false;
    m_firstFrames = 0;
    m_totalFrames = 0;
    m_ok = true;
    buildHeaders(frameRate);
    const std::uint32_t s = m_layout.segments;
    // The chunk's head ("00db" and the frame size) is the same for every frame: it stays in
    // front of the pixels, so that a chunk goes out in one write. The chunks' block is fresh
    // memory of whole large pages (zeros, the rows' padding among them): a writer is made for
    // every export, and faulting its megabytes in a small page at a time would cost a good part
    // of a short export's writes.
    releaseChunks();
    const std::size_t chunkBytes = m_layout.chunkSize;
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    const std::size_t blockBytes = (2 * chunkBytes + kLargePage - 1) / kLargePage * kLargePage;
    m_block = static_cast<std::uint8_t*>(tyx::virtAlloc(blockBytes));
    if (!m_block)
        return false;
    m_blockBytes = blockBytes;
    for (int i = 0; i < 2; ++i) {
        m_chunks[i] = m_block + i * chunkBytes;
        std::memcpy(m_chunks[i], "00db", 4);
        tyx::StoreLE<std::uint32_t>(m_chunks[i] + 4, m_layout.frameSize);
    }
    m_converting = 0;
    m_pending = false;
    m_capacity = m_layout.first + std::uint64_t{m_layout.segments - 1} * m_layout.perExtension;
    m_index.clear();
    m_index.reserve(2 * static_cast<std::size_t>(std::max(m_layout.perExtension, m_layout.first)));
    m_legacy.clear();
    m_legacy.reserve(m_layout.first);
    m_super.clear();
    m_super.reserve(s);

    if (!m_file.Open(tyx::CString(path.toUtf8().constData()), 0x38))
        return false;
    m_open = true;
    m_plannedSize = PlannedSize(m_layout, frames);
    m_preallocated = 0;
    // The first stretch is set aside as the file is made, before its heads are written; the
    // next ones as the frames reach them.
    preallocate(1);
    m_file.WriteString("RIFF");
    m_firstRiffSize = m_file.GetPosition();
    put32(0);
    m_file.WriteString("AVI LIST");
    put32(16 * s + 492);
    m_file.WriteString("hdrl");
    m_mainHeaderPos = m_file.GetPosition();
    m_ok = m_file.WriteBytes(m_mainHeader.data(), m_mainHeader.size()) && m_ok;
    m_file.WriteString("LIST");
    put32(16 * s + 148);
    m_file.WriteString("strlstrh");
    put32(56);
    m_streamHeaderPos = m_file.GetPosition();
    m_ok = m_file.WriteBytes(m_streamHeader.data(), m_streamHeader.size()) && m_ok;
    m_file.WriteString("strf");
    put32(40);
    m_ok = m_file.WriteBytes(m_bitmapHeader.data(), m_bitmapHeader.size()) && m_ok;
    m_superIndexPos = m_file.GetPosition();
    const std::vector<std::uint8_t> super = SuperIndex(s, m_super);
    m_ok = m_file.WriteBytes(super.data(), super.size()) && m_ok;
    m_file.WriteString("LIST");
    put32(260);
    m_file.WriteString("odmldmlh");
    put32(248);
    m_extendedPos = m_file.GetPosition();
    const std::vector<std::uint8_t> extended = ExtendedHeader(0);
    m_ok = m_file.WriteBytes(extended.data(), extended.size()) && m_ok;
    m_file.WriteString("LIST");
    m_moviSize = m_file.GetPosition();
    put32(0);
    m_ok = m_file.WriteString("movi") && m_ok;
    m_riffSize = m_firstRiffSize;
    m_segmentOpen = true;
    m_inFirst = true;
    m_framesLeft = m_layout.first;
    return true;
}

bool CAviWriter::openExtension() {
    // Frame has checked that the planned segments have room for the frame.
    if (m_super.size() >= m_layout.segments)
        return false;
    m_file.WriteString("RIFF");
    m_riffSize = m_file.GetPosition();
    put32(0);
    m_file.WriteString("AVIXLIST");
    m_moviSize = m_file.GetPosition();
    put32(0);
    m_file.WriteString("movi");
    m_segmentOpen = true;
    m_framesLeft = m_layout.perExtension;
    return m_ok;
}

bool CAviWriter::Frame(const QImage& picture) {
    if (!m_open || !m_ok || picture.width() != static_cast<int>(m_layout.width) ||
        picture.height() != static_cast<int>(m_layout.height))
        return false;
    // The super index has room for the planned segments only; frames beyond them have nowhere
    // to be indexed.
    if (m_totalFrames + std::uint64_t{m_pending} >= m_capacity)
        return false;
    const QImage rgb =
        picture.format() == QImage::Format_RGB888 ? picture : picture.convertToFormat(QImage::Format_RGB888);
    std::uint8_t* rows = m_chunks[m_converting] + 8;
    const auto width = static_cast<int>(m_layout.width);
    const auto height = static_cast<int>(m_layout.height);
    // The pool converts this picture's bands while this thread writes the previous chunk; every
    // band is a task of its own, so that several threads take them up at once. The picture is
    // whole in its chunk before the call returns.
    tbb::task_group conversion;
    const int band = BgrBandRows(m_layout.rowSize);
    for (int first = 0; first < height; first += band) {
        const int last = std::min(first + band, height);
        conversion.run([&rgb, rows, width, height, first, last, rowSize = m_layout.rowSize] {
            RgbPictureToBgrRows(rgb.constBits(), rgb.bytesPerLine(), width, height, rows, rowSize, first,
                                last);
        });
    }
    writePending();
    conversion.wait();
    m_pending = true;
    m_converting ^= 1;
    return m_ok;
}

bool CAviWriter::writePending() {
    if (!m_pending || !m_ok)
        return m_ok;
    m_pending = false;
    const std::uint8_t* frame = m_chunks[m_converting ^ 1];
    if (!m_segmentOpen && !openExtension())
        return m_ok = false;
    const std::int64_t chunk = m_file.GetPosition();
    preallocate(static_cast<std::uint64_t>(chunk) + m_layout.chunkSize);
    const std::int64_t base = m_moviSize + 4;
    m_index.push_back(static_cast<std::uint32_t>(chunk + 8 - base));
    m_index.push_back(m_layout.frameSize);
    if (m_inFirst) {
        m_legacy.push_back(static_cast<std::uint32_t>(chunk - base));
        ++m_firstFrames;
    }
    m_ok = m_file.WriteBytes(frame, m_layout.chunkSize) && m_ok;
    ++m_totalFrames;
    if (--m_framesLeft == 0)
        closeSegment();
    return m_ok;
}

void CAviWriter::preallocate(std::uint64_t end) {
    // Room for the frames ahead is set aside a stretch at a time, no further than the planned
    // file: a frame's write then copies its bytes without finding room for them first, and a
    // long export never holds much more of the disk than it has written. Finish gives back what
    // an export that ends early leaves unused.
    if (end <= m_preallocated)
        return;
    m_preallocated = std::min(std::max(end, m_preallocated + kPreallocateStep), std::max(end, m_plannedSize));
    m_file.Preallocate(static_cast<std::int64_t>(m_preallocated));
}

void CAviWriter::closeSegment() {
    const auto entries = static_cast<std::uint32_t>(m_index.size() / 2);
    const std::int64_t base = m_moviSize + 4;
    m_file.SeekToEnd();
    m_super.push_back({static_cast<std::uint64_t>(m_file.GetPosition()), 8 * entries + 32, entries});
    CRecord ix;
    ix.code("ix00").u32(8 * entries + 24).u16(2).u8(0).u8(1).u32(entries).code("00db");
    ix.u64(static_cast<std::uint64_t>(base)).u32(0);
    for (std::uint32_t v : m_index)
        ix.u32(v);
    m_ok = m_file.WriteBytes(ix.bytes.data(), ix.bytes.size()) && m_ok;
    const std::int64_t afterIndex = m_file.GetSize();
    m_file.SetPosition(m_moviSize);
    put32(static_cast<std::uint32_t>(afterIndex - 4 - m_moviSize));
    m_file.SeekToEnd();
    if (m_inFirst) {
        CRecord idx;
        idx.code("idx1").u32(16 * entries);
        for (std::uint32_t offset : m_legacy)
            idx.code("00db").u32(0x10).u32(offset).u32(m_layout.frameSize);
        m_ok = m_file.WriteBytes(idx.bytes.data(), idx.bytes.size()) && m_ok;
    }
    const std::int64_t end = m_file.GetSize();
    m_file.SetPosition(m_riffSize);
    put32(static_cast<std::uint32_t>(end - 4 - m_riffSize));
    m_file.SeekToEnd();
    m_segmentOpen = false;
    m_inFirst = false;
    m_index.clear();
}

bool CAviWriter::Finish() {
    if (!m_open)
        return false;
    writePending();
    if (m_segmentOpen)
        closeSegment();
    // The rates were worked out at Open; only the counts are patched into the records.
    tyx::StoreLE<std::uint32_t>(m_mainHeader.data() + 8 + 16, m_firstFrames);
    tyx::StoreLE<std::uint32_t>(m_streamHeader.data() + 32, m_totalFrames);
    writeAt(m_mainHeaderPos, m_mainHeader);
    writeAt(m_streamHeaderPos, m_streamHeader);
    writeAt(m_extendedPos, ExtendedHeader(m_totalFrames));
    writeAt(m_superIndexPos, SuperIndex(m_layout.segments, m_super));
    // Room set aside for frames that never came is given back.
    m_file.SetSize(m_file.GetSize());
    m_file.Close();
    m_open = false;
    releaseChunks();
    return m_ok;
}

bool ExportAviMovie(const QString& path, float frameRate, QSize size, std::uint32_t frames,
                    const QImage& picture, const MovieRenderedLoop& loop) {
    CAviWriter writer;
    if (!writer.Open(path, frameRate, size, frames))
        return false;
    auto step = [&writer, &picture](unsigned int) { return writer.Frame(picture); };
    const bool looped = loop(MovieFrameStep::FromLamda(step), 1, 1);
    const bool finished = writer.Finish();
    return looped && finished;
}
