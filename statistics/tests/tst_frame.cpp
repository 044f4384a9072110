// The statistics frame on every screen: its buttons and places, saving
// the report (bytes, cancel, a failed write that keeps the old file),
// printing text and chart (and their failures), and the chart control.
#include "StatisticsTest.h"

#include "platform/printing/Chart.h"
#include "platform/controls/Controls.h"
#include "platform/text/Italian.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "statistics/frame/ReportText.h"

#include <QChart>
#include <QDir>
#include <QFile>
#include <QLineSeries>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace BRT2Statistiche;
using namespace plat::testing;
using stattest::press;

namespace {

// Turns a module name from a data row into the type that the template stattest::open needs. The
// names are compared exactly, and whatever matches none of the five falls through to
// PresenzaEventi, so a misspelt name opens the events screen instead of failing.
StatisticsScreen* openByName(const QString& module)
{
    // A further module needs its own branch among these, before the last return, or its rows would
    // run against the events screen.
    if (module == QLatin1String("Fatturato"))
        return stattest::open<Fatturato>();
    if (module == QLatin1String("Acquisti"))
        return stattest::open<Acquisti>();
    if (module == QLatin1String("Vendite"))
        return stattest::open<Vendite>();
    if (module == QLatin1String("Clienti"))
        return stattest::open<Clienti>();
    if (module == QLatin1String("Tei"))
        return stattest::open<Tei>();
    return stattest::open<PresenzaEventi>();
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

} // namespace

class TstFrame : public QObject {
    Q_OBJECT
    std::unique_ptr<TestFolder> m_folder;
    // Lives as long as the test object and is not emptied between tests. Two tests writing the
    // same name would meet each other's file and the question about replacing it, so each uses
    // names of its own.
    QTemporaryDir m_out;

private slots:
    // Qt Test calls this before every test function and again before each data row, so no row sees
    // the database rows of another.
    void init() { m_folder = std::make_unique<TestFolder>(); }
    void cleanup()
    {
        // The screens are reset while the folder they were opened in still exists; the folder goes
        // only afterwards.
        resetScreens();
        m_folder.reset();
    }

    // The values streamed into a row must follow the order and types of the columns here. "screen"
    // is the window's object name, "prints" speaks only of the text button, and "closeTop" is the
    // y of Command3 within its parent. The events row has a chart but no text printing, so the two
    // flags cannot be merged.
    void frame_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("prints");
        QTest::addColumn<bool>("chart");
        QTest::addColumn<int>("closeTop");
        QTest::addColumn<QString>("filter");
        // The two filters differ only in the part before the bar, which the user reads; the
        // pattern after it is the same.
        const QString txt = QStringLiteral("File di testo (*.txt)|*.txt");
        const QString plain = QStringLiteral("File di testo|*.txt");
        QTest::newRow("turnover") << "Fatturato" << "FFatturato" << "Statistiche fatture" << true << true << 200 << txt;
        QTest::newRow("purchases") << "Acquisti" << "FAcquisti" << "Statistiche acquisti" << true << true << 200 << txt;
        QTest::newRow("sales") << "Vendite" << "FVendite" << "Statistiche vendite articoli" << true << true << 208 << txt;
        QTest::newRow("customers") << "Clienti" << "FClienti" << "Statistiche vendite per Clienti" << true << true << 200 << txt;
        QTest::newRow("members") << "Tei" << "FTei" << "Statistica soci" << false << false << 104 << plain;
        QTest::newRow("events") << "PresenzaEventi" << "FEventi" << "Presenza agli eventi" << false << true << 104 << plain;
    }
    // The frame's controls and what its save dialog asks.
    void frame()
    {
        QFETCH(QString, module);
        QFETCH(QString, screen);
        QFETCH(QString, title);
        QFETCH(bool, prints);
        QFETCH(bool, chart);
        QFETCH(int, closeTop);
        QFETCH(QString, filter);
        StatisticsScreen* s = openByName(module);
        QVERIFY(s);
        QCOMPARE(s->objectName(), screen);
        QCOMPARE(s->windowTitle(), QStringLiteral("Statistiche fatturato"));
        QCOMPARE(text(s, QStringLiteral("Label2")), title);
        QCOMPARE(control<FCommand>(s, QStringLiteral("Command2"))->text(), QStringLiteral("&Salva con nome..."));
        QCOMPARE(control<FCommand>(s, QStringLiteral("Command3"))->text(), QStringLiteral("&Chiudi"));
        QCOMPARE(control(s, QStringLiteral("Command3"))->y(), closeTop);
        // The name alone does not settle it: the events screen uses an FCommand2 as one of the
        // buttons that run its statistic. So the button is looked for without demanding it, a null
        // passes through the cast unharmed, and only the caption "Stampa testo..." counts as
        // printing.
        const auto* print = qobject_cast<FCommand*>(s->findChild<QWidget*>(QStringLiteral("FCommand2")));
        QCOMPARE(print != nullptr && print->text() == QStringLiteral("Stampa testo..."), prints);
        QCOMPARE(s->chart() != nullptr, chart);
        QCOMPARE(hasControl(s, QStringLiteral("Cont1")), screen != QLatin1String("FEventi"));
        QCOMPARE(s->reportText(), QString());
        // Either answer will do. QFont::family() returns the family that was asked for, even where
        // that font is not installed and another is drawn in its place.
        QVERIFY(control<TextBox>(s, QStringLiteral("Text1"))->font().fixedPitch()
                || control<TextBox>(s, QStringLiteral("Text1"))->font().family() == QStringLiteral("Lucida Console"));

        // A report is saved where the dialog says, with the screen's filter.
        s->setReportText(QStringLiteral("prospetto"));
        DialogRecorder dialogs;
        // Each row writes a file named after its screen. As the rows share m_out, one common name
        // would raise the question about replacing from the second row on.
        const QString path = m_out.filePath(screen + QStringLiteral(".txt"));
        dialogs.answerText(path);
        press(s, QStringLiteral("Command2"));
        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().filter, filter);
        // The suite asks before a file is replaced, not the dialog.
        QVERIFY(!dialogs.last().confirmOverwrite);
        // The comparison covers the whole file: a line end or byte order mark added by the save
        // would show here.
        QCOMPARE(contents(path), QByteArray("prospetto"));

