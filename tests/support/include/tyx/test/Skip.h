#pragma once
// Skips of a test for want of a tool, a peer or a capability of the machine: a program that is not
// installed, a peer that does not start, a locale the setup makes, no network namespace. A
// developer running the test by hand sees it skipped with the reason. Where everything the tests
// need is installed (scripts/test sets TYX_REQUIRE_ALL=1 after its setup), the same skip fails the
// test with that reason instead, since CTest counts a skip as a pass. Skips that do not mean
// something is missing (a processor without a vector unit, a scenario another process runs) stay
// plain GTEST_SKIP and QSKIP.
//
//     if (!pair.ready())
//         TYX_SKIP_MISSING() << "socat is not available";      // GoogleTest, as GTEST_SKIP()
//     if (!HavePil())
//         TYX_QSKIP_MISSING("python3-pil is not installed");   // QtTest, a string literal
#include <cstdlib>
#include <cstring>

namespace tyx::test {

// Whether TYX_REQUIRE_ALL is set to anything but "" or "0".
inline bool AllRequired() {
    const char* value = std::getenv("TYX_REQUIRE_ALL");
    return value && *value && std::strcmp(value, "0") != 0;
}

} // namespace tyx::test

#define TYX_REQUIRED_PREFIX "TYX_REQUIRE_ALL is set, so what the test needs must be there: "

// GTEST_SKIP(), or a fatal failure with the same message under TYX_REQUIRE_ALL; returns from the
// calling function (a test body, SetUp, or an environment's SetUp) as those do.
#define TYX_SKIP_MISSING()                                                                                   \
    return GTEST_MESSAGE_(::tyx::test::AllRequired() ? TYX_REQUIRED_PREFIX : "",                             \
                          ::tyx::test::AllRequired() ? ::testing::TestPartResult::kFatalFailure              \
                                                     : ::testing::TestPartResult::kSkip)

// QSKIP(reason), or QFAIL with the same reason under TYX_REQUIRE_ALL.
#define TYX_QSKIP_MISSING(reason)                                                                            \
    do {                                                                                                     \
        if (::tyx::test::AllRequired())                                                                      \
            QFAIL(TYX_REQUIRED_PREFIX reason);                                                               \
        QSKIP(reason);                                                                                       \
    } while (0)
