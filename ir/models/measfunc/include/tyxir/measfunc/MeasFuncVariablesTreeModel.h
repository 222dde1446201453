#pragma once
// MeasFuncVariablesTreeModel, the tree of values a measurement function can refer to, for the
// function editor: per open document its object parameters, its ROIs with the statistics each
// kind offers and its frame-information fields, then the other functions. Every leaf carries its
// symbol reference; a filter of words narrows the tree.
//
// `nodes` holds every node of the current build in depth-first order and is their one owner: a
// rebuild empties it, then frees each node of the previous build exactly once by freeing the top
// nodes, whose QObject children the others are. The tree listens to the registry alone
// (availableVariableNamesChanged). GUI thread only.
#include "tyxir/Export.h"
#include "tyxir/measfunc/MeasFuncVariablesNodeModel.h"
#include "tyxui/ObjectListModel.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class DocumentModel;
class MeasurementFunctionModel;
class MeasurementFunctionsModel;
Q_MOC_INCLUDE("tyxir/measfunc/MeasurementFunctionModel.h")
Q_MOC_INCLUDE("tyxir/measfunc/MeasurementFunctionsModel.h")

class TYXIR_EXPORT MeasFuncVariablesTreeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(ObjectListModel* nodes READ nodes CONSTANT)
    Q_PROPERTY(MeasurementFunctionsModel* measurementFunctions READ measurementFunctions WRITE
                   setMeasurementFunctions NOTIFY measurementFunctionsChanged)
    Q_PROPERTY(MeasurementFunctionModel* editFunction READ editFunction WRITE setEditFunction NOTIFY
                   editFunctionChanged)

public:
    explicit MeasFuncVariablesTreeModel(QObject* parent = nullptr);
    ~MeasFuncVariablesTreeModel() override;

    QString filter() const { return m_filter; }
    void setFilter(const QString& filter);
    ObjectListModel* nodes() { return m_nodes; }
    MeasurementFunctionsModel* measurementFunctions() const;
    void setMeasurementFunctions(MeasurementFunctionsModel* functions);
    MeasurementFunctionModel* editFunction() const;
    void setEditFunction(MeasurementFunctionModel* function);

    // The translation of a fixed display text of the tree.
    static QString translateFromContext(const QString& text);

public slots:
    void update();

signals:
    void filterChanged();
    void measurementFunctionsChanged();
    void editFunctionChanged();

private:
    // With a key, `symbol` is the part of the leaf's symbol before it.
    MeasFuncVariablesNodeModel* Add(const QString& name, const QString& symbol, int depth, bool expandable,
                                    bool visible, MeasFuncVariablesNodeModel* parent,
                                    const char* symbolKey = nullptr);
    void AddDocument(DocumentModel* doc);
    void AddFunctions();
    void FreeNodes();
    void ApplyFilter();

    QString m_filter;
    ObjectListModel* m_nodes = nullptr;
    // Guarded: a registry or function destroyed elsewhere reads as null rather than dangling.
    QPointer<MeasurementFunctionsModel> m_measurementFunctions;
    QPointer<MeasurementFunctionModel> m_editFunction;
    QMetaObject::Connection m_registryConnection;
    // The nodes of the build running, in list order, and the translated texts of its leaves.
    QList<QObject*> m_building;
    QStringList m_texts;
};
