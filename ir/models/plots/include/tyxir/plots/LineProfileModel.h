#pragma once
// LineProfileModel, the plots of one line-profile chart: two vertical axes, each showing the value
// unit of its plots' documents (and whether they disagree), and one horizontal axis in a common
// length unit (and whether the plots disagree on having lengths at all). It adds and removes
// plots, follows their documents (results, unit changes, closing) and ROIs (removal), and maps a
// horizontal view range from one length unit into another. GUI thread only.
//
// Removing a plot also takes its record out of the worker's list, so that a removed plot is no
// longer recomputed and a stale ROI mask is never read.
#include "tyxir/Export.h"
#include "tyxir/plots/LineProfileItemModel.h"

#include "tyx/String.h"

#include "tyxui/ObjectListModel.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QStringList>

class DocumentModel;
class RoiModel;

class TYXIR_EXPORT LineProfileModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* items READ items NOTIFY itemsChanged)
    Q_PROPERTY(QStringList lengthUnitStrings READ lengthUnitStrings CONSTANT)
    Q_PROPERTY(LineProfileItemModel::ELENGTH_UNIT lengthUnit READ lengthUnit WRITE setLengthUnit NOTIFY
                   lengthUnitChanged)
    Q_PROPERTY(int lengthUnitIndex READ lengthUnitIndex WRITE setLengthUnitIndex NOTIFY lengthUnitChanged)
    Q_PROPERTY(bool lengthValid READ lengthValid NOTIFY lengthValidChanged)
    Q_PROPERTY(bool lengthUnitConflict READ lengthUnitConflict NOTIFY lengthUnitConflictChanged)
    Q_PROPERTY(int leftUnit READ leftUnit NOTIFY leftUnitChanged)
    Q_PROPERTY(bool leftUnitConflict READ leftUnitConflict NOTIFY leftUnitConflictChanged)
    Q_PROPERTY(int leftTempType READ leftTempType NOTIFY leftTempTypeChanged)
    Q_PROPERTY(int rightUnit READ rightUnit NOTIFY rightUnitChanged)
    Q_PROPERTY(bool rightUnitConflict READ rightUnitConflict NOTIFY rightUnitConflictChanged)
    Q_PROPERTY(int rightTempType READ rightTempType NOTIFY rightTempTypeChanged)
    Q_PROPERTY(bool autoScale READ autoScale WRITE setAutoScale NOTIFY autoScaleChanged)

public:
    explicit LineProfileModel(QObject* parent = nullptr);
    ~LineProfileModel() override;

    // The text of the document's value unit, as the profile's CSV file names it.
    static void GetUnits(DocumentModel* doc, tyx::CString& text);

    ObjectListModel* items() { return &m_items; }
    QStringList lengthUnitStrings() const;
    LineProfileItemModel::ELENGTH_UNIT lengthUnit() const { return m_lengthUnit; }
    void setLengthUnit(LineProfileItemModel::ELENGTH_UNIT unit);
    int lengthUnitIndex() const { return m_lengthUnit; }
    void setLengthUnitIndex(int index) {
        setLengthUnit(static_cast<LineProfileItemModel::ELENGTH_UNIT>(index));
    }
    // True when at least one plot has a result with valid lengths.
    bool lengthValid() const;
    bool lengthUnitConflict() const { return m_lengthUnitConflict; }
    int leftUnit() const { return m_leftUnit; }
    bool leftUnitConflict() const { return m_leftUnitConflict; }
    int leftTempType() const { return m_leftTempType; }
    int rightUnit() const { return m_rightUnit; }
    bool rightUnitConflict() const { return m_rightUnitConflict; }
    int rightTempType() const { return m_rightTempType; }
    bool autoScale() const { return m_autoScale; }
    void setAutoScale(bool value);

    // Null, and nothing created, without a document or an ROI. A non-zero type is vertical; a
    // statistic outside 0 to 4 is the mean.
    Q_INVOKABLE LineProfileItemModel* addPlot(DocumentModel* doc, RoiModel* roi, int profileType,
                                              int profileStat);
    Q_INVOKABLE void removePlot(LineProfileItemModel* plot);
    Q_INVOKABLE void removeAllPlots();
    // Every profile in one CSV file at the path or file URL (".csv" appended unless it ends so):
    // a header cell per profile, grouped by document, then one line per pixel position. False
    // when the file cannot be opened or a write fails (LineProfileCsv.cpp).
    Q_INVOKABLE bool save(const QString& fname);
    // Maps a horizontal range in oldUnit onto the same part of the profiles in newUnit. A range of
    // oldUnit without width (no plots, or no valid length) returns oldScale.
    Q_INVOKABLE QPointF rescaleView(int oldUnit, QPointF oldScale, int newUnit) const;

signals:
    void itemsChanged();
    void updated();
    void allPlotsRemoved();
    void lengthUnitChanged();
    void lengthValidChanged();
    void lengthUnitConflictChanged();
    void leftUnitChanged();
    void leftUnitConflictChanged();
    void leftTempTypeChanged();
    void rightUnitChanged();
    void rightUnitConflictChanged();
    void rightTempTypeChanged();
    void autoScaleChanged();

private slots:
    void lineProfileUpdated(DocumentModel* doc, LineProfileDataPtr data);
    void documentClosed(DocumentModel* doc);
    void roiRemoved(RoiModel* roi);
    void unitChangedDocument();
    void recalculateLengthUnitConflict();

private:
    // The plot's item emits the model's length-validity signals on its first and changed results.
    friend class LineProfileItemModel;

    QList<LineProfileItemModel*> plots() const { return m_items.toList<LineProfileItemModel>(); }
    bool ShowsDocument(DocumentModel* doc) const;
    bool ShowsRoi(RoiModel* roi) const;
    void DisconnectDocument(DocumentModel* doc);
    void DisconnectRoi(RoiModel* roi);

    ObjectListModel m_items{true, nullptr};
    LineProfileItemModel::ELENGTH_UNIT m_lengthUnit = LineProfileItemModel::LENGTH_PIXEL;
    bool m_lengthUnitConflict = false;
    int m_leftUnit = 12;
    bool m_leftUnitConflict = false;
    int m_leftTempType = 0;
    int m_rightUnit = 12;
    bool m_rightUnitConflict = false;
    int m_rightTempType = 0;
    bool m_autoScale = true;
};
