/*
 * Measures a screen as it is drawn and lists what a user could not read or reach: controls cut
 * off, covered, empty or too faint, and lists with poor columns or selection. checkControls takes
 * one picture of the whole window, then walks the named controls, passing each through geometry
 * tests, text-size tests and contrast tests that read that picture. Lists go on to listFaults and
 * selectedRowFault, the latter changing the list for a moment and putting it back. Rectangles are
 * compared in window coordinates and turned into picture pixels just before colours are read.
 * checkFrameTitle judges the caption separately, and isException tells a caller which faults the
 * table of known layout quirks accepts.
 */
#include "host/ScreenCheck.h"

#include "platform/controls/Contrast.h"
#include "platform/controls/ListView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <cmath>

namespace host {

// Declared ahead because drawnContrast and selectedRowFault, inside the unnamed namespace, call it
// before its definition further down.
double contrastRatio(const QColor& a, const QColor& b);

namespace {

// Rounding of scaled geometry: a pixel either way is not a fault.
constexpr int kSlack = 1;
// The layouts place lists 30 twips past their containers' top and left
// edges to hide their border: up to this much, scaled to the largest screen.
constexpr int kListBorder = 5;
// Text and what is behind it: the ratio readability guides ask of large text.
constexpr double kLeastContrast = 3.0;

// Widgets whose children are their own parts (a combo's edit, a list's
// header), not controls a screen placed.
bool isCompound(const QWidget* w)
{
    // QAbstractScrollArea also covers the item views and the multi-line text boxes, so one cast
    // takes in lists, their headers and viewports. A type missing here would have its inner
    // widgets judged as if the screen had placed them.
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QTabBar*>(w)
        || qobject_cast<const QLineEdit*>(w);
}

bool isControl(const QWidget* w, const QWidget* screen)
{
    // A fault is reported under the object name and exceptions are matched by it, so a widget
    // without one could not be told apart. Names starting with "qt_" are those Qt gives to its own
    // inner widgets.
    if (w->isWindow() || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
        return false;
    // Climbs towards the screen and drops w as soon as a compound widget or another window lies
    // between. The line edit inside an editable combo is dropped here, while the combo itself is
    // kept.
    for (const QWidget* p = w->parentWidget(); p && p != screen; p = p->parentWidget())
        if (isCompound(p) || p->isWindow())
            return false;
    return true;
}

// What of w its window shows: its rectangle cut by every container above it.
QRect visibleArea(const QWidget* w)
{
    // The window is the common frame of reference: mapping w and its ancestors to it lets their
    // rectangles be intersected directly, however deeply they are nested.
    const QWidget* window = w->window();
    QRect area(w->mapTo(window, QPoint(0, 0)), w->size());
    if (w == window)
        return area;
    // Each container cuts the area further, so the result may be smaller than w, or empty when w
    // lies wholly outside one of them. A control 100 wide at 80 in a panel 150 wide keeps 70. The
    // window's own rectangle is not applied.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        // A scroll area shows its contents through its viewport.
        area &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    }
    return area;
}

// The full rectangle, not cut by any container. Setting it against visibleArea of the parent is
// what shows that a control passes its container's edge.
QRect rectInWindow(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Counts a widget as inside itself, so a hit on the control and a hit on one of its parts both
// pass the click test in checkControls.
bool isInside(const QWidget* inner, const QWidget* outer)
{
    for (const QWidget* p = inner; p; p = p->parentWidget())
        if (p == outer)
            return true;
    return false;
}

// Accepts null and unnamed widgets, since the widget found under a point may be an inner part
// without a name.
QString describe(const QWidget* w)
{
    if (!w)
        return QStringLiteral("niente");
    const QString name = w->objectName().isEmpty() ? QStringLiteral("?") : w->objectName();
    return name + QLatin1Char(' ') + QLatin1String(w->metaObject()->className());
}

// The nearest placed control that holds w (w itself when it is one).
const QWidget* ownerControl(const QWidget* w, const QWidget* screen)
{
    // A click often lands on an inner part, such as a list's viewport. Climbing from it to a
    // placed control puts a name in the message that can be found in the layout; when there is
    // none, the widget itself is given.
    for (const QWidget* p = w; p && p != screen; p = p->parentWidget())
        if (isControl(p, screen))
            return p;
    return w;
}

QString captionOf(const QWidget* w)
{
    // A label showing a picture counts as having no caption, so neither the size test nor the
    // contrast test by caption applies to it.
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->pixmap().isNull() ? l->text() : QString();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    return {};
}

// The caption as drawn: a single & marks the access key and is not shown.
QString shownText(QString text)
{
    // Doubled ampersands are parked as the control character 1 while the single ones are removed,
    // then come back as one. "A && &B" becomes "A & B"; removing first would lose the ampersand
    // that is meant to be seen.
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

// Returns the first fault found, or an empty string when the caption fits or its widget type is
// not measured. Each type has its own rule, because the room left for text differs between a
// label, a check box, a button and a frame.
QString clippedCaption(const QWidget* w)
{
    const QString text = shownText(captionOf(w));
    if (text.trimmed().isEmpty())
        return {};
    const QFontMetrics fm(w->font());
    const auto fault = [&](int need, int have, const char* across) {
        return QStringLiteral("\"%1\" needs %2 px %3, has %4").arg(text).arg(need).arg(QLatin1String(across)).arg(have);
    };
    // Labels are measured against contentsRect, which leaves out their margins and frame. Rich
    // text is passed over, because the metrics of the plain font say nothing about its size.
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        const QRect room = l->contentsRect();
        if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return {};
        // A wrapping label can always break its lines at blanks, so the height it needs at its
        // present width is what counts: if the text wraps to 48 px in a label 32 px high, the
        // fault is "down".
        if (l->wordWrap()) {
            const int need = l->heightForWidth(l->width());
            if (need > l->height() + kSlack)
                return fault(need, l->height(), "down");
            return {};
        }
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(line));
        if (widest > room.width() + kSlack)
            return fault(widest, room.width(), "across");
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        // The gap between lines counts only between them, not after the last. With ascent 12,
        // descent 3 and line spacing 16, two lines need 15 + 16 = 31 px.
        const int high = fm.ascent() + fm.descent() + (lines - 1) * fm.lineSpacing();
        if (high > room.height() + kSlack)
            return fault(high, room.height(), "down");
        return {};
    }
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        // The size hint includes the indicator and its gap, which the text width alone would miss.
        // Height is judged by the text alone, because a hint may ask for more than the caption
        // needs to be read.
        const QSize need = w->sizeHint();
        if (need.width() > w->width() + kSlack)
            return fault(need.width(), w->width(), "across");
        if (fm.ascent() + fm.descent() > w->height() + kSlack)
            return fault(fm.ascent() + fm.descent(), w->height(), "down");
        return {};
    }
    if (auto* b = qobject_cast<const QPushButton*>(w)) {
        // The flat buttons draw their caption inside a one-pixel border.
        const int need = fm.horizontalAdvance(text) + 4;
        // The four pixels added to the text width allow for the border on both sides: a caption 60
        // px wide needs 64, and passes on a button of 63 because of kSlack.
        if (need > b->width() + kSlack)
            return fault(need, b->width(), "across");
        if (fm.ascent() + fm.descent() > b->height() + kSlack)
            return fault(fm.ascent() + fm.descent(), b->height(), "down");
        return {};
    }
    if (qobject_cast<const QGroupBox*>(w)) {
        // Only the width is judged: the title sits on the frame's top line, and the frame's height
        // belongs to its contents.
        const int need = fm.horizontalAdvance(text) + 12;
        if (need > w->width() + kSlack)
            return fault(need, w->width(), "across");
    }
    return {};
}

// The text boxes show one line of their font at least.
QString clippedBox(const QWidget* w)
{
    const QFontMetrics fm(w->font());
    const int need = fm.ascent() + fm.descent();
    // Stays -1 for widgets that are not text boxes, which is how the test at the end tells
    // "nothing to measure" from a box with no height at all.
    int have = -1;
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        have = e->viewport()->height();
    else if (auto* t = qobject_cast<const QTextEdit*>(w))
        have = t->viewport()->height();
    else if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
             || qobject_cast<const QAbstractSpinBox*>(w))
        have = w->height() - 2;
    // With ascent 12 and descent 3 a line needs 15 px. A line edit 16 px high offers 14 and passes
    // thanks to the slack; one 15 px high offers 13 and is reported.
    if (have >= 0 && need > have + kSlack)
        return QStringLiteral("one line of text needs %1 px down, has %2").arg(need).arg(have);
    return {};
}

