// QtTypedBuffer over each element type and without a list: what it reports, how it reads and
// stores, and that reading never detaches the owner's list.
#include "tyxir/graph/QtTypedBuffer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using B = QtTypedBuffer;

// An owner's list and the buffer over it, for one element type.
class IListBuffer {
public:
    virtual ~IListBuffer() = default;
    virtual QtTypedBuffer& buffer() = 0;
    virtual void fill(const std::vector<double>& values) = 0;
    virtual qsizetype count() const = 0;
    // Element i exactly as stored: integers in full, floats in their shortest form, "nan", "inf".
    virtual std::string text(qsizetype i) const = 0;
    virtual const void* elements() const = 0;
    // Makes a copy that shares the list's storage; copyElements() reads the copy.
    virtual void share() = 0;
    virtual const void* copyElements() const = 0;
    virtual std::string copyText(qsizetype i) const = 0;
};

template <class T> std::string exactText(T value) {
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

template <class T> class TListBuffer : public IListBuffer {
public:
    QtTypedBuffer& buffer() override { return m_buffer; }
    void fill(const std::vector<double>& values) override {
        m_list.clear();
        for (double v : values)
            m_list.append(static_cast<T>(v));
    }
    qsizetype count() const override { return m_list.size(); }
    std::string text(qsizetype i) const override { return exactText(m_list.at(i)); }
    const void* elements() const override { return m_list.constData(); }
    void share() override { m_copy = m_list; }
    const void* copyElements() const override { return m_copy.constData(); }
    std::string copyText(qsizetype i) const override { return exactText(m_copy.at(i)); }

private:
    QList<T> m_list;
    QList<T> m_copy;
    QtTypedBuffer m_buffer{&m_list};
};

// The buffer's view of each element type, written out here rather than taken from the class's table.
struct SElementType {
    B::ETYPE type;
    const char* name;
    uint width;
    std::function<std::unique_ptr<IListBuffer>()> make;
};

template <class T> std::unique_ptr<IListBuffer> make() {
    return std::make_unique<TListBuffer<T>>();
}

const std::vector<SElementType>& elementTypes() {
    static const std::vector<SElementType> types{
        {B::TYPE_INT8, "int8", 1, make<signed char>}, {B::TYPE_UINT8, "uint8", 1, make<unsigned char>},
        {B::TYPE_INT16, "int16", 2, make<short>},     {B::TYPE_UINT16, "uint16", 2, make<unsigned short>},
        {B::TYPE_INT32, "int32", 4, make<int>},       {B::TYPE_UINT32, "uint32", 4, make<unsigned int>},
        {B::TYPE_INT64, "int64", 8, make<long long>}, {B::TYPE_UINT64, "uint64", 8, make<unsigned long long>},
        {B::TYPE_FLT32, "flt32", 4, make<float>},     {B::TYPE_FLT64, "flt64", 8, make<double>},
    };
    return types;
}

std::unique_ptr<IListBuffer> makeBuffer(B::ETYPE type) {
    for (const auto& t : elementTypes())
        if (t.type == type)
            return t.make();
    return nullptr;
}

// Every typed accessor, indexed by the type it serves.
const std::array<std::function<void*(B&)>, 10> kAccessors{
    [](B& b) -> void* { return b.int8(); },  [](B& b) -> void* { return b.uint8(); },
    [](B& b) -> void* { return b.int16(); }, [](B& b) -> void* { return b.uint16(); },
    [](B& b) -> void* { return b.int32(); }, [](B& b) -> void* { return b.uint32(); },
    [](B& b) -> void* { return b.int64(); }, [](B& b) -> void* { return b.uint64(); },
    [](B& b) -> void* { return b.flt32(); }, [](B& b) -> void* { return b.flt64(); },
};

TEST(QtTypedBuffer, ReportsEachElementTypeOverItsList) {
    for (const auto& t : elementTypes()) {
        SCOPED_TRACE(t.name);
        auto owner = t.make();
        owner->fill({1, 2, 3, 4, 5});
        B& buffer = owner->buffer();
        QSignalSpy updated(&buffer, &B::updated);

        EXPECT_EQ(buffer.type(), t.type);
        EXPECT_EQ(buffer.property("type").toInt(), static_cast<int>(t.type));
        EXPECT_EQ(buffer.size(), 5u);
        EXPECT_EQ(buffer.sizeInBytes(), 5 * t.width);
        EXPECT_EQ(buffer.data(), owner->elements());
        const tyx::STypedData typed = buffer.typedData();
        EXPECT_EQ(typed.data, owner->elements());
        EXPECT_EQ(static_cast<int>(typed.type), static_cast<int>(t.type));
        for (std::size_t k = 0; k < kAccessors.size(); ++k)
            EXPECT_EQ(kAccessors[k](buffer),
                      k == static_cast<std::size_t>(t.type) ? owner->elements() : nullptr)
                << "accessor " << k;

        for (uint i = 0; i < 5; ++i)
            EXPECT_EQ(buffer.getAt(i), i + 1.0);
        // Indices at or beyond the end read 0 and store nothing.
        for (uint i : {5u, 6u, UINT_MAX}) {
            EXPECT_EQ(buffer.getAt(i), 0.0);
            buffer.setAt(i, 9.0);
        }
        EXPECT_EQ(owner->count(), 5);
        EXPECT_EQ(owner->text(4), "5");

        buffer.resize(8);
        EXPECT_EQ(buffer.size(), 8u);
        EXPECT_EQ(owner->text(4), "5");
        for (qsizetype i = 5; i < 8; ++i)
            EXPECT_EQ(owner->text(i), "0");
        buffer.resize(0);
        EXPECT_EQ(buffer.size(), 0u);
        EXPECT_EQ(buffer.sizeInBytes(), 0u);
        buffer.resize(3);
        EXPECT_EQ(owner->count(), 3);
        for (qsizetype i = 0; i < 3; ++i)
            EXPECT_EQ(owner->text(i), "0");
        buffer.setAt(1, 7.0);
        EXPECT_EQ(owner->text(1), "7");
        EXPECT_EQ(updated.count(), 0);
    }
}

TEST(QtTypedBuffer, ReadingKeepsSharedStorageWritingDetachesIt) {
    for (const auto& t : elementTypes()) {
        SCOPED_TRACE(t.name);
        auto owner = t.make();
        owner->fill({1, 2, 3});
        owner->share();
        B& buffer = owner->buffer();

        EXPECT_EQ(buffer.getAt(2), 3.0);
        EXPECT_EQ(buffer.size(), 3u);
        EXPECT_EQ(owner->elements(), owner->copyElements()) << "getAt or size detached the list";

        void* own = buffer.data();
        EXPECT_EQ(own, owner->elements());
        EXPECT_NE(own, owner->copyElements());
        buffer.setAt(0, 9.0);
        EXPECT_EQ(owner->text(0), "9");
        EXPECT_EQ(owner->copyText(0), "1");

        // setAt detaches by itself as well.
        owner->share();
        buffer.setAt(1, 8.0);
        EXPECT_EQ(owner->text(1), "8");
        EXPECT_EQ(owner->copyText(1), "2");
    }
}

TEST(QtTypedBuffer, WithoutListReportsNothingAndIgnoresWrites) {
    B error;
    EXPECT_EQ(error.type(), B::TYPE_ERROR);
    EXPECT_EQ(static_cast<int>(error.type()), 10);
    EXPECT_EQ(error.typedData().data, nullptr);
    EXPECT_EQ(static_cast<int>(error.typedData().type), 12);

    QList<int>* noInts = nullptr;
    B typedWithoutList(noInts);
    EXPECT_EQ(typedWithoutList.type(), B::TYPE_INT32);
    EXPECT_EQ(typedWithoutList.typedData().data, nullptr);

    for (B* buffer : {&error, &typedWithoutList}) {
        SCOPED_TRACE(static_cast<int>(buffer->type()));
        buffer->setAt(0, 1.0);
        buffer->resize(4);
        EXPECT_EQ(buffer->size(), 0u);
        EXPECT_EQ(buffer->sizeInBytes(), 0u);
        EXPECT_EQ(buffer->getAt(0), 0.0);
        EXPECT_EQ(buffer->data(), nullptr);
        for (const auto& accessor : kAccessors)
            EXPECT_EQ(accessor(*buffer), nullptr);
    }
}

TEST(QtTypedBuffer, ReadsLargestUnsigned64BitValueAsNearestDouble) {
    QList<unsigned long long> list{std::numeric_limits<unsigned long long>::max(), 1ull << 63};
    B buffer(&list);
    EXPECT_EQ(buffer.getAt(0), 18446744073709551616.0);
    EXPECT_EQ(buffer.getAt(1), 9223372036854775808.0);
}

// setAt truncates toward zero into the intermediate integer (32-bit for the signed types up to 32
// bits, unsigned 64-bit for TYPE_UINT64, signed 64-bit for the rest) and keeps its low bits; NaN
// gives 0, and values beyond the intermediate saturate to it first.
struct SStoreCase {
    B::ETYPE type;
    double value;
    const char* stored;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

const SStoreCase kStores[] = {
    // The conversions as they are meant.
    {B::TYPE_UINT8, 300.0, "44"},
    {B::TYPE_UINT16, -1.5, "65535"},
    {B::TYPE_INT32, 2.9, "2"},
    {B::TYPE_INT32, -2.9, "-2"},
    {B::TYPE_UINT64, 9223372036854775808.0, "9223372036854775808"},
    {B::TYPE_UINT64, 18446744073709549568.0, "18446744073709549568"},
    {B::TYPE_INT8, 200.0, "-56"},
    {B::TYPE_INT16, 40000.0, "-25536"},
    {B::TYPE_UINT32, -1.0, "4294967295"},
    {B::TYPE_UINT32, 5e9, "705032704"},
    {B::TYPE_INT32, 2147483647.5, "2147483647"},
    {B::TYPE_INT32, -2147483648.9, "-2147483648"},
    {B::TYPE_INT64, -9223372036854775808.0, "-9223372036854775808"},
    {B::TYPE_FLT32, 2.9, "2.9"},
    {B::TYPE_FLT64, 2.9, "2.9"},
    // NaN: 0 for integers, kept by the floating-point types.
    {B::TYPE_INT8, kNaN, "0"},
    {B::TYPE_UINT8, kNaN, "0"},
    {B::TYPE_INT16, kNaN, "0"},
    {B::TYPE_UINT16, kNaN, "0"},
    {B::TYPE_INT32, kNaN, "0"},
    {B::TYPE_UINT32, kNaN, "0"},
    {B::TYPE_INT64, kNaN, "0"},
    {B::TYPE_UINT64, kNaN, "0"},
    {B::TYPE_FLT32, kNaN, "nan"},
    {B::TYPE_FLT64, kNaN, "nan"},
    // Beyond the intermediate: its limit, then the low bits.
    {B::TYPE_INT8, kInf, "-1"},
    {B::TYPE_UINT8, kInf, "255"},
    {B::TYPE_INT16, kInf, "-1"},
    {B::TYPE_UINT16, kInf, "65535"},
    {B::TYPE_INT32, kInf, "2147483647"},
    {B::TYPE_UINT32, kInf, "4294967295"},
    {B::TYPE_INT64, kInf, "9223372036854775807"},
    {B::TYPE_UINT64, kInf, "18446744073709551615"},
    {B::TYPE_FLT32, kInf, "inf"},
    {B::TYPE_FLT64, kInf, "inf"},
    {B::TYPE_INT8, -kInf, "0"},
    {B::TYPE_UINT8, -kInf, "0"},
    {B::TYPE_INT16, -kInf, "0"},
    {B::TYPE_UINT16, -kInf, "0"},
    {B::TYPE_INT32, -kInf, "-2147483648"},
    {B::TYPE_UINT32, -kInf, "0"},
    {B::TYPE_INT64, -kInf, "-9223372036854775808"},
    {B::TYPE_UINT64, -kInf, "0"},
    {B::TYPE_FLT32, -kInf, "-inf"},
    {B::TYPE_FLT64, -kInf, "-inf"},
    {B::TYPE_INT8, 1e30, "-1"},
    {B::TYPE_UINT8, 1e30, "255"},
    {B::TYPE_INT16, 1e30, "-1"},
    {B::TYPE_UINT16, 1e30, "65535"},
    {B::TYPE_INT32, 1e30, "2147483647"},
    {B::TYPE_UINT32, 1e30, "4294967295"},
    {B::TYPE_INT64, 1e30, "9223372036854775807"},
    {B::TYPE_UINT64, 1e30, "18446744073709551615"},
    {B::TYPE_UINT64, 18446744073709551616.0, "18446744073709551615"},
    {B::TYPE_UINT64, -2.9, "0"},
    {B::TYPE_FLT32, 1e30, "1e+30"},
    {B::TYPE_FLT64, 1e30, "1e+30"},
};

TEST(QtTypedBuffer, SetAtConvertsToTheElementType) {
    for (const SStoreCase& c : kStores) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " value " << c.value);
        auto owner = makeBuffer(c.type);
        owner->fill({0, 0, 0});
        owner->buffer().setAt(1, c.value);
        EXPECT_EQ(owner->text(1), c.stored);
        EXPECT_EQ(owner->text(0), "0");
        EXPECT_EQ(owner->text(2), "0");
        // The same value past the end changes nothing.
        owner->buffer().setAt(3, c.value);
        EXPECT_EQ(owner->count(), 3);
    }
}

} // namespace
