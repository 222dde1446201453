// The SSD tab: the recorder's poll, commands, settings, movie list and movie loads.
#include "SsdTabModel.h"

#include "BatchDownloadModel.h"
#include "CameraCapabilitiesModel.h"
#include "DownloadWorker.h"
#include "KdwCameraModel.h"

#include "kdw/kdwSDK.h"

#include <QStandardPaths>
#include <QUrl>

#include <cmath>
#include <cstring>

namespace {

// In milliseconds. With the drive check on every fifth applied poll, a drive that is plugged in or
// pulled shows after about five seconds.
constexpr int kPollMs = 1000;
// The drive is read on every fifth applied poll.
constexpr int kDriveCheckEvery = 4;
// The length passed to the camera for the save name; the buffer that receives it has one byte
// more.
constexpr int kSaveNameBytes = 200;
// The pretrigger count a settings read falls back to when the camera's exceeds the frame count.
constexpr uint kPretriggerFallback = 128;
// The bytes per second the camera's playback link carries (a loaded movie's rate limit).
constexpr double kMovieLinkBytesPerSecond = 262144000.0;

QString DocumentsUrl() {
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .toString();
}

// Wraps a camera getter that returns 0 on success. A failed call gives an empty optional, which
// the apply methods take as "leave the member as it is", so one failed read does not disturb the
// others.
template <class T, class F> std::optional<T> Read(F call) {
    T value{};
    if (call(&value) != 0)
        return std::nullopt;
    return value;
}

// The states of a recording under way. ReadPoll compares the old and the new state with this set
// to notice that a recording has ended.
bool InRecording(int state) {
    return state == SsdTabModel::ARMED || state == SsdTabModel::TRIGGERED ||
           state == SsdTabModel::RECORD_PAUSED;
}

// A camera state byte as the model's state; bytes above the camera's states read as DISARMED.
SsdTabModel::SsdState StateOf(unsigned char byte) {
    return byte <= SsdTabModel::REQUEST_AUTO_DOWNLOAD ? SsdTabModel::SsdState(byte) : SsdTabModel::DISARMED;
}

} // namespace

// The poll timer runs for the whole life of the model. Whether there is a connected camera to ask
// is decided again at each tick, so connecting and disconnecting need not start or stop it.
SsdTabModel::SsdTabModel(QObject* parent) : PatternTabModel(parent) {
    m_fileList = new ObjectListModel(true, this);
    m_autoDownloadDirectoryUrl = DocumentsUrl();
    m_batchDownload = new BatchDownloadModel(this);
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("pollTimer"));
    m_timer->setInterval(kPollMs);
    // A camera without a recorder is not polled: it has no recorder state to show.
    connect(m_timer, &QTimer::timeout, this, [this] {
        KdwCameraModel* model = cameraModel();
        if (model && model->cameraCapabilitiesModel() && model->cameraCapabilitiesModel()->hasSsd())
            updateTimerHandler();
    });
    m_timer->start();
}

// A running download is stopped and waited for; the batch model, a child, cancels and waits for
// its own task when it goes.
SsdTabModel::~SsdTabModel() {
    if (m_worker) {
        m_worker->abort();
        m_worker->wait();
    }
}

// The states in which the user may act. The others, among them ARMING, SAVING, FORMATTING and
// LOADING, but also TRIGGERED and RECORD_PAUSED, fall to the default and give false.
bool SsdTabModel::CanInteractIn(int state) {
    switch (state) {
    case DISARMED:
    case ARMED:
    case COMPLETE:
    case PLAYING:
    case PAUSED:
    case MOVIE_LOADED:
        return true;
    default:
        return false;
    }
}

QString SsdTabModel::convertBytesToHumanReadable(long long bytes) {
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
    QString unit = tr("bytes");
    double number = double(bytes);
    for (const char* next : kUnits) {
        // Divides by 1024 until the number is below 1024 or the units run out: 1536 gives 1.50 KB,
        // 500 stays 500.00 bytes, and anything past the last unit stays in TB.
        if (number < 1024.0)
            break;
        number /= 1024.0;
        unit = QString::fromLatin1(next);
    }
    QString text = QString::number(number, 'f', 2);
    text += QLatin1Char(' ');
    text += unit;
    return text;
}

// The frame rate at which a movie of this size fills the playback link, taking two bytes a pixel
// and the one extra row recorded with each image. For 1920 x 1080 a frame is 2 * 1920 * 1081 =
// 4151040 bytes, which gives about 63.15 frames per second. A width of 0 gives 0 instead of a
// division by zero.
double SsdTabModel::MovieRateLimit(unsigned short width, unsigned short height) {
    const std::uint32_t divisor = std::uint32_t(2u * width * (std::uint32_t(height) + 1u));
    return divisor == 0 ? 0.0 : kMovieLinkBytesPerSecond / double(divisor);
}

QTime SsdTabModel::maxRecordDuration() const {
    // No rate has been read yet, or the camera gave none; the division below needs a positive one.
    if (m_averageFrameRate <= 0.0)
        return QTime(0, 0);
    const double ms = std::trunc(double(maxFramesToRecord()) / m_averageFrameRate * 1000.0);
    // QTime wraps at midnight, so the length is held to 23:59:59.999, the last millisecond of a
    // day. 10000 frames at 500 per second give 20 seconds and are not affected.
    return QTime(0, 0).addMSecs(int(std::min(ms, 86399999.0)));
}

bool SsdTabModel::ramContainsVideo() const {
    const SsdState s = state();
    return s == COMPLETE || s == PLAYING || s == PAUSED || s == MOVIE_LOADED;
}

