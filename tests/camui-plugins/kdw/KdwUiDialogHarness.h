#pragma once
// CDialogHarness: a camera model of the Qt Quick view tests over the state store's camera with the
// dialogs' answers (KdwUiDialogDoubles.h), made by the plug-in's creator as a host makes one. The
// views' tests reach it as `dialogHarness`: they script the stored states, the clock and the filter
// names, make local files and read what the camera was given.
#include "KdwUiDialogDoubles.h"

#include "tyx/cam/ui/ControllerModelFactory.h"
#include "tyx/test/TempDir.h"

#include <QFile>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

#include <string>

namespace tyx::cam::test {

class CDialogHarness : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* cameraModel READ cameraModel CONSTANT)

public:
    // Made once the UI plug-in is loaded; the model is null when its creator refuses.
    CDialogHarness() : m_scratch("camuikdw-dialogviews") {
        m_camera = new CKdwUiDialogStateCamera;
        m_handle = sdks().Add(m_camera);
        auto* controller = new CKdwUiStateController;
        controller->handle = m_handle;
        QString qml;
        tyx::cam::ui::controllerModelFactory()->Create(tyx::TSharedPtr<tyx::cam::IController>(controller),
                                                       nullptr, m_model, qml);
    }
    ~CDialogHarness() override {
        delete m_model;
        sdks().Take(m_handle);
    }

    QObject* cameraModel() const { return m_model; }

    // The stored states, each with a file of bytes bytes; the current state's name.
    Q_INVOKABLE void setStates(const QStringList& names, int bytes) {
        for (auto it = m_camera->files.begin(); it != m_camera->files.end();)
            it = it->first.rfind("state:", 0) == 0 ? m_camera->files.erase(it) : std::next(it);
        for (const QString& name : names)
            m_camera->AddState(name.toStdString(), std::string(std::size_t(bytes), 's'));
    }
    Q_INVOKABLE bool holdsState(const QString& name) const {
        return m_camera->HoldsState(name.toStdString());
    }
    Q_INVOKABLE void setCurrentState(const QString& name) { m_camera->currentName = name.toStdString(); }
    // The names given to SaveStateAs, LoadState, DeleteState or RenameState ("old>new").
    Q_INVOKABLE QStringList named(const QString& operation) const {
        QStringList names;
        for (const std::string& name : m_camera->Named(operation.toStdString()))
            names << QString::fromStdString(name);
        return names;
    }
    // Transfers wait for the progress callback to stop them (see CKdwUiNucCamera).
    Q_INVOKABLE void setStall(bool stall) { m_camera->stall = stall; }
    // The real-time clock: year since 2000, month, day, hour, minute, second.
    Q_INVOKABLE void setClock(const QVariantList& fields) {
        for (int i = 0; i < 6 && i < fields.size(); ++i)
            m_camera->clock[i] = static_cast<unsigned char>(fields[i].toUInt());
    }
    Q_INVOKABLE void setFilterNames(bool cameraKeepsNames) { m_camera->filterInfo = cameraKeepsNames; }
    // The filter names written, as "id:name".
    Q_INVOKABLE QStringList writtenFilterNames() const {
        QStringList written;
        for (const auto& [id, name] : m_camera->writtenFilterNames())
            written << QStringLiteral("%1:%2").arg(id).arg(QString::fromStdString(name));
        return written;
    }
    Q_INVOKABLE int count(const QString& operation) const { return m_camera->Count(operation.toStdString()); }
    Q_INVOKABLE QStringList arguments(const QString& operation) const {
        QStringList found;
        for (const kdw::test::SMockCall& call : m_camera->Calls()) {
            if (call.operation != operation.toStdString())
                continue;
            QStringList arguments;
            for (const std::string& argument : call.arguments)
                arguments << QString::fromStdString(argument);
            found << arguments.join(QLatin1Char(','));
        }
        return found;
    }
    Q_INVOKABLE void clearCalls() { m_camera->Clear(); }
    // A local file of the scratch folder with bytes bytes (none for a negative count); its URL.
    Q_INVOKABLE QString localFile(const QString& name, int bytes) const {
        const QString path = QString::fromStdString(m_scratch.file(name.toStdString()));
        QFile file(path);
        if (bytes >= 0 && file.open(QIODevice::WriteOnly))
            file.write(QByteArray(bytes, 'l'));
        return QUrl::fromLocalFile(path).toString();
    }
    // The bytes of the local file of url as Latin-1 text; "<missing>" when it cannot be read.
    Q_INVOKABLE QString fileText(const QString& url) const {
        QFile file(QUrl(url).toLocalFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll())
                                              : QStringLiteral("<missing>");
    }

private:
    tyx::test::CTempDir m_scratch;
    CKdwUiDialogStateCamera* m_camera = nullptr;
    void* m_handle = nullptr;
    QObject* m_model = nullptr;
};

} // namespace tyx::cam::test
