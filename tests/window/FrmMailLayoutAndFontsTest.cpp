// SPDX-FileCopyrightText: 2026 Quillmoor
// SPDX-License-Identifier: MIT

// Where the controls lie, the fonts they are drawn in, and how they look
// under styles and palettes.

#include "FrmMailFixture.h"

#include "report/SummaryReport.h"
#include "support/MessageBoxAnswerer.h"
#include "support/QtTry.h"
#include "window/controls/CommandButton.h"
#include "window/controls/TextFit.h"
#include "window/layout/FontFit.h"
#include "window/layout/TwipsLayout.h"
#include "window/texts/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using namespace quillmoor;
using namespace quillmoor::testing;

namespace {

// Where the style puts a group box's title.
QRect titleRect(const QGroupBox *frame)
{
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.textAlignment = frame->alignment();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.features = frame->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    return frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
}

// Where a caption's ink lies once drawn aligned in `room`.
QRect inkIn(const QFontMetrics &metrics, const QRect &room, Qt::Alignment alignment, const QString &caption)
{
    const QString shown = QString(caption).remove(QLatin1Char('&'));
    const QRect line = metrics.boundingRect(room, static_cast<int>(alignment), shown);
    return metrics.tightBoundingRect(shown).translated(line.left(), line.top() + metrics.ascent());
}

// What of a control's text a user would not see whole, or nothing: judged
// from where the style and the control put the text and what the font
// measures, never from the window's own fitting rule.
QString whatIsCut(const QWidget *widget)
{
    if (const auto *b = qobject_cast<const QPushButton *>(widget)) {
        QStyleOptionButton option;
        option.initFrom(b);
        // The window's buttons draw their captions past the style's padding where it leaves too little.
        const auto *command = qobject_cast<const CommandButton *>(b);
        const QRect room =
            command ? command->captionRoom() : b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        const QRect ink = inkIn(b->fontMetrics(), room, Qt::AlignCenter, b->text());
        // Ink that reaches the frame reads as cut by it: a clear pixel on each side.
        if (!room.adjusted(1, 0, -1, 0).contains(QRect(ink.left(), room.top(), ink.width(), 1)))
            return QStringLiteral("the caption's ink spans %1 px of the %2 inside the frame")
                .arg(ink.width())
                .arg(room.width());
        if (b->fontMetrics().height() > room.height())
            return QStringLiteral("the caption is higher than its button");
    } else if (const auto *l = qobject_cast<const QLabel *>(widget)) {
        const QRect room = l->contentsRect();
        const QRect ink = inkIn(l->fontMetrics(), room, l->alignment(), l->text());
        if (ink.left() < room.left() || ink.right() > room.right() || l->fontMetrics().height() > room.height())
            return QStringLiteral("the caption's ink spans %1 px of the label's %2").arg(ink.width()).arg(room.width());
    } else if (const auto *frame = qobject_cast<const QGroupBox *>(widget)) {
        // The title sits in the frame's top line: with as much line after it
        // as before, it reads as whole and not as run into the corner.
        const QRect title = titleRect(frame);
        const QRect ink = inkIn(frame->fontMetrics(), title, Qt::AlignLeft | Qt::AlignVCenter, frame->title());
        if (!frame->rect().contains(title) || ink.left() < title.left() || ink.right() > title.right() ||
            frame->rect().right() - ink.right() < title.left() - frame->rect().left())
            return QStringLiteral("the title's ink runs from %1 to %2 in a frame to %3")
                .arg(ink.left())
                .arg(ink.right())
                .arg(frame->rect().right());
    } else if (const auto *items = qobject_cast<const QListWidget *>(widget)) {
        if (items->verticalScrollBar()->isVisible() || items->horizontalScrollBar()->isVisible())
            return QStringLiteral("a scroll bar shows");
        const QRect viewport = items->viewport()->rect();
        for (int i = 0; i < items->count(); ++i) {
            const QRect item = items->visualItemRect(items->item(i));
            if (!viewport.contains(item) ||
                items->fontMetrics().horizontalAdvance(items->item(i)->text()) > item.width())
                return QStringLiteral("item %1 lies outside the list").arg(i);
        }
    }
    return {};
}

// The contrast of two colours as WCAG defines it, from 1 to 21.
double contrast(QColor a, QColor b)
{
    const auto luminance = [](const QColor &c) {
        const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Palettes users set: Qt's own, a dark one and a high-contrast one, as qt6ct offers them.
QPalette testPalette(const QString &name)
{
    QPalette palette = QApplication::style()->standardPalette();
    const auto set = [&palette](QColor window, QColor text, QColor base, QColor highlight, QColor highlighted) {
        palette = QPalette(window);
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, text);
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Highlight, highlight);
        palette.setColor(QPalette::HighlightedText, highlighted);
    };
    if (name == QLatin1String("dark"))
        set(QColor(0x35, 0x35, 0x35), Qt::white, QColor(0x2a, 0x2a, 0x2a), QColor(0x2a, 0x82, 0xda), Qt::white);
    else if (name == QLatin1String("high contrast"))
        set(Qt::black, Qt::white, Qt::black, Qt::yellow, Qt::black);
    return palette;
}

// The pixels of a band `width` wide just inside `rect`.
std::vector<QPoint> band(const QRect &rect, int width)
{
    std::vector<QPoint> points;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (!rect.adjusted(width, width, -width, -width).contains(x, y))
                points.emplace_back(x, y);
    return points;
}

// The share of `points` whose colour in `a` stands out from the one in `b` by `ratio`.
double shareChanged(const QImage &a, const QImage &b, const std::vector<QPoint> &points, double ratio,
                    QPoint offset = {})
{
    const auto changed = std::count_if(points.begin(), points.end(), [&](const QPoint &p) {
        return contrast(a.pixelColor(p), b.pixelColor(p + offset)) >= ratio;
    });
    return static_cast<double>(changed) / static_cast<double>(points.size());
}

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(std::initializer_list<QWidget *> watched)
    {
        for (QWidget *widget : watched)
            widget->installEventFilter(this);
    }
    int of(const QWidget *widget) const { return paints_.value(widget); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints_[watched];
        return false;
    }

private:
    QHash<const QObject *, int> paints_;
};

} // namespace

