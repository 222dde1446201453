// Every dispatch function, swept over the operation table: called on a mock with boundary
// arguments it reaches its own operation with them unchanged and answers that operation's result;
// files and delegates taken by value leave their holders as they found them; NULL, unknown and
// destroyed handles answer 0xFFFFFFFF and call nothing.
#include "KDWSDKMock.h"

#include "kdw/internal/Operations.h"
#include "kdw/kdwSDK.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

using kdw::test::Describe;
using Progress = tyx::delegate<int(unsigned int, unsigned int)>;
using FilePtr = tyx::TSharedPtr<tyx::IFile>;

constexpr std::uint32_t kFailed = 0xFFFFFFFFu;

// The answer the mock gives an operation: different for every slot, so that a dispatch function
// that called a neighbour or answered on its own would show.
std::uint32_t AnswerOf(int slot) {
    return 1000u + static_cast<std::uint32_t>(slot);
}

// What the arguments of one sweep point at, alive for the call.
struct SArguments {
    alignas(std::max_align_t) unsigned char memory[32][16] = {};
    tyx::TArray<tyx::CString> strings;
    tyx::TArray<unsigned char> bytes;
    tyx::TArray<kdwSDirEntry> entries;
    tyx::TArray<kdwSInfoEntry> infos;
    FilePtr file{new tyx::CMemFile()};
    std::shared_ptr<int> delegateTarget = std::make_shared<int>(0);
    Progress progress =
        Progress::FromLamda([target = delegateTarget](unsigned int, unsigned int) { return 0; });
};

// Boundary values by type and position: the largest value at even positions, the lowest at odd
// ones, a distinct address for every pointer.
template <class T> T Boundary(std::size_t index, SArguments& a) {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, bool>) {
        return index % 2 == 0;
    } else if constexpr (std::is_arithmetic_v<U>) {
        return index % 2 == 0 ? std::numeric_limits<U>::max() : std::numeric_limits<U>::lowest();
    } else if constexpr (std::is_pointer_v<U>) {
        return reinterpret_cast<U>(a.memory[index]);
    } else if constexpr (std::is_same_v<U, tyx::TArray<tyx::CString>>) {
        return a.strings;
    } else if constexpr (std::is_same_v<U, tyx::TArray<unsigned char>>) {
        return a.bytes;
    } else if constexpr (std::is_same_v<U, tyx::TArray<kdwSDirEntry>>) {
        return a.entries;
    } else if constexpr (std::is_same_v<U, tyx::TArray<kdwSInfoEntry>>) {
        return a.infos;
    } else if constexpr (std::is_same_v<U, FilePtr>) {
        return a.file;
    } else {
        static_assert(std::is_same_v<U, Progress>, "a parameter type the sweep does not know");
        return a.progress;
    }
}

// A file is recorded with its holders during the call, which the sweep checks apart.
template <class T> std::string Expected(const T& value) {
    if constexpr (std::is_same_v<std::remove_cvref_t<T>, FilePtr>)
        return Describe(static_cast<const void*>(value.get()));
    else
        return Describe(value);
}

struct SPoint {
    int slot;
    const char* operation;
    const char* function;
    // Calls the dispatch function with boundary arguments on handle; the strings the mock must
    // have recorded go into expected.
    std::uint32_t (*call)(void* handle, SArguments& a, std::vector<std::string>& expected);
    // A function with logic of its own: it calls more than its operation (its own tests show what),
    // and is swept here for unregistered handles only.
    bool ownLogic = false;
};

template <class... P, std::size_t... I>
std::uint32_t CallWith(std::uint32_t (*function)(void*, P...), void* handle, SArguments& a,
                       std::vector<std::string>& expected, std::index_sequence<I...>) {
    std::tuple<P...> args{Boundary<P>(I, a)...};
    expected = {Expected(std::get<I>(args))...};
    return function(handle, std::get<I>(args)...);
}

// The dispatch function takes the handle and then exactly its operation's parameters: the one
// parameter pack P must fit both.
template <class... P>
constexpr auto Caller(std::uint32_t (*)(void*, P...), std::uint32_t (IKDWSDK::*)(P...)) {
    return sizeof...(P);
}

