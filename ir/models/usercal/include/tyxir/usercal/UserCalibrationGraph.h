#pragma once
// UserCalibrationGraph, one named graph of the calibration being edited: curves (items) that share
// one X axis and at most two Y axes, the items that could still be added (its available items,
// sorted by type and index, page items of filterPage only), and the operations that configure a
// graph view, refresh curves when the editor signals a change, clone the graph and export its
// curves to CSV. Both item lists own their items; destroying the graph destroys them at once.
// The editor (cal) is borrowed. GUI thread only.
#include "tyxir/Export.h"
#include "tyxir/usercal/UserCalibrationGraphItem.h"

#include "tyxui/ColorBlindSafePaletteModel.h"
#include "tyxui/ObjectListModel.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class GraphView;
class UserCalibrationModel;

class TYXIR_EXPORT UserCalibrationGraph : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("tyxir/graph/GraphView.h")
    Q_MOC_INCLUDE("tyxir/usercal/UserCalibrationModel.h")
    Q_PROPERTY(UserCalibrationModel* cal READ cal WRITE setCal NOTIFY calChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(ObjectListModel* items READ items CONSTANT)
    Q_PROPERTY(UserCalibrationGraphItem::EAXIS_TYPE xAxisType READ xAxisType WRITE setXAxisType NOTIFY
                   xAxisTypeChanged)
    Q_PROPERTY(UserCalibrationGraphItem::EAXIS_TYPE yAxisLeftType READ yAxisLeftType WRITE setYAxisLeftType
                   NOTIFY yAxisLeftTypeChanged)
    Q_PROPERTY(UserCalibrationGraphItem::EAXIS_TYPE yAxisRightType READ yAxisRightType WRITE setYAxisRightType
                   NOTIFY yAxisRightTypeChanged)
    Q_PROPERTY(ObjectListModel* availableItems READ availableItems CONSTANT)
    Q_PROPERTY(bool canAddPlanckItem READ canAddPlanckItem NOTIFY canAddPlankItemChanged)
    Q_PROPERTY(QString xAxisTypeString READ xAxisTypeString NOTIFY xAxisTypeChanged)
    Q_PROPERTY(QString yAxisLeftTypeString READ yAxisLeftTypeString NOTIFY yAxisLeftTypeChanged)
    Q_PROPERTY(QString yAxisRightTypeString READ yAxisRightTypeString NOTIFY yAxisRightTypeChanged)
    Q_PROPERTY(int filterPage READ filterPage WRITE setFilterPage NOTIFY filterPageChanged)
    Q_PROPERTY(bool useColorBlindSafePalette READ useColorBlindSafePalette WRITE setUseColorBlindSafePalette
                   NOTIFY useColorBlindSafePaletteChanged)
    Q_PROPERTY(ColorBlindSafePaletteModel* safePaletteModel READ safePaletteModel CONSTANT)

public:
    using EAXIS_TYPE = UserCalibrationGraphItem::EAXIS_TYPE;
    using EITEM_TYPE = UserCalibrationGraphItem::EITEM_TYPE;

    // The colours of the curves when the colour-blind-safe palette is off; curve k takes row k
    // modulo their count.
    static constexpr int kLineColorCount = 110;
    static QColor lineColor(int k);

    explicit UserCalibrationGraph(QObject* parent = nullptr);
    ~UserCalibrationGraph() override;

    UserCalibrationModel* cal() const;
    QString name() const { return m_name; }
    ObjectListModel* items() { return &m_items; }
    EAXIS_TYPE xAxisType() const { return m_xAxisType; }
    EAXIS_TYPE yAxisLeftType() const { return m_yAxisLeftType; }
    EAXIS_TYPE yAxisRightType() const { return m_yAxisRightType; }
    ObjectListModel* availableItems() { return &m_availableItems; }
    bool canAddPlanckItem() const;
    QString xAxisTypeString() const;
    QString yAxisLeftTypeString() const;
    QString yAxisRightTypeString() const;
    int filterPage() const { return m_filterPage; }
    bool useColorBlindSafePalette() const { return m_useColorBlindSafePalette; }
    ColorBlindSafePaletteModel* safePaletteModel() { return &m_safePaletteModel; }

    // Connects the editor's updateGraph to updateGraphCal and offers what the calibration has.
    void setCal(UserCalibrationModel* cal);
    void setName(const QString& name);
    void setXAxisType(EAXIS_TYPE type);
    void setYAxisLeftType(EAXIS_TYPE type);
    void setYAxisRightType(EAXIS_TYPE type);
    // Offers the page items of the new page instead.
    void setFilterPage(int page);
    void setUseColorBlindSafePalette(bool value);

    // The Y title of an item type on an axis (translated).
    static QString generateYAxisTitle(EITEM_TYPE type, EAXIS_TYPE axis);

public slots:
    // Refreshes the items whose curves the change flags name (bits as the editor's updateGraph).
    void updateGraphCal(uint flags, int page);

public:
    // Adding moves an available item into the items; an item that is not available is refused.
    Q_INVOKABLE void addItemByType(UserCalibrationGraphItem::EITEM_TYPE type);
    Q_INVOKABLE void addItemByTypeAndIndex(UserCalibrationGraphItem::EITEM_TYPE type, int index);
    Q_INVOKABLE void addItem(UserCalibrationGraphItem* item);
    // A Planck curve at temp (°C) and emissivity, straight into the items.
    Q_INVOKABLE void addItemPlanck(bool final, double temp, double emiss);
    Q_INVOKABLE void removeAllItems();
    Q_INVOKABLE void removeItem(UserCalibrationGraphItem* item);
    Q_INVOKABLE void configureGraphView(GraphView* view);
    Q_INVOKABLE void resetGraphView(GraphView* view);
    Q_INVOKABLE void swapYAxis();
    // A new graph without parent (the caller owns it) with this one's name, axes and curves.
    Q_INVOKABLE UserCalibrationGraph* clone() const;
    Q_INVOKABLE bool canAddItem(UserCalibrationGraphItem::EITEM_TYPE type) const;
    Q_INVOKABLE void moveItemUp(UserCalibrationGraphItem* item);
    Q_INVOKABLE void moveItemDown(UserCalibrationGraphItem* item);
    Q_INVOKABLE void updateData();
    // One header line and one line per X value of the first item, lines ended by "\n", numbers in
    // the C locale; false, with nothing written, when the file cannot be opened.
    Q_INVOKABLE bool exportToCsv(QUrl url);

signals:
    void calChanged();
    void nameChanged();
    void xAxisTypeChanged();
    void yAxisLeftTypeChanged();
    void yAxisRightTypeChanged();
    void canAddPlankItemChanged();
    void filterPageChanged();
    void useColorBlindSafePaletteChanged();

private:
    void CheckAxis();
    void CheckAvailableItems();
    void CheckMove();
    // The three checks after the items changed, in their order.
    void ItemsChanged();
    void AppendItem(UserCalibrationGraphItem* item);
    bool Holds(EITEM_TYPE type, int index) const;
    void OfferItem(EITEM_TYPE type, int index);
    QList<UserCalibrationGraphItem*> itemList() const { return m_items.toList<UserCalibrationGraphItem>(); }

    QPointer<UserCalibrationModel> m_cal;
    QString m_name;
    ObjectListModel m_items{true, nullptr};
    EAXIS_TYPE m_xAxisType = UserCalibrationGraphItem::AXIS_UNDEFINED;
    EAXIS_TYPE m_yAxisLeftType = UserCalibrationGraphItem::AXIS_UNDEFINED;
    EAXIS_TYPE m_yAxisRightType = UserCalibrationGraphItem::AXIS_UNDEFINED;
    ObjectListModel m_availableItems{true, nullptr};
    int m_filterPage = 0;
    bool m_useColorBlindSafePalette = true;
    ColorBlindSafePaletteModel m_safePaletteModel;
};

// Inserts item before the first element of list that sorts after it by type, then index.
TYXIR_EXPORT void InsertAvailableItem(ObjectListModel* list, UserCalibrationGraphItem* item);
