#pragma once
// tyx::cam::IKDWController, what the controller of a connected Kdw camera offers beyond
// IController: the camera's SDK handle and device, board and model questions, the noise-reduction
// flag, the loads of stored camera states and the download of movies from the camera's on-board
// recorder.
//
// Clients that drive a Kdw camera closely (its UI plug-in, the plug-in's C exports) reach it by a
// dynamic cast from the IController of a connected camera; any other controller casts to null and
// must not be called through this interface. Between Connect and Disconnect the handle is valid;
// before and after, sdk() is null, device() is empty and every query answers false. The SDK's
// error codes become false results; nothing here throws for a camera that refuses. The interface
// adds no lock: sdk(), the state loads and the recorder operations may be called on worker
// threads, and the SDK and the transports below it serialise camera access.
#include "tyx/DateTime.h"
#include "tyx/Delegate.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/Controller.h"
#include "tyx/cam/Device.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/kdw/CameraCapabilities.h"

#include <cstdint>

namespace tyx::cam {

// The operations IKDWController appends to IController's, in declaration order, which is their
// order in the table of virtual functions after IController's own: UI plug-ins built apart rely
// on it. Each row gives the operation's slot among the twelve, its result, name and parameters.
//   sdk                        the SDK handle created at Connect, which borrowers never destroy
//   device                     a new reference to the device given to Connect
//   IsZandor                   kdwGetBoardType succeeds and reports 6
//   IsLowCost                  kdwGetIsLowCost succeeds and reports true
//   SetReduceNoise             sets the noise-reduction flag; nothing when it has that value;
//                              switched on, lengthens the frames too short for it
//   GetReduceNoise             the flag, false on a new controller
//   LoadFactoryDefaults, LoadHardDefaults, LoadState
//                              the camera loads a stored state (LoadCameraState below)
//   canDownloadSsdMovie        a device is connected and its video channel is open
//   DownloadSsdMovie           frames first to last (kLastFrame: to the recorder's last) of the
//                              recorder's movie into a movie file at path
//   FindSsdFrameLimitsForTime  the first and last frames whose time stamps lie in start to end
#define TYX_CAM_KDW_CONTROLLER_OPERATIONS(OP)                                                                \
    OP(0, void*, sdk, ())                                                                                    \
    OP(1, tyx::TSharedPtr<tyx::cam::IDevice>, device, ())                                                    \
    OP(2, bool, IsZandor, ())                                                                                \
    OP(3, bool, IsLowCost, ())                                                                               \
    OP(4, void, SetReduceNoise, (bool on))                                                                   \
    OP(5, bool, GetReduceNoise, ())                                                                          \
    OP(6, bool, LoadFactoryDefaults, ())                                                                     \
    OP(7, bool, LoadHardDefaults, ())                                                                        \
    OP(8, bool, LoadState, (const char* name))                                                               \
    OP(9, bool, canDownloadSsdMovie, ())                                                                     \
    OP(10, bool, DownloadSsdMovie,                                                                           \
       (tyx::CString path, tyx::cam::IKDWController::DownloadProgress progress, unsigned int first,          \
        unsigned int last))                                                                                  \
    OP(11, bool, FindSsdFrameLimitsForTime,                                                                  \
       (tyx::CDateTime start, tyx::CDateTime end, unsigned int& first, unsigned int& last))

class TYXCAM_PLUGIN_EXPORT IKDWController : public IController {
public:
    // Progress of a recorder download: (phase, done, total). Phase 0 is the first pass over the
    // requested frames (total: the frames requested), phase 1 the pass that fetches the frames the
    // first one missed (total: the frames missing). An answer other than 0 stops the download.
    using DownloadProgress = tyx::delegate<int(int phase, unsigned int done, unsigned int total)>;
    // The last frame the recorder acquired, as the last frame of a download.
    static constexpr unsigned int kLastFrame = 0xFFFFFFFFu;

    IKDWController() = default;
    ~IKDWController() override;

#define TYX_CAM_KDW_CONTROLLER_DECLARE(slot, ret, name, params) virtual ret name params = 0;
    TYX_CAM_KDW_CONTROLLER_OPERATIONS(TYX_CAM_KDW_CONTROLLER_DECLARE)
#undef TYX_CAM_KDW_CONTROLLER_DECLARE

    // The capability record that Connect configured, which the camera's UI copies instead of
    // asking the camera again; it follows the table's twelve operations in the table of virtual
    // functions. A controller that keeps no record answers one with every flag false and no gain
    // levels.
    virtual const CameraCapabilities& capabilities() const;
    // Fills the capability record again from the camera (CameraCapabilities::configure), for a
    // camera that reported a change of its lens; it follows capabilities() in the table of virtual
    // functions. Any thread may call it while others read the record. A controller that keeps no
    // record does nothing.
    virtual void ReconfigureCapabilities();

protected:
    // The sequence of every state load, which changes calibrations, presets and frame size: pause
    // the connected device's continuous acquisition (when device() has one), call load with the
    // SDK handle; when it answers a code other than 0 (or is unbound), resume and answer false;
    // otherwise call reread (the controller's calibration list, when bound), raise
    // ReduceObjectsChanged(true), AvailablePresetsChanged and FrameSizeChanged, resume and answer
    // true. The device is resumed once on every way out (also when reread or a subscriber throws),
    // and only when its pause succeeded.
    bool LoadCameraState(const tyx::delegate<std::uint32_t(void* handle)>& load,
                         const tyx::delegate<void()>& reread);
};

} // namespace tyx::cam
