#include "tyx/cam/Properties.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tyx::CString;
using tyx::CVariant;
using tyx::cam::CProperties;

// A device's live state behind its property nodes; every call is recorded.
struct SFakeDevice {
    CVariant frameRate = CVariant(30);
    std::vector<CString> gets;
    std::vector<CString> sets;
    std::vector<CString> setValues;
    bool answer = true;

    bool GetValue(CString path, CVariant& value) {
        gets.push_back(path);
        value = frameRate;
        return answer;
    }
    bool SetValue(CString path, CVariant value) {
        sets.push_back(path);
        setValues.push_back(value.ToString());
        frameRate = value;
        return answer;
    }
    CProperties::FGetter getter() {
        return CProperties::FGetter::FromMember<SFakeDevice, &SFakeDevice::GetValue>(this);
    }
    CProperties::FSetter setter() {
        return CProperties::FSetter::FromMember<SFakeDevice, &SFakeDevice::SetValue>(this);
    }
};

const CVariant::EType kInt32 = static_cast<CVariant::EType>(6);
const CVariant::EType kBool = static_cast<CVariant::EType>(1);

struct PropertiesTest : ::testing::Test {
    SFakeDevice device;
    CProperties tree;

    void Add(const char* path, std::uint8_t kind, std::uint8_t access, CVariant::EType type = kInt32) {
        tree.add(path, kind, access, type, device.getter(), device.setter());
    }
};

TEST_F(PropertiesTest, AddMakesTheBranchesOnTheWay) {
    EXPECT_TRUE(tree.exists(""));
    EXPECT_FALSE(tree.exists("/Stream"));
    Add("/Stream/FrameRate", CProperties::kindValue, 3);
    std::uint8_t kind = 9, access = 9;
    CVariant::EType type = kBool;
    ASSERT_TRUE(tree.getInfo("/Stream", kind, access, type));
    EXPECT_EQ(kind, CProperties::kindBranch);
    EXPECT_EQ(access, 0);
    EXPECT_EQ(static_cast<int>(type), 0);
    ASSERT_TRUE(tree.getInfo("/stream/framerate", kind, access, type)) << "names ignore letter case";
    EXPECT_EQ(kind, CProperties::kindValue);
    EXPECT_EQ(access, 3);
    EXPECT_EQ(type, kInt32);
    EXPECT_TRUE(tree.exists("STREAM//FrameRate/"));
    EXPECT_FALSE(tree.getInfo("/Stream/Missing", kind, access, type));
    EXPECT_EQ(tree.getNode("/Stream/Missing"), -1);
    EXPECT_EQ(tree.getNode(""), 0);
}

TEST_F(PropertiesTest, GetAndSetFollowKindAndAccess) {
    Add("/Branch/Leaf", CProperties::kindValue, 3);
    Add("/ReadOnly", CProperties::kindValue, CProperties::accessRead);
    Add("/WriteOnly", CProperties::kindValue, CProperties::accessWrite);
    Add("/Command", CProperties::kindCommand, 0, kBool);
    Add("/ReadableCommand", CProperties::kindCommand, CProperties::accessRead, kBool);

    const struct {
        const char* path;
        bool gets;
        bool sets;
    } cases[] = {
        {"/Branch", false, false},   {"/Branch/Leaf", true, true}, {"/ReadOnly", true, false},
        {"/WriteOnly", false, true}, {"/Command", false, true},    {"/ReadableCommand", true, true},
        {"/Absent", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        device.gets.clear();
        device.sets.clear();
        CVariant value;
        EXPECT_EQ(tree.get(c.path, value), c.gets);
        EXPECT_EQ(device.gets.size(), c.gets ? 1u : 0u) << "the getter runs only when allowed";
        if (c.gets) {
            EXPECT_EQ(device.gets[0], CString(c.path)) << "the getter gets the path";
            EXPECT_EQ(value.ToInt32(), device.frameRate.ToInt32());
        }
        EXPECT_EQ(tree.set(c.path, CVariant(25)), c.sets);
        EXPECT_EQ(device.sets.size(), c.sets ? 1u : 0u);
    }
}

TEST_F(PropertiesTest, TheDelegatesAnswerForTheNode) {
    Add("/FrameRate", CProperties::kindValue, 3);
    device.answer = false;
    CVariant value;
    EXPECT_FALSE(tree.get("/FrameRate", value));
    EXPECT_FALSE(tree.set("/FrameRate", CVariant(1)));
    device.answer = true;
    EXPECT_TRUE(tree.set("/FrameRate", CVariant(12)));
    EXPECT_TRUE(tree.get("/FrameRate", value));
    EXPECT_EQ(value.ToInt32(), 12);
}

TEST_F(PropertiesTest, NodesWithoutDelegatesAnswerFalse) {
    tree.add("/Bare", CProperties::kindValue, 3, kInt32, CProperties::FGetter(), CProperties::FSetter());
    CVariant value;
    EXPECT_FALSE(tree.get("/Bare", value));
    EXPECT_FALSE(tree.set("/Bare", CVariant(1)));
}

TEST_F(PropertiesTest, ExecuteSetsOnlyCommandsToTrue) {
    Add("/FrameRate", CProperties::kindValue, 3);
    Add("/Trigger", CProperties::kindCommand, 0, kBool);
    EXPECT_FALSE(tree.execute("/FrameRate"));
    EXPECT_FALSE(tree.execute("/Absent"));
    EXPECT_TRUE(device.sets.empty());
    EXPECT_TRUE(tree.execute("/Trigger"));
    ASSERT_EQ(device.sets.size(), 1u);
    EXPECT_EQ(device.sets[0], CString("/Trigger"));
    EXPECT_TRUE(device.frameRate.ToBool());
    EXPECT_EQ(static_cast<int>(device.frameRate.getType()), 1) << "a boolean true";
}

TEST_F(PropertiesTest, ChildrenInCreationOrder) {
    Add("/Stream/FrameRate", CProperties::kindValue, 3);
    Add("/Stream/Paused", CProperties::kindValue, 3);
    Add("/BaudRate", CProperties::kindValue, 3);
    Add("/Stream/InitialFrameRate", CProperties::kindValue, 3);

    tyx::TArray<CString> names;
    names.push_back("left over");
    ASSERT_TRUE(tree.getChildren("/stream", names));
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], CString("FrameRate"));
    EXPECT_EQ(names[1], CString("Paused"));
    EXPECT_EQ(names[2], CString("InitialFrameRate"));
    ASSERT_TRUE(tree.getChildren("", names));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], CString("Stream"));
    EXPECT_EQ(names[1], CString("BaudRate"));
    ASSERT_TRUE(tree.getChildren("/BaudRate", names));
    EXPECT_TRUE(names.empty());
    names.push_back("left over");
    EXPECT_FALSE(tree.getChildren("/Absent", names));
    EXPECT_TRUE(names.empty());
}

