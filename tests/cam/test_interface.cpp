// The interface contract: the members' defaults and the collecting search.
#include "tyx/cam/Interface.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using tyx::CEvent;
using tyx::TArray;
using tyx::TSharedPtr;
using tyx::cam::IDevice;
using tyx::cam::IInterface;
using tyx::cam::SDeviceInfo;

// Reports the configured devices, each from a thread of its own when asked to.
class CListInterface : public IInterface {
public:
    using IInterface::FindDevices;
    TSharedPtr<IDevice> CreateDevice() override { return {}; }
    bool FindDevices(tyx::delegate<void(SDeviceInfo)> found, CEvent& cancel) override {
        if (threads == 0) {
            for (const std::string& n : names)
                found(device(n));
            return answer;
        }
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([this, t, found] {
                for (const std::string& n : names)
                    found(device(n + "#" + std::to_string(t)));
            });
        }
        for (auto& w : workers)
            w.join();
        return answer;
    }

    std::vector<std::string> names;
    int threads = 0;
    bool answer = true;

private:
    SDeviceInfo device(const std::string& n) const {
        SDeviceInfo info;
        info.interfaceName = "List";
        info.deviceName = n.c_str();
        return info;
    }
};

TEST(InterfaceContract, MembersStartAtTheirDefaults) {
    CListInterface i;
    EXPECT_TRUE(i.icon.empty());
    EXPECT_TRUE(i.name.empty());
    EXPECT_TRUE(i.displayName.empty());
    EXPECT_TRUE(i.description.empty());
    EXPECT_TRUE(i.baseType.empty());
    EXPECT_EQ(i.sortOrder, 100);
    EXPECT_FALSE(i.comm);
    EXPECT_FALSE(i.video);
    EXPECT_FALSE(i.isEmulator);
    EXPECT_TRUE(i.defaultDevice.interfaceName.empty());
    EXPECT_TRUE(i.defaultDevice.deviceName.empty());
    EXPECT_TRUE(i.defaultDevice.canConnect);
}

std::vector<std::string> deviceNames(const TArray<SDeviceInfo>& devices) {
    std::vector<std::string> names;
    for (const SDeviceInfo& d : devices)
        names.push_back(d.deviceName.c_str());
    return names;
}

TEST(InterfaceContract, CollectingSearchEmptiesFirstAndAnswersWhatTheSearchAnswers) {
    struct SCase {
        const char* what;
        std::vector<std::string> names;
        bool answer;
    };
    const SCase cases[] = {
        {"two devices", {"a", "b"}, true},
        {"nothing found", {}, true},
        {"devices reported, search failed", {"a"}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CListInterface i;
        i.names = c.names;
        i.answer = c.answer;
        TArray<SDeviceInfo> devices;
        SDeviceInfo stale;
        stale.deviceName = "stale";
        devices.push_back(stale);
        CEvent cancel;
        EXPECT_EQ(i.FindDevices(devices, cancel), c.answer);
        EXPECT_EQ(deviceNames(devices), c.names);
    }
}

TEST(InterfaceContract, CollectingSearchTakesReportsFromSeveralThreads) {
    CListInterface i;
    for (int n = 0; n < 50; ++n)
        i.names.push_back("dev" + std::to_string(n));
    i.threads = 4;
    TArray<SDeviceInfo> devices;
    CEvent cancel;
    EXPECT_TRUE(i.FindDevices(devices, cancel));
    const std::vector<std::string> names = deviceNames(devices);
    const std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(names.size(), 200u);
    EXPECT_EQ(unique.size(), 200u);
}

} // namespace
