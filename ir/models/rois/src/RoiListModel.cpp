// RoiListModel: the document's ROI models, their names and colours, removal, files and the
// worker's ROI results.
#include "tyxir/rois/RoiListModel.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"

#include "tyx/reduce/Units.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QUrl>

#include <vector>

namespace {

struct SNamePattern {
    RoiModel::ETYPE type;
    const char* pattern;
};

// MakeName looks types up here. QT_TRANSLATE_NOOP only marks the text for extraction; the
// translation happens at each use, so names follow the language of that moment. A type without an
// entry takes kOtherPattern.
constexpr SNamePattern kNamePatterns[] = {
    {RoiModel::RECT, QT_TRANSLATE_NOOP("RoiListModel", "Rectangle %1")},
    {RoiModel::ELLIPSE, QT_TRANSLATE_NOOP("RoiListModel", "Ellipse %1")},
    {RoiModel::LINE, QT_TRANSLATE_NOOP("RoiListModel", "Line %1")},
    {RoiModel::CURSOR, QT_TRANSLATE_NOOP("RoiListModel", "Cursor %1")},
    {RoiModel::MULTI_LINE, QT_TRANSLATE_NOOP("RoiListModel", "Multi Line %1")},
    {RoiModel::POLYGON, QT_TRANSLATE_NOOP("RoiListModel", "Polygon %1")},
    {RoiModel::FREEHAND, QT_TRANSLATE_NOOP("RoiListModel", "Freehand %1")},
    {RoiModel::ISOTHERM, QT_TRANSLATE_NOOP("RoiListModel", "Isotherm %1")},
    {RoiModel::MEASUREMENT_CURSOR, QT_TRANSLATE_NOOP("RoiListModel", "Measurement Cursor %1")},
    {RoiModel::SQUARE, QT_TRANSLATE_NOOP("RoiListModel", "Square %1")},
    {RoiModel::CIRCLE, QT_TRANSLATE_NOOP("RoiListModel", "Circle %1")},
    {RoiModel::CROSSHAIR, QT_TRANSLATE_NOOP("RoiListModel", "Crosshair %1")},
};
constexpr const char* kOtherPattern = QT_TRANSLATE_NOOP("RoiListModel", "ROI %1");

} // namespace

// Entry 0 belongs to the whole-image ROI, the other 16 are handed out to the rest. Code that maps
// a palette index to an entry must therefore skip entry 0.
QList<QColor> RoiListModel::DefaultPalette() {
    return {QColor(128, 128, 128), QColor(255, 0, 0),   QColor(0, 128, 0),   QColor(0, 0, 255),
            QColor(128, 0, 0),     QColor(0, 255, 0),   QColor(0, 0, 128),   QColor(128, 64, 64),
            QColor(64, 128, 64),   QColor(64, 64, 128), QColor(0, 64, 0),    QColor(0, 0, 64),
            QColor(64, 0, 64),     QColor(128, 0, 128), QColor(128, 0, 255), QColor(64, 0, 128),
            QColor(255, 0, 255)};
}

RoiListModel::RoiListModel(QObject* parent) : QObject(parent), m_palette(DefaultPalette()) {
    // m_rois is a member, not a heap object, so the QML engine must not take ownership and delete
    // it when it collects garbage.
    QJSEngine::setObjectOwnership(&m_rois, QJSEngine::CppOwnership);
}

// The cast picks the QObject constructor; without it the call would resolve to this same
// constructor.
RoiListModel::RoiListModel(DocumentModel* document) : RoiListModel(static_cast<QObject*>(document)) {
    if (!document)
        return;
    const DocumentModelWorker* w = document->results();
    connect(w, &DocumentModelWorker::statsUpdated, this, &RoiListModel::statsUpdatedWorker);
    connect(w, &DocumentModelWorker::initRois, this, &RoiListModel::initRoisWorker);
    connect(w, &DocumentModelWorker::initRoiPalette, this, &RoiListModel::initRoiPaletteWorker);
    connect(w, &DocumentModelWorker::isothermsUpdated, this, &RoiListModel::isothermsUpdatedWorker);
    // The unit in which new models read their isotherm limits from a record.
    connect(w, &DocumentModelWorker::initUnit, this, [this](tyx::EUnit unit, tyx::ETempType tempType) {
        // Only stored here: models that already exist keep their limits. The unit must arrive
        // before initRois for the records to be read in it.
        m_unit = unit;
        m_tempType = tempType;
    });
}

