// The plug-in's embedded archive through its own dllResources(): mounted once however many
// threads make the first call, and the members read back as checked in.
#include "CorvathResources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string, not an error, so a caller has to make sure
// that the expected text is not empty before it compares.
std::string CheckedIn(const char* name) {
    std::string path(TYX_CORVATH_DATA_DIR);
    path.append("/").append(name);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Failures come back as marker texts because this also runs inside the worker threads; the
// comparison on the main thread then fails and shows them by their size.
std::string ReadMember(tyx::IFileSystem* fs, const char* path) {
    tyx::TSharedPtr<tyx::IFile> file = fs->OpenFile(path, 0x12);
    if (!file)
        return "(missing)";
    std::string bytes(static_cast<std::size_t>(file->GetSize()), '\0');
    if (file->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != bytes.size())
        return "(short read)";
    return bytes;
}

TEST(CorvathResources, ConcurrentFirstCallsMountTheArchiveOnce) {
    // This has to be the first use of dllResources() in the process: with the archive already
    // mounted, the count could not rise by one.
    const std::size_t before = tyx::exeResources()->moduleCount();
    constexpr int kThreads = 2;
    // Holds both threads until each has arrived, so that their first calls overlap.
    std::latch start(kThreads);
    std::vector<tyx::IFileSystem*> answers(kThreads);
    // Sized before the threads start; each thread writes its own element, so no lock is needed.
    std::vector<std::string> xml(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            answers[i] = tyx::dllResources();
            xml[i] = ReadMember(answers[i], tyx::cam::kSkarvoXmlPath);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(tyx::exeResources()->moduleCount(), before + 1);
    const std::string expected = CheckedIn("skarvo.xml");
    ASSERT_FALSE(expected.empty());
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(answers[i], tyx::exeResources());
        EXPECT_TRUE(xml[i] == expected) << "thread " << i << " read " << xml[i].size() << " bytes";
    }
    tyx::dllResources();
    EXPECT_EQ(tyx::exeResources()->moduleCount(), before + 1) << "a later call mounted again";
}

TEST(CorvathResources, HeaderBlockIsTheCheckedInBlockWithAZeroCounter) {
    const std::string header = ReadMember(tyx::dllResources(), tyx::cam::kQuelmHeaderPath);
    // Stops the test on a wrong size, since the bytes at 12 and 13 are indexed below.
    ASSERT_EQ(header.size(), tyx::cam::kQuelmHeaderSize);
    EXPECT_TRUE(header == CheckedIn("quelmheader.dat"));
    EXPECT_EQ(header[12], '\0');
    EXPECT_EQ(header[13], '\0');
}

TEST(CorvathResources, MissingMemberOpensNothing) {
    // The name is one letter short of skarvo.xml, so a lookup by prefix would wrongly find it.
    EXPECT_FALSE(tyx::dllResources()->OpenFile("/data/skarvo.xm", 0x12));
}

} // namespace
