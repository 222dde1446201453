#pragma once
// tyx::ir::CRealtime, the live source of a pipeline: connects one camera through the camera
// framework, shows every camera packet to its recorder first and then queues its frames, two deep,
// for the document worker, and keeps the camera's settings in a directory of its own below the
// settings root (the file-safe form of the controller's identity).
//
// Threads: Connect, Disconnect and GrabFrame run on the document worker; GotFrame on the video
// device's acquisition thread; the three controller handlers on whichever thread the controller
// raises its events. The stream's geometry and its frame filter change only as one published
// record (SStream) that each packet and each grab holds for the whole call, so neither ever works
// against half-updated geometry or a filter that another thread releases. Every queued frame
// carries the generation of the record it was stored with; a grab parses only frames of its own
// record. The frame's reduce objects change only under their write lock.
//
// The state itself is a private record, defined in tyx/ir/internal/RealtimePrivate.h; this header
// shows what a caller may do.
#include "tyx/Array.h"
#include "tyx/FileSystem.h"
#include "tyx/RCalFile.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/CameraInfo.h"
#include "tyx/cam/Controller.h"
#include "tyx/cam/Device.h"
#include "tyx/ir/Nuc.h"
#include "tyx/ir/RealtimeListener.h"
#include "tyx/ir/Recorder.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/RCalReduceObject.h"
#include "tyxir/Export.h"

#include <cstdint>
#include <memory>

namespace tyx {
struct SImageData;
}

namespace tyx::ir {

class TYXIR_EXPORT CRealtime {
public:
    static constexpr int kPresets = 8;
    // Preset arguments of GrabFrame besides 0 to 7.
    static constexpr signed char kAnyPreset = -1;
    static constexpr signed char kSuperframe = -2;
    // How long a grab waits for a suitable frame, in ms.
    static constexpr std::uint32_t kGrabTimeout = 1000;

    // The listeners may be null when no camera is ever connected (a preview pipeline).
    CRealtime(tyx::SImageData* imageData, IRecordListener* recordListener,
              IRealtimeListener* realtimeListener);
    ~CRealtime();
    CRealtime(const CRealtime&) = delete;
    CRealtime& operator=(const CRealtime&) = delete;

    // Disconnects a previous camera (saving its settings), then connects the camera that the
    // description names and starts its stream; false, with nothing left open, on any failure.
    bool Connect(tyx::cam::SCameraInfo info);
    // Saves the camera's settings, stops the stream and releases the camera; with no camera only
    // the recorder is disconnected.
    void Disconnect();
    bool isConnected() const;
    // Whether the camera's device reports its link lost (its stream stands paused until the device
    // has mended the link); false without a camera. Any thread; never waits on the network.
    bool linkLost() const;

    // The recorder fed with every packet; valid as long as this object.
    CRecorder* recorder() const;
    // Copies; empty while no camera is connected. Any thread may ask.
    tyx::TSharedPtr<tyx::cam::IController> controller() const;
    tyx::TSharedPtr<tyx::cam::IDevice> videoDevice() const;
    tyx::TSharedPtr<tyx::cam::IDevice> commDevice() const;
    // The description given to the last Connect.
    const tyx::cam::SCameraInfo& cameraInfo() const;

    // The root below which each camera gets its settings directory; set before the first Connect.
    tyx::CString settingsDir() const;
    void setSettingsDir(const tyx::CString& dir);
    // The connected camera's settings directory; empty without a controller.
    tyx::CString cameraSettingsDir() const;
    // The file system the settings files are kept on (the local one unless a test gives another).
    void setFileSystem(tyx::IFileSystem* fileSystem);

    // The image size (width x height pixels) and the bytes of one frame inside a packet; the last
    // camera's values after Disconnect, 0 before the first Connect.
    std::uint16_t width() const;
    std::uint16_t height() const;
    std::uint32_t GetFrameSize() const;

    // The display name of the correction of preset 0 to 7 (empty for other presets).
    tyx::CString GetNUCName(std::uint8_t preset) const;
    void SetNUCName(std::uint8_t preset, const tyx::CString& name);

    // Takes the oldest queued frame of the preset (0 to 7; kAnyPreset; kSuperframe: one frame of
    // every available preset) into the pipeline's frame buffers, dropping the frames before it;
    // false when not connected or when no suitable frame comes within kGrabTimeout.
    bool GrabFrame(signed char preset);
    // The header fields the stream's frames carry; false when not connected.
    bool GetTriggerFields(tyx::TArray<tyx::CString>& names) const;

