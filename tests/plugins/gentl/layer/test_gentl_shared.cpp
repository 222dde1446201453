// SharedGenTL: one producer per plug-in for as long as a holder exists.
#include "ProducerFixture.h"
#include "tyx/gentl/SharedGenTL.h"

#include <stdexcept>

using tyx::test::CProducerFixture;

namespace {

class SharedGenTLTest : public CProducerFixture {};

TEST_F(SharedGenTLTest, LoadedOnceForTwoHoldersAndUnloadedAfterTheSecond) {
    EXPECT_EQ(SharedGenTL::get(), nullptr);
    auto first = std::make_unique<SharedGenTL>(TYX_GENTL_PRODUCER);
    CGenTL* gentl = SharedGenTL::get();
    ASSERT_NE(gentl, nullptr);
    auto second = std::make_unique<SharedGenTL>(TYX_GENTL_PRODUCER);
    EXPECT_EQ(SharedGenTL::get(), gentl);
    EXPECT_EQ(second->gentl(), gentl);
    EXPECT_EQ(Calls("GCInitLib"), 1);
    first.reset();
    EXPECT_EQ(SharedGenTL::get(), gentl);
    EXPECT_EQ(Calls("GCCloseLib"), 0);
    second.reset();
    EXPECT_EQ(SharedGenTL::get(), nullptr);
    EXPECT_EQ(Calls("GCCloseLib"), 1);
    EXPECT_EQ(SharedGenTL::holders(), 0u);
}

TEST_F(SharedGenTLTest, FailedFirstLoadLeavesNoInstance) {
    EXPECT_THROW(SharedGenTL("/nonexistent/producer.cti"), std::runtime_error);
    EXPECT_THROW(SharedGenTL(TYX_GENTL_PRODUCER_NOINIT), std::runtime_error);
    EXPECT_EQ(SharedGenTL::get(), nullptr);
    EXPECT_EQ(SharedGenTL::holders(), 0u);
    SharedGenTL good(TYX_GENTL_PRODUCER);
    ASSERT_NE(SharedGenTL::get(), nullptr);
    EXPECT_TRUE(SharedGenTL::get()->isLoaded());
    EXPECT_EQ(SharedGenTL::holders(), 1u);
}

TEST_F(SharedGenTLTest, SecondPathSharesTheFirst) {
    SharedGenTL first(TYX_GENTL_PRODUCER);
    SharedGenTL second(TYX_GENTL_PRODUCER_NOINIT);
    EXPECT_EQ(second.gentl(), first.gentl());
    EXPECT_FALSE(IsLoaded(TYX_GENTL_PRODUCER_NOINIT));
    EXPECT_EQ(SharedGenTL::holders(), 2u);
}

} // namespace
