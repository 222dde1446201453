/*
 * Keeps the curves of one calibration graph and the list of curves that could still be added to
 * it. An item moves from the offered list to the drawn one when it is added; each such change
 * derives the axis types from the drawn items, and from these and the filter page what may be
 * offered next. A graph has one x axis type and at most two y axis types, which is what limits the
 * choice. The editor's updateGraph signal comes in with change flags and a page, and a table
 * decides which drawn items recompute their data.
 */
#include "tyxir/usercal/UserCalibrationGraph.h"

#include "tyxir/usercal/UserCalibrationModel.h"

#include <QCoreApplication>

#include <iterator>

using Item = UserCalibrationGraphItem;

namespace {

// Which change flags of the editor refresh an item type, and whether only for the item's page.
struct SRefresh {
    Item::EITEM_TYPE type;
    uint flags;
    bool perPage;
};

using Cal = UserCalibrationModel;

// An item type without a row here is not refreshed by the editor's signal, so a new curve type
// needs one. Flags are joined where a curve depends on several inputs; one of them being set is
// enough.
constexpr SRefresh kRefresh[] = {
    {Item::TYPE_PLANCK, Cal::GRAPH_SPECTRAL, false},
    {Item::TYPE_SPECTRAL_RESPONSE, Cal::GRAPH_SPECTRAL, false},
    {Item::TYPE_ADDITIONAL_SPECTRAL_RESPONSE, Cal::GRAPH_SPECTRAL, false},
    {Item::TYPE_PLANCK_FINAL,
     Cal::GRAPH_SPECTRAL | Cal::GRAPH_TOTAL_TRANSMISSION | Cal::GRAPH_PATH_THERMAL |
         Cal::GRAPH_ADDITIONAL_RESPONSES,
     false},
    {Item::TYPE_SPECTRAL_RESPONSE_FINAL,
     Cal::GRAPH_SPECTRAL | Cal::GRAPH_TOTAL_TRANSMISSION | Cal::GRAPH_ADDITIONAL_RESPONSES, false},
    {Item::TYPE_MODTRAN_PATH_TERMAL, Cal::GRAPH_SPECTRAL | Cal::GRAPH_PATH_THERMAL, false},
    {Item::TYPE_MODTRAN_TOTAL_TRANS, Cal::GRAPH_SPECTRAL | Cal::GRAPH_TOTAL_TRANSMISSION, false},
    {Item::TYPE_COUNTS_VS_RADIANCE, Cal::GRAPH_COUNTS_VS_RADIANCE, true},
    {Item::TYPE_COUNTS_VS_RADIANCE_FIT, Cal::GRAPH_COUNTS_VS_RADIANCE_FIT, true},
    {Item::TYPE_COUNTS_VS_TEMPERATURE, Cal::GRAPH_COUNTS_VS_TEMPERATURE, true},
    {Item::TYPE_COUNTS_VS_TEMPERATURE_FIT, Cal::GRAPH_COUNTS_VS_TEMPERATURE_FIT, true},
    {Item::TYPE_COUNTS_VS_TEMPERATURE_LOOKUP, Cal::GRAPH_TEMPERATURE_LOOKUP, true},
    {Item::TYPE_RADIANCE_VS_TEMPERATURE, Cal::GRAPH_RADIANCE_VS_TEMPERATURE, true},
    {Item::TYPE_RADIANCE_VS_TEMPERATURE_FIT, Cal::GRAPH_RADIANCE_VS_TEMPERATURE_FIT, true},
};

// A page curve is refreshed when the page matches as well: an item of page 1 ignores a counts
// change on page 0. For the other types the page is not looked at, so the editor can send -1 with
// them.
bool Refreshed(const Item& item, uint flags, int page) {
    for (const SRefresh& row : kRefresh)
        if (row.type == item.type())
            return (flags & row.flags) != 0 && (!row.perPage || item.index() == page);
    return false;
}

// Assigns and signals only on a real change. It serves the setters that have nothing else to bring
// up to date.
template <class T>
void Store(T& member, T value, UserCalibrationGraph* graph, void (UserCalibrationGraph::*changed)()) {
    if (member == value)
        return;
    member = value;
    emit(graph->*changed)();
}

// The order of the offered list: by type, then by index within a type.
bool SortsAfter(const Item& element, const Item& item) {
    const qint32 a = element.type(), b = item.type();
    return a > b || (a == b && element.index() > item.index());
}

} // namespace