// The gate for the commands and setters below: null without a camera model or while it is
// disconnected, in which case no camera call is made.
void* SsdTabModel::connectedHandle() const {
    const KdwCameraModel* model = cameraModel();
    return model && model->connected() ? sdkHandle() : nullptr;
}

// Shows the state a command is expected to lead to before the camera has confirmed it. The local
// state holds until applyPoll or applyCameraState clears it and puts the camera's own state in its
// place.
void SsdTabModel::setState(SsdState target) {
    if (state() == target)
        return;
    m_localState = target;
    m_canInteract = CanInteractIn(target);
    emit canInteractChanged();
    emit stateChanged();
    // Starting a running timer begins its interval anew, so the camera gets a full second to act
    // on the command before the next timed poll.
    if (m_timer->isActive())
        m_timer->start();
    // A poll already under way carries the older number and is dropped by applyPoll; otherwise a
    // state read before the command could undo the one just set.
    ++m_sequence;
}

void SsdTabModel::updateCanInteractBasedOnState() {
    m_canInteract = CanInteractIn(state());
    emit canInteractChanged();
}

// Polling ---------------------------------------------------------------------------------------

SsdTabModel::SsdUIState SsdTabModel::snapshot() {
    // ReadPoll works from this copy alone and touches no member, which lets it run in the
    // background while the model goes on changing.
    SsdUIState from;
    from.handle = sdkHandle();
    from.state = state();
    from.fromDisk = m_fromDisk;
    from.recordModeAvailable = m_recordModeAvailable;
    from.drivePresent = m_drivePresent;
    from.driveRecognized = m_driveRecognized;
    from.counter = m_pollCounter;
    // Each snapshot takes a new number, so only the result of the latest one can still be applied.
    from.sequence = ++m_sequence;
    return from;
}

// Reads the state first and then only what the change from the old state calls for. If the state
// cannot be read, the result has none and applyPoll discards it whole.
SsdTabModel::SsdUpdateState SsdTabModel::ReadPoll(const SsdUIState& from) {
    SsdUpdateState result;
    result.sequence = from.sequence;
    result.nextCounter = from.counter;
    void* h = from.handle;
    unsigned char byte = 0;
    if (kdwGetSsdState(h, &byte) != 0)
        return result;
    result.state = byte;
    // The old state is the one on show, which may be a local one set by a command, not necessarily
    // the last one the camera reported.
    const int now = StateOf(byte), old = from.state;
    // A playing movie moves on, so its frame is read at each poll. A paused one stands still, so
    // its frame is read only on entering the pause.
    if (now == PLAYING || (now == PAUSED && old != PAUSED))
        result.playbackFrame =
            Read<unsigned int>([h](unsigned int* v) { return kdwGetSsdPlaybackFrame(h, v); });
    // A recording has just ended. What has to be read again depends on where it went: the frame
    // range for memory, the remaining capacity for the drive.
    if (InRecording(old) && !InRecording(now)) {
        if (!from.fromDisk) {
            const auto frames = Read<unsigned int>([&](unsigned int* v) {
                // With record modes a recording can hold a different number of frames than was
                // asked for, so the acquired count is read; without them the requested count is
                // taken as its length.
                return from.recordModeAvailable ? kdwGetSsdNumFramesAcquired(h, v) : kdwGetSsdNumFrames(h, v);
            });
            if (frames) {
                result.totalFrames = *frames;
                result.startFrame = 0u;
                // Frames count from 0: a recording of 500 ends at frame 499. An empty one ends at
                // 0, since 0 - 1 would wrap to the largest unsigned value.
                result.endFrame = *frames > 0 ? *frames - 1u : 0u;
                // The camera gets the same range as the model, so that playback covers the new
                // recording and not the range set before it.
                kdwSetSsdStartFrame(h, 0);
                kdwSetSsdEndFrame(h, *result.endFrame);
            }
        } else {
            result.diskCapacity =
                Read<unsigned int>([h](unsigned int* v) { return kdwGetSsdMaxNumFramesDisk(h, v); });
        }
    }
    // A finished save or format changes how much room the drive has, so its capacity in frames is
    // read again.
    if ((old == SAVING && now != SAVING) || (old == FORMATTING && now != FORMATTING))
        result.diskCapacity =
            Read<unsigned int>([h](unsigned int* v) { return kdwGetSsdMaxNumFramesDisk(h, v); });
    result.nextCounter = from.counter + 1;
    // The counter runs 0, 1, 2, 3, 4 and the drive is read at 4, after which it starts again at 0.
    if (from.counter >= kDriveCheckEvery) {
        result.nextCounter = 0;
        bool present = false, recognized = false;
        // The two flags are taken together or not at all, so that the view is not given a new one
        // beside an old one.
        if (kdwGetSsdDrivePresent(h, &present) == 0 && kdwGetSsdDriveRecognized(h, &recognized) == 0) {
            result.drivePresent = present;
            result.driveRecognized = recognized;
            // A drive recognized since the last check brings its own capacity, which no recording,
            // save or format would have caused to be read.
            if (!from.driveRecognized && recognized)
                result.diskCapacity =
                    Read<unsigned int>([h](unsigned int* v) { return kdwGetSsdMaxNumFramesDisk(h, v); });
        }
    }
    return result;
}

// The timed poll, with its reading done in the background. A tick is skipped while the previous
// poll still runs, so slow answers do not pile up, and while a download is busy.
void SsdTabModel::updateTimerHandler() {
    const KdwCameraModel* model = cameraModel();
    if (!model || !model->connected() || m_pollRead.running() || downloadBusy())
        return;
    const SsdUIState from = snapshot();
    m_pollRead.start([from] { return ReadPoll(from); },
                     [this](const SsdUpdateState& result) { applyPoll(result); });
}

