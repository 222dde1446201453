#include "tyxir/document/DocumentHost.h"

DocumentHost* DocumentHost::of(const QObject* object) {
    return object != nullptr ? qobject_cast<DocumentHost*>(object->parent()) : nullptr;
}