// The colour most of the area is painted in.
QColor dominantColour(const QImage& image, const QRect& area)
{
    // Counts each colour and takes the most frequent, on the ground that background covers more
    // pixels than glyphs do. The image must be in a 32-bit format, since its lines are read as
    // QRgb; the callers convert to ARGB32 first.
    QHash<QRgb, int> counts;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Alpha is forced to opaque so that pixels differing only in transparency count as one
        // colour.
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    // An area wholly outside the image leaves nothing counted and gives an invalid colour, which
    // checkControls tests for before it works out a ratio.
    return most < 0 ? QColor() : QColor::fromRgb(best);
}

// Palettes hold separate text colours for buttons and for input fields. Taking the wrong role
// would compare a colour that the widget does not draw with.
QPalette::ColorRole textRole(const QWidget* w)
{
    if (qobject_cast<const QPushButton*>(w))
        return QPalette::ButtonText;
    if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
        return QPalette::Text;
    return w->foregroundRole();
}

bool showsText(const QWidget* w)
{
    // Input fields count as showing text even while empty: their colours must be readable for
    // whatever is typed or loaded later.
    if (!captionOf(w).trimmed().isEmpty())
        return true;
    return qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w);
}

QString colourName(const QColor& c)
{
    return c.name();
}


// A number as a list shows it: "1.234,50", "-6,5", "1250", "€ 6,17".
bool isListNumber(const QString& text)
{
    // Thousands points must stand before groups of exactly three digits, so "1.234,50" and "1250"
    // match, while "1.23" and a date such as "12.05.2024" do not. The pattern is static so that it
    // is compiled once and not for each cell.
    static const QRegularExpression number(
        QStringLiteral("^(€ ?)?-?(\\d{1,3}(\\.\\d{3})+|\\d+)(,\\d+)?$"));
    return number.match(text).hasMatch();
}

