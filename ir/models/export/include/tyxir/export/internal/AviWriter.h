#pragma once
// The movie export's own uncompressed AVI writer: one 24-bit video stream of the rendered export
// pictures in OpenDML form, so that movies beyond one RIFF segment stay readable. The first
// segment is an ordinary AVI file with a legacy index; every further one is an "AVIX" RIFF; a
// super index in the header points to one standard index per segment.
//
// The export drives it in three steps: Open before the rendered loop, Frame for every output
// picture the loop hands over, Finish after the loop whatever its outcome, so that an aborted or
// failed export still leaves a valid file of the frames written.
//
// A frame's chunk is written while the next picture is converted: Frame converts its picture
// into one of two chunk buffers on the thread pool and meanwhile writes the chunk the previous
// Frame left, so that turning the rows into BGR costs no time beside the writes. Finish writes
// the last one. A failed write is thus answered by the Frame after the one whose chunk it was,
// or by Finish.
#include "tyx/File.h"
#include "tyxir/export/internal/MovieLoop.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

class QImage;

// The sizes and capacities of one file, fixed before it is opened.
struct SAviLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rowSize = 0;      // 3 × width rounded up to a multiple of 4
    std::uint32_t frameSize = 0;    // rowSize × height
    std::uint64_t chunkSize = 0;    // frameSize + 8
    std::uint32_t perExtension = 0; // frames of every "AVIX" segment
    std::uint32_t first = 0;        // frames of the first segment
    std::uint32_t segments = 0;
};

class CAviWriter {
public:
    // The largest RIFF segment.
    static constexpr std::uint64_t kSegmentLimit = 1073741824u;

    CAviWriter();
    ~CAviWriter();
    CAviWriter(const CAviWriter&) = delete;
    CAviWriter& operator=(const CAviWriter&) = delete;

    // The layout of frames of size for a range of frames frames; false when a frame chunk leaves
    // no room in a segment (chunks of segment limit − 24 bytes or more, or too large for the
    // first segment's head).
    static bool Plan(QSize size, std::uint32_t frames, std::uint64_t segmentLimit, SAviLayout& layout);

    // Plans the file, builds the headers and creates path; false (and nothing written) when the
    // rate is not a movie's rate (IsExportFrameRate), the frame is too large or the file cannot be
    // created.
    bool Open(const QString& path, float frameRate, QSize size, std::uint32_t frames);
    // Appends picture (RGB888 of the opened size, or any format QImage converts to it) as a frame
    // chunk and writes the previous frame's chunk; false when the picture does not fit the file
    // (another size, or no room left in the planned segments) or a chunk before it could not be
    // written. The picture is no longer read when the call returns.
    bool Frame(const QImage& picture);
    // Writes the last frame's chunk, closes the open segment, writes every count and index and
    // closes the file. It patches what it can even after a failed write; false when anything
    // could not be written.
    bool Finish();

    const SAviLayout& layout() const { return m_layout; }
    // The frames whose chunks were written: after Finish, every frame Frame took.
    std::uint32_t framesWritten() const { return m_totalFrames; }

    // Lowers the segment limit for the following Open (tests of the "AVIX" segments).
    void SetSegmentLimitForTesting(std::uint64_t limit) { m_segmentLimit = limit; }

private:
    bool openExtension();
    // Writes the chunk the last Frame converted, if any, with its index entries; m_ok afterwards.
    bool writePending();
    void releaseChunks();
    void closeSegment();
    bool put32(std::uint32_t value);
    bool writeAt(std::int64_t position, const std::vector<std::uint8_t>& bytes);
    void buildHeaders(float frameRate);
    void preallocate(std::uint64_t end);

    // Bytes of disk room set aside ahead of the frames at a time.
    static constexpr std::uint64_t kPreallocateStep = 64u << 20;

    std::uint64_t m_segmentLimit = kSegmentLimit;
    SAviLayout m_layout;
    tyx::CFile m_file;
    bool m_open = false;
    bool m_ok = true;

    std::vector<std::uint8_t> m_mainHeader;   // "avih" chunk, 64 bytes
    std::vector<std::uint8_t> m_streamHeader; // "strh" data, 56 bytes
    std::vector<std::uint8_t> m_bitmapHeader; // "strf" data, 40 bytes
    // Two frame chunks, head and data, back to back in one block of m_blockBytes: the one Frame
    // converts into and the one it writes.
    std::uint8_t* m_block = nullptr;
    std::size_t m_blockBytes = 0;
    std::uint8_t* m_chunks[2] = {nullptr, nullptr};
    int m_converting = 0;                // the chunk the next Frame converts into
    bool m_pending = false;              // the other chunk holds a frame not yet written
    std::vector<std::uint32_t> m_index;  // standard index: offset, size per frame
    std::vector<std::uint32_t> m_legacy; // legacy index: offset per frame of the first segment
    struct SSuperEntry {
        std::uint64_t offset;
        std::uint32_t size;
        std::uint32_t frames;
    };
    std::vector<SSuperEntry> m_super;

    std::int64_t m_firstRiffSize = 0;
    std::int64_t m_mainHeaderPos = 0;
    std::int64_t m_streamHeaderPos = 0;
    std::int64_t m_superIndexPos = 0;
    std::int64_t m_extendedPos = 0;
    std::int64_t m_riffSize = 0;
    std::int64_t m_moviSize = 0;

    std::uint64_t m_plannedSize = 0;  // the file's bytes when every planned frame comes
    std::uint64_t m_preallocated = 0; // the file's room on the disk, written or set aside
    std::uint64_t m_capacity = 0;     // frames the planned segments hold
    std::uint32_t m_framesLeft = 0;
    std::uint32_t m_firstFrames = 0;
    std::uint32_t m_totalFrames = 0;
    bool m_segmentOpen = false;
    bool m_inFirst = false;
};

// The AVI row of the movie export: opens path, runs loop once (pass 1 of 1) with the writer's per-frame step
// reading picture (the loop's output picture), and finishes the file whatever the loop's outcome.
// The answer is the loop's result, false as well when the file could not be opened or written.
bool ExportAviMovie(const QString& path, float frameRate, QSize size, std::uint32_t frames,
                    const QImage& picture, const MovieRenderedLoop& loop);