IDocumentCommands* RoiListModel::commands() const {
    // Null when the list has no document as parent. Callers test for that, and the list then works
    // locally without posting anything.
    const auto* document = qobject_cast<const DocumentModel*>(parent());
    return document ? document->commands() : nullptr;
}

std::uint32_t RoiListModel::isothermUnit() const {
    return tyx::reduce::DataUnitToIsothermUnit(m_unit, m_tempType);
}

QList<RoiModel*> RoiListModel::selectedRois() const {
    QList<RoiModel*> selected;
    for (RoiModel* roi : models())
        if (roi->isSelected())
            selected.append(roi);
    return selected;
}

// The whole-image ROI is known by its position, not its type, so every change of the list has to
// keep it at index 0.
RoiModel* RoiListModel::imageRoi() const {
    return static_cast<RoiModel*>(m_rois.at(0));
}

QColor RoiListModel::imageRoiColor() const {
    return m_palette.isEmpty() ? QColor(128, 128, 128) : m_palette[0];
}

void RoiListModel::setActiveRoi(RoiModel* roi) {
    // Only a model of this list (or none) can be active.
    if (roi == m_activeRoi || (roi && !m_rois.contains(roi)))
        return;
    // m_activeRoi changes before any signal goes out, so a handler that asks the list already gets
    // the new model. The old flag falls before the new one rises, so two models are not flagged at
    // once.
    RoiModel* previous = m_activeRoi;
    m_activeRoi = roi;
    if (previous)
        previous->setIsActiveImpl(false);
    if (roi) {
        roi->setIsActiveImpl(true);
        if (IDocumentCommands* w = commands(); w && roi->ref())
            w->SetActiveRoi(roi->ref());
    }
    emit activeRoiChanged(roi);
}

// The model is a child of the list but not yet in m_rois; the caller appends it. Without a
// document the ref is empty, and the model's setters then change only the model.
RoiModel* RoiListModel::NewModel(RoiModel::ETYPE type) {
    tyx::reduce::SRoi record;
    record.type = tyx::reduce::ERoiType(type);
    IDocumentCommands* w = commands();
    const tyx::reduce::SRoiPtr ref = w ? w->CreateRoi(record.type) : tyx::reduce::SRoiPtr();
    return new RoiModel(this, ref, record);
}

// Name and colour are chosen before the append, so the new model does not count in its own search
// for a free name or a little-used colour, and roisChanged announces a finished model.
RoiModel* RoiListModel::createRoi(RoiModel::ETYPE type) {
    RoiModel* roi = NewModel(type);
    roi->setName(NewName(type));
    const int k = NextPaletteIndex();
    if (k < 0)
        roi->setColor(QColor(255, 0, 0));
    else
        roi->setPaletteIndex(k);
    m_rois.append(roi);
    emit roisChanged();
    return roi;
}

RoiModel* RoiListModel::createIsothermRoi(QString name, RoiModel::EISOTHERM_TYPE isoType, double min,
                                          double max, bool usePaletteIndex, int paletteIndex,
                                          QColor customColor) {
    // A given name still goes through setName, which ignores "Image" and names already in use. The
    // limits are taken in the unit of isothermUnit().
    RoiModel* roi = NewModel(RoiModel::ISOTHERM);
    roi->setIsothermType(isoType);
    roi->setIsothermMin(min);
    roi->setIsothermMax(max);
    roi->setName(name.isEmpty() ? NewName(RoiModel::ISOTHERM) : name);
    if (usePaletteIndex)
        roi->setPaletteIndex(paletteIndex);
    else
        roi->setColor(customColor);
    m_rois.append(roi);
    emit roisChanged();
    return roi;
}

void RoiListModel::load(QString fname) {
    // fname must be a "file:" URL, since toLocalFile() gives an empty string for a bare path or
    // another scheme.
    if (IDocumentCommands* w = commands())
        w->LoadRois(QUrl(fname).toLocalFile());
}

void RoiListModel::save(QString fname) {
    if (IDocumentCommands* w = commands())
        w->SaveRois(QUrl(fname).toLocalFile());
}

