// SAF tag files of the editor: the tag table that maps six switchable tags onto the
// calibration-wide values, the import with its one-digit page suffix, the export in table order
// and the template export of the calibration without its points.
#include "tyxir/usercal/UserCalibrationModel.h"

#include "tyxir/usercal/UserCalibrationPageModel.h"

#include "CalFileUrl.h"

#include "tyx/SAFFile.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

using Model = UserCalibrationModel;

// A switchable tag: written only while its flag is set; imported by setting the flag and then
// the value, both through the editor's setters so that signals and marks follow.
struct SSwitchableTag {
    const char* name;
    bool (Model::*valid)() const;
    double (Model::*value)() const;
    void (Model::*setValid)(bool);
    void (Model::*setValue)(double);
};

// In export order. The TP factor is page 0's; its setters write every page.
constexpr SSwitchableTag kSwitchableTags[] = {
    {"TPFACT", &Model::commonTPFactValid, &Model::commonTPFact, &Model::setCommonTPFactValid,
     &Model::setCommonTPFact},
    {"SLTRNG", &Model::slantRangeValid, &Model::slantRange, &Model::setSlantRangeValid,
     &Model::setSlantRange},
    {"IHFOV", &Model::fovValid, &Model::fovHorz, &Model::setFovValid, &Model::setFovHorz},
    {"IVFOV", &Model::fovValid, &Model::fovVert, &Model::setFovValid, &Model::setFovVert},
    {"SBPLO", &Model::bandpassOverride, &Model::bandpassOverrideLow, &Model::setBandpassOverride,
     &Model::setBandpassOverrideLow},
    {"SBPUP", &Model::bandpassOverride, &Model::bandpassOverrideHigh, &Model::setBandpassOverride,
     &Model::setBandpassOverrideHigh},
};

// Structural tags of the file format itself; they never reach a tag list.
constexpr const char* kIgnoredTags[] = {"DATA", "HDSIZE"};

tyx::CString Utf8(const QString& text) {
    return tyx::CString(text.toUtf8().toStdString());
}

QString FromUtf8(const tyx::CString& text) {
    const tyx::CString utf8 = text.ConvertToUTF8();
    return QString::fromUtf8(utf8.c_str(), static_cast<qsizetype>(utf8.size()));
}

bool AddTags(tyx::CSAFFile& saf, const UserCalibrationTagListModel& tags, const QString& suffix) {
    for (int i = 0; i < tags.size(); ++i) {
        if (!saf.AddTag(Utf8(tags.nameAt(i) + suffix), Utf8(tags.valueAt(i))))
            return false;
    }
    return true;
}

} // namespace

bool UserCalibrationModel::importSafFile(const QString& filename, bool clearTagsFirst) {
    tyx::CSAFFile saf;
    if (!saf.Load(tyx::fileSystem(), Utf8(filename)))
        return false;
    if (clearTagsFirst) {
        // Only the flags go; the values stay for the user to switch back on.
        for (UserCalibrationPageModel* page : m_pages.toList<UserCalibrationPageModel>())
            page->setTPFactValid(false);
        setSlantRangeValid(false);
        setFovValid(false);
        setBandpassOverride(false);
        removeAllAdditionalSafTags();
    }
    for (unsigned i = 0; i < saf.nTags(); ++i)
        importTag(FromUtf8(saf.tag(i).name), FromUtf8(saf.tag(i).value));
    return true;
}

void UserCalibrationModel::importTag(const QString& name, const QString& value) {
    static const QRegularExpression kPageSuffix(QStringLiteral("^(.*)_([0-9])$"));
    const QRegularExpressionMatch match = kPageSuffix.match(name);
    const QString base = match.hasMatch() ? match.captured(1) : name;
    const QString upper = base.toUpper();
    for (const SSwitchableTag& tag : kSwitchableTags) {
        if (upper != QLatin1String(tag.name))
            continue;
        (this->*tag.setValid)(true);
        (this->*tag.setValue)(value.toDouble());
        return;
    }
    for (const char* ignored : kIgnoredTags) {
        if (upper == QLatin1String(ignored))
            return;
    }
    if (!match.hasMatch()) {
        m_tags.addOrReplace(name, value);
        return;
    }
    const int page = match.captured(2).toInt();
    if (page >= numPages()) {
        qDebug().noquote() << "User Cal, SAF Tags: While importing, subframe for this tag doesn't fit within "
                              "the number of presets in this calibration: " +
                                  name;
        return;
    }
    pageModel(page)->tags()->addOrReplace(base, value);
}

bool UserCalibrationModel::exportSafFile(const QString& filename) {
    tyx::CSAFFile saf;
    if (!saf.New(true))
        return false;
    for (const SSwitchableTag& tag : kSwitchableTags) {
        if ((this->*tag.valid)())
            saf.AddTag(tyx::CString(tag.name), Utf8(QString::number((this->*tag.value)(), 'g', 6)));
    }
    // A tag the file cannot hold (a name with "=" or a line break) fails the export rather than
    // leaving a file that silently lacks it.
    if (!AddTags(saf, m_tags, QString()))
        return false;
    for (int p = 0; p < numPages(); ++p) {
        if (!AddTags(saf, *pageModel(p)->tags(), QStringLiteral("_%1").arg(p)))
            return false;
    }
    return saf.Save(tyx::fileSystem(), Utf8(filename), true);
}

void UserCalibrationModel::removeAllAdditionalSafTags() {
    m_tags.removeAll();
    for (UserCalibrationPageModel* page : m_pages.toList<UserCalibrationPageModel>())
        page->tags()->removeAll();
}

bool UserCalibrationModel::exportTemplate(const QString& url) {
    tyx::CRCalFile copy = m_cal;
    for (unsigned i = 0; i < copy.pageCount(); ++i) {
        const tyx::TSharedPtr<tyx::CRCalFile::SCalPage> page = copy.page(i);
        while (page->pointCount() > 0 && page->RemovePointAt(0)) {
        }
    }
    return copy.Save(tyx::fileSystem(), usercal::LocalPath(url), 0);
}