// Text that cannot be cut anywhere without losing what it says: a code,
// a date, a number, one word.
bool isWholeValue(const QString& text)
{
    // An inner blank means the text can be cut after a word and still say something: "Via Roma" is
    // not a whole value, "RSS-0042" is.
    return !text.trimmed().contains(QLatin1Char(' '));
}

// The rows a list shows now (at most a screenful), from 1.
QList<int> shownRows(plat::ListView* list)
{
    QList<int> rows;
    const QRect area = list->viewport()->rect();
    // The model counts rows from 0 and the list's own calls count from 1, hence top + 1 below.
    // When no row lies at that point the index gives -1, and the loop starts at row 1.
    const int top = list->indexAt(QPoint(1, area.top() + 1)).row();
    for (int i = std::max(1, top + 1); i <= list->itemCount(); ++i) {
        const QRect r = list->itemRect(i);
        // An empty rectangle is taken as the end of what is shown, which keeps a long list from
        // being walked to its last row.
        if (r.isEmpty())
            break;
        rows << i;
    }
    return rows;
}

// What a list shows of its headers and rows, column by column.
QList<ScreenFault> listFaults(plat::ListView* tree)
{
    QList<ScreenFault> faults;
    const QString name = tree->objectName();
    QHeaderView* header = tree->header();
    // QFontInfo gives the font really used after matching, so two different requests that end in
    // the same font and size are not reported.
    const QFontInfo rows(tree->font()), heads(header->font());
    if (rows.pixelSize() != heads.pixelSize() || rows.family() != heads.family()) {
        faults << ScreenFault{name, rule::Font,
                              QStringLiteral("rows drawn in %1 px %2 under a %3 px %4 header")
                                  .arg(rows.pixelSize()).arg(rows.family()).arg(heads.pixelSize()).arg(heads.family())};
    }
    const QFontMetrics headFm(header->font());
    // The margins lie on both sides of the text, hence the doubling. For cells, a focus frame
    // margin of 2 gives 2 * (2 + 1) = 6 px beside the text's own width.
    const int headMargin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int cellMargin = 2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
    const QList<int> shown = shownRows(tree);
    const QString columnName = QStringLiteral("column %1 \"%2\"");
    for (int c = 0; c < tree->columnCount(); ++c) {
        // Hidden and zero-width columns show nothing, so neither their header nor their cells can
        // be cut.
        if (tree->isColumnHidden(c) || tree->columnWidth(c) <= 0)
            continue;
        const int width = tree->columnWidth(c);
        const QString title = tree->columnHeaderText(c);
        const QString which = columnName.arg(c + 1).arg(title);
        const bool sized = tree->columnSized(c);
        if (const int need = headFm.horizontalAdvance(title) + headMargin; !title.isEmpty() && need > width + kSlack)
            faults << ScreenFault{name, rule::Clipped,
                                  QStringLiteral("header \"%1\" needs %2 px, has %3%4")
                                      .arg(title).arg(need).arg(width)
                                      .arg(sized ? QString() : QStringLiteral(" (the default width)"))};
        // allNumbers drops at the first filled cell that is not a number. numbers needs at least
        // one cell with a comma or a point, so a column of plain whole numbers such as codes is
        // not taken for amounts.
        bool numbers = false, allNumbers = true;
        QHash<int, QString> decimals; // digits after the comma -> an example
        for (const int row : shown) {
            const QString text = tree->itemText(row, c);
            if (text.trimmed().isEmpty())
                continue;
            const QFontMetrics fm(tree->font());
            const int need = fm.horizontalAdvance(text) + cellMargin;
            // A list cuts a whole value (a code, a date, a number, an
            // address) only when the room the other columns spare could
            // not show it whole; whatever it cuts it shows whole in its
            // tooltip.
            if (need > width + kSlack) {
                const bool tipped = tree->model()->index(row - 1, c).data(Qt::ToolTipRole).toString() == text;
                // In a column of the default width any cut is a fault. In a sized one, a whole
                // value is a fault if the spare room would have shown it: needing 75 with a width
                // of 60 and 20 to spare gives 76 < 80, a fault; needing 79 gives 80 < 80, and the
                // tooltip decides.
                if (!sized || (isWholeValue(text) && need + kSlack < width + tree->roomToSpare(c))) {
                    faults << ScreenFault{name, rule::Clipped,
                                          QStringLiteral("%1 shows \"%2\" cut: it needs %3 px, has %4%5")
                                              .arg(which, text).arg(need).arg(width)
                                              .arg(sized ? QStringLiteral(" while other columns spare %1 px")
                                                               .arg(tree->roomToSpare(c))
                                                         : QStringLiteral(" (the default width)"))};
                    // One cut is enough for a column, so its remaining rows are not read. The
                    // alignment and format tests further down then judge the rows read before the
                    // cut one.
                    break;
                }
                if (!tipped) {
                    faults << ScreenFault{name, rule::Clipped,
                                          QStringLiteral("%1 shows \"%2\" cut without showing it whole in its tooltip")
                                              .arg(which, text)};
                    break;
                }
            }
            if (!isListNumber(text)) {
                allNumbers = false;
                continue;
            }
            if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('.')))
                numbers = true;
            const int comma = int(text.indexOf(QLatin1Char(',')));
            // Keyed by the number of decimals: "1.234,50" has its comma at 5 and size 8, giving 2,
            // and "1250" gives 0. A later cell with the same count replaces the example, so the
            // map's size is the number of different formats.
            decimals.insert(comma < 0 ? 0 : int(text.size()) - comma - 1, text);
        }
        // Past this point decimals holds at least one entry, because numbers is set just before an
        // insert; the alignment message relies on that when it takes the first example.
        if (!numbers || !allNumbers)
            continue;
        if (!(tree->columnAlignment(c) & Qt::AlignRight))
            faults << ScreenFault{name, rule::Alignment,
                                  QStringLiteral("%1 shows amounts left-aligned (\"%2\")").arg(which, decimals.begin().value())};
        // A column with "12,5" and "12,50" has the keys 1 and 2 and is reported. The examples are
        // sorted because a hash has no fixed order, and the message should read the same on each
        // run.
        if (decimals.size() > 1) {
            QStringList examples = decimals.values();
            examples.sort();
            faults << ScreenFault{name, rule::Format,
                                  QStringLiteral("%1 mixes \"%2\"").arg(which, examples.join(QStringLiteral("\", \"")))};
        }
    }
    // No other control of its container drawn over its rows (paging
    // buttons over its last rows).
    const QRect rowsArea = rectInWindow(tree->viewport());
    // Looks at siblings only, the direct children of the same container; what lies over the list
    // from further up is left to the click test in checkControls.
    for (QWidget* other : tree->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == tree || !other->isVisible())
            continue;
        const QRect over = rowsArea.intersected(rectInWindow(other));
        if (over.width() <= kSlack || over.height() <= kSlack)
            continue;
        // Overlapping rectangles are not enough, as the sibling may lie beneath the list. It
        // counts when the topmost widget at the middle of the overlap belongs to it.
        if (const QWidget* hit = tree->window()->childAt(over.center()); hit && isInside(hit, other))
            faults << ScreenFault{name, rule::Covered,
                                  QStringLiteral("%1 lies over %2 px of its rows' height").arg(describe(other)).arg(over.height())};
    }
    // Its scroll bar drawn inside what its container shows.
    const QScrollBar* bar = tree->verticalScrollBar();
    // The list itself may pass its container by up to kListBorder at the top and left, but its
    // scroll bar gets just kSlack on all sides, because a bar that is partly cut off is hard to
    // use.
    if (bar->isVisible()) {
        const QRect barArea(bar->mapTo(tree->window(), QPoint(0, 0)), bar->size());
        const QRect room = visibleArea(tree->parentWidget());
        if (!room.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(barArea))
            faults << ScreenFault{name, rule::Outside,
                                  QStringLiteral("its scroll bar at %1,%2 %3x%4 passes what %5 shows (%6,%7 %8x%9)")
                                      .arg(barArea.x()).arg(barArea.y()).arg(barArea.width()).arg(barArea.height())
                                      .arg(describe(tree->parentWidget()))
                                      .arg(room.x()).arg(room.y()).arg(room.width()).arg(room.height())};
    }
    return faults;
}