// The order matters: the command needs the model's ref, and listeners of removed() must drop their
// pointers before the model leaves the list. The caller first moves the active role elsewhere and
// afterwards emits roisChanged.
void RoiListModel::Discard(RoiModel* roi) {
    if (IDocumentCommands* w = commands(); w && roi->ref())
        w->RemoveRoi(roi->ref());
    emit roi->removed(roi);
    m_rois.remove(roi);
}

void RoiListModel::removeRoi(RoiModel* roi) {
    // The whole-image ROI stays, and so does anything that is not a model of this list.
    if (!roi || !m_rois.contains(roi) || roi == imageRoi())
        return;
    // Done before Discard, so that m_activeRoi does not point at a removed model.
    if (roi == m_activeRoi)
        setActiveRoi(imageRoi());
    Discard(roi);
    emit roisChanged();
}

void RoiListModel::removeRois(QList<RoiModel*> rois) {
    RoiModel* image = imageRoi();
    if (!image)
        return;
    // The image ROI cannot be removed, but when it is among the selected ones it becomes the
    // active ROI.
    if (image->isSelected() && image != m_activeRoi)
        setActiveRoi(image);
    bool removedAny = false;
    for (RoiModel* roi : rois) {
        // A model named twice is discarded once, because the second time the list no longer
        // contains it.
        if (roi == image || !m_rois.contains(roi))
            continue;
        if (roi == m_activeRoi)
            setActiveRoi(image);
        Discard(roi);
        removedAny = true;
    }
    // One signal for the whole batch, and none when nothing was removed.
    if (removedAny)
        emit roisChanged();
}

void RoiListModel::removeSelectedRois() {
    removeRois(selectedRois());
}

void RoiListModel::removeAllRois() {
    RoiModel* image = imageRoi();
    if (!image)
        return;
    if (m_activeRoi != image)
        setActiveRoi(image);
    const QList<RoiModel*> all = models();
    for (RoiModel* roi : all) {
        if (roi == image)
            continue;
        if (IDocumentCommands* w = commands(); w && roi->ref())
            w->RemoveRoi(roi->ref());
        emit roi->removed(roi);
    }
    // The image model is taken out before removeAll() so that it survives, then appended to the
    // empty list, which puts it back at index 0.
    m_rois.detach(image);
    m_rois.removeAll();
    m_rois.append(image);
    emit roisChanged();
}

void RoiListModel::singleSelectRoi(RoiModel* roi) {
    // Selecting first and clearing the others afterwards avoids a moment with an empty selection.
    // A null roi clears the whole selection.
    if (roi)
        roi->setIsSelected(true);
    for (RoiModel* other : models())
        if (other != roi && other->isSelected())
            other->setIsSelected(false);
}

QColor RoiListModel::getRoiColor(int paletteIndex) const {
    const int n = int(m_palette.size());
    // Indices wrap around the entries after the first. With 17 entries, index 0 gives entry 1,
    // index 15 gives entry 16 and index 16 gives entry 1 again. A negative index or a palette
    // without such entries gives red.
    if (paletteIndex >= 0 && n >= 2)
        return m_palette[paletteIndex % (n - 1) + 1];
    return QColor(255, 0, 0);
}

int RoiListModel::getRoiColorCount() const {
    return int(m_palette.size()) - 1;
}

QString RoiListModel::MakeName(RoiModel::ETYPE type, int n) const {
    const char* pattern = kOtherPattern;
    for (const SNamePattern& entry : kNamePatterns)
        if (entry.type == type)
            pattern = entry.pattern;
    return QCoreApplication::translate("RoiListModel", pattern).arg(n);
}

QString RoiListModel::NewName(RoiModel::ETYPE type) const {
    for (int n = 1;; ++n) {
        const QString name = MakeName(type, n);
        if (!getByName(name))
            return name;
    }
}