// Polls on the calling thread and applies the result before it returns, for commands that must
// show the camera's answer at once. Its snapshot takes a new sequence number, so a background poll
// still under way is dropped when it arrives.
void SsdTabModel::updateTimerHandlerDirect() {
    const KdwCameraModel* model = cameraModel();
    if (!model || !model->connected() || downloadBusy())
        return;
    applyPoll(ReadPoll(snapshot()));
}

// Stores a value that was read and differs from the member, and returns true only then. Callers
// signal on true, so a failed read or an equal value notifies no one.
template <class T> static bool Assign(T& member, const std::optional<T>& value) {
    if (!value || member == *value)
        return false;
    member = *value;
    return true;
}

void SsdTabModel::applyPoll(const SsdUpdateState& result) {
    // Drops a poll without a state, and one overtaken by a command or by a later snapshot.
    if (!result.state || result.sequence != m_sequence)
        return;
    // The counter moves only with an applied poll. When the poll that read the drive is dropped,
    // the next one reads it again.
    m_pollCounter = result.nextCounter;
    const SsdState before = state();
    m_cameraState = StateOf(*result.state);
    // The camera has answered, so its state replaces whatever a command had put on show.
    m_localState = UNKNOWN_STATE_QML_ONLY_NOT_SDK;
    // StateOf turns an unknown byte into DISARMED, a state that allows interaction. The test on
    // the raw byte keeps the controls locked in that case.
    m_canInteract = *result.state <= REQUEST_AUTO_DOWNLOAD && CanInteractIn(m_cameraState);
    emit canInteractChanged();
    // Compares the states on show, so a camera that merely confirms the local state of a command
    // causes no second signal.
    if (state() != before)
        emit stateChanged();
    if (Assign(m_currentFrame, result.playbackFrame))
        emit currentFrameChanged();
    if (Assign(m_startFrame, result.startFrame))
        emit startFrameChanged();
    if (Assign(m_endFrame, result.endFrame))
        emit endFrameChanged();
    if (Assign(m_totalFrames, result.totalFrames))
        emit totalFramesInFileChanged();
    // The disk capacity enters the recording limits as well, so their signals follow its own.
    if (Assign(m_maxFramesToDisk, result.diskCapacity)) {
        emit maxFramesToRecordToDiskChanged();
        emitCapacityChanged();
    }
    if (Assign(m_drivePresent, result.drivePresent))
        emit drivePresentChanged();
    if (Assign(m_driveRecognized, result.driveRecognized))
        emit driveRecognizedChanged();
    // The camera can report this request over several polls; the flag keeps a second download from
    // starting while the first is in progress.
    if (m_cameraState == REQUEST_AUTO_DOWNLOAD && !m_autoDownloadInProgress)
        startAutoDownload();
}

// Signals the values derived from the memory and disk capacities and the record mode. Call it
// after storing any of these, or bound views keep the old limits.
void SsdTabModel::emitCapacityChanged() {
    emit maxFramesToRecordChanged();
    emit pretriggerMaxFramesToRecordChanged();
    emit maxRecordDurationChanged();
}

// Commands --------------------------------------------------------------------------------------

void SsdTabModel::arm() {
    void* h = connectedHandle();
    if (!h)
        return;
    // A buffer in playback is stopped before the settings are written and the recorder is armed.
    if (m_cameraState == PLAYING || m_cameraState == PAUSED)
        kdwSsdStopBuffer(h);
    setState(ARMING);
    // These three setters store their value even without a camera or when it refuses, so the
    // values are sent again here, before the recording they apply to.
    kdwSetSsdNumFrames(h, m_framesToRecord);
    kdwSetSsdPretriggerFrames(h, m_pretrigger);
    kdwSetSsdSaveName(h, m_filename.toUtf8().constData());
    // With 0 frames to record the last frame is 0, as the subtraction would wrap.
    const uint last = m_framesToRecord > 0 ? m_framesToRecord - 1 : 0;
    kdwSetSsdStartFrame(h, 0);
    kdwSetSsdEndFrame(h, last);
    kdwSsdArm(h);
    // The range was sent above, so only the members and their signals are brought up to date here;
    // setStartFrame and setEndFrame would write it to the camera again.
    setStartFrameValue(0);
    setEndFrameValue(last);
    // Fixed at arming, because ReadPoll uses it when the recording ends to choose between reading
    // the frame count and the disk capacity.
    setFromDisk(m_recordMode == MODE_TO_DISK);
    // Replaces the local ARMING with the state the camera is really in after the call.
    updateTimerHandlerDirect();
}

#define TYX_KDW_SSD_SIMPLE_COMMANDS(X)                                                                       \
    X(disarm, kdwSsdDisarm, DISARMED)                                                                        \
    X(triggerRecording, kdwSsdTrigger, TRIGGERED)                                                            \
    X(pauseRecording, kdwSsdRecordPause, RECORD_PAUSED)                                                      \
    X(resumeRecording, kdwSsdRecordResume, TRIGGERED)                                                        \
    X(format, kdwSsdFormatDrive, FORMATTING)
// Sends the command without looking at its result and shows the expected state at once. If the
// camera did not follow, the next applied poll puts its real state back.
#define X(name, call, local)                                                                                 \
    void SsdTabModel::name() {                                                                               \
        if (void* h = connectedHandle()) {                                                                   \
            call(h);                                                                                         \
            setState(local);                                                                                 \
        }                                                                                                    \
    }
TYX_KDW_SSD_SIMPLE_COMMANDS(X)
#undef X

