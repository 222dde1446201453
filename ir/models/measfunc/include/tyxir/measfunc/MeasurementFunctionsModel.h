#pragma once
// MeasurementFunctionsModel, the one registry of the application's measurement functions: it
// creates, names and removes them, answers dependency questions, recompiles functions that wait
// for a name to appear, and provides the symbol values the functions are evaluated with, read
// from the document, ROI, object-parameter and frame-information models. Its QObject parent is
// the root model, through which it finds the documents. GUI thread only.
#include "tyxir/Export.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/mfl/MeasInterpreter.h"
#include "tyxir/mfl/MeasSymbol.h"
#include "tyxir/mfl/StandardUnit.h"
#include "tyxir/plots/TemporalPlotData.h"
#include "tyxui/ObjectListModel.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <vector>

class DocumentModel;
class DocumentHost;

class TYXIR_EXPORT MeasurementFunctionsModel : public QObject,
                                               public IMeasFuncContext,
                                               public IMeasSymbolResolver {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* funcs READ funcs NOTIFY funcsChanged)
    Q_PROPERTY(QStringList boolFuncNames READ boolFuncNames NOTIFY boolFuncNamesChanged)

public:
    explicit MeasurementFunctionsModel(QObject* parent = nullptr);
    ~MeasurementFunctionsModel() override;

    ObjectListModel* funcs() { return &m_funcs; }
    QStringList boolFuncNames() const { return m_boolFuncNames; }

    // The first free "Function %1".
    Q_INVOKABLE QString newName();
    // Exact, case-sensitive name; null when none.
    Q_INVOKABLE MeasurementFunctionModel* getByName(const QString& name) override;
    // Null, creating nothing, when the name is taken.
    Q_INVOKABLE MeasurementFunctionModel* createFunction(QString name, QColor color, QString expression,
                                                         tyx::StandardUnit overrideUnit);
    Q_INVOKABLE void removeFunction(MeasurementFunctionModel* func);
    Q_INVOKABLE void removeAllFunctions();
    Q_INVOKABLE void forceRecompileAll();
    Q_INVOKABLE bool expressionValid(QString expression);
    Q_INVOKABLE QVariantMap validateExpression(QString expression);
    // False exactly when another function has that name.
    Q_INVOKABLE bool canRenameFunc(MeasurementFunctionModel* func, QString name) const;
    // Whether the text is a symbol reference that resolves now.
    Q_INVOKABLE bool isValidSymbolName(QString name);

    // Called by the root model for every document it creates.
    void documentAdded(DocumentModel* doc);
    // The current value of a symbol. A function that is dirty and not being evaluated already is
    // evaluated first, so a chain of functions reads current values.
    bool GetValue(SSymbol& symbol, SMeasVar& value) final;

    // The language, resolved against the models that exist now.
    bool ParseSymbol(SSymbol& symbol, const QString& text, bool& isBoolean, tyx::StandardUnit& unit);
    bool Compile(QList<unsigned char>& code, QList<SSymbol>& symbols, QList<SMeasVar>& vars,
                 const QString& expression, bool& isBoolean, tyx::StandardUnit& unit);
    bool Eval(QList<unsigned char>& code, QList<SSymbol>& symbols, QList<SMeasVar>& vars, SMeasVar& result);
    // Resolves and runs func's compiled form into its value, with func on the evaluation path.
    bool Evaluate(MeasurementFunctionModel* func, SFunction& definition);

    // Dependency walks (names compared exactly; a cycle is cut where it closes).
    bool CollectReferencedFunctions(QList<MeasurementFunctionModel*>& out, MeasurementFunctionModel* func,
                                    QStringList& path, bool tolerateMissing, bool includeSelf,
                                    bool recursive);
    bool CollectReferencedFunctions(QList<MeasurementFunctionModel*>& out, MeasurementFunctionModel* func,
                                    bool tolerateMissing, bool includeSelf, bool recursive);
    QStringList GetFunctionDependenciesNames(MeasurementFunctionModel* func, bool all);
    bool CollectDocuments(MeasurementFunctionModel* func, QStringList& docs, bool& circular);
    static void CollectDocuments(const std::vector<SFunction>& functions, QStringList& docs);
    // Every function the named one needs, each once, dependencies first, the named one last.
    bool CollectFunctions(std::vector<SFunction>& out, const QString& name, bool& circular);

    void updateBoolFuncNames();
    // The parent as host; null without one.
    DocumentHost* root() const;

    // Temporal plots of functions. A plot reading one document is extended by that document's
    // worker; one reading several files only rebuilt on demand; any other by the registry after
    // each evaluation of its function (the function plot list).
    QSharedPointer<MeasFuncWorkerData> CreateMeasFuncWorkerData(MeasurementFunctionModel* func,
                                                                MeasFuncAlign align);
    TemporalPlotDataPtr CreateTemporalPlotData(MeasurementFunctionModel* func, MeasFuncAlign align);
    // Re-targets the plot at the function as it is now; nothing changes for an invalid function.
    void UpdateTemporalPlotData(TemporalPlotDataPtr plot, MeasurementFunctionModel* func,
                                MeasFuncAlign align);
    void RemoveTemporalPlotData(TemporalPlotDataPtr plot);
    void BuildTemporalPlot(TemporalPlotDataPtr plot);
    // Extends the plots of the function plot list that plot func; called after each of its
    // successful evaluations.
    void UpdateTemporalPlotData(MeasurementFunctionModel* func);
    const QList<TemporalPlotDataPtr>& functionPlots() const { return m_functionPlots; }

