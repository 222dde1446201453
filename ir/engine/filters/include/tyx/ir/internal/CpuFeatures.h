#pragma once
// What the processor offers the code paths that are chosen when the program runs.
namespace tyx::ir::detail {

// Whether the processor has AVX2: the files built with -mavx2 may be called only then.
inline bool HasAvx2() noexcept {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

} // namespace tyx::ir::detail
