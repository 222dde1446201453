#pragma once
// What the processor offers the code paths that are chosen when the program runs.
namespace tyx {

// Whether the processor has AVX2: code built for it (-mavx2, or a function with the avx2 target)
// may be called only then.
inline bool HasAvx2() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

} // namespace tyx