class FrmMailLayoutAndFontsTest : public FrmMailFixture {
    Q_OBJECT

private slots:
    void controlsHaveTheirNamesKindsParentsAndTexts_data();
    void controlsHaveTheirNamesKindsParentsAndTexts();
    void theChargeIsBoxedAndTheWeightsAreInAFixedPitchFont();
    void theWeightsAndThePageAskForCourierNew();
    void theFontsAreAsLargeAsTheyWereWhereTheyFit();
    void geometryFollowsTheTwipsTableAtTheScreenResolution_data();
    void geometryFollowsTheTwipsTableAtTheScreenResolution();
    void theWindowIsSizedByTheTwipsTable();
    void everyCaptionAndListItemIsShownWhole_data();
    void everyCaptionAndListItemIsShownWhole();
    void everyInstalledStyleShowsTheWindowWhole_data();
    void everyInstalledStyleShowsTheWindowWhole();
    void theStyleIsTheUsersOrFusion();
    void aStyleOnTheCommandLineIsTheUsersChoice_data();
    void aStyleOnTheCommandLineIsTheUsersChoice();
    void theFocusShowsAtEveryStepInEveryPalette_data();
    void theFocusShowsAtEveryStepInEveryPalette();
    void activationRepaintsTheItemsOnlyWhereTheyCanChange_data();
    void activationRepaintsTheItemsOnlyWhereTheyCanChange();
    void theCurrencyIsNamedAsTheFontsCanDrawIt();
    void aStretchedCaptionShrinksUntilItShowsWhole_data();
    void aStretchedCaptionShrinksUntilItShowsWhole();
    void fittingSettlesWithinHalfAPointOfTheLargestThatFits_data();
    void fittingSettlesWithinHalfAPointOfTheLargestThatFits();
};