void SsdTabModel::stopRecording() {
    // No local state is set here: the state on show must still be a recording one when the direct
    // poll runs, since ReadPoll reads the frame count or capacity only on seeing it change from
    // recording to something else.
    if (void* h = connectedHandle()) {
        kdwSsdRecordStop(h);
        updateTimerHandlerDirect();
    }
}

void SsdTabModel::save() {
    if (void* h = connectedHandle()) {
        // The name goes first, as the save that follows uses the name the camera holds.
        kdwSetSsdSaveName(h, m_filename.toUtf8().constData());
        kdwSsdSaveBuffer(h);
        updateTimerHandlerDirect();
    }
}

void SsdTabModel::play() {
    if (void* h = connectedHandle()) {
        // Chosen by m_cameraState, the state last read from the camera, and not by a local state
        // that a command has put on show.
        if (m_cameraState == PAUSED)
            kdwSsdResumeBuffer(h);
        else
            kdwSsdPlayBuffer(h);
        setState(PLAYING);
    }
}

// The commands that leave playback paused on a frame, then read where it stands.
#define TYX_KDW_SSD_PAUSING_COMMANDS(X)                                                                      \
    X(pause, kdwSsdPauseBuffer)                                                                              \
    X(skipForwardToNextFrame, kdwSsdSkipForward)                                                             \
    X(skipBackwardToPreviousFrame, kdwSsdSkipBackward)
// The local state is set before the frame is read, so the paused state is signalled ahead of the
// frame number.
#define X(name, call)                                                                                        \
    void SsdTabModel::name() {                                                                               \
        if (void* h = connectedHandle()) {                                                                   \
            call(h);                                                                                         \
            setState(PAUSED);                                                                                \
            updatePlaybackInfo();                                                                            \
        }                                                                                                    \
    }
TYX_KDW_SSD_PAUSING_COMMANDS(X)
#undef X

void SsdTabModel::skipToFrame(uint frameNumber) {
    // Passes the number on unchecked; setCurrentFrame brings it into range before calling this.
    if (void* h = connectedHandle()) {
        kdwSsdSkipToFrame(h, frameNumber);
        setState(PAUSED);
        updatePlaybackInfo();
    }
}

void SsdTabModel::stop() {
    void* h = connectedHandle();
    if (!h)
        return;
    // Remembered now because setMovieLoaded below clears the member, while the unload and the next
    // state both depend on it.
    const bool loaded = m_movieLoaded;
    kdwSsdStopBuffer(h);
    if (loaded)
        kdwSsdUnload(h);
    // After an unload nothing is left to play, hence DISARMED. Without a loaded movie the
    // recording is still in the camera's memory and can be played again, hence COMPLETE.
    setState(loaded ? DISARMED : COMPLETE);
    setMovieLoaded(false);
    updatePlaybackInfo();
    // Gives back the window that loadMovie put aside to fit the movie. This comes after the
    // unload, since the movie needed the changed window until then.
    if (m_windowChanged) {
        if (const auto controller = this->controller())
            controller->SetWindow(m_savedX, m_savedY, m_savedWidth, m_savedHeight);
        m_windowChanged = false;
    }
}

void SsdTabModel::updatePlaybackInfo() {
    unsigned int frame = 0;
    // An armed camera is not asked for a playback frame. In that case, without a camera, or when
    // the read fails, the frame shown is 0.
    if (m_cameraState != ARMED) {
        if (void* h = connectedHandle(); !h || kdwGetSsdPlaybackFrame(h, &frame) != 0)
            frame = 0;
    }
    m_currentFrame = frame;
    // Signalled even when the number is the same, so a view that moved its own slider is brought
    // back to the frame.
    emit currentFrameChanged();
}

// Setters ---------------------------------------------------------------------------------------

// Unconditional: stored and signalled whatever the camera answers.
#define TYX_KDW_SSD_UNCONDITIONAL(X)                                                                         \
    X(setLoopPlayback, bool, m_loopPlayback, kdwSetSsdLoopPlayback, loopPlaybackChanged)                     \
    X(setAutoPlay, bool, m_autoPlay, kdwSetSsdAutoPlay, autoPlayChanged)                                     \
    X(setAutoSave, bool, m_autoSave, kdwSetSsdAutoSave, autoSaveChanged)                                     \
    X(setPretriggerFramesToRecord, uint, m_pretrigger, kdwSetSsdPretriggerFrames,                            \
      pretriggerFramesToRecordChanged)                                                                       \
    X(setPlaybackRateInHertz, float, m_playbackRate, kdwSetSsdPlaybackRate, playbackRateInHertzChanged)      \
    X(setStartFrame, uint, m_startFrame, kdwSetSsdStartFrame, startFrameChanged)                             \
    X(setEndFrame, uint, m_endFrame, kdwSetSsdEndFrame, endFrameChanged)
// An equal value returns first, which keeps a two-way binding from calling back and forth. Without
// a camera the value is still stored.
#define X(setter, type, member, call, signal)                                                                \
    void SsdTabModel::setter(type value) {                                                                   \
        if (member == value)                                                                                 \
            return;                                                                                          \
        if (void* h = connectedHandle())                                                                     \
            call(h, value);                                                                                  \
        member = value;                                                                                      \
        emit signal();                                                                                       \
    }
TYX_KDW_SSD_UNCONDITIONAL(X)
#undef X

void SsdTabModel::setFramesToRecord(uint frames) {
    if (m_framesToRecord == frames)
        return;
    if (void* h = connectedHandle())
        kdwSetSsdNumFrames(h, frames);
    m_framesToRecord = frames;
    emit framesToRecordChanged();
    // The pretrigger limit depends on the frame count, so it is signalled too; this second signal
    // is why the setter is not in the table above.
    emit pretriggerMaxFramesToRecordChanged();
}

