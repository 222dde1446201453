// The IP settings tool's model: validity and the recommended mask over one table of entries, the
// selection's and setters' signals, the refusals of scan and apply, and the camera's six features
// read and written over a node map of the test's own that can fail any one write.
#include "CamNetSetupModel.h"

#include "tyx/cam/GenICam.h"

#include <QSignalSpy>
#include <QTest>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace gic = tyx::cam::gic;
using SIpSettings = CamNetSetupModel::SIpSettings;

namespace {

// A node map of integers and booleans that logs every write in order; the write numbered
// failingWrite (1 for the first, 0 for none) raises, as a camera refusing a value would.
class CFakeMap : public gic::IGenICam {
public:
    // The defaulted comparison covers name and value, so a whole log can be matched against an
    // expected list, order included. Booleans are logged as 1 or 0.
    struct SWrite {
        std::string name;
        std::int64_t value;
        bool operator==(const SWrite&) const = default;
    };

    // The virtual base gives a concrete feature a single IFeature, shared between its typed
    // interface and this class, so the answers below serve both. The class holds the map by
    // reference: a feature pointer must not be used after its map is gone.
    class CFeature : public virtual gic::IFeature {
    public:
        CFeature(CFakeMap& map, std::string name, gic::EFeatureType type)
            : m_map(map), m_name(std::move(name)), m_type(type) {}
        tyx::CString name() override { return m_name.c_str(); }
        tyx::CString displayName() override { return m_name.c_str(); }
        tyx::CString description() override { return {}; }
        tyx::CString tooltip() override { return {}; }
        tyx::CString category() override { return {}; }
        gic::EFeatureType type() override { return m_type; }
        gic::EVisibility visibility() override { return gic::visBeginner; }
        bool isAvailable() override { return true; }
        bool isReadable() override { return true; }
        bool isWritable() override { return true; }
        bool isImplemented() override { return true; }

    protected:
        // The value is looked up at each call, so a test may change the map's values at any time.
        // A name without a value reads as 0, because operator[] inserts it.
        std::int64_t read() {
            if (m_map.readsFail)
                throw gic::CAccessException("read refused");
            return m_map.values[m_name];
        }
        // The attempt is counted before it is judged. With failingWrite 2 the first write is
        // stored, the second raises and leaves neither a log entry nor a new value, and a third
        // would pass again. With 0 none fails, since the count is at least 1 here.
        void write(std::int64_t value) {
            if (++m_map.writesSeen == m_map.failingWrite)
                throw gic::CAccessException("write refused");
            m_map.writes.push_back({m_name, value});
            m_map.values[m_name] = value;
        }

    private:
        CFakeMap& m_map;
        std::string m_name;
        gic::EFeatureType m_type;
    };

    class CInteger : public gic::IInteger, public CFeature {
    public:
        CInteger(CFakeMap& map, std::string name) : CFeature(map, std::move(name), gic::ftInteger) {}
        std::int64_t value() override { return read(); }
        void setValue(std::int64_t value) override { write(value); }
        // The limits are reported, not enforced: read() hands out whatever is stored, which lets a
        // test plant -1 or 4294967296.
        std::int64_t maxValue() override { return 0xFFFFFFFF; }
        std::int64_t minValue() override { return 0; }
        std::int64_t increment() override { return 1; }
        gic::ERepresentation representation() override { return gic::repIPV4Address; }
    };

    // Shares the integer storage of the map: any value other than 0 reads as true.
    class CBoolean : public gic::IBoolean, public CFeature {
    public:
        CBoolean(CFakeMap& map, std::string name) : CFeature(map, std::move(name), gic::ftBoolean) {}
        bool value() override { return read() != 0; }
        void setValue(bool value) override { write(value ? 1 : 0); }
    };

