#pragma once
// What the camera and device descriptions share in a configuration store: the connection state
// under the same keys, and child nodes that a missing node reads as empty.
#include "tyx/ConfigStore.h"

namespace tyx::cam::internal {

// canConnect, errorSummary and errorMessage of a camera or device description.
template <class Info> void SaveConnectionState(IConfigStore& store, const Info& info) {
    store.SetBool("CanConnect", info.canConnect);
    store.SetString("ErrorSummary", info.errorSummary);
    store.SetString("ErrorMessage", info.errorMessage);
}

template <class Info> void LoadConnectionState(IConfigStore& store, Info& info) {
    info.canConnect = store.GetBool("CanConnect", info.canConnect);
    info.errorSummary = store.GetString("ErrorSummary", info.errorSummary);
    info.errorMessage = store.GetString("ErrorMessage", info.errorMessage);
}

// Runs load inside the child node; a missing node runs missing instead, without adding the node
// to the store.
template <class Load, class Missing>
void LoadChild(IConfigStore& store, const char* node, Load&& load, Missing&& missing) {
    if (store.HasNode(node) && store.cdinNode(node)) {
        load();
        store.cdout();
    } else {
        missing();
    }
}

// Runs save inside the child node, which is made when missing.
template <class Save> void SaveChild(IConfigStore& store, const char* node, Save&& save) {
    store.cdin("%s", node);
    save();
    store.cdout();
}

} // namespace tyx::cam::internal
