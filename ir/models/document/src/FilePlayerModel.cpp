// The file player: the tick timer, the playback commands, the bounds and the open/close protocol.
#include "tyxir/document/FilePlayerModel.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"

#include "tyx/Path.h"

#include <QPicture>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// 1000 / rate, halves away from zero; the rate is positive.
int IntervalFor(float rate) {
    // A rate of 30 gives 33.33 and thus 33 ms; 400 gives 2.5 and thus 3 ms.
    return static_cast<int>(std::lround(1000.0f / rate));
}

} // namespace

// The document becomes the QObject parent: it owns the player and is what document() returns. Its
// worker must already exist, because the connections below use it.
FilePlayerModel::FilePlayerModel(DocumentModel* document) : QObject(document) {
    // Registering the pointer type by name lets queued connections carry it as a signal argument.
    qRegisterMetaType<QPicture*>("QPicture*");
    m_timer.setSingleShot(false);
    m_timer.setInterval(IntervalFor(m_targetDisplayRate));

    DocumentModelWorker* w = worker();
    connect(&m_timer, &QTimer::timeout, this, &FilePlayerModel::timeoutTimer);
    connect(w, &DocumentModelWorker::stopped, this, &FilePlayerModel::stoppedWorker);
    connect(w, &DocumentModelWorker::frameNumberChanged, this, &FilePlayerModel::frameNumberChangedWorker);
    connect(w, &DocumentModelWorker::initPlayBounds, this, &FilePlayerModel::initPlayBoundsWorker);
    connect(w, &DocumentModelWorker::opened, this, &FilePlayerModel::openedWorker);
    connect(w, &DocumentModelWorker::closed, this, &FilePlayerModel::closedWorker);
    connect(w, &DocumentModelWorker::openFailedReason, this, &FilePlayerModel::openFailedReasonWorker);
    connect(w, &DocumentModelWorker::openFailed, this, &FilePlayerModel::openFailedWorker);
}

FilePlayerModel::~FilePlayerModel() = default;

// The cast holds only while the parent is the DocumentModel given at construction, so the player
// must not be moved to another parent.
DocumentModel* FilePlayerModel::document() const {
    return static_cast<DocumentModel*>(parent());
}

DocumentModelWorker* FilePlayerModel::worker() const {
    return document()->worker();
}

unsigned int FilePlayerModel::numFrames() const {
    return worker()->numFrames();
}

// Sets the speed without comparing it to the old one; callers do that. Any speed other than zero,
// negative ones included, runs the timer.
void FilePlayerModel::ApplySpeed(int speed) {
    m_playSpeed = speed;
    emit playSpeedChanged();
    worker()->Play(speed);
    if (speed != 0)
        m_timer.start();
    else
        m_timer.stop();
}

void FilePlayerModel::setPlaySpeed(int speed) {
    if (speed == m_playSpeed)
        return;
    ApplySpeed(speed);
}

void FilePlayerModel::setTargetDisplayRate(float rate) {
    // Also refuses NaN, which compares false with everything.
    if (!(rate > 0.0f) || rate == m_targetDisplayRate)
        return;
    m_targetDisplayRate = rate;
    emit targetDisplayRateChanged();
    // On a running timer the new interval applies at once, so playback need not be restarted.
    m_timer.setInterval(IntervalFor(rate));
}

// A tick only queues a request with the worker. The frame number moves when the worker reports it
// through frameNumberChangedWorker.
void FilePlayerModel::timeoutTimer() {
    worker()->QueueTick();
}

void FilePlayerModel::step(int dir) {
    // The worker ignores other directions; stopping the timer for them would leave the speed
    // showing playback that no longer runs.
    if (dir != 1 && dir != -1)
        return;
    // Only the ticking ends here. m_playSpeed keeps its value until a report such as stoppedWorker
    // sets it to zero, and the jumps below work the same way.
    m_timer.stop();
    worker()->Step(dir);
}

void FilePlayerModel::jumpTo(unsigned int frameNumber) {
    m_timer.stop();
    worker()->JumpTo(frameNumber);
}

void FilePlayerModel::jumpToFirst() {
    m_timer.stop();
    worker()->JumpToFirst();
}

void FilePlayerModel::jumpToLast() {
    m_timer.stop();
    worker()->JumpToLast();
}

// The worker gets both bounds and the loop flag together, so a setter must store its value before
// calling this.
void FilePlayerModel::SendBounds() {
    worker()->SetBounds(m_boundStart, m_boundEnd, m_loopPlayback);
}