// Puts the item before the first one that sorts after it, which keeps a sorted list sorted. With
// page items 0 and 2 of one type in the list, page 1 goes between them; an item equal to another
// goes behind it.
void InsertAvailableItem(ObjectListModel* list, UserCalibrationGraphItem* item) {
    if (list == nullptr || item == nullptr)
        return;
    const QList<Item*> items = list->toList<Item>();
    for (int i = 0; i < items.size(); ++i) {
        if (SortsAfter(*items[i], *item)) {
            list->insert(i, item);
            return;
        }
    }
    list->push_back(item);
}

UserCalibrationGraph::UserCalibrationGraph(QObject* parent) : QObject(parent) {}

UserCalibrationGraph::~UserCalibrationGraph() {
    // Items first, then the offered ones, both at once rather than deferred: an item outliving its
    // graph would keep reading an editor that may be gone.
    for (ObjectListModel* list : {&m_items, &m_availableItems}) {
        const QList<QObject*> objects = list->objects();
        // The list lets go of its items first, so that it no longer holds pointers while they are
        // being deleted.
        list->detachAll();
        qDeleteAll(objects);
    }
}

UserCalibrationModel* UserCalibrationGraph::cal() const {
    return m_cal.data();
}

// The old editor is disconnected before the pointer changes; otherwise its signals would go on
// refreshing this graph.
void UserCalibrationGraph::setCal(UserCalibrationModel* cal) {
    if (cal == m_cal)
        return;
    if (m_cal)
        disconnect(m_cal, &UserCalibrationModel::updateGraph, this, &UserCalibrationGraph::updateGraphCal);
    m_cal = cal;
    if (m_cal)
        connect(m_cal, &UserCalibrationModel::updateGraph, this, &UserCalibrationGraph::updateGraphCal);
    emit calChanged();
    CheckAvailableItems();
}

void UserCalibrationGraph::setName(const QString& name) {
    Store(m_name, name, this, &UserCalibrationGraph::nameChanged);
}

void UserCalibrationGraph::setXAxisType(EAXIS_TYPE type) {
    Store(m_xAxisType, type, this, &UserCalibrationGraph::xAxisTypeChanged);
}

void UserCalibrationGraph::setYAxisLeftType(EAXIS_TYPE type) {
    Store(m_yAxisLeftType, type, this, &UserCalibrationGraph::yAxisLeftTypeChanged);
}

void UserCalibrationGraph::setYAxisRightType(EAXIS_TYPE type) {
    Store(m_yAxisRightType, type, this, &UserCalibrationGraph::yAxisRightTypeChanged);
}

void UserCalibrationGraph::setFilterPage(int page) {
    if (page == m_filterPage)
        return;
    m_filterPage = page;
    emit filterPageChanged();
    // Page curves are offered for the filter page alone, so those of the previous page have to be
    // exchanged.
    CheckAvailableItems();
}

void UserCalibrationGraph::setUseColorBlindSafePalette(bool value) {
    Store(m_useColorBlindSafePalette, value, this, &UserCalibrationGraph::useColorBlindSafePaletteChanged);
}