void FrmMailLayoutAndFontsTest::controlsHaveTheirNamesKindsParentsAndTexts_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("text"); // a frame's title, a caption, a button's text
    QTest::addColumn<QStringList>("items");
    const QString window = QStringLiteral("frmMail");
    const QString frame = QStringLiteral("Frame1");
    const auto row = [](const char *name, const char *kind, const QString &parent, const QString &text,
                        const QStringList &items = {}) {
        QTest::newRow(name) << QByteArray(name) << QByteArray(kind) << parent << text << items;
    };
    row("Frame1", "QGroupBox", window, "Select Weight and Zone");
    row("Label1", "QLabel", frame, "Weight");
    row("Label2", "QLabel", frame, "Zone");
    row("Label3", "QLabel", window, "Charge");
    row("lblShipping", "QLabel", window, "");
    row("cmdRate", "QPushButton", window, "&FindRate");
    row("cmdClear", "QPushButton", window, "&Clear");
    row("cmdPrint", "QPushButton", window, "&Print Summary");
    row("cmdExit", "QPushButton", window, "E&xit");
    row("lstWeight", "QListWidget", frame, "", {"<=   1 lb", "<=   3 lb", "<=   5 lb", "<=  10 lb", ">   10 lb"});
    row("lstZone", "QListWidget", frame, "", {"A", "B", "C", "D"});
}

void FrmMailLayoutAndFontsTest::controlsHaveTheirNamesKindsParentsAndTexts()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, kind);
    QFETCH(QString, parent);
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(window_->objectName(), QStringLiteral("frmMail"));
    auto *widget = control<QWidget>(name.constData());
    QVERIFY2(widget->inherits(kind.constData()), widget->metaObject()->className());
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    if (auto *frame = qobject_cast<QGroupBox *>(widget))
        QCOMPARE(frame->title(), text);
    if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    if (auto *b = qobject_cast<QPushButton *>(widget))
        QCOMPARE(b->text(), text);
    if (auto *l = qobject_cast<QListWidget *>(widget)) {
        QCOMPARE(l->selectionMode(), QAbstractItemView::SingleSelection);
        QStringList shown;
        for (int i = 0; i < l->count(); ++i)
            shown << l->item(i)->text();
        QCOMPARE(shown, items);
    }
}

void FrmMailLayoutAndFontsTest::theChargeIsBoxedAndTheWeightsAreInAFixedPitchFont()
{
    auto *display = control<QLabel>("lblShipping");
    QCOMPARE(display->frameShape(), QFrame::Box);
    QCOMPARE(display->frameShadow(), QFrame::Plain);
    QCOMPARE(display->lineWidth(), 1);
    QCOMPARE(display->alignment(), Qt::AlignCenter);
    // A font set may have no fixed-pitch face at all (Noto without its Mono).
    const QStringList families = QFontDatabase::families();
    const bool anyFixed = std::any_of(families.begin(), families.end(),
                                      [](const QString &family) { return QFontInfo(QFont(family)).fixedPitch(); });
    QCOMPARE(QFontInfo(list("lstWeight")->font()).fixedPitch(), anyFixed);
}

// Another fixed-pitch face passes the pitch check above but not the widths
// the columns were laid out for: Courier New's, or fontconfig's metric twin.
void FrmMailLayoutAndFontsTest::theWeightsAndThePageAskForCourierNew()
{
    const QString courier = QStringLiteral("Courier New");
    // The page's face is the summary's to set (tests/printing checks the font
    // the printer makes of it).
    QCOMPARE(toQString(kSummaryFontFace), courier);
    // Only where no face answers to the name in fixed pitch does the list take another.
    if (!QFontInfo(QFont(courier)).fixedPitch())
        QSKIP("no fixed-pitch face answers to Courier New here");
    const QFont weights = list("lstWeight")->font();
    QCOMPARE(weights.family(), courier);
    QCOMPARE(QFontInfo(weights).family(), QFontInfo(QFont(courier)).family());
}

