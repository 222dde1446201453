#pragma once
// UpdateHistogram in its two passes: first the range, the bins' centre values and cleared counts;
// then the count of the pixels into the bins, which reads the image and writes the counts alone.
// Between them the centres are final, so that work which needs only them may run while the pixels
// are counted. Internal to the pipeline library.
#include "BinsAvx2.h"
#include "tyx/TypedBuffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tyx::ir::detail {

// What the count pass needs: whether pixels remain to be counted (not when the image has none to
// count, or when every bin already holds them all), and the range's start and bin width.
struct SHistogramRange {
    bool count = false;
    float lo = 0.0f, step = 0.0f;
};

// The first and second pass over a whole image of any element type UpdateHistogram takes, its range
// the counted pixels' own; the same arrays as UpdateHistogram gives once both have run.
SHistogramRange PrepareHistogram(tyx::STypedData image, std::uint32_t width, std::uint32_t height,
                                 std::uint32_t* counts, float* values, std::uint16_t bins);
// PrepareHistogram of an unmasked float image of numbers lo to hi found without its range pass:
// the least and greatest number where neither is a zero, or 0 to 0 for an image of NaNs.
SHistogramRange PrepareFloatHistogram(std::uint32_t width, std::uint32_t height, float lo, float hi,
                                      std::uint32_t* counts, float* values, std::uint16_t bins);
void CountHistogram(const SHistogramRange& range, tyx::STypedData image, std::uint32_t width,
                    std::uint32_t height, std::uint32_t* counts, std::uint16_t bins);

// The count pass of an unmasked float image run inside another pass over the same pixels, piece by
// piece on the pipeline's threads, where the processor has AVX2: Begin names the frame's range and
// counts, the other pass counts each piece's first pixels into the thread's word tables
// (FloatLinearBinsAvx2 with Bins(n)), Piece counts the rest, and Finish adds the threads' tables to
// counts. The counts are those of CountHistogram: the same bins from the same float operations,
// added up in another order. The threads' tables, one set per crew slot, are kept, cleared, from
// one frame to the next, so that a frame on threads counted before allocates nothing.
class CFrameHistogramCount {
public:
    explicit CFrameHistogramCount(std::uint16_t bins);

    // Starts a frame's count of bins bins into counts; Counted() is false until its Finish.
    void Begin(const SHistogramRange& range, std::uint32_t* counts);

    // The range and the calling thread's eight word tables, which take n more values (n below
    // 8 * 65536): tables that could not are moved into the thread's counts first.
    SFrameBins Bins(std::size_t n);
    // Counts the n values on their own, in the calling thread's tables (a pass of its own over a
    // piece of the frame; the processor has AVX2).
    void Count(const float* values, std::size_t n);
    // Counts values[k] for k from first to end into the calling thread's counts.
    void Piece(const float* values, std::size_t first, std::size_t end);
    // Counts times[k] pixels of values[k], for k from first to end, into the calling thread's counts.
    void Add(const float* values, const std::uint32_t* times, std::size_t first, std::size_t end);
    // Adds every thread's tables to counts and clears them; after it Counted() is true.
    void Finish();
    // Finish as parts of a loop of the caller's, beside other work: FinishPart(p) once for each p
    // below FinishParts(), on any threads and at the same time, then Finished() on the caller.
    std::size_t FinishParts() const;
    void FinishPart(std::size_t part);
    void Finished();
    bool Counted() const { return m_counted; }

private:
    // A thread's eight word tables, the values they may still take, its counts, and whether it
    // counted in this frame.
    struct SThreadTables {
        std::vector<std::uint16_t> words;
        std::size_t room = 0;
        std::vector<std::uint32_t> counts;
        bool used = false;
    };
    SThreadTables& Local();
    // Moves the thread's word tables into its counts when they cannot take n more values.
    void MakeRoom(SThreadTables& tables, std::size_t n) const;

    SHistogramRange m_range{};
    std::uint32_t* m_counts = nullptr;
    std::uint32_t m_bins;
    std::vector<SThreadTables> m_tables;
    bool m_counted = false;
};

// Work on the palette indexes of a piece of the frame that a renderer's pass hands on as soon as
// it has written them, on the thread that wrote them, while they are in its cache: Piece(begin,
// end) for the pixels [begin, end). A pass that handed on every pixel of the frame tells so with
// Done(); until then the caller does the work in a pass of its own. The work must give the same
// result whichever pieces it takes in whatever order, and for a pixel taken twice.
class CIndexPieces {
public:
    template <class Body>
    explicit CIndexPieces(Body& body)
        : m_context(&body), m_run([](void* context, std::size_t begin, std::size_t end) {
              (*static_cast<Body*>(context))(begin, end);
          }) {}

    void Piece(std::size_t begin, std::size_t end) const { m_run(m_context, begin, end); }
    void Done() { m_done = true; }
    bool IsDone() const { return m_done; }

private:
    void* m_context;
    void (*m_run)(void*, std::size_t, std::size_t);
    bool m_done = false;
};

} // namespace tyx::ir::detail
