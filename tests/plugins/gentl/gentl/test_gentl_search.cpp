// EnumCti and CGenTLInterface::FindDevices over folders of links to the test producer.
#include "GenTLInterface.h"
#include "GenTLPluginFixture.h"

#include "tyx/Log.h"

#include <filesystem>
#include <fstream>

using tyx::test::CGenTLPluginFixture;

namespace {

class GenTLSearch : public CGenTLPluginFixture {
protected:
    void TearDown() override {
        for (const char* name : {"GENICAM_GENTL64_PATH", "TYXCAM_GENTL_WHITELIST", "TYXCAM_GENTL_BLACKLIST",
                                 "TYXCAM_GENTL_BLACKLIST_SKIP_BUILTIN"})
            unsetenv(name);
        tyx::logger().setVerbose(false);
        CGenTLPluginFixture::TearDown();
    }
    std::string Folder(const std::string& name, std::initializer_list<const char*> links) {
        const std::string folder = m_dir.file(name);
        std::filesystem::create_directories(folder);
        for (const char* link : links)
            std::filesystem::create_symlink(TYX_GENTL_PRODUCER, folder + "/" + link);
        return folder;
    }
    std::vector<tyx::cam::SDeviceInfo> Find() {
        tyx::cam::CGenTLInterface iface;
        tyx::TArray<tyx::cam::SDeviceInfo> found;
        tyx::CEvent cancel;
        EXPECT_TRUE(iface.FindDevices(found, cancel));
        return std::vector<tyx::cam::SDeviceInfo>(found.begin(), found.end());
    }
};

TEST_F(GenTLSearch, EnumCtiFiltersInFolderOrder) {
    const std::string a = Folder("one", {"a.cti", "Grablink.cti", "x_VURK_GenTL.cti", "b.cti"});
    const std::string trasko = Folder("TRASKO", {"c.cti"});
    const struct {
        const char *path, *white, *black, *skip;
        std::vector<std::string> expected;
    } rows[] = {
        {nullptr, nullptr, nullptr, nullptr, {}},
        {"one", nullptr, nullptr, nullptr, {"one/a.cti", "one/b.cti"}},
        {"one:TRASKO",
         nullptr,
         nullptr,
         "true",
         {"one/Grablink.cti", "one/a.cti", "one/b.cti", "one/x_VURK_GenTL.cti", "TRASKO/c.cti"}},
        {"one", "a*", nullptr, nullptr, {"one/a.cti"}},
        {"one", "a*|b*", "b*", nullptr, {"one/a.cti"}},
        {"one:one", nullptr, "a*", "false", {"one/b.cti", "one/b.cti"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path ? row.path : "(unset)");
        const std::pair<const char*, const char*> variables[] = {
            {"TYXCAM_GENTL_WHITELIST", row.white},
            {"TYXCAM_GENTL_BLACKLIST", row.black},
            {"TYXCAM_GENTL_BLACKLIST_SKIP_BUILTIN", row.skip}};
        for (const auto& [name, value] : variables)
            value ? setenv(name, value, 1) : unsetenv(name);
        if (row.path) {
            std::string full;
            for (const auto& part : std::filesystem::path(row.path).string() + ":")
                (void)part;
            std::string text = row.path, folder;
            for (char c : text + ":") {
                if (c == ':') {
                    if (!full.empty())
                        full += ':';
                    full += m_dir.file(folder);
                    folder.clear();
                } else {
                    folder += c;
                }
            }
            setenv("GENICAM_GENTL64_PATH", full.c_str(), 1);
        } else {
            unsetenv("GENICAM_GENTL64_PATH");
        }
        std::vector<std::string> found;
        for (const tyx::CString& path : tyx::cam::EnumCti())
            found.push_back(std::string(path.c_str()).substr(m_dir.path().size() + 1));
        std::sort(found.begin(), found.end(), [](const std::string& l, const std::string& r) {
            // Folders keep their order; names within one folder are compared.
            const auto folder = [](const std::string& s) { return s.substr(0, s.find('/')); };
            return folder(l) != folder(r) ? false : l < r;
        });
        std::vector<std::string> expected = row.expected;
        std::stable_sort(expected.begin(), expected.end(), [](const std::string& l, const std::string& r) {
            const auto folder = [](const std::string& s) { return s.substr(0, s.find('/')); };
            return folder(l) != folder(r) ? false : l < r;
        });
        EXPECT_EQ(found, expected);
    }
    (void)a;
    (void)trasko;
}

TEST_F(GenTLSearch, VerboseLinesNameTheReason) {
    const std::string folder = Folder("v", {"a.cti", "b.cti", "grablink.cti", "z.cti"});
    setenv("GENICAM_GENTL64_PATH", folder.c_str(), 1);
    setenv("TYXCAM_GENTL_WHITELIST", "a*|b*|g*", 1);
    setenv("TYXCAM_GENTL_BLACKLIST", "b*", 1);
    tyx::logger().setVerbose(true);
    tyx::cam::EnumCti();
    const struct {
        const char *file, *line;
    } rows[] = {
        {"a.cti", "CGenTLInterface::FindDevices: Found cti \"%s\"."},
        {"b.cti", "CGenTLInterface::FindDevices: Skipping cti \"%s\" because it is blacklisted."},
        {"grablink.cti", "CGenTLInterface::FindDevices: Skipping cti \"%s\" because it is on the built-in "
                         "blacklist."},
        {"z.cti", "CGenTLInterface::FindDevices: Skipping cti \"%s\" because it is not whitelisted."}};
    for (const auto& row : rows) {
        std::string line = row.line;
        line.replace(line.find("%s"), 2, folder + "/" + row.file);
        EXPECT_EQ(LogCount(line), 1) << line;
    }
    // Quiet unless verbose.
    tyx::logger().setVerbose(false);
    const int before = LogCount("CGenTLInterface::FindDevices:");
    tyx::cam::EnumCti();
    EXPECT_EQ(LogCount("CGenTLInterface::FindDevices:"), before);
}

TEST_F(GenTLSearch, ReportsEveryDeviceWithItsParameters) {
    Configure("interfaces 3\ndevices 2\niftype 0 GEV\niftype 1 U3V\niftype 2 CXP\n");
    setenv("GENICAM_GENTL64_PATH", Folder("p", {"a.cti"}).c_str(), 1);
    const std::vector<tyx::cam::SDeviceInfo> devices = Find();
    ASSERT_EQ(devices.size(), 6u);
    const struct {
        const char *name, *baseType, *icon;
    } rows[] = {{"IF0 IF0.DEV0", "GigE-Vision", "Ethernet"}, {"IF0 IF0.DEV1", "GigE-Vision", "Ethernet"},
                {"IF1 IF1.DEV0", "GenTL", "Ethernet"},       {"IF1 IF1.DEV1", "GenTL", "Ethernet"},
                {"IF2 IF2.DEV0", "CoaXPress", "CoaXPress"},  {"IF2 IF2.DEV1", "CoaXPress", "CoaXPress"}};
    for (std::size_t i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(devices[i].deviceName.c_str(), rows[i].name);
        EXPECT_STREQ(devices[i].baseType.c_str(), rows[i].baseType);
        EXPECT_STREQ(devices[i].icon.c_str(), rows[i].icon);
        EXPECT_EQ(devices[i].params["InterfaceIndex"].value().ToUInt32(), i / 2);
        EXPECT_EQ(devices[i].params["DeviceIndex"].value().ToUInt32(), i % 2);
    }
    const struct {
        const char *parameter, *value;
    } params[] = {{"TLName", "a.cti"},
                  {"TLVendor", "Tyx"},
                  {"TLModel", "Test producer"},
                  {"TLVersion", "1.0"},
                  {"TLDisplayName", "Tyx test producer"},
                  {"IFDisplayName", "Interface IF0"},
                  {"InterfaceID", "IF0"},
                  {"DeviceID", "IF0.DEV0"},
                  {"DevDisplayName", "Camera IF0.DEV0"},
                  {"Model", "Test camera"},
                  {"Vender", "Tyx"},
                  {"SerialNumber", "SN-IF0.DEV0"},
                  {"TLType", "GEV"}};
    for (const auto& row : params)
        EXPECT_STREQ(devices[0].params[row.parameter].value().ToString().c_str(), row.value) << row.parameter;
    EXPECT_EQ(devices[0].params["Control"].value().ToInt32(), 2);
}

TEST_F(GenTLSearch, FailuresEndTheirInterfaceOrProducer) {
    const std::string folder = Folder("f", {"a.cti"});
    setenv("GENICAM_GENTL64_PATH", folder.c_str(), 1);
    const struct {
        const char* lines;
        std::size_t devices;
        const char* line;
    } rows[] = {
        // The second of three interfaces fails: the first and the third are reported.
        {"interfaces 3\nfail TLOpenInterface -1004 1 1\n", 2, "while scanning for devices"},
        // The second device's model is refused: it and the third of its interface are lost.
        {"interfaces 2\ndevices 3\nrefuse IFGetDeviceInfo 2 2 1\n", 4, "while scanning for devices"},
        {"interfaces 1\nmoduleurl I bad\n", 0, "while scanning for devices"},
        {"fail TLOpen -1001\n", 0, "while scanning for interfaces"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lines);
        Configure(row.lines);
        const int before = LogCount(row.line);
        EXPECT_EQ(Find().size(), row.devices);
        EXPECT_EQ(LogCount(row.line), before + 1);
    }
}

TEST_F(GenTLSearch, UnloadableProducerIsPassedOver) {
    const std::string folder = Folder("u", {"b.cti"});
    std::ofstream(folder + "/a.cti") << "not a producer";
    setenv("GENICAM_GENTL64_PATH", folder.c_str(), 1);
    Configure("devices 2\n");
    EXPECT_EQ(Find().size(), 2u);
    EXPECT_EQ(
        LogCount("CGenTLInterface::FindDevices: Caught exception while scanning for interfaces: GenTL: Not "
                 "Initialized"),
        1);
}

TEST_F(GenTLSearch, NothingIsReportedBeforeEveryProducerIsDone) {
    setenv("GENICAM_GENTL64_PATH", (Folder("d1", {"a.cti"}) + ":" + Folder("d2", {"b.cti"})).c_str(), 1);
    Configure("devices 2\n");
    tyx::cam::CGenTLInterface iface;
    tyx::CEvent cancel;
    std::vector<int> closedAtReport;
    std::vector<std::string> paths;
    ResetCalls();
    // Each producer is closed when its scan is done, so both are closed at the first report.
    auto found = tyx::delegate<void(tyx::cam::SDeviceInfo)>::FromLamda([&](tyx::cam::SDeviceInfo info) {
        closedAtReport.push_back(Calls("GCCloseLib"));
        paths.push_back(info.params["TLName"].value().ToString().c_str());
    });
    EXPECT_TRUE(iface.FindDevices(found, cancel));
    EXPECT_EQ(closedAtReport, (std::vector<int>{2, 2, 2, 2}));
    EXPECT_EQ(paths, (std::vector<std::string>{"a.cti", "a.cti", "b.cti", "b.cti"}));
}

} // namespace
