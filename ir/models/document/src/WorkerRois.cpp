// ROI commands and the pushes of ROI lists, statistics and isotherm ranges.
#include "tyxir/document/DocumentModelWorker.h"

tyx::reduce::SRoiPtr DocumentModelWorker::CreateRoi(tyx::reduce::ERoiType type) {
    return {};
}
void DocumentModelWorker::RenameRoi(tyx::reduce::SRoiPtr roi, QString name) {}
void DocumentModelWorker::UpdateRoiInfo(tyx::reduce::SRoiPtr roi, QColor color, int paletteIndex) {}
void DocumentModelWorker::UpdateRoiOptions(tyx::reduce::SRoiPtr roi, bool drawName, bool drawMinMaxMarkers) {}
void DocumentModelWorker::UpdateRoi(tyx::reduce::SRoiPtr roi, QList<QPointF> points) {}
void DocumentModelWorker::UpdateRoiObjPar(tyx::reduce::SRoiPtr roi, bool useEmissivity, double emissivity,
                                          bool useDistance, double distance) {}
void DocumentModelWorker::UpdateIsotherm(tyx::reduce::SRoiPtr roi, bool useMin, double min, bool useMax,
                                         double max, bool inverted) {}
void DocumentModelWorker::SetActiveRoi(tyx::reduce::SRoiPtr roi) {}
void DocumentModelWorker::RemoveRoi(tyx::reduce::SRoiPtr roi) {}
void DocumentModelWorker::StashRoi(tyx::reduce::SRoiPtr roi) {}
void DocumentModelWorker::SaveRoi(tyx::reduce::SRoiPtr roi, QString path) {}
void DocumentModelWorker::SaveRois(QString path) {}
void DocumentModelWorker::LoadRois(QString path) {}
void DocumentModelWorker::RoiUpdated(unsigned int index) {}
void DocumentModelWorker::PushRois() {}
void DocumentModelWorker::PushStatsUpdate() {}
void DocumentModelWorker::PushStatsUpdate(tyx::reduce::SRoiPtr roi) {}
void DocumentModelWorker::PushIsothermUpdate() {}