// An undefined x axis means nothing is drawn yet, and any type fits. Later the x types must agree,
// while a new y type is accepted as long as one of the two sides is free. With both sides taken,
// the type must match one of them.
bool UserCalibrationGraph::canAddItem(UserCalibrationGraphItem::EITEM_TYPE type) const {
    if (!m_cal)
        return false;
    if (m_xAxisType == Item::AXIS_UNDEFINED)
        return true;
    if (GetXAxisType(type) != m_xAxisType)
        return false;
    if (m_yAxisLeftType == Item::AXIS_UNDEFINED || m_yAxisRightType == Item::AXIS_UNDEFINED)
        return true;
    const EAXIS_TYPE y = GetYAxisType(type);
    return y == m_yAxisLeftType || y == m_yAxisRightType;
}

// The rule of canAddItem spelled out for Planck curves, which have microns on the x axis and
// radiance on the y axis.
bool UserCalibrationGraph::canAddPlanckItem() const {
    if (!m_cal)
        return false;
    if (m_xAxisType == Item::AXIS_UNDEFINED)
        return true;
    if (m_xAxisType != Item::AXIS_MICRONS)
        return false;
    return m_yAxisLeftType == Item::AXIS_UNDEFINED || m_yAxisRightType == Item::AXIS_UNDEFINED ||
           m_yAxisLeftType == Item::AXIS_RADIANCE || m_yAxisRightType == Item::AXIS_RADIANCE;
}

// Several curve types share an axis type, so these four get a title naming the curve; the rest use
// the general title of the axis.
QString UserCalibrationGraph::generateYAxisTitle(EITEM_TYPE type, EAXIS_TYPE axis) {
    // Radiance in the system's unit, W/(sr·cm²).
    switch (type) {
    case Item::TYPE_PLANCK:
        return QCoreApplication::translate("UserCalibrationGraph", "Planck  (W/(sr·cm²))");
    case Item::TYPE_PLANCK_FINAL:
        return QCoreApplication::translate("UserCalibrationGraph", "Planck Final  (W/(sr·cm²))");
    case Item::TYPE_MODTRAN_PATH_TERMAL:
        return QCoreApplication::translate("UserCalibrationGraph", "Path Thermal  (W/(sr·cm²))");
    case Item::TYPE_MODTRAN_TOTAL_TRANS:
        return QCoreApplication::translate("UserCalibrationGraph", "Total Transmission");
    default:
        return GetAxisTitle(axis);
    }
}

QString UserCalibrationGraph::xAxisTypeString() const {
    return GetAxisTitle(m_xAxisType);
}

QString UserCalibrationGraph::yAxisLeftTypeString() const {
    const QList<Item*> items = itemList();
    return items.size() >= 1 ? generateYAxisTitle(items[0]->type(), m_yAxisLeftType)
                             : GetAxisTitle(m_yAxisLeftType);
}

QString UserCalibrationGraph::yAxisRightTypeString() const {
    const QList<Item*> items = itemList();
    return items.size() >= 2 ? generateYAxisTitle(items[1]->type(), m_yAxisRightType)
                             : GetAxisTitle(m_yAxisRightType);
}

// Takes the x type and the first y type from the first item, and as second y type the first one
// that differs from it. Without items all three become undefined, which opens the graph to any
// type again.
void UserCalibrationGraph::CheckAxis() {
    const QList<Item*> items = itemList();
    EAXIS_TYPE x = Item::AXIS_UNDEFINED, first = Item::AXIS_UNDEFINED, second = Item::AXIS_UNDEFINED;
    if (!items.isEmpty()) {
        x = items[0]->xAxisType();
        first = items[0]->yAxisType();
        for (const Item* item : items) {
            if (item->yAxisType() != first) {
                second = item->yAxisType();
                break;
            }
        }
    }
    setXAxisType(x);
    // A pair already drawn the other way round keeps its sides.
    const bool keepSides = second != Item::AXIS_UNDEFINED && m_yAxisLeftType == second;
    setYAxisLeftType(keepSides ? second : first);
    setYAxisRightType(keepSides ? first : second);
}

