#pragma once
// RoiModel, the QML-facing object of one ROI of a document. It keeps the ROI's shared pointer
// (its identity in the worker's list) and a GUI-side copy of what QML shows. Setters change the
// copy at once, signal, and post the matching command to the document's worker; statistics and
// isotherm limits come back through the list model. A model without a list, document or record
// (made by QML or the meta-type system) stores and signals but posts nothing.
#include "tyxir/Export.h"
#include "tyxir/document/RoiMaskCopy.h"

#include "tyx/reduce/Roi.h"
#include "tyx/reduce/Stats.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

class IDocumentCommands;
class RoiListModel;

class TYXIR_EXPORT RoiModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ETYPE type READ type CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(int paletteIndex READ paletteIndex WRITE setPaletteIndex NOTIFY paletteIndexChanged)
    Q_PROPERTY(QList<QPointF> points READ points WRITE setPoints NOTIFY pointsChanged)
    Q_PROPERTY(double emissivity READ emissivity WRITE setEmissivity NOTIFY emissivityChanged)
    Q_PROPERTY(double distance READ distance WRITE setDistance NOTIFY distanceChanged)
    Q_PROPERTY(bool useEmissivity READ useEmissivity WRITE setUseEmissivity NOTIFY useEmissivityChanged)
    Q_PROPERTY(bool useDistance READ useDistance WRITE setUseDistance NOTIFY useDistanceChanged)
    Q_PROPERTY(EISOTHERM_TYPE isothermType READ isothermType WRITE setIsothermType NOTIFY isothermTypeChanged)
    Q_PROPERTY(double isothermMin READ isothermMin WRITE setIsothermMin NOTIFY isothermMinChanged)
    Q_PROPERTY(double isothermMax READ isothermMax WRITE setIsothermMax NOTIFY isothermMaxChanged)
    Q_PROPERTY(double mean READ mean NOTIFY statsChanged)
    Q_PROPERTY(double sum READ sum NOTIFY statsChanged)
    Q_PROPERTY(double intensity READ intensity NOTIFY statsChanged)
    Q_PROPERTY(double stdDev READ stdDev NOTIFY statsChanged)
    Q_PROPERTY(double centerValue READ centerValue NOTIFY statsChanged)
    Q_PROPERTY(double minValue READ minValue NOTIFY statsChanged)
    Q_PROPERTY(double maxValue READ maxValue NOTIFY statsChanged)
    Q_PROPERTY(double pixelArea READ pixelArea NOTIFY statsChanged)
    Q_PROPERTY(double area READ area NOTIFY statsChanged)
    Q_PROPERTY(double length READ length NOTIFY statsChanged)
    Q_PROPERTY(double rawMinValue READ rawMinValue NOTIFY statsChanged)
    Q_PROPERTY(double rawMaxValue READ rawMaxValue NOTIFY statsChanged)
    Q_PROPERTY(QPointF centerPos READ centerPos NOTIFY statsChanged)
    Q_PROPERTY(QPoint minPos READ minPos NOTIFY statsChanged)
    Q_PROPERTY(QPoint maxPos READ maxPos NOTIFY statsChanged)
    Q_PROPERTY(uint numPixels READ numPixels NOTIFY statsChanged)
    Q_PROPERTY(QPoint topLeft READ topLeft NOTIFY statsChanged)
    Q_PROPERTY(QPoint topRight READ topRight NOTIFY statsChanged)
    Q_PROPERTY(QPoint bottomLeft READ bottomLeft NOTIFY statsChanged)
    Q_PROPERTY(QPoint bottomRight READ bottomRight NOTIFY statsChanged)
    Q_PROPERTY(bool fovValid READ fovValid NOTIFY fovValidChanged)
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY isActiveChanged)
    Q_PROPERTY(bool isSelected READ isSelected WRITE setIsSelected NOTIFY isSelectedChanged)
    Q_PROPERTY(bool isFilled READ isFilled NOTIFY isFilledChanged)
    Q_PROPERTY(QRect bounds READ bounds NOTIFY pointsChanged)
    Q_PROPERTY(bool drawMinMaxMarkers READ drawMinMaxMarkers WRITE setDrawMinMaxMarkers NOTIFY
                   drawMinMaxMarkersChanged)
    Q_PROPERTY(bool drawName READ drawName WRITE setDrawName NOTIFY drawNameChanged)
    Q_PROPERTY(EON_IMAGE_STAT onImageStat READ onImageStat WRITE setOnImageStat NOTIFY onImageStatChanged)
    Q_PROPERTY(ENAME_POS namePos READ namePos WRITE setNamePos NOTIFY namePosChanged)

