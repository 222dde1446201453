#pragma once
// UserCalibrationPageModel, one page of the edited calibration (the calibration of one camera
// preset). It works on the page record of the calibration the owning model holds and keeps a
// shared reference to it; its tag list works on the page's tags. GUI thread only.
#include "tyxir/Export.h"
#include "tyxir/usercal/UserCalibrationTagListModel.h"

#include "tyx/RCalFile.h"
#include "tyx/SharedPtr.h"

#include <QObject>

class UserCalibrationModel;

class TYXIR_EXPORT UserCalibrationPageModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(UserCalibrationTagListModel* tags READ tags CONSTANT)

public:
    UserCalibrationPageModel(tyx::TSharedPtr<tyx::CRCalFile::SCalPage> page, UserCalibrationModel* parent);
    ~UserCalibrationPageModel() override;

    // The page's position in the calibration.
    int index() const { return m_page->index(); }
    const tyx::TSharedPtr<tyx::CRCalFile::SCalPage>& page() const { return m_page; }
    UserCalibrationTagListModel* tags() { return &m_tags; }
    UserCalibrationModel* refCal() const;

signals:
    void indexChanged();
    void coeffsChanged();

private:
    tyx::TSharedPtr<tyx::CRCalFile::SCalPage> m_page;
    UserCalibrationTagListModel m_tags;
};