// The name is stored and signalled whatever the camera answers. The temporary UTF-8 bytes live
// until the camera call returns, so the pointer must not be kept beyond it.
void SsdTabModel::setFilename(const QString& name) {
    if (m_filename == name)
        return;
    if (void* h = connectedHandle())
        kdwSetSsdSaveName(h, name.toUtf8().constData());
    m_filename = name;
    emit filenameChanged();
}

// Confirmed: changed only when the camera takes the value; a refusal re-emits the change signal so
// that bound views show the unchanged value again. Without a camera nothing is taken.
#define TYX_KDW_SSD_CONFIRMED(X)                                                                             \
    X(setAutoRearm, bool, m_autoRearm, kdwSetSsdAutoRearm(h, value), autoRearmChanged, )                     \
    X(setAutoDownload, bool, m_autoDownload, kdwSetSsdAutoDownload(h, value), autoDownloadChanged, )         \
    X(setRecordGated, bool, m_recordGated, kdwSetSsdRecordGated(h, value), recordGatedChanged, )             \
    X(setRecordMode, ERECORD_MODE, m_recordMode, kdwSetSsdRecordMode(h, static_cast<unsigned char>(value)),  \
      recordModeChanged, emitCapacityChanged())                                                              \
    X(setRecordType, ERECORD_TYPE, m_recordType, kdwSetSsdRecordType(h, static_cast<unsigned char>(value)),  \
      recordTypeChanged, emit pretriggerMaxFramesToRecordChanged())                                          \
    X(setRecordDuration, QTime, m_recordDuration,                                                            \
      kdwSetSsdRecordDuration(h, value.isValid() ? unsigned(value.msecsSinceStartOfDay()) : 0u),             \
      recordDurationChanged, )
// The call argument is an expression that uses h and value, so the setter must keep these two
// names. The last argument, empty for most settings, runs after the store and before the setting's
// own signal.
#define X(setter, type, member, call, signal, also)                                                          \
    void SsdTabModel::setter(type value) {                                                                   \
        if (member == value)                                                                                 \
            return;                                                                                          \
        void* h = connectedHandle();                                                                         \
        if (!h || (call) != 0) {                                                                             \
            emit signal();                                                                                   \
            return;                                                                                          \
        }                                                                                                    \
        member = value;                                                                                      \
        also;                                                                                                \
        emit signal();                                                                                       \
    }
TYX_KDW_SSD_CONFIRMED(X)
#undef X

void SsdTabModel::setCurrentFrame(uint frame) {
    // A frame past the recording goes to the end frame: with 500 frames and end frame 499, a
    // request for 700 becomes 499.
    const uint target = frame < m_totalFrames ? frame : m_endFrame;
    skipToFrame(target);
    // Overrides the number that skipToFrame has just read back, so the view stays on the frame
    // asked for.
    m_currentFrame = target;
    emit currentFrameChanged();
}

// This and the three setters after it change the model without writing to the camera. They are for
// values the camera already has or has just reported, and they signal only a real change.
void SsdTabModel::setStartFrameValue(uint frame) {
    if (m_startFrame != frame) {
        m_startFrame = frame;
        emit startFrameChanged();
    }
}

void SsdTabModel::setEndFrameValue(uint frame) {
    if (m_endFrame != frame) {
        m_endFrame = frame;
        emit endFrameChanged();
    }
}

void SsdTabModel::setFromDisk(bool fromDisk) {
    if (m_fromDisk != fromDisk) {
        m_fromDisk = fromDisk;
        emit fromDiskChanged();
    }
}

void SsdTabModel::setMovieLoaded(bool loaded) {
    if (m_movieLoaded != loaded) {
        m_movieLoaded = loaded;
        emit movieLoadedChanged();
        // The playback limit differs between a loaded movie and a live recording, so it changes
        // along with the flag.
        emit maxPlaybackRateInHertzChanged();
    }
}

// Settings read ---------------------------------------------------------------------------------