public:
    // The numbers of tyx::reduce::ERoiType.
    enum ETYPE : std::uint32_t {
        RECT = 0,
        ELLIPSE = 1,
        LINE = 2,
        CURSOR = 3,
        MULTI_LINE = 4,
        POLYGON = 5,
        FREEHAND = 6,
        ISOTHERM = 7,
        MEASUREMENT_CURSOR = 8,
        SQUARE = 9,
        CIRCLE = 10,
        CROSSHAIR = 11,
        IMAGE = 100,
    };
    Q_ENUM(ETYPE)
    enum EISOTHERM_TYPE : std::uint32_t {
        ISO_ABOVE = 0,
        ISO_BELOW = 1,
        ISO_INTERVAL = 2,
        ISO_INVERTED_INTERVAL = 3
    };
    Q_ENUM(EISOTHERM_TYPE)
    enum EON_IMAGE_STAT : std::uint32_t {
        STAT_NONE = 0,
        STAT_MEAN = 1,
        STAT_MINIMUM = 2,
        STAT_MAXIMUM = 3,
        STAT_SUM = 4,
        STAT_STD_DEV = 5,
        STAT_NUM_PIXELS = 6,
        STAT_AREA = 7,
        STAT_SINGLE_PIXEL_AREA = 8,
        STAT_LENGTH = 9,
        STAT_CENTER = 10,
        STAT_TOP_LEFT = 11,
        STAT_TOP_RIGHT = 12,
        STAT_BOTTOM_LEFT = 13,
        STAT_BOTTOM_RIGHT = 14,
    };
    Q_ENUM(EON_IMAGE_STAT)
    enum ENAME_POS : std::uint32_t {
        TOP_LEFT = 0,
        TOP = 1,
        TOP_RIGHT = 2,
        LEFT = 3,
        RIGHT = 4,
        BOTTOM_LEFT = 5,
        BOTTOM = 6,
        BOTTOM_RIGHT = 7,
    };
    Q_ENUM(ENAME_POS)

    // The record's isotherm flags of a type, and the type of a record's flags.
    static bool IsoUseMin(EISOTHERM_TYPE type) { return type != ISO_BELOW; }
    static bool IsoUseMax(EISOTHERM_TYPE type) { return type != ISO_ABOVE; }
    static EISOTHERM_TYPE IsothermTypeOf(bool useMin, bool useMax, bool inverted);
    // The largest distance of a point's coordinate from 0, in pixels: far beyond any frame, whose
    // sides are 16-bit, and small enough that every side of the bounds is an int.
    static constexpr double kMaxCoordinate = 1048576.0;
    // Whether every coordinate of points is finite and within kMaxCoordinate of 0; the model takes
    // no other points.
    static bool AcceptsPoints(const QList<QPointF>& points);
    // The bounding pixel rectangle of points (the empty rectangle for none). A coordinate the model
    // would refuse counts as the nearest one it takes (NaN as 0), so the result is always defined.
    static QRect BoundsOf(const QList<QPointF>& points);

    explicit RoiModel(RoiListModel* parent = nullptr);
    RoiModel(RoiListModel* parent, tyx::reduce::SRoiPtr ref, const tyx::reduce::SRoi& record);

    tyx::reduce::SRoiPtr ref() const { return m_ref; }
    // The document's worker; null without a list or document.
    IDocumentCommands* commands() const;
    RoiListModel* list() const;

    ETYPE type() const { return m_type; }
    QString name() const { return m_name; }
    QColor color() const { return m_color; }
    int paletteIndex() const { return m_paletteIndex; }
    QList<QPointF> points() const { return m_points; }
    double emissivity() const { return m_emissivity; }
    double distance() const { return m_distance; }
    bool useEmissivity() const { return m_useEmissivity; }
    bool useDistance() const { return m_useDistance; }
    EISOTHERM_TYPE isothermType() const { return m_isothermType; }
    double isothermMin() const { return m_isothermMin; }
    double isothermMax() const { return m_isothermMax; }
    const tyx::reduce::CStats& stats() const { return m_stats; }
    double mean() const { return m_stats.mean; }
    double sum() const { return m_stats.sum; }
    double intensity() const { return m_stats.intensity; }
    double stdDev() const { return m_stats.stdDev; }
    double centerValue() const { return m_stats.centerValue; }
    double minValue() const { return m_stats.minValue; }
    double maxValue() const { return m_stats.maxValue; }
    double pixelArea() const { return m_stats.pixelArea; }
    double area() const { return m_stats.area; }
    double length() const { return m_stats.length; }
    double rawMinValue() const { return m_stats.rawMinValue; }
    double rawMaxValue() const { return m_stats.rawMaxValue; }
    QPointF centerPos() const { return {m_stats.centerX, m_stats.centerY}; }
    QPoint minPos() const { return {m_stats.minPos.x, m_stats.minPos.y}; }
    QPoint maxPos() const { return {m_stats.maxPos.x, m_stats.maxPos.y}; }
    uint numPixels() const { return m_stats.numPixels; }
    QPoint topLeft() const { return {m_stats.left, m_stats.top}; }
    QPoint topRight() const { return {m_stats.right, m_stats.top}; }
    QPoint bottomLeft() const { return {m_stats.left, m_stats.bottom}; }
    QPoint bottomRight() const { return {m_stats.right, m_stats.bottom}; }
    bool fovValid() const { return m_stats.fovValid; }
    bool isActive() const { return m_isActive; }
    bool isSelected() const { return m_isSelected; }
    bool isFilled() const { return m_type != LINE && m_type != MULTI_LINE; }
    QRect bounds() const { return m_bounds; }
    bool drawMinMaxMarkers() const { return m_drawMinMaxMarkers; }
    bool drawName() const { return m_drawName; }
    EON_IMAGE_STAT onImageStat() const { return m_onImageStat; }
    ENAME_POS namePos() const { return m_namePos; }
    // The latest copy of the ROI's mask the worker sent (null before the first); the image view's
    // hit tests use it, never the mask of ref()'s record.
    RoiMaskPtr maskCopy() const { return m_mask; }
    // Whether pixel (x, y) is inside the ROI by that copy; false without one.
    bool contains(int x, int y) const { return m_mask && m_mask->contains(x, y); }

    void setName(QString name);
    void setColor(QColor color);
    void setPaletteIndex(int index);
    void updateColorFromPalette(QColor color);
    void setPoints(QList<QPointF> points);
    void setEmissivity(double value);
    void setDistance(double value);
    void setUseEmissivity(bool value);
    void setUseDistance(bool value);
    void setIsothermType(EISOTHERM_TYPE value);
    void setIsothermMin(double value);
    void setIsothermMax(double value);
    void setDrawName(bool value);
    void setDrawMinMaxMarkers(bool value);
    void setOnImageStat(EON_IMAGE_STAT value);
    void setNamePos(ENAME_POS value);
    void setIsActive(bool value);
    void setIsActiveImpl(bool value);
    void setIsSelected(bool value);

    // The worker's results, handed over by the list model.
    void UpdateStats(const tyx::reduce::CStats& stats);
    void UpdateIsotherm(double min, double max);
    void UpdateMask(RoiMaskPtr mask);

    Q_INVOKABLE void save(QString url);

