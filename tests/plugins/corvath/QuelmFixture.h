#pragma once
// What the Quelm controller's tests share: a device that hands out a served camera tree, a
// feature map or both; the Quelm camera's feature map as the facade double holds it; a Quelm
// camera tree; and a controller with the value changes it raised.
#include "CorvathScenario.h"
#include "FakeKdwNodeMap.h"
#include "QuelmController.h"

#include "restree/ResTree.h"
#include "tyx/cam/CameraFinder.h"
#include "tyx/cam/InterfaceRegistry.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tyx::cam::quelm_test {

using namespace tyx::cam::test;
using kdw::test::FakeKdwNodeMap;
using tyx::CString;

inline constexpr const char kIdentity[] = "quelm-under-test";

inline std::string Line(const char* text) {
    std::string line = "CQuelmController::Connect(";
    line += kIdentity;
    line += "): ";
    line += text;
    return line;
}

// A device that hands out a resource tree (connected to a served camera tree) and a feature map,
// either or both, and counts what it was asked and how many of its kind are alive.
class CChannelDevice : public IDevice {
public:
    CChannelDevice(const std::string& address, tyx::TSharedPtr<gic::IGenICam> map) : m_map(std::move(map)) {
        interfaceName = "VURKRTSP";
        secondInterfaceName = "VURKRTSP";
        if (!address.empty() && resConnect(&m_tree, address.c_str(), nullptr) != reserrOk)
            m_tree = nullptr;
        ++live;
    }
    ~CChannelDevice() override {
        Close();
        --live;
    }
    bool Open(const SDeviceInfo&, std::uint32_t) override { return true; }
    bool videoOpen() override { return false; }
    // Streaming as far as the controller asks (no frames are delivered).
    bool continuousRunning() override { return streaming.load(); }
    bool commOpen() override { return true; }
    void Close() override {
        if (m_tree)
            resDestroy(m_tree);
        m_tree = nullptr;
    }
    resSResTree* GetResTree() override { return m_tree; }
    tyx::TSharedPtr<gic::IGenICam> GetGenICam(bool) override {
        ++mapAsked;
        return m_map;
    }

    int mapAsked = 0;
    std::atomic<bool> streaming{false};
    static inline std::atomic<int> live{0};

private:
    resSResTree* m_tree = nullptr;
    tyx::TSharedPtr<gic::IGenICam> m_map;
};

// A Quelm camera's feature map as the facade double holds it: two cases (the second disabled, with
// a lens), the current case 0 at windowing code 0 and rate code 6, two working environments, and
// no "CameraCapabilities".
inline tyx::TSharedPtr<FakeKdwNodeMap> QuelmMap() {
    tyx::TSharedPtr<FakeKdwNodeMap> m(new FakeKdwNodeMap);
    m->AddString("CameraSerialNumber", "Q-1001")
        .AddString("CameraName", "VURK Quelm")
        .AddString("Segment", "scientific");
    m->AddInteger("NumCases", 2).AddInteger("QueryCase", 0, 0, 16);
    m->AddFloat("QueryCaseLowLimit", 278.0).AddFloat("QueryCaseHighLimit", 773.0);
    m->AddBoolean("QueryCaseEnabled", true).AddString("QueryCaseDescription", "5C - 500C");
    m->AddString("QueryCaseLens", "KRB21");
    for (const char* keyed :
         {"QueryCaseLowLimit", "QueryCaseHighLimit", "QueryCaseEnabled", "QueryCaseDescription"})
        m->KeyBy(keyed, "QueryCase");
    m->PokeInteger("QueryCase", 1);
    m->Poke("QueryCaseLowLimit", {0, 273.15, {}});
    m->Poke("QueryCaseHighLimit", {0, 373.15, {}});
    m->PokeInteger("QueryCaseEnabled", 0);
    m->PokeText("QueryCaseDescription", "0C - 100C");
    m->PokeInteger("QueryCase", 0);
    m->AddInteger("CurrentCase", 0);
    m->AddEnum("IRWindowing", 0, {{"Off", 0}, {"Half", 1}, {"Quarter", 2}});
    m->AddEnum("IRFrameRate", 6, {{"Rate30Hz", 1}, {"Rate120Hz", 6}, {"Rate240Hz", 7}});
    m->AddInteger("NumWE", 2).AddInteger("QueryWE", 0, 0, 16);
    m->AddInteger("QueryWECase", 0).AddInteger("QueryWERate", 1).AddInteger("QueryWEWindowing", 0);
    m->AddString("QueryWEDescription", "30 Hz full");
    for (const char* keyed : {"QueryWECase", "QueryWERate", "QueryWEWindowing", "QueryWEDescription"})
        m->KeyBy(keyed, "QueryWE");
    m->PokeInteger("QueryWE", 1);
    m->PokeInteger("QueryWERate", 6);
    m->PokeText("QueryWEDescription", "120 Hz full");
    m->PokeInteger("QueryWE", 0);
    return m;
}

// A Quelm camera tree, edited.
inline CCameraTree QuelmTree(const std::function<void(CCameraTree&)>& edit = {}) {
    CCameraTree t = CCameraTree::ForKind(ECameraKind::quelm);
    if (edit)
        edit(t);
    return t;
}

// A Quelm camera tree whose case query answers result, with enabled cases of these numbers, each
// described as "case <n>" with the given limits and ID.
inline CCameraTree QuelmTreeWithCases(const char* result, const std::vector<int>& numbers, double low,
                                      double high, const char* id) {
    return QuelmTree([&](CCameraTree& t) {
        t.Text(".image.ccase.query.result", result);
        for (const int n : numbers) {
            const std::string base = ".calib.ccase." + std::to_string(n);
            t.Double(base + ".TMin", low).Double(base + ".TMax", high).Bool(base + ".enabled", true);
            t.Text(base + ".descr", "case " + std::to_string(n)).Text(base + ".ID", id);
        }
    });
}

// A device of the emulated camera, opened for control with emulators enabled; empty when the
// interface is not registered or the device does not open.
inline tyx::TSharedPtr<IDevice> OpenEmulatorDevice() {
    CCameraFinder::setEnableEmulators(true);
    tyx::TSharedPtr<IInterface> emulator = interfaces()->getByName("CorvathEmu");
    if (!emulator)
        return {};
    tyx::TSharedPtr<IDevice> device = emulator->CreateDevice();
    if (!device || !device->Open(emulator->defaultDevice, 1))
        return {};
    return device;
}

// A controller with the events it raised, connected to a device of its own.
struct SConnection {
    SConnection() {
        controller.ValueChanged +=
            tyx::delegate<void(CString)>::FromLamda([this](CString name) { events.push_back(name.c_str()); });
    }
    bool Connect(tyx::TSharedPtr<IDevice> device) {
        SCameraInfo info;
        info.identity = kIdentity;
        return controller.Connect(std::move(device), info);
    }
    // Connects to a device over the tree (served) and the map, either of which may be absent;
    // the test keeps no reference to the device.
    bool Connect(const CCameraTree* tree, tyx::TSharedPtr<gic::IGenICam> map = {}) {
        if (tree)
            served = std::make_unique<CServedTree>(*tree);
        tyx::TSharedPtr<CChannelDevice> device(
            new CChannelDevice(served ? served->address() : "", std::move(map)));
        return Connect(tyx::TSharedPtr<IDevice>(device));
    }

    std::unique_ptr<CServedTree> served;
    std::vector<std::string> events;
    CQuelmController controller;
};

} // namespace tyx::cam::quelm_test