// A disabled caption as drawn: the strongest ink inside the button's
// border against the colour most of it is painted in.
double drawnContrast(const QImage& picture, const QRect& area)
{
    // Takes an area in picture pixels, not window coordinates, and drops three of them on each
    // side so that the border's colour is not mistaken for the caption's ink.
    const QRect inner = area.adjusted(3, 3, -3, -3) & picture.rect();
    // With nothing left to measure it returns 21, the highest ratio two colours can have, so that
    // the caller reports no fault.
    if (inner.isEmpty())
        return 21;
    const QColor behind = dominantColour(picture, inner);
    double best = 1;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        // Takes the strongest pixel and not an average, since smoothed glyph edges blend into the
        // background and would make a readable caption look faint.
        for (int x = inner.left(); x <= inner.right(); ++x)
            best = std::max(best, contrastRatio(QColor::fromRgb(line[x]), behind));
    }
    return best;
}

// The selected row drawn (a sample row while the list is empty): the
// most contrasting ink in it against its background.
QString selectedRowFault(plat::ListView* tree)
{
    // The blockers last until the function returns, so those who listen to the list or its
    // selection do not take the trial selection, or its undoing, for a choice by the user.
    const QSignalBlocker blockTree(tree);
    const QSignalBlocker blockSelection(tree->selectionModel());
    bool sample = false;
    if (tree->itemCount() == 0) {
        // In every column: a list may hide its first one.
        QStringList texts;
        for (int c = 0; c < std::max(1, tree->columnCount()); ++c)
            texts << QStringLiteral("Prova");
        // The shown page and its row count are read before the sample row goes in and set again
        // afterwards, so the check does not disturb the list's paging. The same is done around the
        // row's removal.
        const QString page = tree->shownPage();
        const qint64 pageRows = tree->shownPageRows();
        tree->addRows({texts});
        tree->setShownPage(page, pageRows);
        sample = true;
    }
    // Selection and current row are noted before the trial. Row 1 alone is then selected and
    // drawn, and the former selection is put back before a sample row is taken out.
    const QList<int> before = tree->selectedItemIndexes();
    const QModelIndex current = tree->currentIndex();
    tree->selectionModel()->clearSelection();
    tree->setItemSelected(1, true);
    const QRect area = tree->itemRect(1).intersected(tree->viewport()->rect());
    const QImage drawn = tree->viewport()->grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
    tree->setItemSelected(1, false);
    for (const int row : before)
        tree->setItemSelected(row, true);
    // NoUpdate moves the current row back without touching the selection that has just been
    // restored.
    if (current.isValid())
        tree->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    if (sample) {
        const QString page = tree->shownPage();
        const qint64 pageRows = tree->shownPageRows();
        tree->removeItem(1);
        tree->setShownPage(page, pageRows);
    }
    // Tested only after the list has been restored, so that leaving early cannot leave a sample
    // row or the trial selection behind.
    if (drawn.isNull() || area.isEmpty())
        return {};
    const QColor behind = dominantColour(drawn, drawn.rect());
    double best = 1;
    QColor ink;
    for (int y = 0; y < drawn.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(drawn.constScanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = QColor::fromRgb(line[x]);
            const double ratio = contrastRatio(c, behind);
            if (ratio > best) {
                best = ratio;
                ink = c;
            }
        }
    }
    if (best >= kLeastContrast)
        return {};
    // If all pixels have one colour, no ink was found: the ratio stays at 1 and the message says
    // "nothing" for the text colour.
    return QStringLiteral("the selected row draws %1 on %2 (%3:1)")
        .arg(ink.isValid() ? ink.name() : QStringLiteral("nothing"), behind.name())
        .arg(best, 0, 'f', 1);
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    return plat::contrastRatio(a, b);
}

