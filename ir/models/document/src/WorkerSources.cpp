// Sources and life cycle: opening a file, a package or a movie-service movie, connecting a
// camera, closing and disconnecting, and what the worker announces after each.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/Log.h"
#include "tyx/Path.h"
#include "tyx/reduce/WorkspaceReduceObject.h"
#include "tyxir/export/QMTFileSystem.h"
#include "tyxmat/MatInterface.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>

namespace {

// Paths of the movie service; the prefix is matched with its letter case.
constexpr char kMoviePrefix[] = "mat://";

bool IsMoviePath(const QByteArray& path) {
    return path.startsWith(kMoviePrefix);
}

// The lines that the process log receives from this thread while it lives, each without the
// name of the library that wrote it ("tyxfile: cannot open ..." as "cannot open ..."): why the
// libraries refused a file, for a person to read.
class CThreadLogLines {
public:
    CThreadLogLines() {
        // The thread id is taken here, so the object has to be created on the thread whose lines
        // are wanted. Lines from other threads are dropped before m_lines is touched, which leaves
        // a single thread appending to it.
        m_id =
            tyx::logger().AddListener([this, thread = std::this_thread::get_id()](const tyx::CString& line) {
                if (std::this_thread::get_id() == thread)
                    m_lines << QString::fromUtf8(line.c_str()).remove(LibraryName());
            });
    }
    ~CThreadLogLines() { tyx::logger().RemoveListener(m_id); }
    // The listener captured this object's address, and m_id stands for that one registration, so a
    // copy would share both wrongly.
    CThreadLogLines(const CThreadLogLines&) = delete;
    CThreadLogLines& operator=(const CThreadLogLines&) = delete;

    // Stops listening and answers the lines received.
    QString Take() {
        // Listening ends before the lines are joined, so nothing is appended while they are read.
        // With no lines received the answer is an empty string.
        tyx::logger().RemoveListener(m_id);
        return m_lines.join(QLatin1Char('\n'));
    }

private:
    static const QRegularExpression& LibraryName() {
        // Built once, on first use. The anchor limits the removal to the start of the line:
        // "tyxfile: bad block: 7" becomes "bad block: 7".
        static const QRegularExpression name(QStringLiteral("^[a-z][a-z0-9_]*: "));
        return name;
    }

    int m_id = 0;
    QStringList m_lines;
};

} // namespace

void DocumentModelWorker::Init(bool canSuperframe, bool canUseAllFilters) {
    // The flags change when the posted job runs, not at the call. PushRois follows them in the
    // same job and so sees the new values; SetCapabilities sets the same flags without that push.
    Post(eOrdered, [this, canSuperframe, canUseAllFilters] {
        d->m_canSuperframe = canSuperframe;
        d->m_canUseAllFilters = canUseAllFilters;
        PushRois();
    });
}

void DocumentModelWorker::SetCapabilities(bool canSuperframe, bool canUseAllFilters) {
    Post(eOrdered, [this, canSuperframe, canUseAllFilters] {
        d->m_canSuperframe = canSuperframe;
        d->m_canUseAllFilters = canUseAllFilters;
    });
}

void DocumentModelWorker::Open(QString path) {
    d->m_isLive.store(false);
    emit isLiveChanged();
    // The old flag belongs to the source being left, so it travels with the job. Leaving a camera
    // with auto-save on, exchange answers true, the flag already reads false, and ReleaseSource
    // still gets true.
    const bool autoSave = d->m_autoSaveWorkspace.exchange(false);
    emit autoSaveWorkspaceChanged(false);
    Post(eOrdered, [this, path, autoSave] { OpenSource(path, autoSave); });
}

void DocumentModelWorker::Close() {
    // The flag is read when the job runs, unlike in Open and Connect, which take it at the call
    // because they overwrite it there.
    Post(eOrdered, [this] { CloseSource(d->m_autoSaveWorkspace.load()); });
}

void DocumentModelWorker::Connect(const tyx::cam::SCameraInfo& camera) {
    d->m_isLive.store(true);
    emit isLiveChanged();
    // The mirror of Open: auto-save is switched on for the camera, while the previous value
    // decides what happens to the source being replaced.
    const bool autoSave = d->m_autoSaveWorkspace.exchange(true);
    emit autoSaveWorkspaceChanged(true);
    Post(eOrdered, [this, camera, autoSave] { ConnectSource(camera, autoSave); });
}

void DocumentModelWorker::Disconnect() {
    Post(eOrdered, [this] { DisconnectSource(d->m_autoSaveWorkspace.load()); });
}

void DocumentModelWorker::ReleaseSource(bool autoSave) {
    // A package whose main file failed is still in use: it stays open until a Close.
    if (d->m_pipeline.isOpen() || d->m_package->isOpen())
        CloseSource(autoSave);
    else if (d->m_pipeline.isConnected())
        DisconnectSource(autoSave);
}

