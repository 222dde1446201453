#pragma once
// The parallel loops of the analysis library: every frame stage and filter hands its parts to one
// crew of the arena's threads (oneTBB's workers), which stay on call after each loop: spinning for
// a short while (its length follows the serial steps between loops, and shrinks while loops come
// in bursts at a rate, as a camera's frames), then parked until a loop with parts enough to share
// wakes it, for up to a second. A frame runs many short
// loops one after the other, and a loop handed to oneTBB afresh costs several microseconds of
// waking and splitting before its first part starts; a crew member that is already waiting starts
// within a microsecond, and one parked between a camera's frames costs no processor time.
//
// The rule a reader would get wrong: a loop never waits for a crew member to arrive. Its caller
// takes parts itself, members that are on call take the rest, and a part left untaken when the
// caller runs out of its own is taken by whichever thread comes to it first, so a loop finishes
// on the caller alone when no member comes (the threads are all busy elsewhere, or every one of
// them waits in a loop further out). Which thread runs a part never changes a result.
#include "tyxir/Export.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tyx::ir {

// How many threads a loop started here may use: the current arena's concurrency, limited by the
// global parallelism control where that is set below the machine's own concurrency, and inside a
// part the count of the loop the part belongs to.
TYXIR_EXPORT int CrewThreads();

// The calling thread's slot among them, below CrewThreads() while it runs a part: 0 for the thread
// that started the outermost loop (or any thread outside a loop), a member's own number for a
// member. No two threads running parts of one loop, or of loops inside it, share a slot.
TYXIR_EXPORT int CrewSlot();

// What the crew's members did since the program started, for benchmarks and diagnostics: loops
// whose caller found members parked and woke them, waits a member ended by parking, and the
// nanoseconds members spent spinning for a loop (while their threads ran, or waited for a core);
// and how many members are parked now.
struct SCrewCounts {
    int parked = 0;
    std::uint64_t wakes = 0;
    std::uint64_t parks = 0;
    std::uint64_t spinNanoseconds = 0;
};
TYXIR_EXPORT SCrewCounts CrewCounts();

using FCrewPart = void (*)(void* context, std::size_t part);

// RunParts without its template: part(context, p) for every p of [0, count).
TYXIR_EXPORT void RunCrewParts(std::size_t count, FCrewPart part, void* context);

// Calls body(p) once for every part p of [0, count) and returns when all have run. The parts are
// shared out in contiguous runs, one to each thread slot, so a thread as a rule takes the same
// parts of each loop over the same pixels and finds them in its cache; on one thread they run in
// turn from the first. An exception a part throws is thrown again here once every part is done
// (later parts are then skipped).
template <class Body> void RunParts(std::size_t count, Body&& body) {
    if (count == 0)
        return;
    if (count == 1) {
        body(std::size_t(0));
        return;
    }
    using SBody = std::remove_reference_t<Body>;
    RunCrewParts(
        count, [](void* context, std::size_t part) { (*static_cast<SBody*>(context))(part); },
        const_cast<void*>(static_cast<const void*>(&body)));
}

// Runs first and second beside each other and returns when both are done.
template <class First, class Second> void RunBoth(First&& first, Second&& second) {
    RunParts(2, [&](std::size_t part) {
        if (part == 0)
            first();
        else
            second();
    });
}

} // namespace tyx::ir
