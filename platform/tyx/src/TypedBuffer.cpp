#include "tyx/TypedBuffer.h"

#include "tyx/Memory.h"
#include "tyx/SampleType.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace tyx {
namespace {

// A scalar to a scalar of type D: by value, saturating, floats rounded to nearest, NaN to 0.
template <class D, class S> D convertScalar(S v) noexcept {
    if constexpr (std::is_floating_point_v<D>) {
        return static_cast<D>(v);
    } else if constexpr (std::is_floating_point_v<S>) {
        if (std::isnan(v))
            return 0;
        const double r = std::nearbyint(static_cast<double>(v));
        // The limits as doubles: max() of 64-bit types rounds up to 2^63 or 2^64, so compare with >=.
        if (r <= static_cast<double>(std::numeric_limits<D>::min()))
            return std::numeric_limits<D>::min();
        if (r >= static_cast<double>(std::numeric_limits<D>::max()))
            return std::numeric_limits<D>::max();
        return static_cast<D>(r);
    } else {
        if (std::cmp_less(v, std::numeric_limits<D>::min()))
            return std::numeric_limits<D>::min();
        if (std::cmp_greater(v, std::numeric_limits<D>::max()))
            return std::numeric_limits<D>::max();
        return static_cast<D>(v);
    }
}

template <class S> double meanOf(const S& v) noexcept {
    return (static_cast<double>(v.c[0]) + static_cast<double>(v.c[1]) + static_cast<double>(v.c[2])) / 3.0;
}

template <class D, class S> D convertSample(const S& v) noexcept {
    if constexpr (IsRGBSample<D> && IsRGBSample<S>) {
        using C = std::remove_reference_t<decltype(D{}.c[0])>;
        D d;
        for (int k = 0; k < 3; ++k)
            d.c[k] = convertScalar<C>(v.c[k]);
        return d;
    } else if constexpr (IsRGBSample<D>) {
        using C = std::remove_reference_t<decltype(D{}.c[0])>;
        const C c = convertScalar<C>(v);
        return D{{c, c, c}};
    } else if constexpr (IsRGBSample<S>) {
        return convertScalar<D>(meanOf(v));
    } else {
        return convertScalar<D>(v);
    }
}

template <class T> T lesser(T a, T b) noexcept {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(a))
            return b;
        if (std::isnan(b))
            return a;
    }
    return b < a ? b : a;
}

template <class T> T greater(T a, T b) noexcept {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(a))
            return b;
        if (std::isnan(b))
            return a;
    }
    return b > a ? b : a;
}

template <class T> T addSaturated(T a, T b) noexcept {
    if constexpr (std::is_floating_point_v<T>) {
        return a + b;
    } else {
        T r;
        if (!__builtin_add_overflow(a, b, &r))
            return r;
        if constexpr (std::is_signed_v<T>)
            return b < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
        else
            return std::numeric_limits<T>::max();
    }
}

// Applies op channel by channel for RGB samples, directly otherwise.
template <class T, class Op> T perChannel(const T& a, const T& b, Op op) noexcept {
    if constexpr (IsRGBSample<T>) {
        T r;
        for (int k = 0; k < 3; ++k)
            r.c[k] = op(a.c[k], b.c[k]);
        return r;
    } else {
        return op(a, b);
    }
}

bool usable(const STypedData& d, std::uint32_t count) noexcept {
    return IsValidDataType(d.type) && (count == 0 || d.data != nullptr);
}

// Runs body(D* destination, const S* source) over the two sample types.
template <class Body>
bool binary(STypedData destination, STypedData source, std::uint32_t count, Body&& body) {
    if (!usable(destination, count) || !usable(source, count))
        return false;
    if (count == 0)
        return true;
    return VisitSampleType<AllSampleTypes>(destination.type, [&](auto dtag) {
        using D = typename decltype(dtag)::type;
        VisitSampleType<AllSampleTypes>(source.type, [&](auto stag) {
            using S = typename decltype(stag)::type;
            body(static_cast<D*>(destination.data), static_cast<const S*>(source.data));
        });
    });
}

class CTypedBuffer final : public ITypedBuffer {
public:
    CTypedBuffer(EDataType type, std::uint32_t count, void* block, std::size_t bytes) noexcept
        : m_type(type), m_count(count), m_bytes(bytes), m_block(block) {}
    ~CTypedBuffer() override { ::operator delete(m_block, std::align_val_t(16)); }

