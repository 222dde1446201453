#pragma once
// CNucHarness: a second camera model of the Qt Quick view tests, over the NUC store's mock camera
// (KdwUiNucDoubles.h), made by the plug-in's creator as a host makes one. The views' tests reach
// it as `nucHarness`: they script the store (NUCs, factory marks, free space), make local files
// and read what the camera received.
#include "KdwUiNucDoubles.h"

#include "tyx/cam/ui/ControllerModelFactory.h"
#include "tyx/test/TempDir.h"

#include <QFile>
#include <QObject>
#include <QUrl>

#include <string>

namespace tyx::cam::test {

class CNucHarness : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* cameraModel READ cameraModel CONSTANT)

public:
    // Made once the UI plug-in is loaded; the model is null when its creator refuses.
    CNucHarness() : m_scratch("camuikdw-nucviews") {
        m_camera = new CKdwUiNucCamera;
        m_handle = sdks().Add(m_camera);
        auto* controller = new CKdwUiController;
        controller->handle = m_handle;
        QString qml;
        tyx::cam::ui::controllerModelFactory()->Create(tyx::TSharedPtr<tyx::cam::IController>(controller),
                                                       nullptr, m_model, qml);
    }
    ~CNucHarness() override {
        delete m_model;
        sdks().Take(m_handle);
    }

    QObject* cameraModel() const { return m_model; }

    Q_INVOKABLE void addNuc(const QString& name, int bytes, bool factory) {
        m_camera->AddNuc(name.toStdString(), std::string(std::size_t(bytes), 'n'));
        if (factory)
            m_camera->factoryNucs.insert(name.toStdString());
    }
    Q_INVOKABLE void clearNucs() {
        m_camera->files.clear();
        m_camera->factoryNucs.clear();
    }
    Q_INVOKABLE bool holdsNuc(const QString& name) const { return m_camera->HoldsNuc(name.toStdString()); }
    Q_INVOKABLE void setFreeSpace(qulonglong bytes) { m_camera->freeSpace = bytes; }
    // The camera's NUC size guess for its window: width x height x 4 + 1024 bytes.
    Q_INVOKABLE void setWindow(int width, int height) {
        m_camera->windowWidth = static_cast<unsigned short>(width);
        m_camera->windowHeight = static_cast<unsigned short>(height);
    }
    // A local file of the scratch folder with bytes bytes; answers its URL.
    Q_INVOKABLE QString localFile(const QString& name, int bytes) const {
        const QString path = QString::fromStdString(m_scratch.file(name.toStdString()));
        QFile file(path);
        if (bytes >= 0 && file.open(QIODevice::WriteOnly))
            file.write(QByteArray(bytes, 'l'));
        return QUrl::fromLocalFile(path).toString();
    }

private:
    tyx::test::CTempDir m_scratch;
    CKdwUiNucCamera* m_camera = nullptr;
    void* m_handle = nullptr;
    QObject* m_model = nullptr;
};

} // namespace tyx::cam::test
