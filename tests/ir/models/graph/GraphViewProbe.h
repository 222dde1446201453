#pragma once
// Reads and presets the state that GraphView's painting leaves for its input handlers, so that
// tests can pan and zoom over a known plot area.
#include "tyxir/graph/GraphView.h"

struct SGraphViewProbe {
    static QRectF& plotArea(GraphView& view) { return view.m_plotArea; }
    static const QImage& offscreenImage(const GraphView& view) { return view.m_offscreenImage; }
};
