// The three checks of a reviewed view, over the item tree of its window and the window's picture.
#include "ViewChecks.h"

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

namespace tyx::test {
namespace {

// Slack for sub-pixel layout.
constexpr double kSlack = 1.0;
constexpr double kMinContrast = 4.5;

bool IsText(const QQuickItem* item) {
    return item->inherits("QQuickText") || item->inherits("QQuickTextInput") ||
           item->inherits("QQuickTextEdit");
}

bool IsControl(const QQuickItem* item) {
    return item->inherits("QQuickControl") || IsText(item);
}

double Opacity(const QQuickItem* item) {
    double opacity = 1.0;
    for (; item != nullptr; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

bool Enabled(const QQuickItem* item) {
    return item->isEnabled();
}

QString Describe(const QQuickItem* item) {
    QString text = QString::fromLatin1(item->metaObject()->className());
    const int cut = text.indexOf(QLatin1String("_QML"));
    if (cut > 0)
        text.truncate(cut);
    if (!item->objectName().isEmpty())
        text += QLatin1Char(' ') + item->objectName();
    const QVariant shown = item->property("text");
    if (shown.isValid() && !shown.toString().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(shown.toString().left(40));
    const QRectF r = item->mapRectToScene(item->boundingRect());
    text += QStringLiteral(" at %1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    // The nearest named or typed ancestor tells which part of the view it is in.
    for (const QQuickItem* up = item->parentItem(); up != nullptr; up = up->parentItem()) {
        const QString name = QString::fromLatin1(up->metaObject()->className());
        if (name.contains(QLatin1String("_QML"))) {
            text += QStringLiteral(" in ") + name.left(name.indexOf(QLatin1String("_QML")));
            break;
        }
    }
    return text;
}

// What is shown of a text: its string, "" for an empty one.
QString ShownText(const QQuickItem* item) {
    return item->property("text").toString().trimmed();
}

struct SClip {
    QRectF rect;           // scene rectangle of the nearest clipping ancestor
    bool scrollsX = false; // that ancestor is a Flickable that scrolls along x
    bool scrollsY = false;
    bool any = false;
};

SClip ClipOf(const QQuickItem* item) {
    SClip clip;
    for (const QQuickItem* up = item->parentItem(); up != nullptr; up = up->parentItem()) {
        if (!up->clip())
            continue;
        clip.any = true;
        clip.rect = up->mapRectToScene(up->boundingRect());
        if (up->inherits("QQuickFlickable")) {
            clip.scrollsX = up->property("contentWidth").toDouble() > up->width() + kSlack;
            clip.scrollsY = up->property("contentHeight").toDouble() > up->height() + kSlack;
        }
        return clip;
    }
    return clip;
}

bool Inside(const QRectF& inner, const QRectF& outer, bool freeX, bool freeY) {
    const bool x =
        freeX || (inner.left() >= outer.left() - kSlack && inner.right() <= outer.right() + kSlack);
    const bool y =
        freeY || (inner.top() >= outer.top() - kSlack && inner.bottom() <= outer.bottom() + kSlack);
    return x && y;
}

// The colour most often drawn in area that is not close to the text's own colour.
bool Background(const QImage& shot, const QRect& area, QRgb text, QRgb& background) {
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y) | 0xff000000u;
            // Only the glyphs' own colour is left out: a background close to it is the fault
            // this check looks for.
            if (ContrastRatio(pixel, text) > 1.04)
                ++counts[pixel];
        }
    int best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            background = it.key();
        }
    return best > 0;
}

// Where a text's glyphs lie, in scene coordinates: its content box inside its paddings, placed by
// its alignment (a control's label may span the control's indicator through its padding).
QRectF GlyphRect(const QQuickItem* item) {
    const double left = item->property("leftPadding").toDouble();
    const double right = item->property("rightPadding").toDouble();
    const double top = item->property("topPadding").toDouble();
    const double bottom = item->property("bottomPadding").toDouble();
    const double w = std::min(item->property("contentWidth").toDouble(), item->width() - left - right);
    const double h = std::min(item->property("contentHeight").toDouble(), item->height() - top - bottom);
    const int horizontal = item->property("effectiveHorizontalAlignment").toInt();
    const int vertical = item->property("verticalAlignment").toInt();
    const double spareX = item->width() - left - right - w, spareY = item->height() - top - bottom - h;
    const double x = left + (horizontal & Qt::AlignRight     ? spareX
                             : horizontal & Qt::AlignHCenter ? spareX / 2
                                                             : 0);
    const double y = top + (vertical & Qt::AlignBottom    ? spareY
                            : vertical & Qt::AlignVCenter ? spareY / 2
                                                          : 0);
    if (!(w > 0 && h > 0))
        return item->mapRectToScene(item->boundingRect());
    return item->mapRectToScene(QRectF(x, y, w, h));
}

QRgb Blend(QColor colour, double opacity, QRgb behind) {
    const double a = colour.alphaF() * opacity;
    auto mix = [a](int front, int back) { return int(std::lround(front * a + back * (1.0 - a))); };
    return qRgb(mix(colour.red(), qRed(behind)), mix(colour.green(), qGreen(behind)),
                mix(colour.blue(), qBlue(behind)));
}

class CChecker {
public:
    CChecker(QQuickWindow& window, const QImage& shot) : m_window(window), m_shot(shot) {}

    void Walk(QQuickItem* item) {
        if (!item->isVisible() || Opacity(item) < 0.01)
            return;
        if (item->width() > 0 && item->height() > 0 && IsControl(item) && !Covered(item))
            Check(item);
        for (QQuickItem* child : item->childItems())
            Walk(child);
    }

    // A popup shown without a dimmer: what lies wholly under it is not to be seen, so not judged.
    void AddCover(QQuickItem* popup) { m_covers.append(popup); }

    QList<SViewProblem> problems;

private:
    void Add(const char* check, const QQuickItem* item, const QString& detail) {
        problems.append({QString::fromLatin1(check), Describe(item), detail});
    }

    void Check(QQuickItem* item) {
        const QRectF rect = item->mapRectToScene(item->boundingRect());
        const SClip clip = ClipOf(item);
        // Scrolled wholly out of its view: not shown, nothing to judge.
        if (clip.any && !rect.intersects(clip.rect))
            return;
        const QRectF window(0, 0, m_window.width(), m_window.height());
        // Along an axis its view scrolls, only the part of a control that the view shows has to lie
        // in the window: the rest is scrolled away, not lost past the window's edge.
        QRectF shown = rect;
        if (clip.scrollsX)
            shown.setRect(std::max(rect.left(), clip.rect.left()), shown.y(),
                          std::min(rect.right(), clip.rect.right()) - std::max(rect.left(), clip.rect.left()),
                          shown.height());
        if (clip.scrollsY)
            shown.setRect(shown.x(), std::max(rect.top(), clip.rect.top()), shown.width(),
                          std::min(rect.bottom(), clip.rect.bottom()) -
                              std::max(rect.top(), clip.rect.top()));
        if (!Inside(shown, window, false, false))
            Add("outside", item,
                QStringLiteral("outside the %1x%2 window").arg(window.width()).arg(window.height()));
        else if (clip.any && !Inside(rect, clip.rect, clip.scrollsX, clip.scrollsY))
            Add("outside", item,
                QStringLiteral("cut by the clip %1,%2 %3x%4")
                    .arg(clip.rect.x())
                    .arg(clip.rect.y())
                    .arg(clip.rect.width())
                    .arg(clip.rect.height()));
        if (!IsText(item) || ShownText(item).isEmpty())
            return;
        if (item->inherits("QQuickText"))
            CheckTruncation(item);
        CheckGlyphs(item);
        CheckContrast(item, rect, clip);
    }

    // Icons are characters of the private use area: the font a text asks for must hold them, or
    // they show as empty boxes (or as whatever another installed font puts there).
    void CheckGlyphs(const QQuickItem* item) {
        const QFont font = item->property("font").value<QFont>();
        const QFontMetricsF metrics(font);
        for (const uint c : ShownText(item).toUcs4()) {
            if (c < 0xE000 || c > 0xF8FF)
                continue;
            if (!metrics.inFontUcs4(c) || QFontInfo(font).family() != font.family())
                Add("glyph", item,
                    QStringLiteral("U+%1 is not in the font \"%2\" (drawn in \"%3\")")
                        .arg(c, 4, 16, QLatin1Char('0'))
                        .arg(font.family(), QFontInfo(font).family()));
            return;
        }
    }

    void CheckTruncation(const QQuickItem* item) {
        if (item->property("elidesOnPurpose").toBool())
            return;
        if (item->property("truncated").toBool()) {
            Add("truncated", item, QStringLiteral("elided or cut (full text \"%1\")").arg(ShownText(item)));
            return;
        }
        // A text that does not fit its box runs into what lies beside or below it.
        const double contentWidth = item->property("contentWidth").toDouble();
        const double contentHeight = item->property("contentHeight").toDouble();
        if (contentWidth > item->width() + kSlack || contentHeight > item->height() + kSlack)
            Add("truncated", item,
                QStringLiteral("needs %1x%2 in a %3x%4 box")
                    .arg(contentWidth)
                    .arg(contentHeight)
                    .arg(item->width())
                    .arg(item->height()));
    }

    void CheckContrast(const QQuickItem* item, const QRectF& rect, const SClip& clip) {
        // Inactive controls are exempt from the contrast rule, and so is a text partly under a
        // popup, whose shown part's ground cannot be told from the popup's.
        if (!Enabled(item) || Covered(item, true))
            return;
        const QColor colour = item->property("color").value<QColor>();
        const double opacity = Opacity(item);
        if (!colour.isValid() || colour.alphaF() * opacity < 0.1)
            return;
        QRectF shown = GlyphRect(item).intersected(QRectF(0, 0, m_window.width(), m_window.height()));
        if (clip.any)
            shown = shown.intersected(clip.rect);
        const double ratio = m_shot.devicePixelRatio();
        const QRect area(QPoint(int(shown.left() * ratio), int(shown.top() * ratio)),
                         QPoint(int(shown.right() * ratio) - 1, int(shown.bottom() * ratio) - 1));
        QRgb background = 0;
        if (area.isEmpty() || !Background(m_shot, area, colour.rgb(), background))
            return;
        const QRgb text = Blend(colour, opacity, background);
        const double contrast = ContrastRatio(text, background);
        if (contrast < kMinContrast)
            Add("contrast", item,
                QStringLiteral("%1 on %2 is %3:1")
                    .arg(QColor(text).name(), QColor(background).name())
                    .arg(contrast, 0, 'f', 2));
    }

    // Whether a popup above the item's own layer (the window's content, or the popup that holds
    // it) covers the item wholly, or (partly) any of it.
    bool Covered(const QQuickItem* item, bool partly = false) const {
        qsizetype own = -1;
        for (qsizetype i = 0; i < m_covers.size(); ++i)
            if (m_covers[i] == item || m_covers[i]->isAncestorOf(item))
                own = i;
        const QRectF rect = item->mapRectToScene(item->boundingRect());
        for (qsizetype i = own + 1; i < m_covers.size(); ++i) {
            const QRectF over = m_covers[i]->mapRectToScene(m_covers[i]->boundingRect());
            if (partly ? over.intersects(rect) : over.contains(rect))
                return true;
        }
        return false;
    }

    QQuickWindow& m_window;
    const QImage& m_shot;
    QList<const QQuickItem*> m_covers;
};

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(QRgb colour) {
    return 0.2126 * Linear(qRed(colour)) + 0.7152 * Linear(qGreen(colour)) + 0.0722 * Linear(qBlue(colour));
}

} // namespace

double ContrastRatio(QRgb a, QRgb b) {
    double la = Luminance(a), lb = Luminance(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

QList<SViewProblem> CheckView(QQuickWindow& window, const QImage& shot) {
    CChecker checker(window, shot);
    // Under a modal popup's dimmer nothing is meant to be read or reached: only the popups above
    // the topmost shown dimmer of the overlay are judged then.
    QQuickItem* overlay = nullptr;
    for (QQuickItem* child : window.contentItem()->childItems())
        if (child->inherits("QQuickOverlay"))
            overlay = child;
    QList<QQuickItem*> above;
    if (overlay != nullptr) {
        for (QQuickItem* child : overlay->childItems()) {
            if (!child->inherits("QQuickPopupItem") && child->isVisible())
                above.clear();
            else
                above.append(child);
        }
        const bool dimmed =
            std::any_of(overlay->childItems().cbegin(), overlay->childItems().cend(),
                        [](QQuickItem* c) { return !c->inherits("QQuickPopupItem") && c->isVisible(); });
        if (dimmed) {
            for (QQuickItem* popup : above)
                checker.Walk(popup);
            return checker.problems;
        }
        // Without a dimmer the popups cover what lies under them; a popup opened later lies over
        // one opened earlier.
        for (QQuickItem* child : overlay->childItems())
            if (child->inherits("QQuickPopupItem") && child->isVisible())
                checker.AddCover(child);
    }
    checker.Walk(window.contentItem());
    return checker.problems;
}

} // namespace tyx::test
