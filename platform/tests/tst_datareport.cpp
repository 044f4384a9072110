/*
 * Checks how a report turns rows into printed pages. The rows come from the Tmp table of a scratch
 * database or straight from a list, and are set before the report is laid out into placed sections
 * or made into a print document, whose texts, boxes, lines and pictures the tests then look up and
 * measure. Sizes are in twips, 1440 to the inch, and the expected positions are added up by hand
 * from margins, section heights and control offsets. Each function ending in _data supplies the
 * rows for the test of the same name.
 */
#include "platform/printing/DataReport.h"
#include "platform/tests/ReportFixture.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/TestFolder.h"

#include <QDate>
#include <QFile>
#include <QTest>

using namespace plat;
using plat::testing::TestFolder;
using namespace plat::testing::report;

class TstDataReport : public QObject {
    Q_OBJECT
private slots:
    void sectionsAndBoundFields()
    {
        TestFolder folder;
        fillTmp(folder, 2);
        DataReport r = personList();
        r.loadTmp();
        QCOMPARE(r.rowCount(), 2);
        QCOMPARE(r.fields(), QStringList({"Codice", "Ragione sociale", "Località", "Note"}));
        // This width comes back below as the 9026 of the grey box, so a control reached through
        // its section is the one that prints, not a copy.
        r.section(QStringLiteral("Command1_Dettaglio"))->control(QStringLiteral("Shape1"))->setWidth(9026);
        r.control(QStringLiteral("label39"))->setCaption(QStringLiteral("Elenco clienti"));
        // Sections count from 1 here: the date prints 113 below the top of the report header, the
        // first section. The section numbers in a layout count from 0.
        r.section(1)->control(QStringLiteral("Label40"))->setCaption(QStringLiteral("14/12/2026"));

        const PrintDocument doc = r.document();
        QCOMPARE(doc.pageCount(), 1);
        const PrintPage& page = doc.pages.first();
        // Sheet twips less the device's unprintable quarter inch.
        const double dx = 1440 - 360, dy = 1440 - 360;
        const PrintItem* title = page.findText(QStringLiteral("Elenco clienti"));
        QVERIFY(title);
        // The label stands at the very corner of the report header, so its rectangle starts at
        // 1440 - 360 = 1080 both ways.
        QCOMPARE(title->rect, QRectF(dx, dy, 3515, 570));
        QCOMPARE(title->font.pointSize(), 24);
        QCOMPARE(page.findText(QStringLiteral("14/12/2026"))->rect.topLeft(), QPointF(dx + 6236, dy + 113));

        const double firstDetail = 1440 + 990 + 360;  // below both headers
        const PrintItem* name1 = page.findText(QStringLiteral("Rossi & C. s.r.l."));
        QVERIFY(name1);
        // Top of the first row's name: 2790 for the detail, less 360, plus the control's own 454,
        // which is 2884.
        QCOMPARE(name1->rect, QRectF(dx + 1474, firstDetail - 360 + 454, 2948, 240));
        QCOMPARE(name1->font.pointSizeF(), 8.25);
        const PrintItem* name2 = page.findText(QStringLiteral("Bar dell'Angolo"));
        QVERIFY(name2);
        // A detail section is 2295 high and rows follow without a gap, so the same field recurs
        // exactly that much lower.
        QCOMPARE(name2->rect.top(), name1->rect.top() + 2295);
        // Two rows must give two of each text: the detail's controls are printed again for every
        // row.
        QCOMPARE(page.texts().count(QStringLiteral("L'Aquila")), 2);
        QCOMPARE(page.texts().count(QStringLiteral("Codice:")), 2);
        QVERIFY(page.findText(QStringLiteral("CL00002")));

        const QList<PrintItem> boxes = page.itemsOf(PrintItem::Box);
        QVERIFY(!boxes.isEmpty());
        QVERIFY(boxes.first().filled);
        QCOMPARE(boxes.first().color, QColor(0xC0, 0xC0, 0xC0));
        // The first box belongs to the first row: 2790 - 360 + 113 = 2543 from the top.
        QCOMPARE(boxes.first().rect, QRectF(dx, firstDetail - 360 + 113, 9026, 105));
        const PrintItem line = page.itemsOf(PrintItem::Line).first();
        QCOMPARE(line.from(), QPointF(dx + 3969, firstDetail - 360 + 227));
        // Both ends share one x, so the line is upright, 2041 long.
        QCOMPARE(line.to(), QPointF(dx + 3969, firstDetail - 360 + 227 + 2041));

        // The page footer sits at the bottom margin, the report footer after the rows.
        QCOMPARE(page.findText(QStringLiteral("Pagina 1 di 1"))->rect.top(), 16838 - 1440 - 360 - 360.0);
        // Two rows of 2295 end at 2790 + 4590 = 7380, which is 7020 once the 360 is taken off.
        QCOMPARE(page.findText(QStringLiteral("Fine elenco"))->rect.top(), firstDetail + 2 * 2295 - 360);
    }

