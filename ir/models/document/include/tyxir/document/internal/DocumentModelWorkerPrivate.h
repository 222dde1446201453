#pragma once
// The state of DocumentModelWorker, kept out of its public header: the pipeline and every member
// of playback, rendering, the source, the workspace, the filter chain, the plots and the export.
// Only the worker's own sources (and the tests, through their probe) include it.
#include "tyxir/document/DocumentModelWorker.h"

#include "tyxir/export/QMTFileSystem.h"

#include <QImage>
#include <QRecursiveMutex>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// One text field of a frame-information entry as the worker last converted it for the models.
struct SFrameInfoText {
    tyx::CString source;
    QString text;
    bool converted = false;
};

struct DocumentModelWorker::SPrivate {
    // Builds the pipeline with the worker as both of its listeners, the pool and the post gate.
    explicit SPrivate(DocumentModelWorker* worker);

    // Held around every read and write of the "recordCount" setting by any worker, so that a
    // reservation of numbers is atomic across documents.
    static QRecursiveMutex mRecordCountMutex;

    // Declared first so that it goes last.
    tyx::ir::CPipeline m_pipeline;
    // Playback.
    std::int32_t m_playSpeed = 0;
    std::uint32_t m_frameNumber = 0;
    std::uint32_t m_boundStart = 0;
    std::uint32_t m_boundEnd = 0;
    bool m_loopPlayback = true;
    std::int8_t m_activePreset = -1;
    tyx::SPoint m_cursor;
    // Rendering. The pool is deleted by DestroyWhenIdle in the destructor, or later by the last
    // bitmap that comes home; m_renderedImage gives its bitmap back as the members go.
    ImageQueue* m_imageQueue = nullptr;
    QImage m_renderedImage;
    std::uint32_t m_announcedWidth = 0xFFFFFFFFu;
    std::uint32_t m_announcedHeight = 0xFFFFFFFFu;
    bool m_firstTickPending = true;
    std::uint64_t m_tickCounter = 0;
    // Written on the calling thread, read on the worker's.
    std::atomic<bool> m_isLive{false};
    std::atomic<bool> m_autoSaveWorkspace{false};
    std::atomic<unsigned int> m_numFrames{0};
    // The source. The package stays open until Close, even when its main file failed.
    std::unique_ptr<CQMTFileSystem> m_package;
    // Closed first thing in the destructor (DocumentModelWorkerPostGate).
    std::shared_ptr<DocumentModelWorkerPostGate> m_postGate;
    // The controller the autofocus delegates were added to, so that they can be removed from it.
    tyx::TSharedPtr<tyx::cam::IController> m_autoFocusController;
    tyx::CString m_documentDirectory;
    bool m_canStoreWorkspace = true;
    bool m_canSuperframe = false;
    bool m_canUseAllFilters = false;
    // The workspace.
    std::atomic<bool> m_saveRequested{false};
    tyx::CString m_savedWorkspace;
    // The workspace writer's buffer and kept parts (WorkspaceDocument.cpp).
    std::shared_ptr<SWorkspaceTextCache> m_workspaceCache;
    bool m_workspaceDirty = true;
    // A workspace save after ROI point edits waits in the queue.
    bool m_roiSavePending = false;
    tyx::CString m_paletteName;
    double m_viewZoom = 0.0;
    QPointF m_viewPan;
    bool m_viewHFlip = false;
    bool m_viewVFlip = false;
    std::int32_t m_viewAngle = 0;
    bool m_viewSettingsPending = false;
    // The filter chain.
    std::int32_t m_filterStatus = 0;
    std::atomic<std::int32_t> m_filterBusyCount{0};
    bool m_filtersActive = false;
    // Plots fed after every tick, worker thread only.
    QList<LineProfileDataPtr> m_lineProfiles;
    QList<TemporalPlotDataPtr> m_temporalPlots;
    QList<HistogramDataPtr> m_histograms;
    // The frame information last sent, by entry (name, value, type, unit): a text that repeats
    // from frame to frame, as names, types and units do, is shared rather than converted again.
    std::vector<std::array<SFrameInfoText, 4>> m_frameInfoTexts;
    // Export.
    std::atomic<bool> m_isExporting{false};
    std::atomic<bool> m_exportAbort{false};
    // The extension an extraction gives its new file, noted when a file opens: the overwrite
    // check reads it on the GUI thread, which must not read the pipeline.
    mutable std::mutex m_extractExtensionLock;
    tyx::CString m_extractExtension;
};
