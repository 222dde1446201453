#pragma once
// The test producer as a test sees it: a configuration file in a scratch folder, named to the
// producer through TYX_GENTL_PRODUCER_CONFIG, and the producer's call counters. The fixture keeps a
// library handle of its own, so that counters survive the consumer's unloading.
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tyx::test {

class CProducerFixture : public ::testing::Test {
protected:
    // Writes the configuration (one setting a line) and names it to the producer; the next
    // GCInitLib reads it.
    void Configure(const std::string& lines);
    void SetUp() override;
    void TearDown() override;

    // Calls of one exported function since the fixture started, and the handles the producer
    // holds open.
    int Calls(const char* function) const;
    int OpenHandles() const;
    // Sizes of the reads of a remote port's XML region since the last reset, in order.
    std::vector<std::size_t> XmlReads() const;
    void ResetCalls();
    // Whether the library of path is loaded in the process.
    static bool IsLoaded(const char* path);

    CTempDir m_dir{"tyx-gentl"};

private:
    void* m_library = nullptr;
};

} // namespace tyx::test
