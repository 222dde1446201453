#pragma once
// What the plot list models do alike with the plots they hold: route a document's result to the
// plots of its record, and collect the plots of a closing document or a removed ROI.
#include <QList>

namespace tyx::ir::plots {

// Runs Update on every plot of doc that holds data (pointer identity), in list order; whether any did.
template <class Plot, class Document, class Data>
bool UpdateHolders(const QList<Plot*>& plots, const Document* doc, const Data& data) {
    bool any = false;
    for (Plot* plot : plots) {
        if (plot->document() != doc || plot->ref() != data)
            continue;
        plot->Update();
        any = true;
    }
    return any;
}

// The plots for which showsIt holds, in list order.
template <class Plot, class Pred> QList<Plot*> PlotsWhere(const QList<Plot*>& plots, Pred showsIt) {
    QList<Plot*> found;
    for (Plot* plot : plots)
        if (showsIt(*plot))
            found.append(plot);
    return found;
}

} // namespace tyx::ir::plots
