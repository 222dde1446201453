// The steps of a user NUC run: the state table of doNextStep, the acquisitions of every entry in
// turn on the global thread pool, and the computation on the document's worker (with the factory
// bad-pixel list downloaded on the pool first when the run merges it).
#include "tyxir/usercal/UserCorrectionBadPixelStatusModel.h"
#include "tyxir/usercal/UserCorrectionModel.h"
#include "tyxir/usercal/internal/UserCorrectionPeers.h"

#include "tyxui/ObjectListModel.h"

#include "tyx/Array.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

using Entry = UserCorrectionBadPixelStatusModel;

// Drives a NUC run as a state machine that re-enters itself until it must wait for the user or for
// background work. Acquiring states start one task for the current preset; its continuation stores
// the buffer, and acquired() picks the next preset or state and calls back here. Computing hands
// the entries to the worker, and computed() closes the run in DONE. The steps share m_nucState,
// m_currentPreset, m_cancelRequested and the entries' buffers, and the continuations touch them on
// the model's own thread.
void UserCorrectionModel::doNextStep() {
    const Entries list = entries();
    // Tested before the state, so a pending cancel wins over whatever step was due, and the
    // entries' memory is released before the signal goes out.
    if (m_cancelRequested) {
        for (Entry* entry : list)
            entry->FreeMemory();
        m_released = true;
        m_updateTimer.stop();
        setNucState(CANCELED);
        setNucResult(CANCELED_BY_USER);
        setCanNext(false);
        emit canceled();
        return;
    }
    switch (m_nucState) {
    case NOT_STARTED:
        setCurrentPreset(0);
        // Without a source there is nothing to acquire or wait for, so the run goes straight to
        // the computation.
        if (m_numSources <= 0) {
            setNucState(COMPUTING_COEFFS);
            doNextStep();
        } else {
            setNucState(WAIT_SOURCE_ONE);
            setCanNext(true);
        }
        break;
    case WAIT_SOURCE_ONE: {
        setCurrentPreset(0);
        for (Entry* entry : list)
            entry->curFrame = 0;
        // Bad pixel detection with twinkling as its sole test needs no source-one frames and goes
        // directly to the twinkler acquisition. Add the AD test and source one is acquired first.
        const bool onlyTwinkling =
            m_nucType == BAD_PIXEL_DETECTION && m_badPixelSettings.detectTwinklingPixels &&
            !m_badPixelSettings.detectADBadPixels && !m_badPixelSettings.detectGainBadPixels;
        setNucState(onlyTwinkling ? ACQUIRE_TWINKLER_SOURCE : ACQUIRE_SOURCE_ONE);
        doNextStep();
        break;
    }
    case WAIT_SOURCE_TWO:
        setCurrentPreset(0);
        for (Entry* entry : list)
            entry->curFrame = 0;
        setNucState(ACQUIRE_SOURCE_TWO);
        doNextStep();
        break;
    case ACQUIRE_SOURCE_ONE:
    case ACQUIRE_SOURCE_TWO:
    case ACQUIRE_TWINKLER_SOURCE:
        acquire(m_nucState);
        break;
    case COMPUTING_COEFFS:
        for (Entry* entry : list)
            entry->setNucState(COMPUTING_COEFFS);
        compute(list);
        break;
    // A finished run stays finished: further calls change nothing unless a cancel is pending.
    case DONE:
    case CANCELED:
        break;
    }
}