// Finds the least used colour and returns a palette index, not an entry. With 4 entries and ROIs
// at indices 0 and 1, entries 1 and 2 have one use each and entry 3 none, so the result is 2,
// which getRoiColor maps back to entry 3.
int RoiListModel::NextPaletteIndex() const {
    const int n = int(m_palette.size());
    if (n < 2)
        return -1;
    std::vector<int> uses(std::size_t(n), 0);
    // ROIs with a colour of their own have a negative index and do not count. The index wraps as
    // in getRoiColor; the two formulas must stay alike.
    for (const RoiModel* roi : models())
        if (roi->type() != RoiModel::IMAGE && roi->paletteIndex() >= 0)
            ++uses[std::size_t(roi->paletteIndex() % (n - 1) + 1)];
    int best = 1;
    // The strict comparison lets the lowest entry win a tie.
    for (int entry = 2; entry < n; ++entry)
        if (uses[std::size_t(entry)] < uses[std::size_t(best)])
            best = entry;
    return best - 1;
}

bool RoiListModel::CanRenameRoi(const RoiModel* roi, const QString& name) const {
    // The name is reserved and compared untranslated, whatever the language of the other names.
    if (name == QLatin1String("Image"))
        return false;
    for (const RoiModel* other : models())
        if (other != roi && other->name() == name)
            return false;
    return true;
}

RoiModel* RoiListModel::getByName(const QString& name) const {
    for (RoiModel* roi : models())
        if (roi->name() == name)
            return roi;
    return nullptr;
}

void RoiListModel::ApplyRoiPalette() {
    const QList<RoiModel*> all = models();
    if (all.isEmpty() || m_palette.isEmpty())
        return;
    // Models with a negative index hold a custom colour and keep it through a palette change.
    if (all[0]->paletteIndex() >= 0)
        all[0]->updateColorFromPalette(m_palette[0]);
    const int n = int(m_palette.size());
    if (n < 2)
        return;
    for (int i = 1; i < all.size(); ++i)
        if (all[i]->paletteIndex() >= 0)
            all[i]->updateColorFromPalette(m_palette[all[i]->paletteIndex() % (n - 1) + 1]);
}

RoiModel* RoiListModel::ModelOf(const tyx::reduce::SRoiPtr& ref) const {
    // Without this test an empty ref would match the first model that has none.
    if (!ref)
        return nullptr;
    // Compares the identity of the record, not its content, so two ROIs with equal settings stay
    // distinct.
    for (RoiModel* roi : models())
        if (roi->ref().get() == ref.get())
            return roi;
    return nullptr;
}

void RoiListModel::statsUpdatedWorker(QList<StatPair> values) {
    // Results whose ref has no model in the list, such as those of a ROI removed in the meantime,
    // are dropped.
    for (const StatPair& pair : values)
        if (RoiModel* roi = ModelOf(pair.first)) {
            // An empty mask means no new one, and the model keeps its old mask. The mask goes
            // first, so a handler of statsChanged sees the mask delivered with those values.
            if (pair.third)
                roi->UpdateMask(pair.third);
            roi->UpdateStats(pair.second);
        }
}

void RoiListModel::isothermsUpdatedWorker(QList<RoiIsoPair> values) {
    for (const RoiIsoPair& pair : values)
        if (RoiModel* roi = ModelOf(pair.first))
            roi->UpdateIsotherm(pair.second.first, pair.second.second);
}

void RoiListModel::initRoisWorker(QList<RoiPair> values, uint32_t active) {
    for (RoiModel* roi : models())
        emit roi->removed(roi);
    // Cleared first, so that nothing points at a model on its way out.
    m_activeRoi = nullptr;
    m_rois.removeAll();
    for (const RoiPair& pair : values)
        m_rois.append(new RoiModel(this, pair.first, pair.second));
    // An index past the end means no active ROI. The comparison is made unsigned, before the cast
    // to int.
    m_activeRoi =
        active < std::uint32_t(m_rois.size()) ? static_cast<RoiModel*>(m_rois.at(int(active))) : nullptr;
    // Sets the flag directly instead of through setActiveRoi, so the worker's own choice is not
    // posted back to it.
    if (m_activeRoi)
        m_activeRoi->setIsActiveImpl(true);
    emit roisChanged();
    emit imageRoiChanged();
    emit activeRoiChanged(m_activeRoi);
    ApplyRoiPalette();
}

void RoiListModel::initRoiPaletteWorker(QList<QColor> palette) {
    if (palette != m_palette) {
        m_palette = std::move(palette);
        emit paletteChanged();
    }
    // Runs for an unchanged palette as well, since models may still hold colours from their
    // records. A model whose colour already fits does nothing.
    ApplyRoiPalette();
}