void DocumentModelWorker::OpenSource(const QString& path, bool autoSave) {
    // The old source goes first, while m_documentDirectory and m_canStoreWorkspace still describe
    // it; both are overwritten below.
    ReleaseSource(autoSave);
    const QByteArray utf8 = path.toUtf8();
    const tyx::CString name(utf8.constData(), utf8.size());

    // Created after the release, so that lines logged while the old source was closing do not end
    // up among the reasons for this one.
    CThreadLogLines reasons;
    bool ok = false;
    if (CQMTFileSystem::IsQMTFile(name)) {
        // The workspace of a package lives in its settings block.
        ok = d->m_package->Open(tyx::fileSystem(), name) &&
             d->m_pipeline.Open(d->m_package.get(), d->m_package->defaultFile());
        d->m_canStoreWorkspace = ok;
    } else {
        ok = IsMoviePath(utf8) ? d->m_pipeline.Open(tyx::mat::instance(), name) : d->m_pipeline.Open(name);
        const auto file = d->m_pipeline.filePlayer()->file();
        // Outside a package the workspace can be stored only if the open succeeded, the player has
        // a file object, and that file accepts this record type.
        d->m_canStoreWorkspace =
            ok && file && file->CanUpdateReduceObject(tyx::reduce::CWorkspaceReduceObject::classTypeID());
    }
    // Runs before the result is tested, so the mirrored frame count is refreshed after a failed
    // open too.
    MirrorNumFrames();
    if (!ok) {
        emit openFailedReason(reasons.Take());
        emit openFailed();
        return;
    }

    NoteExtractExtension();
    const auto info = reduceObjects()->GetSourceInfo(false);
    d->m_documentDirectory = tyx::path::GetDirectory(name);
    // Makes the next completed doTick do the first-frame work: carrying over held ranges, seeding
    // the empty ones and sending the initial values.
    d->m_firstTickPending = true;
    d->m_boundStart = 0;
    // Both bounds are inclusive: 100 frames give 0 to 99.
    d->m_boundEnd = lastFrameIndex();
    d->m_frameNumber = 0;
    emit initPlayBounds(d->m_boundStart, d->m_boundEnd);
    // Has to come before FirstFrame, because it may switch m_activePreset to the superframe preset
    // that the search then uses.
    AnnouncePresets(info);
    bool pastEnd = false;
    bool discarded = false;
    if (!d->m_pipeline.FirstFrame(d->m_activePreset, d->m_frameNumber, pastEnd, d->m_boundStart,
                                  d->m_boundEnd, kNoStepLimit, &discarded))
        d->m_frameNumber = 0;
    ReportDiscarded(discarded);
    AnnounceDisplay(info);

    if (d->m_package->isOpen()) {
        const tyx::TSharedPtr<tyx::IFile> settings = d->m_package->OpenSettings();
        const std::int64_t length = settings ? settings->GetSize() : 0;
        // Read takes a 32-bit count, so the length must fit in one. An empty or larger settings
        // block is skipped and the workspace record is left alone.
        if (length >= 1 && length <= std::int64_t(0xFFFFFFFFu)) {
            tyx::reduce::CReduceObjectsWriteLock lock(*reduceObjects());
            auto workspace = reduceObjects()->GetObjectByType<tyx::reduce::CWorkspaceReduceObject>(-1, true);
            workspace->text.resize(std::size_t(length));
            settings->SeekToBegin();
            const std::uint32_t read = settings->Read(workspace->text.data(), std::uint32_t(length));
            // Cut to what was really read: if 480 of 500 bytes arrive, the text keeps 480 and no
            // filler follows them.
            workspace->text.resize(read);
        }
    }
    // Comes after the settings block was copied into the record it loads from, and before the
    // first tick, which carries over the ranges set here.
    LoadWorkspaceFromReduceObject(d->m_documentDirectory);
    AnnounceCorrections();
    if (!d->m_canStoreWorkspace)
        emit workspaceDirtyChanged(false);
    // A one-frame source is drawn at once, without waiting for a queued tick. Passing false reads
    // the current frame without moving.
    if (d->m_pipeline.numFrames() == 1)
        doTick(false);
    emit opened();
}

void DocumentModelWorker::CloseSource(bool autoSave) {
    // Either auto-save or an earlier save request is enough. The save comes first because the
    // source is gone after the next lines.
    if (autoSave || d->m_saveRequested.load())
        SaveWorkspaceImpl();
    // The pipeline may have been opened on the package's file system, so it closes before the
    // package does.
    d->m_pipeline.Close();
    d->m_package->Close();
    MirrorNumFrames();
    emit closed();
}

