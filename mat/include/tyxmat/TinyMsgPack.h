#pragma once
// The MessagePack subset of the movie-service client: an abstract byte stream, a tagged value that
// holds any decoded message, and a streaming writer and reader. Extension types are written but
// never read; the reserved format byte 0xC1 is refused.
//
// The reader bounds what a peer can make it allocate: a string or blob longer than
// maxBytes(), a map or array with more than maxCount() members, or values nested deeper than
// maxDepth() are refused ("Failed to read.") before any storage is reserved.
#include "tyxmat/Export.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TYXMAT_EXPORT Stream {
public:
    virtual ~Stream() = default;
    // The number of bytes delivered; readers treat anything other than count as failure.
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual size_t Write(const void* buffer, size_t count) = 0;
};

class TYXMAT_EXPORT TinyMsgPackObject {
public:
    enum EType : uint32_t {
        typeNil = 0,
        typeNegInteger = 1,
        typePosInteger = 2,
        typeString = 3,
        typeBool = 4,
        typeFloat = 5,
        typeBlob = 6,
        typeMap = 7,
        typeArray = 8,
    };
    struct SEntry;

    TinyMsgPackObject() noexcept = default;
    TinyMsgPackObject(std::nullptr_t) noexcept {}
    TinyMsgPackObject(const TinyMsgPackObject& other);
    TinyMsgPackObject(TinyMsgPackObject&& other) noexcept;
    TinyMsgPackObject& operator=(const TinyMsgPackObject& other);
    TinyMsgPackObject& operator=(TinyMsgPackObject&& other) noexcept;
    ~TinyMsgPackObject() { Destroy(); }

    static TinyMsgPackObject CreateNil() { return TinyMsgPackObject(); }
    static TinyMsgPackObject CreateBool(bool value);
    static TinyMsgPackObject CreatePosInteger(unsigned long long value);
    static TinyMsgPackObject CreateNegInteger(long long value);
    static TinyMsgPackObject CreateFloat(double value);
    // length 0xFFFFFFFF measures text up to its terminating zero.
    static TinyMsgPackObject CreateString(const char* text, unsigned length = 0xFFFFFFFFu);
    static TinyMsgPackObject CreateBlob(const unsigned char* data, unsigned size);
    // Takes ownership of data, a buffer from array new.
    static TinyMsgPackObject CreateBlobNoCopy(unsigned char* data, unsigned size);
    static TinyMsgPackObject CreateArray(unsigned capacity);
    static TinyMsgPackObject CreateMap(unsigned capacity);

    uint32_t type() const noexcept { return m_type; }
    bool boolValue() const;
    unsigned long long posIntegerValue() const;
    long long negIntegerValue() const;
    long long integerValue() const;
    double floatValue() const;
    const char* stringValue() const;
    const unsigned char* blobData() const;
    unsigned blobSize() const;
    // Hands the blob's buffer (array new) to the caller; the blob keeps size 0 and no buffer.
    unsigned char* ReleaseBlobData();
    unsigned size() const;

    void push_back(TinyMsgPackObject&& value);
    const TinyMsgPackObject& at(unsigned index) const;
    TinyMsgPackObject& at(unsigned index);

    // Map keys are strings of any bytes, zero bytes included, and are compared by their bytes. The
    // forms taking const char* read the key up to its terminating zero (a null key is "").
    void insert(std::string_view key, TinyMsgPackObject&& value);
    void insert(const char* key, TinyMsgPackObject&& value);
    const TinyMsgPackObject& valueAt(unsigned index) const;
    TinyMsgPackObject& valueAt(unsigned index);
    // The key's bytes, followed by a zero byte that is not part of it.
    const char* keyAt(unsigned index) const;
    std::string_view keyViewAt(unsigned index) const;
    const TinyMsgPackObject& valueForKey(std::string_view key) const;
    const TinyMsgPackObject& valueForKey(const char* key) const;
    TinyMsgPackObject& valueForKey(std::string_view key);
    TinyMsgPackObject& valueForKey(const char* key);
    bool hasKey(std::string_view key) const;
    bool hasKey(const char* key) const;
    // The index of the first entry with key, 0xFFFFFFFF when none.
    unsigned findKey(std::string_view key) const;
    unsigned findKey(const char* key) const;

    // Frees the payload; the object becomes nil.
    void Destroy() noexcept;

