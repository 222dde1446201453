// How a calibration graph sets up a graph view: titles, formats, scaling and one series per item.
#include "tyxir/usercal/UserCalibrationGraph.h"

#include "tyxir/graph/GraphView.h"
#include "tyxir/graph/GraphViewItem.h"

#include <array>

namespace {

struct SRgb {
    int r, g, b;
};

// Eight strong colours, then for each level from 234 down to 3 in steps of 7 a green, a blue and
// a red of that level.
constexpr std::array<SRgb, UserCalibrationGraph::kLineColorCount> MakeLineColors() {
    std::array<SRgb, UserCalibrationGraph::kLineColorCount> colors{{{0, 255, 0},
                                                                    {255, 0, 0},
                                                                    {0, 0, 255},
                                                                    {255, 255, 0},
                                                                    {0, 128, 0},
                                                                    {128, 0, 0},
                                                                    {0, 0, 128},
                                                                    {255, 128, 0}}};
    std::size_t row = 8;
    for (int v = 234; v >= 3; v -= 7) {
        colors[row++] = {0, v, 0};
        colors[row++] = {0, 0, v};
        colors[row++] = {v, 0, 0};
    }
    return colors;
}

// The items that show the calibration points themselves, one sample per point, rather than a
// curve through them.
bool IsMeasuredPoints(UserCalibrationGraphItem::EITEM_TYPE type) {
    return type == UserCalibrationGraphItem::TYPE_COUNTS_VS_RADIANCE ||
           type == UserCalibrationGraphItem::TYPE_COUNTS_VS_TEMPERATURE;
}

constexpr auto kLineColors = MakeLineColors();
static_assert(kLineColors.back().r == 3 && kLineColors.back().g == 0, "34 levels fill the table");

} // namespace

QColor UserCalibrationGraph::lineColor(int k) {
    const int row = ((k % kLineColorCount) + kLineColorCount) % kLineColorCount;
    const SRgb& c = kLineColors[static_cast<std::size_t>(row)];
    return QColor(c.r, c.g, c.b);
}

void UserCalibrationGraph::configureGraphView(GraphView* view) {
    if (view == nullptr)
        return;
    view->removeAllItems();
    view->setPlotType(GraphView::PLOT_LINE);
    view->setXAxisTitle(GetAxisTitle(m_xAxisType));
    view->setXAxisFormat(GetAxisFormat(m_xAxisType));
    view->setYAxisLeftTitle(yAxisLeftTypeString());
    view->setYAxisLeftFormat(GetAxisFormat(m_yAxisLeftType));
    view->setYAxisRightTitle(yAxisRightTypeString());
    view->setYAxisRightFormat(GetAxisFormat(m_yAxisRightType));
    view->setShowMarkers(false);
    view->setXAxisMode(GraphView::XAXIS_NORMAL);
    view->setXDisplayOffset(0.0);
    // A calibration graph is read for its values: round labels, level where they fit, and curves
    // clear of the frame.
    view->setRoundTicks(true);
    resetGraphView(view);
    m_safePaletteModel.resetIndex();
    int k = 0;
    for (UserCalibrationGraphItem* item : itemList()) {
        GraphViewItem* series = view->addLineItem(item);
        series->setColor(m_useColorBlindSafePalette ? m_safePaletteModel.getNextColor() : lineColor(k));
        ++k;
        series->setAxis(item->yAxisType() == m_yAxisLeftType ? GraphViewItem::AXIS_LEFT
                                                             : GraphViewItem::AXIS_RIGHT);
        series->setAutoMinMax(true);
        series->setMarkPoints(IsMeasuredPoints(item->type()));
        series->setXData(item->xAxisData());
        series->setYData(item->yAxisData());
        series->setValid(true);
        series->setEnabled(true);
    }
}

void UserCalibrationGraph::resetGraphView(GraphView* view) {
    if (view == nullptr)
        return;
    const bool leftNormalized = m_yAxisLeftType == UserCalibrationGraphItem::AXIS_NORMALIZED;
    const bool rightNormalized = m_yAxisRightType == UserCalibrationGraphItem::AXIS_NORMALIZED;
    if (!leftNormalized && !rightNormalized) {
        view->setAutoScale(true);
        return;
    }
    // A spectral response lies between 0 and 1: its axis keeps a fixed range with some headroom.
    view->setXAutoScale(true);
    view->setYLeftAutoScale(!leftNormalized);
    if (leftNormalized) {
        view->setYLeftViewMin(0.0);
        view->setYLeftViewMax(1.1);
    }
    view->setYRightAutoScale(!rightNormalized);
    if (rightNormalized) {
        view->setYRightViewMin(0.0);
        view->setYRightViewMax(1.1);
    }
}
