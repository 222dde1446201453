#pragma once
// What the processor offers the code paths that are chosen when the program runs: code built for a
// feature (-mavx2, -mfma, or a function with that target) may be called only where it is offered.
namespace tyx {

#if defined(__x86_64__) || defined(__i386__)
inline bool HasAvx2() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
// The fused multiply and add.
inline bool HasFma() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("fma");
}
#else
inline bool HasAvx2() noexcept {
    return false;
}
inline bool HasFma() noexcept {
    return false;
}
#endif

} // namespace tyx
