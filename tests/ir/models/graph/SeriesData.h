#pragma once
// Sample lists and their buffers for plot tests, kept alive beside the plot that shows them.
#include "tyxir/graph/GraphView.h"
#include "tyxir/graph/QtTypedBuffer.h"

#include <QList>

#include <functional>
#include <memory>

struct SSeriesData {
    QList<double> x, y;
    QtTypedBuffer xBuffer{&x};
    QtTypedBuffer yBuffer{&y};

    // n samples at x = x0 + i * dx with y = f(i).
    SSeriesData(int n, double x0, double dx, const std::function<double(int)>& f) {
        x.reserve(n);
        y.reserve(n);
        for (int i = 0; i < n; ++i) {
            x.append(x0 + i * dx);
            y.append(f(i));
        }
    }

    // A valid series of the plot over these lists.
    GraphViewItem* addTo(GraphView& view, const QColor& color,
                         GraphViewItem::EAXIS axis = GraphViewItem::AXIS_LEFT) {
        GraphViewItem* item = view.addLineItem(nullptr);
        item->setXData(&xBuffer);
        item->setYData(&yBuffer);
        item->setColor(color);
        item->setAxis(axis);
        item->setValid(true);
        return item;
    }
};