    EDataType dataType() const noexcept override { return m_type; }
    std::uint32_t size() const noexcept override { return m_count; }
    std::size_t sizeInBytes() const noexcept override { return m_bytes; }
    void* data() noexcept override { return m_block; }
    const void* data() const noexcept override { return m_block; }

private:
    EDataType m_type;
    std::uint32_t m_count;
    std::size_t m_bytes;
    void* m_block;
};

} // namespace

TSharedPtr<ITypedBuffer> AllocTypedBuffer(EDataType type, std::uint32_t count) {
    if (!IsValidDataType(type))
        return TSharedPtr<ITypedBuffer>();
    const std::size_t bytes = static_cast<std::size_t>(count) * DataTypeSize(type);
    // At least one byte, so that an empty buffer still has a distinct, valid pointer.
    void* block = ::operator new(bytes ? bytes : 1, std::align_val_t(16), std::nothrow);
    if (!block)
        return TSharedPtr<ITypedBuffer>();
    std::memset(block, 0, bytes ? bytes : 1);
    auto* buffer = new (std::nothrow) CTypedBuffer(type, count, block, bytes);
    if (!buffer) {
        ::operator delete(block, std::align_val_t(16));
        return TSharedPtr<ITypedBuffer>();
    }
    try {
        return TSharedPtr<ITypedBuffer>(buffer);
    } catch (...) {
        delete buffer;
        return TSharedPtr<ITypedBuffer>();
    }
}

bool MinMax(STypedData data, std::uint32_t count, double& min, double& max) {
    min = 0;
    max = 0;
    if (!usable(data, count) || count == 0)
        return false;
    bool any = false;
    double lo = 0, hi = 0;
    auto take = [&](double v) {
        if (std::isnan(v))
            return;
        if (!any) {
            lo = hi = v;
            any = true;
        } else {
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
    };
    VisitSampleType<AllSampleTypes>(data.type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        const T* p = static_cast<const T*>(data.data);
        if constexpr (IsRGBSample<T>) {
            for (std::uint32_t i = 0; i < count; ++i)
                for (int k = 0; k < 3; ++k)
                    take(static_cast<double>(p[i].c[k]));
        } else if constexpr (std::is_floating_point_v<T>) {
            for (std::uint32_t i = 0; i < count; ++i)
                take(static_cast<double>(p[i]));
        } else {
            // Integers compare natively and convert once: 64-bit values keep their order exactly.
            T a = p[0], b = p[0];
            for (std::uint32_t i = 1; i < count; ++i) {
                a = p[i] < a ? p[i] : a;
                b = p[i] > b ? p[i] : b;
            }
            lo = static_cast<double>(a);
            hi = static_cast<double>(b);
            any = true;
        }
    });
    if (!any) {
        min = max = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    min = lo;
    max = hi;
    return true;
}

double GetSampleAsDouble(STypedData data, std::size_t index) noexcept {
    double v = 0;
    if (!data.valid())
        return v;
    VisitSampleType<AllSampleTypes>(data.type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        v = convertSample<double>(static_cast<const T*>(data.data)[index]);
    });
    return v;
}

void SetSampleFromDouble(STypedData data, std::size_t index, double value) noexcept {
    if (!data.valid())
        return;
    VisitSampleType<AllSampleTypes>(data.type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        static_cast<T*>(data.data)[index] = convertSample<T>(value);
    });
}

bool ConvertArray(STypedData destination, STypedData source, std::uint32_t count) {
    if (destination.type == source.type && usable(destination, count) && usable(source, count)) {
        if (count)
            std::memmove(destination.data, source.data, count * DataTypeSize(destination.type));
        return true;
    }
    return binary(destination, source, count, [count](auto* d, const auto* s) {
        using D = std::remove_pointer_t<decltype(d)>;
        for (std::uint32_t i = 0; i < count; ++i)
            d[i] = convertSample<D>(s[i]);
    });
}

bool TypedMin(STypedData destination, STypedData source, std::uint32_t count) {
    return binary(destination, source, count, [count](auto* d, const auto* s) {
        using D = std::remove_pointer_t<decltype(d)>;
        for (std::uint32_t i = 0; i < count; ++i)
            d[i] = perChannel(d[i], convertSample<D>(s[i]), [](auto a, auto b) { return lesser(a, b); });
    });
}