SsdTabModel::SsdSettingsResult
SsdTabModel::ReadSettings(void* h, const tyx::TSharedPtr<tyx::cam::IKDWController>& controller) {
    // Collects the settings without touching the model; applySettings stores them later. Each
    // value is read on its own, so a getter that fails leaves just its own field empty.
    SsdSettingsResult r;
    const auto flag = [h](std::uint32_t (*call)(void*, bool*)) {
        return Read<bool>([&](bool* v) { return call(h, v); });
    };
    const auto count = [h](std::uint32_t (*call)(void*, unsigned int*)) {
        return Read<unsigned int>([&](unsigned int* v) { return call(h, v); });
    };
    r.drivePresent = flag(kdwGetSsdDrivePresent);
    r.driveRecognized = flag(kdwGetSsdDriveRecognized);
    r.loopPlayback = flag(kdwGetSsdLoopPlayback);
    r.autoPlay = flag(kdwGetSsdAutoPlay);
    r.autoSave = flag(kdwGetSsdAutoSave);
    r.state = Read<unsigned char>([h](unsigned char* v) { return kdwGetSsdState(h, v); });
    r.framesToRecord = count(kdwGetSsdNumFrames);
    r.ramCapacity = count(kdwGetSsdMaxNumFrames);
    r.pretrigger = count(kdwGetSsdPretriggerFrames);
    r.playbackRate = Read<float>([h](float* v) { return kdwGetSsdPlaybackRate(h, v); });
    r.startFrame = count(kdwGetSsdStartFrame);
    r.endFrame = count(kdwGetSsdEndFrame);
    r.recordModeAvailable = flag(kdwGetSsdRecordModeAvailable);
    // There may be no controller. The frame rate, the download ability and the window then stay
    // unread, and the direct camera calls go on.
    if (controller) {
        double rate = 0.0;
        if (controller->GetAverageFrameRate(rate))
            r.averageFrameRate = rate;
        r.canDownload = controller->canDownloadSsdMovie();
    }
    if (const auto source =
            Read<unsigned char>([h](unsigned char* v) { return kdwGetFrameSyncSource(h, v); }))
        r.externalSync = *source != 0;
    // The getters below belong to cameras with record modes. If the availability itself could not
    // be read, it counts as absent for this read and they are skipped.
    if (r.recordModeAvailable.value_or(false)) {
        r.recordMode = Read<unsigned char>([h](unsigned char* v) { return kdwGetSsdRecordMode(h, v); });
        r.recordType = Read<unsigned char>([h](unsigned char* v) { return kdwGetSsdRecordType(h, v); });
        r.diskCapacity = count(kdwGetSsdMaxNumFramesDisk);
        r.recordDuration = count(kdwGetSsdRecordDuration);
        r.recordGated = flag(kdwGetSsdRecordGated);
        r.framesAcquired = count(kdwGetSsdNumFramesAcquired);
        r.movieLoaded = flag(kdwGetSsdMovieLoaded);
        r.autoRearm = flag(kdwGetSsdAutoRearm);
        r.autoDownload = flag(kdwGetSsdAutoDownload);
    }
    std::uint16_t x = 0, y = 0, width = 0, height = 0;
    if (controller && controller->GetWindow(x, y, width, height))
        r.windowSize = std::make_pair(width, height);
    // One byte more than the camera is allowed to fill, and zeroed, so the name ends in a NUL even
    // when it takes the full length.
    char name[kSaveNameBytes + 1] = {};
    if (kdwGetSsdSaveName(h, name, kSaveNameBytes) == 0)
        r.saveName = QString::fromUtf8(name, qsizetype(strnlen(name, kSaveNameBytes)));
    // Width and height hold a real window only if GetWindow succeeded, so the rate limits are
    // worked out only then.
    if (r.windowSize) {
        unsigned int clocks = 0;
        double hertz = 0.0;
        // The shortest frame time for this window, in clocks, turned into hertz, is the highest
        // live rate.
        if (kdwCalcMinFrameWidth(h, &clocks, width, height) == 0 &&
            kdwClocksToHertz(h, clocks, &hertz) == 0) {
            r.liveRateLimit = hertz;
            // A loaded movie is bound by the sensor timing as well as the link: at 1920 x 1080
            // with a live limit of 1000 Hz the link's 63.15 applies, with a live limit of 50 Hz
            // that one does.
            r.movieRateLimit = std::min(hertz, MovieRateLimit(width, height));
        }
    }
    return r;
}

void SsdTabModel::refresh() {
    // The handle is taken here and copied into the read, which thus needs no member. Without a
    // connected camera only the base class refreshes.
    void* h = connectedHandle();
    if (!h) {
        PatternTabModel::refresh();
        return;
    }
    startControllerRead(
        m_settingsRead,
        [h](const tyx::TSharedPtr<tyx::cam::IKDWController>& controller) {
            return ReadSettings(h, controller);
        },
        [this](const SsdSettingsResult& result) { applySettings(result); });
}

// Takes over a state from a settings read as applyPoll does, but signals it even when it is
// unchanged, since a refresh brings all views up to date.
void SsdTabModel::applyCameraState(unsigned char byte) {
    m_cameraState = StateOf(byte);
    m_localState = UNKNOWN_STATE_QML_ONLY_NOT_SDK;
    m_canInteract = byte <= REQUEST_AUTO_DOWNLOAD && CanInteractIn(m_cameraState);
    emit canInteractChanged();
    emit stateChanged();
}

