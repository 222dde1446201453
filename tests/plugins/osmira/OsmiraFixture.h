#pragma once
// What the Osmira controller tests share: a device that hands out a given resource tree, a copy of
// the camera's resource database (written at build time from plugins/osmira/data/osmira_nodes.tsv)
// in a scratch folder, and raw edits of that copy for camera states the tree's limits refuse.
#include "restree/ResTree.h"
#include "tyx/cam/Device.h"
#include "tyx/test/TempDir.h"

#include <atomic>
#include <functional>
#include <string>

namespace tyx::cam::test {

// A device whose resource tree is given by the test; it counts how often it was asked for it and
// how often its continuous acquisition was paused and resumed.
class CTreeDevice : public tyx::cam::IDevice {
public:
    explicit CTreeDevice(resSResTree* tree) : m_tree(tree) {}
    bool Open(const tyx::cam::SDeviceInfo&, std::uint32_t) override { return true; }
    bool videoOpen() override { return false; }
    bool commOpen() override { return true; }
    void Close() override {}
    resSResTree* GetResTree() override {
        ++treeRequests;
        return m_tree;
    }
    bool PauseContinuous() override {
        ++pauses;
        if (events)
            events("PauseContinuous");
        return true;
    }
    bool ResumeContinuous() override {
        ++resumes;
        if (events)
            events("ResumeContinuous");
        return true;
    }

    std::atomic<int> treeRequests{0};
    std::atomic<int> pauses{0};
    std::atomic<int> resumes{0};
    // Told of each pause and resume, on the caller's thread.
    std::function<void(const char*)> events;

private:
    resSResTree* m_tree;
};

// A fresh copy of the built database in dir, with cooled cameras switched on in the camera
// registry; its path, "" when it could not be made.
std::string PrepareCamera(const tyx::test::CTempDir& dir);

// Stores text as the value of node path in the database file and takes its limits away, as a
// camera would hold a text that its own limits do not list; false on failure.
bool SetRawText(const std::string& file, const std::string& path, const std::string& text);

// Stores number as the value of the int32 node path, as SetRawText does for texts.
bool SetRawInt(const std::string& file, const std::string& path, long long number);

// Stores number as the value of the double node path, as SetRawText does for texts.
bool SetRawDouble(const std::string& file, const std::string& path, double number);

// Removes node path from the database file, as a camera without that node; false on failure.
bool RemoveRawNode(const std::string& file, const std::string& path);

// The value of node path as the sqlite3 program reads it from the database file ("" on failure).
std::string SqliteValue(const std::string& file, const std::string& path);

} // namespace tyx::cam::test