    // The frame callback of the video device: context is the CRealtime.
    static void staticGotFrame(void* context, void* data, std::uint32_t bytes);
    // One packet on the acquisition thread.
    void GotFrame(void* data, std::uint32_t bytes);

    // The controller's events.
    void OnFrameSizeChangedCamPanel();
    void OnReduceObjectsChangedCamPanel(bool changed);
    void OnAvailablePresetsChangedCamPanel();

    // Corrections of presets 0 to 7, kept in the frame's reduce objects. A correction travels as a
    // triple of table files (path + ".scg", ".sco", ".sbp"; a path ending in one of them names
    // the whole triple), as an archive (a path ending in ".xnuc", any case) or, for all presets,
    // as a pack (an archive of "ps<N>" triples). Loads are sized to the camera's image; a load
    // that fails leaves the previous correction in place.
    //
    // Saves every preset's correction, then the calibration, into the camera settings directory.
    void SaveNUC();
    void SaveNUC(std::uint8_t preset);
    // False when not connected, when nothing could be written.
    bool SaveCorrection(tyx::IFileSystem* fs, const tyx::CString& path, std::uint8_t preset);
    // fromSettings: the load of Connect, allowed before the connection counts; a user's load
    // (false) needs a connection and is stored into the camera settings directory at once.
    bool LoadCorrection(tyx::IFileSystem* fs, const tyx::CString& path, std::uint8_t preset,
                        bool fromSettings);
    // The members prefix + ".scg"/".sco"/".sbp" ("gain.scg", "offset.sco", "badPixel.sbp" for an
    // empty prefix) of a handle of NewZip or OpenZip. Save: 0 written, 1 nothing to write, -1 the
    // archive did not take a member. Load: 0 loaded, 1 no member, -1 a member or table failed
    // (the previous correction stays).
    int SaveCorrectionToZip(void* zip, const tyx::CString& prefix, std::uint8_t preset);
    int LoadCorrectionFromZip(void* unz, const tyx::CString& prefix, std::uint8_t preset);
    // Packs set the NUC name of every preset they carry to the pack's path. A pack load does not
    // write the settings directory (the next SaveNUC does).
    bool SaveCorrectionPack(tyx::IFileSystem* fs, const tyx::CString& path);
    bool LoadCorrectionPack(tyx::IFileSystem* fs, const tyx::CString& path);
    // Independent copies, and putting them back (an empty pointer removes the correction).
    void BackupCorrection(std::uint8_t preset, tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject>& out);
    void RestoreCorrection(std::uint8_t preset, tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject>& saved);
    void BackupCorrection(tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject>* out);
    void RestoreCorrection(tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject>* saved);

    // The camera's calibration, one object in the frame's reduce objects. Loading from a file
    // (native form, or any other as the exchange form) or a pack and clearing store it into the
    // camera settings directory ("cal.inc" beside "cal.cal") at once; setting and restoring wait
    // for the next SaveCal.
    bool LoadCalibration(tyx::IFileSystem* fs, const tyx::CString& path);
    bool SaveCalibration(tyx::IFileSystem* fs, const tyx::CString& path);
    bool LoadCalibrationFromZip(void* unz);
    bool SaveCalibrationToZip(void* zip);
    // A correction pack with the member "cal.cal"; false when either part is missing or failed,
    // and then neither part replaces anything.
    bool LoadCalibrationPack(tyx::IFileSystem* fs, const tyx::CString& path);
    bool SaveCalibrationPack(tyx::IFileSystem* fs, const tyx::CString& path);
    bool SetCalibration(const tyx::CRCalFile& cal);
    void ClearCal();
    // Stores the calibration into the camera settings directory, or removes it there when there
    // is none; a failed export keeps what was stored.
    void SaveCal();
    void BackupCalibration(tyx::TSharedPtr<tyx::reduce::CRCalReduceObject>& out);
    void RestoreCalibration(tyx::TSharedPtr<tyx::reduce::CRCalReduceObject>& saved);