// Stores what ReadSettings brought. The order matters: availability comes before the record
// settings that depend on it, and the capacities and mode come before the final check of the frame
// count.
void SsdTabModel::applySettings(const SsdSettingsResult& r) {
// Stores and signals each value that was read, changed or not, unlike Assign, which signals
// changes only.
#define TYX_KDW_SSD_STORE(value, member, signal)                                                             \
    if (value) {                                                                                             \
        member = *value;                                                                                     \
        emit signal();                                                                                       \
    }
    TYX_KDW_SSD_STORE(r.drivePresent, m_drivePresent, drivePresentChanged)
    TYX_KDW_SSD_STORE(r.driveRecognized, m_driveRecognized, driveRecognizedChanged)
    TYX_KDW_SSD_STORE(r.loopPlayback, m_loopPlayback, loopPlaybackChanged)
    TYX_KDW_SSD_STORE(r.autoPlay, m_autoPlay, autoPlayChanged)
    TYX_KDW_SSD_STORE(r.autoSave, m_autoSave, autoSaveChanged)
    if (r.state) {
        applyCameraState(*r.state);
        // A loaded movie comes from the drive, also when it was loaded before this model
        // connected.
        if (m_cameraState == MOVIE_LOADED)
            setFromDisk(true);
    }
    TYX_KDW_SSD_STORE(r.framesToRecord, m_framesToRecord, framesToRecordChanged)
    if (r.ramCapacity) {
        m_maxFramesToMemory = *r.ramCapacity;
        emit maxFramesToRecordToMemoryChanged();
        emitCapacityChanged();
    }
    TYX_KDW_SSD_STORE(r.pretrigger, m_pretrigger, pretriggerFramesToRecordChanged)
    if (m_pretrigger > m_framesToRecord) {
        // A pretrigger count above the frame count cannot be met. With 1000 pretrigger frames and
        // 500 to record it becomes 128, with 50 to record it becomes 50. Only the model changes
        // here; arm sends the count to the camera.
        m_pretrigger = std::min(m_framesToRecord, kPretriggerFallback);
        emit pretriggerFramesToRecordChanged();
    }
    TYX_KDW_SSD_STORE(r.playbackRate, m_playbackRate, playbackRateInHertzChanged)
    if (r.liveRateLimit) {
        m_liveRateLimit = float(*r.liveRateLimit);
        emit maxPlaybackRateInHertzChanged();
    }
    if (r.movieRateLimit) {
        m_movieRateLimit = float(*r.movieRateLimit);
        emit maxPlaybackRateInHertzChanged();
    }
    // A name that is empty or could not be read is replaced, so the field always shows something.
    m_filename = r.saveName && !r.saveName->isEmpty() ? *r.saveName : tr("Untitled");
    emit filenameChanged();
    TYX_KDW_SSD_STORE(r.startFrame, m_startFrame, startFrameChanged)
    TYX_KDW_SSD_STORE(r.endFrame, m_endFrame, endFrameChanged)
#undef TYX_KDW_SSD_STORE
    if (r.windowSize && (m_windowWidth != r.windowSize->first || m_windowHeight != r.windowSize->second)) {
        m_windowWidth = r.windowSize->first;
        m_windowHeight = r.windowSize->second;
        emit windowSizeChanged();
    }
    // Stored before the block below, which tests the member. If this read failed, the earlier
    // answer about the camera still decides.
    if (Assign(m_recordModeAvailable, r.recordModeAvailable))
        emit recordModeAvailableChanged();

    // The values to apply are gathered first, from the camera or from fixed defaults, so that one
    // set of comparisons and signals serves both cases. One left empty changes nothing.
    std::optional<ERECORD_MODE> mode;
    std::optional<ERECORD_TYPE> type;
    std::optional<QTime> duration;
    std::optional<unsigned int> disk = r.diskCapacity;
    std::optional<bool> gated = r.recordGated, loaded = r.movieLoaded, rearm = r.autoRearm,
                        download = r.autoDownload;
    if (m_recordModeAvailable) {
        if (r.recordMode)
            mode = *r.recordMode == MODE_TO_DISK ? MODE_TO_DISK : MODE_TO_MEMORY;
        // A byte beyond the last known type is ignored and the current type stays, where an
        // unknown mode byte above is taken as memory.
        if (r.recordType && *r.recordType <= TYPE_START_STOP)
            type = ERECORD_TYPE(*r.recordType);
        // In milliseconds, held to the last one of a day because QTime would wrap to the start.
        if (r.recordDuration)
            duration = QTime(0, 0).addMSecs(int(std::min<unsigned int>(*r.recordDuration, 86399999u)));
    } else {
        // A camera without record modes records to memory, by frame count, without gating.
        mode = MODE_TO_MEMORY;
        type = TYPE_NUM_FRAMES;
        duration = QTime(0, 0);
        // Without record modes there is no recording straight to disk, so the capacity for it is
        // 0.
        disk = 0u;
        gated = loaded = rearm = download = false;
    }
    // The mode decides which capacity limits a recording, so the limits are signalled along with
    // it.
    if (Assign(m_recordMode, mode)) {
        emitCapacityChanged();
        emit recordModeChanged();
    }
    if (Assign(m_recordType, type)) {
        emit pretriggerMaxFramesToRecordChanged();
        emit recordTypeChanged();
    }
    if (Assign(m_recordGated, gated))
        emit recordGatedChanged();
    if (Assign(m_recordDuration, duration))
        emit recordDurationChanged();
    if (Assign(m_maxFramesToDisk, disk)) {
        emit maxFramesToRecordToDiskChanged();
        emitCapacityChanged();
    }
    if (m_recordModeAvailable) {
        // The camera reports how many frames it acquired, whatever its state.
        if (Assign(m_totalFrames, r.framesAcquired))
            emit totalFramesInFileChanged();
    } else if (m_cameraState == COMPLETE || m_cameraState == PLAYING || m_cameraState == PAUSED) {
        // Without that counter the requested frame count stands for the length, and only in the
        // states where a finished recording is in memory.
        if (Assign(m_totalFrames, std::optional<uint>(m_framesToRecord)))
            emit totalFramesInFileChanged();
    }
    if (loaded)
        setMovieLoaded(*loaded);
    if (Assign(m_autoRearm, rearm))
        emit autoRearmChanged();
    if (Assign(m_autoDownload, download))
        emit autoDownloadChanged();
    if (Assign(m_externalSync, r.externalSync)) {
        emit externalSyncChanged();
        // Signalled for the sync source and again for the frame rate below, so the longest
        // duration is read anew after either changes.
        emit maxRecordDurationChanged();
    }
    if (Assign(m_averageFrameRate, r.averageFrameRate)) {
        emit averageFrameRateChanged();
        emit maxRecordDurationChanged();
    }
    if (Assign(m_canDownload, r.canDownload))
        emit canDownloadChanged();
    // Comes last because the limit rests on the mode and capacities stored above. With a limit of
    // 8000 a stored count of 10000 becomes 8000, and the pretrigger limit that follows from it is
    // signalled too.
    if (m_framesToRecord > maxFramesToRecord()) {
        m_framesToRecord = maxFramesToRecord();
        emit framesToRecordChanged();
        emit pretriggerMaxFramesToRecordChanged();
    }
}

// Movies ----------------------------------------------------------------------------------------

