// GraphViewItem's rules as one table: each case prepares a series unobserved, then records every
// signal the action emits, in order, and checks the state it leaves.
#include "tyxir/graph/GraphViewItem.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Item = GraphViewItem;

// The series' signals in the order of its signal list.
const std::vector<std::pair<std::string, void (Item::*)()>> kNotifySignals{
    {"axisChanged", &Item::axisChanged},
    {"xDataChaged", &Item::xDataChaged},
    {"yDataChaged", &Item::yDataChaged},
    {"colorChanged", &Item::colorChanged},
    {"yMinChanged", &Item::yMinChanged},
    {"yMaxChanged", &Item::yMaxChanged},
    {"xMinChanged", &Item::xMinChanged},
    {"xMaxChanged", &Item::xMaxChanged},
    {"autoMinMaxChanged", &Item::autoMinMaxChanged},
    {"validChanged", &Item::validChanged},
    {"enabledChanged", &Item::enabledChanged},
    {"drawableChanged", &Item::drawableChanged},
    {"baseTimeChanged", &Item::baseTimeChanged},
    {"markPointsChanged", &Item::markPointsChanged},
};

QList<double> ramp(int count, double first) {
    QList<double> list;
    for (int i = 0; i < count; ++i)
        list.append(first + i);
    return list;
}

// Buffers as an owner holds them, a reference object and the series under test.
struct SSeries {
    QList<double> x10 = ramp(10, 1);  // 1 … 10
    QList<double> y10 = ramp(10, -5); // -5 … 4
    QList<double> y9 = ramp(9, 0);    // 0 … 8
    QList<float> other10{3, 1, 2, 9, 0, 4, 4, 4, 4, 4};
    QtTypedBuffer x10Buffer{&x10};
    QtTypedBuffer y10Buffer{&y10};
    QtTypedBuffer y9Buffer{&y9};
    QtTypedBuffer other10Buffer{&other10};
    QtTypedBuffer errorBuffer;
    std::unique_ptr<QObject> ref = std::make_unique<QObject>();
    Item item{ref.get(), nullptr};

    // Valid, with X 1 … 10 and Y -5 … 4.
    void makeDrawable() {
        item.setValid(true);
        item.setXData(&x10Buffer);
        item.setYData(&y10Buffer);
    }
};

// Every signal of the series, by name, in the order emitted; updated and requestRemove also
// through QSignalSpy, whose arguments must be the series itself.
class CSignalLog {
public:
    explicit CSignalLog(Item& item)
        : m_item(item), m_updated(&item, &Item::updated), m_requestRemove(&item, &Item::requestRemove) {
        QObject::connect(&item, &Item::updated, &m_context, [this] { names.push_back("updated"); });
        QObject::connect(&item, &Item::requestRemove, &m_context,
                         [this] { names.push_back("requestRemove"); });
        for (const auto& [name, signal] : kNotifySignals)
            QObject::connect(&item, signal, &m_context, [this, n = name] { names.push_back(n); });
    }
    void expectArgumentsAreTheSeries() {
        for (QSignalSpy* spy : {&m_updated, &m_requestRemove})
            for (const QList<QVariant>& arguments : *spy)
                EXPECT_EQ(arguments.value(0).value<Item*>(), &m_item);
    }
    std::vector<std::string> names;

private:
    Item& m_item;
    QObject m_context;
    QSignalSpy m_updated;
    QSignalSpy m_requestRemove;
};

using Strings = std::vector<std::string>;

struct SSeriesCase {
    const char* name;
    std::function<void(SSeries&)> prepare;
    std::function<void(SSeries&)> action;
    Strings emitted;
    std::function<void(SSeries&)> check;
};

void nothing(SSeries&) {}

const double kNaNBound = std::numeric_limits<double>::quiet_NaN();

