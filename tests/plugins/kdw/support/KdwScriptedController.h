#pragma once
// CScriptedController: the Kdw controller whose Connect, over a real device and tree, gets its SDK
// handle from a scripted back-end: each handle creation registers a new CKdwControllerCamera that
// the script prepares, and the handles are kept in creation order.
#include "KDWController.h"
#include "KdwControllerCamera.h"

#include "kdw/SDKArray.h"

#include <functional>
#include <utility>
#include <vector>

namespace tyx::cam::test {

class CScriptedController : public CKDWController {
public:
    explicit CScriptedController(std::function<void(CKdwControllerCamera&)> script)
        : m_script(std::move(script)) {}
    ~CScriptedController() override { Disconnect(); }
    std::vector<void*> handles;

protected:
    std::uint32_t CreateResTreeHandle(void** handle, resSResTree*) override {
        auto* camera = new CKdwControllerCamera;
        m_script(*camera);
        *handle = sdks().Add(camera);
        handles.push_back(*handle);
        return 0;
    }

private:
    std::function<void(CKdwControllerCamera&)> m_script;
};

} // namespace tyx::cam::test