    // The six features with the values of a camera at 10.233.1.2 whose persistent address is
    // 10.233.1.100/255.255.0.0 via 10.233.1.254, booting by DHCP.
    CFakeMap() {
        // Each feature refers back to this very map, so a copy of the map would hold features that
        // still read and write the original.
        for (const char* name : {"GevCurrentIPAddress", "GevPersistentIPAddress", "GevPersistentSubnetMask",
                                 "GevPersistentDefaultGateway"})
            features.emplace_back(new CInteger(*this, name));
        for (const char* name : {"GevCurrentIPConfigurationDHCP", "GevCurrentIPConfigurationPersistentIP"})
            features.emplace_back(new CBoolean(*this, name));
        values = {{"GevCurrentIPAddress", 0x0AE90102},     {"GevPersistentIPAddress", 0x0AE90164},
                  {"GevPersistentSubnetMask", 0xFFFF0000}, {"GevPersistentDefaultGateway", 0x0AE901FE},
                  {"GevCurrentIPConfigurationDHCP", 1},    {"GevCurrentIPConfigurationPersistentIP", 0}};
    }

    // Takes away the feature object only; its entry in values stays. An unknown name changes
    // nothing.
    void remove(const std::string& name) {
        std::erase_if(features,
                      [&](const tyx::TSharedPtr<gic::IFeature>& f) { return name == f->name().c_str(); });
    }
    // Replaces a feature by a boolean of the same name.
    void replaceByBoolean(const std::string& name) {
        // The old feature has to go first, because the lookup by name returns the first match and
        // would never reach one appended behind it. The stored value is kept, so a non-zero
        // address now reads as true.
        remove(name);
        features.emplace_back(new CBoolean(*this, name));
    }

    // An index equal to the count is already outside and answers an empty pointer, as does an
    // unknown name in the overload below.
    tyx::TSharedPtr<gic::IFeature> feature(std::uint32_t index) override {
        return index < features.size() ? features[index] : tyx::TSharedPtr<gic::IFeature>();
    }
    tyx::TSharedPtr<gic::IFeature> feature(const char* name) override {
        for (auto& f : features)
            if (f->name() == name)
                return f;
        return {};
    }
    std::uint32_t featureCount() override { return static_cast<std::uint32_t>(features.size()); }
    // Raw register access fails in both directions, so the code under test gets its values through
    // the features alone.
    bool ReadData(std::uint32_t, void*, std::uint32_t) override { return false; }
    bool WriteData(std::uint32_t, const void*, std::uint32_t) override { return false; }
    tyx::CString xmlFilename() override { return {}; }
    const void* xmlRawData() override { return nullptr; }
    std::uint64_t xmlRawSize() override { return 0; }
    const char* xml() override { return ""; }
    void OnEvent(std::uint16_t) override {}