    void pagination_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("rowsOnFirstPage");
        // A4: rows from 2790 (page 1) or 1800 down to the footer at 15038.
        QTest::newRow("no rows") << 0 << 1 << 0;
        // Page 1 has 15038 - 2790 = 12248 for rows, and 12248 / 2295 is a little over 5. The
        // report footer must still fit in the 773 left after five rows, or there would be a second
        // page.
        QTest::newRow("first page full") << 5 << 1 << 5;
        // A row is never split: the sixth would end at 2790 + 6 * 2295 = 16560, past the footer at
        // 15038, so it moves to page 2 whole.
        QTest::newRow("one row more") << 6 << 2 << 5;
        // Later pages have more room, 15038 - 1800 = 13238, yet still hold five rows, hence 200 /
        // 5 = 40.
        QTest::newRow("two hundred") << 200 << 40 << 5;
    }
    void pagination()
    {
        QFETCH(int, rows);
        QFETCH(int, pages);
        QFETCH(int, rowsOnFirstPage);
        DataReport r = personList();
        QList<QStringList> data;
        for (int i = 0; i < rows; ++i)
            data << QStringList{QString::number(i), QStringLiteral("n"), QString(), QString()};
        r.setData({"Codice", "Ragione sociale", "Località", "Note"}, data);
        // The layout takes the sheet's height and gives positions on the sheet itself, so tops
        // below are compared with 1440 and 15038 without taking off the 360.
        const QList<ReportPageLayout> layout = r.layout(16838);
        QCOMPARE(layout.size(), pages);
        const int detail = 2, pageHeader = 1, pageFooter = 3, reportHeader = 0, reportFooter = 4;
        // Runs on across the pages, unlike onPage, which starts again at 0 on each.
        int seen = 0;
        for (int p = 0; p < layout.size(); ++p) {
            int onPage = 0;
            bool header = false, footer = false;
            for (const PlacedSection& s : layout[p]) {
                if (s.section == detail) {
                    // Rows must come out as 0, 1, 2 and so on over all pages, so one that is
                    // skipped, repeated or out of order at a page break fails here. QCOMPARE
                    // evaluates its argument once, so the increment is sound.
                    QCOMPARE(s.row, seen++);
                    ++onPage;
                    QVERIFY(s.top + 2295 <= 15038);
                }
                header |= s.section == pageHeader;
                if (s.section == pageFooter) {
                    // The footer keeps its place at the bottom even on a page that its rows do not
                    // fill.
                    footer = true;
                    QCOMPARE(s.top, 15038.0);
                }
                // Works in both directions: a report header may stand only at the top of the first
                // page, and nothing else may stand there.
                QCOMPARE(s.section == reportHeader, p == 0 && s.top == 1440);
                if (s.section == reportFooter)
                    QCOMPARE(p, layout.size() - 1);
            }
            // Holds for the report without rows too, whose one page still carries header and
            // footer.
            QVERIFY(header && footer);
            if (p == 0)
                QCOMPARE(onPage, rowsOnFirstPage);
        }
        // Catches rows lost at the end, which the comparison inside the loop cannot notice.
        QCOMPARE(seen, rows);
    }

    void pageNumbersOnEveryPage()
    {
        TestFolder folder;
        fillTmp(folder, 200);
        DataReport r = personList();
        r.loadTmp();
        const PrintDocument doc = r.document();
        QCOMPARE(doc.pageCount(), 40);
        QVERIFY(doc.pages[0].findText(QStringLiteral("Pagina 1 di 40")));
        // The total is known on every page, so pages must be counted before any caption with the
        // total is filled in. At five rows a page the last one holds rows 196 to 200.
        QVERIFY(doc.pages[39].findText(QStringLiteral("Pagina 40 di 40")));
        QVERIFY(doc.pages[39].findText(QStringLiteral("Cliente 200")));
        QVERIFY(doc.pages[39].findText(QStringLiteral("Fine elenco")));
        QVERIFY(!doc.pages[1].findText(QStringLiteral("Titolo")));
    }

    void captionCodes_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("printed");
        // A percent sign followed by a character that is no code stays as typed.
        QTest::newRow("plain") << "Ricarico %:" << "Ricarico %:";
        QTest::newRow("pages") << "%p/%P" << "1/1";
        // A doubled percent sign prints as one.
        QTest::newRow("percent") << "100%%" << "100%";
        QTest::newRow("title") << "[%i]" << "[Elenco]";
        QTest::newRow("date") << "%d" << QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    }
    void captionCodes()
    {
        QFETCH(QString, caption);
        QFETCH(QString, printed);
        DataReport r;
        r.title = QStringLiteral("Elenco");
        r.addSection(ReportSection::ReportHeader, QStringLiteral("H"), 500).addLabel("L", 0, 0, 3000, 300, caption);
        // The whole list of texts is compared, so the label must print once and bring nothing else
        // with it.
        QCOMPARE(r.document().pages.first().texts(), QStringList{printed});
    }

    // A caption wider than its box prints smaller rather than lose its end
    // ("Pagina Web:" read "Pagina Wel"); one that fits keeps its size.
    void captionsFitTheirBox_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("smaller");
        QTest::newRow("fits") << "Fax:" << 870 << false;
        QTest::newRow("too wide") << "Pagina Web:" << 870 << true;
        QTest::newRow("much too wide") << "Partita Iva e codice fiscale:" << 870 << true;
    }
    void captionsFitTheirBox()
    {
        QFETCH(QString, caption);
        QFETCH(int, width);
        QFETCH(bool, smaller);
        DataReport r;
        ReportControl& label = r.addSection(ReportSection::ReportHeader, QStringLiteral("H"), 500)
                                   .addLabel("L", 0, 0, width, 240, caption);
        label.font.setBold(true);
        label.font.setPointSizeF(10);
        const PrintItem item = r.document().pages.first().items.first();
        // Lines may break only where the caption had a blank: putting blanks back for the breaks
        // must give the caption again, with no letter lost or added.
        QCOMPARE(QString(item.text).replace(QLatin1Char('\n'), QLatin1Char(' ')), caption);
        QCOMPARE(item.font.pointSizeF() < 10, smaller);
        QVERIFY(item.font.pointSizeF() >= kLeastPrintSize);
        // Too wide at the least size: on more lines, each within the box.
        QCOMPARE(item.text.contains(QLatin1Char('\n')), item.font.pointSizeF() == kLeastPrintSize);
        for (const QString& line : item.text.split(QLatin1Char('\n')))
            QVERIFY(twipsTextWidth(item.font, line) <= width);
        // Breaks are one fewer than lines, so this is a lower bound on the height, and it is 0 for
        // a caption on a single line.
        QVERIFY(item.rect.height() >= item.text.count(QLatin1Char('\n')) * twipsLineHeight(item.font));
    }

    // A bound value too long for its box even at the least size grows the
    // box downwards: what lies below in its section moves down with it,
    // the section takes the room, and the next row starts under it.
    void longValuesGrowTheirRow()
    {
        DataReport r;
        ReportSection& detail = r.addSection(ReportSection::Detail, QStringLiteral("D"), 600);
        detail.addTextBox("Nome", 0, 0, 1500, 240, "nome").font.setPointSizeF(10);
        detail.addLabel("Sotto", 0, 300, 1500, 240, "Sotto");
        // Bound to the same field and also at 300, so it moves down with the label and then grows
        // itself. The long name therefore prints twice in the first row.
        detail.addTextBox("Accanto", 2000, 300, 1500, 240, "nome");
        const QString longName = QStringLiteral("Maria Giovanna Dell'Annunziata Santangelo di San Giovanni");
        r.setData({"nome"}, {{longName}, {"Rossi"}});
        // Copied, not bound by reference: the document is a temporary, and the pointers taken
        // below need page.items to stay alive.
        const PrintPage page = r.document().pages.first();
        const PrintItem* name = nullptr;
        QList<const PrintItem*> below;
        const PrintItem* second = page.findText("Rossi");
        for (const PrintItem& item : page.items) {
            // Takes the first match, the box at the top of the row, as the second text box prints
            // the same name.
            if (item.text.contains(QLatin1String("Maria")) && !name)
                name = &item;
            if (item.text == QLatin1String("Sotto") && below.isEmpty())
                below << &item;
        }
        QVERIFY(name && second && !below.isEmpty());
        QCOMPARE(name->font.pointSizeF(), kLeastPrintSize);
        QCOMPARE(QString(name->text).replace(QLatin1Char('\n'), QLatin1Char(' ')), longName);
        const double grownBy = name->rect.height() - 240;
        QVERIFY(grownBy > 0);
        QCOMPARE(below.first()->rect.top(), page.findText("Sotto")->rect.top());
        QVERIFY(below.first()->rect.top() >= name->rect.bottom() - 1e-6);
        // Both names stand at the top of their section, so their distance is the height of the
        // first row: 600 plus the growth. It may be more, because the second text box grows as
        // well.
        QVERIFY(second->rect.top() - name->rect.top() >= 600 + grownBy - 1e-6);
        // A short value keeps its design size and place.
        QCOMPARE(second->font.pointSizeF(), 10.0);
    }

    void badSources()
    {
        TestFolder folder;
        DataReport r = personList();
        QVERIFY_THROWS_EXCEPTION(RuntimeError, r.loadTmp());  // no Tmp yet
        scratchSql(folder, QStringLiteral("CREATE TABLE Tmp ([Codice] varchar (255) ); INSERT INTO Tmp VALUES ('1');"));
        r.loadTmp();
        // Loading accepts a Tmp with fewer columns than the report has fields; the missing ones
        // are noticed when the document is made.
        QCOMPARE(r.rowCount(), 1);
        // A text box bound to a field that Tmp lacks.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, r.document());
        QVERIFY_THROWS_EXCEPTION(RuntimeError, r.loadTmp(folder.file(QStringLiteral("manca/tmp.db"))));
        // A damaged scratch file is named and made again: the print's rows
        // it held are lost, and the print is to be repeated.
        folder.addDeliveredScratch();
        QFile damaged(folder.scratchDatabase());
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // 4096 letters x lack the header SQLite looks for, so the file cannot be read as a
        // database.
        damaged.write(QByteArray(4096, 'x'));
        damaged.close();
        // Stays empty if loadTmp raises nothing, and the check on the text then fails.
        QString text;
        try {
            r.loadTmp();
        } catch (const RuntimeError& e) {
            text = e.description();
        }
        QVERIFY2(text.startsWith(QStringLiteral("Il file ") + folder.scratchDatabase() +
                                 QStringLiteral(" era danneggiato e il programma lo ha ricreato")) &&
                     text.endsWith(QStringLiteral("Ripetere la stampa.")),
                 qPrintable(text));
        // The file made again is usable at once, but its Tmp has to be filled anew before the
        // report can load.
        scratchSql(folder, QStringLiteral("CREATE TABLE Tmp ([Codice] varchar (255) ); INSERT INTO Tmp VALUES ('2');"));
        r.loadTmp();
        QCOMPARE(r.rowCount(), 1);
    }

    void imageSizeModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSizeF>("drawn");
        QTest::addColumn<QSize>("pixels");
        // A 128 x 64 picture at 96 dpi is 1920 x 960 twips; the control is 2040 x 794.
        QTest::newRow("clip") << int(ReportControl::Clip) << QSizeF(1920, 794) << QSize(128, 53);
        // Stretch fills the control and ignores the picture's proportions, with no pixel cut off.
        QTest::newRow("stretch") << int(ReportControl::Stretch) << QSizeF(2040, 794) << QSize(128, 64);
        // Zoom keeps the proportions and takes the smaller scale: 794 / 960 against 2040 / 1920,
        // so the width is 1920 * 794 / 960 = 1588. Clip above keeps the natural size and cuts the
        // height at 794 twips, about 53 pixels of 15 twips.
        QTest::newRow("zoom") << int(ReportControl::Zoom) << QSizeF(1588, 794) << QSize(128, 64);
    }
    void imageSizeModes()
    {
        QFETCH(int, mode);
        QFETCH(QSizeF, drawn);
        QFETCH(QSize, pixels);
        QImage logo(128, 64, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        // Qt keeps whole dots per metre: 3779.5 becomes 3780, so the picture is a fraction of a
        // twip under 1920 x 960. The checks below allow for it by accepting less than 1 twip of
        // difference.
        logo.setDotsPerMeterX(qRound(96 / 0.0254));
        logo.setDotsPerMeterY(qRound(96 / 0.0254));
        DataReport r;
        // Margins equal to the unprintable 360 cancel it, so items print at the offsets given to
        // their controls.
        r.leftMargin = r.topMargin = 360;
        auto& detail = r.addSection(ReportSection::Detail, QStringLiteral("Command4_Dettaglio"), 16571);
        detail.addImage(QStringLiteral("Logo"), 226, 226, 2040, 794, logo).sizeMode = ReportControl::SizeMode(mode);
        r.setData({QStringLiteral("x")}, {{QStringLiteral("1")}});
        const QList<PrintItem> pictures = r.document().pages.first().itemsOf(PrintItem::Picture);
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures.first().rect.topLeft(), QPointF(226, 226));
        QVERIFY(qAbs(pictures.first().rect.width() - drawn.width()) < 1);
        QVERIFY(qAbs(pictures.first().rect.height() - drawn.height()) < 1);
        QCOMPARE(pictures.first().picture.size(), pixels);
    }

    void zeroHeightDetailIsOnePage()
    {
        // A receipt: page header only, the rows feed nothing.
        DataReport r;
        r.addSection(ReportSection::PageHeader, QStringLiteral("Section1"), 3525)
            .addLabel(QStringLiteral("Label1"), 113, 1928, 2495, 345, QStringLiteral("Ricevuta n°:"));
        r.addSection(ReportSection::Detail, QStringLiteral("Command1_Dettaglio"), 0);
        r.addSection(ReportSection::PageFooter, QStringLiteral("Section2"), 0);
        // Fifty rows of height 0 take no room, so they must neither start a new page nor print the
        // header again.
        QList<QStringList> rows(50, QStringList{QStringLiteral("x")});
        r.setData({QStringLiteral("Data")}, rows);
        const PrintDocument doc = r.document();
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pages.first().texts(), QStringList{QStringLiteral("Ricevuta n°:")});
    }
};

// Qt needs an application object before fonts can be measured, and this makes it. The moc file is
// included because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TstDataReport)
#include "tst_datareport.moc"
