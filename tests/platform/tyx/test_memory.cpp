#include "tyx/Exceptions.h"
#include "tyx/Memory.h"
#include "tyx/ReferenceCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

TEST(Memory, ReallocKeepsContentsAndNullAllocates) {
    auto* p = static_cast<char*>(tyx::Realloc(nullptr, 4));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "abc", 4);
    p = static_cast<char*>(tyx::Realloc(p, 4096));
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p, "abc");
    tyx::Free(p);
    tyx::Free(nullptr);
}

TEST(Memory, CStrDupAndPages) {
    char* s = tyxStrDup("thermal");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "thermal");
    tyxFree(s);
    EXPECT_EQ(tyxStrDup(nullptr), nullptr);
    void* page = tyx::virtAlloc(8192);
    ASSERT_NE(page, nullptr);
    static_cast<char*>(page)[8191] = 1;
    tyx::virtFree(page, 8192);
    EXPECT_EQ(tyx::virtAlloc(0), nullptr);
}

TEST(Exceptions, ThrowersFormatAndDeriveFromStandardTypes) {
    try {
        tyx::ThrowOutOfRangeException("index %d of %s", 7, "list");
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "index 7 of list");
    }
    EXPECT_THROW(tyx::ThrowBadAllocException(), std::bad_alloc);
    EXPECT_THROW(tyx::ThrowInvalidArgumentException("x"), std::invalid_argument);
    EXPECT_THROW(tyx::ThrowLogicException("x"), std::logic_error);
    EXPECT_THROW(tyx::ThrowRuntimeException("x"), std::runtime_error);
    try {
        tyx::ThrowRuntimeException("Enum entry with value %lld does not exist.", 5LL);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Enum entry with value 5 does not exist.");
    }
    try {
        tyx::ThrowLogicException("index %u of %u", 3u, 2u);
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "index 3 of 2");
    }
}

TEST(ReferenceCounter, LastStrongReleaseAnswersTrueAndWeakKeepsCounter) {
    auto* c = tyx::CReferenceCounter::Create();
    c->AddRef();
    c->AddWeakRef();
    EXPECT_FALSE(c->Release());
    EXPECT_TRUE(c->Release());
    EXPECT_FALSE(c->TryAddRef()); // the weak reference still keeps the counter readable
    c->WeakRelease();
}

TEST(ReferenceCounter, CountsAcrossThreads) {
    auto* c = tyx::CReferenceCounter::Create();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([c] {
            for (int i = 0; i < 10000; ++i) {
                c->AddRef();
                c->Release();
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(c->strongCount(), 1);
    EXPECT_TRUE(c->Release());
}
