#pragma once
// CameraStateModel: the camera states stored on the camera (save, load, manage) behind the
// configuration menu and the state dialog. `loading` is true while a stored state is being
// loaded into the camera; the camera view is disabled meanwhile, and KdwCameraModel refreshes
// every shown panel once it falls back to false. The state operations come with the dialog.
#include <QObject>

class CameraStateModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    explicit CameraStateModel(QObject* parent) : QObject(parent) {}

    bool loading() const { return m_loading; }
    // Set by the state loads around their camera work; signals a change only.
    void setLoading(bool loading) {
        if (loading == m_loading)
            return;
        m_loading = loading;
        emit loadingChanged();
    }

signals:
    void loadingChanged();

private:
    bool m_loading = false;
};