    std::vector<tyx::TSharedPtr<gic::IFeature>> features;
    std::map<std::string, std::int64_t> values;
    // Holds accepted writes only, while writesSeen below also counts the refused one.
    std::vector<SWrite> writes;
    int writesSeen = 0;
    int failingWrite = 0;
    bool readsFail = false;
};

// Builds an entry as a scan would deliver it. The texts are copied, so callers may pass
// temporaries. currentIP is the same for each entry and differs from the addresses the tests pass,
// which keeps the two from being confused.
SIpSettings Entry(const char* identity, bool dhcp, const char* ip, const char* mask, const char* gateway) {
    SIpSettings entry;
    // The identity is the only camera field set here; no transport is named, which is what later
    // makes an apply to such an entry fail.
    entry.camera.identity = identity;
    entry.currentIP = QStringLiteral("10.233.1.2");
    entry.dhcpEnabled = dhcp;
    entry.ipAddress = QString::fromUtf8(ip);
    entry.subnetMask = QString::fromUtf8(mask);
    entry.defaultGateway = QString::fromUtf8(gateway);
    return entry;
}

// Every change signal of the model, named in the order they arrive.
class CSignalLog {
public:
    // Connect the log before the action under test: signals sent earlier are not recorded.
    explicit CSignalLog(CamNetSetupModel& model) {
        watch(model, &CamNetSetupModel::camerasChanged, "cameras");
        watch(model, &CamNetSetupModel::selectedCameraChanged, "selectedCamera");
        watch(model, &CamNetSetupModel::currentIPChanged, "currentIP");
        watch(model, &CamNetSetupModel::dhcpEnabledChanged, "dhcpEnabled");
        watch(model, &CamNetSetupModel::ipAddressChanged, "ipAddress");
        watch(model, &CamNetSetupModel::subnetMaskChanged, "subnetMask");
        watch(model, &CamNetSetupModel::defaultGatewayChanged, "defaultGateway");
        watch(model, &CamNetSetupModel::scanningChanged, "scanning");
        watch(model, &CamNetSetupModel::applyingChanged, "applying");
        watch(model, &CamNetSetupModel::settingsValidChanged, "settingsValid");
        watch(model, &CamNetSetupModel::applyFailed, "applyFailed");
    }
    // Hands over the names and empties the list in one step, so each comparison sees only what
    // arrived since the previous one.
    QStringList take() { return std::exchange(names, {}); }
    QStringList names;

private:
    template <class Signal> void watch(CamNetSetupModel& model, Signal signal, const char* name) {
        // The lambda holds the log's address while the connection belongs to the model, so the log
        // must stay in place as long as the model can signal. With the model as context, a signal
        // raised on another thread is delivered on the model's own thread.
        QObject::connect(&model, signal, &model, [this, name] { names.append(QString::fromLatin1(name)); });
    }
};

// The full burst of one selection change, in its required order. It is sent whole, even for a
// property whose value is the same in both entries.
const QStringList kSelectionSignals{"selectedCamera", "currentIP",      "dhcpEnabled",  "ipAddress",
                                    "subnetMask",     "defaultGateway", "settingsValid"};

} // namespace

