/*
 * Presents one response record of the calibration, answering with empty, disabled or NotLoaded
 * values when it has none. Reads go straight to the shared record, while the one write,
 * setEnabled, goes through the calibration. That calibration must be the parent of this object,
 * otherwise switching does nothing.
 */
#include "tyxir/usercal/UserCalibrationResponseModel.h"

#include "tyxir/usercal/UserCalibrationModel.h"

#include "CalFileUrl.h"
#include "ResponseStatusText.h"

#include "tyx/Path.h"

#include <utility>

UserCalibrationResponseModel::UserCalibrationResponseModel(QObject* parent) : QObject(parent) {}

UserCalibrationResponseModel::UserCalibrationResponseModel(ResponsePtr response, QObject* parent)
    : QObject(parent), m_response(std::move(response)) {}

QString UserCalibrationResponseModel::name() const {
    if (!m_response)
        return {};
    const tyx::CString file = tyx::path::GetFilename(m_response->path);
    return QString::fromUtf8(file.c_str(), static_cast<qsizetype>(file.size()));
}

QString UserCalibrationResponseModel::url() const {
    return m_response ? usercal::FileUrl(m_response->path) : QString();
}

bool UserCalibrationResponseModel::enabled() const {
    return m_response && m_response->enabled;
}

UserCalibrationResponseModel::ESTATUS UserCalibrationResponseModel::status() const {
    // The cast relies on the record's status numbers matching those of ESTATUS.
    return m_response ? static_cast<ESTATUS>(m_response->status) : NotLoaded;
}

void UserCalibrationResponseModel::setEnabled(bool value) {
    auto* model = qobject_cast<UserCalibrationModel*>(parent());
    if (model == nullptr || !m_response || m_response->enabled == value)
        return;
    // A record the calibration no longer holds (removed, or another calibration loaded) is not
    // switched: nothing would be redrawn from it.
    const int index = model->cal().indexOf(m_response);
    if (index < 0)
        return;
    // The calibration addresses its responses by position, so the index is looked up for each
    // switch and not kept, as it could go stale when the list changes.
    model->cal().SetAdditionalResponseEnabled(static_cast<unsigned>(index), value);
    emit enabledChanged();
    // The status is read from the record on demand, so views learn of a possible change only
    // through this signal.
    emit statusChanged();
    emit model->updateGraph(UserCalibrationModel::GRAPH_ADDITIONAL_RESPONSES, -1);
    model->setDirty(true);
}

QString UserCalibrationResponseModel::convertResponseStatusToString(ESTATUS status) {
    return usercal::ResponseStatusText(status, "UserCalibrationResponseModel");
}
