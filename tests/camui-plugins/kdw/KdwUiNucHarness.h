#pragma once
// CNucHarness: a second camera model of the Qt Quick view tests, over the NUC store's mock camera
// (KdwUiNucDoubles.h) with the NUC procedure scripted on top, made by the plug-in's creator as a
// host makes one. The views' tests reach it as `nucHarness`: they script the store (NUCs, factory
// marks, free space) and the procedure (its flag, its run of statuses and its result), make local
// files and read what the camera received.
#include "KdwUiNucDoubles.h"

#include "tyx/cam/ui/ControllerModelFactory.h"
#include "tyx/test/TempDir.h"

#include <QFile>
#include <QObject>
#include <QUrl>
#include <QVariantList>

#include <string>
#include <utility>
#include <vector>

namespace tyx::cam::test {

class CNucHarness : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* cameraModel READ cameraModel CONSTANT)

public:
    // Made once the UI plug-in is loaded; the model is null when its creator refuses.
    CNucHarness() : m_scratch("camuikdw-nucviews") {
        m_camera = new CCamera;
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
    // The camera's flag: present at all, and temperature-controlled.
    Q_INVOKABLE void setFlag(bool present, bool temperatureControlled) {
        m_camera->flagPresent = present;
        m_camera->flagTempControlled = temperatureControlled;
    }
    // A new run of the procedure: the statuses the polls report one by one, as [code, text] pairs
    // (the last one stays), and the result it reports once ready.
    Q_INVOKABLE void scriptNucRun(const QVariantList& statuses, int resultCode) {
        std::vector<std::pair<unsigned short, std::string>> run;
        for (const QVariant& status : statuses) {
            const QVariantList pair = status.toList();
            if (pair.size() == 2)
                run.emplace_back(static_cast<unsigned short>(pair[0].toUInt()),
                                 pair[1].toString().toStdString());
        }
        if (!run.empty())
            m_camera->Script(std::move(run));
        m_camera->resultCode = static_cast<unsigned short>(resultCode);
    }
    // How many calls of one SDK operation were made, and the arguments of the last, joined by commas.
    Q_INVOKABLE int count(const QString& operation) const { return m_camera->Count(operation.toStdString()); }
    Q_INVOKABLE QString lastArguments(const QString& operation) const {
        QString joined;
        for (const kdw::test::SMockCall& call : m_camera->Calls()) {
            if (call.operation != operation.toStdString())
                continue;
            joined.clear();
            for (const std::string& argument : call.arguments)
                joined.append(joined.isEmpty() ? QString() : QStringLiteral(","))
                    .append(QString::fromStdString(argument));
        }
        return joined;
    }
    // The last NUC saved from a preset, as "preset:name"; empty before the first.
    Q_INVOKABLE QString lastSavedNuc() const { return QString::fromStdString(m_camera->lastSaved); }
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
    // The store's camera with the procedure, and the names the preset NUCs were saved under.
    class CCamera : public TKdwUiNucProcess<CKdwUiNucCamera> {
    public:
        std::uint32_t SaveNUCAs(unsigned char preset, const char* name) override {
            const std::uint32_t result = TKdwUiNucProcess<CKdwUiNucCamera>::SaveNUCAs(preset, name);
            if (result == 0)
                lastSaved = std::to_string(preset).append(":").append(name);
            return result;
        }
        std::string lastSaved;
    };
    tyx::test::CTempDir m_scratch;
    CCamera* m_camera = nullptr;
    void* m_handle = nullptr;
    QObject* m_model = nullptr;
};

} // namespace tyx::cam::test
