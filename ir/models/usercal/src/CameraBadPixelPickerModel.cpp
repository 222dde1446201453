// The camera bad-pixel picker: bindings, the switch with its download, the toggle and the
// accept with its upload.
#include "tyxir/usercal/CameraBadPixelPickerModel.h"

#include "CameraBadPixelLists.h"

#include "tyxir/document/DocumentCommands.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/imageview/RoiImageView.h"
#include "tyxir/live/RealtimeModel.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent>

#include <optional>

// What the last download brought: the camera and the target it came from, its tables and the
// list the user edits. Uploads and real-time picks go to these tables.
struct CameraBadPixelPickerModel::SSession {
    // Kept with the tables so that edits go to the camera they were read from, even if the
    // document has another controller by then.
    tyx::TSharedPtr<tyx::cam::IController> camera;
    std::vector<tyx::ir::usercal::SCameraTable> tables;
    tyx::ir::usercal::ShownPixels shown;
};

namespace {

// Gives an empty pointer unless the document is live and has commands, so the callers need to test
// only the controller.
tyx::TSharedPtr<tyx::cam::IController> ControllerOf(const DocumentModel* document) {
    if (!document || !document->isLive() || !document->commands())
        return {};
    return document->commands()->controller();
}

// Runs job on the global pool and done with its result on the model's thread. The watcher is the
// model's child, so a model destroyed first never sees the result; the job still ends.
template <typename Job, typename Done> void RunOnPool(QObject* model, Job job, Done done) {
    using Result = decltype(job());
    auto* watcher = new QFutureWatcher<Result>(model);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, model, [watcher, done = std::move(done)] {
        // The watcher is still sending its signal here, so it is deleted later from the event
        // loop; its result stays readable on the next line.
        watcher->deleteLater();
        done(watcher->result());
    });
    // The future is set last, after the signal is connected, so that even a job that ends at once
    // is reported.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), std::move(job)));
}

} // namespace

CameraBadPixelPickerModel::CameraBadPixelPickerModel(QObject* parent) : QObject(parent) {}

// Hands the view's picker back so that another picker can take it. Pending edits are not uploaded
// and no enabledChanged is sent.
CameraBadPixelPickerModel::~CameraBadPixelPickerModel() {
    releasePicker();
}

void CameraBadPixelPickerModel::setDocumentModel(DocumentModel* document) {
    if (document == m_document)
        return;
    if (m_document) {
        // The document and its realtime model are separate senders, and both must be disconnected,
        // or the old document would go on driving this model.
        disconnect(m_document, nullptr, this, nullptr);
        if (m_document->realtime())
            disconnect(m_document->realtime(), nullptr, this, nullptr);
    }
    m_document = document;
    if (m_document) {
        connect(m_document, &DocumentModel::activePresetChanged, this,
                &CameraBadPixelPickerModel::activePresetChangedDocumentModel);
        if (m_document->realtime())
            connect(m_document->realtime(), &RealtimeModel::connectedChanged, this,
                    &CameraBadPixelPickerModel::connectedDocumentModel);
    }
    emit documentModelChanged();
    emit supportedChanged();
    emit factoryBplSupportedChanged();
}

void CameraBadPixelPickerModel::setRoiImageView(RoiImageView* view) {
    if (view == m_view)
        return;
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    // The old view's picker is not this model's to keep once it looks at another view.
    releasePicker();
    m_view = view;
    if (m_view)
        connect(m_view, &RoiImageView::badPixelToggle, this,
                &CameraBadPixelPickerModel::badPixelToggleRoiImageView);
    emit roiImageViewChanged();
    emit enabledChanged();
}

// Asked of the controller on each call and not cached; supportedChanged tells bindings when to ask
// again.
bool CameraBadPixelPickerModel::supported() const {
    const tyx::TSharedPtr<tyx::cam::IController> controller = ControllerOf(m_document);
    return controller && controller->HasBadPixelPicker();
}

