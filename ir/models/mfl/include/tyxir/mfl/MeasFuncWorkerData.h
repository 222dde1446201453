#pragma once
// What a temporal plot of a measurement function carries to the document workers that extend
// it: the evaluation list of function records, one entry per document the functions read, and
// each document's evaluation context, which reads ROI statistics, object parameters and frame
// information of that document's pipeline. The registry builds them on the GUI thread; afterwards
// they are touched only under the plot's lock.
#include "tyx/DateTime.h"
#include "tyx/SharedPtr.h"
#include "tyx/TempType.h"
#include "tyx/Types.h"
#include "tyx/reduce/Roi.h"
#include "tyxir/Export.h"
#include "tyxir/mfl/MeasInterpreter.h"
#include "tyxir/mfl/MeasPreparedCode.h"
#include "tyxir/mfl/MeasSymbol.h"
#include "tyxir/mfl/MeasVar.h"
#include "tyxir/mfl/StandardUnit.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class DocumentModel;
class DocumentModelWorker;
// DocumentModelWorker::CPostGate, named here without the worker's header.
class DocumentModelWorkerPostGate;
class MeasurementFunctionModel;

namespace tyx::reduce {
class CReduceObjectArray;
class CObjectParametersReduceObject;
} // namespace tyx::reduce

// How the points of several documents are paired.
enum MeasFuncAlign : std::int32_t {
    eMeasFuncAlignFrame = 0,   // the n-th frame of each file
    eMeasFuncAlignRelTime = 1, // equal time since each file's first frame
    eMeasFuncAlignAbsTime = 2, // equal absolute frame time
};

// One function's definition and compiled form; copied by value (the lists are shared).
struct TYXIR_EXPORT SFunction {
    QString name;
    QString expression;
    QColor color;
    SMeasVar value;
    bool valid = false;
    bool isBoolean = false;
    tyx::StandardUnit unit = tyx::StandardUnit::None;
    QList<SMeasVar> vars;
    QList<unsigned char> code;
    QList<SSymbol> symbols;
    // The code translated once per compile; a run uses it while it is still for `code`.
    mfl::CPreparedCode prepared;
};

// What the index of a function symbol holds when the evaluation list has no record of that name.
inline constexpr std::uint64_t kNoFunctionIndex = ~std::uint64_t(0);

// The evaluation context of one document on that document's worker thread.
class TYXIR_EXPORT WorkerMeasFuncContext : public IMeasFuncContext {
public:
    WorkerMeasFuncContext(std::vector<SFunction>& functions, tyx::reduce::CReduceObjectArray& reduceObjects);
    WorkerMeasFuncContext(const WorkerMeasFuncContext&) = default;
    WorkerMeasFuncContext& operator=(const WorkerMeasFuncContext&) = default;
    ~WorkerMeasFuncContext() override;

    // The preset whose frame information is read, and the unit and scale of the frame values.
    void UpdateInfo(unsigned char preset, tyx::EUnit unit, tyx::ETempType tempType);
    // Final: the passes below call it directly; what differs per thread is ReadRoiStatistic.
    bool GetValue(SSymbol& symbol, SMeasVar& value) final;
    // Reads the inputs of the list that belong to document; true when every one was read.
    // This pass and EvalAll follow a read plan taken from the list's symbols on first use and
    // taken again whenever a record's symbol or variable list, or the list itself, changed.
    bool GetValuesForDocument(DocumentModel* document);
    // Reads the values of the functions the record names; true when every one was read. Reads
    // symbol by symbol, without the plan.
    bool GetValuesForFunctions(SFunction& record);
    // Evaluates every record of the list in order; true when all succeeded (false for an empty
    // list, which holds no plotted function). A record whose function inputs cannot be read keeps
    // its previous value.
    bool EvalAll();
    // The value of the last record (the plotted function); undefined for an empty list.
    SMeasVar value() const;

