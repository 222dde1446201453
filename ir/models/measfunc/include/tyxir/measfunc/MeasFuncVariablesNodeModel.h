#pragma once
// MeasFuncVariablesNodeModel, one row of the function editor's variables tree: a document, a
// group, an ROI or a leaf that carries the symbol reference an expression uses for its value.
//
// The tree model owns every node; a node's `children` list only refers to its direct children
// (it never disposes of them), and its QObject parent is its parent node, which the filter walks
// upwards. GUI thread only.
#include "tyxir/Export.h"
#include "tyxui/ObjectListModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class TYXIR_EXPORT MeasFuncVariablesNodeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int depth READ depth CONSTANT)
    Q_PROPERTY(QString symbol READ symbol CONSTANT)
    Q_PROPERTY(bool expandable READ expandable CONSTANT)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(bool visible READ visible NOTIFY visibleChanged)
    Q_PROPERTY(ObjectListModel* children READ children CONSTANT)

public:
    MeasFuncVariablesNodeModel(QString name, QString symbol, int depth, bool expandable, bool expanded,
                               bool visible, QObject* parent);
    ~MeasFuncVariablesNodeModel() override;

    QString name() const { return m_name; }
    QString symbol() const;
    int depth() const { return m_depth; }
    bool expandable() const { return m_expandable; }
    bool expanded() const { return m_expanded; }
    bool visible() const { return m_visible; }
    bool visibleByFilter() const { return m_visibleByFilter; }
    // The list QML reads; made on first use, since most nodes are leaves that no view expands.
    ObjectListModel* children();
    // The direct children in insertion order, without the list model.
    const QList<MeasFuncVariablesNodeModel*>& childNodes() const { return m_childNodes; }
    // The parent node, or null at the top of the tree.
    MeasFuncVariablesNodeModel* parentNode() const { return m_parentNode; }

    // Appends a child (by reference; the tree model owns it).
    void addChild(MeasFuncVariablesNodeModel* child);

    // Shows the children that the filter admits on expansion, hides them all on collapse.
    void setExpanded(bool b);
    // A collapsed node leaves its children hidden.
    void setVisible(bool b);
    // The filter's forms: the children are not touched.
    void setExpandedByFilter(bool b);
    void setVisibleByFilter(bool b);

signals:
    void expandedChanged();
    void visibleChanged();

private:
    friend class MeasFuncVariablesTreeModel;

    // The tree's form, under a parent known to be a node (or none): no cast to find it.
    struct SUnderNode {};
    MeasFuncVariablesNodeModel(SUnderNode, QString name, QString symbol, int depth, bool expandable,
                               bool visible, MeasFuncVariablesNodeModel* parent);

    void ShowChildren(bool b);

    QString m_name;
    // The symbol, or with a key the part before it: the leaves of one ROI share their prefix, and
    // a symbol is made only when read.
    QString m_symbol;
    const char* m_symbolKey = nullptr;
    int m_depth = 0;
    bool m_expandable = false;
    bool m_expanded = false;
    bool m_visible = false;
    bool m_visibleByFilter = true;
    MeasFuncVariablesNodeModel* m_parentNode = nullptr;
    QList<MeasFuncVariablesNodeModel*> m_childNodes;
    ObjectListModel* m_children = nullptr;
    // The tree's list of all nodes, which leaves watching its members to them: a node destroyed
    // while listed takes itself out.
    QPointer<ObjectListModel> m_listedIn;
    // The filter's words found in this node's name or its ancestors', one bit each, while the
    // filter runs.
    quint64 m_wordsFound = 0;
};
