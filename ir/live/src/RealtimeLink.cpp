// CRealtime: whether the camera's link is lost, as its devices report it. The devices answer from
// their own state, so the document's GUI thread may ask as often as it likes.
#include "tyx/ir/Realtime.h"
#include "tyx/ir/internal/RealtimePrivate.h"

namespace tyx::ir {

bool CRealtime::linkLost() const {
    const tyx::TSharedPtr<tyx::cam::IDevice> video = videoDevice();
    if (video && video->linkLost())
        return true;
    const tyx::TSharedPtr<tyx::cam::IDevice> comm = commDevice();
    return comm && comm != video && comm->linkLost();
}

} // namespace tyx::ir