    std::vector<SFunction>* functions;
    tyx::reduce::CReduceObjectArray* reduceObjects;
    unsigned char preset = 0;
    tyx::EUnit unit = tyx::EUnit(0);
    tyx::ETempType tempType = tyx::ETempType(0);

protected:
    // The symbol's ROI statistic (mfl::ReadRoiStatistic) from the ROI this thread reads: on a
    // worker the shared ROI record, which that worker itself rewrites between frames. False when
    // there is no ROI or the figure cannot be read; parameters as for mfl::ReadRoiStatistic.
    virtual bool ReadRoiStatistic(const SSymbol& symbol,
                                  const tyx::reduce::CObjectParametersReduceObject* parameters,
                                  SMeasVar& value);

private:
    // The isotherm-limit slot of the ROI records for unit and tempType.
    inline unsigned IsothermSlot();
    // The frame's object parameters: those of the running GetValuesForDocument pass, else looked
    // up and kept alive in hold. Null when the frame has none.
    inline const tyx::reduce::CObjectParametersReduceObject*
    Parameters(tyx::TSharedPtr<tyx::reduce::CObjectParametersReduceObject>& hold) const;
    // GetValue's reading, which the passes share; parameters as for ReadRoiStatistic.
    inline bool ReadSymbol(const SSymbol& symbol, SMeasVar& value,
                           const tyx::reduce::CObjectParametersReduceObject* parameters);
    // The read plan of the list as it is now, for the inputs of document (taken again when
    // document differs and forDocument is set).
    struct SPlan;
    inline const SPlan& CurrentPlan(DocumentModel* document, bool forDocument);
    // Set during one GetValuesForDocument pass: the array's record, borrowed while the pass runs.
    const tyx::reduce::CObjectParametersReduceObject* m_parameters = nullptr;
    bool m_inPass = false;
    // Shared by copies: a plan is never changed once taken, only replaced.
    std::shared_ptr<const SPlan> m_plan;
    // The slot derived last, and the unit and scale it was derived from.
    unsigned m_isothermSlot = 0;
    tyx::EUnit m_slotUnit = tyx::EUnit(0);
    tyx::ETempType m_slotTempType = tyx::ETempType(0);
    bool m_slotKnown = false;
};

// One document's part of a function plot.
struct TYXIR_EXPORT SMeasFuncDocumentContextInfo {
    // The caller passes the document's worker and that worker's reduce objects.
    SMeasFuncDocumentContextInfo(std::vector<SFunction>& functions, QPointer<DocumentModel> document,
                                 QPointer<DocumentModelWorker> worker,
                                 tyx::reduce::CReduceObjectArray& reduceObjects);

    // Guarded, as the worker: a closed document reads as null, so nothing touches it.
    QPointer<DocumentModel> document;
    // Guarded: a build that outlives a closed document finds it null. It is only compared and
    // read on the GUI thread; other threads post to the worker through its gate.
    QPointer<DocumentModelWorker> worker;
    // The worker's post gate (DocumentModelWorker::postGate), which its destruction closes: a
    // build on another document's thread posts through it, never through the pointer above,
    // which that thread may find set and then see freed before its post.
    std::shared_ptr<DocumentModelWorkerPostGate> gate;
    bool frameRead = false;
    bool fileEnded = false;
    bool stepDone = false;
    QList<tyx::TSharedPtr<tyx::reduce::SRoi>> rois;
    WorkerMeasFuncContext context;
    std::uint64_t lastFrame = 0;
    tyx::CDateTime firstTime;
    tyx::CDateTime lastTime;
    tyx::CDateTime currentTime;
    // Where the document's next step of a multi-document rebuild starts.
    std::uint32_t nextFrame = 0;
};

// The worker-side data of one function plot.
struct TYXIR_EXPORT MeasFuncWorkerData {
    std::vector<SFunction> functions;
    std::vector<SMeasFuncDocumentContextInfo> documents;
    bool circular = false;
    // Guarded: a removed function reads as null.
    QPointer<MeasurementFunctionModel> func;
    std::uint64_t sampleCounter = 0;
    MeasFuncAlign align = eMeasFuncAlignFrame;
    tyx::CDateTime commonTime;
    bool allFiles = false;
    // Cleared under the plot's lock when the function is invalidated; the workers extend the plot
    // only while it is set.
    bool live = true;
};