const std::vector<SSeriesCase>& seriesCases() {
    static const std::vector<SSeriesCase> cases{
        {"a new series has its defaults",
         nothing,
         nothing,
         {},
         [](SSeries& s) {
             EXPECT_FALSE(s.item.valid());
             EXPECT_TRUE(s.item.enabled());
             EXPECT_TRUE(s.item.autoMinMax());
             EXPECT_EQ(s.item.axis(), Item::AXIS_LEFT);
             EXPECT_EQ(static_cast<int>(Item::AXIS_RIGHT), 1);
             EXPECT_FALSE(s.item.drawable());
             EXPECT_EQ(s.item.xData(), nullptr);
             EXPECT_EQ(s.item.yData(), nullptr);
             EXPECT_FALSE(s.item.color().isValid());
             EXPECT_EQ(s.item.baseTime(), 0u);
             EXPECT_EQ(s.item.ref(), s.ref.get());
             for (double range : {s.item.xMin(), s.item.xMax(), s.item.yMin(), s.item.yMax()})
                 EXPECT_EQ(range, 0.0);
             Item plain;
             EXPECT_EQ(plain.ref(), nullptr);
         }},
        {"10 + 10 on a valid series: the second setter makes it drawable",
         [](SSeries& s) { s.item.setValid(true); },
         [](SSeries& s) {
             s.item.setXData(&s.x10Buffer);
             s.item.setYData(&s.y10Buffer);
         },
         {"xDataChaged", "xMinChanged", "xMaxChanged", "yDataChaged", "drawableChanged", "yMinChanged",
          "updated", "yMaxChanged", "updated", "updated"},
         [](SSeries& s) {
             EXPECT_TRUE(s.item.drawable());
             EXPECT_EQ(s.item.xMin(), 1.0);
             EXPECT_EQ(s.item.xMax(), 10.0);
             EXPECT_EQ(s.item.yMin(), -5.0);
             EXPECT_EQ(s.item.yMax(), 4.0);
         }},
        {"buffers first, then valid",
         nothing,
         [](SSeries& s) {
             s.item.setXData(&s.x10Buffer);
             s.item.setYData(&s.y10Buffer);
             s.item.setValid(true);
         },
         {"xDataChaged", "xMinChanged", "xMaxChanged", "yDataChaged", "yMinChanged", "yMaxChanged",
          "validChanged", "drawableChanged", "updated"},
         [](SSeries& s) { EXPECT_TRUE(s.item.drawable()); }},
        {"9 + 10 never notifies",
         [](SSeries& s) { s.item.setValid(true); },
         [](SSeries& s) {
             s.item.setXData(&s.x10Buffer);
             s.item.setYData(&s.y9Buffer);
             s.item.setColor(Qt::red);
             s.item.setXMax(50);
             s.item.setAxis(Item::AXIS_RIGHT);
             s.y9Buffer.updated();
         },
         {"xDataChaged", "xMinChanged", "xMaxChanged", "yDataChaged", "yMaxChanged", "colorChanged",
          "xMaxChanged", "axisChanged"},
         [](SSeries& s) {
             EXPECT_FALSE(s.item.drawable());
             EXPECT_EQ(s.item.color(), QColor(Qt::red));
             EXPECT_EQ(s.item.xMax(), 50.0);
         }},
        {"an empty buffer pair is not drawable",
         [](SSeries& s) {
             s.x10.clear();
             s.y10.clear();
             s.item.setValid(true);
         },
         [](SSeries& s) {
             s.item.setXData(&s.x10Buffer);
             s.item.setYData(&s.y10Buffer);
         },
         {"xDataChaged", "yDataChaged"},
         [](SSeries& s) { EXPECT_FALSE(s.item.drawable()); }},
        {"setXMin(5.0) twice emits once",
         nothing,
         [](SSeries& s) {
             s.item.setXMin(5.0);
             s.item.setXMin(5.0);
         },
         {"xMinChanged"},
         [](SSeries& s) { EXPECT_EQ(s.item.xMin(), 5.0); }},
        {"setXMin(5.0) twice on a drawable series notifies once",
         [](SSeries& s) { s.makeDrawable(); },
         [](SSeries& s) {
             s.item.setXMin(5.0);
             s.item.setXMin(5.0);
         },
         {"xMinChanged", "updated"},
         nothing},
        {"NaN always counts as a change",
         [](SSeries& s) { s.makeDrawable(); },
         [](SSeries& s) {
             s.item.setYMax(kNaNBound);
             s.item.setYMax(kNaNBound);
         },
         {"yMaxChanged", "updated", "yMaxChanged", "updated"},
         [](SSeries& s) { EXPECT_TRUE(std::isnan(s.item.yMax())); }},
        {"plain setters on a drawable series",
         [](SSeries& s) { s.makeDrawable(); },
         [](SSeries& s) {
             s.item.setAxis(Item::AXIS_RIGHT);
             s.item.setAxis(Item::AXIS_RIGHT);
             s.item.setColor(QColor(0, 128, 255));
             s.item.setColor(QColor(0, 128, 255));
             s.item.setBaseTime(10'000'000);
             s.item.setXMax(12);
             s.item.setYMin(-6);
             s.item.setAutoMinMax(false);
         },
         {"axisChanged", "updated", "colorChanged", "updated", "baseTimeChanged", "updated", "xMaxChanged",
          "updated", "yMinChanged", "updated", "autoMinMaxChanged", "updated"},
         [](SSeries& s) {
             EXPECT_EQ(s.item.axis(), Item::AXIS_RIGHT);
             EXPECT_EQ(s.item.baseTime(), 10'000'000u);
         }},
        {"setEnabled(false) on a drawable series",
         [](SSeries& s) { s.makeDrawable(); },
         [](SSeries& s) {
             s.item.setEnabled(false);
             s.item.setEnabled(false);
         },
         {"enabledChanged", "drawableChanged", "updated"},
         [](SSeries& s) {
             EXPECT_FALSE(s.item.enabled());
             EXPECT_TRUE(s.item.drawable());
         }},
        {"setValid(false) on a drawable series leaves it undrawable and asks for a repaint without it",
         [](SSeries& s) { s.makeDrawable(); },
         [](SSeries& s) { s.item.setValid(false); },
         {"validChanged", "drawableChanged", "updated"},
         [](SSeries& s) { EXPECT_FALSE(s.item.drawable()); }},
        {"ranges follow the owner's updated() while autoMinMax is on",
         [](SSeries& s) { s.makeDrawable(); },
         [](SSeries& s) {
             s.x10 = ramp(10, 20);
             s.x10Buffer.updated();
             s.y10 = ramp(10, -5);
             s.y10Buffer.updated();
         },
         {"xMinChanged", "updated", "xMaxChanged", "updated", "updated", "updated"},
         [](SSeries& s) {
             EXPECT_EQ(s.item.xMin(), 20.0);
             EXPECT_EQ(s.item.xMax(), 29.0);
             EXPECT_EQ(s.item.yMin(), -5.0);
         }},
        {"ranges stay while autoMinMax is off",
         [](SSeries& s) {
             s.makeDrawable();
             s.item.setAutoMinMax(false);
         },
         [](SSeries& s) {
             s.x10 = ramp(10, 20);
             s.x10Buffer.updated();
             s.item.setYData(&s.other10Buffer);
         },
         {"updated", "yDataChaged", "updated"},
         [](SSeries& s) {
             EXPECT_EQ(s.item.xMin(), 1.0);
             EXPECT_EQ(s.item.xMax(), 10.0);
             EXPECT_EQ(s.item.yMax(), 4.0);
         }},
        {"turning autoMinMax on recomputes nothing until asked",
         [](SSeries& s) {
             s.makeDrawable();
             s.item.setAutoMinMax(false);
             s.item.setYData(&s.other10Buffer);
         },
         [](SSeries& s) {
             s.item.setAutoMinMax(true);
             s.item.calcMinMax();
         },
         {"autoMinMaxChanged", "updated", "yMinChanged", "updated", "yMaxChanged", "updated"},
         [](SSeries& s) {
             EXPECT_EQ(s.item.yMin(), 0.0);
             EXPECT_EQ(s.item.yMax(), 9.0);
         }},
        {"a replaced buffer no longer reaches the series",
         [](SSeries& s) { s.makeDrawable(); },
         [](SSeries& s) {
             s.item.setYData(&s.y10Buffer);
             s.item.setYData(&s.other10Buffer);
             s.y10Buffer.updated();
         },
         {"yDataChaged", "yMinChanged", "updated", "yMaxChanged", "updated", "updated"},
         nothing},
        {"a TYPE_ERROR buffer gives ranges of 0",
         [](SSeries& s) {
             s.item.setAutoMinMax(false);
             s.item.setXMin(3);
             s.item.setXMax(7);
         },
         [](SSeries& s) {
             s.item.setXData(&s.errorBuffer);
             s.item.calcMinMaxX();
         },
         {"xDataChaged", "xMinChanged", "xMaxChanged"},
         [](SSeries& s) {
             EXPECT_EQ(s.item.xMin(), 0.0);
             EXPECT_EQ(s.item.xMax(), 0.0);
         }},
        {"removing a buffer",
         [](SSeries& s) { s.makeDrawable(); },
         [](SSeries& s) {
             s.item.setXData(nullptr);
             s.x10Buffer.updated();
             s.item.calcMinMaxX();
         },
         {"xDataChaged"},
         [](SSeries& s) {
             EXPECT_FALSE(s.item.drawable());
             EXPECT_EQ(s.item.xMax(), 10.0);
         }},
        {"destroying the reference object asks once for removal",
         [](SSeries& s) { s.makeDrawable(); },
         [](SSeries& s) { s.ref.reset(); },
         {"requestRemove"},
         nothing},
    };
    return cases;
}

TEST(GraphViewItem, SignalOrderTable) {
    for (const SSeriesCase& c : seriesCases()) {
        SCOPED_TRACE(c.name);
        SSeries s;
        c.prepare(s);
        CSignalLog log(s.item);
        c.action(s);
        EXPECT_EQ(log.names, c.emitted);
        log.expectArgumentsAreTheSeries();
        c.check(s);
    }
}

// QML binds to the signals by name, and the plot's code relies on their order in the class.
TEST(GraphViewItem, SignalListIsInItsOrder) {
    Strings expected{"updated", "requestRemove"};
    for (const auto& entry : kNotifySignals)
        expected.push_back(entry.first);
    Strings actual;
    const QMetaObject& meta = Item::staticMetaObject;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        if (meta.method(i).methodType() == QMetaMethod::Signal)
            actual.push_back(meta.method(i).name().toStdString());
    EXPECT_EQ(actual, expected);
}

} // namespace