// Looks at the drawn items as well as the offered ones, so that a curve already in the graph is
// not offered again.
bool UserCalibrationGraph::Holds(EITEM_TYPE type, int index) const {
    for (const ObjectListModel* list : {&m_items, &m_availableItems})
        for (const Item* item : list->toList<Item>())
            if (item->type() == type && item->index() == index)
                return true;
    return false;
}

void UserCalibrationGraph::OfferItem(EITEM_TYPE type, int index) {
    if (Holds(type, index))
        return;
    auto* item = new Item;
    item->setCal(m_cal);
    item->setType(type);
    item->setIndex(index);
    // Named last, once the editor, type and index are set.
    item->setName(item->defaultName());
    InsertAvailableItem(&m_availableItems, item);
}

// First drops the offers that no longer fit, then adds the missing ones. Offers that still fit
// stay the same objects, so pointers to them held elsewhere remain valid. Without an editor
// canAddItem refuses each type and the offered list runs empty.
void UserCalibrationGraph::CheckAvailableItems() {
    for (Item* item : m_availableItems.toList<Item>())
        if (!canAddItem(item->type()) || (Item::isPageType(item->type()) && item->index() != m_filterPage))
            m_availableItems.remove(item);
    if (m_cal) {
        const tyx::CRCalFile& cal = m_cal->cal();
        // Walks the enum by value, so the types that can be offered have to lie between these two
        // without gaps.
        for (int t = Item::TYPE_COUNTS_VS_RADIANCE; t <= Item::TYPE_ADDITIONAL_SPECTRAL_RESPONSE; ++t) {
            const auto type = static_cast<EITEM_TYPE>(t);
            if (!canAddItem(type))
                continue;
            if (Item::isPageType(type)) {
                // The negative case is tested before the cast, which would turn -1 into a huge
                // page number.
                if (m_filterPage < 0 || static_cast<unsigned>(m_filterPage) >= cal.pageCount())
                    continue;
                const auto page = cal.page(static_cast<unsigned>(m_filterPage));
                // Every page curve needs as many enabled points as the plain fit has coefficients.
                if (page->enabledPointCount() < tyx::CRCalFile::GetNumCoeffsForOrder(page->order))
                    continue;
                OfferItem(type, m_filterPage);
            } else if (type == Item::TYPE_ADDITIONAL_SPECTRAL_RESPONSE) {
                // Each additional response is a curve of its own, told apart by its index.
                for (unsigned k = 0; k < cal.additionalResponseCount(); ++k)
                    OfferItem(type, static_cast<int>(k));
            } else {
                OfferItem(type, 0);
            }
        }
    }
    // Sent on each pass, because canAddPlanckItem depends on the editor and the axis types, and a
    // change of either leads here.
    emit canAddPlankItemChanged();
}

// The first item cannot move up and the last cannot move down; a single item can do neither.
void UserCalibrationGraph::CheckMove() {
    const QList<Item*> items = itemList();
    for (int i = 0; i < items.size(); ++i) {
        items[i]->setCanMoveUp(i != 0);
        items[i]->setCanMoveDown(i != items.size() - 1);
    }
}

// The axes come first because CheckAvailableItems filters by them through canAddItem.
void UserCalibrationGraph::ItemsChanged() {
    CheckAxis();
    CheckAvailableItems();
    CheckMove();
}

void UserCalibrationGraph::AppendItem(UserCalibrationGraphItem* item) {
    // The data is computed before the item enters the drawn list, so a view does not meet it
    // empty.
    item->updateData();
    // Detached, not removed: the item lives on and changes lists, and is in one of them at a time.
    m_availableItems.detach(item);
    m_items.push_back(item);
    ItemsChanged();
}

void UserCalibrationGraph::addItemByType(UserCalibrationGraphItem::EITEM_TYPE type) {
    addItemByTypeAndIndex(type, 0);
}