bool TypedMax(STypedData destination, STypedData source, std::uint32_t count) {
    return binary(destination, source, count, [count](auto* d, const auto* s) {
        using D = std::remove_pointer_t<decltype(d)>;
        for (std::uint32_t i = 0; i < count; ++i)
            d[i] = perChannel(d[i], convertSample<D>(s[i]), [](auto a, auto b) { return greater(a, b); });
    });
}

bool TypedSum(STypedData destination, STypedData source, std::uint32_t count) {
    return binary(destination, source, count, [count](auto* d, const auto* s) {
        using D = std::remove_pointer_t<decltype(d)>;
        for (std::uint32_t i = 0; i < count; ++i)
            d[i] =
                perChannel(d[i], convertSample<D>(s[i]), [](auto a, auto b) { return addSaturated(a, b); });
    });
}

bool TypedDiv(STypedData destination, double divisor, std::uint32_t count) {
    if (!usable(destination, count) || divisor == 0 || std::isnan(divisor))
        return false;
    if (count == 0)
        return true;
    return VisitSampleType<AllSampleTypes>(destination.type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        T* d = static_cast<T*>(destination.data);
        for (std::uint32_t i = 0; i < count; ++i) {
            if constexpr (IsRGBSample<T>) {
                using C = std::remove_reference_t<decltype(T{}.c[0])>;
                for (int k = 0; k < 3; ++k)
                    d[i].c[k] = convertScalar<C>(static_cast<double>(d[i].c[k]) / divisor);
            } else if constexpr (std::is_floating_point_v<T>) {
                d[i] = static_cast<T>(d[i] / divisor);
            } else {
                d[i] = convertScalar<T>(static_cast<double>(d[i]) / divisor);
            }
        }
    });
}

bool TypedSpan(STypedData destination, STypedData min, STypedData max, std::uint32_t count) {
    if (!usable(destination, count) || !usable(min, count) || !usable(max, count))
        return false;
    if (count == 0)
        return true;
    bool ok = false;
    VisitSampleType<AllSampleTypes>(destination.type, [&](auto dtag) {
        using D = typename decltype(dtag)::type;
        D* d = static_cast<D*>(destination.data);
        // Integers of one type are subtracted exactly in 128 bits; everything else in double.
        if constexpr (std::is_integral_v<D>) {
            if (min.type == destination.type && max.type == destination.type) {
                const D* lo = static_cast<const D*>(min.data);
                const D* hi = static_cast<const D*>(max.data);
                for (std::uint32_t i = 0; i < count; ++i) {
                    const __int128 diff = static_cast<__int128>(hi[i]) - static_cast<__int128>(lo[i]);
                    if (diff < static_cast<__int128>(std::numeric_limits<D>::min()))
                        d[i] = std::numeric_limits<D>::min();
                    else if (diff > static_cast<__int128>(std::numeric_limits<D>::max()))
                        d[i] = std::numeric_limits<D>::max();
                    else
                        d[i] = static_cast<D>(diff);
                }
                ok = true;
                return;
            }
        }
        if constexpr (IsRGBSample<D>) {
            using C = std::remove_reference_t<decltype(D{}.c[0])>;
            ok = VisitSampleType<AllSampleTypes>(min.type, [&](auto ltag) {
                using L = typename decltype(ltag)::type;
                VisitSampleType<AllSampleTypes>(max.type, [&](auto htag) {
                    using H = typename decltype(htag)::type;
                    const L* lo = static_cast<const L*>(min.data);
                    const H* hi = static_cast<const H*>(max.data);
                    for (std::uint32_t i = 0; i < count; ++i) {
                        const SRGB48Sample l = convertSample<SRGB48Sample>(lo[i]);
                        const SRGB48Sample h = convertSample<SRGB48Sample>(hi[i]);
                        for (int k = 0; k < 3; ++k)
                            d[i].c[k] = convertScalar<C>(static_cast<int>(h.c[k]) - static_cast<int>(l.c[k]));
                    }
                });
            });
        } else {
            ok = VisitSampleType<AllSampleTypes>(min.type, [&](auto ltag) {
                using L = typename decltype(ltag)::type;
                VisitSampleType<AllSampleTypes>(max.type, [&](auto htag) {
                    using H = typename decltype(htag)::type;
                    const L* lo = static_cast<const L*>(min.data);
                    const H* hi = static_cast<const H*>(max.data);
                    for (std::uint32_t i = 0; i < count; ++i)
                        d[i] = convertScalar<D>(convertSample<double>(hi[i]) - convertSample<double>(lo[i]));
                });
            });
        }
    });
    return ok;
}

} // namespace tyx