QString ScreenFault::text(const QString& screen) const
{
    // A fault without a control concerns the screen as a whole. The texts go in through a single
    // arg call, so a "%1" that happens to be in a name or detail is not filled in by a later one.
    return QStringLiteral("%1: %2 [%3] %4").arg(screen, control.isEmpty() ? QStringLiteral("(schermata)") : control, rule,
                                               detail);
}

QList<ScreenFault> checkControls(QWidget* screen)
{
    QList<ScreenFault> faults;
    // A screen that is not visible is given no faults, so an empty list from a hidden screen says
    // nothing about its layout.
    if (!screen || !screen->isVisible())
        return faults;
    QWidget* window = screen->window();
    // Taken once, before the loop, so that the rows and selection selectedRowFault changes for its
    // trial do not show in the colours read for other controls.
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const qreal ratio = picture.devicePixelRatio();
    // On a scaled display the picture has more pixels than the window has units: at a ratio of 1.5
    // the rectangle 10,20 100x30 becomes 15,30 150x45. Colours read without this would come from
    // another place.
    const auto inPicture = [&](const QRect& r) {
        return QRect(QPoint(int(r.left() * ratio), int(r.top() * ratio)), QSize(int(r.width() * ratio), int(r.height() * ratio)));
    };
    const QRect screenArea = visibleArea(screen);
    QList<QWidget*> all = screen->findChildren<QWidget*>();
    for (QWidget* w : all) {
        // Controls hidden by the program, or lying in a container not shown now, such as the page
        // of another tab, are passed over; they can be judged only while they are on show.
        if (!isControl(w, screen) || !w->isVisibleTo(window) || !w->parentWidget()->isVisible())
            continue;
        const QString name = w->objectName();
        if (w->width() <= 0 || w->height() <= 0) {
            faults << ScreenFault{name, rule::Empty, QStringLiteral("%1 x %2 px").arg(w->width()).arg(w->height())};
            continue;
        }
        // Inside what its container shows.
        QWidget* parent = w->parentWidget();
        const QRect room = parent == screen ? screenArea : visibleArea(parent);
        const QRect own = rectInWindow(w);
        // A list may hide its border past its container's top and left
        // edges, as the layouts place it.
        const int border = qobject_cast<QAbstractItemView*>(w) ? kListBorder : kSlack;
        // The allowance is wider only at the top and left, and only for item views: a list at
        // -4,-4 in its container passes, a label there does not. A control reported here skips the
        // tests that follow, as its visible part would give misleading results.
        if (!room.adjusted(-border, -border, kSlack, kSlack).contains(own)) {
            faults << ScreenFault{name, rule::Outside,
                                  QStringLiteral("%1,%2 %3x%4 beyond %5 (%6,%7 %8x%9)")
                                      .arg(own.x()).arg(own.y()).arg(own.width()).arg(own.height())
                                      .arg(describe(parent))
                                      .arg(room.x()).arg(room.y()).arg(room.width()).arg(room.height())};
            continue;
        }
        // On top where a click at its centre lands; a tab strip's panels lie
        // over its client area, so there each tab's centre counts.
        QList<QPoint> centres{own.center()};
        if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            centres.clear();
            for (int i = 0; i < tabs->count(); ++i)
                centres << tabs->mapTo(window, tabs->tabRect(i).center());
        }
        QString covered;
        for (const QPoint& centre : centres) {
            QWidget* hit = window->childAt(centre);
            // Hitting the control, one of its parts or a container that holds it does not count as
            // covered; hitting anything else does. No widget at the point counts as uncovered too.
            if (hit && !isInside(hit, w) && !isInside(w, hit)) {
                covered = QStringLiteral("a click at its centre reaches %1").arg(describe(ownerControl(hit, screen)));
                break;
            }
        }
        if (!covered.isEmpty()) {
            faults << ScreenFault{name, rule::Covered, covered};
            continue;
        }
        if (const QString cut = clippedCaption(w); !cut.isEmpty())
            faults << ScreenFault{name, rule::Clipped, cut};
        else if (const QString box = clippedBox(w); !box.isEmpty())
            faults << ScreenFault{name, rule::Clipped, box};
        // Readable against what is drawn behind it.
        // A locked field (a disabled check, option or combo) shows a value:
        // it must read too; a disabled button may be dim.
        const bool locked = !w->isEnabled()
                            && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QComboBox*>(w));
        // Measured from the picture and not the palette, so it judges the caption as the style
        // really drew it. Disabled buttons do not reach the palette test below, which takes
        // enabled controls and locked fields.
        if (!w->isEnabled() && qobject_cast<QPushButton*>(w) && showsText(w)) {
            const double drawn = drawnContrast(picture, inPicture(own));
            if (drawn < kLeastContrast)
                faults << ScreenFault{name, rule::Contrast,
                                      QStringLiteral("disabled caption drawn at %1:1").arg(drawn, 0, 'f', 2)};
        }
        if ((w->isEnabled() || locked) && showsText(w)) {
            // The ink comes from the palette, since glyph pixels are few and blurred, while the
            // background comes from the picture, since a parent or a style may paint it. Locked
            // fields use the disabled colours, which are the ones they are drawn with.
            const QColor ink = w->palette().color(locked ? QPalette::Disabled : QPalette::Active, textRole(w));
            const QColor behind = dominantColour(picture, inPicture(own));
            if (behind.isValid() && contrastRatio(ink, behind) < kLeastContrast)
                faults << ScreenFault{name, rule::Contrast,
                                      QStringLiteral("text %1 on %2 (%3:1)")
                                          .arg(colourName(ink), colourName(behind))
                                          .arg(contrastRatio(ink, behind), 0, 'f', 1)};
        }
        // The selected row of a list, as drawn and as the palette has it
        // with and without the focus.
        if (auto* tree = qobject_cast<plat::ListView*>(w)) {
            faults << listFaults(tree);
            if (const QString row = selectedRowFault(tree); !row.isEmpty())
                faults << ScreenFault{name, rule::Selection, row};
        }
        // Applies to any item view, also those that are not a plat::ListView. Both colour groups
        // are tried because a selection can be readable while the list has the focus and fade once
        // it moves elsewhere.
        if (auto* list = qobject_cast<QAbstractItemView*>(w)) {
            for (const auto group : {QPalette::Active, QPalette::Inactive}) {
                const QPalette& p = list->palette();
                const double c = contrastRatio(p.color(group, QPalette::HighlightedText), p.color(group, QPalette::Highlight));
                if (c < kLeastContrast)
                    faults << ScreenFault{name, rule::Selection,
                                          QStringLiteral("selected row %1 on %2 (%3:1)%4")
                                              .arg(colourName(p.color(group, QPalette::HighlightedText)),
                                                   colourName(p.color(group, QPalette::Highlight)))
                                              .arg(c, 0, 'f', 1)
                                              .arg(group == QPalette::Inactive ? QStringLiteral(" without focus") : QString())};
            }
        }
    }
    return faults;
}

