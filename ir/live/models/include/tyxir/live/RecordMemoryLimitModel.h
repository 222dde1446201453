#pragma once
// RecordMemoryLimitModel, the QML face of the process-wide record memory budget: its figures in
// GiB, the user's limit, and whether some or all connected cameras can record with what is left.
// The root model creates the one instance and tells it which cameras count (the connected live
// documents, in list order), since this layer cannot see the documents. GUI thread only.
//
// A timer re-announces the live figures every 5 s so that QML bindings read them afresh.
#include "tyxir/Export.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

namespace tyx::ir {
class CRecordMemoryLimit;
}

class TYXIR_EXPORT RecordMemoryLimitModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(double totalGiB READ totalGiB CONSTANT)
    Q_PROPERTY(double safetyGiB READ safetyGiB CONSTANT)
    Q_PROPERTY(double limitGiB READ limitGiB WRITE setLimitGiB NOTIFY limitGiBChanged)
    Q_PROPERTY(double inUseGiB READ inUseGiB NOTIFY inUseGiBChanged)
    Q_PROPERTY(double freeGiB READ freeGiB NOTIFY freeGiBChanged)
    Q_PROPERTY(double reservedGiB READ reservedGiB NOTIFY reservedGiBChanged)
    Q_PROPERTY(double usableGiB READ usableGiB NOTIFY usableGiBChanged)
    Q_PROPERTY(bool someCamerasCanRecord READ someCamerasCanRecord NOTIFY someCamerasCanRecordChanged)
    Q_PROPERTY(bool allCamerasCanRecord READ allCamerasCanRecord NOTIFY allCamerasCanRecordChanged)

public:
    // What one considered camera's record status says.
    struct SCamera {
        bool enoughMemoryToRecord = false;
        double expectedMemoryUsageGiB = 0.0;
    };
    // The considered cameras in document order; asked afresh on every read.
    using CameraSource = std::function<std::vector<SCamera>()>;

    // Over the process-wide budget.
    explicit RecordMemoryLimitModel(QObject* parent = nullptr);
    // Over the given budget (tests); it must outlive the model.
    RecordMemoryLimitModel(tyx::ir::CRecordMemoryLimit& budget, QObject* parent);
    ~RecordMemoryLimitModel() override;

    // Without a source no camera is considered.
    void setCameraSource(CameraSource source);

    double totalGiB() const;
    double safetyGiB() const;
    double limitGiB() const;
    // The budget keeps whole MiB, so the value read back can differ from `value`.
    void setLimitGiB(double value);
    double inUseGiB() const;
    double freeGiB() const;
    double reservedGiB() const;
    double usableGiB() const;
    // True when no camera is considered.
    bool someCamerasCanRecord() const;
    bool allCamerasCanRecord() const;

    // Announces every live figure; the limit only changes through its setter.
    Q_INVOKABLE void update();

signals:
    void limitGiBChanged();
    void inUseGiBChanged();
    void freeGiBChanged();
    void reservedGiBChanged();
    void usableGiBChanged();
    void someCamerasCanRecordChanged();
    void allCamerasCanRecordChanged();

private:
    std::vector<SCamera> cameras() const;

    tyx::ir::CRecordMemoryLimit& m_budget;
    CameraSource m_cameras;
    QTimer m_timer;
};