bool CameraBadPixelPickerModel::factoryBplSupported() const {
    const tyx::TSharedPtr<tyx::cam::IController> controller = ControllerOf(m_document);
    return controller && controller->HasBadPixelPicker() &&
           controller->HasBadPixelListForPreset(tyx::cam::IController::kFactoryBadPixelPreset);
}

// Token 0 means that the picker is not held. Holding is not yet being enabled: during a download
// the model holds the picker, but the view's picker is switched on only when the tables have
// arrived.
bool CameraBadPixelPickerModel::holdsPicker() const {
    return m_view && m_pickerToken != 0;
}

bool CameraBadPixelPickerModel::enabled() const {
    return holdsPicker() && m_view->badPixelPickerEnabled() && supported();
}

void CameraBadPixelPickerModel::releasePicker() {
    if (m_view && m_pickerToken != 0)
        m_view->giveBackBadPixelPicker(m_pickerToken);
    // Cleared even when there is no view, so that a token from one view is not handed to the next.
    // Calling this with nothing held is harmless.
    m_pickerToken = 0;
}

void CameraBadPixelPickerModel::switchOff() {
    // A view that is not bound is not touched.
    if (!m_view)
        return;
    releasePicker();
    emit enabledChanged();
}

// Switching on takes the view's picker and starts a download, so enabled() still answers false on
// return. Switching off goes through accept(), which uploads pending edits. Without a view,
// switching on still downloads and fills the session, but no picker is shown.
void CameraBadPixelPickerModel::setEnabled(bool on) {
    if (m_view) {
        if (!supported()) {
            // A camera gone while picking still lets go of the view's picker.
            if (!on && holdsPicker())
                accept();
            return;
        }
        if (enabled() == on)
            return;
        if (!on) {
            accept();
            return;
        }
    } else if (!on) {
        return;
    }
    // One transfer runs at a time: while a download is under way enabled() is still false, so a
    // second switch-on gets this far and ends here.
    if (m_busy || !supported())
        return;
    // A token already held is kept and not taken again, since the view could refuse a second
    // request.
    if (m_view && m_pickerToken == 0) {
        m_pickerToken = m_view->takeBadPixelPicker();
        if (m_pickerToken == 0) {
            qWarning("CameraBadPixelPickerModel::setEnabled: the image view's bad-pixel picker is held by "
                     "another picker.");
            return;
        }
    }
    startDownload();
}

void CameraBadPixelPickerModel::startDownload() {
    tyx::TSharedPtr<tyx::cam::IController> controller = ControllerOf(m_document);
    if (!controller)
        return;
    // The target is read on the model's thread and copied into the job, which uses only its own
    // copies and does not touch the model. A later change of preset or list kind does not affect a
    // running download.
    const tyx::ir::usercal::SBadPixelTarget target{m_useFactoryBpl, m_document->activePreset()};
    setBusy(true);
    RunOnPool(
        this, [controller, target] { return tyx::ir::usercal::DownloadTables(controller, target); },
        [this, controller](const std::optional<tyx::ir::usercal::SDownloadedTables>& result) {
            if (!result) {
                releasePicker();
                emit bplDownloadFailed();
                emit enabledChanged();
            } else {
                m_session.reset(new SSession{controller, result->tables, result->shown});
                // The new session replaces the earlier list together with its edits, so nothing is
                // left to upload.
                m_bplModified = false;
                // A discard or another view meanwhile took the picker out of this model's hands.
                if (holdsPicker()) {
                    // The view gets the new list before its picker is switched on, so that picking
                    // does not start on an older list.
                    m_view->setBadPixels(m_session->shown);
                    m_view->setBadPixelPickerEnabled(true);
                    emit enabledChanged();
                }
            }
            // Busy ends last, so whoever reacts to busyChanged finds the session and the picker
            // already settled.
            setBusy(false);
        });
    // Sent while the download is still running: a binding that reads enabled now gets false, and
    // gets true after the signal sent on success.
    emit enabledChanged();
}