// Gives at most one fault. A missing caption is told first, because comparing the frame's title
// with an empty text would explain less.
QList<ScreenFault> checkFrameTitle(QWidget* screen, const QString& frameTitle, const QString& progId)
{
    const QString caption = screen ? screen->windowTitle() : QString();
    if (caption.trimmed().isEmpty())
        return {{QString(), rule::Title, QStringLiteral("the screen has no caption; the frame shows \"%1\"").arg(frameTitle)}};
    // A title equal to the module's list name is a fault even when the caption agrees with it, as
    // the user would be reading an internal name. Case is ignored in that comparison only.
    if (frameTitle != caption || frameTitle.compare(progId, Qt::CaseInsensitive) == 0)
        return {{QString(), rule::Title, QStringLiteral("the frame shows \"%1\", the screen's caption is \"%2\"").arg(frameTitle, caption)}};
    return {};
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const QList<CheckException>& checkExceptions()
{
    static const QList<CheckException> list = [] {
        // Twips are 1440 to the inch, or 15 to a pixel at 96 dpi: 7935 against 7860 is 75 twips, 5
        // pixels, and 7875 is 15 twips, 1 pixel.
        const QString column7935 = QStringLiteral(
            "the layout draws the button column 7935 twips high on a screen drawn 7860 high; what passes the bottom is "
            "empty");
        const QString column7875 = QStringLiteral(
            "the layout draws the button column 7875 twips high on a screen drawn 7860 high; what passes the bottom is "
            "empty");
        // Each entry accepts one rule for one control on one screen. Picture1 may pass its
        // container on the screens named here and is still reported on others, or for another
        // rule. The last text is the reason, for readers; isException does not compare it.
        QList<CheckException> l{
            {QStringLiteral("BRT2Base.Clienti"), QStringLiteral("Picture1"), rule::Outside, column7935},
            {QStringLiteral("BRT2Base.Fornitori"), QStringLiteral("Picture1"), rule::Outside, column7935},
            {QStringLiteral("BRT2Base.Azienda"), QStringLiteral("Picture1"), rule::Outside, column7935},
            {QStringLiteral("BRT2Funzioni.Dichiarazione"), QStringLiteral("Picture1"), rule::Outside, column7935},
            {QStringLiteral("BRT2Base.Collaboratori"), QStringLiteral("Picture1"), rule::Outside, column7875},
            {QStringLiteral("BRT2Base.Affiliato"), QStringLiteral("Picture1"), rule::Outside, column7875},
            {QStringLiteral("BRT2Base.Assistenza"), QStringLiteral("Picture1"), rule::Outside, column7875},
            {QStringLiteral("BRT2Base.Prestazioni"), QStringLiteral("Picture1"), rule::Outside, column7875},
            {QStringLiteral("BRT2Base.MagazzinoC"), QStringLiteral("Picture1"), rule::Outside,
             QStringLiteral("the layout draws the button column 8820 twips high on a screen drawn 7860 high; what "
                            "passes the bottom is empty")},
            {QStringLiteral("BRT2Base.Azienda"), QStringLiteral("Title"), rule::Outside,
             QStringLiteral("the layout places the title band at -30, -30: 30 twips of it lie beyond the column's top "
                            "left corner")},
            {QStringLiteral("BRT2Base.Azienda"), QStringLiteral("Label1"), rule::Outside,
             QStringLiteral("the title fills its band, whose top 30 twips the column cuts off (band at -30, -30); the "
                            "text is whole")},
            {QStringLiteral("BRT2Base.Azienda"), QStringLiteral("LblImmagine"), rule::Covered,
             QStringLiteral("the caption \"Immagine\" lies in the middle of the logo's box, under the logo: it shows "
                            "while there is no logo")},
            {QStringLiteral("BRT2Base.MagazzinoC"), QStringLiteral("LRiordino"), rule::Outside,
             QStringLiteral("the layout draws \"Riordino\" at 3120, 330 twips high, in the frame \"Articolo\" 3375 "
                            "high: its box passes the frame's bottom by 75 twips; the text lies inside")},
            {QStringLiteral("BRT2Base.Articoli"), QStringLiteral("LRiordino"), rule::Outside,
             QStringLiteral("the layout draws \"Riordino\" at 2400, 330 twips high, in the frame \"Scorte\" 2655 "
                            "high: its box passes the frame's bottom by 75 twips; the text lies inside")},
            {QStringLiteral("BRT2Base.Inventario"), QStringLiteral("Cont2"), rule::Outside,
             QStringLiteral("the layout draws the list panel 7950 twips high from the top of a screen drawn 7920 high; "
                            "what passes the bottom is empty")},
        };
        // The statistics draw their content area at 144, 653 wide, on a
        // screen 796 wide.
        for (const char* statistic : {"Acquisti", "Clienti", "Fatturato", "Tei", "Vendite"})
            l.append({QStringLiteral("BRT2Statistiche.") + QLatin1String(statistic), QStringLiteral("Cont1"),
                      rule::Outside,
                      QStringLiteral("the layout draws the content area from 144 pixels, 653 wide, on a screen 796 "
                                     "wide: one pixel passes the right edge")});
        // The gauge's stock caption is drawn centred on its bar; a stock
        // above the maximum draws the bar past its box, which shows it full.
        for (const char* screen : {"Articoli", "ArticoliFuoriScorta", "Inventario", "MagazzinoC"}) {
            // Label17 needs both entries because the stock decides which fault appears:
            // checkControls tests Outside first and then moves on, so one look at the control
            // gives one or the other.
            l.append({QStringLiteral("BRT2Base.") + QLatin1String(screen), QStringLiteral("Label17"), rule::Covered,
                      QStringLiteral("the stock gauge draws the stock's caption centred on its bar; the bar takes no "
                                     "click")});
            l.append({QStringLiteral("BRT2Base.") + QLatin1String(screen), QStringLiteral("Label17"), rule::Outside,
                      QStringLiteral("a stock above the maximum draws the gauge's bar as long as the stock, past the "
                                     "gauge's box, which clips it: the box shows full")});
        }
        l.append({QStringLiteral("BRT2Statistiche.PresenzaEventi"), QStringLiteral("Label2"), rule::Outside,
                  QStringLiteral("the layout draws the title at -1, 8, 143 wide, in a band 145 wide: one pixel passes "
                                 "the band's left edge")});
        // The lookup-table editors draw a title 35 pixels high at 8 in a band
        // 41 high.
        for (const char* table : {"AliquoteIva", "AspettoEsterioreBeni", "CatBeni", "CausaliDelTrasporto",
                                  "CausaliDiMagazzino", "MezziDiTrasporto", "ModalitaDiPagamento", "TPorto", "TVettori",
                                  "UMisura", "VociBilancio"})
            l.append({QStringLiteral("TabelleBRT2.") + QLatin1String(table), QStringLiteral("Label1"), rule::Outside,
                      QStringLiteral("the layout draws the title 35 pixels high at 8 in a band 41 high: 2 pixels of its "
                                     "box pass the band; the text is centred inside")});
        return l;
    }();
    return list;
}

// Cuts the name at "|" and then at " [", so "BRT2Base.Fatture|DDT" is looked up as
// "BRT2Base.Fatture". Entries in the table must therefore carry the bare name, or they will not
// match.
bool isException(const QString& screen, const ScreenFault& fault)
{
    // A documents screen is one screen whatever its type or tab.
    const QString name = screen.section(QLatin1Char('|'), 0, 0).section(QStringLiteral(" ["), 0, 0);
    // Screen, control and rule must all be equal, with case counting. The detail is left out
    // because its pixel figures change with the size of the screen.
    for (const CheckException& e : checkExceptions())
        if (e.screen == name && e.control == fault.control && e.rule == fault.rule)
            return true;
    return false;
}

} // namespace host
