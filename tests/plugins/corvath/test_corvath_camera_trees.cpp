// The camera trees the Corvath tests state: each edit gives the node the standing it names, read
// from a database file as the USB fake opens it and over TCP as the other transports reach it;
// every kind's tree reads back as written and is recognised by its family.
#include "CorvathScenario.h"

#include "tyx/cam/CameraRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace tyx::cam::test {
namespace {

// A handle on a written tree, opened directly or through a test server.
class CTreeHandle {
public:
    CTreeHandle(const CCameraTree& camera, bool served) : m_folder("corvath-trees") {
        if (served) {
            m_served = std::make_unique<CServedTree>(camera);
            if (m_served->valid())
                resConnect(&m_tree, m_served->address().c_str(), nullptr);
            return;
        }
        const std::string file = m_folder.file("camera.db");
        if (camera.Write(file) == reserrOk)
            resOpenDB(&m_tree, file.c_str());
    }
    ~CTreeHandle() {
        if (m_tree)
            resDestroy(m_tree);
    }
    resSResTree* get() const { return m_tree; }

private:
    tyx::test::CTempDir m_folder;
    std::unique_ptr<CServedTree> m_served;
    resSResTree* m_tree = nullptr;
};

// Reads a node as the given type; the result code.
int Read(resSResTree* tree, const std::string& path, std::uint8_t type) {
    switch (type) {
    case resTypeBool: {
        bool value;
        return resGetBool(tree, path.c_str(), &value);
    }
    case resTypeInt32: {
        std::int32_t value;
        return resGetInt32(tree, path.c_str(), &value);
    }
    case resTypeDouble: {
        double value;
        return resGetDouble(tree, path.c_str(), &value);
    }
    default: {
        char* text = nullptr;
        const int code = resGetString(tree, path.c_str(), &text);
        resFreeString(&text);
        return code;
    }
    }
}

struct SEdit {
    const char* label;
    std::function<void(CCameraTree&)> edit;
    const char* path;
    std::uint8_t readAs;
    int verify; // resVerify
    int read;   // reading as readAs
    // A write of a value of readAs's type (-1: not tried).
    int write = -1;
};

class CorvathCameraTrees : public ::testing::TestWithParam<bool> {};

TEST_P(CorvathCameraTrees, EditsGiveTheNodeItsStanding) {
    const SEdit edits[] = {
        {"as written", [](CCameraTree&) {}, ".system.focus.speed", resTypeInt32, reserrOk, reserrOk,
         reserrOk},
        {"missing", [](CCameraTree& t) { t.Remove(".rtp.frequency"); }, ".rtp.frequency", resTypeDouble,
         reserrPathNotFound, reserrPathNotFound},
        {"missing with what lies below", [](CCameraTree& t) { t.Remove(".calib.lens"); },
         ".calib.lens.le38.PN", resTypeASCII, reserrPathNotFound, reserrPathNotFound},
        {"a sibling branch stays", [](CCameraTree& t) { t.Remove(".calib.lens"); }, ".calib.filter.fiND2.PN",
         resTypeASCII, reserrOk, reserrOk},
        {"unreadable", [](CCameraTree& t) { t.Unreadable(".image.ccase.ccase"); }, ".image.ccase.ccase",
         resTypeASCII, reserrOk, reserrGetNotSupported},
        {"unreadable bool", [](CCameraTree& t) { t.Unreadable(".image.flow.detector.windowing"); },
         ".image.flow.detector.windowing", resTypeBool, reserrOk, reserrGetNotSupported},
        {"unreadable added", [](CCameraTree& t) { t.Unreadable(".image.flow.lensExt.lensConnected"); },
         ".image.flow.lensExt.lensConnected", resTypeBool, reserrOk, reserrGetNotSupported},
        {"read-only", [](CCameraTree& t) { t.ReadOnly(".system.focus.speed"); }, ".system.focus.speed",
         resTypeInt32, reserrOk, reserrOk, reserrSetNotSupported},
        {"text of the wrong type", [](CCameraTree& t) { t.WrongType(".version.product.name"); },
         ".version.product.name", resTypeASCII, reserrOk, reserrTypeMismatch},
        {"number of the wrong type",
         [](CCameraTree& t) { t.WrongType(".image.sysimg.basicImgData.extendedImageInfo.dp00Data"); },
         ".image.sysimg.basicImgData.extendedImageInfo.dp00Data", resTypeDouble, reserrOk,
         reserrTypeMismatch},
        {"replaced in place", [](CCameraTree& t) { t.Double(".system.focus.speed", 2.5); },
         ".system.focus.speed", resTypeDouble, reserrOk, reserrOk},
    };
    const bool served = GetParam();
    for (const SEdit& e : edits) {
        SCOPED_TRACE(e.label);
        CCameraTree camera = CCameraTree::ForKind(ECameraKind::tessil);
        e.edit(camera);
        CTreeHandle tree(camera, served);
        ASSERT_TRUE(tree.get());
        EXPECT_EQ(resVerify(tree.get(), e.path), e.verify);
        EXPECT_EQ(Read(tree.get(), e.path, e.readAs), e.read);
        if (e.write >= 0) {
            EXPECT_EQ(resSetInt32(tree.get(), e.path, 7, true), e.write);
        }
    }
}

// A digital line takes only its allowed texts, and its limits list them in order.
TEST_P(CorvathCameraTrees, AllowedTextsLimitTheNode) {
    CTreeHandle tree(CCameraTree::ForKind(ECameraKind::tessil), GetParam());
    ASSERT_TRUE(tree.get());
    resSLimits limits{};
    ASSERT_EQ(resGetLimits(tree.get(), ".power.settings.digoutFunc1", &limits), reserrOk);
    EXPECT_EQ(limits.kind, resLimitsASCII);
    std::vector<std::string> allowed;
    const char* list = nullptr;
    ASSERT_EQ(resGetLimitsASCIIAllowedValues(&limits, &list), reserrOk);
    for (const char* value = resGetFirstASCIIAllowedValue(list); value;
         value = resGetNextASCIIAllowedValue(value))
        allowed.emplace_back(value);
    resFiniLimits(&limits);
    EXPECT_EQ(allowed, (std::vector<std::string>{"notUsed", "high", "low", "frameStartRise", "frameStartFall",
                                                 "digin"}));
    EXPECT_EQ(resSetString(tree.get(), ".power.settings.digoutFunc1", "digin", true), reserrOk);
    EXPECT_NE(resSetString(tree.get(), ".power.settings.digoutFunc1", "sometimes", true), reserrOk);
    char* text = nullptr;
    ASSERT_EQ(resGetString(tree.get(), ".power.settings.digoutFunc1", &text), reserrOk);
    EXPECT_STREQ(text, "digin");
    resFreeString(&text);
}

// Every node of every kind reads back as the type it was written with.
TEST_P(CorvathCameraTrees, EveryKindReadsBackWhole) {
    for (ECameraKind kind : {ECameraKind::tessil, ECameraKind::hollex, ECameraKind::halvik,
                             ECameraKind::sirrak, ECameraKind::quelm}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const CCameraTree camera = CCameraTree::ForKind(kind);
        CTreeHandle tree(camera, GetParam());
        ASSERT_TRUE(tree.get());
        for (const tyx::res::test::STreeNode& node : camera.nodes()) {
            if (node.type == resTypeEntry)
                continue;
            EXPECT_EQ(Read(tree.get(), node.path, node.type), reserrOk) << node.path;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, CorvathCameraTrees, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Served" : "Database"); });

// Each kind is recognised by its family over the transports it comes by, and a registry search
// over one device of each reports it once, under that family.
TEST(CorvathCameraKinds, FoundByTheirFamilies) {
    if (!UseCorvathScenario(true))
        GTEST_SKIP() << "this process runs the scenario without the GenTL transport";
    CFakeTransports::Reset();
    struct SKind {
        ECameraKind kind;
        ETransport transport;
        const char* family;
        const char* identity;
        const char* icon;
    };
    const SKind kinds[] = {
        {ECameraKind::tessil, ETransport::rtsp, "Tessil", "J417kt 10001", "Tessil"},
        {ECameraKind::tessil, ETransport::usb, "Tessil", "J417kt 10001", "Tessil"},
        {ECameraKind::hollex, ETransport::rtsp, "Hollex", "Hollex 10002", "Hollex"},
        {ECameraKind::halvik, ETransport::rtsp, "HalvikSeries", "H610 10003", "Halvik-Series"},
        {ECameraKind::halvik, ETransport::usb, "HalvikSeries", "H610 10003", "Halvik-Series"},
        {ECameraKind::sirrak, ETransport::gentlIp, "Sirrak", "SK6 fixed 10004", "Sirrak-S6"},
        {ECameraKind::quelm, ETransport::usb, "Quelm", "VURK Quelm 10005", "Halvik-Series"},
        {ECameraKind::quelm, ETransport::rtsp, "Quelm", "VURK Quelm 10005", "Halvik-Series"},
    };
    std::vector<std::unique_ptr<CCameraRig>> rigs;
    TArray<SDeviceInfo> devices;
    for (const SKind& k : kinds) {
        SCOPED_TRACE(k.family);
        rigs.push_back(std::make_unique<CCameraRig>(k.transport, CCameraTree::ForKind(k.kind), -1,
                                                    std::to_string(rigs.size())));
        ASSERT_TRUE(rigs.back()->valid());
        SCameraInfo info;
        SDeviceInfo dev = rigs.back()->dev;
        ASSERT_TRUE(cameras()->getByName(k.family)->Find(info, dev));
        EXPECT_EQ(info.identity.c_str(), std::string(k.identity));
        EXPECT_EQ(info.icon.c_str(), std::string(k.icon));
        devices.push_back(rigs.back()->dev);
    }
    TArray<SCameraInfo> found;
    EXPECT_TRUE(cameras()->Find(found, devices));
    std::map<std::string, std::string> byDevice;
    for (const SCameraInfo& info : found)
        EXPECT_TRUE(byDevice.emplace(info.comm.deviceName.c_str(), info.name.c_str()).second)
            << info.comm.deviceName.c_str() << " reported twice";
    ASSERT_EQ(byDevice.size(), std::size(kinds));
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(byDevice[std::to_string(i)], kinds[i].family) << i;
    EXPECT_EQ(CFakeTransports::liveDevices(), 0);
}

} // namespace
} // namespace tyx::cam::test