// Adds the curve if it is currently offered and does nothing otherwise. It returns right after
// AppendItem, which rebuilds the list being searched.
void UserCalibrationGraph::addItemByTypeAndIndex(UserCalibrationGraphItem::EITEM_TYPE type, int index) {
    for (Item* item : m_availableItems.toList<Item>()) {
        if (item->type() == type && item->index() == index) {
            AppendItem(item);
            return;
        }
    }
}

void UserCalibrationGraph::addItem(UserCalibrationGraphItem* item) {
    // Only an offered item: one held by another list (another graph's, or this graph's items)
    // would end up owned twice.
    if (item == nullptr || !m_availableItems.contains(item))
        return;
    AppendItem(item);
}

// Planck curves are made here with the given temperature and emissivity instead of being taken
// from the offers. There is no check for duplicates, so several can be drawn side by side for
// different temperatures.
void UserCalibrationGraph::addItemPlanck(bool final, double temp, double emiss) {
    auto* item = new Item;
    item->setType(final ? Item::TYPE_PLANCK_FINAL : Item::TYPE_PLANCK);
    item->setCal(m_cal);
    item->setTemperature(temp);
    item->setEmissivity(emiss);
    item->setName(item->defaultName());
    item->updateData();
    m_items.push_back(item);
    ItemsChanged();
}

void UserCalibrationGraph::removeItem(UserCalibrationGraphItem* item) {
    if (item == nullptr || !m_items.remove(item))
        return;
    m_safePaletteModel.resetIndex();
    // Runs after the item has left the list: Holds no longer finds it, so its curve can be offered
    // again if it still fits.
    ItemsChanged();
}

void UserCalibrationGraph::removeAllItems() {
    m_items.removeAll();
    m_safePaletteModel.resetIndex();
    ItemsChanged();
}

void UserCalibrationGraph::swapYAxis() {
    // Both members are exchanged before either signal goes out, so a listener to one of them
    // already reads the final pair. Calling the two setters in turn would show the same type on
    // both sides in between.
    std::swap(m_yAxisLeftType, m_yAxisRightType);
    emit yAxisLeftTypeChanged();
    emit yAxisRightTypeChanged();
}

void UserCalibrationGraph::moveItemUp(UserCalibrationGraphItem* item) {
    const int p = m_items.indexOf(item);
    // Covers the first item and, as indexOf gives -1, one that is not in this graph.
    if (p <= 0)
        return;
    m_items.detach(item);
    m_items.insert(p - 1, item);
    CheckMove();
}

void UserCalibrationGraph::moveItemDown(UserCalibrationGraphItem* item) {
    const int p = m_items.indexOf(item);
    if (p < 0 || p == m_items.size() - 1)
        return;
    m_items.detach(item);
    // Detaching shifts the later items down by one, so p + 1 lands behind the old neighbour:
    // moving the first of three goes from 1 2 3 over 2 3 to 2 1 3.
    m_items.insert(p + 1, item);
    CheckMove();
}

void UserCalibrationGraph::updateGraphCal(uint flags, int page) {
    for (Item* item : itemList())
        if (Refreshed(*item, flags, page))
            item->updateData();
}

void UserCalibrationGraph::updateData() {
    for (Item* item : itemList())
        item->updateData();
}

// The copy has no parent, so its owner is up to the caller. Its axis types are copied and not
// derived by CheckAxis, which keeps the sides of a swapped pair; the items are clones, so the two
// graphs share none.
UserCalibrationGraph* UserCalibrationGraph::clone() const {
    auto* copy = new UserCalibrationGraph;
    copy->setName(m_name);
    copy->setXAxisType(m_xAxisType);
    copy->setYAxisLeftType(m_yAxisLeftType);
    copy->setYAxisRightType(m_yAxisRightType);
    for (const Item* item : itemList())
        copy->m_items.push_back(item->clone());
    copy->setCal(cal());
    copy->CheckMove();
    copy->CheckAvailableItems();
    return copy;
}