// Run under a font set of its own; with Liberation the sizes asked for fit.
void FrmMailLayoutAndFontsTest::theFontsAreAsLargeAsTheyWereWhereTheyFit()
{
    const QString expected = qEnvironmentVariable("QUILLMOOR_EXPECTED_FONTS");
    if (expected.isEmpty())
        QSKIP("needs a font set and QUILLMOOR_EXPECTED_FONTS: ctest runs it as window.fontFit.*");
    const auto shown = [](const QWidget *widget) {
        const QFontInfo info(widget->font());
        return QStringLiteral("%1 %2").arg(info.family()).arg(widget->font().pointSizeF());
    };
    QCOMPARE(shown(window_.get()) + QStringLiteral(", ") + shown(list("lstWeight")), expected);
    for (const char *name : {"Frame1", "Label3", "lblShipping", "cmdPrint", "lstZone"})
        QCOMPARE(control<QWidget>(name)->font(), window_->font());
}

void FrmMailLayoutAndFontsTest::geometryFollowsTheTwipsTableAtTheScreenResolution_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QRect>("pixels");
    // Pixels at 96 DPI; a scale factor multiplies the device pixels, not these.
    const std::pair<const char *, QRect> expected[] = {
        {"Frame1", {16, 16, 169, 145}},     {"Label1", {8, 24, 49, 17}},     {"lstWeight", {16, 48, 73, 79}},
        {"Label2", {112, 24, 49, 17}},      {"lstZone", {112, 48, 17, 56}},  {"Label3", {216, 64, 41, 17}},
        {"lblShipping", {272, 56, 81, 25}}, {"cmdRate", {272, 96, 81, 25}},  {"cmdClear", {272, 128, 81, 25}},
        {"cmdPrint", {272, 160, 81, 25}},   {"cmdExit", {272, 192, 81, 25}},
    };
    for (const auto &[name, pixels] : expected)
        QTest::newRow(name) << QByteArray(name) << pixels;
}

void FrmMailLayoutAndFontsTest::geometryFollowsTheTwipsTableAtTheScreenResolution()
{
    QFETCH(QByteArray, name);
    QFETCH(QRect, pixels);
    QCOMPARE(window_->logicalDpiX(), 96);
    QCOMPARE(control<QWidget>(name.constData())->geometry(), pixels);
}

void FrmMailLayoutAndFontsTest::theWindowIsSizedByTheTwipsTable()
{
    QCOMPARE(window_->logicalDpiX(), 96);
    QCOMPARE(window_->size(), QSize(369, 232));
    const qreal scale = window_->devicePixelRatioF();
    const QImage image = window_->grab().toImage();
    QCOMPARE(image.size(), QSize(qRound(369 * scale), qRound(232 * scale)));
    // A screen at 192 DPI gets twice the pixels from the same table.
    QCOMPARE(twipsToPixels(TwipsRect{1680, 720, 252, 840}, 192, 192), QRect(224, 96, 34, 112));
    QCOMPARE(twipsToPixels(5535, 192), 738);
}

void FrmMailLayoutAndFontsTest::everyCaptionAndListItemIsShownWhole_data()
{
    QTest::addColumn<QByteArray>("name");
    for (const char *name :
         {"cmdRate", "cmdClear", "cmdPrint", "cmdExit", "Label1", "Label2", "Label3", "Frame1", "lstWeight", "lstZone"})
        QTest::newRow(name) << QByteArray(name);
}

void FrmMailLayoutAndFontsTest::everyCaptionAndListItemIsShownWhole()
{
    QFETCH(QByteArray, name);
    const QString cut = whatIsCut(control<QWidget>(name.constData()));
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
}

void FrmMailLayoutAndFontsTest::everyInstalledStyleShowsTheWindowWhole_data()
{
    QTest::addColumn<QString>("style");
    for (const QString &style : QStyleFactory::keys())
        QTest::newRow(qPrintable(style)) << style;
}

