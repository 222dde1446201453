#pragma once
// MeasurementFunctionModel, one user-written measurement function for QML: its name, colour,
// expression and unit override, the compiled form and last value of the expression, and the facts
// found at compile time (boolean, circular, constant, single- or multi-document, file-only).
//
// It is a child of the function registry, through which it compiles, resolves and evaluates.
// Inputs only mark it dirty and announce valueChanged once; reading a value evaluates it. A model
// without a registry parent (for tests of its users) keeps its name and never compiles.
#include "tyxir/Export.h"
#include "tyxir/mfl/MeasFuncWorkerData.h"
#include "tyxir/mfl/StandardUnit.h"
#include "tyxir/plots/TemporalPlotData.h"

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

class DocumentModel;
class MeasurementFunctionsModel;
class RoiModel;

class TYXIR_EXPORT MeasurementFunctionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QString expression READ expression WRITE setExpression NOTIFY expressionChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY validChanged)
    Q_PROPERTY(QString value READ value NOTIFY valueChanged)
    Q_PROPERTY(bool boolValue READ boolValue NOTIFY valueChanged)
    Q_PROPERTY(double doubleValue READ doubleValue NOTIFY valueChanged)
    Q_PROPERTY(bool isBoolean READ isBoolean NOTIFY isBooleanChanged)
    Q_PROPERTY(bool isCircular READ isCircular NOTIFY isCircularChanged)
    Q_PROPERTY(bool isConstant READ isConstant NOTIFY isConstantChanged)
    Q_PROPERTY(bool isMultiDocument READ isMultiDocument NOTIFY isMultiDocumentChanged)
    Q_PROPERTY(bool isSingleDocument READ isSingleDocument NOTIFY isSingleDocumentChanged)
    Q_PROPERTY(bool isFile READ isFile NOTIFY isFileChanged)
    Q_PROPERTY(tyx::StandardUnit unit READ unit NOTIFY unitChanged)
    Q_PROPERTY(QString unitString READ unitString NOTIFY unitChanged)
    Q_PROPERTY(
        tyx::StandardUnit overrideUnit READ overrideUnit WRITE setOverrideUnit NOTIFY overrideUnitChanged)
    Q_PROPERTY(tyx::StandardUnit detectedUnit READ detectedUnit NOTIFY detectedUnitChanged)
    Q_PROPERTY(bool unitOverridden READ unitOverridden NOTIFY overrideUnitChanged)

public:
    explicit MeasurementFunctionModel(QObject* parent = nullptr);
    ~MeasurementFunctionModel() override;

    QString name() const { return m_def.name; }
    // Asks the registry whether the name is free; a refused or equal name changes nothing.
    void setName(const QString& name);
    QColor color() const { return m_def.color; }
    void setColor(const QColor& color);
    QString expression() const { return m_def.expression; }
    // Another text always recompiles, the same text never.
    void setExpression(const QString& expression);
    bool valid() const { return m_def.valid; }
    // The three readers evaluate a dirty function first.
    QString value();
    bool boolValue();
    double doubleValue();
    bool isBoolean() const { return m_def.isBoolean; }
    bool isCircular() const { return m_isCircular; }
    bool isConstant() const { return m_isConstant; }
    bool isMultiDocument() const { return m_isMultiDocument; }
    bool isSingleDocument() const { return !m_isConstant && !m_isMultiDocument; }
    bool isFile() const { return m_isFile; }
    tyx::StandardUnit unit() const;
    QString unitString() const;
    tyx::StandardUnit overrideUnit() const { return m_overrideUnit; }
    void setOverrideUnit(tyx::StandardUnit unit);
    tyx::StandardUnit detectedUnit() const { return m_def.unit; }
    bool unitOverridden() const { return m_overrideUnit != tyx::StandardUnit::Error; }

    // The definition record: texts, last value, flags and the compiled form.
    const SFunction& definition() const { return m_def; }
    bool isDirty() const { return m_dirty; }

    // Evaluates now; false when not valid or when a symbol or the run failed.
    Q_INVOKABLE bool evaluate();
    Q_INVOKABLE QVariantList getReferencedFuncs();
    Q_INVOKABLE QStringList getFunctionDependenciesNames(bool all);
    Q_INVOKABLE QStringList getFunctionDependenciesNames();
    // The functions this one uses (all of them, or only those it names), without itself.
    void GetAllReferencedFuncs(QList<MeasurementFunctionModel*>& list);
    void GetDirectReferencedFuncs(QList<MeasurementFunctionModel*>& list);
    // A temporal plot of this function, routed by the registry; null without a registry.
    TemporalPlotDataPtr CreateTemporalPlotData(MeasFuncAlign align);

public slots:
    void recompile();
    void update();
    void invalidate();
    void roiRemoved(RoiModel* roi);
    void funcRemoved(MeasurementFunctionModel* func);
    void documentClosed(DocumentModel* doc);

signals:
    void nameChanged();
    void colorChanged();
    void expressionChanged();
    void validChanged();
    void valueChanged();
    void isBooleanChanged();
    void dependenciesChanged();
    void isCircularChanged();
    void isConstantChanged();
    void isMultiDocumentChanged();
    void isSingleDocumentChanged();
    void isFileChanged();
    void unitChanged();
    void overrideUnitChanged();
    void detectedUnitChanged();
    void removed(MeasurementFunctionModel* func);
    void dirtyPlots();
    void invalidated();

private:
    MeasurementFunctionsModel* registry() const;
    void UpdateDocumentFacts();
    void ConnectInputs();

    SFunction m_def;
    QList<QMetaObject::Connection> m_connections;
    bool m_dirty = false;
    bool m_isCircular = false;
    bool m_isConstant = false;
    bool m_isMultiDocument = false;
    bool m_isFile = false;
    tyx::StandardUnit m_overrideUnit = tyx::StandardUnit::Error;
};
