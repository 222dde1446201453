// The shapes of the feature table that need more than one feature, on their own over a small fake
// node map: names with the preset text before or behind, field runs with their latch and commit
// commands, selected reads, fall-back features and code-and-text pairs.
#include "FakeKdwNodeMap.h"
#include "GicAnswers.h"
#include "GicTiming.h"

#include "genicam/FeatureShapes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;

namespace {

namespace shapes = kdw::genicam;

using kdw::test::kFailed;

TEST(KdwGicShapes, FeatureNames) {
    struct SCase {
        const char* prefix;
        const char* suffix;
        const char* name;
    };
    for (const SCase& c : {SCase{"", "", "Base"}, SCase{"PS1", "", "PS1Base"}, SCase{"", "PSX", "BasePSX"}}) {
        const shapes::CFeatureName name(c.prefix, "Base", c.suffix);
        EXPECT_STREQ(c.name, name.c_str());
    }
    const char* base = "Base";
    EXPECT_EQ(base, shapes::CFeatureName("", base, "").c_str()); // no copy without affixes
}

std::vector<std::string> Without(const std::vector<std::string>& log, const char* access) {
    std::vector<std::string> out;
    for (const std::string& line : log)
        if (line.find(access) == std::string::npos)
            out.push_back(line);
    return out;
}

TEST(KdwGicShapes, FieldsWithLatchAndCommit) {
    kdw::test::CCountingTiming timing;
    const auto map = tyx::TSharedPtr<FakeKdwNodeMap>(new FakeKdwNodeMap);
    for (const char* f : {"PS2A", "PS2B"})
        map->AddInteger(f, 0, -100, 100);
    map->AddCommand("PS2Latch").AddCommand("PS2Commit");
    const char* const names[] = {"A", "B"};
    const int values[] = {-3, 4};
    EXPECT_EQ(0u, shapes::SetFields<shapes::SInt32>(map, "PS2", "", "Commit", names, values));
    int a = 0, b = 0;
    int* const outs[] = {&a, &b};
    EXPECT_EQ(0u, shapes::GetFields<shapes::SInt32>(map, "PS2", "", "Latch", names, outs));
    EXPECT_EQ(-3, a);
    EXPECT_EQ(4, b);
    const std::vector<std::string> expected = {"PS2A setValue -3", "PS2B setValue 4",  "PS2Commit Execute",
                                               "PS2Commit IsDone", "PS2Latch Execute", "PS2Latch IsDone",
                                               "PS2A value",       "PS2B value"};
    EXPECT_EQ(expected, Without(map->Log(), " lookup"));

    // A failing write stops the run before the commit; a failing latch before any read.
    map->Fail("PS2B", EAccess::SetValue, EFault::Access);
    EXPECT_EQ(170u, shapes::SetFields<shapes::SInt32>(map, "PS2", "", "Commit", names, values));
    map->Remove("PS2Latch");
    a = b = 9;
    EXPECT_EQ(kFailed, shapes::GetFields<shapes::SInt32>(map, "PS2", "", "Latch", names, outs));
    EXPECT_EQ(9, a);
}

TEST(KdwGicShapes, SelectedReads) {
    const auto map = tyx::TSharedPtr<FakeKdwNodeMap>(new FakeKdwNodeMap);
    map->AddEnum("Selector", 0, {{"S0", 0}, {"S3", 3}, {"S4", 4}});
    map->AddFloat("Value", 0);
    map->KeyBy("Value", "Selector");
    for (const long long entry : {3LL, 4LL}) {
        kdw::test::SFakeValue selected, value;
        selected.integer = entry;
        value.real = 10.0 * static_cast<double>(entry);
        map->Poke("Selector", selected);
        map->Poke("Value", value);
    }
    const long long entries[] = {3, 4, 5};
    float x = 1, y = 1, z = 1;
    float* const outs[] = {&x, &y, &z};
    // Entry 5 is refused: the first two outputs are filled, the third kept, the selector on 4.
    EXPECT_EQ(166u, shapes::GetSelected<shapes::SFlt32>(map, "Selector", "Value", entries, outs));
    EXPECT_EQ(30.0f, x);
    EXPECT_EQ(40.0f, y);
    EXPECT_EQ(1.0f, z);
    EXPECT_EQ(4, map->PeekInteger("Selector"));
}

TEST(KdwGicShapes, FallBackFeature) {
    const auto map = tyx::TSharedPtr<FakeKdwNodeMap>(new FakeKdwNodeMap);
    map->AddBoolean("Own", true).AddBoolean("Common", false);
    EXPECT_STREQ("Own", shapes::FallBack(map, "Own", "Common"));
    map->Remove("Own");
    EXPECT_STREQ("Common", shapes::FallBack(map, "Own", "Common"));
    map->AddInteger("Own", 1); // of any kind: the camera has it
    EXPECT_STREQ("Own", shapes::FallBack(map, "Own", "Common"));
}

TEST(KdwGicShapes, CodeThenText) {
    const auto map = tyx::TSharedPtr<FakeKdwNodeMap>(new FakeKdwNodeMap);
    map->AddEnum("Code", 70000, {{"Big", 70000}}).AddString("Text", "done");
    unsigned short code = 1;
    char buffer[8] = "keep";
    EXPECT_EQ(0u, shapes::GetCodeText<shapes::SEnum16>(map, "Code", "Text", &code, buffer, sizeof buffer));
    EXPECT_EQ(4464, code);
    EXPECT_STREQ("done", buffer);
    // The code stays stored when the text does not fit.
    code = 1;
    std::strcpy(buffer, "keep");
    EXPECT_EQ(kFailed, shapes::GetCodeText<shapes::SEnum16>(map, "Code", "Text", &code, buffer, 4));
    EXPECT_EQ(4464, code);
    EXPECT_STREQ("keep", buffer);
    // A failing code read stores nothing and reads no text.
    map->Fail("Code", EAccess::Value, EFault::Access);
    map->ClearLog();
    code = 1;
    EXPECT_EQ(170u, shapes::GetCodeText<shapes::SEnum16>(map, "Code", "Text", &code, buffer, sizeof buffer));
    EXPECT_EQ(1, code);
    EXPECT_FALSE(map->Touched("Text"));
}

} // namespace