    // NUCs of a preset's correction (RealtimeNuc.cpp), found or made in the frame's reduce
    // objects and given tables of the camera's image size, written under the objects' write
    // lock. An acquisition without frames, or of another size than the image, changes nothing.
    // One-point: the preset of a, unit gains, offsets flattening a, name "New One-Point".
    void OnePointNUC(const CCorrectionAcquireBuffer& a);
    // Two-point: the preset of a; t and existing may be null; the name becomes empty.
    void TwoPointNUC(const CCorrectionAcquireBuffer& a, const CCorrectionAcquireBuffer& b,
                     const CCorrectionAcquireBuffer* t, const SBadPixelSettings& settings,
                     SBadPixelResults& results, const std::uint8_t* existing, const BadPixelList& factory);
    // A new bad-pixel map of the preset; the name stays.
    void BadPixelDetection(std::uint8_t preset, const CCorrectionAcquireBuffer* a,
                           const CCorrectionAcquireBuffer* b, const CCorrectionAcquireBuffer* t,
                           const SBadPixelSettings& settings, SBadPixelResults& results,
                           const std::uint8_t* existing, const BadPixelList& factory);
    // New offsets for the preset's gains (neutral tables when it had none); the name stays.
    void OffsetUpdate(const CCorrectionAcquireBuffer& a);
    // Removes the correction of preset 0 to 7, or of every preset for -1, with its name; any
    // other value does nothing.
    void ClearNUC(signed char preset);

    IRecordListener* recordListener() const;
    IRealtimeListener* realtimeListener() const;

private:
    // The stream's geometry and frame filter, replaced whole (defined with the state).
    struct SStream;
    using StreamPtr = std::shared_ptr<const SStream>;

    StreamPtr LoadStream() const;
    void StoreStream(StreamPtr stream);
    // Reads the packet geometry and the frame geometry into s; false when a query fails.
    bool QueryGeometry(SStream& s, const tyx::TSharedPtr<tyx::cam::IController>& c,
                       const tyx::TSharedPtr<tyx::cam::IDevice>& video, bool openVideo);
    void SizeQueue(const SStream& s);
    void ReadSettings(const tyx::CString& dir);
    void SaveSettings();
    void SaveInfo(const tyx::CString& dir);
    void CleanUpFailedConnect();
    void DropDevices();
    void Subscribe(bool on);
    void PublishAvailablePresets();
    bool ParseQueued(const SStream& s, const void* frame, std::uint8_t preset, const tyx::STypedData& target);
    // Installs a correction made outside the array, replacing the preset's.
    void InstallCorrection(const tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject>& correction);
    void InstallCalibration(const tyx::TSharedPtr<tyx::reduce::CRCalReduceObject>& cal, bool setFOV);
    void AdoptLoadedCalibration(const tyx::TSharedPtr<tyx::reduce::CRCalReduceObject>& cal);
    tyx::TSharedPtr<tyx::reduce::CRCalReduceObject> CopyOfCalibration();
    // The corrections of presets 0 to 7 as the "ps<N>" members of a pack; false when one failed.
    bool SavePackCorrections(void* zip, const tyx::CString& path);
    // Reads and checks the pack's corrections into out (kPresets entries; empty for a preset the
    // pack does not carry) without installing them; false when a member or table failed.
    bool ReadPackCorrections(void* unz, tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject>* out);
    // Installs what ReadPackCorrections read and names the pack as those presets' NUC.
    void InstallPackCorrections(const tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject>* read,
                                const tyx::CString& path);
    // LoadCorrectionFromZip and LoadCalibrationFromZip without the install.
    int ReadCorrectionFromZip(void* unz, const tyx::CString& prefix, std::uint8_t preset,
                              tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject>& out);
    bool ReadCalibrationFromZip(void* unz, tyx::TSharedPtr<tyx::reduce::CRCalReduceObject>& out);
    tyx::CString PresetBase(int preset) const;
    // The preset's correction with the flagged tables at the image size, under the held write
    // lock; empty when the image has no size.
    tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject> CorrectionForNUC(std::uint8_t preset,
                                                                           std::uint32_t flags);
    void SetHandles(tyx::TSharedPtr<tyx::cam::IController> controller,
                    tyx::TSharedPtr<tyx::cam::IDevice> comm, tyx::TSharedPtr<tyx::cam::IDevice> video);

    // The live source's state (tyx/ir/internal/RealtimePrivate.h): the listeners, the recorder,
    // the camera's handles, the stream, the frame queue and the camera's settings.
    struct SPrivate;
    std::unique_ptr<SPrivate> d;
};

} // namespace tyx::ir