void FrmMailLayoutAndFontsTest::everyInstalledStyleShowsTheWindowWhole()
{
    QFETCH(QString, style);
    const QString before = QApplication::style()->name();
    const auto restore = qScopeGuard([&before] { QApplication::setStyle(before); });
    QApplication::setStyle(style);
    window_ = std::make_unique<FrmMail>(printer_.factory());
    showWindow();
    QCOMPARE(window_->size(), QSize(369, 232));
    for (const char *name : {"cmdRate", "cmdClear", "cmdPrint", "cmdExit", "Label1", "Label2", "Label3", "Frame1",
                             "lstWeight", "lstZone"}) {
        const QString cut = whatIsCut(control<QWidget>(name));
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), cut)));
    }
}

void FrmMailLayoutAndFontsTest::theStyleIsTheUsersOrFusion()
{
    // QT_STYLE_OVERRIDE or a platform theme with a style of its own, where ctest sets one.
    const QString expected = qEnvironmentVariable("QUILLMOOR_EXPECTED_STYLE", QStringLiteral("fusion"));
    QCOMPARE(QApplication::style()->name().toLower(), expected.toLower());
}

void FrmMailLayoutAndFontsTest::aStyleOnTheCommandLineIsTheUsersChoice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("named");
    QTest::newRow("none") << QStringList{} << false;
    QTest::newRow("-style NAME") << QStringList{"-style", "windows"} << true;
    QTest::newRow("-style=NAME") << QStringList{"-style=windows"} << true;
    QTest::newRow("--style NAME") << QStringList{"--style", "fusion"} << true;
    QTest::newRow("--style=NAME") << QStringList{"--style=fusion"} << true;
    QTest::newRow("a style sheet is no style") << QStringList{"-stylesheet", "x.qss"} << false;
    QTest::newRow("other options") << QStringList{"-platform", "xcb", "-reverse"} << false;
}

void FrmMailLayoutAndFontsTest::aStyleOnTheCommandLineIsTheUsersChoice()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, named);
    std::vector<QByteArray> texts{"quillmoor-shipping-rates"};
    texts.reserve(texts.size() + static_cast<std::size_t>(arguments.size()));
    for (const QString &argument : arguments)
        texts.push_back(argument.toUtf8());
    std::vector<const char *> argv(texts.size());
    std::transform(texts.begin(), texts.end(), argv.begin(), [](const QByteArray &text) { return text.constData(); });
    QCOMPARE(namesStyle(static_cast<int>(argv.size()), argv.data()), named);
}

