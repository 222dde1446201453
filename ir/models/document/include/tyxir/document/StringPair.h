#pragma once
// One row of the source information: first the (translated) row name, second the value text.
#include <QList>
#include <QPair>
#include <QString>

using StringPair = QPair<QString, QString>;
