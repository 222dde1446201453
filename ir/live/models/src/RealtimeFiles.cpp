// The live camera model's correction and calibration file operations: each runs on the document
// worker after every command posted before it, pushes the states it may have changed whether it
// succeeded or not, and reports its result to a script callback on the GUI thread.
#include "tyxir/live/RealtimeModel.h"

#include "tyxir/document/DocumentCommands.h"

#include "tyx/FileSystem.h"
#include "tyx/String.h"
#include "tyx/ir/Realtime.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QJSEngine>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <utility>

namespace {

// What an operation pushes afterwards, in this order.
enum EPush : unsigned int {
    kPushNone = 0,
    kPushUserCal = 1, // PushHasUserCalUpdate
    kPushNucMask = 2, // PushNucMaskUpdate
};

// The local path of a "file:" URL as UTF-8; empty for any other text.
tyx::CString LocalPath(const QString& url) {
    const QByteArray path = QUrl(url, QUrl::TolerantMode).toLocalFile().toUtf8();
    return tyx::CString(path.constData(), path.size());
}

// An operation of the live source on the file at url.
using PathMember = bool (tyx::ir::CRealtime::*)(tyx::IFileSystem*, const tyx::CString&);
std::function<bool(tyx::ir::CRealtime&, tyx::IFileSystem*)> PathOperation(PathMember member,
                                                                          const QString& url) {
    return [member, path = LocalPath(url)](tyx::ir::CRealtime& rt, tyx::IFileSystem* fs) {
        return (rt.*member)(fs, path);
    };
}

} // namespace

void RealtimeModel::RunFileOperation(unsigned int pushes, FileOperation op, const QJSValue* callback) {
    QFuture<bool> future = commands()->RunOnSource([pushes, op = std::move(op)](IDocumentSource& w) {
        const bool result = op(*w.realtime(), tyx::fileSystem());
        if (pushes & kPushUserCal)
            w.PushHasUserCalUpdate();
        if (pushes & kPushNucMask)
            w.PushNucMaskUpdate();
        return result;
    });
    if (callback == nullptr)
        return;
    // A watcher of this model's thread: its signal runs the callback on the GUI thread, after this
    // call has returned, and not at all once the model is gone. A QFuture::then continuation would
    // run at once, inside this call, whenever the worker has already finished the command (a quick
    // failure often has), so a script would see its callback before its own call returned.
    auto* watcher = new QFutureWatcher<bool>(this);
    QObject::connect(
        watcher, &QFutureWatcher<bool>::finished, this, [this, watcher, callback = *callback]() mutable {
            bool result = false;
            try {
                // A command the worker dropped unrun, or one that threw, did not succeed.
                const QFuture<bool> done = watcher->future();
                result = !done.isCanceled() && done.resultCount() > 0 && done.result();
            } catch (...) {
                result = false;
            }
            watcher->deleteLater();
            QJSEngine* engine = qjsEngine(this);
            const QJSValue argument = engine != nullptr ? engine->toScriptValue(result) : QJSValue(result);
            if (callback.isCallable())
                callback.call({argument});
        });
    watcher->setFuture(future);
}

void RealtimeModel::loadCorrectionThen(int preset, QString url, QJSValue callback) {
    // A user's load: it needs a connection and is stored into the camera settings directory.
    RunFileOperation(
        kPushNucMask,
        [path = LocalPath(url), ps = static_cast<std::uint8_t>(preset)](
            tyx::ir::CRealtime& rt, tyx::IFileSystem* fs) { return rt.LoadCorrection(fs, path, ps, false); },
        &callback);
}

void RealtimeModel::saveCorrectionThen(int preset, QString url, QJSValue callback) {
    RunFileOperation(
        kPushNone,
        [path = LocalPath(url), ps = static_cast<std::uint8_t>(preset)](
            tyx::ir::CRealtime& rt, tyx::IFileSystem* fs) { return rt.SaveCorrection(fs, path, ps); },
        &callback);
}

void RealtimeModel::clearCorrection(int preset) {
    RunFileOperation(
        kPushNucMask,
        [ps = static_cast<signed char>(preset)](tyx::ir::CRealtime& rt, tyx::IFileSystem*) {
            rt.ClearNUC(ps);
            return true;
        },
        nullptr);
}

void RealtimeModel::loadCorrectionPackThen(QString url, QJSValue callback) {
    RunFileOperation(kPushNucMask, PathOperation(&tyx::ir::CRealtime::LoadCorrectionPack, url), &callback);
}

void RealtimeModel::saveCorrectionPackThen(QString url, QJSValue callback) {
    RunFileOperation(kPushNone, PathOperation(&tyx::ir::CRealtime::SaveCorrectionPack, url), &callback);
}

void RealtimeModel::loadCalibrationThen(QString url, QJSValue callback) {
    RunFileOperation(kPushUserCal, PathOperation(&tyx::ir::CRealtime::LoadCalibration, url), &callback);
}

void RealtimeModel::saveCalibrationThen(QString url, QJSValue callback) {
    RunFileOperation(kPushNone, PathOperation(&tyx::ir::CRealtime::SaveCalibration, url), &callback);
}

void RealtimeModel::loadCalibrationPackThen(QString url, QJSValue callback) {
    // The pack carries the calibration and the corrections.
    RunFileOperation(kPushUserCal | kPushNucMask,
                     PathOperation(&tyx::ir::CRealtime::LoadCalibrationPack, url), &callback);
}

void RealtimeModel::saveCalibrationPackThen(QString url, QJSValue callback) {
    RunFileOperation(kPushNone, PathOperation(&tyx::ir::CRealtime::SaveCalibrationPack, url), &callback);
}
