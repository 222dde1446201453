// UserCalibrationModel: the page count, each page with the NUC slot of its preset. Rows keep one
// measured value per page, so every page change resizes or renumbers their measurements.
#include "tyxir/usercal/UserCalibrationModel.h"

#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationNucModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"

#include <utility>

void UserCalibrationModel::addPage() {
    const int index = numPages();
    if (index >= kSlots)
        return;
    for (UserCalibrationRowModel* row : m_rows.toList<UserCalibrationRowModel>())
        row->resizeMeasurements(index + 1);
    tyx::TSharedPtr<tyx::CRCalFile::SCalPage> page = m_cal.AddPage();
    m_pages.push_back(new UserCalibrationPageModel(std::move(page), this));
    setDirty(true);
    // An imagery file brings its own corrections, so its pages get no NUC slot.
    if (m_fileType != ImagerFile)
        nucModel(index)->setAvailable(true);
}

void UserCalibrationModel::removePage(int index) {
    if (index < 0 || index >= numPages())
        return;
    for (UserCalibrationRowModel* row : m_rows.toList<UserCalibrationRowModel>())
        row->measurements()->removeAt(index);
    m_pages.removeAt(index);
    m_cal.RemovePageAt(static_cast<unsigned>(index));

    for (UserCalibrationRowModel* row : m_rows.toList<UserCalibrationRowModel>()) {
        const QList<UserCalibrationMeasurementModel*> values =
            row->measurements()->toList<UserCalibrationMeasurementModel>();
        for (int i = index; i < values.size(); ++i)
            values[i]->setPageIndex(i);
    }
    const QList<UserCalibrationPageModel*> pages = m_pages.toList<UserCalibrationPageModel>();
    for (int i = index; i < pages.size(); ++i)
        emit pages[i]->indexChanged();

    // The slots follow their pages down; the slots past the last page are emptied.
    const int count = numPages();
    for (int j = index; j < count; ++j) {
        m_nucFiles[static_cast<std::size_t>(j)] = std::move(m_nucFiles[static_cast<std::size_t>(j) + 1]);
        nucModel(j)->setLoaded(m_nucLoaded[static_cast<std::size_t>(j) + 1]);
    }
    for (int p = count; p < kSlots; ++p) {
        nucModel(p)->setLoaded(false);
        if (m_fileType != ImagerFile)
            nucModel(p)->setAvailable(false);
    }
    setDirty(true);
}

void UserCalibrationModel::setNumPages(int n) {
    if (n < 0 || n > kSlots)
        return;
    while (numPages() < n)
        addPage();
    while (numPages() > n)
        removePage(numPages() - 1);
}