// Starts the acquisition for the current preset only and returns at once. The remaining presets
// follow one by one from acquired(), which leaves the state unchanged between them.
void UserCorrectionModel::acquire(ENUC_STATE state) {
    const Entries list = entries();
    if (m_currentPreset < 0 || m_currentPreset >= list.size())
        return;
    Entry* entry = list[m_currentPreset];
    entry->setNucState(state);
    m_updateTimer.start();
    entry->curFrame = 0;
    if (state != ACQUIRE_SOURCE_ONE)
        emit entry->curFrameChanged();
    const std::uint32_t count = state == ACQUIRE_TWINKLER_SOURCE ? m_twinklerNumFrames : m_numFrames;
    const auto preset = static_cast<std::uint8_t>(entry->preset());
    // The buffer is handed back through the future and stored on the GUI thread, where the
    // entry's other fields are used.
    std::shared_ptr<IUserCorrectionPeers> peers = m_peers;
    QFuture<Entry::Buffer*> task =
        QtConcurrent::run(QThreadPool::globalInstance(), [peers, count, preset, entry, this] {
            return peers->CorrectionAcquire(count, preset, m_cancelRequested, entry->curFrame);
        });
    setBusy(QFuture<void>(task));
    // The busy mark is cleared before acquired() runs, because that call can start the next task
    // and mark the model busy again.
    task.then(this, [this, state, entry, list](Entry::Buffer* buffer) {
        m_busy = false;
        Entry::Buffer** slot = state == ACQUIRE_SOURCE_ONE   ? &entry->sourceOneBuffer
                               : state == ACQUIRE_SOURCE_TWO ? &entry->sourceTwoBuffer
                                                             : &entry->twinklerBuffer;
        // The entry owns its buffer, so a retake deletes the earlier one first. A failed
        // acquisition stores null, which the computation tests for where it needs the frames.
        delete *slot;
        *slot = buffer;
        acquired(state, buffer != nullptr, list);
    });
}

void UserCorrectionModel::acquired(ENUC_STATE state, bool ok, const Entries& list) {
    if (!ok) {
        m_updateTimer.stop();
        // A null buffer can mean a cancel or a real failure, and only this flag tells them apart.
        // A cancel that came too late to stop the frames is caught by the next doNextStep().
        if (m_cancelRequested) {
            setNucState(CANCELED);
            setNucResult(CANCELED_BY_USER);
            emit canceled();
        } else {
            setNucState(DONE);
            setNucResult(FAILED_TO_ACQUIRE_FRAMES);
            emit failed();
        }
        return;
    }
    m_updateTimer.stop();
    emit list[m_currentPreset]->curFrameChanged();
    // With three entries, presets 0 and 1 move on to the next preset in the same state; only
    // preset 2 reaches the switch that changes the state.
    if (m_currentPreset < list.size() - 1) {
        setCurrentPreset(m_currentPreset + 1);
        doNextStep();
        return;
    }
    const bool twinkling = m_badPixelSettings.detectTwinklingPixels;
    switch (state) {
    case ACQUIRE_SOURCE_ONE:
        setHaveSourceOne(true);
        setCurrentPreset(0);
        if (m_numSources < 2) {
            // With a single source, the twinkler frames are taken just for these two types; an
            // offset update goes straight to the computation even if the option is on.
            const bool twinkler = twinkling && (m_nucType == ONE_POINT || m_nucType == BAD_PIXEL_DETECTION);
            setNucState(twinkler ? ACQUIRE_TWINKLER_SOURCE : COMPUTING_COEFFS);
            doNextStep();
        } else {
            setNucState(WAIT_SOURCE_TWO);
            setCanNext(true);
        }
        break;
    case ACQUIRE_SOURCE_TWO:
        setHaveSourceTwo(true);
        setCurrentPreset(0);
        for (Entry* entry : list)
            entry->curFrame = 0;
        setNucState(twinkling ? ACQUIRE_TWINKLER_SOURCE : COMPUTING_COEFFS);
        doNextStep();
        break;
    // Of the states acquire() is started with, only the twinkler one is left here, and it is the
    // last acquisition of a run.
    default:
        setHaveTwinklerSource(true);
        setCurrentPreset(0);
        setNucState(COMPUTING_COEFFS);
        doNextStep();
        break;
    }
}

