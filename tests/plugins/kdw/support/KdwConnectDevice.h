#pragma once
// What the controller tests connect to: a device that offers a resource tree written from a node
// list, a GenICam node map, or neither, and counts how often the controller asked it; the plug-in
// loader pointed at an empty folder, so that the camera registry holds no plug-in of the lib/
// folder; and the lines of the process log caught while a test runs.
#include "TreeFixture.h"

#include "tyx/Log.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/TempDir.h"

#include "restree/ResTree.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace tyx::cam::test {

class CKdwConnectDevice : public IDevice {
public:
    CKdwConnectDevice() = default;
    // A device over a new database tree of the nodes, in a scratch folder of its own; tree() is null
    // when the tree could not be written or opened.
    explicit CKdwConnectDevice(const std::vector<tyx::res::test::STreeNode>& nodes)
        : m_folder("kdwcam-tree") {
        const std::string file = m_folder.file("camera.resdb");
        if (m_folder.valid() && tyx::res::test::CTreeFixture::Write(file, nodes) == 0 &&
            resOpenDB(&m_tree, file.c_str()) != 0)
            m_tree = nullptr;
    }
    explicit CKdwConnectDevice(tyx::TSharedPtr<gic::IGenICam> map) : m_map(std::move(map)) {}
    ~CKdwConnectDevice() override {
        if (m_tree)
            resDestroy(m_tree);
    }

    bool Open(const SDeviceInfo&, std::uint32_t) override { return true; }
    bool videoOpen() override { return m_videoOpen; }
    bool commOpen() override { return true; }
    void Close() override {}
    resSResTree* GetResTree() override {
        ++asked;
        return m_tree;
    }
    tyx::TSharedPtr<gic::IGenICam> GetGenICam(bool) override {
        ++asked;
        return m_map;
    }

    resSResTree* tree() const { return m_tree; }
    void setVideoOpen(bool open) { m_videoOpen = open; }
    std::atomic<int> asked{0};

private:
    tyx::test::CTempDir m_folder;
    resSResTree* m_tree = nullptr;
    tyx::TSharedPtr<gic::IGenICam> m_map;
    bool m_videoOpen = false;
};

// The loader looks into an empty folder: the registries hold no plug-in but what a test registers.
inline bool EmptyPluginFolder() {
    static tyx::test::CTempDir folder("kdwcam-no-plugins");
    static const bool ready = folder.valid() && priv::SetPluginDirectoryForTests(folder.path().c_str());
    return ready;
}

// The log's lines from construction to destruction, with verbose lines on.
class CLogLines {
public:
    CLogLines() : m_verbose(tyx::logger().verbose()) {
        tyx::logger().setVerbose(true);
        m_id = tyx::logger().AddListener([this](const tyx::CString& line) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_lines.push_back(line.c_str());
        });
    }
    ~CLogLines() {
        tyx::logger().RemoveListener(m_id);
        tyx::logger().setVerbose(m_verbose);
    }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_lines;
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_lines;
    int m_id = 0;
    bool m_verbose;
};

} // namespace tyx::cam::test
