#pragma once
// FovModel, the instantaneous field of view of a document's source for QML, read only. Every
// push of the worker is copied whole and announced once, changed or not.
#include "tyxir/Export.h"

#include "tyx/reduce/FOVReduceObject.h"

#include <QObject>

class TYXIR_EXPORT FovModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool valid READ valid NOTIFY modelChanged)
    Q_PROPERTY(double ihFov READ ihFov NOTIFY modelChanged)
    Q_PROPERTY(double ivFov READ ivFov NOTIFY modelChanged)
    Q_PROPERTY(double autoIhFov READ autoIhFov NOTIFY modelChanged)
    Q_PROPERTY(double autoIvFov READ autoIvFov NOTIFY modelChanged)
    Q_PROPERTY(bool autoFovValid READ autoFovValid NOTIFY modelChanged)
    Q_PROPERTY(bool useAutoFov READ useAutoFov NOTIFY modelChanged)

public:
    // The parent is the document, whose worker's pushes the model follows.
    explicit FovModel(QObject* parent = nullptr);

    bool valid() const { return m_valid; }
    double ihFov() const { return m_ihFov; }
    double ivFov() const { return m_ivFov; }
    double autoIhFov() const { return m_autoIhFov; }
    double autoIvFov() const { return m_autoIvFov; }
    bool autoFovValid() const { return m_autoFovValid; }
    bool useAutoFov() const { return m_useAutoFov; }

signals:
    void modelChanged();

private slots:
    void fovUpdatedWorker(tyx::reduce::CFOVReduceObject fov);

private:
    double m_ihFov = 0.0;
    double m_ivFov = 0.0;
    bool m_valid = false;
    bool m_autoFovValid = false;
    bool m_useAutoFov = false;
    double m_autoIhFov = 0.0;
    double m_autoIvFov = 0.0;
};