// Switching on needs a camera with a factory list, while switching off is allowed without one. The
// choice takes effect at the next download; tables already loaded stay as they are.
void CameraBadPixelPickerModel::setUseFactoryBpl(bool on) {
    if (on == m_useFactoryBpl || (on && !factoryBplSupported()))
        return;
    m_useFactoryBpl = on;
    emit useFactoryBplChanged();
}

void CameraBadPixelPickerModel::setApplyInRealTime(bool on) {
    if (on == m_applyInRealTime)
        return;
    m_applyInRealTime = on;
    emit applyInRealTimeChanged();
}

void CameraBadPixelPickerModel::setBusy(bool on) {
    if (on == m_busy)
        return;
    m_busy = on;
    emit busyChanged();
}

void CameraBadPixelPickerModel::badPixelToggleRoiImageView() {
    // The view tells every listener; only the picker's holder edits.
    if (!holdsPicker() || !m_view->badPixelPickerEnabled() || !m_session || !ControllerOf(m_document))
        return;
    const QPoint pos = m_view->badPixelCursor();
    // The answer is the pixel's new state, which a real-time pick sends to each downloaded table.
    // Toggling a partial pixel thus marks it bad in all of them.
    const bool bad = tyx::ir::usercal::TogglePixel(m_session->shown, pos);
    m_view->setBadPixels(m_session->shown);
    if (!m_applyInRealTime) {
        // Outside real-time mode the camera is not told yet; the flag makes accept() upload the
        // edited list.
        m_bplModified = true;
        return;
    }
    // The camera's refusal of a real-time pick is not reported.
    for (const tyx::ir::usercal::SCameraTable& table : m_session->tables)
        m_session->camera->PickBadPixel(pos.x(), pos.y(), bad, table.preset, 1);
}

// Ends the picking and then uploads, but only when there are pending edits, a session and a live
// camera. In real-time mode the picks have already been sent one by one. During a transfer the
// call does nothing, and the picker stays as it is.
void CameraBadPixelPickerModel::accept() {
    if (m_busy)
        return;
    switchOff();
    if (m_applyInRealTime || !m_bplModified || !m_session || !ControllerOf(m_document))
        return;
    // Worked out before the job starts, because the session may be replaced or edited later; the
    // job owns the finished tables and a reference to the camera.
    std::vector<tyx::ir::usercal::SCameraTable> tables =
        tyx::ir::usercal::TablesToUpload(m_session->tables, m_session->shown);
    setBusy(true);
    RunOnPool(
        this,
        [camera = m_session->camera, tables = std::move(tables)] {
            return tyx::ir::usercal::UploadTables(camera, tables);
        },
        [this](bool uploaded) {
            // After a failure the flag stays set, so another accept() sends the edits again unless
            // a download has replaced the session in between.
            if (uploaded)
                m_bplModified = false;
            else
                emit bplUploadFailed();
            setBusy(false);
        });
}

// Edits are dropped by clearing the flag; the session itself stays until the next download
// replaces it. This may also be called during a download, which then finds the picker no longer
// held and leaves the view alone. In real-time mode it does nothing, since the picks have already
// gone to the camera.
void CameraBadPixelPickerModel::discard() {
    if (m_applyInRealTime)
        return;
    switchOff();
    m_bplModified = false;
}

// The session's tables belong to the presets they were read from, so a change of preset ends the
// picking and uploads the edits to those tables. The factory list does not depend on the active
// preset, and picking in it goes on.
void CameraBadPixelPickerModel::activePresetChangedDocumentModel() {
    if (!m_useFactoryBpl && holdsPicker() && m_view->badPixelPickerEnabled() && supported())
        accept();
}

// Both properties are computed from the controller, which may come or go with the connection, so
// bindings must read them again.
void CameraBadPixelPickerModel::connectedDocumentModel() {
    emit supportedChanged();
    emit factoryBplSupportedChanged();
}