        // "Chiudi" unloads; the next Main loads a fresh screen.
        press(s, QStringLiteral("Command3"));
        // The local variable screen hides the function of that name, hence the qualified call.
        // After the close the lookup must come back null, and the check for an empty name keeps
        // that null from being the answer to no name at all.
        QVERIFY(!screen.isEmpty() && !BRT2Statistiche::screen(screen, false));
    }

    // The report's text as typed, in the Windows code page; cancel and a
    // name without extension.
    void saveText()
    {
        StatisticsScreen* s = stattest::open<Fatturato>();
        // The euro sign and the accented letter lie outside ASCII, and the line ends as a text box
        // ends it, with both characters.
        s->setReportText(QStringLiteral("Totale € 10\r\nè"));
        DialogRecorder dialogs;
        const QString typed = m_out.filePath(QStringLiteral("senza_estensione"));
        const QString path = typed + QStringLiteral(".txt");
        dialogs.answerText(typed);
        press(s, QStringLiteral("Command2"));
        // In Windows-1252 the euro sign is the single byte 80 and the accented e the byte E8,
        // where UTF-8 would need three and two bytes. The blank after \x80 also ends the escape,
        // which would otherwise take in the digits that follow.
        QCOMPARE(contents(path), QByteArray("Totale \x80 10\r\n\xe8"));
        // The extension is added before anything is written, so no file may appear under the bare
        // name.
        QVERIFY(!QFile::exists(typed));

        // The name written is proposed; cancelling touches nothing.
        s->setReportText(QStringLiteral("altro"));
        dialogs.cancelNext();
        press(s, QStringLiteral("Command2"));
        // What is proposed is the name with its extension, as written, and not the one typed. The
        // report is "altro" by now, so the old bytes in the next check prove that the cancelled
        // save wrote nothing.
        QCOMPARE(dialogs.last().defaultText, path);
        QCOMPARE(contents(path), QByteArray("Totale \x80 10\r\n\xe8"));
    }

    // A file that cannot be written is reported and the old one stays.
    void failedSaveKeepsOldFile()
    {
        StatisticsScreen* s = stattest::open<Acquisti>();
        s->setReportText(QStringLiteral("nuovo"));
        // A name so long that no temporary file can stand beside it.
        const QString path = m_out.filePath(QString(246, QLatin1Char('x')) + QStringLiteral(".txt"));
        {
            // The block closes the file, and so flushes "vecchio" to disk, before the save below
            // meets it.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("vecchio");
        }
        DialogRecorder dialogs;
        MsgBoxRecorder boxes;
        dialogs.answerText(path);
        press(s, QStringLiteral("Command2"));
        QCOMPARE(contents(path), QByteArray("vecchio"));
        // The user said to replace it; the write then failed.
        QCOMPARE(boxes.count(), 2);
        QVERIFY(boxes.calls().first().prompt.endsWith(QStringLiteral("esiste già. Sostituirlo?")));
        QVERIFY(boxes.last().prompt.startsWith(QStringLiteral("Impossibile salvare il file ")));
        QCOMPARE(boxes.last().icon(), int(plat::vbCritical));
        QCOMPARE(boxes.last().title, QStringLiteral("Brontesa 2"));
    }

    // The print is checked on the recorded job and not on paper. An empty line leaves no text item
    // of its own, so three report lines give two items and the second item is the report's third
    // line.
    void printText()
    {
        StatisticsScreen* s = stattest::open<Clienti>();
        s->setReportText(QStringLiteral("Riga uno\r\n\r\nRiga tre"));
        PrinterRecorder printer;
        MsgBoxRecorder boxes;
        press(s, QStringLiteral("FCommand2"));
        QCOMPARE(printer.count(), 1);
        QCOMPARE(printer.texts(), (QStringList{QStringLiteral("Riga uno"), QStringLiteral("Riga tre")}));
        const auto texts = printer.last().pages[0].itemsOf(plat::PrintItem::Text);
        QCOMPARE(texts[0].font.pointSizeF(), 8.0);
        QCOMPARE(texts[0].font.family(), QStringLiteral("Lucida Console"));
        // The empty line keeps its place: the third line stands two lines down.
        const double height = texts[0].rect.height();
        QVERIFY(texts[1].rect.top() - texts[0].rect.top() > 1.5 * height);
        QCOMPARE(boxes.count(), 0);
    }

    // A long report prints as it is saved: the box's lines as the user
    // left them, then those of the pages the box has not taken in yet.
    void printTextOfALongReport()
    {
        StatisticsScreen* s = stattest::open<Clienti>();
        QString text;
        // Every line, the last included, ends in a line break, so splitting this text gives 1200
        // lines and one empty piece.
        for (int i = 1; i <= 1200; ++i)
            text += QStringLiteral("Riga %1\r\n").arg(i);
        s->setReportText(text);
        auto* box = control<TextBox>(s, QStringLiteral("Text1"));
        // The click gives the box the focus and puts the caret wherever it lands; only Ctrl+Home
        // brings it to the very start, where the typed word must go.
        clickWhereDrawn(s, box, QPoint(4, 4));
        QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("Prima "));
        PrinterRecorder printer;
        press(s, QStringLiteral("FCommand2"));
        // The expected lines come from reportText() and not from the text set above, because the
        // user's typing has changed the first line.
        QStringList expected = s->reportText().split(QStringLiteral("\r\n"));
        // Takes out the empty piece after the last line break, which prints no text item. An empty
        // and a null QString compare equal, so QString() matches it.
        expected.removeAll(QString());
        // Makes sure that the edit lost none of the lines not yet in the box, before the printout
        // is measured against this list.
        QCOMPARE(expected.size(), 1200);
        QCOMPARE(expected.first(), QStringLiteral("Prima Riga 1"));
        QCOMPARE(printer.count(), 1);
        QCOMPARE(printer.texts(), expected);
    }

    // No printer: the report or the chart in the preview, kept as a PDF.
    void printWithoutPrinter_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("shown"); // a text of the page; none for the chart's picture
        QTest::newRow("text") << "FCommand2" << "Fatturato di prova 1.234,50";
        QTest::newRow("chart") << "FCommand1" << QString();
    }
    // Runs the same steps for the text button and the chart button. Both a report and a chart
    // point are set first, since a print button on a screen with nothing run only says that there
    // is nothing to print.
    void printWithoutPrinter()
    {
        QFETCH(QString, button);
        QFETCH(QString, shown);
        StatisticsScreen* s = stattest::open<Fatturato>();
        s->setReportText(QStringLiteral("Fatturato di prova 1.234,50"));
        s->chart()->Add(1, QStringLiteral("a"), Qt::red);
        PrinterRecorder printer;
        printer.setNoPrinter(true);
        MsgBoxRecorder boxes;
        // The preview is modal, so what drives it must be in place before the press, which returns
        // only when the window has closed. The recorder uses the driver and the folder and is
        // declared after both, so it is destroyed before them.
        ModalDriver modals;
        QTemporaryDir dir;
        PreviewRecorder preview(modals, dir.filePath(QStringLiteral("statistica.pdf")));
        press(s, button);
        QCOMPARE(boxes.count(), 0);
        QVERIFY(preview.shown());
        QVERIFY(QFile::exists(preview.pdfPath()));
        // The chart row carries a null text and stops at the check that the PDF exists.
        if (!shown.isEmpty())
            QVERIFY(preview.pdfText().contains(shown));
        QVERIFY(s->isVisible());
    }

    void printFailures_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("refuse"); // no printer / a refused job
        QTest::newRow("text, refused") << "FCommand2" << true;
        QTest::newRow("chart, refused") << "FCommand1" << true;
    }
    // A failing print shows the printing message; the screen goes on.
    void printFailures()
    {
        QFETCH(QString, button);
        QFETCH(bool, refuse);
        StatisticsScreen* s = stattest::open<Fatturato>();
        s->setReportText(QStringLiteral("x"));
        s->chart()->Add(1, QStringLiteral("a"), Qt::red);
        PrinterRecorder printer;
        // The refusal must be set before the press, as the job goes to the printer within it.
        printer.setRefuseJobs(refuse);
        MsgBoxRecorder boxes;
        press(s, button);
        // One failing print gives one message, however many steps lie between the button and the
        // printer.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().prompt, kPrintError);
        QCOMPARE(boxes.last().icon(), int(plat::vbCritical));
        QCOMPARE(boxes.last().title, QStringLiteral("Brontesa 2"));
        QVERIFY(s->isVisible());
        // The failure must leave the report as it was, so that the user can try again or save it.
        QCOMPARE(s->reportText(), QStringLiteral("x"));
    }

    // The chart prints itself as one picture inside its print margins,
    // drawn from its commands so that its labels are text on the page.
    void printChart()
    {
        StatisticsScreen* s = stattest::open<Vendite>();
        for (int i = 0; i < 5; ++i)
            s->chart()->Add(i * 10, QStringLiteral("A%1").arg(i), redStep(i, 5));
        PrinterRecorder printer;
        press(s, QStringLiteral("FCommand1"));
        QCOMPARE(printer.count(), 1);
        const auto pictures = printer.last().pages[0].itemsOf(plat::PrintItem::Picture);
        QCOMPARE(pictures.size(), 1);
        const QSizeF page = printer.last().setup.printableTwips();
        const QRectF box = pictures[0].rect;
        // The picture must keep 15% of the printable width free on each side and, in the next
        // line, 35% of the height above and below, with a thousandth allowed for rounding. On a
        // width of 10000 twips it must lie between 1490 and 8510.
        QVERIFY(box.left() >= page.width() * 0.149 && box.right() <= page.width() * 0.851);
        QVERIFY(box.top() >= page.height() * 0.349 && box.bottom() <= page.height() * 0.651);
        // The item carries the chart twice, as pixels and as recorded drawing commands. The
        // comparison further down needs both.
        QVERIFY(!pictures[0].picture.isNull());
        QVERIFY(!pictures[0].drawing.isNull());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("grafico.pdf"));
        // Text can be read back from a PDF only where it was drawn as text. Had the chart gone in
        // as pixels, none of the labels A0 to A4 would be found.
        QVERIFY(plat::writePdf(pdf, printer.last()));
        const QString text = plat::testing::pdfText(pdf);
        for (int i = 0; i < 5; ++i)
            QVERIFY2(text.contains(QStringLiteral("A%1").arg(i)), qPrintable(text));
        // On screen too, whatever the resolution, the drawing covers what
        // the picture covers.
        const auto extent = [&](const plat::PrintPage& page, QImage::Format format) {
            QImage sheet((printer.last().setup.printableTwips() / 15).toSize(), format);
            sheet.fill(Qt::white);
            QPainter painter(&sheet);
            plat::paintPage(painter, page, 1 / 15.0, 1 / 15.0);
            painter.end();
            // A null rectangle united with another gives that other one, so the first coloured
            // pixel starts the area and needs no special case.
            QRect drawn;
            for (int y = 0; y < sheet.height(); ++y)
                for (int x = 0; x < sheet.width(); ++x)
                    if (sheet.pixel(x, y) != qRgb(255, 255, 255))
                        drawn |= QRect(x, y, 1, 1);
            return drawn;
        };
        // Works on a copy of the page, so the recorded job keeps its drawing. With the drawing
        // emptied in every item, only the picture is left to paint.
        plat::PrintPage asPicture = printer.last().pages[0];
        for (plat::PrintItem& item : asPicture.items)
            item.drawing = QPicture();
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            const QRect drawn = extent(printer.last().pages[0], format), pictured = extent(asPicture, format);
            // Each edge may differ by two pixels, since a scaled picture and freshly drawn lines
            // round and smooth their borders differently. The message gives both rectangles as
            // position and size.
            QVERIFY2(qAbs(drawn.left() - pictured.left()) <= 2 && qAbs(drawn.right() - pictured.right()) <= 2 &&
                         qAbs(drawn.top() - pictured.top()) <= 2 && qAbs(drawn.bottom() - pictured.bottom()) <= 2,
                     qPrintable(QStringLiteral("%1,%2 %3x%4 against %5,%6 %7x%8")
                                    .arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())
                                    .arg(pictured.x()).arg(pictured.y()).arg(pictured.width()).arg(pictured.height())));
        }
    }

    // Points keep their value, label and colour; Clear empties the series;
    // the axis shows the labels and the marks the values.
    void chartPoints()
    {
        TChart chart;
        chart.resize(633, 261);
        chart.show();
        chart.Add(10, QStringLiteral("gennaio"), QColor(21, 0, 0));
        // The label "febbraio" comes twice on purpose: equal labels must stay two points and two
        // entries on the axis, not be merged into one.
        chart.Add(0, QStringLiteral("febbraio"), QColor(42, 0, 0));
        chart.Add(2.5, QStringLiteral("febbraio"), QColor(63, 0, 0));
        settle();
        QCOMPARE(chart.Count(), 3);
        QCOMPARE(chart.points()[2].value, 2.5);
        QCOMPARE(chart.points()[1].colour, QColor(42, 0, 0));
        QCOMPARE(chart.axisLabels(), (QStringList{"gennaio", "febbraio", "febbraio"}));
        auto* series = qobject_cast<QLineSeries*>(chart.chart()->series().value(0));
        QVERIFY(series);
        QCOMPARE(series->count(), 3);
        // A point's x is its index and its y the value, so the third point stands at (2, 2.5). The
        // label takes no part in the position.
        QCOMPARE(series->at(2), QPointF(2, 2.5));
        // One line series holds points of different colours, so each point's colour sits in that
        // point's own configuration.
        QCOMPARE(series->pointConfiguration(0).value(QXYSeries::PointConfiguration::Color).value<QColor>(),
                 QColor(21, 0, 0));
        QCOMPARE(chart.marks().size(), 3);
        chart.setMarksVisible(false);
        QVERIFY(chart.marks().isEmpty());
        chart.setMarksVisible(true);
        QVERIFY(!chart.Active(0) && chart.Active(1));

        // Clear must empty the series and not replace it: the pointer taken above is read again
        // just below and once more after the 20,000 points.
        chart.Clear();
        settle();
        QCOMPARE(chart.Count(), 0);
        QCOMPARE(series->count(), 0);
        QVERIFY(chart.axisLabels().isEmpty());

        // Too many labels for the width: every k-th one is drawn.
        for (int i = 0; i < 200; ++i)
            chart.Add(i, QStringLiteral("C%1").arg(i), Qt::black);
        const QStringList shown = chart.axisLabels();
        // Of 200 labels more than 10 and fewer than 50 may be shown, so k must lie between 5,
        // which gives 40 labels, and 19, which gives 11. The first point always keeps its label.
        QVERIFY(shown.size() < 50 && shown.size() > 10);
        QCOMPARE(shown.first(), QStringLiteral("C0"));
        // Marks stand only by points labelled, in their order, none where
        // they would cover each other or a marker.
        const QList<TChart::Mark> marks = chart.marks();
        QVERIFY(!marks.isEmpty());
        // Both lists are walked once, side by side. The value equals the index, so the label "C16"
        // without its first letter is the mark text "16". With labels C0, C8, C16 and marks 0, 16,
        // the second mark passes over C8 and matches C16. A mark out of order or without a label
        // runs off the end and fails.
        for (qsizetype k = 0, at = 0; k < marks.size(); ++k, ++at) {
            while (at < shown.size() && shown[at].mid(1) != marks[k].text)
                ++at;
            QVERIFY2(at < shown.size(), qPrintable(marks[k].text));
            for (qsizetype j = k + 1; j < marks.size(); ++j)
                QVERIFY(!marks[k].rect.intersects(marks[j].rect));
            for (const QRectF& marker : chart.markerRects())
                QVERIFY(!marks[k].rect.intersects(marker));
        }

        // Far more points than pixels across: of each two pixels' share
        // the lowest and the highest are drawn, a lone peak among them.
        chart.Clear();
        // The values climb from 0 to 999 and start again, except point 12345, which is 5000 where
        // the slope would give 345.
        for (int i = 0; i < 20000; ++i)
            chart.Add(i == 12345 ? 5000 : i % 1000, QStringLiteral("P%1").arg(i), Qt::red);
        settle();
        // The thinning concerns only what is drawn; the chart still holds every point.
        QCOMPARE(chart.Count(), 20000);
        // At a width of 633 the limit is 573 points. That is some 286 shares of two pixels, each
        // standing for about 70 points and drawing at most two of them.
        QVERIFY(series->count() > 500 && series->count() <= chart.width() - 60);
        // The drawn points are real ones, not averages, so the peak must be found with its exact
        // index and value. The next line asks the same of an ordinary top, at the end of the first
        // or the second slope.
        QVERIFY(series->points().contains(QPointF(12345, 5000)));
        QVERIFY(series->points().contains(QPointF(999, 999)) || series->points().contains(QPointF(1999, 999)));
    }

    // The values written at the points read as Italian numbers, stand
    // inside the plot and leave every marker visible.
    void chartMarks_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QStringList>("texts");
        // The decimals are decided for the series as a whole. Because 88.78 has a fraction,
        // 1234567 reads "1.234.567,00" and 0 reads "0,00"; in the next row every value is whole
        // and none gets decimals.
        QTest::newRow("amounts") << QList<double>{1234567, 88.78, 0, 1234567.5}
                                 << QStringList{"1.234.567,00", "88,78", "0,00", "1.234.567,50"};
        QTest::newRow("counts") << QList<double>{12, 3, 1500} << QStringList{"12", "3", "1.500"};
        QTest::newRow("negative") << QList<double>{-2500.25, 10} << QStringList{"-2.500,25", "10,00"};
        QTest::newRow("one point") << QList<double>{99999999} << QStringList{"99.999.999"};
    }
    void chartMarks()
    {
        QFETCH(QList<double>, values);
        QFETCH(QStringList, texts);
        TChart chart;
        chart.resize(633, 261);
        chart.show();
        // The size of each mark's rectangle depends on its font, so the font is set explicitly
        // before the positions are checked.
        QFont font(QStringLiteral("Microsoft Sans Serif"));
        font.setPointSizeF(9);
        chart.setMarksFont(font);
        for (int i = 0; i < values.size(); ++i)
            chart.Add(values[i], QStringLiteral("M%1").arg(i), Qt::red);
        settle();
        const QList<TChart::Mark> marks = chart.marks();
        QStringList shown;
        for (const TChart::Mark& m : marks)
            shown << m.text;
        // This also proves that there is one mark for each value, in order, none left out. The
        // loops below rely on it when they use a mark's index as the index of a marker.
        QCOMPARE(shown, texts);
        const QRectF plot = chart.plotArea();
        for (int i = 0; i < marks.size(); ++i) {
            QVERIFY2(plot.contains(marks[i].rect), qPrintable(marks[i].text));
            for (int j = 0; j < marks.size(); ++j)
                QVERIFY2(!marks[i].rect.intersects(chart.markerRect(j)), qPrintable(marks[i].text));
        }
    }

    // The chart's fonts follow the report box's size over 1.1 (1.2 on the
    // events screen), halves to even, as the screen grows.
    void chartFonts_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<double>("divisor");
        QTest::addColumn<int>("width");
        QTest::newRow("turnover") << "Fatturato" << 1.1 << 796;
        QTest::newRow("turnover, larger") << "Fatturato" << 1.1 << 1400;
        QTest::newRow("events") << "PresenzaEventi" << 1.2 << 796;
        QTest::newRow("events, larger") << "PresenzaEventi" << 1.2 << 1400;
    }
    void chartFonts()
    {
        QFETCH(QString, module);
        QFETCH(double, divisor);
        QFETCH(int, width);
        StatisticsScreen* s = openByName(module);
        // Keeps the proportion of 796 to 530: a width of 1400 gives a height of 932 in whole
        // numbers.
        s->resize(width, width * 530 / 796);
        settle();
        // The expected size is taken from the font the box has after the resize, so the test need
        // not know how the box grows. A box at 9 points gives 9 / 1.1 = 8.18, so 8, and on the
        // events screen 9 / 1.2 = 7.5, which goes to the even 8.
        const double size =
            plat::roundHalfEven(control<TextBox>(s, QStringLiteral("Text1"))->font().pointSizeF() / divisor);
        QVERIFY(size >= 6);
        for (const QFont& f : {s->chart()->marksFont(), s->chart()->leftAxisFont(), s->chart()->bottomAxisFont(),
                               s->chart()->legendFont()}) {
            QCOMPARE(f.pointSizeF(), size);
            QCOMPARE(f.family(), QStringLiteral("Microsoft Sans Serif"));
        }
    }

    // The chart previewed (one page with its picture) and as a PDF file.
    void chartPreviewAndPdf()
    {
        TChart chart;
        chart.resize(633, 261);
        chart.Add(5, QStringLiteral("CL00001"), Qt::red);
        ModalDriver modal;
        int pages = 0, pictures = 0;
        // Runs while PrintPreview is still waiting for its window, so the numbers are carried out
        // in the two variables. A failed QVERIFY leaves only this function; the page count then
        // stays 0 and the comparison below fails as well.
        modal.onNext([&](QWidget* window) {
            auto* preview = qobject_cast<plat::ReportPreview*>(window);
            QVERIFY(preview);
            pages = preview->pageCount();
            pictures = int(preview->document().pages.value(0).itemsOf(plat::PrintItem::Picture).size());
        });
        chart.PrintPreview();
        QCOMPARE(modal.count(), 1);
        QCOMPARE(pages, 1);
        QCOMPARE(pictures, 1);
        const QString path = m_out.filePath(QStringLiteral("grafico.pdf"));
        QVERIFY(chart.ExportPdf(path));
        QVERIFY(contents(path).startsWith("%PDF"));
        // A file that cannot be written says why.
        QString why;
        // No folder "manca" was made under m_out, so the file cannot be opened. The reason comes
        // back through an optional pointer, which the successful export above leaves out.
        QVERIFY(!chart.ExportPdf(m_out.filePath(QStringLiteral("manca/grafico.pdf")), &why));
        QCOMPARE(why, QStringLiteral("la cartella non esiste: scegliere un'altra cartella"));
    }

    // Both printouts of a run written as PDF files through the printer
    // object (kept in BRONTESA_KEEP_PRINTS when set, to look at).
    void printsAsPdf()
    {
        // The rows go in before the screen is opened, and the year is then chosen by its text,
        // because no clock is fixed here and the current year may be any.
        m_folder->sql("insert into fatture (data, totale) values ('2024-01-10', 1200), ('2024-02-10', 800.5), "
                      "('2024-07-01', 2500)");
        StatisticsScreen* s = stattest::open<Fatturato>();
        auto* years = control<FCombo>(s, QStringLiteral("Combo1"));
        years->setListIndex(years->findText(QStringLiteral("2024")));
        press(s, QStringLiteral("Command1"));
        const QString keep = qEnvironmentVariable("BRONTESA_KEEP_PRINTS");
        // Without the variable the files go to m_out and are deleted with it; with it they stay in
        // the folder named there.
        const QDir folder(keep.isEmpty() ? m_out.path() : keep);
        for (const char* name : {"testo", "grafico"}) {
            const QString path = folder.filePath(QStringLiteral("fatturato-%1.pdf").arg(QLatin1String(name)));
            // Each printout gets a backend of its own, because the path of the PDF is fixed when
            // the backend is made.
            const auto previous = plat::setPrinterBackend(std::make_shared<plat::PdfPrinterBackend>(path));
            MsgBoxRecorder boxes;
            press(s, QLatin1String(name) == QLatin1String("testo") ? QStringLiteral("FCommand2")
                                                                   : QStringLiteral("FCommand1"));
            // The former backend is put back before the checks: a failing QCOMPARE returns at once
            // and would leave the tests after this one printing into the PDF.
            plat::setPrinterBackend(previous);
            QCOMPARE(boxes.count(), 0);
            QVERIFY(contents(path).startsWith("%PDF"));
        }
    }

    void reportPieces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padded") << "Codice" << 10 << "Codice    ";
        QTest::newRow("exact") << "0123456789" << 10 << "0123456789";
        // A text of 11 in a width of 10 leaves -1 blanks to add. The text must come back whole,
        // and blanks() must take a negative number as none.
        QTest::newRow("longer, no negative padding") << "01234567890" << 10 << "01234567890";
    }
    void reportPieces()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, expected);
        QCOMPARE(padded(text, width), expected);
        QCOMPARE(blanks(-3), QString());
    }

    // A data row: values in their columns, a value as wide as its column
    // meeting the next, a longer text going on under itself and a longer
    // code whole, instead of running into the next value or split.
    void reportRows_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("expected");
        QTest::newRow("values that fit") << QStringList{"A1", "Resistenza", "5"}
                                         << "A1        Resistenza     5\r\n";
        QTest::newRow("a code as wide as its column meets the next value")
            << QStringList{"0123456789", "Vite", "5"} << "0123456789Vite           5\r\n";
        QTest::newRow("a description as wide as its column meets the next value")
            << QStringList{"A1", "Vite a testa 12", "5"} << "A1        Vite a testa 125\r\n";
        // The code takes 12 places and one blank, so the description starts at 13 instead of 10
        // and has 12 places left. "Vite" with 8 blanks fills them, and the last value still stands
        // at 25.
        QTest::newRow("a code longer than its column stays whole")
            << QStringList{"V4XXXXXXXXYY", "Vite", "5"} << "V4XXXXXXXXYY Vite        5\r\n";
        // "Vite a testa" has exactly the 12 places left by the long code, so one blank parts it
        // from the 5. The rest goes on at 10, the column's own start, and not under the shifted
        // text.
        QTest::newRow("a long code and a long text")
            << QStringList{"V4XXXXXXXXYY", "Vite a testa esagonale", "5"}
            << "V4XXXXXXXXYY Vite a testa 5\r\n          esagonale\r\n";
        // The first word has 24 letters for a column of 15. It is not cut: the last value moves
        // behind it after one blank, and "M4" goes to the next line.
        QTest::newRow("a word longer than its column stays whole")
            << QStringList{"A1", "Autofilettante-esagonale M4", "5"}
            << "A1        Autofilettante-esagonale 5\r\n          M4\r\n";
        // The break falls at the last blank that fits: "Vite a testa" is 12 long and gets 3
        // blanks, so the amount keeps its place at 25 on the first line.
        QTest::newRow("a long text breaks at a blank")
            << QStringList{"A1", "Vite a testa esagonale", "1.234,50"}
            << "A1        Vite a testa   1.234,50\r\n          esagonale\r\n";
        QTest::newRow("the last value runs on") << QStringList{"A1", "Vite", "1.234.567.890,50"}
                                                << "A1        Vite           1.234.567.890,50\r\n";
        QTest::newRow("a value one short of its column") << QStringList{"012345678", "Vite", "5"}
                                                         << "012345678 Vite           5\r\n";
        QTest::newRow("empty values keep their columns") << QStringList{"", "", "5"}
                                                         << "                         5\r\n";
        QTest::newRow("no blanks at the line's end") << QStringList{"A1", "Vite   ", ""} << "A1        Vite\r\n";
        // The two characters of the line break become one blank, not two, so the value counts 10
        // places and 5 blanks follow.
        QTest::newRow("a line break in a value is a blank")
            << QStringList{"A1", "Vite\r\ntesta", "5"} << "A1        Vite testa     5\r\n";
    }
    void reportRows()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, expected);
        // Two widths serve three values: the columns start at 0, 10 and 25, and the last value has
        // no width to be filled or exceeded.
        QCOMPARE(reportRow(cells, {10, 15}), expected);
    }

    // A name of 20 characters is still left whole. The one of 24 is cut to 16 letters and three
    // dots, with no blank before the dots.
    void names()
    {
        QCOMPARE(shortName(QString(20, QLatin1Char('a'))), QString(20, QLatin1Char('a')));
        QCOMPARE(shortName(QStringLiteral("Ferramenta Rossi e Figli")), QStringLiteral("Ferramenta Rossi..."));
    }

    // The expected reds follow 256 * i / n, a half going to the even number: 1 of 512 is 0.5 and
    // gives 0, 3 of 512 is 1.5 and gives 2. With n at 0 the answer must be black, without a
    // division.
    void colours_data()
    {
        QTest::addColumn<int>("i");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("red");
        QTest::newRow("first") << 0 << 3 << 0;
        QTest::newRow("half to even") << 1 << 512 << 0;     // 0.5 -> 0
        QTest::newRow("one and a half") << 3 << 512 << 2;   // 1.5 -> 2
        QTest::newRow("last of one") << 0 << 1 << 0;
        QTest::newRow("capped") << 255 << 256 << 255;
        QTest::newRow("nothing to plot") << 0 << 0 << 0;
    }
    void colours()
    {
        QFETCH(int, i);
        QFETCH(int, n);
        QFETCH(int, red);
        QCOMPARE(redStep(i, n), QColor(red, 0, 0));
    }
};

// Makes the QApplication that widgets and fonts need before the tests run. The moc file is
// included after it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TstFrame)
#include "tst_frame.moc"