void FrmMailLayoutAndFontsTest::theFocusShowsAtEveryStepInEveryPalette_data()
{
    QTest::addColumn<QString>("palette");
    for (const char *name : {"default", "dark", "high contrast"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void FrmMailLayoutAndFontsTest::theFocusShowsAtEveryStepInEveryPalette()
{
    QFETCH(QString, palette);
    const QPalette before = QApplication::palette();
    const auto restore = qScopeGuard([&before] { QApplication::setPalette(before); });
    QApplication::setPalette(testPalette(palette));
    window_ = std::make_unique<FrmMail>(printer_.factory());
    showWindow();
    choose(1, 2);
    const auto inWindow = [this](const QWidget *w) { return QRect(w->mapTo(window_.get(), QPoint(0, 0)), w->size()); };
    const auto shot = [this](QWidget *focus) {
        focus->setFocus(Qt::TabFocusReason);
        [&] { QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), focus)); }();
        return window_->grab().toImage();
    };
    // Each step's picture against one with the focus elsewhere: a ring two
    // pixels wide at the control's edge must stand out by 3:1.
    const auto seen = [&](const char *name, const QImage &focused, const QImage &elsewhere) {
        const double share = shareChanged(focused, elsewhere, band(inWindow(control<QWidget>(name)), 2), 3.0);
        return share >= 0.9 ? QString()
                            : QStringLiteral("%1: %2 of the ring changes").arg(QLatin1String(name)).arg(share);
    };
    const char *order[] = {"cmdRate", "cmdClear", "cmdExit", "cmdPrint", "lstWeight", "lstZone"};
    std::vector<QImage> steps;
    for (const char *name : order)
        steps.push_back(shot(control<QWidget>(name)));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const QString missing = seen(order[i], steps[i], steps[(i + 1) % steps.size()]);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    // The two choices: the focused list's in full, the other's muted.
    const auto fill = [&](const QImage &image, const char *name) {
        QListWidget *l = list(name);
        const QRect item = l->visualItemRect(l->selectedItems().first());
        return image.pixelColor(l->viewport()->mapTo(window_.get(), QPoint(item.right() - 1, item.top() + 1)));
    };
    for (auto [focused, other] : {std::pair{4, "lstZone"}, {5, "lstWeight"}}) {
        const char *name = order[focused];
        QVERIFY2(contrast(fill(steps[std::size_t(focused)], name), fill(steps[std::size_t(focused)], other)) >= 1.5,
                 name);
    }

    // The lists' outlines show against the frame they sit in, 3:1, all round.
    for (const char *name : {"lstWeight", "lstZone"}) {
        const QRect edge = inWindow(control<QWidget>(name));
        const auto outside = [&edge](QPoint p) {
            p.rx() += p.x() == edge.left() ? -1 : p.x() == edge.right() ? 1 : 0;
            p.ry() += p.y() == edge.top() ? -1 : p.y() == edge.bottom() ? 1 : 0;
            return p;
        };
        const auto outline = band(edge, 1);
        const auto shown = std::count_if(outline.begin(), outline.end(), [&](const QPoint &p) {
            return contrast(steps[0].pixelColor(p), steps[0].pixelColor(outside(p))) >= 3.0;
        });
        QVERIFY2(double(shown) >= 0.9 * double(outline.size()),
                 qPrintable(QStringLiteral("%1: %2 of %3 outline pixels show")
                                .arg(QLatin1String(name))
                                .arg(shown)
                                .arg(outline.size())));
    }

    // Clear removes the current item, and a closed box hands the focus back:
    // with nothing chosen, the list still shows that it has the focus.
    QTest::keyClick(list("lstZone"), Qt::Key_Escape);
    QVERIFY(list("lstZone")->selectedItems().isEmpty());
    const QImage cleared = window_->grab().toImage();
    {
        MessageBoxAnswerer answerer;
        QTest::keyClick(list("lstZone"), Qt::Key_Return);
        QCOMPARE(answerer.seen.size(), 1u);
    }
    // As a window manager does once the box has gone; the window keeps its focus child.
    window_->activateWindow();
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), list("lstZone")));
    const QImage afterBox = window_->grab().toImage();
    const QImage unfocused = shot(button("cmdRate"));
    for (const auto &[what, image] : {std::pair{"after Clear", cleared}, {"after a box", afterBox}}) {
        const QString missing = seen("lstZone", image, unfocused);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(what), missing)));
    }
}

void FrmMailLayoutAndFontsTest::activationRepaintsTheItemsOnlyWhereTheyCanChange_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<bool>("inactiveColoursDiffer");
    QTest::addColumn<bool>("mayRepaint");
    QTest::newRow("nothing chosen, the same colours") << false << false << false;
    QTest::newRow("a choice shown") << true << false << true;
    QTest::newRow("nothing chosen, other colours when inactive") << false << true << true;
}

