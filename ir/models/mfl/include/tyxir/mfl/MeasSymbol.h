#pragma once
// Symbol references of the measurement-function language: the resolved record, the bracketed-key
// syntax and the look-ups through which a text is resolved against the documents, ROIs, frame
// information and functions that exist now.
#include "tyxir/Export.h"
#include "tyxir/mfl/StandardUnit.h"

#include <QString>
#include <QUuid>
#include <cstdint>
#include <memory>

class DocumentModel;
class RoiModel;
class MeasurementFunctionModel;
namespace tyx::reduce {
struct SRoi;
}

// A shared reference to an ROI record; the worker-side evaluation reads the statistics through it.
using SRoiRef = std::shared_ptr<tyx::reduce::SRoi>;

struct TYXIR_EXPORT SSymbol {
    enum EKind : std::uint32_t {
        RoiStatistic = 0,
        FunctionValue = 1,
        ObjectParameter = 2,
        FrameInfoField = 3,
    };

    QString moduleName;                // as written; empty for a function
    QUuid uuid;                        // of the document found
    DocumentModel* document = nullptr; // borrowed
    std::uint32_t kind = RoiStatistic;
    RoiModel* roiModel = nullptr;                      // borrowed; kind RoiStatistic
    SRoiRef roi;                                       // kind RoiStatistic
    MeasurementFunctionModel* functionModel = nullptr; // borrowed; kind FunctionValue
    std::uint32_t roiStat = 0;                         // 0 to 21
    std::uint32_t objParam = 0;                        // 0 to 7
    std::uint64_t slot = 0;                            // index in the variable table
    QString name;                                      // ROI, function or frame-information field name
    std::uint64_t functionIndex = 0;                   // in the worker-side function list

    SSymbol() = default;
    SSymbol(const SSymbol&) = default;
    SSymbol(SSymbol&&) = default;
    // Both assignments share the ROI record: the target takes an additional reference and the
    // source keeps its own. The move exchanges the strings.
    SSymbol& operator=(const SSymbol& other);
    SSymbol& operator=(SSymbol&& other) noexcept;

    // True when both name the same value (the rule by which a compile shares one slot).
    bool sameValueAs(const SSymbol& other) const;
};

// ROI statistics by keyword; "value" is a second keyword of statistic 0.
inline constexpr int kRoiStatCount = 22;
// Object parameters by keyword.
inline constexpr int kObjParamCount = 8;

// The look-ups a symbol text is resolved through, answered by the live models on the GUI thread.
class TYXIR_EXPORT IMeasSymbolResolver {
public:
    virtual ~IMeasSymbolResolver();

    // The first function whose name equals the text exactly, or null.
    virtual MeasurementFunctionModel* getByName(const QString& name) = 0;
    virtual bool functionIsBoolean(MeasurementFunctionModel* function) = 0;
    // The function's overriding unit unless that is Error, else its detected unit.
    virtual tyx::StandardUnit functionUnit(MeasurementFunctionModel* function) = 0;

    // The first document whose module name equals the text exactly, or null.
    virtual DocumentModel* documentFromModuleName(const QString& name) = 0;
    virtual QUuid documentUuid(DocumentModel* document) = 0;
    // DocumentModel::unit() and DocumentModel::tempType() as numbers.
    virtual int documentUnit(DocumentModel* document) = 0;
    virtual int documentTempType(DocumentModel* document) = 0;
    // The document's ROI of that exact name, or null; and a shared reference to its record.
    virtual RoiModel* roiByName(DocumentModel* document, const QString& name) = 0;
    virtual SRoiRef roiRef(RoiModel* roi) = 0;
    // Index of the frame-information field of that exact name, or -1; its type and unit texts.
    virtual int frameInfoIndexOf(DocumentModel* document, const QString& name) = 0;
    virtual QString frameInfoTypeAt(DocumentModel* document, int index) = 0;
    virtual QString frameInfoUnitAt(DocumentModel* document, int index) = 0;
};

namespace mfl {

// Reads one bracketed key starting just after the opening bracket; p stops at the unit after the
// key (the closing bracket for a well-formed key). True when the key is not empty.
TYXIR_EXPORT bool parse_key(QString& key, const QChar*& p, const QChar* end);

// The quoted form of a name that parse_key reads back unchanged.
TYXIR_EXPORT QString QuoteString(const QString& name);

// Parses and resolves one reference; true when the text has one of the four forms and all it names
// exists now. isBoolean and unit are written only once the form has been read and its module or
// function found.
TYXIR_EXPORT bool ParseSymbol(IMeasSymbolResolver& resolver, SSymbol& symbol, const QString& text,
                              bool& isBoolean, tyx::StandardUnit& unit);

// Keyword look-ups (without regard to case); -1 when unknown.
TYXIR_EXPORT int RoiStatFromKeyword(const QString& word);
TYXIR_EXPORT int ObjParamFromKeyword(const QString& word);
TYXIR_EXPORT tyx::StandardUnit ObjParamUnit(int objParam);
// The unit of a statistic given the document's unit.
TYXIR_EXPORT tyx::StandardUnit RoiStatUnit(int roiStat, tyx::StandardUnit documentUnit);

} // namespace mfl
