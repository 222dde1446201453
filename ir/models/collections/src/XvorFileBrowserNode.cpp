/*
 * Represents one row of the file browser, with fixed file data and changeable marks for selection
 * and filter. Texts are formatted on request, and a selection change is passed on to the browser
 * model.
 */
#include "tyxir/collections/XvorFileBrowserNode.h"

#include "tyxir/collections/XvorFileBrowserModel.h"
#include "tyxir/collections/internal/BrowserOrder.h"

XvorFileBrowserNode::XvorFileBrowserNode(QObject* parent, int index, const QString& path, const QString& url,
                                         ENODE_TYPE type, const QDateTime& date, qint64 size)
    : QObject(parent), m_path(path), m_url(url), m_type(type), m_date(date), m_size(size), m_index(index) {}

XvorFileBrowserNode::~XvorFileBrowserNode() = default;

QString XvorFileBrowserNode::name() const {
    return tyx::ir::collections::NameOfPath(m_path);
}

QString XvorFileBrowserNode::dateString() const {
    return m_date.toString(QStringLiteral("M/dd/yyyy h:mm a"));
}

QString XvorFileBrowserNode::sizeString() const {
    return tyx::ir::collections::SizeText(m_size);
}

// The early return keeps an unchanged value from causing a recount. The new value must be stored
// before the model counts, since it reads this node too.
void XvorFileBrowserNode::setSelected(bool value) {
    if (value == m_selected)
        return;
    m_selected = value;
    emit selectedChanged();
    if (XvorFileBrowserModel* model = browser())
        model->recountSelected();
}

void XvorFileBrowserNode::setFitsFilter(bool value) {
    if (value == m_fitsFilter)
        return;
    m_fitsFilter = value;
    emit hasFilenameThatFitsFilterChanged();
}

// Climbs the parent chain, so the model need not be the direct parent; a node outside any model
// gets null and skips the recount.
XvorFileBrowserModel* XvorFileBrowserNode::browser() const {
    for (QObject* up = parent(); up != nullptr; up = up->parent())
        if (auto* model = qobject_cast<XvorFileBrowserModel*>(up))
            return model;
    return nullptr;
}
