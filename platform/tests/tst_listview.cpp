// The list control as the user sees it: one font for rows and headers at
// every scale, the widths a screen gave its columns kept when the columns
// are rebuilt, amounts right-aligned in one form.
#include "platform/controls/Controls.h"
#include "platform/controls/ListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QToolTip>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <algorithm>

using plat::ListView;

namespace {

// The leftmost and rightmost ink of a cell as drawn.
QPair<int, int> inkSpan(ListView& list, int row, int column)
{
    QRect cell = list.itemRect(row);
    cell.setLeft(list.columnViewportPosition(column));
    cell.setWidth(list.columnWidth(column));
    const QImage drawn = list.viewport()->grab().toImage();
    int first = -1, last = -1;
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (qGray(drawn.pixel(x, y)) < 100) {
                if (first < 0)
                    first = x - cell.left();
                last = x - cell.left();
                break;
            }
    return {first, last};
}

// A list of codes and descriptions filling screen, its first column 100
// pixels wide.
ListView* codesList(QWidget& screen, const QList<QStringList>& rows)
{
    screen.resize(300, 200);
    auto* list = new ListView(&screen);
    list->setGeometry(0, 0, 300, 200);
    list->addColumnHeader(QStringLiteral("Codice"));
    list->addColumnHeader(QStringLiteral("Descrizione"));
    list->setColumnHeaderWidth(0, 100);
    list->addRows(rows);
    return list;
}

// Long values as a laboratory's lists hold them: e-mail and web addresses,
// a value of 200 letters, a soft hyphen, beside codes and amounts.
const QString kLetters200 = QString(200, QLatin1Char('x')).replace(0, 12, QStringLiteral("Sovrapprezzo"));
const QString kSoftHyphen = QStringLiteral("Elettro\u00ADtecnica");

QList<QStringList> longRows()
{
    return {
        {QStringLiteral("CL00001"), QStringLiteral("amministrazione.contabilita@officineelettromeccanichebolognesi.it"),
         QStringLiteral("192,90")},
        {QStringLiteral("CL00002"), QStringLiteral("https://www.componentielettronicidellemiliaromagna.it/catalogo/ricambi"),
         QStringLiteral("6,17")},
        {QStringLiteral("CL00003"), kLetters200, QStringLiteral("1.234,50")},
        {QStringLiteral("CL00004"), kSoftHyphen, QStringLiteral("12,00")},
        {QStringLiteral("CL00005"), QStringLiteral("m.rossi@libero.it"), QStringLiteral("0,50")},
    };
}

// A cell as the painter draws its text on the list's base: cut with "…"
// to its room, centred down the row.
QImage paintedCell(const ListView& list, const QRect& cell, const QString& text, Qt::Alignment align)
{
    QImage out(cell.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(list.palette().color(QPalette::Active, QPalette::Base));
    QPainter p(&out);
    p.setFont(list.font());
    p.setPen(list.palette().color(QPalette::Active, QPalette::Text));
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    const QRect room = QRect(QPoint(0, 0), cell.size()).adjusted(margin, 0, -margin, 0);
    const QFontMetrics fm(list.font());
    p.drawText(room, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, fm.elidedText(text, Qt::ElideRight, room.width()));
    return out;
}

} // namespace

class TstListView : public QObject {
    Q_OBJECT

private slots:
    // A screen scaled up (its fonts with it) keeps its lists in the list
    // font, header and rows alike, flat header or not.
    void oneFontAtEveryScale_data()
    {
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("flat");
        QTest::newRow("design size") << 8.25 << false;
        QTest::newRow("scaled up") << 12.0 << false;
        QTest::newRow("scaled up, flat header") << 12.0 << true;
        QTest::newRow("scaled down, flat header") << 6.0 << true;
    }
    void oneFontAtEveryScale()
    {
        QFETCH(double, points);
        QFETCH(bool, flat);
        QWidget screen;
        auto* list = new ListView(&screen);
        list->setFlatHeaders(flat);
        list->addColumnHeader(QStringLiteral("Codice"));
        list->addRows({{QStringLiteral("AR00001")}});
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // As the screen's scaling sets every control's font.
        screen.setFont(plat::controlFont(points));
        list->setFont(plat::controlFont(points));
        QCoreApplication::processEvents();
        const int want = QFontInfo(ListView::listFont()).pixelSize();
        QCOMPARE(QFontInfo(list->font()).pixelSize(), want);
        QCOMPARE(QFontInfo(list->header()->font()).pixelSize(), want);
    }