void FilePlayerModel::setBoundStart(unsigned int value) {
    // A start past the end is pulled back to it: with the end at 50, asking for 80 gives 50.
    const std::uint32_t start = std::min<std::uint32_t>(value, m_boundEnd);
    if (start == m_boundStart)
        return;
    m_boundStart = start;
    emit boundStartChanged();
    SendBounds();
}

void FilePlayerModel::setBoundEnd(unsigned int value) {
    // Raised to the start first, then cut to the last frame. With 100 frames and the start at 20,
    // asking for 10 gives 20 and asking for 500 gives 99.
    std::uint32_t end = std::max<std::uint32_t>(value, m_boundStart);
    const unsigned int frames = numFrames();
    // With no frames numFrames - 1 would wrap to the largest frame number.
    if (frames == 0)
        end = 0;
    else if (end >= frames)
        end = frames - 1;
    if (end == m_boundEnd)
        return;
    m_boundEnd = end;
    emit boundEndChanged();
    SendBounds();
}

void FilePlayerModel::setLoopPlayback(bool loop) {
    if (loop == m_loopPlayback)
        return;
    m_loopPlayback = loop;
    emit loopPlaybackChanged();
    SendBounds();
}

void FilePlayerModel::open(QString fname) {
    m_filename = fname;
    m_opening = true;
    emit openingChanged();

    // Items of the high-speed recorder and of the movie service pass as they are; anything else
    // is a URL as a file dialog gives it.
    QString path = fname;
    if (!fname.startsWith(QStringLiteral("xvor://")) && !fname.startsWith(QStringLiteral("mat://")))
        path = QUrl(fname, QUrl::TolerantMode).toLocalFile();
    worker()->Open(path);

    DocumentModel* doc = document();
    // A version 5 UUID is computed from its name, so opening the same path again gives the
    // document the same id.
    doc->setUuid(QUuid::createUuidV5(DocumentModel::uuidNamespace, path.toUtf8()));
    const QByteArray utf8 = path.toUtf8();
    const tyx::CString file = tyx::path::GetFilename(tyx::CString(utf8.constData()));
    doc->setModuleName(QString::fromUtf8(file.c_str()));
    emit doc->nameChanged();
}

// Only asks the worker; the opened state and the timer change when closedWorker runs.
void FilePlayerModel::close() {
    worker()->Close();
}

// A file with more than one frame starts playing at speed 1, while a single frame or an empty file
// stays at 0. An unchanged speed sends no command.
void FilePlayerModel::openedWorker() {
    const int wanted = numFrames() > 1 ? 1 : 0;
    if (m_playSpeed != wanted)
        ApplySpeed(wanted);
    m_opening = false;
    m_opened = true;
    emit openingChanged();
    emit openedChanged();
}

void FilePlayerModel::openFailedWorker() {
    m_opening = false;
    emit openingChanged();
    emit openFailed();
}

// Stored without a signal of its own, so the reason has to arrive before openFailed for a handler
// of that signal to read it.
void FilePlayerModel::openFailedReasonWorker(QString reason) {
    m_openError = reason;
}

void FilePlayerModel::closedWorker() {
    m_opened = false;
    emit openedChanged();
    // A closed document has nothing to tick through; the speed says so too.
    m_timer.stop();
    if (m_playSpeed != 0) {
        m_playSpeed = 0;
        emit playSpeedChanged();
    }
}

// The worker has already stopped, so the speed is cleared directly; ApplySpeed would send it
// another Play command.
void FilePlayerModel::stoppedWorker() {
    if (m_playSpeed == 0)
        return;
    m_playSpeed = 0;
    emit playSpeedChanged();
    m_timer.stop();
}

void FilePlayerModel::frameNumberChangedWorker(uint32_t value) {
    if (value == m_frameNumber)
        return;
    m_frameNumber = value;
    emit frameNumberChanged();
}

// Takes the worker's bounds as they are and does not send them back. numFramesChanged goes out
// every time because the count is read from the worker and no old value is kept here to compare
// with.
void FilePlayerModel::initPlayBoundsWorker(uint32_t start, uint32_t end) {
    emit numFramesChanged();
    if (start != m_boundStart) {
        m_boundStart = start;
        emit boundStartChanged();
    }
    if (end != m_boundEnd) {
        m_boundEnd = end;
        emit boundEndChanged();
    }
}
