#include "tyxir/usercal/UserCalibrationPageModel.h"

#include "tyxir/usercal/UserCalibrationModel.h"

UserCalibrationPageModel::UserCalibrationPageModel(tyx::TSharedPtr<tyx::CRCalFile::SCalPage> page,
                                                   UserCalibrationModel* parent)
    : QObject(parent), m_page(std::move(page)), m_tags(m_page->tags, this) {}

UserCalibrationPageModel::~UserCalibrationPageModel() = default;

UserCalibrationModel* UserCalibrationPageModel::refCal() const {
    return qobject_cast<UserCalibrationModel*>(parent());
}