    // A flat header draws no bevel or separators and keeps its titles
    // room; turned back it has the stock look again.
    void flatHeaderDrawnPlain()
    {
        QWidget screen;
        auto* list = codesList(screen, {{QStringLiteral("AR00001"), QStringLiteral("Condensatore")}});
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        const auto edgeOfFirstColumn = [&] {
            QCoreApplication::processEvents();
            const QImage shot = list->header()->grab().toImage();
            return shot.pixelColor(list->columnWidth(0) - 1, shot.height() / 2).rgb();
        };
        const QRgb stock = edgeOfFirstColumn();
        list->setFlatHeaders(true);
        QCOMPARE(edgeOfFirstColumn(), list->header()->palette().color(QPalette::Window).rgb());
        QVERIFY(list->header()->height() >= QFontMetrics(list->header()->font()).height() + 8);
        list->setFlatHeaders(false);
        QCOMPARE(edgeOfFirstColumn(), stock);
    }

    // A sorted list made flat before it is shown, as a screen's load does:
    // the header has its flat height and shows the sort arrow.
    void flatHeaderOfSortedListBeforeShown()
    {
        QWidget screen;
        auto* list = codesList(screen, {{QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("1")}});
        list->setFlatHeaders(true);
        list->setSortKey(0);
        list->setSorted(true);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QVERIFY(list->header()->height() >= QFontMetrics(list->header()->font()).height() + 8);
        // Right of the title, before the column's end, only the sort arrow
        // is drawn.
        const QImage shot = list->header()->grab().toImage();
        int widest = 0;
        for (int y = 0; y < shot.height(); ++y) {
            int dark = 0;
            for (int x = list->columnWidth(0) - 25; x < list->columnWidth(0); ++x)
                dark += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
            widest = std::max(widest, dark);
        }
        QVERIFY(widest >= 4);
    }

    // A list whose columns a query rebuilds keeps the widths the screen
    // set; a column never sized has the default width.
    void widthsKeptWhenColumnsRebuilt()
    {
        ListView list;
        for (const char* h : {"Codice", "Descrizione", "Giacenza"})
            list.addColumnHeader(QLatin1String(h));
        list.setColumnHeaderWidth(0, 70);
        list.setColumnHeaderWidth(1, 300);
        list.clearColumnHeaders();
        for (const char* h : {"Codice", "Descrizione", "Giacenza"})
            list.addColumnHeader(QLatin1String(h));
        QCOMPARE(list.columnWidth(0), 70);
        QCOMPARE(list.columnWidth(1), 300);
        QCOMPARE(list.columnWidth(2), ListView::kDefaultColumnWidth);
        QVERIFY(list.columnSized(1));
        QVERIFY(!list.columnSized(2));
        // A width given with the header wins.
        list.clearColumnHeaders();
        list.addColumnHeader(QStringLiteral("Codice"), 50);
        QCOMPARE(list.columnWidth(0), 50);
    }

    // Rows are drawn exactly as the application's style draws them: the
    // selected row, the others, in a list enabled or not.
    void rowsDrawnAsTheStyleDraws()
    {
        const auto drawn = [](bool ownStyle, bool enabled) {
            QWidget screen;
            ListView* list = codesList(screen, {{QStringLiteral("A1"), QStringLiteral("uno")},
                                                {QStringLiteral("A2"), QStringLiteral("due")},
                                                {QStringLiteral("A3"), QStringLiteral("tre")}});
            if (!ownStyle)
                list->setStyle(QApplication::style());
            list->setEnabled(enabled);
            list->selectIndex(2);
            screen.show();
            QCoreApplication::processEvents();
            const QImage image = list->viewport()->grab().toImage();
            // The selected row is drawn in its highlight, the one above not.
            const QRect selected = list->itemRect(2), above = list->itemRect(1);
            const int x = selected.right() - 2;
            const bool highlighted = image.pixelColor(x, selected.center().y()) != image.pixelColor(x, above.center().y());
            return std::pair{image, highlighted};
        };
        for (bool enabled : {true, false}) {
            const auto [own, highlighted] = drawn(true, enabled);
            QCOMPARE(own, drawn(false, enabled).first);
            QVERIFY(highlighted);
        }
    }