// The tests fall into two groups. The first feeds entries to a model through takeScanResult and
// watches its state and signals; the second calls the static ReadSettings and WriteSettings over a
// CFakeMap, with no model at all. Each test makes its own objects, so none depends on another. A
// slot ending in _data supplies the rows for the slot of the same name.
class CamNetSetupModelTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, so the variable is set before any model
    // exists.
    void initTestCase() {
        // No camera plug-in is loaded: the registries hold no GigE Vision transport.
        qputenv("TYXCAM_WHITELIST", "");
    }

    void settingsValidAndRecommendedMask_data() {
        QTest::addColumn<bool>("dhcp");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("gateway");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("recommended");
        // The expected recommendation follows the first number of the address: up to 127 gives a,
        // 128 to 191 gives b, from 192 gives c. The mask already entered plays no part, as the
        // first row shows with b entered and a recommended.
        const QString a = "255.0.0.0", b = "255.255.0.0", c = "255.255.255.0";
        QTest::newRow("persistent") << false << "10.233.1.100"
                                    << "255.255.0.0"
                                    << "10.233.1.254" << true << a;
        // An empty text is invalid in both modes: DHCP does not excuse a field that cannot be
        // parsed.
        QTest::newRow("empty gateway, persistent") << false << "10.233.1.100" << c << "" << false << a;
        QTest::newRow("empty gateway, DHCP") << true << "10.233.1.100" << c << "" << false << a;
        // A zero address parses, so it is accepted under DHCP, but a persistent configuration
        // needs a real one. The zero mask rows below follow the same rule; a zero gateway is
        // accepted in both modes.
        QTest::newRow("zero address, persistent") << false << "0.0.0.0" << c << "0.0.0.0" << false << a;
        QTest::newRow("zero address, DHCP") << true << "0.0.0.0" << c << "0.0.0.0" << true << a;
        QTest::newRow("zero mask, persistent") << false << "10.0.0.5"
                                               << "0.0.0.0"
                                               << "0.0.0.0" << false << a;
        QTest::newRow("zero mask, DHCP") << true << "10.0.0.5"
                                         << "0.0.0.0"
                                         << "0.0.0.0" << true << a;
        // The four rows from here sit on both sides of the two borders, 127/128 and 191/192, so a
        // comparison off by one fails.
        QTest::newRow("first number 127") << false << "127.1.2.3" << a << "0.0.0.0" << true << a;
        QTest::newRow("first number 128") << false << "128.1.2.3" << b << "0.0.0.0" << true << b;
        QTest::newRow("first number 191") << false << "191.1.2.3" << b << "0.0.0.0" << true << b;
        QTest::newRow("first number 192") << false << "192.168.2.3" << c << "0.0.0.0" << true << c;
        QTest::newRow("leading bracket") << false << "[172.16.0.9" << b << "[172.16.0.1" << true << b;
        // DHCP is on in this row and the two after it, so the malformed text alone is what makes
        // them invalid.
        QTest::newRow("three numbers") << true << "10.1.2" << a << "0.0.0.0" << false << a;
        QTest::newRow("words") << true << "10.233.1.100"
                               << "mask"
                               << "0.0.0.0" << false << a;
        // With no first number to go by, the recommendation falls back to a.
        QTest::newRow("empty address") << true << "" << a << "0.0.0.0" << false << a;
    }
    void settingsValidAndRecommendedMask() {
        QFETCH(bool, dhcp);
        QFETCH(QString, ip);
        QFETCH(QString, mask);
        QFETCH(QString, gateway);
        QFETCH(bool, valid);
        QFETCH(QString, recommended);
        CamNetSetupModel model;
        // Plays the end of a scan without running one. The first entry becomes the selected one,
        // and the validity and mask below are answers about that entry.
        model.takeScanResult({Entry("cam", dhcp, ip.toUtf8(), mask.toUtf8(), gateway.toUtf8())});
        QCOMPARE(model.selectedCamera(), 0);
        QCOMPARE(model.settingsValid(), valid);
        QCOMPARE(model.recommendedSubnetMask(), recommended);
    }

    void withoutSelectionNothingIsValidOrShown() {
        CamNetSetupModel model;
        QCOMPARE(model.selectedCamera(), -1);
        QVERIFY(!model.settingsValid());
        QCOMPARE(model.recommendedSubnetMask(), QString());
        QCOMPARE(model.currentIP(), QString());
        QCOMPARE(model.ipAddress(), QString());
        QVERIFY(!model.dhcpEnabled());
        // Setters without selection change nothing and say nothing.
        CSignalLog log(model);
        model.setDhcpEnabled(true);
        model.setIpAddress("10.0.0.1");
        model.setSubnetMask("255.0.0.0");
        model.setDefaultGateway("10.0.0.254");
        // The list is empty, so even index 0 is out of range.
        model.setSelectedCamera(0);
        QCOMPARE(log.take(), QStringList());
        // The refused value must not be kept quietly either.
        QVERIFY(!model.dhcpEnabled());
    }

    void selectionAndSettersSignalInOrderAndOnlyOnChange() {
        CamNetSetupModel model;
        CSignalLog log(model);
        model.takeScanResult({Entry("first", true, "10.0.0.1", "255.0.0.0", "10.0.0.254"),
                              Entry("second", false, "192.168.1.7", "255.255.255.0", "192.168.1.1")});
        QCOMPARE(model.cameras(), (QStringList{"first", "second"}));
        // The list is announced before the selection, so a listener that handles selectedCamera
        // already knows the new cameras.
        QCOMPARE(log.take(), QStringList{"cameras"} + kSelectionSignals);

        // With two entries, -1 and 2 lie outside the list and 0 is selected already; all three
        // have to pass without a signal.
        for (int refused : {-1, 2, 0})
            model.setSelectedCamera(refused);
        QCOMPARE(log.take(), QStringList());
        model.setSelectedCamera(1);
        QCOMPARE(log.take(), kSelectionSignals);
        QCOMPARE(model.ipAddress(), QString("192.168.1.7"));
        QCOMPARE(model.currentIP(), QString("10.233.1.2"));

        // Each setter gets the value the second entry already holds, so nothing may be sent.
        model.setDhcpEnabled(false);
        model.setIpAddress("192.168.1.7");
        model.setSubnetMask("255.255.255.0");
        model.setDefaultGateway("192.168.1.1");
        QCOMPARE(log.take(), QStringList());
        model.setDhcpEnabled(true);
        model.setIpAddress("192.168.1.8");
        model.setSubnetMask("255.255.0.0");
        model.setDefaultGateway("192.168.1.2");
        // Each edit sends its own signal and then settingsValid, whether or not the verdict
        // changed; here all four fields are well formed throughout.
        QCOMPARE(log.take(), (QStringList{"dhcpEnabled", "settingsValid", "ipAddress", "settingsValid",
                                          "subnetMask", "settingsValid", "defaultGateway", "settingsValid"}));
        // The edits stay with their entry.
        model.setSelectedCamera(0);
        // Going to the other entry and back shows that a setter wrote to the selected entry alone.
        QCOMPARE(model.ipAddress(), QString("10.0.0.1"));
        model.setSelectedCamera(1);
        QCOMPARE(model.ipAddress(), QString("192.168.1.8"));
        QVERIFY(model.dhcpEnabled());
    }

    void scanWithoutGigEVisionTransportFindsNothingAndRefusesASecondStart() {
        CamNetSetupModel model;
        // An entry is put in first so that the start of the scan has something to clear.
        model.takeScanResult({Entry("old", true, "10.0.0.1", "255.0.0.0", "10.0.0.254")});
        CSignalLog log(model);
        QSignalSpy scanning(&model, &CamNetSetupModel::scanningChanged);
        model.scan();
        QVERIFY(model.scanning());
        // The second call comes while the first scan is running. Had it been accepted, the log
        // below would hold more than one burst.
        model.scan();
        // Starting empties the list and drops the selection at once, and only then announces
        // scanning.
        QCOMPARE(log.take(), QStringList{"cameras"} + kSelectionSignals + QStringList{"scanning"});
        QCOMPARE(model.cameras(), QStringList());
        QCOMPARE(model.selectedCamera(), -1);
        // Keeps the event loop turning for up to 30 seconds, which the model needs to take in the
        // end of its scan.
        QTRY_VERIFY_WITH_TIMEOUT(!model.scanning(), 30000);
        // The result arrives before scanning ends, so a listener on scanning finds the final list.
        // The selection was already -1 and stays there, hence no selection signals.
        QCOMPARE(log.take(), (QStringList{"cameras", "scanning"}));
        QCOMPARE(model.cameras(), QStringList());
        QCOMPARE(model.selectedCamera(), -1);
    }

    void applyIsRefusedWithoutSelectionInvalidOrWhileApplying() {
        CamNetSetupModel model;
        CSignalLog log(model);
        model.apply();
        QCOMPARE(log.take(), QStringList());
        // A camera of a transport that is not registered: its device cannot be made.
        model.takeScanResult({Entry("gone", false, "10.0.0.1", "255.0.0.0", "")});
        log.take();
        model.apply();
        // A refusal is silent: neither applying nor applyFailed is sent, and a caller has to look
        // at applying() after the call.
        QCOMPARE(log.take(), QStringList());
        // Completes the entry; from here apply passes the validity check and starts.
        model.setDefaultGateway("10.0.0.254");
        log.take();
        model.apply();
        QVERIFY(model.applying());
        model.apply();
        // A single "applying" for two calls shows that the second one was turned away.
        QCOMPARE(log.take(), QStringList{"applying"});
        // The spy is set up before the event loop runs again, so it cannot miss the failure.
        QSignalSpy failed(&model, &CamNetSetupModel::applyFailed);
        QVERIFY(failed.wait(30000));
        QVERIFY(!model.applying());
        // applying is cleared before the failure is reported, so a handler of applyFailed may
        // already see the model idle.
        QCOMPARE(log.take(), (QStringList{"applying", "applyFailed"}));
        // The list stays as it was: no rescan after an apply.
        QCOMPARE(model.cameras(), QStringList{"gone"});
    }

    // DHCP is shown only when its flag is set and the persistent flag is not. With both set the
    // persistent address wins, and with neither the answer is also false.
    void readShowsTheCamerasValuesAsDottedText_data() {
        QTest::addColumn<bool>("dhcpFlag");
        QTest::addColumn<bool>("persistentFlag");
        QTest::addColumn<bool>("dhcpShown");
        QTest::newRow("DHCP") << true << false << true;
        QTest::newRow("DHCP and persistent") << true << true << false;
        QTest::newRow("persistent") << false << true << false;
        QTest::newRow("neither") << false << false << false;
    }
    void readShowsTheCamerasValuesAsDottedText() {
        QFETCH(bool, dhcpFlag);
        QFETCH(bool, persistentFlag);
        QFETCH(bool, dhcpShown);
        CFakeMap map;
        // The bool is stored as 1 or 0, the form in which the boolean features keep their value.
        map.values["GevCurrentIPConfigurationDHCP"] = dhcpFlag;
        map.values["GevCurrentIPConfigurationPersistentIP"] = persistentFlag;
        SIpSettings entry;
        // Set beforehand to prove that reading fills in the settings and leaves the camera's
        // identity alone.
        entry.camera.identity = "kept";
        QVERIFY(CamNetSetupModel::ReadSettings(map, entry));
        QCOMPARE(entry.currentIP, QString("10.233.1.2"));
        QCOMPARE(entry.ipAddress, QString("10.233.1.100"));
        QCOMPARE(entry.subnetMask, QString("255.255.0.0"));
        QCOMPARE(entry.defaultGateway, QString("10.233.1.254"));
        QCOMPARE(entry.dhcpEnabled, dhcpShown);
        QCOMPARE(QString(entry.camera.identity.c_str()), QString("kept"));
        // Reading must have no effect on the camera.
        QVERIFY(map.writes.empty());
    }

    void readRefusesMissingWrongOrNonsenseFeatures_data() {
        QTest::addColumn<QString>("feature");
        QTest::addColumn<QString>("fault");
        // One row for each of the six features: the absence of a single one is enough to refuse
        // the whole read.
        for (const char* name : {"GevCurrentIPAddress", "GevPersistentIPAddress", "GevPersistentSubnetMask",
                                 "GevPersistentDefaultGateway", "GevCurrentIPConfigurationDHCP",
                                 "GevCurrentIPConfigurationPersistentIP"})
            QTest::newRow((std::string(name) + " missing").c_str()) << name << "missing";
        QTest::newRow("address of another kind") << "GevPersistentIPAddress"
                                                 << "boolean";
        // A fault that is not a keyword is a number to plant in the feature. Cut down to 32 bits,
        // -1 would pass as 255.255.255.255.
        QTest::newRow("negative address") << "GevCurrentIPAddress"
                                          << "-1";
        QTest::newRow("address over 32 bits") << "GevPersistentSubnetMask"
                                              << "4294967296";
        // Names no feature, because readsFail makes the reads of all of them raise. ReadSettings
        // has to turn that exception into false.
        QTest::newRow("reads refused") << ""
                                       << "reads";
    }
    void readRefusesMissingWrongOrNonsenseFeatures() {
        QFETCH(QString, feature);
        QFETCH(QString, fault);
        CFakeMap map;
        const std::string name = feature.toStdString();
        if (fault == "missing")
            map.remove(name);
        else if (fault == "boolean")
            map.replaceByBoolean(name);
        else if (fault == "reads")
            map.readsFail = true;
        else
            map.values[name] = fault.toLongLong();
        SIpSettings entry;
        // A marker for the all-or-nothing rule: even when the address itself is readable and only
        // a later feature is bad, the entry must keep its old text.
        entry.ipAddress = "untouched";
        QVERIFY(!CamNetSetupModel::ReadSettings(map, entry));
        QCOMPARE(entry.ipAddress, QString("untouched"));
    }

    void writePutsTheAddressesFirstAndTheBootModeLast_data() {
        // The two flags are always opposites, and both are written in either mode.
        QTest::addColumn<bool>("dhcp");
        QTest::addColumn<int>("dhcpFlag");
        QTest::addColumn<int>("persistentFlag");
        QTest::newRow("persistent") << false << 0 << 1;
        QTest::newRow("DHCP") << true << 1 << 0;
    }
    void writePutsTheAddressesFirstAndTheBootModeLast() {
        QFETCH(bool, dhcp);
        QFETCH(int, dhcpFlag);
        QFETCH(int, persistentFlag);
        CFakeMap map;
        // The gateway carries a leading bracket, which writing accepts just as the validity check
        // does; it must arrive as 0x0AE90101, that is 10.233.1.1.
        QVERIFY(CamNetSetupModel::WriteSettings(
            map, Entry("cam", dhcp, "10.233.1.100", "255.255.255.0", "[10.233.1.1")));
        // The order counts as much as the values. The flags come last so that a persistent boot
        // mode is not switched on before its addresses are in place. The addresses are written
        // under DHCP too.
        const std::vector<CFakeMap::SWrite> expected{
            {"GevPersistentIPAddress", 0x0AE90164},
            {"GevPersistentSubnetMask", 0xFFFFFF00},
            {"GevPersistentDefaultGateway", 0x0AE90101},
            {"GevCurrentIPConfigurationDHCP", dhcpFlag},
            {"GevCurrentIPConfigurationPersistentIP", persistentFlag}};
        QVERIFY(map.writes == expected);
    }

    void aFailedWriteLeavesTheBootModeAsItWas() {
        // The second write (the mask) is refused: the flags are never written.
        CFakeMap map;
        // Write 1 is the address and write 2 the mask, so the failure falls between the first and
        // the third address value.
        map.failingWrite = 2;
        QVERIFY(!CamNetSetupModel::WriteSettings(
            map, Entry("cam", false, "10.233.1.100", "255.255.255.0", "10.233.1.1")));
        // The sequence stops at the refused write, and the address written before it is not rolled
        // back.
        QVERIFY(map.writes == (std::vector<CFakeMap::SWrite>{{"GevPersistentIPAddress", 0x0AE90164}}));
        // These are the values the map was constructed with, DHCP on and persistent off.
        QCOMPARE(map.values["GevCurrentIPConfigurationDHCP"], 1);
        QCOMPARE(map.values["GevCurrentIPConfigurationPersistentIP"], 0);
    }

    void writeRefusesMissingFeaturesAndUnparsableTextBeforeWriting() {
        // These two are written third and fifth. If features were looked up only when their turn
        // came, earlier writes would already be in the log.
        for (const char* name : {"GevPersistentDefaultGateway", "GevCurrentIPConfigurationPersistentIP"}) {
            CFakeMap map;
            map.remove(name);
            QVERIFY(!CamNetSetupModel::WriteSettings(
                map, Entry("cam", false, "10.0.0.1", "255.0.0.0", "10.0.0.2")));
            QVERIFY(map.writes.empty());
        }
        CFakeMap map;
        // The unreadable text is in the last of the three address fields, so an empty log proves
        // that all of them are parsed before the first write.
        QVERIFY(
            !CamNetSetupModel::WriteSettings(map, Entry("cam", false, "10.0.0.1", "255.0.0.0", "gateway")));
        QVERIFY(map.writes.empty());
    }
};

// Gives the tests a QCoreApplication without a GUI; its event loop is what the scan and apply
// tests wait on.
QTEST_GUILESS_MAIN(CamNetSetupModelTest)
#include "tst_camnetsetup_model.moc"
