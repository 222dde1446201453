// The user NUC wizard's options, derived values and the operations that start, end and undo a
// run. The steps of a run are in UserCorrectionSteps.cpp, the settings file in
// UserCorrectionSettings.cpp.
#include "tyxir/usercal/UserCorrectionModel.h"

#include "tyxir/usercal/UserCorrectionBadPixelStatusModel.h"
#include "tyxir/usercal/internal/UserCorrectionPeers.h"

#include "tyxui/ObjectListModel.h"

#include <QDebug>
#include <QSize>

#include <cmath>

namespace {

// QML gives the 16-bit limits as int: they keep the low 16 bits, and notify when what is stored,
// read as unsigned, differs from what was given.
bool Store16(std::uint16_t& field, int value) {
    // Compares the old field with the full int, before the cut to 16 bits. 70000 is stored as 4464
    // (70000 - 65536), and setting 70000 again notifies again because 4464 is not 70000. This puts
    // a QML field that shows the uncut number right.
    const bool differs = static_cast<int>(field) != value;
    field = static_cast<std::uint16_t>(static_cast<unsigned>(value));
    return differs;
}

} // namespace

UserCorrectionModel::UserCorrectionModel(QObject* parent) : UserCorrectionModel(parent, nullptr) {}

// Without given peers the document's are used. They only store the pointer to this object, which
// is why it can be passed before construction is complete.
UserCorrectionModel::UserCorrectionModel(QObject* parent, std::shared_ptr<IUserCorrectionPeers> peers)
    : QObject(parent), m_peers(peers ? std::move(peers) : MakeDocumentCorrectionPeers(this)),
      m_nucPresets(new ObjectListModel(true, this)) {
    m_updateTimer.setInterval(1000);
    connect(&m_updateTimer, &QTimer::timeout, this, &UserCorrectionModel::timeoutUpdateTimer);
}

UserCorrectionModel::~UserCorrectionModel() {
    // The flag goes first, so that a job watching it can end early. The wait is needed because
    // jobs hold plain pointers to the entries, which must not be deleted under them.
    m_cancelRequested = true;
    if (m_busy)
        m_task.waitForFinished();
}

// Derives how many source images the run needs, so it has to follow every change of the type or of
// a detection option. Bad pixel detection by gain needs 2, as gain is the response between two
// levels; with only the A/D or twinkling test it is 1, and with no test 0.
void UserCorrectionModel::updateNumSources() {
    int sources = 0;
    switch (m_nucType) {
    case ONE_POINT:
    case UPDATE_OFFSET:
        sources = 1;
        break;
    case TWO_POINT:
        sources = 2;
        break;
    case BAD_PIXEL_DETECTION:
        if (m_badPixelSettings.detectGainBadPixels)
            sources = 2;
        else if (m_badPixelSettings.detectADBadPixels || m_badPixelSettings.detectTwinklingPixels)
            sources = 1;
        break;
    case DEFAULT:
        break;
    }
    setNumSources(sources);
}

// A gain needs two sources, which the one-point correction and the offset update do not have.
bool UserCorrectionModel::canDetectGainBadPixels() const {
    return m_nucType == TWO_POINT || m_nucType == BAD_PIXEL_DETECTION;
}

bool UserCorrectionModel::canDetectADBadPixels() const {
    return m_nucType != UPDATE_OFFSET && m_nucType != DEFAULT;
}

bool UserCorrectionModel::multiPreset() const {
    return m_nucPresets->size() > 1;
}

// These are plain pointers to the entries in the list model, good only until init replaces them.
UserCorrectionModel::Entries UserCorrectionModel::entries() const {
    return m_nucPresets->toList<UserCorrectionBadPixelStatusModel>();
}

// Setters of the options.

void UserCorrectionModel::setNucType(ENUC_TYPE type) {
    if (type == m_nucType)
        return;
    m_nucType = type;
    emit nucTypeChanged();
    updateNumSources();
}

void UserCorrectionModel::setNumFrames(uint frames) {
    if (frames == m_numFrames)
        return;
    m_numFrames = frames;
    emit numFramesChanged();
}

void UserCorrectionModel::setDetectGainBadPixels(bool on) {
    if (on == m_badPixelSettings.detectGainBadPixels)
        return;
    m_badPixelSettings.detectGainBadPixels = on;
    emit detectGainBadPixelsChanged();
    updateNumSources();
}

void UserCorrectionModel::setDetectADBadPixels(bool on) {
    if (on == m_badPixelSettings.detectADBadPixels)
        return;
    m_badPixelSettings.detectADBadPixels = on;
    emit detectADBadPixelsChanged();
    updateNumSources();
}

void UserCorrectionModel::setDetectTwinklingPixels(bool on) {
    if (on == m_badPixelSettings.detectTwinklingPixels)
        return;
    m_badPixelSettings.detectTwinklingPixels = on;
    emit detectTwinklingPixelsChanged();
    updateNumSources();
}

