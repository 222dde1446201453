// The registry of SDK handles: the factories over database trees and GenICam node maps, the
// look-ups across back-ends, handle tokens that are never reused, kdwDestroy, the text helpers
// and the error texts.
#include "KDWSDKMock.h"
#include "KdwTestCameras.h"

#include "kdw/kdwSDK.hpp"
#include "restree/ResTree.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

using kdw::test::EReady;

namespace {

constexpr std::uint32_t kFailed = 0xFFFFFFFFu;

// A mock that counts its deletions.
class CCountedMock : public CKDWSDKMock {
public:
    explicit CCountedMock(int* deaths) : m_deaths(deaths) {}
    ~CCountedMock() override { ++*m_deaths; }

private:
    int* m_deaths;
};

// A database tree in a scratch folder, opened directly.
class CTree {
public:
    CTree(EReady ready, bool constants) {
        const std::string file = m_dir.file("camera.resdb");
        EXPECT_EQ(reserrOk, kdw::test::WriteCameraTree(file, ready, constants));
        EXPECT_EQ(reserrOk, resOpenDB(&m_tree, file.c_str()));
    }
    ~CTree() { resDestroy(m_tree); }
    resSResTree* get() const { return m_tree; }

private:
    tyx::test::CTempDir m_dir{"kdw-registry"};
    resSResTree* m_tree = nullptr;
};

struct SCase {
    const char* name;
    std::function<void()> check;
};

const SCase kCases[] = {
    {"kdwFromResTree answers the handle registered first, then the next",
     [] {
         CTree tree(EReady::True, true);
         void* first = nullptr;
         void* second = nullptr;
         ASSERT_EQ(0u, kdwCreateResTree(&first, tree.get()));
         ASSERT_EQ(0u, kdwCreateResTree(&second, tree.get()));
         EXPECT_NE(first, second);
         EXPECT_EQ(first, kdwFromResTree(tree.get()));
         kdwDestroy(first);
         EXPECT_EQ(second, kdwFromResTree(tree.get()));
         kdwDestroy(second);
         EXPECT_EQ(nullptr, kdwFromResTree(tree.get()));
     }},
    {"a tree whose ready flag reads false is refused",
     [] {
         CTree tree(EReady::False, true);
         void* out = &out;
         EXPECT_EQ(kFailed, kdwCreateResTree(&out, tree.get()));
         EXPECT_EQ(nullptr, out);
     }},
    {"a tree whose ready flag cannot be read answers that read's code",
     [] {
         CTree tree(EReady::Missing, true);
         void* out = &out;
         EXPECT_EQ(static_cast<std::uint32_t>(reserrPathNotFound), kdwCreateResTreeEx(&out, tree.get(), 1));
         EXPECT_EQ(nullptr, out);
     }},
    {"missing constants refuse the tree unless flag bit 0 is set",
     [] {
         CTree tree(EReady::True, false);
         void* out = &out;
         EXPECT_EQ(static_cast<std::uint32_t>(reserrPathNotFound), kdwCreateResTreeEx(&out, tree.get(), 0));
         EXPECT_EQ(nullptr, out);
         ASSERT_EQ(0u, kdwCreateResTreeEx(&out, tree.get(), 1));
         ASSERT_NE(nullptr, out);
         EXPECT_EQ(tree.get(), kdwGetResTree(out));
         EXPECT_EQ(0u, kdwTestConnection(out)); // a usable handle: its tree answers the root path
         kdwDestroy(out);
     }},
    {"look-ups see only back-ends of their own kind",
     [] {
         CTree tree(EReady::True, true);
         const auto gic = kdw::test::MakeGenICamCamera(EReady::True);
         const auto otherGic = kdw::test::MakeGenICamCamera(EReady::True);
         void* rtree = nullptr;
         void* genicam = nullptr;
         ASSERT_EQ(0u, kdwCreateResTree(&rtree, tree.get()));
         ASSERT_EQ(0u, kdwCreateGenICam(&genicam, gic));
         int deaths = 0;
         void* mock = sdks().Add(new CCountedMock(&deaths));
         EXPECT_TRUE(kdwGetGenICam(rtree).isNull());
         EXPECT_TRUE(kdwGetGenICam(mock).isNull());
         EXPECT_EQ(nullptr, kdwGetResTree(genicam));
         EXPECT_EQ(nullptr, kdwGetResTree(mock));
         EXPECT_EQ(rtree, kdwFromResTree(tree.get()));
         EXPECT_EQ(genicam, kdwFromGenICam(gic));
         EXPECT_EQ(nullptr, kdwFromGenICam(otherGic));
         EXPECT_EQ(nullptr, kdwFromResTree(nullptr));
         const auto held = kdwGetGenICam(genicam);
         EXPECT_EQ(gic.get(), held.get());
         EXPECT_EQ(3, gic.use_count()); // this test's, the back-end's and the look-up's
         kdwDestroy(rtree);
         kdwDestroy(genicam);
         kdwDestroy(mock);
         EXPECT_EQ(2, gic.use_count());
         EXPECT_EQ(1, deaths);
     }},
    {"a GenICam camera that is not ready, or has no boolean Ready, is refused",
     [] {
         for (EReady ready : {EReady::False, EReady::Missing}) {
             const auto gic = kdw::test::MakeGenICamCamera(ready);
             void* out = &out;
             EXPECT_EQ(kFailed, kdwCreateGenICamEx(&out, gic, 1));
             EXPECT_EQ(nullptr, out);
             EXPECT_EQ(1, gic.use_count()); // the refused back-end let its reference go
         }
     }},
    {"factories refuse a NULL out",
     [] {
         CTree tree(EReady::True, true);
         EXPECT_EQ(kFailed, kdwCreateResTree(nullptr, tree.get()));
         EXPECT_EQ(kFailed, kdwCreateGenICam(nullptr, kdw::test::MakeGenICamCamera(EReady::True)));
         EXPECT_EQ(nullptr, kdwFromResTree(tree.get()));
     }},
    {"a destroyed handle never reaches a back-end registered later",
     [] {
         int deaths = 0;
         void* stale = sdks().Add(new CCountedMock(&deaths));
         EXPECT_EQ(0u, kdwDestroy(stale));
         EXPECT_EQ(1, deaths);
         auto* later = new CCountedMock(&deaths); // often at the address of the first
         void* fresh = sdks().Add(later);
         EXPECT_NE(stale, fresh);
         EXPECT_EQ(kFailed, kdwSetActivePreset(stale, 1));
         EXPECT_TRUE(later->Calls().empty());
         EXPECT_EQ(0u, kdwDestroy(stale));
         EXPECT_EQ(0u, kdwDestroy(fresh));
         EXPECT_EQ(0u, kdwDestroy(fresh));
         EXPECT_EQ(0u, kdwDestroy(nullptr));
         EXPECT_EQ(2, deaths);
     }},
    {"a throwing operation passes its exception on and releases its reference",
     [] {
         int deaths = 0;
         auto* mock = new CCountedMock(&deaths);
         mock->SetHook(
             [](const kdw::test::SMockCall&) -> std::uint32_t { throw std::runtime_error("camera"); });
         void* handle = sdks().Add(mock);
         EXPECT_THROW(kdwTestConnection(handle), std::runtime_error);
         EXPECT_EQ(0, deaths);
         kdwDestroy(handle); // the only reference left is the entry's
         EXPECT_EQ(1, deaths);
     }},
    {"_kdwCopyString keeps one byte spare",
     [] {
         const std::string longest(63, 'x');
         const struct {
             int size;
             const char* text;
             std::uint32_t result;
         } copies[] = {{8, "1234567", kFailed}, {8, "123456", 0},  {1, "", kFailed},        {2, "", 0},
                       {0, "", kFailed},        {-1, "", kFailed}, {65, longest.c_str(), 0}};
         for (const auto& c : copies) {
             char buffer[80];
             std::memset(buffer, '#', sizeof buffer);
             EXPECT_EQ(c.result, _kdwCopyString(buffer, c.size, c.text)) << c.size << " " << c.text;
             if (c.result == 0)
                 EXPECT_STREQ(c.text, buffer);
             else
                 EXPECT_EQ('#', buffer[0]) << "refused copies leave the buffer untouched";
         }
     }},
    {"_kdwResourceForPreset puts the preset's digit into the three per-preset prefixes",
     [] {
         const struct {
             const char* path;
             unsigned char preset;
             const char* expected;
         } paths[] = {
             {".system.settings.pn.dwellCount", 3, ".system.settings.p3.dwellCount"},
             {".system.settings.pn.dwellCount", 0, ".system.settings.p0.dwellCount"},
             {".system.settings.pn.dwellCount", 4, ".system.settings.pn.dwellCount"},
             {".SYSTEM.SETTINGS.PN.WINDOW", 2, ".SYSTEM.SETTINGS.P2.WINDOW"},
             {".system.settings.NUC.pn.name", 1, ".system.settings.NUC.p1.name"},
             {".system.settings.tdrift.pn.a", 2, ".system.settings.tdrift.p2.a"},
             {".system.settings.other.pn.a", 2, ".system.settings.other.pn.a"},
             {".system.settings.pn", 1, ".system.settings.pn"},
             {"", 1, ""},
         };
         for (const auto& p : paths) {
             char buffer[64];
             EXPECT_EQ(buffer, _kdwResourceForPreset(buffer, p.path, p.preset));
             EXPECT_STREQ(p.expected, buffer) << p.path << " " << int(p.preset);
         }
     }},
    {"kdwErrorToString gives the tree library's texts",
     [] {
         EXPECT_STREQ("reserrFailed", kdwErrorToString(-1));
         EXPECT_STREQ("reserrUnknown", kdwErrorToString(3));
         EXPECT_STREQ("reserrOk", kdwErrorToString(0));
         EXPECT_STREQ("reserrPathNotFound", kdwErrorToString(160));
     }},
    {"kdwAlloc gives plain heap blocks that kdwFree releases",
     [] {
         void* block = kdwAlloc(64);
         ASSERT_NE(nullptr, block);
         std::memset(block, 0, 64);
         kdwFree(block);
         kdwFree(nullptr);
     }},
};

class KdwRegistry : public ::testing::TestWithParam<SCase> {};

TEST_P(KdwRegistry, EdgeCase) {
    const std::size_t before = sdks().Count();
    GetParam().check();
    EXPECT_EQ(before, sdks().Count()) << "every handle made was destroyed";
}

INSTANTIATE_TEST_SUITE_P(Cases, KdwRegistry, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