void DocumentModelWorker::ConnectSource(const tyx::cam::SCameraInfo& camera, bool autoSave) {
    ReleaseSource(autoSave);
    // By now the previous source has been released, so a failed connect does not bring it back.
    if (!d->m_pipeline.Connect(camera)) {
        emit connectFailed();
        return;
    }
    const auto info = reduceObjects()->GetSourceInfo(false);
    // Set without a test, unlike for files, where the open file decides. The directory comes from
    // the camera's settings instead of a path.
    d->m_canStoreWorkspace = true;
    d->m_documentDirectory = realtime()->cameraSettingsDir();
    d->m_firstTickPending = true;
    AnnouncePresets(info);
    AnnounceDisplay(info);
    LoadWorkspaceFromReduceObject(d->m_documentDirectory);
    AnnounceCorrections();
    SubscribeAutoFocus();
    emit connected();
}

void DocumentModelWorker::DisconnectSource(bool autoSave) {
    // Without auto-save or a save request the workspace record is reverted; otherwise it is
    // written. Both happen while the camera is still connected.
    if (!autoSave && !d->m_saveRequested.load())
        RevertWorkspaceReduceObject();
    else
        SaveWorkspaceToReduceObject(d->m_documentDirectory, true);
    // Before the camera goes: the controller may outlive this worker.
    UnsubscribeAutoFocus();
    d->m_pipeline.Disconnect();
    emit disconnected();
}

void DocumentModelWorker::AnnouncePresets(const SourceInfoPtr& info) {
    if (!info)
        return;
    // Bit n stands for preset n: presets 0 and 2 give 1 | 4 = 5. Eight presets fill the uchar
    // exactly.
    uchar mask = 0;
    for (unsigned int preset = 0; preset < 8; ++preset)
        if (info->presetInfo[preset].available)
            mask = uchar(mask | (1u << preset));
    emit availablePresetsUpdated(mask);
    emit sequencingUpdated(info->presetSequencing, info->superframing);
    // Both the permission and a superframing source are needed; otherwise the active preset keeps
    // its earlier value.
    if (d->m_canSuperframe && info->superframing) {
        d->m_activePreset = tyx::ir::kPresetSuperframe;
        emit initActivePreset(tyx::ir::kPresetSuperframe);
    }
}

void DocumentModelWorker::AnnounceDisplay(const SourceInfoPtr& info) {
    // Runs first because it sets the pipeline's unit, so the pushes after it work with the new
    // source's unit and not the last one's.
    PushInitialUnit();
    PushAvailableUnits();
    PushAvailableScaleModes();
    PushAvailableVbqFusionModes();
    PushInitialVbqFusionOptions();
    // For RGB data the pipeline and the signal get the same scale values, so that the two agree.
    if (info && (info->dataType == tyx::RGB24 || info->dataType == tyx::RGB48)) {
        d->m_pipeline.SetScaleOptions(tyx::ir::SCALE_RGB, 2, 5, 0, false);
        emit initScaleOptions(tyx::ir::SCALE_RGB, 2, 5, 0, false, false);
    }
    PushSourceInfoUpdate();
}

void DocumentModelWorker::AnnounceCorrections() {
    PushFovUpdate();
    emit updateNucMask(d->m_pipeline.hasNUCMask(), d->m_pipeline.hasBPMask());
    PushHasUserCalUpdate();
}

void DocumentModelWorker::SubscribeAutoFocus() {
    const tyx::TSharedPtr<tyx::cam::IController> controller = this->controller();
    if (!controller)
        return;
    // A controller of an earlier connect keeps no delegate into this worker.
    if (d->m_autoFocusController.get() != controller.get())
        UnsubscribeAutoFocus();
    // The events add no delegate equal to one they hold: reconnecting never subscribes twice.
    controller->ShowAutoFocusRoi +=
        tyx::delegate<void(int, int, int, int)>::FromMember<DocumentModelWorker,
                                                            &DocumentModelWorker::showAutoFocusRoi>(this);
    controller->HideAutoFocusRoi +=
        tyx::delegate<void()>::FromMember<DocumentModelWorker, &DocumentModelWorker::hideAutoFocusRoi>(this);
    // Kept so that UnsubscribeAutoFocus removes the delegates from the very controller they were
    // added to, even if controller() answers another one by then.
    d->m_autoFocusController = controller;
}

void DocumentModelWorker::UnsubscribeAutoFocus() {
    // An empty pointer means there is nothing to take back, so calling this twice in a row is
    // harmless.
    if (!d->m_autoFocusController)
        return;
    d->m_autoFocusController->ShowAutoFocusRoi -=
        tyx::delegate<void(int, int, int, int)>::FromMember<DocumentModelWorker,
                                                            &DocumentModelWorker::showAutoFocusRoi>(this);
    d->m_autoFocusController->HideAutoFocusRoi -=
        tyx::delegate<void()>::FromMember<DocumentModelWorker, &DocumentModelWorker::hideAutoFocusRoi>(this);
    d->m_autoFocusController = {};
}

std::uint32_t DocumentModelWorker::lastFrameIndex() const {
    const unsigned int frames = d->m_pipeline.numFrames();
    // The subtraction is unsigned, and with no frames it would wrap to 4294967295. The answer 0
    // therefore stands for an empty source as well as for one frame.
    return frames == 0 ? 0 : frames - 1;
}
