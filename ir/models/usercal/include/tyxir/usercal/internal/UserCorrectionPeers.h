#pragma once
// What the user NUC wizard uses of its live document, behind one interface so that the wizard's
// steps can be driven against stand-ins of the live source and the recorder. The document's own
// form (MakeDocumentCorrectionPeers) reaches the document as the wizard's parent's parent.
//
// Threads, as the wizard calls them: the document queries, cameraSettingsDir and hasWorker on the
// GUI thread; controller on the GUI thread and the pool; CorrectionAcquire on the pool; the
// correction operations and PushNucMaskUpdate on the worker, inside a job given to run.
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/Controller.h"
#include "tyx/ir/AcquireBuffers.h"
#include "tyx/ir/Nuc.h"
#include "tyx/reduce/CorrectionReduceObject.h"

#include <QFuture>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;

// Not exported: a stand-in derives from it in the test's own program; all of it is inline or pure.
class IUserCorrectionPeers {
public:
    using Buffer = tyx::ir::CCorrectionAcquireBuffer;
    using CorrectionPtr = tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject>;

    virtual ~IUserCorrectionPeers() = default;

    // The document.
    virtual std::uint8_t availablePresets() const = 0;
    virtual int activePreset() const = 0;
    virtual QSize imageSize() const = 0;
    // Empty when no camera is connected.
    virtual tyx::TSharedPtr<tyx::cam::IController> controller() = 0;
    // Empty when there is no live source.
    virtual tyx::CString cameraSettingsDir() = 0;

    // The worker: whether there is one, the object whose thread it is, and an in-order job on it.
    virtual bool hasWorker() const = 0;
    virtual QObject* workerContext() = 0;
    virtual QFuture<void> run(std::function<void()> job) = 0;

    // The live source, on the worker.
    virtual void BackupCorrection(std::uint8_t preset, CorrectionPtr& backup) = 0;
    virtual void RestoreCorrection(std::uint8_t preset, CorrectionPtr& backup) = 0;
    virtual void ClearNUC(signed char preset) = 0;
    virtual void OnePointNUC(const Buffer& one) = 0;
    virtual void TwoPointNUC(const Buffer& one, const Buffer& two, const Buffer* twinkler,
                             const tyx::ir::SBadPixelSettings& settings, tyx::ir::SBadPixelResults& results,
                             const std::uint8_t* existing, const tyx::ir::BadPixelList& factory) = 0;
    virtual void OffsetUpdate(const Buffer& one) = 0;
    virtual void BadPixelDetection(std::uint8_t preset, const Buffer* one, const Buffer* two,
                                   const Buffer* twinkler, const tyx::ir::SBadPixelSettings& settings,
                                   tyx::ir::SBadPixelResults& results, const std::uint8_t* existing,
                                   const tyx::ir::BadPixelList& factory) = 0;
    virtual void PushNucMaskUpdate() = 0;

    // The recorder, on the pool: a new buffer the caller owns, or null.
    virtual Buffer* CorrectionAcquire(std::uint32_t count, std::uint8_t preset, std::atomic<bool>& cancel,
                                      std::atomic<std::uint32_t>& curFrame) = 0;
};

// The peers of the document that is the grandparent of `wizard` (through its live camera model);
// every query answers empty or none while there is no such document.
std::shared_ptr<IUserCorrectionPeers> MakeDocumentCorrectionPeers(QObject* wizard);