void UserCorrectionModel::setTwinklingPixelDelta(int delta) {
    if (Store16(m_badPixelSettings.twinklingPixelDelta, delta))
        emit twinklingPixelDeltaChanged();
}

void UserCorrectionModel::setAdMin(int value) {
    if (Store16(m_badPixelSettings.adMin, value))
        emit adMinChanged();
}

void UserCorrectionModel::setAdMax(int value) {
    if (Store16(m_badPixelSettings.adMax, value))
        emit adMaxChanged();
}

// A value that is not a number always counts as a change.
void UserCorrectionModel::setGainMin(double value) {
    // Equal numbers are skipped here, but a NaN passes and notifies every time.
    if (!std::isnan(value) && value == m_badPixelSettings.gainMin)
        return;
    m_badPixelSettings.gainMin = value;
    emit gainMinChanged();
}

void UserCorrectionModel::setGainMax(double value) {
    if (!std::isnan(value) && value == m_badPixelSettings.gainMax)
        return;
    m_badPixelSettings.gainMax = value;
    emit gainMaxChanged();
}

void UserCorrectionModel::setTwinklerNumFrames(uint frames) {
    if (frames == m_twinklerNumFrames)
        return;
    m_twinklerNumFrames = frames;
    emit twinklerNumFramesChanged();
}

void UserCorrectionModel::setUseFactoryBadPixels(bool use) {
    if (use == m_useFactoryBadPixels)
        return;
    m_useFactoryBadPixels = use;
    emit useFactoryBadPixelsChanged();
}

void UserCorrectionModel::setKeepExistingBadPixels(bool keep) {
    if (keep == m_keepExistingBadPixels)
        return;
    m_keepExistingBadPixels = keep;
    emit keepExistingBadPixelsChanged();
}

// Setters of the read-only state.

void UserCorrectionModel::setNucState(ENUC_STATE state) {
    if (state == m_nucState)
        return;
    m_nucState = state;
    emit nucStateChanged();
}

void UserCorrectionModel::setNucResult(ENUC_RESULT result) {
    if (result == m_nucResult)
        return;
    m_nucResult = result;
    emit nucResultChanged();
}

void UserCorrectionModel::setNumSources(int sources) {
    if (sources == m_numSources)
        return;
    m_numSources = sources;
    emit numSourcesChanged();
}

void UserCorrectionModel::setCurrentPreset(int index) {
    // This is a position in m_nucPresets, not a preset number: with entries for presets 2 and 5,
    // index 1 means preset 5.
    if (index == m_currentPreset)
        return;
    m_currentPreset = index;
    emit currentPresetChanged();
}

void UserCorrectionModel::setCanNext(bool can) {
    if (can == m_canNext)
        return;
    m_canNext = can;
    emit canNextChanged();
}

void UserCorrectionModel::setCanUseFactoryBadPixels(bool can) {
    if (can == m_canUseFactoryBadPixels)
        return;
    m_canUseFactoryBadPixels = can;
    emit canUseFactoryBadPixelsChanged();
}

void UserCorrectionModel::setHaveSourceOne(bool have) {
    if (have == m_haveSourceOne)
        return;
    m_haveSourceOne = have;
    emit haveSourceOneChanged();
}

void UserCorrectionModel::setHaveSourceTwo(bool have) {
    if (have == m_haveSourceTwo)
        return;
    m_haveSourceTwo = have;
    emit haveSourceTwoChanged();
}

void UserCorrectionModel::setHaveTwinklerSource(bool have) {
    if (have == m_haveTwinklerSource)
        return;
    m_haveTwinklerSource = have;
    emit haveTwinklerSourceChanged();
}

// Operations.

void UserCorrectionModel::setBusy(const QFuture<void>& task) {
    // The future is kept for the destructor to wait on. The mark is cleared by the task's
    // continuation, not here.
    m_task = task;
    m_busy = true;
}

// Returns true when the caller has to give up, and logs which operation was refused.
bool UserCorrectionModel::refuseWhileBusy(const char* operation) const {
    if (!m_busy)
        return false;
    qWarning().noquote() << "User NUC:" << operation << "refused while a correction task runs";
    return true;
}