void SsdTabModel::loadAndViewFiles() {
    void* h = connectedHandle();
    // One listing at a time; a second request while one runs is ignored, as the first will fill
    // the list anyway.
    if (!h || m_listRead.running())
        return;
    m_listRead.start(
        [h] {
            FileListingLoadResult r;
            r.count = Read<unsigned int>([h](unsigned int* v) { return kdwGetSsdMovieCount(h, v); });
            // If the count could not be read the loop does not run, and the list comes out empty.
            for (unsigned int i = 0; r.count && i < *r.count; ++i) {
                SListedMovie movie;
                // The index is kept with the record because unreadable movies are skipped: if
                // movie 1 of 0, 1 and 2 fails, the list's second row holds index 2.
                movie.index = int(i);
                if (kdwGetSsdMovieInfo(h, i, &movie.info) == 0)
                    r.movies.push_back(movie);
            }
            r.totalSpace = Read<long long>([h](long long* v) { return kdwGetSsdDriveSpaceTotal(h, v); });
            r.freeSpace = Read<long long>([h](long long* v) { return kdwGetSsdDriveSpaceFree(h, v); });
            r.usedSpace = Read<long long>([h](long long* v) { return kdwGetSsdDriveSpaceUsed(h, v); });
            return r;
        },
        [this](const FileListingLoadResult& result) { applyListing(result); });
    // Signalled after the start, so a view that asks now finds the read running.
    emit fileListLoadingChanged();
}

void SsdTabModel::applyListing(const FileListingLoadResult& r) {
    // The list is rebuilt from nothing, so a selection made in the old rows does not carry over.
    m_fileList->removeAll();
    for (const SListedMovie& movie : r.movies)
        m_fileList->append(new SsdMovieFileInfoModel(movie.index, movie.info, this));
    emit fileListModelChanged();
    const auto text = [](const std::optional<long long>& bytes) {
        // A space that could not be read shows as unknown, which keeps it apart from a real 0,
        // shown as 0.00 bytes.
        return bytes ? convertBytesToHumanReadable(*bytes) : tr("Unknown", "disk drive space");
    };
    m_totalSpace = text(r.totalSpace);
    emit totalSpaceChanged();
    m_freeSpace = text(r.freeSpace);
    emit freeSpaceChanged();
    m_usedSpace = text(r.usedSpace);
    emit usedSpaceChanged();
    emit fileListLoadingChanged();
}

void SsdTabModel::loadMovie(SsdMovieFileInfoModel* info) {
    void* h = connectedHandle();
    if (!h || !info || m_loadRead.running())
        return;
    // Shown before the camera is asked for anything. If a step below gives up early, the next
    // applied poll replaces it with the camera's state.
    setState(LOADING);
    unsigned short x = 0, y = 0, width = 0, height = 0;
    if (kdwGetWindow(h, 0, &x, &y, &width, &height) != 0)
        return;
    // The height from the model leaves out the extra recorded row, so it compares directly with
    // the window's height.
    const auto movieWidth = static_cast<unsigned short>(info->width());
    const auto movieHeight = static_cast<unsigned short>(info->height());
    if (movieWidth != width || movieHeight != height) {
        // Only the first change saves the window. When a 640 x 480 movie is loaded from a 1920 x
        // 1080 window and a second movie follows without a stop between them, stop still returns
        // to 1920 x 1080.
        if (!m_windowChanged) {
            m_savedX = x;
            m_savedY = y;
            m_savedWidth = width;
            m_savedHeight = height;
            m_windowChanged = true;
        }
        const auto controller = this->controller();
        if (!controller || !controller->SetWindow(0, 0, movieWidth, movieHeight))
            return;
    }
    m_loadedMovieName = info->name();
    m_loadedMovieNumber = info->number();
    // The camera's own index of the movie, which its list position need not be.
    const int index = info->index();
    // The read gets copies of the handle and the index and not the info object, since a new
    // listing may replace the list's rows while the load is under way.
    m_loadRead.start(
        [h, index] {
            FileLoadResult r;
            // The result is kept but does not end the read: the frame numbers are fetched either
            // way, so the model shows what the camera holds after a failed load too.
            r.loaded = kdwSsdLoadMovie(h, index) == 0;
            r.playbackFrame =
                Read<unsigned int>([h](unsigned int* v) { return kdwGetSsdPlaybackFrame(h, v); });
            r.startFrame = Read<unsigned int>([h](unsigned int* v) { return kdwGetSsdStartFrame(h, v); });
            r.endFrame = Read<unsigned int>([h](unsigned int* v) { return kdwGetSsdEndFrame(h, v); });
            r.framesAcquired =
                Read<unsigned int>([h](unsigned int* v) { return kdwGetSsdNumFramesAcquired(h, v); });
            return r;
        },
        [this](const FileLoadResult& result) { applyLoad(result); });
}

void SsdTabModel::applyLoad(const FileLoadResult& r) {
#define TYX_KDW_SSD_TAKE(value, member, signal)                                                              \
    if (value) {                                                                                             \
        member = *value;                                                                                     \
        emit signal();                                                                                       \
    }
    TYX_KDW_SSD_TAKE(r.playbackFrame, m_currentFrame, currentFrameChanged)
    TYX_KDW_SSD_TAKE(r.startFrame, m_startFrame, startFrameChanged)
    TYX_KDW_SSD_TAKE(r.endFrame, m_endFrame, endFrameChanged)
    TYX_KDW_SSD_TAKE(r.framesAcquired, m_totalFrames, totalFramesInFileChanged)
#undef TYX_KDW_SSD_TAKE
    setFromDisk(true);
    // Only a load the camera accepted counts as a loaded movie, which later makes stop unload it.
    if (r.loaded) {
        setMovieLoaded(true);
        emit didLoadMovie();
    }
    // Ends the LOADING state with what the camera now reports, whether the load worked or not.
    updateTimerHandlerDirect();
}
