#pragma once
// The fixture of the Osmira controller tests over the camera's resource database: a fresh copy of
// the database, the shared recorder between controller and tree, a device over the tree and a
// controller over the recorder.
#include "OsmiraController.h"
#include "OsmiraFixture.h"
#include "ResTreeRecorder.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class OsmiraDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        m_file = tyx::cam::test::PrepareCamera(m_dir);
        ASSERT_FALSE(m_file.empty());
    }
    void TearDown() override {
        m_controller.reset();
        m_held.reset();
        if (m_tree)
            resDestroy(m_tree);
        tyx::cam::cameras()->setEnableCooledCameras(true);
    }

    // Opens the database and makes a controller over the recorder.
    void Open() {
        ASSERT_EQ(resOpenDB(&m_tree, m_file.c_str()), reserrOk);
        m_controller = std::make_unique<tyx::cam::COsmiraController>(tyx::res::test::CResTreeRecorder::Api());
    }
    // A new device over tree, which the fixture holds too, so that a test may look at it after a
    // Connect that did not keep it.
    tyx::TSharedPtr<tyx::cam::IDevice> Device(resSResTree* tree) {
        m_device = new tyx::cam::test::CTreeDevice(tree);
        m_held = tyx::TSharedPtr<tyx::cam::IDevice>(m_device);
        return m_held;
    }
    bool Connect() { return m_controller->Connect(Device(m_tree), tyx::cam::SCameraInfo()); }
    std::vector<std::string> Functions() const {
        std::vector<std::string> functions;
        for (const tyx::res::test::SResCall& call : m_recorder.Calls())
            functions.push_back(call.function + " " + call.path +
                                (call.value.empty() ? "" : " = " + call.value));
        return functions;
    }

    tyx::test::CTempDir m_dir{"osmira"};
    std::string m_file;
    tyx::res::test::CResTreeRecorder m_recorder;
    resSResTree* m_tree = nullptr;
    tyx::cam::test::CTreeDevice* m_device =
        nullptr; // the latest device, owned by m_held (and the controller)
    tyx::TSharedPtr<tyx::cam::IDevice> m_held;
    std::unique_ptr<tyx::cam::COsmiraController> m_controller;
};
