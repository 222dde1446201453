#pragma once
// UserCalibrationGraphItem, one curve of a calibration graph: its kind, the page or additional
// response it belongs to, the temperature (°C) and emissivity of a Planck curve, and its X and Y
// values, lent to QML and to the graph view as two 64-bit float buffers over the item's own
// lists. The values are computed from the editor's calibration only when updateData() runs.
// Items have no QObject parent: the graph list that holds one owns it. GUI thread only.
#include "tyxir/Export.h"
#include "tyxir/graph/QtTypedBuffer.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class UserCalibrationModel;

class TYXIR_EXPORT UserCalibrationGraphItem : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("tyxir/usercal/UserCalibrationModel.h")
    Q_PROPERTY(UserCalibrationModel* cal READ cal WRITE setCal NOTIFY calChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(EITEM_TYPE type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(double temperature READ temperature WRITE setTemperature NOTIFY temperatureChanged)
    Q_PROPERTY(double emissivity READ emissivity WRITE setEmissivity NOTIFY emissivityChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    Q_PROPERTY(EAXIS_TYPE xAxisType READ xAxisType WRITE setXAxisType NOTIFY xAxisTypeChanged)
    Q_PROPERTY(EAXIS_TYPE yAxisType READ yAxisType WRITE setYAxisType NOTIFY yAxisTypeChanged)
    Q_PROPERTY(QtTypedBuffer* xAxisData READ xAxisData CONSTANT)
    Q_PROPERTY(QtTypedBuffer* yAxisData READ yAxisData CONSTANT)
    Q_PROPERTY(bool canMoveUp READ canMoveUp NOTIFY canMoveUpChanged)
    Q_PROPERTY(bool canMoveDown READ canMoveDown NOTIFY canMoveDownChanged)

public:
    enum EAXIS_TYPE : qint32 {
        AXIS_UNDEFINED = 0,
        AXIS_NORMALIZED = 1,
        AXIS_COUNTS = 2,
        AXIS_RADIANCE = 3,
        AXIS_TEMPERATURE = 4,
        AXIS_MICRONS = 5,
    };
    Q_ENUM(EAXIS_TYPE)
    // Types 2 to 8 are page types: their index is the page (the camera preset).
    enum EITEM_TYPE : qint32 {
        TYPE_PLANCK = 0,
        TYPE_PLANCK_FINAL = 1,
        TYPE_COUNTS_VS_RADIANCE = 2,
        TYPE_COUNTS_VS_RADIANCE_FIT = 3,
        TYPE_RADIANCE_VS_TEMPERATURE = 4,
        TYPE_RADIANCE_VS_TEMPERATURE_FIT = 5,
        TYPE_COUNTS_VS_TEMPERATURE = 6,
        TYPE_COUNTS_VS_TEMPERATURE_FIT = 7,
        TYPE_COUNTS_VS_TEMPERATURE_LOOKUP = 8,
        TYPE_SPECTRAL_RESPONSE = 9,
        TYPE_SPECTRAL_RESPONSE_FINAL = 10,
        TYPE_MODTRAN_PATH_TERMAL = 11,
        TYPE_MODTRAN_TOTAL_TRANS = 12,
        TYPE_ADDITIONAL_SPECTRAL_RESPONSE = 13,
    };
    Q_ENUM(EITEM_TYPE)

    // The number of samples of a fitted curve.
    static constexpr int kFitSamples = 1000;

    explicit UserCalibrationGraphItem(QObject* parent = nullptr);
    ~UserCalibrationGraphItem() override;

    UserCalibrationModel* cal() const;
    QString name() const { return m_name; }
    EITEM_TYPE type() const { return m_type; }
    double temperature() const { return m_temperature; }
    double emissivity() const { return m_emissivity; }
    int index() const { return m_index; }
    EAXIS_TYPE xAxisType() const { return m_xAxisType; }
    EAXIS_TYPE yAxisType() const { return m_yAxisType; }
    QtTypedBuffer* xAxisData() { return &m_xBuffer; }
    QtTypedBuffer* yAxisData() { return &m_yBuffer; }
    const QList<double>& xValues() const { return m_x; }
    const QList<double>& yValues() const { return m_y; }
    bool canMoveUp() const { return m_canMoveUp; }
    bool canMoveDown() const { return m_canMoveDown; }
    static bool isPageType(EITEM_TYPE type) {
        return type >= TYPE_COUNTS_VS_RADIANCE && type <= TYPE_COUNTS_VS_TEMPERATURE_LOOKUP;
    }

    // Each stores and signals only on a change; NaN always counts as a change.
    void setCal(UserCalibrationModel* cal);
    void setName(const QString& name);
    // Also keeps the two axis types those of the type.
    void setType(EITEM_TYPE type);
    void setTemperature(double celsius);
    void setEmissivity(double emissivity);
    void setIndex(int index);
    void setXAxisType(EAXIS_TYPE type);
    void setYAxisType(EAXIS_TYPE type);
    // Kept by the graph that holds the item.
    void setCanMoveUp(bool value);
    void setCanMoveDown(bool value);

    // A new item without parent with this one's settings and values; the move flags stay false.
    Q_INVOKABLE UserCalibrationGraphItem* clone() const;
    // Recomputes the values from the calibration and signals both buffers.
    Q_INVOKABLE void updateData();
    Q_INVOKABLE QString defaultName() const;

signals:
    void calChanged();
    void nameChanged();
    void typeChanged();
    void temperatureChanged();
    void emissivityChanged();
    void indexChanged();
    void xAxisTypeChanged();
    void yAxisTypeChanged();
    void canMoveUpChanged();
    void canMoveDownChanged();

private:
    QPointer<UserCalibrationModel> m_cal;
    QString m_name;
    EITEM_TYPE m_type = TYPE_PLANCK;
    double m_temperature = 30.0;
    double m_emissivity = 1.0;
    int m_index = 0;
    EAXIS_TYPE m_xAxisType = AXIS_MICRONS;
    EAXIS_TYPE m_yAxisType = AXIS_RADIANCE;
    QList<double> m_x;
    QList<double> m_y;
    QtTypedBuffer m_xBuffer{&m_x, this};
    QtTypedBuffer m_yBuffer{&m_y, this};
    bool m_canMoveUp = false;
    bool m_canMoveDown = false;
};

// The axes of an item type (a type outside the table: counts against radiance) and the title
// (translated) and label format of an axis (outside 1 … 5: no title, a format the graph view
// refuses).
TYXIR_EXPORT UserCalibrationGraphItem::EAXIS_TYPE GetXAxisType(UserCalibrationGraphItem::EITEM_TYPE type);
TYXIR_EXPORT UserCalibrationGraphItem::EAXIS_TYPE GetYAxisType(UserCalibrationGraphItem::EITEM_TYPE type);
TYXIR_EXPORT QString GetAxisTitle(UserCalibrationGraphItem::EAXIS_TYPE axis);
TYXIR_EXPORT QString GetAxisFormat(UserCalibrationGraphItem::EAXIS_TYPE axis);