    // A page shown in place of another, as a page turn shows it: the
    // columns come back at the widths the screen gave them (one the user
    // dragged too, as when they were rebuilt), the rows are the new ones
    // with their keys and none selected, and a page of other columns shows
    // those.
    void pageShownInPlace()
    {
        QWidget screen;
        ListView* list = codesList(screen, {{QStringLiteral("A1"), QStringLiteral("uno")}});
        screen.show();
        list->selectIndex(1);
        list->header()->resizeSection(0, 160);
        list->showPage({QStringLiteral("Codice"), QStringLiteral("Descrizione")},
                       {{QStringLiteral("B1"), QStringLiteral("due")}, {QStringLiteral("B2"), QStringLiteral("tre")}},
                       {QVariant(7), QVariant(9)});
        QCOMPARE(list->header()->count(), 2);
        QCOMPARE(list->columnWidth(0), 100);
        QCOMPARE(list->columnWidth(1), ListView::kDefaultColumnWidth);
        QCOMPARE(list->itemCount(), 2);
        QCOMPARE(list->itemText(2, 1), QStringLiteral("tre"));
        QCOMPARE(list->itemKey(2), QVariant(9));
        QCOMPARE(list->selectedIndex(), 0);
        list->showPage({QStringLiteral("Data")}, {{QStringLiteral("01/01/2026")}});
        QCOMPARE(list->header()->count(), 1);
        QCOMPARE(list->columnHeaderText(0), QStringLiteral("Data"));
        QCOMPARE(list->itemText(1), QStringLiteral("01/01/2026"));
        QVERIFY(!list->itemKey(1).isValid());
    }

    // A row filled from a stored row keeps it, whatever the list does
    // with its rows: each cell gives its stored value (type and every
    // digit) while it holds the text it held, and nothing once changed;
    // a row added or refilled has none.
    void storedRowsFollowTheirRows_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("kept"); // each row: what its two cells keep
        QTest::newRow("as loaded") << "" << QStringList{"B|12345.678901234567", "A|0.30000000000000004", "C|7"};
        QTest::newRow("a cell typed") << "type" << QStringList{"B|-", "A|0.30000000000000004", "C|7"};
        QTest::newRow("the same text again") << "same" << QStringList{"B|12345.678901234567", "A|0.30000000000000004", "C|7"};
        QTest::newRow("a row removed") << "remove" << QStringList{"A|0.30000000000000004", "C|7"};
        QTest::newRow("sorted") << "sort" << QStringList{"A|0.30000000000000004", "B|12345.678901234567", "C|7"};
        QTest::newRow("a row added") << "add"
                                     << QStringList{"B|12345.678901234567", "A|0.30000000000000004", "C|7", "-|-"};
        QTest::newRow("refilled") << "refill" << QStringList{"-|-", "-|-"};
    }
    void storedRowsFollowTheirRows()
    {
        QFETCH(QString, action);
        QFETCH(QStringList, kept);
        QWidget screen;
        ListView* list = codesList(screen, {{QStringLiteral("B"), QStringLiteral("12.345,68")},
                                            {QStringLiteral("A"), QStringLiteral("0,30")},
                                            {QStringLiteral("C"), QStringLiteral("7")}});
        list->keepStoredRow(1, {QStringLiteral("B"), 12345.678901234567});
        list->keepStoredRow(2, {QStringLiteral("A"), 0.30000000000000004});
        list->keepStoredRow(3, {QStringLiteral("C"), qint64(7)});
        if (action == QLatin1String("type"))
            list->setItemText(1, 1, QStringLiteral("12.345,69"));
        if (action == QLatin1String("same"))
            list->setItemText(1, 1, QStringLiteral("12.345,68"));
        if (action == QLatin1String("remove"))
            list->removeItem(1);
        if (action == QLatin1String("sort")) {
            list->setSortKey(0);
            list->setSorted(true);
        }
        if (action == QLatin1String("add"))
            list->addRows({{QStringLiteral("D"), QStringLiteral("1")}});
        if (action == QLatin1String("refill")) {
            list->clearItems();
            list->addRows({{QStringLiteral("B"), QStringLiteral("12.345,68")}, {QStringLiteral("E"), QString()}});
        }
        QStringList shown;
        for (int row = 1; row <= list->itemCount(); ++row) {
            QStringList cells;
            for (int c = 0; c < 2; ++c) {
                const auto v = list->keptCell(row, c);
                cells << (!v ? QStringLiteral("-")
                          : v->typeId() == QMetaType::Double ? QString::number(v->toDouble(), 'g', 17)
                                                              : v->toString());
            }
            shown << cells.join(u'|');
        }
        QCOMPARE(shown, kept);
        // The integer stays an integer.
        if (action.isEmpty())
            QCOMPARE(list->keptCell(3, 1)->typeId(), QMetaType::LongLong);
    }

