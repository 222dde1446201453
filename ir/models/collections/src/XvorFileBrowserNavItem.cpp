/*
 * Holds one breadcrumb step: its full path, the names of its sub folders and a display name
 * derived from the path.
 */
#include "tyxir/collections/XvorFileBrowserNavItem.h"

#include "tyxir/collections/internal/BrowserOrder.h"

XvorFileBrowserNavItem::XvorFileBrowserNavItem(const QString& path, const QStringList& subItems)
    : m_path(path), m_subItems(subItems) {}

XvorFileBrowserNavItem::~XvorFileBrowserNavItem() = default;

QString XvorFileBrowserNavItem::name() const {
    return tyx::ir::collections::NameOfPath(m_path);
}
