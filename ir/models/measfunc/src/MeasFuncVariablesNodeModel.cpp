/*
 * Holds the state of one tree node and passes expansion and visibility down to its children.
 * setExpanded and setVisible reach the subtree through ShowChildren, while the two ByFilter
 * setters touch this node alone, because the filter visits the nodes itself. The remembered filter
 * result decides which children an expansion brings back. m_childNodes is the source from which
 * the list returned by children() is filled on first use.
 */
#include "tyxir/measfunc/MeasFuncVariablesNodeModel.h"

#include <QJSEngine>

#include <utility>

MeasFuncVariablesNodeModel::MeasFuncVariablesNodeModel(QString name, QString symbol, int depth,
                                                       bool expandable, bool expanded, bool visible,
                                                       QObject* parent)
    : QObject(parent), m_name(std::move(name)), m_symbol(std::move(symbol)), m_depth(depth),
      m_expandable(expandable), m_expanded(expanded), m_visible(visible),
      m_parentNode(qobject_cast<MeasFuncVariablesNodeModel*>(parent)) {}

// Takes the parent with its type known, so no cast is needed. Like the other constructor it does
// not enter the node in the parent's m_childNodes: the caller does that with addChild.
MeasFuncVariablesNodeModel::MeasFuncVariablesNodeModel(SUnderNode, QString name, QString symbol, int depth,
                                                       bool expandable, bool visible,
                                                       MeasFuncVariablesNodeModel* parent)
    : QObject(parent), m_name(std::move(name)), m_symbol(std::move(symbol)), m_depth(depth),
      m_expandable(expandable), m_visible(visible), m_parentNode(parent) {}

MeasFuncVariablesNodeModel::~MeasFuncVariablesNodeModel() {
    // The list only refers to the children: destroying it must free nothing.
    if (m_children != nullptr)
        m_children->detachAll();
    // The children go with this node's QObject base, after its own members: they must not reach
    // back into it then.
    for (MeasFuncVariablesNodeModel* child : std::as_const(m_childNodes))
        child->m_parentNode = nullptr;
    // A node destroyed on its own leaves its parent and the tree's list. The tree empties its
    // list before it frees a build, so that finds nothing then.
    if (m_parentNode != nullptr)
        m_parentNode->m_childNodes.removeOne(this);
    if (m_listedIn != nullptr)
        m_listedIn->detach(this);
}

QString MeasFuncVariablesNodeModel::symbol() const {
    if (m_symbolKey == nullptr)
        return m_symbol;
    // m_symbol is then only a prefix and the key the rest: "doc[...]." and "objPar.emiss" give
    // "doc[...].objPar.emiss". The key is not copied, so it must outlive the node, as a string
    // literal does.
    const QLatin1String key(m_symbolKey);
    QString symbol;
    symbol.reserve(m_symbol.size() + key.size());
    symbol.append(m_symbol).append(key);
    return symbol;
}

ObjectListModel* MeasFuncVariablesNodeModel::children() {
    if (m_children == nullptr) {
        m_children = new ObjectListModel(false, this);
        QJSEngine::setObjectOwnership(m_children, QJSEngine::CppOwnership);
        for (MeasFuncVariablesNodeModel* child : std::as_const(m_childNodes))
            m_children->push_back(child);
    }
    return m_children;
}

void MeasFuncVariablesNodeModel::addChild(MeasFuncVariablesNodeModel* child) {
    m_childNodes.push_back(child);
    if (m_children != nullptr)
        m_children->push_back(child);
}

// A child the filter hid stays hidden when its parent opens; setVisible carries the change further
// down below expanded children.
void MeasFuncVariablesNodeModel::ShowChildren(bool b) {
    for (MeasFuncVariablesNodeModel* child : std::as_const(m_childNodes))
        child->setVisible(b && child->visibleByFilter());
}

void MeasFuncVariablesNodeModel::setExpanded(bool b) {
    if (m_expanded == b)
        return;
    m_expanded = b;
    emit expandedChanged();
    ShowChildren(b);
}

void MeasFuncVariablesNodeModel::setVisible(bool b) {
    if (m_visible == b)
        return;
    m_visible = b;
    emit visibleChanged();
    if (m_expanded)
        ShowChildren(b);
}

void MeasFuncVariablesNodeModel::setExpandedByFilter(bool b) {
    if (m_expanded == b)
        return;
    m_expanded = b;
    emit expandedChanged();
}

void MeasFuncVariablesNodeModel::setVisibleByFilter(bool b) {
    // Stored even when m_visible already equals b, since ShowChildren asks for it at a later
    // expansion.
    m_visibleByFilter = b;
    if (m_visible == b)
        return;
    m_visible = b;
    emit visibleChanged();
}
