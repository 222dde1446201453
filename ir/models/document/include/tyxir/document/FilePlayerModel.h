#pragma once
// FilePlayerModel, the playback control of one file document for QML: it opens and closes the
// document's file, plays at a signed speed, steps, jumps and holds the play bounds and the loop
// flag. It does no file work itself: every action is a command posted to the document's worker,
// whose queued reports land in the private slots. The pace of playback is kept here by a GUI
// timer whose every timeout posts one newest-only frame tick.
//
// A child of its DocumentModel, which creates it in its constructor.
#include "tyxir/Export.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

class DocumentModel;
class DocumentModelWorker;

class TYXIR_EXPORT FilePlayerModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(unsigned int frameNumber READ frameNumber WRITE jumpTo NOTIFY frameNumberChanged)
    Q_PROPERTY(unsigned int boundStart READ boundStart WRITE setBoundStart NOTIFY boundStartChanged)
    Q_PROPERTY(unsigned int boundEnd READ boundEnd WRITE setBoundEnd NOTIFY boundEndChanged)
    Q_PROPERTY(unsigned int numFrames READ numFrames NOTIFY numFramesChanged)
    Q_PROPERTY(int playSpeed READ playSpeed WRITE setPlaySpeed NOTIFY playSpeedChanged)
    Q_PROPERTY(bool loopPlayback READ loopPlayback WRITE setLoopPlayback NOTIFY loopPlaybackChanged)
    Q_PROPERTY(float targetDisplayRate READ targetDisplayRate WRITE setTargetDisplayRate NOTIFY
                   targetDisplayRateChanged)
    Q_PROPERTY(bool opened READ opened NOTIFY openedChanged)
    Q_PROPERTY(QString filename READ filename NOTIFY openedChanged)
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
    Q_PROPERTY(QString openError READ openError NOTIFY openFailed)

public:
    explicit FilePlayerModel(DocumentModel* document);
    ~FilePlayerModel() override;

    unsigned int frameNumber() const { return m_frameNumber; }
    unsigned int boundStart() const { return m_boundStart; }
    void setBoundStart(unsigned int value);
    unsigned int boundEnd() const { return m_boundEnd; }
    // Clamped to the last frame; with no frames at all the end stays 0.
    void setBoundEnd(unsigned int value);
    // The worker's frame count of the open source.
    unsigned int numFrames() const;
    int playSpeed() const { return m_playSpeed; }
    void setPlaySpeed(int speed);
    bool loopPlayback() const { return m_loopPlayback; }
    void setLoopPlayback(bool loop);
    float targetDisplayRate() const { return m_targetDisplayRate; }
    // A rate that is not a positive number is refused: the tick interval divides by it.
    void setTargetDisplayRate(float rate);
    bool opened() const { return m_opened; }
    // The argument of the last open, as given.
    QString filename() const { return m_filename; }
    bool opening() const { return m_opening; }
    // Why the last open failed, as the file libraries logged it, one line each; empty when they
    // said nothing. Set when openFailed() is emitted.
    QString openError() const { return m_openError; }
    // The pace of the tick timer, for the document's tests and views.
    int tickInterval() const { return m_timer.interval(); }
    bool ticking() const { return m_timer.isActive(); }

    // Only +1 and -1 step; any other direction does nothing at all.
    Q_INVOKABLE void step(int dir);
    Q_INVOKABLE void jumpTo(unsigned int frameNumber);
    Q_INVOKABLE void jumpToFirst();
    Q_INVOKABLE void jumpToLast();
    Q_INVOKABLE void open(QString fname);
    Q_INVOKABLE void close();

    DocumentModelWorker* worker() const;
    DocumentModel* document() const;

signals:
    void frameNumberChanged();
    void boundStartChanged();
    void boundEndChanged();
    void numFramesChanged();
    void playSpeedChanged();
    void loopPlaybackChanged();
    void targetDisplayRateChanged();
    void openedChanged();
    void openingChanged();
    void openFailed();

private slots:
    void timeoutTimer();
    void stoppedWorker();
    void frameNumberChangedWorker(uint32_t value);
    void initPlayBoundsWorker(uint32_t start, uint32_t end);
    void openedWorker();
    void closedWorker();
    void openFailedWorker();
    void openFailedReasonWorker(QString reason);

private:
    // Stores the speed, tells the worker and starts or stops the timer to match.
    void ApplySpeed(int speed);
    void SendBounds();

    std::int32_t m_playSpeed = 0;
    std::uint32_t m_frameNumber = 0;
    std::uint32_t m_boundStart = 0;
    std::uint32_t m_boundEnd = 0;
    bool m_loopPlayback = true;
    QTimer m_timer;
    float m_targetDisplayRate = 16.0f;
    bool m_opened = false;
    QString m_filename;
    bool m_opening = false;
    QString m_openError;
};
