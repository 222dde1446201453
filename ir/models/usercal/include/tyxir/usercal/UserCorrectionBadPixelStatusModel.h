#pragma once
// UserCorrectionBadPixelStatusModel, one preset's entry in the user NUC wizard: what QML shows of
// the preset's progress (its wizard state, the frames acquired so far) and the bad-pixel counts of
// the last computation, and what the wizard keeps of the preset during a run: its three
// acquisitions and the copy of the correction in force when the run started.
//
// Threads: `curFrame` is advanced by the acquisition on a pool thread and read on the GUI thread;
// `results` are written on the document's worker during a computation and read on the GUI thread
// once the wizard has announced them. Everything else is GUI-thread only; the wizard never frees
// an entry's memory while a task of its own uses it.
#include "tyxir/Export.h"

#include "tyx/SharedPtr.h"
#include "tyx/ir/AcquireBuffers.h"
#include "tyx/ir/Nuc.h"
#include "tyx/reduce/CorrectionReduceObject.h"

#include <QObject>

#include <atomic>
#include <cstdint>

class TYXIR_EXPORT UserCorrectionBadPixelStatusModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int preset READ preset CONSTANT)
    Q_PROPERTY(uint numBadPixels READ numBadPixels NOTIFY numBadPixelsDetectedChanged)
    Q_PROPERTY(uint numNewBadPixels READ numNewBadPixels NOTIFY numBadPixelsDetectedChanged)
    Q_PROPERTY(uint numExistingBadPixels READ numExistingBadPixels NOTIFY numBadPixelsDetectedChanged)
    Q_PROPERTY(uint numFactoryBadPixels READ numFactoryBadPixels NOTIFY numBadPixelsDetectedChanged)
    Q_PROPERTY(uint numPixelsAboveGainMax READ numPixelsAboveGainMax NOTIFY numBadPixelsDetectedChanged)
    Q_PROPERTY(uint numPixelsBelowGainMin READ numPixelsBelowGainMin NOTIFY numBadPixelsDetectedChanged)
    Q_PROPERTY(uint numPixelsAboveADMaxSrc1 READ numPixelsAboveADMaxSrc1 NOTIFY numBadPixelsDetectedChanged)
    Q_PROPERTY(uint numPixelsBelowADMinSrc1 READ numPixelsBelowADMinSrc1 NOTIFY numBadPixelsDetectedChanged)
    Q_PROPERTY(uint numPixelsAboveADMaxSrc2 READ numPixelsAboveADMaxSrc2 NOTIFY numBadPixelsDetectedChanged)
    Q_PROPERTY(uint numPixelsBelowADMinSrc2 READ numPixelsBelowADMinSrc2 NOTIFY numBadPixelsDetectedChanged)
    Q_PROPERTY(uint numTwinklingPixels READ numTwinklingPixels NOTIFY numBadPixelsDetectedChanged)
    Q_PROPERTY(int nucState READ nucState NOTIFY nucStateChanged)
    Q_PROPERTY(uint curFrame READ curFrameValue NOTIFY curFrameChanged)

public:
    using Buffer = tyx::ir::CCorrectionAcquireBuffer;

    UserCorrectionBadPixelStatusModel(QObject* parent, int preset);
    ~UserCorrectionBadPixelStatusModel() override;

    int preset() const { return m_preset; }
    uint numBadPixels() const { return results.numBadPixels; }
    uint numNewBadPixels() const { return results.numNewBadPixels; }
    uint numExistingBadPixels() const { return results.numExistingBadPixels; }
    uint numFactoryBadPixels() const { return results.numFactoryBadPixels; }
    uint numPixelsAboveGainMax() const { return results.numPixelsAboveGainMax; }
    uint numPixelsBelowGainMin() const { return results.numPixelsBelowGainMin; }
    uint numPixelsAboveADMaxSrc1() const { return results.numPixelsAboveADMaxSrc1; }
    uint numPixelsBelowADMinSrc1() const { return results.numPixelsBelowADMinSrc1; }
    uint numPixelsAboveADMaxSrc2() const { return results.numPixelsAboveADMaxSrc2; }
    uint numPixelsBelowADMinSrc2() const { return results.numPixelsBelowADMinSrc2; }
    uint numTwinklingPixels() const { return results.numTwinklingPixels; }
    int nucState() const { return m_nucState; }
    uint curFrameValue() const { return curFrame.load(); }

    // Changes the state and notifies only when it differs.
    void setNucState(int state);
    // Drops the correction backup and deletes the three buffers; the counts, the state and the
    // frame counter stay, so a finished run's figures remain readable. A second call finds
    // nothing to release.
    void FreeMemory();

    // The wizard's direct access.
    tyx::ir::SBadPixelResults results;
    tyx::TSharedPtr<tyx::reduce::CCorrectionReduceObject> correctionBackup;
    Buffer* sourceOneBuffer = nullptr;
    Buffer* sourceTwoBuffer = nullptr;
    Buffer* twinklerBuffer = nullptr;
    // Atomic: the acquisition advances it on its pool thread.
    std::atomic<std::uint32_t> curFrame{0};

signals:
    void numBadPixelsDetectedChanged();
    void nucStateChanged();
    void curFrameChanged();

private:
    const int m_preset;
    int m_nucState = 0;
};