// What the lists show once the window is deactivated and activated again is
// what they would paint afresh; the items are not repainted where they cannot change.
void FrmMailLayoutAndFontsTest::activationRepaintsTheItemsOnlyWhereTheyCanChange()
{
    QFETCH(bool, chosen);
    QFETCH(bool, inactiveColoursDiffer);
    QFETCH(bool, mayRepaint);
    if (inactiveColoursDiffer) {
        QPalette colours = window_->palette();
        colours.setColor(QPalette::Inactive, QPalette::Base, Qt::darkGray);
        colours.setColor(QPalette::Inactive, QPalette::Text, Qt::white);
        window_->setPalette(colours);
    }
    if (chosen)
        choose(1, 2);
    // Off the lists, whose own focus changes repaint them.
    button("cmdRate")->setFocus();
    QUILLMOOR_QTRY(QTRY_COMPARE(QApplication::focusWidget(), button("cmdRate")));

    QWidget other;
    other.resize(60, 40);
    other.show();
    showWindow(); // some platforms activate a window as it is shown
    QListWidget *lists[] = {list("lstWeight"), list("lstZone")};
    QPushButton *marker = button("cmdExit");
    const PaintCounter counter{lists[0]->viewport(), lists[1]->viewport(), marker};
    // Every repaint asked for until now is done once one asked for later is.
    const auto settle = [&] {
        const int before = counter.of(marker);
        marker->update();
        QUILLMOOR_QTRY(QTRY_VERIFY(counter.of(marker) > before));
    };
    const auto shown = [this](const QWidget *viewport) {
        const QRect at(viewport->mapTo(window_.get(), QPoint(0, 0)), viewport->size());
        return window_->screen()
            ->grabWindow(window_->winId(), at.x(), at.y(), at.width(), at.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const auto afresh = [](QWidget *viewport) {
        return viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };

    settle();
    const QImage activeLook = afresh(lists[0]->viewport());
    for (QWidget *activated : {&other, static_cast<QWidget *>(window_.get())}) {
        const int paintsBefore[] = {counter.of(lists[0]->viewport()), counter.of(lists[1]->viewport())};
        activated->activateWindow();
        QUILLMOOR_QTRY(QTRY_VERIFY(activated->isActiveWindow()));
        settle();
        const int paintsAfter[] = {counter.of(lists[0]->viewport()), counter.of(lists[1]->viewport())};
        const char *state = activated == &other ? "inactive" : "active again";
        for (std::size_t i = 0; i < std::size(lists); ++i) {
            QWidget *viewport = lists[i]->viewport();
            const QString where = lists[i]->objectName() + QLatin1Char(' ') + QLatin1String(state);
            if (!mayRepaint)
                QVERIFY2(paintsAfter[i] == paintsBefore[i], qPrintable(where + QStringLiteral(": repainted")));
            // Rendering it afresh paints it too: after the count.
            QVERIFY2(shown(viewport) == afresh(viewport), qPrintable(where + QStringLiteral(": stale")));
        }
        if (inactiveColoursDiffer && activated == &other)
            QVERIFY2(afresh(lists[0]->viewport()) != activeLook, "the inactive colours do not show");
    }
}

// Run under a font set of its own, with the charge that set must give.
void FrmMailLayoutAndFontsTest::theCurrencyIsNamedAsTheFontsCanDrawIt()
{
    const QString expected = qEnvironmentVariable("QUILLMOOR_EXPECTED_CHARGE");
    if (expected.isEmpty())
        QSKIP("needs a font set and QUILLMOOR_EXPECTED_CHARGE: ctest runs it as window.currencyNaming.*");
    choose(1, 1);
    QTest::mouseClick(button("cmdRate"), Qt::LeftButton);
    QCOMPARE(charge(), expected);
    QTest::mouseClick(button("cmdPrint"), Qt::LeftButton);
    QCOMPARE(printer_.pages.size(), 1u);
    QCOMPARE(QString::fromStdString(printer_.pages[0].at(6)), QStringLiteral("line:<=   3 lb|B|") + expected);
}

namespace {

QString captionOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *frame = qobject_cast<const QGroupBox *>(widget))
        return frame->title();
    return qobject_cast<const QAbstractButton *>(widget)->text();
}

void setCaption(QWidget *widget, const QString &caption)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(caption);
    else if (auto *frame = qobject_cast<QGroupBox *>(widget))
        frame->setTitle(caption);
    else
        qobject_cast<QAbstractButton *>(widget)->setText(caption);
}

} // namespace

void FrmMailLayoutAndFontsTest::aStretchedCaptionShrinksUntilItShowsWhole_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QByteArray>("name");
    // Fusion draws a frame's title above its line, Windows in a gap of it.
    for (const char *style : {"Fusion", "Windows"})
        for (const char *name : {"Label1", "Label2", "Label3", "Frame1", "cmdRate", "cmdPrint"})
            QTest::addRow("%s %s", style, name) << QString::fromLatin1(style) << QByteArray(name);
}