TEST_F(PropertiesTest, AddingAPathAgainUpdatesItsNode) {
    SFakeDevice second;
    Add("/FrameRate", CProperties::kindValue, CProperties::accessRead);
    tree.add("/framerate", CProperties::kindValue, 3, kBool, second.getter(), second.setter());
    tyx::TArray<CString> names;
    tree.getChildren("", names);
    EXPECT_EQ(names.size(), 1u) << "one node";
    EXPECT_TRUE(tree.set("/FrameRate", CVariant(5)));
    EXPECT_TRUE(device.sets.empty());
    EXPECT_EQ(second.sets.size(), 1u) << "the second registration's delegates";
}

TEST_F(PropertiesTest, RemoveUnlinksTheNodeAndItsChildren) {
    Add("/A/B", CProperties::kindValue, 3);
    Add("/C", CProperties::kindValue, 3);
    Add("/D", CProperties::kindValue, 3);
    EXPECT_TRUE(tree.remove("/C"));
    tyx::TArray<CString> names;
    tree.getChildren("", names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], CString("A"));
    EXPECT_EQ(names[1], CString("D"));

    EXPECT_TRUE(tree.remove("/a"));
    EXPECT_FALSE(tree.exists("/A"));
    EXPECT_FALSE(tree.exists("/A/B"));
    CVariant value;
    EXPECT_FALSE(tree.get("/A/B", value));
    EXPECT_FALSE(tree.remove("/A"));
    EXPECT_FALSE(tree.remove("/Absent"));
    EXPECT_FALSE(tree.remove("")) << "the root stays";
    EXPECT_TRUE(tree.exists(""));

    Add("/A", CProperties::kindValue, 3);
    EXPECT_FALSE(tree.exists("/A/B")) << "a fresh node";
    tree.getChildren("", names);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], CString("D"));
    EXPECT_EQ(names[1], CString("A"));

    EXPECT_TRUE(tree.remove("/A"));
    tree.getChildren("", names);
    ASSERT_EQ(names.size(), 1u) << "removing the last child";
    EXPECT_TRUE(tree.remove("/D"));
    tree.getChildren("", names);
    EXPECT_TRUE(names.empty());
    Add("/E", CProperties::kindValue, 3);
    EXPECT_TRUE(tree.exists("/E"));
}

TEST_F(PropertiesTest, ManyNodesSurviveTheArrayGrowing) {
    for (int i = 0; i < 200; ++i)
        Add(tyx::strprintf("/Group%d/Value%d", i % 7, i).c_str(), CProperties::kindValue, 3);
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(tree.set(tyx::strprintf("/group%d/value%d", i % 7, i), CVariant(i)));
    EXPECT_EQ(device.sets.size(), 200u);
}

} // namespace