signals:
    void nameChanged();
    void colorChanged();
    void paletteIndexChanged();
    void isFilledChanged();
    void pointsChanged();
    void emissivityChanged();
    void useEmissivityChanged();
    void distanceChanged();
    void useDistanceChanged();
    void isothermTypeChanged();
    void isothermMinChanged();
    void isothermMaxChanged();
    void statsChanged();
    void fovValidChanged();
    void removed(RoiModel* roi);
    void isActiveChanged();
    void isSelectedChanged();
    void minCountChanged();
    void maxCountChanged();
    void drawMinMaxMarkersChanged();
    void drawNameChanged();
    void onImageStatChanged();
    void namePosChanged();
    void objParChanged();
    void isothermChanged();
    void maskChanged();

private:
    void Redraw();
    void PostInfo();
    void PostObjPar();
    void PostIsotherm();
    void PostOptions();

    tyx::reduce::SRoiPtr m_ref;
    QString m_name;
    int m_paletteIndex = -1;
    QColor m_color;
    QList<QPointF> m_points;
    double m_emissivity = 1.0;
    bool m_useEmissivity = false;
    double m_distance = 1.0;
    bool m_useDistance = false;
    ETYPE m_type = RECT;
    EISOTHERM_TYPE m_isothermType = ISO_ABOVE;
    double m_isothermMin = 0.0;
    double m_isothermMax = 0.0;
    tyx::reduce::CStats m_stats;
    RoiMaskPtr m_mask;
    bool m_isActive = false;
    bool m_isSelected = false;
    QRect m_bounds;
    bool m_drawMinMaxMarkers = false;
    bool m_drawName = true;
    EON_IMAGE_STAT m_onImageStat = STAT_NONE;
    ENAME_POS m_namePos = TOP_LEFT;
};