// The window's captions fit with room to spare under every font set; one
// stretched until the user would see it cut is what the fitting is for.
void FrmMailLayoutAndFontsTest::aStretchedCaptionShrinksUntilItShowsWhole()
{
    QFETCH(QString, style);
    QFETCH(QByteArray, name);
    const QString before = QApplication::style()->name();
    const auto restore = qScopeGuard([&before] { QApplication::setStyle(before); });
    QApplication::setStyle(style);
    window_ = std::make_unique<FrmMail>(printer_.factory());
    showWindow();
    auto *widget = control<QWidget>(name.constData());
    // From the size the window wants, not the one a wider face was fitted to.
    widget->setFont(windowFont());
    QString caption = captionOf(widget);
    const qsizetype first = caption.size();
    while (whatIsCut(widget).isEmpty() && caption.size() < 4 * first) {
        caption += caption.at(caption.size() % first);
        setCaption(widget, caption);
    }
    QVERIFY2(!whatIsCut(widget).isEmpty(), "the caption shows whole however long");
    QVERIFY(!showsItsTextWhole(widget));
    const QFont wanted = widget->font();
    applyLargestFitting(
        wanted, [widget](const QFont &font) { widget->setFont(font); }, [widget] { return showsItsTextWhole(widget); });
    QVERIFY2(widget->font().pointSizeF() < wanted.pointSizeF(), "the font kept its size");
    const QString cut = whatIsCut(widget);
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    QCOMPARE(widget->font().family(), wanted.family());
}

void FrmMailLayoutAndFontsTest::fittingSettlesWithinHalfAPointOfTheLargestThatFits_data()
{
    QTest::addColumn<qreal>("wanted");
    QTest::addColumn<qreal>("largestThatFits");
    QTest::newRow("the size wanted") << 8.0 << 8.0;
    QTest::newRow("a little less") << 8.0 << 7.9;
    QTest::newRow("a point less") << 9.0 << 7.95;
    QTest::newRow("two and a half points less") << 10.0 << 7.55;
    QTest::newRow("an odd size wanted") << 8.3 << 7.4;
    QTest::newRow("nothing legible fits") << 8.0 << 5.55;
}

// The texts are only as much smaller as they must be, and never smaller
// than 7 pt, the least that reads at 96 DPI.
void FrmMailLayoutAndFontsTest::fittingSettlesWithinHalfAPointOfTheLargestThatFits()
{
    QFETCH(qreal, wanted);
    QFETCH(qreal, largestThatFits);
    constexpr qreal legible = 7.0;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(wanted);
    std::vector<qreal> applied;
    applyLargestFitting(
        font, [&applied](const QFont &tried) { applied.push_back(tried.pointSizeF()); },
        [&applied, largestThatFits] { return applied.back() <= largestThatFits + 1e-9; });
    QVERIFY(!applied.empty());
    QCOMPARE(applied.front(), wanted);
    QVERIFY(std::all_of(applied.begin(), applied.end(), [](qreal size) { return size >= legible; }));
    if (largestThatFits < legible) {
        QCOMPARE(applied.back(), legible);
        return;
    }
    QVERIFY2(applied.back() <= largestThatFits + 1e-9, qPrintable(QString::number(applied.back())));
    QVERIFY2(applied.back() > largestThatFits - 0.5, qPrintable(QString::number(applied.back())));
    // Each size tried is smaller than the one before, and only the last fits.
    QVERIFY(std::is_sorted(applied.rbegin(), applied.rend()));
    QVERIFY(std::adjacent_find(applied.begin(), applied.end()) == applied.end());
    QVERIFY(std::all_of(applied.begin(), applied.end() - 1,
                        [largestThatFits](qreal size) { return size > largestThatFits; }));
}

QUILLMOOR_WINDOW_TEST(FrmMailLayoutAndFontsTest)
#include "FrmMailLayoutAndFontsTest.moc"
