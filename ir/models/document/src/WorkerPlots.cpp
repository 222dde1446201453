// The registry of plot data: line profiles, histograms and temporal plots fed after every frame.
#include "tyxir/document/DocumentModelWorker.h"

void DocumentModelWorker::AddLineProfileData(LineProfileDataPtr data) {}
void DocumentModelWorker::RemoveLineProfileData(LineProfileDataPtr data) {}
void DocumentModelWorker::AddHistogramData(HistogramDataPtr data) {}
void DocumentModelWorker::RemoveHistogramData(HistogramDataPtr data) {}
void DocumentModelWorker::AddTemporalPlotData(TemporalPlotDataPtr data) {}
void DocumentModelWorker::RemoveTemporalPlotData(TemporalPlotDataPtr data) {}
void DocumentModelWorker::SetLineProfileSettings(LineProfileDataPtr data, EThickProfileType type,
                                                 EThickProfileStat stat) {}
void DocumentModelWorker::SetHistogramSettings(HistogramDataPtr data, quint16 numClasses) {}
void DocumentModelWorker::SetTemporalPlotSettings(TemporalPlotDataPtr data, ETemporalPlotStat stat) {}
void DocumentModelWorker::BuildTemporalPlot(TemporalPlotDataPtr data) {}
void DocumentModelWorker::BuildTemporalPlots(QList<TemporalPlotDataPtr> list) {}
void DocumentModelWorker::BuildTemporalPlotMultiMeas(TemporalPlotDataPtr data) {}
void DocumentModelWorker::BuildTemporalPlotsMultiMeas(QList<TemporalPlotDataPtr> list) {}
void DocumentModelWorker::BuildTemporalPlotFrame(QList<TemporalPlotDataPtr> list, unsigned int frame,
                                                 signed char preset) {}
void DocumentModelWorker::UpdatePlots() {}
void DocumentModelWorker::UpdatePlots(tyx::reduce::SRoiPtr roi) {}
void DocumentModelWorker::DirtyTemporalPlots() {}
void DocumentModelWorker::DirtyTemporalPlots(tyx::reduce::SRoiPtr roi) {}
void DocumentModelWorker::UpdateLineProfileData(LineProfileDataPtr data) {}
void DocumentModelWorker::UpdateHistogramData(HistogramDataPtr data) {}
void DocumentModelWorker::UpdateTemporalPlotData(TemporalPlotDataPtr data) {}
