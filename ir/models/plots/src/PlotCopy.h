#pragma once
// The copy of a worker record's list into a plot's own list.
#include <QList>

#include <cstring>

namespace tyx::ir::plots {

// A block copy into a list resized in place: growth is zero-filled and the storage reused, so a
// result of unchanged size allocates nothing.
template <class T> void CopyInto(QList<T>& to, const QList<T>& from) {
    to.resize(from.size());
    if (!from.isEmpty())
        std::memcpy(to.data(), from.constData(), sizeof(T) * static_cast<size_t>(from.size()));
}

} // namespace tyx::ir::plots