#define KDW_POINT_OF(slot, operation, function, own)                                                         \
    SPoint{slot, #operation, #function,                                                                      \
           [](void* handle, SArguments& a, std::vector<std::string>& expected) {                             \
               static_assert(Caller(&function, &IKDWSDK::operation) < 16);                                   \
               return CallWith(&function, handle, a, expected,                                               \
                               std::make_index_sequence<Caller(&function, &IKDWSDK::operation)>());          \
           },                                                                                                \
           own},
#define KDW_POINT(slot, operation, function) KDW_POINT_OF(slot, operation, function, false)
#define KDW_OWN_POINT(slot, operation, function) KDW_POINT_OF(slot, operation, function, true)
const SPoint kPoints[] = {KDW_OPERATIONS(KDW_POINT, KDW_POINT, KDW_OWN_POINT)};
#undef KDW_OWN_POINT
#undef KDW_POINT
#undef KDW_POINT_OF

static_assert(std::size(kPoints) == KDW_OPERATION_COUNT);

class KdwDispatch : public ::testing::Test {
protected:
    void SetUp() override {
        m_mock = new CKDWSDKMock();
        m_mock->SetHook([](const kdw::test::SMockCall& call) { return AnswerOf(call.slot); });
        m_handle = sdks().Add(m_mock);
        ASSERT_NE(nullptr, m_handle);
    }
    void TearDown() override { kdwDestroy(m_handle); }

    CKDWSDKMock* m_mock = nullptr;
    void* m_handle = nullptr;
};

TEST_F(KdwDispatch, EveryFunctionReachesItsOperationWithItsArguments) {
    for (const SPoint& point : kPoints) {
        if (point.ownLogic)
            continue;
        SCOPED_TRACE(point.function);
        m_mock->Clear();
        std::vector<std::string> expected;
        std::weak_ptr<int> delegateTarget;
        {
            SArguments a;
            delegateTarget = a.delegateTarget;
            a.delegateTarget.reset(); // the delegate's copy of the lambda holds it from here on
            EXPECT_EQ(AnswerOf(point.slot), point.call(m_handle, a, expected));
            EXPECT_EQ(1, a.file.use_count()) << "the copies for the call are released";
            EXPECT_FALSE(delegateTarget.expired()) << "the delegate's copies released no more than they took";
            const auto calls = m_mock->Calls();
            ASSERT_EQ(1u, calls.size());
            EXPECT_EQ(point.slot, calls[0].slot);
            EXPECT_EQ(point.operation, calls[0].operation);
            ASSERT_EQ(expected.size(), calls[0].arguments.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(0u, calls[0].arguments[i].find(expected[i]))
                    << "argument " << i << ": " << calls[0].arguments[i];
        }
        EXPECT_TRUE(delegateTarget.expired()) << "the delegate's copies are all released";
    }
}

TEST_F(KdwDispatch, FilesHaveTheirCopiesForTheCallOnly) {
    // Held by the caller, the dispatch function's by-value parameter and the operation's.
    SArguments a;
    EXPECT_EQ(AnswerOf(134), kdwDownloadNUC(m_handle, "n", a.file, a.progress));
    const auto calls = m_mock->Calls();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("DownloadNUC", calls[0].operation);
    EXPECT_EQ(Describe(static_cast<const void*>(a.file.get())) + " holders 3", calls[0].arguments[1]);
    EXPECT_EQ(1, a.file.use_count());
}

TEST_F(KdwDispatch, UnregisteredHandlesAnswerFailureAndCallNothing) {
    int deaths = 0;
    struct CGone : CKDWSDKMock {
        explicit CGone(int* d) : deaths(d) {}
        ~CGone() override { ++*deaths; }
        int* deaths;
    };
    void* destroyed = sdks().Add(new CGone(&deaths));
    kdwDestroy(destroyed);
    ASSERT_EQ(1, deaths);
    void* const handles[] = {nullptr, destroyed, static_cast<IKDWSDK*>(m_mock),
                             reinterpret_cast<void*>(~std::uintptr_t(0))};
    for (void* handle : handles) {
        for (const SPoint& point : kPoints) {
            SArguments a;
            std::vector<std::string> expected;
            EXPECT_EQ(kFailed, point.call(handle, a, expected)) << point.function << " " << handle;
        }
    }
    EXPECT_TRUE(m_mock->Calls().empty());
}

} // namespace
