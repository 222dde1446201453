/*
 * Holds MessagePack values in memory and converts them to and from a byte stream. An object is a
 * tagged value that owns its heap buffer, and maps and arrays own their members, so a whole tree
 * hangs off its root. The writer chooses the shortest header for each length or integer and sends
 * operands big-endian. The reader decodes one header per Read() into member fields that the next
 * Read() overwrites, and its typed calls then check the decoded type. Blob bytes stay in the
 * stream, so they must be fetched before anything else is read.
 */
#include "tyxmat/TinyMsgPack.h"

#include <cstring>
#include <new>
#include <stdexcept>

using Entry = TinyMsgPackObject::SEntry;

namespace {

// Type and stream errors end here as std::runtime_error; [[noreturn]] lets a function such as
// readObject() finish on this call without returning a value.
[[noreturn]] void fail(const char* message) {
    throw std::runtime_error(message);
}

// Returns a new[] buffer that the caller must release with delete[], one byte longer than length
// for the terminator. Even an empty text gets a one-byte buffer, and zero bytes inside the text
// are kept.
char* duplicate(const char* text, size_t length) {
    char* copy = new char[length + 1];
    // An empty view may carry a null pointer, which memcpy must not be given.
    if (length)
        std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

} // namespace

// ---- TinyMsgPackObject ----------------------------------------------------------------------

TinyMsgPackObject::TinyMsgPackObject(const TinyMsgPackObject& other) {
    *this = other;
}

// Takes over the buffer and leaves the source nil, so the buffer keeps exactly one owner.
TinyMsgPackObject::TinyMsgPackObject(TinyMsgPackObject&& other) noexcept
    : m_type(other.m_type), m_value(other.m_value), m_size(other.m_size), m_capacity(other.m_capacity) {
    other.m_type = typeNil;
    other.m_value.u = 0;
    other.m_size = other.m_capacity = 0;
}

// The old contents are released first, so without the self-check Destroy() would wipe the very
// value being moved.
TinyMsgPackObject& TinyMsgPackObject::operator=(TinyMsgPackObject&& other) noexcept {
    if (this == &other)
        return *this;
    Destroy();
    m_type = other.m_type;
    m_value = other.m_value;
    m_size = other.m_size;
    m_capacity = other.m_capacity;
    other.m_type = typeNil;
    other.m_value.u = 0;
    other.m_size = other.m_capacity = 0;
    return *this;
}

// Builds a deep copy in a local object and only then moves it into place, so a failed allocation
// leaves the target unchanged. It also allows a member to be assigned to its own container,
// because the copy is complete before the old tree goes away.
TinyMsgPackObject& TinyMsgPackObject::operator=(const TinyMsgPackObject& other) {
    if (this == &other)
        return *this;
    TinyMsgPackObject copy;
    copy.m_type = other.m_type;
    switch (other.m_type) {
    case typeString:
        copy.m_value.p = duplicate(static_cast<const char*>(other.m_value.p), other.m_size);
        copy.m_size = other.m_size;
        break;
    case typeBlob: {
        unsigned char* data = other.m_size ? new unsigned char[other.m_size] : nullptr;
        if (other.m_size)
            std::memcpy(data, other.m_value.p, other.m_size);
        copy.m_value.p = data;
        copy.m_size = other.m_size;
        break;
    }
    case typeMap: {
        // The local object stays nil until the finished map is moved in, because it has no entry
        // storage of its own while members are being copied.
        copy.m_type = typeNil;
        TinyMsgPackObject map = CreateMap(other.m_size);
        const auto* entries = static_cast<const Entry*>(other.m_value.p);
        for (uint32_t i = 0; i < other.m_size; ++i)
            map.insert(std::string_view(entries[i].key, entries[i].keyLength),
                       TinyMsgPackObject(entries[i].value));
        copy = std::move(map);
        break;
    }
    case typeArray: {
        copy.m_type = typeNil;
        TinyMsgPackObject array = CreateArray(other.m_size);
        const auto* elements = static_cast<const TinyMsgPackObject*>(other.m_value.p);
        for (uint32_t i = 0; i < other.m_size; ++i)
            array.push_back(TinyMsgPackObject(elements[i]));
        copy = std::move(array);
        break;
    }
    // Scalars live inside the value itself, so copying it is enough.
    default:
        copy.m_value = other.m_value;
        copy.m_size = other.m_size;
        break;
    }
    *this = std::move(copy);
    return *this;
}

// Frees by the type tag, because delete[] needs the element type the buffer was allocated with.
// Deleting an entry or element array also destroys the nested values. After the reset to nil a
// second call finds nothing to free.
void TinyMsgPackObject::Destroy() noexcept {
    switch (m_type) {
    case typeString:
        delete[] static_cast<char*>(m_value.p);
        break;
    case typeBlob:
        delete[] static_cast<unsigned char*>(m_value.p);
        break;
    case typeMap:
        delete[] static_cast<Entry*>(m_value.p);
        break;
    case typeArray:
        delete[] static_cast<TinyMsgPackObject*>(m_value.p);
        break;
    default:
        break;
    }
    m_type = typeNil;
    m_value.u = 0;
    m_size = m_capacity = 0;
}

TinyMsgPackObject TinyMsgPackObject::CreateBool(bool value) {
    TinyMsgPackObject o;
    o.m_type = typeBool;
    o.m_value.b = value;
    return o;
}

TinyMsgPackObject TinyMsgPackObject::CreatePosInteger(unsigned long long value) {
    TinyMsgPackObject o;
    o.m_type = typePosInteger;
    o.m_value.u = value;
    return o;
}

// The sign is not checked. A value of 5 keeps the negative integer type in memory, but
// WriteNegInteger() sends it in a positive format, so it reads back with the other type.
TinyMsgPackObject TinyMsgPackObject::CreateNegInteger(long long value) {
    TinyMsgPackObject o;
    o.m_type = typeNegInteger;
    o.m_value.i = value;
    return o;
}

TinyMsgPackObject TinyMsgPackObject::CreateFloat(double value) {
    TinyMsgPackObject o;
    o.m_type = typeFloat;
    o.m_value.f = value;
    return o;
}

// A length of 0xFFFFFFFF means that the text is measured up to its terminator, which is why the
// longest explicit length is 0xFFFFFFFE. Null text gives an empty string whatever the length.
TinyMsgPackObject TinyMsgPackObject::CreateString(const char* text, unsigned length) {
    size_t n = length == 0xFFFFFFFFu ? (text ? std::strlen(text) : 0) : length;
    if (n > 0xFFFFFFFEu)
        throw std::length_error("String too long.");
    TinyMsgPackObject o;
    // The type is set after the allocation, so an exception here leaves no string tag without a
    // buffer.
    o.m_value.p = duplicate(text ? text : "", text ? n : 0);
    o.m_type = typeString;
    o.m_size = text ? static_cast<uint32_t>(n) : 0;
    return o;
}

TinyMsgPackObject TinyMsgPackObject::CreateBlob(const unsigned char* data, unsigned size) {
    unsigned char* copy = size ? new unsigned char[size] : nullptr;
    if (size)
        std::memcpy(copy, data, size);
    return CreateBlobNoCopy(copy, size);
}

// Takes ownership of data, which must come from new unsigned char[] because Destroy() releases it
// with delete[]. Null goes with a size of zero.
TinyMsgPackObject TinyMsgPackObject::CreateBlobNoCopy(unsigned char* data, unsigned size) {
    TinyMsgPackObject o;
    o.m_type = typeBlob;
    o.m_value.p = data;
    o.m_size = size;
    return o;
}

// The capacity only preallocates; size() stays zero until members are added.
TinyMsgPackObject TinyMsgPackObject::CreateArray(unsigned capacity) {
    TinyMsgPackObject o;
    o.m_type = typeArray;
    o.reserve(capacity);
    return o;
}

TinyMsgPackObject TinyMsgPackObject::CreateMap(unsigned capacity) {
    TinyMsgPackObject o;
    o.m_type = typeMap;
    o.reserve(capacity);
    return o;
}

// Enlarges array or map storage to n slots and moves the members across; it never shrinks, and
// other types are left alone. The slots are constructed up front, so adding a member is an
// assignment into an existing slot. References to members do not survive a reallocation.
void TinyMsgPackObject::reserve(unsigned n) {
    if (n <= m_capacity)
        return;
    if (m_type == typeArray) {
        // The new array is allocated before the old one is touched, so a failed allocation changes
        // nothing.
        auto* fresh = new TinyMsgPackObject[n];
        auto* old = static_cast<TinyMsgPackObject*>(m_value.p);
        for (uint32_t i = 0; i < m_size; ++i)
            fresh[i] = std::move(old[i]);
        delete[] old;
        m_value.p = fresh;
    } else if (m_type == typeMap) {
        auto* fresh = new Entry[n];
        auto* old = static_cast<Entry*>(m_value.p);
        for (uint32_t i = 0; i < m_size; ++i) {
            fresh[i].key = old[i].key;
            fresh[i].keyLength = old[i].keyLength;
            // The key buffer now belongs to the new entry; clearing the old pointer leaves a
            // single owner when the old array is deleted.
            old[i].key = nullptr;
            fresh[i].value = std::move(old[i].value);
        }
        delete[] old;
        m_value.p = fresh;
    } else {
        return;
    }
    m_capacity = n;
}

// Makes room for one more member by doubling: from empty, the capacity goes 2, 4, 8, so repeated
// adds rarely reallocate.
void TinyMsgPackObject::grow() {
    // The ull suffix keeps the sum in 64 bits, so a size of 0xFFFFFFFF cannot wrap to zero.
    if (m_size + 1ull <= m_capacity)
        return;
    // Doubling 0x80000000 would wrap a 32-bit capacity to zero.
    if (m_capacity >= 0x80000000u)
        throw std::length_error("Too many elements.");
    reserve(m_capacity == 0 ? 2 : m_capacity * 2);
}

bool TinyMsgPackObject::boolValue() const {
    if (m_type != typeBool)
        fail("Object type is not bool, but bool expected.");
    return m_value.b;
}

// Goes by the tag and not the value, so an object made by CreateNegInteger() fails here even if it
// holds 5. integerValue() accepts both integer types.
unsigned long long TinyMsgPackObject::posIntegerValue() const {
    if (m_type != typePosInteger)
        fail("Object type is not positive integer, but positive integer expected.");
    return m_value.u;
}

long long TinyMsgPackObject::negIntegerValue() const {
    if (m_type != typeNegInteger)
        fail("Object type is not negative integer, but negative integer expected.");
    return m_value.i;
}

long long TinyMsgPackObject::integerValue() const {
    if (m_type == typeNegInteger)
        return m_value.i;
    if (m_type != typePosInteger)
        fail("Object type is not an integer, but an integer was expected.");
    // Only positive values above the signed maximum are a problem, as the cast below would turn
    // them negative.
    if (m_value.u > 0x7FFFFFFFFFFFFFFFull)
        fail("Integer value out of range, expected int64_t.");
    return static_cast<long long>(m_value.u);
}

double TinyMsgPackObject::floatValue() const {
    if (m_type != typeFloat)
        fail("Object type is not float, but float expected.");
    return m_value.f;
}

// The object keeps ownership of the text. It is zero-terminated but may also contain zero bytes,
// so size() gives the real length.
const char* TinyMsgPackObject::stringValue() const {
    if (m_type != typeString)
        fail("Object type is not string, but string expected.");
    return static_cast<const char*>(m_value.p);
}

const unsigned char* TinyMsgPackObject::blobData() const {
    if (m_type != typeBlob)
        fail("Object type is not blob, but blob expected.");
    return static_cast<const unsigned char*>(m_value.p);
}

unsigned TinyMsgPackObject::blobSize() const {
    if (m_type != typeBlob)
        fail("Object type is not blob, but blob expected.");
    return m_size;
}

// Hands the buffer to the caller, who must release it with delete[]. The object remains a blob,
// now of size zero, and its null pointer makes the later delete[] do nothing.
unsigned char* TinyMsgPackObject::ReleaseBlobData() {
    if (m_type != typeBlob)
        fail("Object type is not blob, but blob expected.");
    auto* data = static_cast<unsigned char*>(m_value.p);
    m_value.p = nullptr;
    m_size = 0;
    return data;
}

// Counts bytes for strings and blobs, elements for arrays and key/value pairs for maps. The
// terminator of a string is not included.
unsigned TinyMsgPackObject::size() const {
    if (m_type != typeString && m_type != typeBlob && m_type != typeMap && m_type != typeArray)
        fail("Object does not have size, array/map/string/blob expected.");
    return m_size;
}

void TinyMsgPackObject::push_back(TinyMsgPackObject&& value) {
    if (m_type != typeArray)
        fail("Object is not an array.");
    grow();
    // The storage pointer has to be read after grow(), which may have replaced it.
    static_cast<TinyMsgPackObject*>(m_value.p)[m_size++] = std::move(value);
}

const TinyMsgPackObject& TinyMsgPackObject::at(unsigned index) const {
    if (m_type != typeArray)
        fail("Object is not an array.");
    if (index >= m_size)
        throw std::out_of_range("Index out of array range.");
    return static_cast<const TinyMsgPackObject*>(m_value.p)[index];
}

// Casting away const is valid because this object is not const; the type and range checks stay in
// the const overload.
TinyMsgPackObject& TinyMsgPackObject::at(unsigned index) {
    return const_cast<TinyMsgPackObject&>(static_cast<const TinyMsgPackObject*>(this)->at(index));
}

// Appends without looking for an equal key: inserting "a" twice gives a size of 2, and lookups by
// key then find the first one. The key is copied and the value is moved in.
void TinyMsgPackObject::insert(std::string_view key, TinyMsgPackObject&& value) {
    if (m_type != typeMap)
        fail("Object is not a map.");
    if (key.size() > 0xFFFFFFFFu)
        throw std::length_error("Key too long.");
    // Both steps that can throw, this copy and grow(), come before any member changes, so a
    // failure leaves the map's contents as they were.
    char* copy = duplicate(key.data(), key.size());
    try {
        grow();
    } catch (...) {
        // No entry owns the copied key yet, so it has to be freed here.
        delete[] copy;
        throw;
    }
    Entry& e = static_cast<Entry*>(m_value.p)[m_size++];
    e.key = copy;
    e.keyLength = static_cast<uint32_t>(key.size());
    e.value = std::move(value);
}

// A null key counts as the empty key, here as in the lookups.
void TinyMsgPackObject::insert(const char* key, TinyMsgPackObject&& value) {
    insert(std::string_view(key ? key : ""), std::move(value));
}

const TinyMsgPackObject& TinyMsgPackObject::valueAt(unsigned index) const {
    if (m_type != typeMap)
        fail("Object is not a map.");
    if (index >= m_size)
        throw std::out_of_range("Index out of map range.");
    return static_cast<const Entry*>(m_value.p)[index].value;
}

TinyMsgPackObject& TinyMsgPackObject::valueAt(unsigned index) {
    return const_cast<TinyMsgPackObject&>(static_cast<const TinyMsgPackObject*>(this)->valueAt(index));
}

// Used as a C string, the result ends at the first zero byte inside the key; keyViewAt() carries
// the full length.
const char* TinyMsgPackObject::keyAt(unsigned index) const {
    return keyViewAt(index).data();
}

std::string_view TinyMsgPackObject::keyViewAt(unsigned index) const {
    if (m_type != typeMap)
        fail("Object is not a map.");
    if (index >= m_size)
        throw std::out_of_range("Index out of map range.");
    const Entry& e = static_cast<const Entry*>(m_value.p)[index];
    return std::string_view(e.key, e.keyLength);
}

// Linear search that compares length and bytes, so its cost grows with the size of the map. The
// result 0xFFFFFFFF means not found.
unsigned TinyMsgPackObject::findKey(std::string_view key) const {
    if (m_type != typeMap)
        fail("Object is not a map.");
    const auto* entries = static_cast<const Entry*>(m_value.p);
    for (uint32_t i = 0; i < m_size; ++i)
        if (std::string_view(entries[i].key, entries[i].keyLength) == key)
            return i;
    return 0xFFFFFFFFu;
}

unsigned TinyMsgPackObject::findKey(const char* key) const {
    return findKey(std::string_view(key ? key : ""));
}

bool TinyMsgPackObject::hasKey(std::string_view key) const {
    return findKey(key) != 0xFFFFFFFFu;
}

bool TinyMsgPackObject::hasKey(const char* key) const {
    return findKey(key) != 0xFFFFFFFFu;
}

// A missing key throws, so call hasKey() or findKey() first where absence is normal.
const TinyMsgPackObject& TinyMsgPackObject::valueForKey(std::string_view key) const {
    unsigned index = findKey(key);
    if (index == 0xFFFFFFFFu)
        fail("Key not found in map.");
    return static_cast<const Entry*>(m_value.p)[index].value;
}

const TinyMsgPackObject& TinyMsgPackObject::valueForKey(const char* key) const {
    return valueForKey(std::string_view(key ? key : ""));
}

TinyMsgPackObject& TinyMsgPackObject::valueForKey(std::string_view key) {
    return const_cast<TinyMsgPackObject&>(static_cast<const TinyMsgPackObject*>(this)->valueForKey(key));
}

TinyMsgPackObject& TinyMsgPackObject::valueForKey(const char* key) {
    return valueForKey(std::string_view(key ? key : ""));
}

// ---- TinyMsgPackWriter ----------------------------------------------------------------------

size_t TinyMsgPackWriter::header(uint8_t format, uint64_t operand, unsigned bytes) {
    // Nine bytes hold the largest header: the format byte and an eight-byte operand.
    unsigned char buffer[9];
    buffer[0] = format;
    // The most significant byte goes first, as MessagePack requires: format 0xCD with 300 is sent
    // as CD 01 2C. Shifting makes the result independent of the host's byte order.
    for (unsigned i = 0; i < bytes; ++i)
        buffer[1 + i] = static_cast<unsigned char>(operand >> (8 * (bytes - 1 - i)));
    return m_stream->Write(buffer, 1 + bytes);
}

// Writes the header alone, and exactly count key/value pairs must follow. A count of 15 takes the
// single byte 8F, while 16 becomes DE 00 10.
size_t TinyMsgPackWriter::StartMap(unsigned count) {
    if (count < 16)
        return header(static_cast<uint8_t>(0x80 + count), 0, 0);
    if (count <= 0xFFFF)
        return header(0xDE, count, 2);
    return header(0xDF, count, 4);
}

// Exactly count elements must follow. Up to 15, the count sits in the low four bits of the format
// byte.
size_t TinyMsgPackWriter::StartArray(unsigned count) {
    if (count < 16)
        return header(static_cast<uint8_t>(0x90 + count), 0, 0);
    if (count <= 0xFFFF)
        return header(0xDC, count, 2);
    return header(0xDD, count, 4);
}

// A length of -1 means that the text is measured. Five bytes of text get the header A5 and forty
// get D9 28. The result is that of the payload write, without the header.
size_t TinyMsgPackWriter::WriteString(const char* text, size_t length) {
    if (length == static_cast<size_t>(-1))
        length = text ? std::strlen(text) : 0;
    if (length < 32)
        header(static_cast<uint8_t>(0xA0 + length), 0, 0);
    else if (length < 256)
        header(0xD9, length, 1);
    else if (length <= 0xFFFF)
        header(0xDA, length, 2);
    else
        header(0xDB, length, 4);
    return WriteBytes(reinterpret_cast<const unsigned char*>(text), length);
}

// Blobs have no one-byte header, so even an empty one is sent as C4 00.
size_t TinyMsgPackWriter::WriteBlob(const void* data, unsigned size) {
    if (size <= 0xFF)
        header(0xC4, size, 1);
    else if (size <= 0xFFFF)
        header(0xC5, size, 2);
    else
        header(0xC6, size, 4);
    return WriteBytes(static_cast<const unsigned char*>(data), size);
}

// Payloads of 1, 2, 4, 8 or 16 bytes have formats that imply the size, so the type byte takes the
// operand's place. Other sizes send the size and then the type: three bytes of type 5 begin with
// C7 03 05. TinyMsgPackReader::Read() returns false for these formats.
size_t TinyMsgPackWriter::WriteExt(signed char type, const void* data, unsigned size) {
    unsigned char t = static_cast<unsigned char>(type);
    switch (size) {
    case 1:
        header(0xD4, t, 1);
        break;
    case 2:
        header(0xD5, t, 1);
        break;
    case 4:
        header(0xD6, t, 1);
        break;
    case 8:
        header(0xD7, t, 1);
        break;
    case 16:
        header(0xD8, t, 1);
        break;
    default:
        if (size < 256)
            header(0xC7, size, 1);
        else if (size <= 0xFFFF)
            header(0xC8, size, 2);
        else
            header(0xC9, size, 4);
        m_stream->Write(&t, 1);
        break;
    }
    return WriteBytes(static_cast<const unsigned char*>(data), size);
}

size_t TinyMsgPackWriter::WriteFloat(float value) {
    uint32_t bits;
    // Copying the bits into an integer lets header() order the bytes: 1.0f has the bits 3F800000
    // and is sent as CA 3F 80 00 00.
    std::memcpy(&bits, &value, 4);
    return header(0xCA, bits, 4);
}

size_t TinyMsgPackWriter::WriteDouble(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return header(0xCB, bits, 8);
}

size_t TinyMsgPackWriter::WriteNil() {
    return header(0xC0, 0, 0);
}

size_t TinyMsgPackWriter::WriteBool(bool value) {
    return header(value ? 0xC3 : 0xC2, 0, 0);
}

// Takes the shortest form that fits: 127 is the single byte 7F, 128 becomes CC 80 and 256 becomes
// CD 01 00.
size_t TinyMsgPackWriter::WritePosInteger(unsigned long long v) {
    if (v <= 0x7F)
        return header(static_cast<uint8_t>(v), 0, 0);
    if (v <= 0xFF)
        return header(0xCC, v, 1);
    if (v <= 0xFFFF)
        return header(0xCD, v, 2);
    if (v <= 0xFFFFFFFFull)
        return header(0xCE, v, 4);
    return header(0xCF, v, 8);
}

size_t TinyMsgPackWriter::WriteNegInteger(long long v) {
    // Non-negative values use the unsigned formats, so the reader reports them as positive
    // integers.
    if (v >= 0)
        return WritePosInteger(static_cast<unsigned long long>(v));
    // The conversion yields the two's complement bits, which are then cut to the chosen width: -5
    // is the single byte FB, -100 is D0 9C and -200 is D1 FF 38.
    auto bits = static_cast<uint64_t>(v);
    if (v >= -32)
        return header(static_cast<uint8_t>(bits & 0xFF), 0, 0);
    if (v >= -128)
        return header(0xD0, bits & 0xFF, 1);
    if (v >= -32768)
        return header(0xD1, bits & 0xFFFF, 2);
    if (v >= -2147483648ll)
        return header(0xD2, bits & 0xFFFFFFFFull, 4);
    return header(0xD3, bits, 8);
}

// Writes a value and then its members, depth first and in stored order. The result is that of the
// last write alone, not a total for the tree.
size_t TinyMsgPackWriter::WriteObject(const TinyMsgPackObject& o) {
    switch (o.type()) {
    case TinyMsgPackObject::typeNil:
        return WriteNil();
    case TinyMsgPackObject::typeNegInteger:
        return WriteNegInteger(o.negIntegerValue());
    case TinyMsgPackObject::typePosInteger:
        return WritePosInteger(o.posIntegerValue());
    case TinyMsgPackObject::typeString:
        return WriteString(o.stringValue(), o.size());
    case TinyMsgPackObject::typeBool:
        return WriteBool(o.boolValue());
    case TinyMsgPackObject::typeFloat:
        // The object hands out its float as a double, so it takes nine bytes even if it arrived in
        // the four-byte format.
        return WriteDouble(o.floatValue());
    case TinyMsgPackObject::typeBlob:
        return WriteBlob(o.blobData(), o.blobSize());
    case TinyMsgPackObject::typeMap: {
        size_t last = StartMap(o.size());
        for (unsigned i = 0; i < o.size(); ++i) {
            const std::string_view key = o.keyViewAt(i);
            WriteString(key.data(), key.size());
            last = WriteObject(o.valueAt(i));
        }
        return last;
    }
    case TinyMsgPackObject::typeArray: {
        size_t last = StartArray(o.size());
        for (unsigned i = 0; i < o.size(); ++i)
            last = WriteObject(o.at(i));
        return last;
    }
    default:
        throw std::runtime_error("unrecognized object type.");
    }
}

size_t TinyMsgPackWriter::WriteBytes(const unsigned char* data, size_t count) {
    // An empty payload may come with a null pointer, so the stream is not called for it.
    if (count == 0)
        return 0;
    return m_stream->Write(data, count);
}

// ---- TinyMsgPackReader ----------------------------------------------------------------------

bool TinyMsgPackReader::operand(unsigned bytes, uint64_t& value) {
    // The operand goes behind m_scratch[0], which holds the format byte.
    if (m_stream->Read(m_scratch + 1, bytes) != bytes)
        return false;
    value = 0;
    // Undoes the byte order of header(): 01 2C gives 1 * 256 + 44 = 300.
    for (unsigned i = 0; i < bytes; ++i)
        value = (value << 8) | m_scratch[1 + i];
    return true;
}

bool TinyMsgPackReader::readStringBytes(uint64_t length) {
    // The length is the peer's word: refuse it before allocating.
    if (length > m_maxBytes)
        return false;
    // Reading into a local string means that a short read leaves the previous type, count and
    // string in place.
    std::string text(static_cast<size_t>(length), '\0');
    if (length && m_stream->Read(text.data(), text.size()) != text.size())
        return false;
    m_type = TinyMsgPackObject::typeString;
    m_count = static_cast<uint32_t>(length);
    m_string = std::move(text);
    return true;
}

// Decodes scalars and strings completely, but takes only the count of a map or array and the size
// of a blob; the caller reads the rest. False covers end of stream, a short read, an exceeded
// limit and an unsupported format alike. It leaves m_type and m_count unchanged, though bytes may
// have been consumed.
bool TinyMsgPackReader::Read() {
    if (m_stream->Read(m_scratch, 1) != 1)
        return false;
    const uint8_t f = m_scratch[0];
    uint64_t v = 0;
    // Both fields receive the same 64 bits, and the type tells which one to use.
    auto integer = [this](uint64_t u, bool negative) {
        m_uint = u;
        m_int = static_cast<long long>(u);
        m_type = negative ? TinyMsgPackObject::typeNegInteger : TinyMsgPackObject::typePosInteger;
        return true;
    };
    auto container = [this](uint32_t type, uint64_t n) {
        if (n > m_maxCount)
            return false;
        m_type = type;
        m_count = static_cast<uint32_t>(n);
        return true;
    };
    if (f <= 0x7F)
        return integer(f, false);
    if (f <= 0x8F)
        return container(TinyMsgPackObject::typeMap, f & 0x0F);
    if (f <= 0x9F)
        return container(TinyMsgPackObject::typeArray, f & 0x0F);
    // Here f lies between 0xA0 and 0xBF and its low five bits are the length, so A3 announces
    // three bytes.
    if (f <= 0xBF)
        return readStringBytes(f & 0x1F);
    if (f >= 0xE0) {
        // The byte is its own two's complement value: FB becomes -5 through int8_t, and widening
        // keeps the sign.
        auto s = static_cast<int8_t>(f);
        return integer(static_cast<uint64_t>(static_cast<long long>(s)), true);
    }
    switch (f) {
    case 0xC0:
        m_type = TinyMsgPackObject::typeNil;
        return true;
    case 0xC2:
    case 0xC3:
        m_type = TinyMsgPackObject::typeBool;
        m_bool = f == 0xC3;
        return true;
    case 0xC4:
    case 0xC5:
    case 0xC6: {
        // The payload stays in the stream for ReadBlobData(), which has to run before the next
        // Read().
        if (!operand(f == 0xC4 ? 1 : f == 0xC5 ? 2 : 4, v) || v > m_maxBytes)
            return false;
        m_type = TinyMsgPackObject::typeBlob;
        m_count = static_cast<uint32_t>(v);
        return true;
    }
    case 0xCA: {
        if (!operand(4, v))
            return false;
        auto bits = static_cast<uint32_t>(v);
        float x;
        std::memcpy(&x, &bits, 4);
        m_type = TinyMsgPackObject::typeFloat;
        m_float = x;
        return true;
    }
    case 0xCB: {
        if (!operand(8, v))
            return false;
        double x;
        std::memcpy(&x, &v, 8);
        m_type = TinyMsgPackObject::typeFloat;
        m_float = x;
        return true;
    }
    case 0xCC:
    case 0xCD:
    case 0xCE:
    case 0xCF:
        // The formats CC, CD, CE and CF shift to widths of 1, 2, 4 and 8 bytes.
        if (!operand(1u << (f - 0xCC), v))
            return false;
        return integer(v, false);
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3: {
        const unsigned bytes = 1u << (f - 0xD0);
        if (!operand(bytes, v))
            return false;
        // The sign has to be restored at the width that was sent: the single byte 9C is -100
        // through int8_t but would otherwise stay 156.
        long long s;
        if (bytes == 1)
            s = static_cast<int8_t>(v);
        else if (bytes == 2)
            s = static_cast<int16_t>(v);
        else if (bytes == 4)
            s = static_cast<int32_t>(v);
        else
            s = static_cast<long long>(v);
        // A signed format may carry a non-negative value, so D0 05 is reported as the positive
        // integer 5.
        return integer(static_cast<uint64_t>(s), s < 0);
    }
    case 0xD9:
    case 0xDA:
    case 0xDB:
        if (!operand(f == 0xD9 ? 1 : f == 0xDA ? 2 : 4, v))
            return false;
        return readStringBytes(v);
    case 0xDC:
    case 0xDD:
        if (!operand(f == 0xDC ? 2 : 4, v))
            return false;
        return container(TinyMsgPackObject::typeArray, v);
    case 0xDE:
    case 0xDF:
        if (!operand(f == 0xDE ? 2 : 4, v))
            return false;
        return container(TinyMsgPackObject::typeMap, v);
    default:
        // 0xC1 (never used) and the extension formats.
        return false;
    }
}

// Like the other typed reads, this consumes the value before checking its type, so a mismatch
// cannot be retried as another type.
bool TinyMsgPackReader::ReadBool() {
    if (!Read())
        fail("Failed to read.");
    if (m_type != TinyMsgPackObject::typeBool)
        fail("Expected boolean.");
    return m_bool;
}

std::string TinyMsgPackReader::ReadString() {
    if (!Read())
        fail("Failed to read.");
    if (m_type != TinyMsgPackObject::typeString)
        fail("Expected string.");
    return m_string;
}

// Only the count is consumed; that many keys and values must be read before whatever follows the
// map.
uint32_t TinyMsgPackReader::ReadMapCount() {
    if (!Read())
        fail("Failed to read.");
    if (m_type != TinyMsgPackObject::typeMap)
        fail("Expected map.");
    return m_count;
}

uint32_t TinyMsgPackReader::ReadArrayCount() {
    if (!Read())
        fail("Failed to read.");
    if (m_type != TinyMsgPackObject::typeArray)
        fail("Expected array.");
    return m_count;
}

unsigned long long TinyMsgPackReader::ReadPosInteger() {
    if (!Read())
        fail("Failed to read.");
    if (m_type != TinyMsgPackObject::typePosInteger)
        fail("Expected pos integer.");
    return m_uint;
}

// Fails on values of zero and above, even those sent with WriteNegInteger(); ReadInteger() takes
// both signs.
long long TinyMsgPackReader::ReadNegInteger() {
    if (!Read())
        fail("Failed to read.");
    if (m_type != TinyMsgPackObject::typeNegInteger)
        fail("Expected neg integer.");
    return m_int;
}

long long TinyMsgPackReader::ReadInteger() {
    if (!Read())
        fail("Failed to read.");
    if (m_type == TinyMsgPackObject::typeNegInteger)
        return m_int;
    if (m_type != TinyMsgPackObject::typePosInteger)
        fail("Expected integer.");
    // m_int shares its bits with m_uint, so a value above the signed maximum would come out
    // negative.
    if (m_uint > 0x7FFFFFFFFFFFFFFFull)
        fail("Integer value out of range, expected int64_t.");
    return m_int;
}

// Follow this with ReadBlobData() for exactly the returned size and with no other read between,
// since that call relies on m_type and m_count.
uint32_t TinyMsgPackReader::ReadBlobSize() {
    if (!Read())
        fail("Failed to read.");
    if (m_type != TinyMsgPackObject::typeBlob)
        fail("Expected blob.");
    return m_count;
}

void TinyMsgPackReader::ReadBlobData(void* buffer, unsigned size) {
    if (m_type != TinyMsgPackObject::typeBlob)
        fail("Not a blob.");
    // A partial read would leave the stream inside the payload, where the next Read() would take
    // data for a header.
    if (size != m_count)
        fail("Must read entire blob.");
    if (size && m_stream->Read(buffer, size) != size)
        fail("Failed to read.");
}

// Reads raw bytes with no header or limit check, and returns failure where the typed reads throw.
bool TinyMsgPackReader::ReadBytes(unsigned char* buffer, size_t count) {
    if (count == 0)
        return true;
    return m_stream->Read(buffer, count) == count;
}

void TinyMsgPackReader::Skip() {
    skip(0);
}

// Consumes one whole value, recursing through containers. Scalars and strings need no further
// work, because Read() has already taken their bytes.
void TinyMsgPackReader::skip(unsigned depth) {
    if (depth > m_maxDepth)
        fail("Failed to read.");
    if (!Read())
        fail("Failed to read.");
    // Nested calls overwrite m_count, so the count is kept locally.
    const uint32_t n = m_count;
    if (m_type == TinyMsgPackObject::typeArray) {
        for (uint32_t i = 0; i < n; ++i)
            skip(depth + 1);
    } else if (m_type == TinyMsgPackObject::typeMap) {
        // Each pair is two values, and the 64-bit product cannot wrap when n is above 0x7FFFFFFF.
        for (uint64_t i = 0; i < 2ull * n; ++i)
            skip(depth + 1);
    } else if (m_type == TinyMsgPackObject::typeBlob) {
        // The payload passes through a fixed buffer instead of being allocated whole: 10000 bytes
        // are read as 4096, 4096 and 1808.
        unsigned char chunk[4096];
        uint32_t left = n;
        while (left) {
            uint32_t part = left < sizeof chunk ? left : static_cast<uint32_t>(sizeof chunk);
            if (m_stream->Read(chunk, part) != part)
                fail("Failed to read.");
            left -= part;
        }
    }
}

// Searches forwards only, so fields must be asked for in the order they were sent. The caller
// keeps remaining between calls. With 3 left and keys a, b and c, asking for b skips a and returns
// with 1 left and the value of b next in the stream.
void TinyMsgPackReader::SkipToMapField(unsigned& remaining, std::string_view key) {
    while (remaining > 0) {
        std::string name = ReadString();
        if (name == key) {
            --remaining;
            return;
        }
        Skip();
        --remaining;
    }
    fail("Map field not found.");
}

TinyMsgPackObject TinyMsgPackReader::ReadObject() {
    return readObject(0);
}

TinyMsgPackObject TinyMsgPackReader::readObject(unsigned depth) {
    // Nesting is bounded so that a hostile peer cannot exhaust the stack.
    if (depth > m_maxDepth)
        fail("Failed to read.");
    if (!Read())
        fail("Failed to read.");
    switch (m_type) {
    case TinyMsgPackObject::typeNil:
        return TinyMsgPackObject();
    case TinyMsgPackObject::typeNegInteger:
        return TinyMsgPackObject::CreateNegInteger(m_int);
    case TinyMsgPackObject::typePosInteger:
        return TinyMsgPackObject::CreatePosInteger(m_uint);
    case TinyMsgPackObject::typeString:
        return TinyMsgPackObject::CreateString(m_string.data(), static_cast<unsigned>(m_string.size()));
    case TinyMsgPackObject::typeBool:
        return TinyMsgPackObject::CreateBool(m_bool);
    case TinyMsgPackObject::typeFloat:
        return TinyMsgPackObject::CreateFloat(m_float);
    case TinyMsgPackObject::typeBlob: {
        const uint32_t n = m_count;
        // The object owns the buffer before ReadBlobData() gets a chance to throw.
        TinyMsgPackObject blob = TinyMsgPackObject::CreateBlobNoCopy(n ? new unsigned char[n] : nullptr, n);
        if (n)
            ReadBlobData(const_cast<unsigned char*>(blob.blobData()), n);
        return blob;
    }
    case TinyMsgPackObject::typeMap: {
        const uint32_t n = m_count;
        // Storage grows with what actually arrives, so a large announced count costs nothing
        // until its members are read.
        TinyMsgPackObject map = TinyMsgPackObject::CreateMap(n < 64 ? n : 64);
        for (uint32_t i = 0; i < n; ++i) {
            // Keys have to be strings here, while skip() passes over keys of other types. Repeated
            // keys are all kept.
            std::string key = ReadString();
            TinyMsgPackObject value = readObject(depth + 1);
            map.insert(std::string_view(key), std::move(value));
        }
        return map;
    }
    case TinyMsgPackObject::typeArray: {
        const uint32_t n = m_count;
        // An announced count of 1000 starts with 64 slots and doubles up to 1024 as the elements
        // arrive.
        TinyMsgPackObject array = TinyMsgPackObject::CreateArray(n < 64 ? n : 64);
        for (uint32_t i = 0; i < n; ++i)
            array.push_back(readObject(depth + 1));
        return array;
    }
    default:
        fail("Unrecognized object type.");
    }
}
