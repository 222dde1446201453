#pragma once
// The dual field-of-view lens of a served camera tree, moved as the camera moves it, through the
// test server's value hook (TreeServer.h):
//   - a change request (true written to ".image.zoomOptical.dual.changeFov") starts a move: the
//     busy flag ".image.zoomOptical.busy" is set;
//   - while the lens moves, each read of the busy flag counts as a poll; after the chosen number
//     of polls that answered busy the flag clears and ".image.zoomOptical.dual.currentState"
//     switches to the other state. A lens that never stops (kBusyForEver) keeps answering busy;
//   - SwitchAtCamera switches the state directly, as a user at the camera would.
// The hook runs on the server's thread; the counts are safe to read from the test's.
#include "TreeServer.h"

#include "restree/ResTree.h"

#include <atomic>
#include <string>

namespace tyx::cam::test {

class CDualFovLensAtCamera {
public:
    static constexpr int kBusyForEver = -1;

    CDualFovLensAtCamera(tyx::res::test::CTreeServer& server, int busyPolls)
        : m_server(server), m_busyPolls(busyPolls) {
        m_server.SetValueHook([this](tyx::res::test::CTreeServer::EValueRequest request,
                                     const std::string& path) { OnRequest(request, path); });
    }
    ~CDualFovLensAtCamera() { m_server.SetValueHook({}); }
    CDualFovLensAtCamera(const CDualFovLensAtCamera&) = delete;
    CDualFovLensAtCamera& operator=(const CDualFovLensAtCamera&) = delete;

    // Switches to the other field of view without a change request.
    void SwitchAtCamera() { Switch(); }
    // Change requests received, and polls of the busy flag while the lens moved.
    int changeRequests() const { return m_requests.load(); }
    int busyPolls() const { return m_polls.load(); }

private:
    static constexpr const char* kState = ".image.zoomOptical.dual.currentState";
    static constexpr const char* kBusy = ".image.zoomOptical.busy";
    static constexpr const char* kChange = ".image.zoomOptical.dual.changeFov";

    void OnRequest(tyx::res::test::CTreeServer::EValueRequest request, const std::string& path) {
        resSResTree* tree = m_server.tree();
        if (request == tyx::res::test::CTreeServer::EValueRequest::write && path == kChange) {
            bool requested = false;
            if (resGetBool(tree, kChange, &requested) != reserrOk || !requested)
                return;
            ++m_requests;
            m_moving = true;
            resSetBool(tree, kBusy, true, false);
            return;
        }
        if (request != tyx::res::test::CTreeServer::EValueRequest::read || path != kBusy || !m_moving)
            return;
        if (m_busyPolls == kBusyForEver || m_polls.load() < m_busyPolls) {
            ++m_polls;
            return;
        }
        // This poll sees the lens at rest in its new position.
        m_moving = false;
        Switch();
        resSetBool(tree, kBusy, false, false);
        resSetBool(tree, kChange, false, false);
    }

    void Switch() {
        resSResTree* tree = m_server.tree();
        char* text = nullptr;
        std::string state;
        if (resGetString(tree, kState, &text) == reserrOk && text)
            state = text;
        resFreeString(&text);
        resSetString(tree, kState, state == "TELE" || state == "tele" ? "WIDE" : "TELE", false);
    }

    tyx::res::test::CTreeServer& m_server;
    const int m_busyPolls;
    bool m_moving = false; // the server's thread alone
    std::atomic<int> m_requests{0};
    std::atomic<int> m_polls{0};
};

} // namespace tyx::cam::test
