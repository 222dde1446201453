#pragma once
// RoiListModel, a document's list of ROIs for QML. It owns the RoiModel objects in the worker's
// list order, names and colours new ROIs, tracks the active ROI and the selection, removes ROIs
// (never the whole-image ROI, which is first once the worker sent its list), loads and saves ROI
// files, and takes the worker's ROI results in four queued slots. GUI thread only. A list
// without a document (made by QML or the meta-type system) posts nothing.
#include "tyxir/Export.h"
#include "tyxir/document/RoiPairs.h"
#include "tyxir/rois/RoiModel.h"

#include "tyx/TempType.h"
#include "tyx/Types.h"
#include "tyxui/ObjectListModel.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

class DocumentModel;
class IDocumentCommands;

class TYXIR_EXPORT RoiListModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* rois READ rois CONSTANT)
    Q_PROPERTY(RoiModel* activeRoi READ activeRoi WRITE setActiveRoi NOTIFY activeRoiChanged)
    Q_PROPERTY(QList<RoiModel*> selectedRois READ selectedRois)
    Q_PROPERTY(RoiModel* imageRoi READ imageRoi NOTIFY imageRoiChanged)
    Q_PROPERTY(QList<QColor> palette READ palette NOTIFY paletteChanged)
    Q_PROPERTY(QColor imageRoiColor READ imageRoiColor NOTIFY paletteChanged)

public:
    static constexpr std::uint32_t kNoActiveRoi = 0xFFFFFFFFu;

    explicit RoiListModel(QObject* parent = nullptr);
    explicit RoiListModel(DocumentModel* document);

    // Null without a document.
    IDocumentCommands* commands() const;
    // The isotherm unit of the document's current unit and temperature scale.
    std::uint32_t isothermUnit() const;

    ObjectListModel* rois() { return &m_rois; }
    RoiModel* activeRoi() const { return m_activeRoi; }
    void setActiveRoi(RoiModel* roi);
    QList<RoiModel*> selectedRois() const;
    RoiModel* imageRoi() const;
    QList<QColor> palette() const { return m_palette; }
    QColor imageRoiColor() const;
    QList<RoiModel*> models() const { return m_rois.toList<RoiModel>(); }

    Q_INVOKABLE RoiModel* createRoi(RoiModel::ETYPE type);
    Q_INVOKABLE RoiModel* createIsothermRoi(QString name, RoiModel::EISOTHERM_TYPE isoType, double min,
                                            double max, bool usePaletteIndex, int paletteIndex,
                                            QColor customColor);
    Q_INVOKABLE void load(QString fname);
    Q_INVOKABLE void save(QString fname);
    Q_INVOKABLE void removeRoi(RoiModel* roi);
    Q_INVOKABLE void removeRois(QList<RoiModel*> rois);
    Q_INVOKABLE void removeSelectedRois();
    Q_INVOKABLE void removeAllRois();
    Q_INVOKABLE void singleSelectRoi(RoiModel* roi);
    Q_INVOKABLE QColor getRoiColor(int paletteIndex) const;
    Q_INVOKABLE int getRoiColorCount() const;
    Q_INVOKABLE QString NewName(RoiModel::ETYPE type) const;
    Q_INVOKABLE int NextPaletteIndex() const;

    QString MakeName(RoiModel::ETYPE type, int n) const;
    bool CanRenameRoi(const RoiModel* roi, const QString& name) const;
    RoiModel* getByName(const QString& name) const;
    void ApplyRoiPalette();

    // The palette a list starts with.
    static QList<QColor> DefaultPalette();

public slots:
    void statsUpdatedWorker(QList<StatPair> values);
    void isothermsUpdatedWorker(QList<RoiIsoPair> values);
    void initRoisWorker(QList<RoiPair> values, uint32_t active);
    void initRoiPaletteWorker(QList<QColor> palette);

signals:
    void roisChanged();
    void activeRoiChanged(RoiModel* value);
    void imageRoiChanged();
    void paletteChanged();
    void redrawRois();

private:
    RoiModel* ModelOf(const tyx::reduce::SRoiPtr& ref) const;
    RoiModel* NewModel(RoiModel::ETYPE type);
    // Takes roi out of the list after telling the worker; the caller emits roisChanged.
    void Discard(RoiModel* roi);

    ObjectListModel m_rois{true};
    RoiModel* m_activeRoi = nullptr;
    QList<QColor> m_palette;
    // The document's unit, as the worker last announced it.
    tyx::EUnit m_unit = tyx::EUnit(0);
    tyx::ETempType m_tempType = tyx::ETempType(0);
};