    // Room for n entries or elements of a map or an array (used by the reader).
    void reserve(unsigned n);

private:
    void grow();

    uint32_t m_type = typeNil;
    union {
        bool b;
        unsigned long long u;
        long long i;
        double f;
        void* p;
    } m_value{};
    uint32_t m_size = 0;
    uint32_t m_capacity = 0;
};

// A map entry owns its key (array new) as well as its value.
struct TYXMAT_EXPORT TinyMsgPackObject::SEntry {
    SEntry() = default;
    SEntry(const SEntry&) = delete;
    SEntry& operator=(const SEntry&) = delete;
    ~SEntry() { delete[] key; }

    char* key = nullptr;
    uint32_t keyLength = 0;
    TinyMsgPackObject value;
};

class TYXMAT_EXPORT TinyMsgPackWriter {
public:
    explicit TinyMsgPackWriter(Stream* stream) : m_stream(stream) {}

    size_t StartMap(unsigned count);
    size_t StartArray(unsigned count);
    size_t WriteString(const char* text, size_t length = static_cast<size_t>(-1));
    size_t WriteString(const std::string& text) { return WriteString(text.data(), text.size()); }
    size_t WriteBlob(const void* data, unsigned size);
    size_t WriteExt(signed char type, const void* data, unsigned size);
    size_t WriteFloat(float value);
    size_t WriteDouble(double value);
    size_t WriteNil();
    size_t WriteBool(bool value);
    size_t WritePosInteger(unsigned long long value);
    size_t WriteNegInteger(long long value);
    // Raises std::runtime_error "unrecognized object type." for a type code above 8.
    size_t WriteObject(const TinyMsgPackObject& object);
    size_t WriteBytes(const unsigned char* data, size_t count);

private:
    size_t header(uint8_t format, uint64_t operand, unsigned bytes);

    Stream* m_stream;
};

class TYXMAT_EXPORT TinyMsgPackReader {
public:
    // Bounds on what one message may make the reader allocate or recurse into.
    static constexpr uint32_t kDefaultMaxBytes = 64u << 20;
    static constexpr uint32_t kDefaultMaxCount = 1u << 20;
    static constexpr unsigned kDefaultMaxDepth = 32;

    explicit TinyMsgPackReader(Stream* stream) : m_stream(stream) {}

    bool Read();

    uint32_t type() const noexcept { return m_type; }
    bool boolValue() const noexcept { return m_bool; }
    uint32_t count() const noexcept { return m_count; }
    long long negIntegerValue() const noexcept { return m_int; }
    unsigned long long posIntegerValue() const noexcept { return m_uint; }
    std::string stringValue() const { return m_string; }
    double floatValue() const noexcept { return m_float; }

    bool ReadBool();
    std::string ReadString();
    uint32_t ReadMapCount();
    uint32_t ReadArrayCount();
    unsigned long long ReadPosInteger();
    long long ReadNegInteger();
    long long ReadInteger();
    uint32_t ReadBlobSize();
    void ReadBlobData(void* buffer, unsigned size);
    bool ReadBytes(unsigned char* buffer, size_t count);
    void Skip();
    void SkipToMapField(unsigned& remaining, std::string_view key);
    TinyMsgPackObject ReadObject();

    void SetLimits(uint32_t maxBytes, uint32_t maxCount, unsigned maxDepth) noexcept {
        m_maxBytes = maxBytes;
        m_maxCount = maxCount;
        m_maxDepth = maxDepth;
    }
    uint32_t maxBytes() const noexcept { return m_maxBytes; }
    uint32_t maxCount() const noexcept { return m_maxCount; }
    unsigned maxDepth() const noexcept { return m_maxDepth; }

private:
    bool operand(unsigned bytes, uint64_t& value);
    bool readStringBytes(uint64_t length);
    TinyMsgPackObject readObject(unsigned depth);
    void skip(unsigned depth);

    Stream* m_stream;
    uint32_t m_type = TinyMsgPackObject::typeNil;
    uint32_t m_count = 0;
    long long m_int = 0;
    unsigned long long m_uint = 0;
    std::string m_string;
    bool m_bool = false;
    double m_float = 0.0;
    unsigned char m_scratch[9] = {};
    uint32_t m_maxBytes = kDefaultMaxBytes;
    uint32_t m_maxCount = kDefaultMaxCount;
    unsigned m_maxDepth = kDefaultMaxDepth;
};