    // Amounts read "192,90" beside "6,17", right-aligned; text beside them
    // stays as it is, left-aligned; a text that is no number is shown as is.
    void amountsRightAlignedInOneForm()
    {
        ListView list;
        list.resize(400, 200);
        list.addColumnHeader(QStringLiteral("Descrizione"), 150);
        list.addColumnHeader(QStringLiteral("Importo"), 150);
        list.setAmountColumns({1});
        list.addRows({{QStringLiteral("Uno"), QStringLiteral("192,9")},
                      {QStringLiteral("Due"), QStringLiteral("6,17")},
                      {QStringLiteral("Tre"), QStringLiteral("1234567,8")},
                      {QStringLiteral("Quattro"), QStringLiteral("n.d.")}});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.rowTexts(1), (QStringList{QStringLiteral("Uno"), QStringLiteral("192,90")}));
        QCOMPARE(list.itemText(2, 1), QStringLiteral("6,17"));
        QCOMPARE(list.itemText(3, 1), QStringLiteral("1.234.567,80"));
        QCOMPARE(list.itemText(4, 1), QStringLiteral("n.d."));
        // Rebuilt columns stay amounts.
        list.clearColumnHeaders();
        list.addColumnHeader(QStringLiteral("Descrizione"), 150);
        list.addColumnHeader(QStringLiteral("Importo"), 150);
        QCOMPARE(list.itemText(1, 1), QStringLiteral("192,90"));
        QCoreApplication::processEvents();
        const auto amount = inkSpan(list, 1, 1);
        const auto text = inkSpan(list, 1, 0);
        QVERIFY2(amount.second > 150 - 10 && amount.first > 75, qPrintable(QStringLiteral("%1-%2").arg(amount.first).arg(amount.second)));
        QVERIFY2(text.first >= 0 && text.first < 10, qPrintable(QString::number(text.first)));
    }

    // A column set narrower than its header takes what the header needs
    // from the widest column, so the row keeps the width it was given.
    void headersNeverCut()
    {
        ListView list;
        list.resize(300, 200);
        for (const char* h : {"Tariffa", "Prezzo (Iva esc.)", "Prezzo (Iva inc.)"})
            list.addColumnHeader(QLatin1String(h));
        list.fitColumns({2.1, 4, 4});
        QCoreApplication::processEvents();
        const QFontMetrics fm(list.header()->font());
        int total = 0;
        for (int c = 0; c < 3; ++c) {
            const QString title = list.columnHeaderText(c);
            QVERIFY2(list.columnWidth(c) >= fm.horizontalAdvance(title) + 4,
                     qPrintable(QStringLiteral("%1: %2").arg(title).arg(list.columnWidth(c))));
            total += list.columnWidth(c);
        }
        QCOMPARE(total, int(300 / 2.1) + 2 * (300 / 4));
        // A hidden column stays hidden.
        list.setColumnHeaderWidth(2, 0);
        QCoreApplication::processEvents();
        QCOMPARE(list.columnWidth(2), 0);
    }

    // A code too wide for its column widens it; a description may be cut.
    void codesNeverCut()
    {
        ListView list;
        list.resize(400, 200);
        list.addColumnHeader(QStringLiteral("Cod"));
        list.addColumnHeader(QStringLiteral("Descrizione"));
        list.addRows({{QStringLiteral("AR00001"),
                       QStringLiteral("Condensatore elettrolitico ad alta temperatura 4700 µF 63 V serie 1")}});
        list.setColumnHeaderWidth(0, 20);
        list.setColumnHeaderWidth(1, 200);
        QCoreApplication::processEvents();
        const QFontMetrics fm(list.font());
        QVERIFY(list.columnWidth(0) >= fm.horizontalAdvance(QStringLiteral("AR00001")) + 4);
        QCOMPARE(list.columnWidth(0) + list.columnWidth(1), 220);
        // The screen's own width is what a rebuilt column starts from.
        list.clearColumnHeaders();
        list.addColumnHeader(QStringLiteral("Cod"));
        QCOMPARE(list.columnWidth(0), 20);
    }

    // A column is fitted to its values as they are now: a code made longer,
    // or amounts that a mask writes longer, widen it when the screen sizes
    // it again; the same page sized again keeps its widths.
    void fittedToValuesAsTheyAre()
    {
        ListView list;
        list.resize(400, 200);
        list.addColumnHeader(QStringLiteral("Cod"));
        list.addColumnHeader(QStringLiteral("Importo"));
        list.addColumnHeader(QStringLiteral("Descrizione"));
        list.addRows({{QStringLiteral("AR1"), QStringLiteral("1234567"), QStringLiteral("uno due tre")}});
        const auto sized = [&] {
            list.setColumnHeaderWidth(0, 20);
            list.setColumnHeaderWidth(1, 20);
            list.setColumnHeaderWidth(2, 300);
            QCoreApplication::processEvents();
            return QList<int>{list.columnWidth(0), list.columnWidth(1)};
        };
        const QFontMetrics fm(list.font());
        const QList<int> first = sized();
        QCOMPARE(sized(), first);
        list.setItemText(1, 0, QStringLiteral("AR0000000001"));
        QVERIFY(sized().at(0) >= fm.horizontalAdvance(QStringLiteral("AR0000000001")) + 4);
        list.setColumnMask(1, QStringLiteral("#,0.00"));
        QCOMPARE(list.itemText(1, 1), QStringLiteral("1.234.567,00"));
        QVERIFY(sized().at(1) >= fm.horizontalAdvance(QStringLiteral("1.234.567,00")) + 4);
    }

    // Values wider than their column widen it only into the room the other
    // columns spare: the row keeps the width the screen gave it, every
    // column its header, the amounts stay inside the list, and what still
    // does not fit is cut and shown whole where the user points at it.
    void longValuesStayInsideTheList_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("whole"); // rows whose address is shown whole
        QTest::newRow("200 letters in a 560 px list") << QList<int>{100, 340, 120} << QList<int>{1, 2, 4, 5};
        QTest::newRow("addresses widened into a wide amount column") << QList<int>{100, 100, 500}
                                                                      << QList<int>{1, 2, 4, 5};
        QTest::newRow("addresses in a narrow list") << QList<int>{70, 110, 70} << QList<int>{4, 5};
    }
    void longValuesStayInsideTheList()
    {
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, whole);
        QWidget screen;
        int total = 0;
        for (int w : widths)
            total += w;
        screen.resize(total + 40, 240);
        auto* list = new ListView(&screen);
        list->setGeometry(0, 0, total + 4, 240);
        for (const char* h : {"Codice", "Recapito", "Importo"})
            list->addColumnHeader(QLatin1String(h));
        list->setAmountColumns({2});
        for (int c = 0; c < widths.size(); ++c)
            list->setColumnHeaderWidth(c, widths.at(c));
        list->addRows(longRows());
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCoreApplication::processEvents();

        const QFontMetrics headFm(list->header()->font());
        int sum = 0;
        for (int c = 0; c < 3; ++c) {
            QVERIFY2(list->columnWidth(c) >= headFm.horizontalAdvance(list->columnHeaderText(c)),
                     qPrintable(QStringLiteral("column %1: %2").arg(c).arg(list->columnWidth(c))));
            sum += list->columnWidth(c);
        }
        QCOMPARE(sum, total);
        QVERIFY(list->columnViewportPosition(2) + list->columnWidth(2) <= list->viewport()->width());
        // Codes and amounts whole.
        for (int r = 1; r <= list->itemCount(); ++r) {
            QVERIFY(!list->isItemCut(r, 0));
            QVERIFY(!list->isItemCut(r, 2));
        }
        // A value cut is shown whole where it is pointed at; a whole one
        // has no tip.
        const auto tipAt = [&](int r, int c) {
            QToolTip::hideText();
            (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); });
            const QRect cell(list->columnViewportPosition(c), list->itemRect(r).top(), list->columnWidth(c),
                             list->itemRect(r).height());
            QHelpEvent help(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
            QCoreApplication::sendEvent(list->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        for (int r = 1; r <= list->itemCount(); ++r) {
            const bool cut = !whole.contains(r);
            QVERIFY2(list->isItemCut(r, 1) == cut, qPrintable(list->itemText(r, 1)));
            QCOMPARE(tipAt(r, 1), cut ? list->itemText(r, 1) : QString());
        }
        QCOMPARE(tipAt(3, 0), QString());
        QToolTip::hideText();
    }

    // A column takes room from the others only as far as its values then
    // show whole. Towards a value that no spare room could show (a code of
    // 200 letters, imported) it does not widen: the name columns keep the
    // widths the screen gave them, and the long code is cut and shown
    // whole in its tooltip.
    void widensOnlyWhereValuesThenFit_data()
    {
        const QString imported = QStringLiteral("CLIENTE-IMPORTATO-0000000001");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("widest"); // the code the column widens to show; "": none
        QTest::newRow("a code of 200 letters") << QStringList{"CL00001", kLetters200} << QString();
        QTest::newRow("a long code the others can spare room for")
            << QStringList{"CL00001", imported} << imported;
        QTest::newRow("both") << QStringList{"CL00001", kLetters200, imported} << imported;
        QTest::newRow("short codes") << QStringList{"CL00001", "CL00002"} << QString();
    }
    void widensOnlyWhereValuesThenFit()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, widest);
        QWidget screen;
        screen.resize(860, 300);
        auto* list = new ListView(&screen);
        list->setGeometry(0, 0, 100 + 3 * 235 + 4, 300);
        for (const char* h : {"Codice", "Ragione sociale", "Nome", "Cognome"})
            list->addColumnHeader(QLatin1String(h));
        list->setColumnHeaderWidth(0, 100);
        for (int c = 1; c < 4; ++c)
            list->setColumnHeaderWidth(c, 235);
        QList<QStringList> rows;
        for (const QString& code : codes)
            rows << QStringList{code, QStringLiteral("Officine elettromeccaniche bolognesi di Mario Rossi s.r.l."),
                                QStringLiteral("Maria Beatrice"), QStringLiteral("Rossi Bianchi")};
        list->addRows(rows);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCoreApplication::processEvents();

        const QFontMetrics fm(list->font());
        const int codeWidth = list->columnWidth(0);
        if (widest.isEmpty())
            QCOMPARE(codeWidth, 100);
        else // just what the code needs, with the cell's margins
            QVERIFY2(codeWidth >= fm.horizontalAdvance(widest) && codeWidth <= fm.horizontalAdvance(widest) + 12,
                     qPrintable(QString::number(codeWidth)));
        int names = 0;
        for (int c = 1; c < 4; ++c) {
            QVERIFY2(list->columnWidth(c) <= 235 && list->columnWidth(c) > 235 / 2,
                     qPrintable(QStringLiteral("%1: %2").arg(c).arg(list->columnWidth(c))));
            names += list->columnWidth(c);
        }
        QCOMPARE(codeWidth + names, 100 + 3 * 235);
        for (int r = 1; r <= list->itemCount(); ++r) {
            const bool cut = list->itemText(r, 0) == kLetters200;
            QCOMPARE(list->isItemCut(r, 0), cut);
            QCOMPARE(list->model()->index(r - 1, 0).data(Qt::ToolTipRole).toString(),
                     cut ? kLetters200 : QString());
        }
    }

    // Each cell is drawn exactly as the painter draws its text, cut or
    // whole: addresses, 200 letters and a soft hyphen (which the painter
    // shows as nothing inside a word) included.
    void rowsDrawnAsThePainterDraws()
    {
        QWidget screen;
        screen.resize(600, 240);
        auto* list = new ListView(&screen);
        list->setGeometry(0, 0, 564, 240);
        for (const char* h : {"Codice", "Recapito", "Importo"})
            list->addColumnHeader(QLatin1String(h));
        list->setAmountColumns({2});
        list->setColumnHeaderWidth(0, 100);
        list->setColumnHeaderWidth(1, 340);
        list->setColumnHeaderWidth(2, 120);
        QList<QStringList> rows = longRows();
        rows.append({QStringLiteral("CL00006"), QStringLiteral("Condensatore elettrolitico 4700 µF"), QStringLiteral("3,00")});
        list->addRows(rows);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCoreApplication::processEvents();
        // The current row of a list with the focus is drawn with its frame.
        list->clearFocus();
        QCoreApplication::processEvents();
        const QImage drawn = list->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (int r = 1; r <= list->itemCount(); ++r) {
            for (int c = 0; c < 3; ++c) {
                const QRect cell(list->columnViewportPosition(c), list->itemRect(r).top(), list->columnWidth(c),
                                 list->itemRect(r).height());
                const QImage want = paintedCell(*list, cell, list->itemText(r, c), list->columnAlignment(c));
                QVERIFY2(drawn.copy(cell) == want,
                         qPrintable(QStringLiteral("row %1 column %2 \"%3\"").arg(r).arg(c).arg(list->itemText(r, c))));
            }
        }
        // The soft hyphen is drawn as the painter draws it: as nothing.
        QVERIFY(list->itemText(4, 1).contains(QChar(0xAD)));
    }

    // Fitting columns to the list's width by the divisors a layout gives.
    void fitColumnsByDivisors()
    {
        ListView list;
        list.resize(600, 200);
        for (const char* h : {"A", "B", "C"})
            list.addColumnHeader(QLatin1String(h));
        list.fitColumns({10, 2, 0});
        QCOMPARE(list.columnWidth(0), 60);
        QCOMPARE(list.columnWidth(1), 300);
        QCOMPARE(list.columnWidth(2), ListView::kDefaultColumnWidth);
    }

    // A long page is read by its scroll bar: the handle and the arrows are
    // drawn where the bar takes the clicks, and a click on the down arrow
    // moves the list by a row.
    void scrollBarDrawnWhereItTakesClicks()
    {
        ListView list;
        list.resize(300, 200);
        list.addColumnHeader(QStringLiteral("Codice"));
        QList<QStringList> rows;
        for (int i = 0; i < 500; ++i)
            rows.append({QStringLiteral("AR%1").arg(i, 5, 10, QLatin1Char('0'))});
        list.addRows(rows);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QScrollBar* bar = list.verticalScrollBar();
        QVERIFY(bar->isVisible());
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        option.upsideDown = false;
        const auto rectOf = [&](QStyle::SubControl sc) {
            return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, sc, bar);
        };
        const QImage drawn = bar->grab().toImage();
        const QRect handle = rectOf(QStyle::SC_ScrollBarSlider);
        const QRect groove = rectOf(QStyle::SC_ScrollBarAddPage);
        QVERIFY(handle.height() > 4 && groove.height() > 4);
        QVERIFY(drawn.pixel(handle.center()) != drawn.pixel(groove.center()));
        const QRect down = rectOf(QStyle::SC_ScrollBarAddLine);
        int ink = 0;
        for (int x = down.left() + 2; x < down.right() - 1; ++x)
            for (int y = down.top() + 2; y < down.bottom() - 1; ++y)
                ink += qGray(drawn.pixel(x, y)) < 128;
        QVERIFY2(ink > 2, "the down arrow is drawn");

        QCOMPARE(bar->value(), 0);
        QTest::mouseClick(bar, Qt::LeftButton, {}, down.center());
        QCOMPARE(bar->value(), 1);
        QCOMPARE(list.indexAt(QPoint(5, 5)).row(), 1);
    }
};

QTEST_MAIN(TstListView)
#include "tst_listview.moc"
