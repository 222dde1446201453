#pragma once
// Byte streams of the calibration-file classes. Every file of theirs is one container:
//   8 bytes   magic (the kind of file)
//   u32       format version
//   u32       payload bytes
//   u32       CRC-32 of the payload
//   payload
// little-endian throughout (counted arrays are copied as they lie in memory, which is the same on
// the little-endian hosts). A reader takes the container whole, checks magic, size and CRC
// before it looks at the payload, and reads the payload through CByteReader, which refuses to
// read past the end and never sizes an allocation by a count it has not checked against the
// bytes that are left.
#include "tyx/Array.h"
#include "tyx/ByteOrder.h"
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tyx::calio {

// Files of these classes are small (tables of a few megapixels at most).
constexpr std::int64_t kMaxFileBytes = std::int64_t(1) << 30;

class CByteWriter {
public:
    // Grows the buffer and copies into it. (A range insert at the end, inlined at -O3, made GCC 12
    // report a write past a new allocation that the size check before it rules out.)
    void Bytes(const void* p, std::size_t n) {
        if (!n)
            return;
        const std::size_t at = m_data.size();
        m_data.resize(at + n);
        std::memcpy(m_data.data() + at, p, n);
    }
    template <class T> void Put(T v) {
        std::uint8_t bytes[sizeof(T)];
        StoreLE(bytes, v);
        Bytes(bytes, sizeof bytes);
    }
    void U8(std::uint8_t v) { Put(v); }
    void Bool(bool v) { Put<std::uint8_t>(v ? 1 : 0); }
    void U16(std::uint16_t v) { Put(v); }
    void I16(std::int16_t v) { Put(v); }
    void U32(std::uint32_t v) { Put(v); }
    void I32(std::int32_t v) { Put(v); }
    void F32(float v) { Put(v); }
    void F64(double v) { Put(v); }
    void Str(const CString& s) {
        U32(static_cast<std::uint32_t>(s.length()));
        Bytes(s.c_str(), s.length());
    }
    template <class T> void Array(const T* p, std::size_t n) {
        U32(static_cast<std::uint32_t>(n));
        if (n)
            Bytes(p, n * sizeof(T));
    }
    template <class T> void Array(const TArray<T>& a) { Array(a.data(), a.size()); }
    const std::vector<std::uint8_t>& data() const { return m_data; }

private:
    std::vector<std::uint8_t> m_data;
};

class CByteReader {
public:
    CByteReader(const std::uint8_t* p, std::size_t n) : m_p(p), m_n(n) {}
    bool ok() const { return m_ok; }
    bool atEnd() const { return m_pos == m_n; }
    std::size_t left() const { return m_n - m_pos; }
    bool Bytes(void* out, std::size_t n) {
        if (!m_ok || n > left()) {
            m_ok = false;
            return false;
        }
        if (n)
            std::memcpy(out, m_p + m_pos, n);
        m_pos += n;
        return true;
    }
    // 0 past the end (the reader is then failed).
    template <class T> T Get() {
        std::uint8_t bytes[sizeof(T)] = {};
        Bytes(bytes, sizeof bytes);
        return LoadLE<T>(bytes);
    }
    std::uint8_t U8() { return Get<std::uint8_t>(); }
    bool Bool() {
        const std::uint8_t v = U8();
        if (v > 1)
            m_ok = false;
        return v == 1;
    }
    std::uint16_t U16() { return Get<std::uint16_t>(); }
    std::int16_t I16() { return Get<std::int16_t>(); }
    std::uint32_t U32() { return Get<std::uint32_t>(); }
    std::int32_t I32() { return Get<std::int32_t>(); }
    float F32() { return Get<float>(); }
    double F64() { return Get<double>(); }
    CString Str() {
        const std::uint32_t n = U32();
        if (!m_ok || n > left()) {
            m_ok = false;
            return CString();
        }
        CString s(reinterpret_cast<const char*>(m_p + m_pos), static_cast<int>(n));
        m_pos += n;
        return s;
    }
    // A counted array; the count must fit in the bytes left and, when given, equal expected.
    template <class T> bool Array(TArray<T>& out, std::int64_t expected = -1) {
        const std::uint32_t n = U32();
        if (!m_ok || (expected >= 0 && n != expected) || std::size_t(n) > left() / sizeof(T)) {
            m_ok = false;
            return false;
        }
        out.clear();
        out.resize(n);
        return Bytes(out.data(), std::size_t(n) * sizeof(T));
    }
    // A count of records of at least minBytes each, checked against the bytes left.
    std::uint32_t Count(std::size_t minBytes, std::uint32_t limit) {
        const std::uint32_t n = U32();
        if (!m_ok || n > limit || (minBytes && std::size_t(n) > left() / minBytes)) {
            m_ok = false;
            return 0;
        }
        return n;
    }
    void Fail() { m_ok = false; }

private:
    const std::uint8_t* m_p;
    std::size_t m_n;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// The container around a payload.
std::vector<std::uint8_t> Wrap(const char magic[8], std::uint32_t version,
                               const std::vector<std::uint8_t>& payload);
// The payload of a container of the kind; false for another kind, a version above maxVersion,
// a size that does not match or a CRC that does not.
bool Unwrap(const std::uint8_t* data, std::size_t size, const char magic[8], std::uint32_t maxVersion,
            std::uint32_t& version, const std::uint8_t*& payload, std::size_t& payloadSize);
// Whether the bytes begin with the magic.
bool HasMagic(const std::uint8_t* data, std::size_t size, const char magic[8]);

// The whole content of a file from its current position to its end; false when it cannot be
// read or is larger than kMaxFileBytes.
bool ReadRest(IFile& file, std::vector<std::uint8_t>& bytes);
bool ReadFile(IFileSystem* fs, const CString& path, std::vector<std::uint8_t>& bytes);
// Writes bytes at the file's position; false unless every byte went.
bool WriteAll(IFile& file, const std::vector<std::uint8_t>& bytes);
// Replaces the file at path whole, or leaves it as it was.
bool WriteFile(IFileSystem* fs, const CString& path, const std::vector<std::uint8_t>& bytes);

} // namespace tyx::calio
