#pragma once
// The copy of a worker record's list into a plot's own list.
#include <QList>

#include <cstdint>
#include <cstring>

namespace tyx::ir::plots {

// A block copy into a list resized in place: growth is zero-filled and the storage reused, so a
// result of unchanged size allocates nothing.
template <class T> void CopyInto(QList<T>& to, const QList<T>& from) {
    to.resize(from.size());
    if (!from.isEmpty())
        std::memcpy(to.data(), from.constData(), sizeof(T) * static_cast<size_t>(from.size()));
}

// p[i] = q[i] / divisor for n elements, in single precision. The two never share storage (the
// plot's own list and the record's), and blocks of a fixed length let the compiler use vector
// division: element by element the same result as the plain loop.
inline void DivideInto(float* __restrict p, const float* __restrict q, qsizetype n, float divisor) {
    constexpr qsizetype kBlock = 8;
    qsizetype i = 0;
    for (; i + kBlock <= n; i += kBlock)
        for (qsizetype k = 0; k < kBlock; ++k)
            p[i + k] = q[i + k] / divisor;
    for (; i < n; ++i)
        p[i] = q[i] / divisor;
}

// to becomes from with every element divided by divisor, in one pass.
inline void CopyDivided(QList<float>& to, const QList<float>& from, float divisor) {
    to.resize(from.size());
    DivideInto(to.data(), from.constData(), from.size(), divisor);
}

// Element i becomes the float of the 32-bit integer i + 1: the ordinals 1, 2, ..., N.
inline void FillOrdinals(QList<float>& list) {
    constexpr std::int32_t kBlock = 8;
    float* p = list.data();
    const auto n = static_cast<std::int32_t>(list.size());
    std::int32_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
        for (std::int32_t k = 0; k < kBlock; ++k)
            p[i + k] = static_cast<float>(i + k + 1);
    for (; i < n; ++i)
        p[i] = static_cast<float>(i + 1);
}

} // namespace tyx::ir::plots
