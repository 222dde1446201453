// The thread tree builds oneTBB's headers for threading tools. At each hand-over between threads
// that the headers make themselves (a part of a parallel loop ending before the part that folds
// it, the loop's caller going on once its last part has ended, a lock given on) they call
// call_itt_notify, which the system's oneTBB answers with nothing. The library is not built for
// the ThreadSanitizer, so the sanitizer sees none of the waits that make those hand-overs safe:
// this definition, in every test program of the tree, passes each one on to it instead.
#include <oneapi/tbb/profiling.h>
#include <sanitizer/tsan_interface.h>

namespace tbb::detail::r1 {

__attribute__((visibility("default"))) void __TBB_EXPORTED_FUNC call_itt_notify(int type, void* address) {
    if (type == d1::releasing)
        __tsan_release(address);
    else if (type == d1::acquired)
        __tsan_acquire(address);
}

} // namespace tbb::detail::r1