// Chooses between two routes that both end in computed(): directly on the worker, or after a
// download of the factory list.
void UserCorrectionModel::compute(const Entries& list) {
    if (!m_peers->hasWorker())
        return;
    // The options as they stand now: QML may change them while the worker computes.
    const SComputeOptions options{m_nucType, m_badPixelSettings, m_keepExistingBadPixels};
    std::shared_ptr<IUserCorrectionPeers> peers = m_peers;
    // An offset update and a reset to default never merge the factory list, so they skip the
    // download even when the option is set.
    const bool factoryRoute = m_nucType != UPDATE_OFFSET && m_nucType != DEFAULT &&
                              m_canUseFactoryBadPixels && m_useFactoryBadPixels;
    if (!factoryRoute) {
        QFuture<void> task = m_peers->run(
            [peers, options, list] { ComputeEntries(*peers, options, list, tyx::ir::BadPixelList()); });
        setBusy(task);
        task.then(this, [this, list] { computed(true, list); });
        return;
    }
    tyx::TSharedPtr<tyx::cam::IController> controller = m_peers->controller();
    // An empty nullable means the download failed, which differs from a successful download of a
    // list with no pixels.
    QFuture<tyx::nullable<tyx::ir::BadPixelList>> download =
        QtConcurrent::run(QThreadPool::globalInstance(), [controller] {
            tyx::ir::BadPixelList pixels;
            if (controller && controller->DownloadBadPixelList(kFactoryPreset, pixels, 1))
                return tyx::nullable<tyx::ir::BadPixelList>(std::move(pixels));
            return tyx::nullable<tyx::ir::BadPixelList>();
        });
    // The computation runs even after a failed download, with an empty factory list. The
    // corrections are then still made, but computed() reports the failure.
    QFuture<bool> task = download.then(
        m_peers->workerContext(), [peers, options, list](tyx::nullable<tyx::ir::BadPixelList> factory) {
            ComputeEntries(*peers, options, list, factory.value_or(tyx::ir::BadPixelList()));
            return factory.has_value();
        });
    setBusy(QFuture<void>(task));
    task.then(this, [this, list](bool downloaded) { computed(downloaded, list); });
}

// Closes the run on the model's thread. The flag says whether the factory list arrived, and is
// true when none was wanted.
void UserCorrectionModel::computed(bool downloaded, const Entries& list) {
    m_busy = false;
    // A cancel asked for while the computation ran has nothing left to stop: it would otherwise
    // end the next step (a recompute) and drop the backups that discard needs.
    m_cancelRequested = false;
    setNucState(DONE);
    for (Entry* entry : list) {
        entry->setNucState(DONE);
        emit entry->numBadPixelsDetectedChanged();
    }
    setNucResult(downloaded ? SUCCESS : FAILED_TO_DOWNLOAD_FACTORY_BPL);
    if (downloaded)
        emit completed();
    else
        emit failed();
}

// Works from the copied options and takes the entries in list order. Which buffers must be present
// depends on the type.
void UserCorrectionModel::ComputeEntries(IUserCorrectionPeers& peers, const SComputeOptions& options,
                                         const Entries& list, const tyx::ir::BadPixelList& factory) {
    const tyx::ir::SBadPixelSettings& settings = options.settings;
    for (Entry* entry : list) {
        const auto preset = static_cast<std::uint8_t>(entry->preset());
        const std::uint8_t* existing = nullptr;
        // The map is borrowed from the entry's backup, so the backup must outlive the calls below.
        // Null means no earlier bad pixels are merged.
        if (options.keepExisting && entry->correctionBackup)
            existing = entry->correctionBackup->badPixelMap();
        const Entry::Buffer* one = entry->sourceOneBuffer;
        const Entry::Buffer* two = entry->sourceTwoBuffer;
        const Entry::Buffer* twinkler = entry->twinklerBuffer;
        switch (options.type) {
        case ONE_POINT:
            if (one != nullptr)
                peers.OnePointNUC(*one);
            // Detection is an extra pass after the one-point correction, run only if a test or a
            // list to merge calls for it. The gain option alone does not start it.
            if (settings.detectADBadPixels || settings.detectTwinklingPixels || existing != nullptr ||
                !factory.empty())
                peers.BadPixelDetection(preset, one, two, twinkler, settings, entry->results, existing,
                                        factory);
            break;
        case TWO_POINT:
            // Both sources are required; with either one absent the entry gets no new two-point
            // correction.
            if (one != nullptr && two != nullptr)
                peers.TwoPointNUC(*one, *two, twinkler, settings, entry->results, existing, factory);
            break;
        case UPDATE_OFFSET:
            if (one != nullptr)
                peers.OffsetUpdate(*one);
            break;
        case BAD_PIXEL_DETECTION:
            // Buffers go in unchecked because some can rightly be null: a twinkling-only run
            // acquires no source one.
            peers.BadPixelDetection(preset, one, two, twinkler, settings, entry->results, existing, factory);
            break;
        case DEFAULT:
            peers.ClearNUC(static_cast<signed char>(entry->preset()));
            break;
        }
        // Sent once per entry, whatever the type, after that entry's correction has been changed.
        peers.PushNucMaskUpdate();
    }
}
