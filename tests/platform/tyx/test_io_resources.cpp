// An archive embedded at build time and mounted through this program's own dllResources().
#include "tyx/Resources.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

// A zip archive linked into the program as a byte array is mounted and read back through
// dllResources(). The macro ties the array and its length to this program, the first call mounts
// the archive, and exeResources() counts the mounted modules. The count must be taken before that
// first call, or the increase by one would not be seen.
extern "C" const unsigned char tyx_test_io_data_zip[];
extern "C" const unsigned int tyx_test_io_data_zip_len;
TYX_DEFINE_DLL_RESOURCES(tyx_test_io_data_zip, tyx_test_io_data_zip_len)

namespace {

// A missing file gives a marker text instead of an error, so the comparison fails with a readable
// message, also when called from a thread.
std::string readAll(tyx::IFileSystem* fs, const char* path) {
    tyx::TSharedPtr<tyx::IFile> file = fs->OpenFile(path, 0x12);
    if (!file)
        return "<missing>";
    std::string out(static_cast<std::size_t>(file->GetSize()), '\0');
    file->ReadBytes(out.data(), out.size());
    return out;
}

TEST(IoResources, EmbeddedArchiveIsReadUnderItsFolder) {
    const std::size_t before = tyx::exeResources()->moduleCount();
    // First calls from several threads at once mount the archive once; readers run beside them.
    std::vector<std::thread> threads;
    // The vector has its final size before the threads start. Each thread writes its own element,
    // so no lock is needed and nothing is moved in memory; the join below comes before the results
    // are read.
    std::vector<std::string> seen(8);
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = readAll(tyx::dllResources(), "/data/hello.txt"); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& text : seen)
        EXPECT_EQ(text, "hello from the archive\n");
    tyx::IFileSystem* fs = tyx::dllResources();
    EXPECT_EQ(fs, tyx::exeResources());
    EXPECT_EQ(tyx::exeResources()->moduleCount(), before + 1);
    tyx::dllResources();
    EXPECT_EQ(tyx::exeResources()->moduleCount(), before + 1) << "mounted once";
    EXPECT_EQ(readAll(fs, "/data/hello.txt"), "hello from the archive\n");
    EXPECT_EQ(readAll(fs, "/data/sub/deep.txt"), "deeper\n");
    EXPECT_TRUE(fs->IsDirectory("/data/sub"));
}

} // namespace