void UserCorrectionModel::init() {
    // A running task holds pointers to the current entries, which are thrown away below.
    if (refuseWhileBusy("init"))
        return;
    const std::uint8_t mask = m_peers->availablePresets();
    const int active = m_peers->activePreset();
    const QSize size = m_peers->imageSize();
    m_nucPresets->removeAll();
    // A definite active preset gives a single entry. With -1 or -2 there is one entry for each bit
    // set in the mask: binary 100100 gives presets 2 and 5, in that order.
    if (active != -1 && active != -2) {
        m_nucPresets->push_back(new UserCorrectionBadPixelStatusModel(this, active));
    } else {
        for (int preset = 0; preset < 8; ++preset)
            if ((mask & (1u << preset)) != 0)
                m_nucPresets->push_back(new UserCorrectionBadPixelStatusModel(this, preset));
    }
    emit multiPresetChanged();
    m_numPixels = static_cast<uint>(size.width()) * static_cast<uint>(size.height());
    emit numPixelsChanged();
    setNucState(NOT_STARTED);
    setHaveSourceOne(false);
    setHaveSourceTwo(false);
    setHaveTwinklerSource(false);
    m_released = false;
    // Without a camera there is no factory list to offer, and the A/D limits wait for one.
    tyx::TSharedPtr<tyx::cam::IController> controller = m_peers->controller();
    setCanUseFactoryBadPixels(controller && controller->HasBadPixelListForPreset(kFactoryPreset));
    if (controller && m_adjustLimitsToCamera) {
        std::uint8_t bits = 0;
        // Only a 16-bit camera changes the limits. The adjustment is tried once, with the first
        // camera found, so a later init does not overwrite limits that the user has set since.
        if (controller->GetDataBits(bits) && bits == 16) {
            setAdMin(400);
            setAdMax(64000);
        }
        m_adjustLimitsToCamera = false;
    }
    // Written directly, not through setCurrentPreset, so that the signal goes out even when the
    // index was already 0: the entry behind it is new.
    m_currentPreset = 0;
    emit currentPresetChanged();
}

// Saves the current correction of every preset before the first step runs, so that discard has
// something to restore. Without entries or a worker it does nothing.
void UserCorrectionModel::start() {
    const Entries list = entries();
    if (list.isEmpty() || !m_peers->hasWorker() || refuseWhileBusy("start"))
        return;
    m_cancelRequested = false;
    m_released = false;
    // The job captures its own share of the peers and a copied list, not this object.
    std::shared_ptr<IUserCorrectionPeers> peers = m_peers;
    QFuture<void> backup = m_peers->run([peers, list] {
        for (UserCorrectionBadPixelStatusModel* entry : list)
            peers->BackupCorrection(static_cast<std::uint8_t>(entry->preset()), entry->correctionBackup);
    });
    setBusy(backup);
    backup.then(this, [this] {
        // Cleared before the step, so that a task which the step starts can mark itself busy
        // without losing the mark here.
        m_busy = false;
        doNextStep();
    });
}

void UserCorrectionModel::next() {
    if (!m_canNext)
        return;
    // Taken back before the step runs, so a second click cannot advance twice.
    setCanNext(false);
    doNextStep();
}

// A running task is left to notice the flag. While the wizard waits for the user nothing is
// running that could, so the next step is called here to act on it.
void UserCorrectionModel::cancel() {
    m_cancelRequested = true;
    if (m_canNext)
        doNextStep();
}

// Keeps the new correction. The backups and images are freed, after which the old correction
// cannot be restored and recompute is refused. It is refused while a task runs, because that task
// may be using the buffers.
void UserCorrectionModel::accept() {
    if (refuseWhileBusy("accept"))
        return;
    for (UserCorrectionBadPixelStatusModel* entry : entries())
        entry->FreeMemory();
    m_released = true;
    save();
}

void UserCorrectionModel::discard() {
    restore(false);
}

void UserCorrectionModel::discardAndRestart() {
    restore(true);
}

// Puts the saved corrections back on the worker and announces the mask once, after all presets.
// With restart the wizard only returns to its initial state; start has to be called again.
void UserCorrectionModel::restore(bool restart) {
    if (refuseWhileBusy(restart ? "discardAndRestart" : "discard") || !m_peers->hasWorker())
        return;
    const Entries list = entries();
    std::shared_ptr<IUserCorrectionPeers> peers = m_peers;
    QFuture<void> restored = m_peers->run([peers, list] {
        for (UserCorrectionBadPixelStatusModel* entry : list)
            peers->RestoreCorrection(static_cast<std::uint8_t>(entry->preset()), entry->correctionBackup);
        peers->PushNucMaskUpdate();
    });
    setBusy(restored);
    restored.then(this, [this, list, restart] {
        m_busy = false;
        // Freed only after the worker has finished, since the job reads each entry's backup.
        for (UserCorrectionBadPixelStatusModel* entry : list)
            entry->FreeMemory();
        m_released = true;
        if (restart)
            init();
    });
}

// Computes again from the images already taken, for instance after a limit was changed. It works
// only on a finished run whose buffers are still held; accept and discard both free them.
void UserCorrectionModel::recompute() {
    if (m_nucState != DONE || m_busy)
        return;
    if (m_released) {
        qWarning().noquote() << "User NUC: recompute has no acquisitions left to compute from";
        return;
    }
    // The state is set first, so that the step goes on from the computation and not from DONE.
    setNucState(COMPUTING_COEFFS);
    doNextStep();
}

// The frame count advances without a signal of its own, so the timer announces it once a second
// for the current preset's entry.
void UserCorrectionModel::timeoutUpdateTimer() {
    if (auto* entry = qobject_cast<UserCorrectionBadPixelStatusModel*>(m_nucPresets->at(m_currentPreset)))
        emit entry->curFrameChanged();
}
