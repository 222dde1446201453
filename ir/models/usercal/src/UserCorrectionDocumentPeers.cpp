// The user NUC wizard's peers in its live document: the document's queries on the GUI thread, its
// worker's commands, live source and recorder behind them. The live source is used on the
// worker's thread only, in the wizard's jobs and their continuations there.
#include "tyxir/usercal/internal/UserCorrectionPeers.h"

#include "tyxir/document/DocumentCommands.h"
#include "tyxir/document/DocumentModel.h"

#include "tyx/ir/Realtime.h"
#include "tyx/ir/Recorder.h"

#include <QObject>
#include <QPointer>

namespace {

// Forwards each call to the document above the wizard. The queries answer with an empty default
// when there is no document. The correction calls do not check: they need a worker with a live
// source, and callers test hasWorker before they queue a job.
class CDocumentPeers final : public IUserCorrectionPeers {
public:
    explicit CDocumentPeers(QObject* wizard) : m_wizard(wizard) {}

    std::uint8_t availablePresets() const override {
        const DocumentModel* d = document();
        return d != nullptr ? d->availablePresets() : 0;
    }
    int activePreset() const override {
        const DocumentModel* d = document();
        return d != nullptr ? d->activePreset() : DocumentModel::PRESET_ALL;
    }
    QSize imageSize() const override {
        const DocumentModel* d = document();
        return d != nullptr ? d->imageSize() : QSize();
    }
    tyx::TSharedPtr<tyx::cam::IController> controller() override {
        IDocumentCommands* w = commands();
        return w != nullptr ? w->controller() : tyx::TSharedPtr<tyx::cam::IController>();
    }
    tyx::CString cameraSettingsDir() override {
        IDocumentCommands* w = commands();
        return w != nullptr ? w->cameraSettingsDir() : tyx::CString();
    }

    // Has to be true before run is called, which uses the commands without a check.
    bool hasWorker() const override { return commands() != nullptr; }
    QObject* workerContext() override {
        IDocumentCommands* w = commands();
        return w != nullptr ? w->jobContext() : nullptr;
    }
    QFuture<void> run(std::function<void()> job) override {
        // The job's source argument is dropped, because the wizard's jobs reach the source through
        // this object's own methods.
        return commands()->RunOnSource([job = std::move(job)](IDocumentSource&) { job(); });
    }

    // The backup is the caller's own pointer, passed by reference, so the saved correction ends up
    // in the wizard's entry for that preset.
    void BackupCorrection(std::uint8_t preset, CorrectionPtr& backup) override {
        source()->BackupCorrection(preset, backup);
    }
    void RestoreCorrection(std::uint8_t preset, CorrectionPtr& backup) override {
        source()->RestoreCorrection(preset, backup);
    }
    void ClearNUC(signed char preset) override { source()->ClearNUC(preset); }
    void OnePointNUC(const Buffer& one) override { source()->OnePointNUC(one); }
    // The two source images are references and must exist; the twinkler image and the existing
    // mask are pointers and are handed on as they are, null included.
    void TwoPointNUC(const Buffer& one, const Buffer& two, const Buffer* twinkler,
                     const tyx::ir::SBadPixelSettings& settings, tyx::ir::SBadPixelResults& results,
                     const std::uint8_t* existing, const tyx::ir::BadPixelList& factory) override {
        source()->TwoPointNUC(one, two, twinkler, settings, results, existing, factory);
    }
    void OffsetUpdate(const Buffer& one) override { source()->OffsetUpdate(one); }
    void BadPixelDetection(std::uint8_t preset, const Buffer* one, const Buffer* two, const Buffer* twinkler,
                           const tyx::ir::SBadPixelSettings& settings, tyx::ir::SBadPixelResults& results,
                           const std::uint8_t* existing, const tyx::ir::BadPixelList& factory) override {
        source()->BadPixelDetection(preset, one, two, twinkler, settings, results, existing, factory);
    }
    // Goes to the job's source itself, not to its realtime part as the correction calls do.
    void PushNucMaskUpdate() override { commands()->jobSource()->PushNucMaskUpdate(); }

    // Cancel and curFrame are shared with other threads while frames are collected, so both have
    // to outlive the call. Without a worker the result is null.
    Buffer* CorrectionAcquire(std::uint32_t count, std::uint8_t preset, std::atomic<bool>& cancel,
                              std::atomic<std::uint32_t>& curFrame) override {
        IDocumentCommands* w = commands();
        return w != nullptr ? w->recorder()->CorrectionAcquire(count, preset, cancel, curFrame) : nullptr;
    }

private:
    // The document is the wizard's grandparent and is looked up on every call, never cached. Once
    // the wizard is gone the guarded pointer is null, and so is the result; a grandparent of
    // another type gives null as well.
    DocumentModel* document() const {
        QObject* live = m_wizard ? m_wizard->parent() : nullptr;
        return live != nullptr ? qobject_cast<DocumentModel*>(live->parent()) : nullptr;
    }
    IDocumentCommands* commands() const {
        const DocumentModel* d = document();
        return d != nullptr ? d->commands() : nullptr;
    }
    // Null is not tested on the way, so this is for use inside jobs, where the worker exists.
    tyx::ir::CRealtime* source() { return commands()->jobSource()->realtime(); }

    QPointer<QObject> m_wizard;
};

} // namespace

// Shared ownership lets a queued job hold the peers until it has finished. They do not keep the
// wizard alive.
std::shared_ptr<IUserCorrectionPeers> MakeDocumentCorrectionPeers(QObject* wizard) {
    return std::make_shared<CDocumentPeers>(wizard);
}