public slots:
    void reResolveMissingSymbols();

signals:
    void funcsChanged();
    void boolFuncNamesChanged();
    void availableVariableNamesChanged();
    void temporalPlotUpdated(TemporalPlotDataPtr data);
    void temporalPlotDirty(TemporalPlotDataPtr data);
    void temporalPlotBuilt(TemporalPlotDataPtr data, bool success);

private:
    // IMeasSymbolResolver.
    bool functionIsBoolean(MeasurementFunctionModel* function) override;
    tyx::StandardUnit functionUnit(MeasurementFunctionModel* function) override;
    DocumentModel* documentFromModuleName(const QString& name) override;
    QUuid documentUuid(DocumentModel* document) override;
    int documentUnit(DocumentModel* document) override;
    int documentTempType(DocumentModel* document) override;
    RoiModel* roiByName(DocumentModel* document, const QString& name) override;
    SRoiRef roiRef(RoiModel* roi) override;
    int frameInfoIndexOf(DocumentModel* document, const QString& name) override;
    QString frameInfoTypeAt(DocumentModel* document, int index) override;
    QString frameInfoUnitAt(DocumentModel* document, int index) override;

    bool CollectDocuments(MeasurementFunctionModel* func, QStringList& docs, bool& circular,
                          QStringList& path, QStringList& finished);
    bool CollectFunctions(std::vector<SFunction>& out, const QString& name, bool& circular,
                          QStringList& path);
    // Hands the plot to whoever extends it by its worker data, and takes it back.
    void Route(const TemporalPlotDataPtr& plot, const MeasFuncWorkerData& function);
    void Unroute(const TemporalPlotDataPtr& plot, const MeasFuncWorkerData& function);
    // A closing document: plots that read it are re-targeted, or dropped when their function
    // cannot be, so no command reaches its worker and no extension reads it afterwards.
    void documentClosing(DocumentModel* doc);
    void ForwardPlotSignals(DocumentModel* doc);

    ObjectListModel m_funcs{true, nullptr};
    QStringList m_boolFuncNames;
    // The functions whose evaluation is running, outermost first.
    QList<MeasurementFunctionModel*> m_evaluating;
    // The plots this registry extends on the GUI thread.
    QList<TemporalPlotDataPtr> m_functionPlots;
    // Every function plot made here, for the re-targeting when a document closes.
    QList<QWeakPointer<TemporalPlotData>> m_plots;
};
