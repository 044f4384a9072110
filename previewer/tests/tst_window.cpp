// The previewer as the document screen starts it: command line, template
// list, zoom and pages, refusals, closing, printing and exporting, all
// driven through the real window.
#include "PreviewFixture.h"

#include "previewer/Form1.h"
#include "previewer/FieldDrawing.h"

#include "platform/work/Guard.h"
#include "platform/controls/ListView.h"
#include "platform/testing/SceneFiles.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/work/LongWork.h"
#include "platform/controls/PictureBox.h"
#include "platform/printing/PrintJob.h"
#include "platform/files/SafeFile.h"
#include "platform/files/Settings.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/LongWorkSteps.h"
#include "platform/testing/PaintCounter.h"
#include "platform/testing/PrintSystemRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/TestParts.h"
#include "platform/testing/Ui.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMenuBar>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <sys/stat.h>

using namespace stampiro;
using namespace previewtest;
using plat::testing::control;

namespace {

// A choice in a drop-down list as the user makes it.
void pick(QWidget* form, const QString& combo, const QString& entry)
{
    auto* c = control<QComboBox>(form, combo);
    QVERIFY(c);
    // An entry that is not in the list fails with its text as the message. The check leaves this
    // helper and not the test that called it, so the test goes on to its own comparisons.
    const int i = c->findText(entry);
    QVERIFY2(i >= 0, qPrintable(entry));
    c->setCurrentIndex(i);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the signal is
    // sent by hand. It comes after the index is set, so that whatever listens finds the new entry
    // current.
    emit c->activated(i);
}

QString label(QWidget* form, const QString& name) { return control<QLabel>(form, name)->text(); }

// A toolbar command ("Stampa", "Esporta") clicked where its button is drawn.
void press(QWidget* form, const QString& command)
{
    auto* bar = form->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
    auto* action = form->findChild<QAction*>(command);
    QVERIFY(bar && action);
    // The toolbar makes its own button for an action and returns null if the action is not on it.
    // Clicking that button takes the path of a real mouse click, which trigger(), used in other
    // tests, passes by.
    QWidget* button = bar->widgetForAction(action);
    QVERIFY(button && button->isVisible());
    plat::testing::clickWhereDrawn(form, button);
}

QStringList pages(QWidget* form)
{
    auto* c = control<QComboBox>(form, QStringLiteral("CmbPage"));
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Runs one of the poppler command line tools and returns what it printed, waiting at most 20
// seconds. The result is empty when the tool is not installed, and callers take an empty result as
// the reason to skip their remaining checks.
QString poppler(const QString& tool, const QStringList& args)
{
    if (QStandardPaths::findExecutable(tool).isEmpty())
        return {};
    QProcess p;
    p.start(tool, args);
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A document of the fixture's type with rows lines, templates a.tvr (10
// rows a page) and b.tvr (5 a page).
struct Document {
    // The tables come first because the header and the rows go into them. With the default 25
    // rows, a.tvr gives 3 pages and b.tvr gives 5, numbers that many tests below rely on. The
    // names also fix the order in the list: a.tvr is row 1 and b.tvr row 2.
    explicit Document(int rows = 25)
    {
        fx.createTables();
        fx.addHeader(QStringLiteral("Rossi S.r.l."), QStringLiteral("1.234,50"));
        fx.addRows(rows);
        fx.writeTemplate(QStringLiteral("a.tvr"), fx.standardTemplate(10));
        fx.writeTemplate(QStringLiteral("b.tvr"), fx.standardTemplate(5));
    }
    // The parts go by position: owner window, template folder, report type, data folder, title.
    // With a title, the lone dash holds the place of the data folder and leaves it empty; without
    // it the title would be read as the folder.
    QStringList line(const QString& title = {}) const
    {
        // One argument a part: the test's folder has a dash in its name.
        QStringList l{QStringLiteral("-4711"), QStringLiteral("-") + fx.templateFolder() + QStringLiteral("/"),
                      QStringLiteral("-") + fx.type()};
        if (!title.isEmpty())
            l << QStringLiteral("-") << QStringLiteral("-") + title;
        return l;
    }
    // The result may be null when the previewer did not start, so tests check it before use. The
    // pointer is also kept in form, where it turns null by itself once the window is deleted.
    Form1* start(const QString& title = {})
    {
        form = startPreviewer(line(title));
        return form;
    }
    ~Document()
    {
        // The window goes here, in the destructor's body, while the fixture and its database still
        // exist; members are destroyed only afterwards. If the window has already deleted itself
        // the pointer is null and the delete does nothing.
        delete form.data();
    }
    PreviewFixture fx;
    QPointer<Form1> form;
};

// Long work shows its bar at once and paints at every step while it lives.
struct BarAtOnce {
    // setLongWorkTiming hands back the timing it replaces, and the destructor puts that back. An
    // object of this type therefore belongs in a block around the one command it is meant for.
    std::pair<int, int> old = plat::setLongWorkTiming(0, 0);
    ~BarAtOnce() { plat::setLongWorkTiming(old.first, old.second); }
};

// Presses "Annulla" once the long work's bar, in the window's foot, has
// come past from thousandths; whether the bar was seen.
struct AnnullaAt {
    // The timer with interval 0 fires whenever events are processed, which the long work does
    // between its steps, so the bar is looked at again and again while the job runs. The window
    // must outlive this object, because the timer's function holds a plain pointer to it.
    AnnullaAt(QWidget* window, int from)
    {
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this, window, from] {
            auto* panel = window->findChild<QWidget*>(QStringLiteral("LongWork"));
            auto* bar = panel ? panel->findChild<QProgressBar*>(QStringLiteral("LongWorkBar")) : nullptr;
            // Before the work shows its panel there is no bar to read, so the timer just tries
            // again. The bar counts to 1000; a from of 2000 is never reached and leaves the work
            // alone.
            if (!bar || bar->value() < from)
                return;
            // The timer stops before the click, because the click can let events run, and a second
            // timeout would then press the button again.
            timer.stop();
            seen = true;
            // QRect::bottom() is the last row inside the rectangle, top + height - 1. In a window
            // 626 high, a panel at the foot therefore ends at 625.
            footed = panel->geometry().bottom() == window->height() - 1;
            plat::testing::clickWhereDrawn(window, panel->findChild<QPushButton*>(QStringLiteral("LongWorkAnnulla")));
        });
        timer.start();
    }
    QTimer timer;
    bool seen = false;
    bool footed = false;
};

} // namespace

// Lets QMarginsF be the type of a test data column, as paperKeepsThePagesProportions needs.
Q_DECLARE_METATYPE(QMarginsF)

class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void startShowsFirstTemplateOnPage1();
    void zoomResizesSheetAndKeepsPages_data();
    void zoomResizesSheetAndKeepsPages();
    void otherTemplateReturnsToZoom100AndPage1();
    void refusedTemplateKeepsThePreviousOne_data();
    void refusedTemplateKeepsThePreviousOne();
    void closedUnderRefusedTemplateGoesBeforeExit();
    void noPrinterStillPreviewsAndExports();
    void printToFileDoesNotStickToTheNextJob();
    void nothingToPrintSaysSo_data();
    void nothingToPrintSaysSo();
    void templatesFolderInTheWayIsNamed_data();
    void templatesFolderInTheWayIsNamed();
    void closingEmptiesTablesAndKeepsPlacement();
    void damagedDataIsNamed();
    void printsEveryPageOncePerCopy_data();
    void printsEveryPageOncePerCopy();
    void exportsPdfPageByPage_data();
    void exportsPdfPageByPage();
    void exportsBitmapOfShownPageAt150_data();
    void exportsBitmapOfShownPageAt150();
    void pdfThatCannotBeWrittenIsReported_data();
    void pdfThatCannotBeWrittenIsReported();
    void longExportShowsProgressAndStops_data();
    void longExportShowsProgressAndStops();
    void longPrintStopsWithNothingSent();
    void printSystemIsAskedOnlyForPaper_data();
    void printSystemIsAskedOnlyForPaper();
    void printToFileWritesEveryCopy();
    void paperKeepsThePagesProportions_data();
    void paperKeepsThePagesProportions();
    void templateWithoutFieldsSaysSo_data();
    void templateWithoutFieldsSaysSo();
    void otherFolderWithoutTemplates();
    void oneJobAtATime_data();
    void oneJobAtATime();
    void closedUnderItsQuestion_data();
    void closedUnderItsQuestion();
};

// The parts of the line are, in order, owner window, template folder, report type, data folder and
// title, each led by a dash. "-1-/t-Fattura-/dati-Fattura 12" gives owner 1, folder /t, type
// Fattura, data in /dati and the title "Fattura 12". Parts left out at the end take their
// defaults.
void WindowTest::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<qint64>("owner");
    QTest::newRow("the document screen's line")
        << QStringList{"-4711-/p/ComponenteStampa/Report/DDT/-DDT"} << "/p/ComponenteStampa/Report/DDT/*.tvr" << "DDT"
        << "/own/" << "Anteprima di stampa" << "Anteprima di stampa" << qint64(4711);
    QTest::newRow("folder without final slash") << QStringList{"-1-/p/Report/DDT-DDT"} << "/p/Report/DDT/*.tvr"
                                                << "DDT" << "/own/" << "Anteprima di stampa"
                                                << "Anteprima di stampa" << qint64(1);
    // Both folders come without a final slash and both results have one. A given title also goes
    // in front of the window's caption, while without one title and caption are the same text.
    QTest::newRow("data folder and title") << QStringList{"-1-/t-Fattura-/dati-Fattura 12"} << "/t/*.tvr"
                                           << "Fattura" << "/dati/" << "Fattura 12"
                                           << "Fattura 12 - Anteprima di stampa" << qint64(1);
    QTest::newRow("no owner") << QStringList{"--/t/-Fattura"} << "/t/*.tvr" << "Fattura" << "/own/"
                              << "Anteprima di stampa" << "Anteprima di stampa" << qint64(0);
    // With no arguments the pattern is the bare "*.tvr": no slash is put before it, which would
    // have made it point at the root folder.
    QTest::newRow("nothing") << QStringList{} << "*.tvr" << "" << "/own/" << "Anteprima di stampa"
                             << "Anteprima di stampa" << qint64(0);
    QTest::newRow("owner that is no number") << QStringList{"-abc-/t/-Fattura"} << "/t/*.tvr" << "Fattura"
                                             << "/own/" << "Anteprima di stampa" << "Anteprima di stampa" << qint64(0);
    // Inside one argument a dash parts the fields, so "/opt/b-2/" would be cut in two. When each
    // part is an argument of its own, only the leading dash is taken off and the one in the folder
    // stays.
    QTest::newRow("separate arguments, a dash in the folder")
        << QStringList{"-7", "-/opt/b-2/Report/Fattura proforma/", "-Fattura proforma"}
        << "/opt/b-2/Report/Fattura proforma/*.tvr" << "Fattura proforma" << "/own/" << "Anteprima di stampa"
        << "Anteprima di stampa" << qint64(7);
}

void WindowTest::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, pattern);
    QFETCH(QString, report);
    QFETCH(QString, data);
    QFETCH(QString, title);
    QFETCH(QString, caption);
    QFETCH(qint64, owner);
    // The second argument is the data folder to fall back on when the line names none. It comes
    // back as "/own/", with the slash added like any other folder.
    const StartValues v = readCommandLine(arguments, QStringLiteral("/own"));
    QCOMPARE(v.TemplatePattern, pattern);
    QCOMPARE(v.ReportName, report);
    QCOMPARE(v.DataFolder, data);
    QCOMPARE(v.ReportTitle, title);
    QCOMPARE(v.Caption, caption);
    QCOMPARE(v.OwnerWindow, owner);
}

void WindowTest::startShowsFirstTemplateOnPage1()
{
    Document doc;
    QVERIFY(doc.start());
    Form1* f = doc.form;
    QVERIFY(f->isVisible());
    QCOMPARE(f->windowTitle(), QStringLiteral("Anteprima di stampa"));
    QCOMPARE(control<QComboBox>(f, QStringLiteral("CmbZoom"))->currentText(), QStringLiteral("100%"));
    auto* list = control<plat::ListView>(f, QStringLiteral("ListView1"));
    QCOMPARE(plat::testing::column(list, 0), (QStringList{"a.tvr", "b.tvr"}));
    // The list view counts its rows from 1 and the combo boxes count from 0, so 1 here and index 0
    // for the page both mean the first entry.
    QCOMPARE(list->selectedIndex(), 1);
    // 25 rows at 10 a page need three pages.
    QCOMPARE(pages(f), (QStringList{"1", "2", "3"}));
    QCOMPARE(control<QComboBox>(f, QStringLiteral("CmbPage"))->currentIndex(), 0);
    QCOMPARE(label(f, QStringLiteral("PCount")), QStringLiteral("di 3"));
    QCOMPARE(label(f, QStringLiteral("LDocName")), QStringLiteral("Modelli Fattura"));
    QCOMPARE(control<QLineEdit>(f, QStringLiteral("Label2"))->text(), doc.fx.templateFolder() + QStringLiteral("/"));
    QCOMPARE(f->sheet()->width(), 750);
    // The sheet is 750 wide at 100 %, and its height follows the proportions of the page. The
    // rounding has to be the same here as in the window, or a fraction near one half would give a
    // height one pixel off.
    QCOMPARE(f->sheet()->height(), int(std::nearbyint(750 * ref::pageHeight() / ref::pageWidth())));
    QCOMPARE(f->sheet()->pos(), QPoint(Form1::kRestingLeft, Form1::kRestingTop));
    // An ordinary start asks and reports nothing.
    QVERIFY(doc.fx.boxes.calls().isEmpty());
}

// The widths are shares of the 750 pixels at 100 %: 50 % gives 375, 150 % gives 1125 and 200 %
// gives 1500. The test works the zoom back out of the width, as in 1125 * 100 / 750 = 150.
void WindowTest::zoomResizesSheetAndKeepsPages_data()
{
    QTest::addColumn<QString>("zoom");
    QTest::addColumn<int>("width");
    QTest::newRow("50") << "50%" << 375;
    QTest::newRow("150") << "150%" << 1125;
    QTest::newRow("200") << "200%" << 1500;
}

void WindowTest::zoomResizesSheetAndKeepsPages()
{
    QFETCH(QString, zoom);
    QFETCH(int, width);
    Document doc;
    Form1* f = doc.start();
    QVERIFY(f);
    // Whether the scroll bars are on depends on the window's size as well as the sheet's, so the
    // size is fixed before they are checked.
    f->resize(877, 626);
    // Page 2 is chosen before the zoom, so a zoom that went back to the first page would show in
    // the index checked below.
    pick(f, QStringLiteral("CmbPage"), QStringLiteral("2"));
    pick(f, QStringLiteral("CmbZoom"), zoom);
    QCOMPARE(f->sheet()->width(), width);
    QCOMPARE(f->zoom(), width * 100 / 750);
    QCOMPARE(pages(f), (QStringList{"1", "2", "3"}));
    QCOMPARE(control<QComboBox>(f, QStringLiteral("CmbPage"))->currentIndex(), 1);
    // The sheet is taller than the window from 100 %, wider from 150 %.
    auto* h = control<QScrollBar>(f, QStringLiteral("HScroll1"));
    auto* v = control<QScrollBar>(f, QStringLiteral("VScroll1"));
    // Of the three widths 375 fits the window, while 1125 and 1500 do not. Upright, the sheet at
    // 50 % fits too, which is why the vertical bar is off in that row alone.
    QCOMPARE(h->isEnabled(), width > 600);
    QCOMPARE(v->isEnabled(), width > 375);
    if (!v->isEnabled())
        QCOMPARE(f->sheet()->y(), Form1::kRestingTop);
    if (h->isEnabled()) {
        h->setValue(50);
        // Scrolling moves the sheet the other way: a bar at 50 puts its left edge 50 pixels to the
        // left of the resting place.
        QCOMPARE(f->sheet()->x(), Form1::kRestingLeft - 50);
    }
    // Another page at this zoom keeps the page count of the drawing at 100 %.
    pick(f, QStringLiteral("CmbPage"), QStringLiteral("3"));
    QCOMPARE(f->pageCount(), 3);
    QCOMPARE(label(f, QStringLiteral("PCount")), QStringLiteral("di 3"));
}

void WindowTest::otherTemplateReturnsToZoom100AndPage1()
{
    Document doc;
    Form1* f = doc.start();
    QVERIFY(f);
    // Both settings are moved away from their defaults first; otherwise the return to 100 % and
    // page 1 could not be told from doing nothing.
    pick(f, QStringLiteral("CmbZoom"), QStringLiteral("200%"));
    pick(f, QStringLiteral("CmbPage"), QStringLiteral("2"));
    plat::testing::pickRow(control<plat::ListView>(f, QStringLiteral("ListView1")), 2);
    QCOMPARE(control<QComboBox>(f, QStringLiteral("CmbZoom"))->currentText(), QStringLiteral("100%"));
    QCOMPARE(f->sheet()->width(), 750);
    // Row 2 is b.tvr with 5 rows a page, so the same 25 rows now make 5 pages and the page list is
    // filled anew.
    QCOMPARE(pages(f), (QStringList{"1", "2", "3", "4", "5"}));
    QCOMPARE(control<QComboBox>(f, QStringLiteral("CmbPage"))->currentIndex(), 0);
    QCOMPARE(label(f, QStringLiteral("PCount")), QStringLiteral("di 5"));
}

void WindowTest::refusedTemplateKeepsThePreviousOne_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("boxTitle");
    // A readable template that names another document type. It gets through the decoding and is
    // refused for its type, unlike the plain bytes further down, which are refused as no template
    // at all.
    report::Template other;
    other.Header.ModelName = QStringLiteral("DDT");
    // The type found, the type wanted and what to do.
    const QString otherModel = QStringLiteral(
        "Modello di documento non valido: 'DDT'. Il file \"c.tvr\" è un modello per il documento \"DDT\", ma qui "
        "serve un modello per \"Fattura\": scegliere un modello di tipo \"Fattura\".");
    const QString notTemplate = QStringLiteral("File non valido: \"c.tvr\" non è un modello di stampa. Scegliere un "
                                               "modello di stampa (\".tvr\") salvato con Formaro.");
    // The two refusals title their box differently. A wrong type is titled "Stampiro" with or
    // without a report title; a file that is no template takes the report's title, or "Anteprima
    // di stampa" when there is none.
    QTest::newRow("other model") << "" << report::encodeTemplate(other) << otherModel << "Stampiro";
    QTest::newRow("other model, with a title") << "Fattura 12" << report::encodeTemplate(other) << otherModel
                                               << "Stampiro";
    QTest::newRow("not a template") << "" << QByteArray("hello") << notTemplate << "Anteprima di stampa";
    QTest::newRow("not a template, with a title") << "Fattura 12" << QByteArray("hello") << notTemplate
                                                  << "Fattura 12";
}

void WindowTest::refusedTemplateKeepsThePreviousOne()
{
    QFETCH(QString, title);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(QString, boxTitle);
    Document doc;
    // The file is written and closed before the window starts, so the first listing already holds
    // it. Its name sorts after a.tvr and b.tvr, which makes it row 3.
    QFile bad(doc.fx.templateFolder() + QStringLiteral("/c.tvr"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write(bytes);
    bad.close();
    Form1* f = doc.start(title);
    QVERIFY(f);
    if (!title.isEmpty())
        QCOMPARE(f->windowTitle(), title + QStringLiteral(" - Anteprima di stampa"));
    pick(f, QStringLiteral("CmbPage"), QStringLiteral("2"));
    plat::testing::pickRow(control<plat::ListView>(f, QStringLiteral("ListView1")), 3);
    QCOMPARE(doc.fx.boxes.prompts(), QStringList{message});
    QCOMPARE(doc.fx.boxes.last().title, boxTitle);
    QCOMPARE(doc.fx.boxes.last().icon(), int(plat::vbCritical));
    QCOMPARE(label(f, QStringLiteral("PCount")), QStringLiteral("di 3"));
    // The refusal leaves the view as it was, down to the page chosen before: index 1 is page 2,
    // still out of the three pages of a.tvr.
    QCOMPARE(control<QComboBox>(f, QStringLiteral("CmbPage"))->currentIndex(), 1);
}

// The program's loop running, a template that is none chosen from the
// list, and the window closed by code while "File non valido" is up: the
// program quits with its last window, and the window is gone before its
// loop returns.
void WindowTest::closedUnderRefusedTemplateGoesBeforeExit()
{
    Document doc;
    plat::testing::writeBytes(doc.fx.templateFolder() + QStringLiteral("/c.tvr"), "non un modello");
    QPointer<Form1> f = doc.start();
    QVERIFY(f);
    QStringList prompts;
    // The handler stands in for the user: it closes the window while the box is up, then answers
    // OK. The code that opened the box therefore goes on in a window already told to close.
    const plat::MsgBoxHandler previous = plat::setMsgBoxHandler([&](const plat::MsgBoxCall& call) {
        prompts << call.prompt;
        plat::testing::closeUnderModal(f);
        return int(plat::vbOK);
    });
    // The pick is only queued here and runs once the program's loop is turning, so the message box
    // opens inside that loop. The form is the context object, so nothing is called if the form is
    // gone by then.
    QTimer::singleShot(0, f.data(), [&] {
        plat::testing::pickRow(control<plat::ListView>(f, QStringLiteral("ListView1")), 3);
    });
    const bool quit = plat::testing::runProgramLoop();
    // The old handler returns before the first check. A failing check leaves the function at once,
    // and the handler holds references to variables of this function.
    plat::setMsgBoxHandler(previous);
    QVERIFY(quit);
    QCOMPARE(prompts.size(), 1);
    QVERIFY2(prompts.first().startsWith(QStringLiteral("File non valido")), qPrintable(prompts.first()));
    // There is no settle() before this check, on purpose: the window has to be gone when the loop
    // returns, not at some later turn of events.
    QVERIFY(f.isNull());
}

void WindowTest::noPrinterStillPreviewsAndExports()
{
    Document doc;
    // The printer is taken away before the window opens, so the first layout already has to do
    // without one.
    doc.fx.printer.setNoPrinter(true);
    Form1* f = doc.start();
    QVERIFY(f);
    QVERIFY(doc.fx.boxes.prompts().isEmpty());
    QCOMPARE(f->pageCount(), 3);
    // Laid out on A4 measures: the sheet has the proportions of the page.
    QCOMPARE(f->sheet()->width(), 750);
    const QSizeF a4 = plat::PageSetup{}.printableTwips();
    QCOMPARE(f->sheet()->height(), int(std::nearbyint(750 * a4.height() / a4.width())));

    plat::testing::DialogRecorder dialogs;
    const QString pdf = doc.fx.folder.file(QStringLiteral("senza-stampante.pdf"));
    // The second argument is the filter chosen in the dialog, counted from 1: PDF files first,
    // bitmaps second.
    dialogs.answerSave(pdf, 1);
    f->findChild<QAction*>(QStringLiteral("Esporta"))->trigger();
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5).startsWith("%PDF"));
    const QString bmp = doc.fx.folder.file(QStringLiteral("senza-stampante.bmp"));
    dialogs.answerSave(bmp, 2);
    f->findChild<QAction*>(QStringLiteral("Esporta"))->trigger();
    // A bitmap is drawn at 150 % whatever the preview shows, and 750 * 1.5 = 1125.
    QCOMPARE(QImageReader(bmp).size().width(), 1125);
    QVERIFY(doc.fx.boxes.prompts().isEmpty());

    // Only printing on paper needs the printer: said at once, no dialog.
    f->findChild<QAction*>(QStringLiteral("Stampa"))->trigger();
    // The dialogs were opened twice, both times for an export. The count stays at 2, so the
    // message about the missing printer came before a print dialog was offered.
    QCOMPARE(doc.fx.boxes.prompts(), QStringList{plat::kNoPrinter});
    QCOMPARE(doc.fx.boxes.last().title, QStringLiteral("Stampiro"));
    QCOMPARE(dialogs.count(), 2);
}

void WindowTest::printToFileDoesNotStickToTheNextJob()
{
    Document doc;
    Form1* f = doc.start();
    QVERIFY(f);
    plat::testing::DialogRecorder dialogs;
    plat::PrinterChoice toFile;
    toFile.outputFileName = doc.fx.folder.file(QStringLiteral("su-file.pdf"));
    dialogs.answerPrinter(toFile);
    f->findChild<QAction*>(QStringLiteral("Stampa"))->trigger();
    QVERIFY(QFile::exists(toFile.outputFileName));
    // A print to a file must not reach the printer as a job too.
    QCOMPARE(doc.fx.printer.count(), 0);

    // The file is removed so that the second print would betray itself by making it again. That
    // print gets a fresh choice with no file name and has to go to the printer with all 3 pages.
    QVERIFY(QFile::remove(toFile.outputFileName));
    dialogs.answerPrinter(plat::PrinterChoice{});
    f->findChild<QAction*>(QStringLiteral("Stampa"))->trigger();
    QCOMPARE(doc.fx.printer.count(), 1);
    QCOMPARE(doc.fx.printer.last().pageCount(), 3);
    QVERIFY(!QFile::exists(toFile.outputFileName));
    QVERIFY(doc.fx.boxes.prompts().isEmpty());
}

void WindowTest::nothingToPrintSaysSo_data()
{
    QTest::addColumn<bool>("templates");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QString>("message");
    QTest::newRow("no template") << false << true
                                 << "Nessun modello di stampa caricato: scegliere un modello dall'elenco.";
    QTest::newRow("no report data") << true << false
                                    << "Non ci sono dati da stampare: il documento non è stato trasmesso "
                                       "all'anteprima.";
}

void WindowTest::nothingToPrintSaysSo()
{
    QFETCH(bool, templates);
    QFETCH(bool, rows);
    QFETCH(QString, message);
    Document doc;
    // Templates and data are removed before the window starts, because it reads the list and the
    // tables on opening.
    if (!templates)
        for (const QString& name : {QStringLiteral("a.tvr"), QStringLiteral("b.tvr")})
            QVERIFY(QFile::remove(QDir(doc.fx.templateFolder()).filePath(name)));
    if (!rows)
        doc.fx.sql(QStringLiteral("delete from \"Fattura-Intestazione\"; delete from \"Fattura-Dettagli\""));
    Form1* f = doc.start();
    QVERIFY(f);
    plat::testing::DialogRecorder dialogs;
    // Both commands have to give the same message, and before their dialog opens: the user is not
    // asked for a file or a printer when there is nothing to print.
    for (const char* command : {"Esporta", "Stampa"})
        f->findChild<QAction*>(QLatin1String(command))->trigger();
    QCOMPARE(doc.fx.boxes.prompts(), (QStringList{message, message}));
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(doc.fx.printer.count(), 0);
}

// Another user of the group put a pipe, a file or a link where the
// templates' folder is: the window lists nothing and says, at its start
// and at each print or export, which folder is in the way and what to do.
void WindowTest::templatesFolderInTheWayIsNamed_data()
{
    QTest::addColumn<QString>("inTheWay");
    QTest::newRow("a pipe") << "pipe";
    QTest::newRow("a file") << "file";
    QTest::newRow("a link to a folder of templates") << "link";
}

void WindowTest::templatesFolderInTheWayIsNamed()
{
    QFETCH(QString, inTheWay);
    Document doc;
    // The real folder is moved aside with its templates still in it. In the link case they could
    // be reached through the link, so an empty list shows that the link was not followed.
    const QString folder = doc.fx.templateFolder(), real = folder + QStringLiteral(".vero");
    QVERIFY(QFile::rename(folder, real));
    // mkfifo takes the name as bytes in the file system's encoding, hence the conversion. Opening
    // a pipe that nobody writes to would block, so a window that simply opened whatever stands
    // there would hang.
    const QByteArray name = QFile::encodeName(folder);
    if (inTheWay == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(name.constData(), 0660), 0);
    else if (inTheWay == QLatin1String("file"))
        QVERIFY(plat::testing::writeSceneFile(folder, "x"));
    else
        QVERIFY(QFile::link(real, folder));
    Form1* f = doc.start();
    QVERIFY(f);
    plat::testing::DialogRecorder dialogs;
    for (const char* command : {"Esporta", "Stampa"})
        f->findChild<QAction*>(QLatin1String(command))->trigger();
    const QStringList told = doc.fx.boxes.prompts();
    // One message at the start and one for each of the two commands. All three have to be the same
    // text, which is checked by counting how often the first one occurs.
    QCOMPARE(told.size(), 3);
    for (const QString& message : told)
        QVERIFY2(message.contains(QDir::toNativeSeparators(folder) + QLatin1Char(' ')) &&
                     message.contains(QStringLiteral("Eliminarlo")),
                 qPrintable(message));
    QCOMPARE(told.count(told.first()), told.size());
    QCOMPARE(control<plat::ListView>(f, QStringLiteral("ListView1"))->itemCount(), 0);
    QCOMPARE(dialogs.count(), 0);
    QCOMPARE(doc.fx.printer.count(), 0);
}

// The document's data in a damaged file: lost, and said so instead of a
// silently empty preview; the file is made again for the next print.
void WindowTest::damagedDataIsNamed()
{
    Document doc;
    doc.fx.folder.addDeliveredScratch();
    QFile data(doc.fx.database());
    QVERIFY(data.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file exists and has a fair size, but its bytes form no database. This is a different
    // case from a missing file, which gives an empty preview without a message.
    data.write(QByteArray(8192, 'x'));
    data.close();
    QVERIFY(doc.start());
    QVERIFY(doc.fx.boxes.count() >= 1);
    const QString prompt = doc.fx.boxes.prompts().first();
    QVERIFY2(prompt.startsWith(QStringLiteral("Il file ") + doc.fx.database() +
                               QStringLiteral(" era danneggiato e il programma lo ha ricreato")) &&
                 prompt.endsWith(QStringLiteral("Ripetere la stampa.")),
             qPrintable(prompt));
    // The count runs against the file made again, so the header table can be queried there and
    // holds nothing.
    QCOMPARE(doc.fx.count(QStringLiteral("Fattura-Intestazione")), 0);
}

void WindowTest::closingEmptiesTablesAndKeepsPlacement()
{
    Document doc;
    Form1* f = doc.start();
    QVERIFY(f);
    f->resize(700, 500);
    QVERIFY(f->close());
    // Closing the window does not delete it on the spot. The events have to run first, and only
    // then is the pointer null and the outcome of the closing complete.
    plat::testing::settle();
    QVERIFY(doc.form.isNull());
    QCOMPARE(doc.fx.count(QStringLiteral("Fattura-Intestazione")), 0);
    QCOMPARE(doc.fx.count(QStringLiteral("Fattura-Dettagli")), 0);
    // Sizes are stored in twips. At 96 dots an inch a pixel is 1440 / 96 = 15 twips, so 700 pixels
    // are kept as 10500.
    QCOMPARE(plat::GetSetting(QStringLiteral("Stampiro"), QStringLiteral("Form1"), QStringLiteral("Width")),
             QStringLiteral("10500"));
    // The next run opens where this one closed.
    QVERIFY(doc.start());
    QCOMPARE(doc.form->size(), QSize(700, 500));
}

void WindowTest::printsEveryPageOncePerCopy_data()
{
    // The copies column is also the number of jobs the printer should end up with. It is 0 for the
    // cancelled and the refused print, although the refused one does ask for a copy.
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("copies");
    QTest::addColumn<bool>("refused");
    QTest::newRow("three copies") << false << 3 << false;
    QTest::newRow("one copy") << false << 1 << false;
    QTest::newRow("cancelled") << true << 0 << false;
    QTest::newRow("printer refuses the job") << false << 0 << true;
}

void WindowTest::printsEveryPageOncePerCopy()
{
    QFETCH(bool, cancel);
    QFETCH(int, copies);
    QFETCH(bool, refused);
    Document doc;
    Form1* f = doc.start();
    QVERIFY(f);
    doc.fx.printer.setRefuseJobs(refused);
    plat::testing::DialogRecorder dialogs;
    if (cancel) {
        dialogs.cancelNext();
    } else {
        plat::PrinterChoice choice;
        // The refused case has 0 in its row because no job may arrive, but the dialog still has to
        // ask for something, so at least one copy is requested.
        choice.copies = qMax(1, copies);
        dialogs.answerPrinter(choice);
    }
    f->findChild<QAction*>(QStringLiteral("Stampa"))->trigger();
    QCOMPARE(dialogs.count(), 1);
    // Each copy goes to the printer as a document of its own, with all its pages.
    QCOMPARE(doc.fx.printer.count(), copies);
    for (const plat::PrintDocument& d : doc.fx.printer.documents()) {
        QCOMPARE(d.pageCount(), 3);
        // Pages are held from 0, so pages[1] is the second one. The texts are joined first,
        // because a field may be drawn in several pieces.
        QVERIFY(d.pages[1].texts().join(QString()).contains(QStringLiteral("2 di 3")));
        QVERIFY(d.pages[2].texts().join(QString()).contains(QStringLiteral("C25")));
    }
    // A job the printer refused is reported, not passed over.
    QCOMPARE(doc.fx.boxes.prompts(),
             refused ? QStringList{QStringLiteral("Impossibile completare la stampa: la stampante non ha accettato il "
                                                  "documento.\nControllare che la stampante scelta sia accesa, "
                                                  "collegata e con la carta, poi premere di nuovo \"Stampa...\".")}
                     : QStringList{});
}

void WindowTest::exportsPdfPageByPage_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QStringList>("progress");
    // The percentage for page p, counted from 0, is p / (pages - 1): three pages give 0, 50 and
    // 100. A single page would divide by zero, so it shows "0 %" and nothing more.
    QTest::newRow("three pages") << 25 << 3 << QStringList{"0 %", "50 %", "100 %"};
    QTest::newRow("one page") << 5 << 1 << QStringList{"0 %"};
}

void WindowTest::exportsPdfPageByPage()
{
    QFETCH(int, rows);
    QFETCH(int, pageCount);
    QFETCH(QStringList, progress);
    Document doc(rows);
    Form1* f = doc.start();
    QVERIFY(f);
    QStringList shown;
    // The signal arrives while the export is still running, so what the function checks is the
    // state during the work and not after it.
    connect(f, &Form1::progressShown, this, [&](const QString& t) {
        shown << t;
        // Long work under way: the window takes no input but "Annulla".
        QVERIFY(plat::LongWork::current());
    });
    plat::testing::DialogRecorder dialogs;
    const QString path = doc.fx.folder.file(QStringLiteral("fattura.bmp"));  // the filter decides, not the name
    dialogs.answerSave(path, 1);
    f->findChild<QAction*>(QStringLiteral("Esporta"))->trigger();
    QCOMPARE(dialogs.last().filter, QStringLiteral("File PDF|*.pdf|Immagini bitmap (*.bmp)|*.bmp"));
    QCOMPARE(shown, progress);
    QVERIFY(f->isEnabled());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5).startsWith("%PDF"));
    const QString info = poppler(QStringLiteral("pdfinfo"), {path});
    // The skip comes after the progress, the file and its first bytes have been checked, so those
    // hold even where the tools are missing.
    if (info.isEmpty())
        QSKIP("poppler-utils not installed");
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pageCount))), qPrintable(info));
    const QString text = poppler(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    QVERIFY(text.contains(QStringLiteral("Rossi")));
    QVERIFY(text.contains(QStringLiteral("%1 di %1").arg(pageCount)));
}

void WindowTest::exportsBitmapOfShownPageAt150_data()
{
    QTest::addColumn<QString>("zoom");
    QTest::newRow("from 100 %") << "100%";
    QTest::newRow("already at 150 %") << "150%";
}

void WindowTest::exportsBitmapOfShownPageAt150()
{
    QFETCH(QString, zoom);
    Document doc;
    Form1* f = doc.start();
    QVERIFY(f);
    pick(f, QStringLiteral("CmbZoom"), zoom);
    pick(f, QStringLiteral("CmbPage"), QStringLiteral("2"));
    plat::testing::DialogRecorder dialogs;
    const QString path = doc.fx.folder.file(QStringLiteral("pagina.pdf"));
    dialogs.answerSave(path, 2);
    f->findChild<QAction*>(QStringLiteral("Esporta"))->trigger();
    // The name ends in .pdf but the second filter was chosen, so the content has to be a bitmap.
    // The reader's format tells what is really in the file.
    QImageReader reader(path);
    QCOMPARE(reader.format(), QByteArray("bmp"));
    const QImage image = reader.read();
    // The width is the same in both rows, since the page is drawn at 150 % for the file whatever
    // the zoom on screen.
    QCOMPARE(image.width(), 1125);
    QCOMPARE(control<QComboBox>(f, QStringLiteral("CmbZoom"))->currentText(), zoom);
    // The export must leave no trace in the window: zoom, sheet size and page are those from
    // before, also where the page had to be drawn larger for the file.
    QCOMPARE(f->sheet()->width(), zoom == QLatin1String("100%") ? 750 : 1125);
    QCOMPARE(control<QComboBox>(f, QStringLiteral("CmbPage"))->currentIndex(), 1);
    QVERIFY(f->sheet()->isVisible());
    // Something was drawn on it: not all white.
    bool ink = false;
    // One pixel in three is looked at in each direction, and both loops end at the first one that
    // is not white.
    for (int y = 0; y < image.height() && !ink; y += 3)
        for (int x = 0; x < image.width() && !ink; x += 3)
            ink = image.pixelColor(x, y) != QColor(Qt::white);
    QVERIFY(ink);
}

void WindowTest::pdfThatCannotBeWrittenIsReported_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("reason");
    // The folder "manca" is never created, so the save has to fail on its own account, with no
    // write fault involved.
    QTest::newRow("missing folder") << "Esporta" << "manca/x.pdf" << false
                                    << "la cartella non esiste: scegliere un'altra cartella";
    QTest::newRow("full disk") << "Esporta" << "x.pdf" << true << "spazio su disco esaurito: liberare spazio e riprovare";
    QTest::newRow("printed to a file, full disk")
        << "Stampa" << "x.pdf" << true << "spazio su disco esaurito: liberare spazio e riprovare";
}

// The message says why, as every file the suite writes; an older file of
// that name stays as it was. The work's bar and "Annulla" are gone before
// the message shows.
void WindowTest::pdfThatCannotBeWrittenIsReported()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);
    Document doc;
    Form1* f = doc.start(QStringLiteral("Fattura 12"));
    QVERIFY(f);
    plat::testing::DialogRecorder dialogs;
    const QString path = doc.fx.folder.file(file);
    // The older file is there only in the full disk rows. It makes the export ask before
    // replacing, and its content shows afterwards whether the failed write touched it.
    if (fullDisk)
        plat::testing::writeBytes(path, "vecchio");
    const bool exporting = command == QLatin1String("Esporta");
    if (exporting) {
        dialogs.answerSave(path, 1);
    } else {
        plat::PrinterChoice toFile;
        toFile.outputFileName = path;
        dialogs.answerPrinter(toFile);
    }
    // What showed of long work while each message was up.
    QStringList barsUnderMessage;
    // Declared ahead of the assignment because the function both replaces this handler and calls
    // it. Passing each call on keeps the fixture's record of messages complete.
    plat::MsgBoxHandler recorder;
    recorder = plat::setMsgBoxHandler([&](const plat::MsgBoxCall& call) {
        // Two signs are looked at, bars still drawn and work still registered, since either of
        // them alone could outlast the job.
        if (!plat::testing::workBarsShown(f).isEmpty() || plat::LongWork::current())
            barsUnderMessage << call.prompt;
        return recorder(call);
    });
    const auto previous = plat::setWriteFault([fullDisk](const QString&) { return fullDisk ? qint64(100) : -1; });
    {
        // With no delay before the bar appears, even this short job shows one. At normal timing
        // the job could end before any bar came up, and the check that none is left under the
        // message would prove nothing.
        BarAtOnce quick;
        press(f, command);
    }
    // The write fault and the message handler apply to the whole program, so both are put back
    // before the checks, any of which may end the test early.
    plat::setWriteFault(previous);
    plat::setMsgBoxHandler(recorder);
    // Over an older file, the user said to replace it.
    QStringList told{QStringLiteral("Impossibile salvare il file x.pdf: ") + reason + QLatin1Char('.')};
    // The question comes before anything is written, hence its place at the front. A print to a
    // file gives only the failure, because its file name comes from the printer choice and the
    // program does not ask again.
    if (fullDisk && exporting)
        told.prepend(QStringLiteral("Il file «x.pdf» esiste già. Sostituirlo?"));
    QCOMPARE(doc.fx.boxes.prompts(), told);
    QCOMPARE(doc.fx.boxes.last().title, QStringLiteral("Fattura 12"));
    QCOMPARE(barsUnderMessage, QStringList());
    QVERIFY(f->isEnabled());
    QVERIFY(plat::testing::workBarsShown(f).isEmpty());
    if (fullDisk) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("vecchio"));
    } else {
        QVERIFY(!QFile::exists(path));
    }
}

void WindowTest::longExportShowsProgressAndStops_data()
{
    QTest::addColumn<int>("stopAt");      // thousandths of the bar; 0: not stopped
    QTest::addColumn<QString>("reached"); // the percentage the pages' drawing came to
    QTest::newRow("whole") << 0 << "100 %";
    QTest::newRow("stopped while the pages are drawn") << 200 << "";
    // The two stops lie in different phases. At 200 thousandths pages are still being drawn and
    // the label has not come to 100 %; at 600 the drawing is finished, the label stands at "100 %"
    // and the file is being written.
    QTest::newRow("stopped while the file is written") << 600 << "100 %";
}

// A long export shows its bar with "Annulla" at the window's foot and the
// window goes on painting its percentage; "Annulla" writes nothing, keeps
// an older file of that name as it was and says nothing.
void WindowTest::longExportShowsProgressAndStops()
{
    QFETCH(int, stopAt);
    QFETCH(QString, reached);
    // 400 rows at 10 a page make 40 pages, enough steps for the timer to catch the bar on its way.
    Document doc(400);
    Form1* f = doc.start();
    QVERIFY(f);
    QCOMPARE(f->pageCount(), 40);
    const QString path = doc.fx.folder.file(QStringLiteral("fattura.pdf"));
    plat::testing::writeBytes(path, "vecchio");
    plat::testing::DialogRecorder dialogs;
    dialogs.answerSave(path, 1);
    auto* percent = control<QLabel>(f, QStringLiteral("Label5"));
    QStringList shown;
    int painted = 0;
    bool seen = false, footed = false;
    auto* paints = new plat::testing::PaintCounter(percent);
    connect(f, &Form1::progressShown, this, [&](const QString& t) {
        shown << t;
        // The count is taken at each progress signal, so the last value kept is from before the
        // last page was done. Paints that come after the job do not enter into it.
        painted = paints->paints();
    });
    {
        BarAtOnce quick;
        // A stop of 0 becomes 2000, beyond the end of the bar, so the whole export runs under the
        // same watch without being stopped.
        AnnullaAt annulla(f, stopAt > 0 ? stopAt : 2000);
        press(f, QStringLiteral("Esporta"));
        // Both results are copied out because the watcher ends with this block. It goes before
        // BarAtOnce does, so no timer is left when the normal timing returns.
        seen = annulla.seen;
        footed = annulla.footed;
    }
    // Painted while the pages were drawn, not only at the end.
    QVERIFY2(painted > 5, qPrintable(QString::number(painted)));
    // Only the question before the older file is replaced.
    QCOMPARE(doc.fx.boxes.prompts(), QStringList{QStringLiteral("Il file «fattura.pdf» esiste già. Sostituirlo?")});
    QVERIFY(!f->findChild<QWidget*>(QStringLiteral("LongWork")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    if (stopAt == 0) {
        QVERIFY(!seen);
        QVERIFY(bytes.startsWith("%PDF"));
        QCOMPARE(shown.last(), reached);
        return;
    }
    QVERIFY(seen);
    QVERIFY(footed);
    QCOMPARE(bytes, QByteArray("vecchio"));
    // Stopped early, the drawing may have come to any percentage but the last. The exact figure
    // depends on timing and is not checked.
    if (reached.isEmpty())
        QVERIFY2(shown.last() != QLatin1String("100 %"), qPrintable(shown.join(QLatin1Char(','))));
    else
        QCOMPARE(shown.last(), reached);
    // The pattern would also find a partly written file left beside the target under a similar
    // name; the older file has to be the only match.
    QCOMPARE(QDir(doc.fx.folder.path()).entryList({QStringLiteral("fattura*")}, QDir::Files),
             QStringList{QStringLiteral("fattura.pdf")});
    // The window answers again: the next export writes the whole file.
    dialogs.answerSave(path, 1);
    press(f, QStringLiteral("Esporta"));
    // The older content is 7 bytes long, so a size over 1000 can only come from the new export.
    QVERIFY(QFileInfo(path).size() > 1000);
}

// A long print on paper stopped with "Annulla" sends nothing of the copy
// under way and is no failure to report.
void WindowTest::longPrintStopsWithNothingSent()
{
    Document doc(400);
    Form1* f = doc.start();
    QVERIFY(f);
    plat::testing::DialogRecorder dialogs;
    plat::PrinterChoice choice;
    dialogs.answerPrinter(choice);
    {
        BarAtOnce quick;
        // The stop at 200 thousandths falls into the drawing of the pages. Whether the bar was
        // seen is checked inside the block, while the watcher still exists.
        AnnullaAt annulla(f, 200);
        press(f, QStringLiteral("Stampa"));
        QVERIFY(annulla.seen);
    }
    QCOMPARE(doc.fx.printer.count(), 0);
    QVERIFY(doc.fx.boxes.prompts().isEmpty());
    // The next print sends every page.
    dialogs.answerPrinter(choice);
    press(f, QStringLiteral("Stampa"));
    QCOMPARE(doc.fx.printer.count(), 1);
    // The stopped job must leave nothing behind that shortens the next one: 400 rows at 10 a page
    // are 40 pages again.
    QCOMPARE(doc.fx.printer.documents().last().pageCount(), 40);
}

void WindowTest::printSystemIsAskedOnlyForPaper_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("one page") << 5;
    QTest::newRow("twenty pages") << 200;
}

// A print server may be slow or gone: opening, paging and exporting never
// ask the print system; printing on paper asks it once, copies included.
void WindowTest::printSystemIsAskedOnlyForPaper()
{
    QFETCH(int, rows);
    Document doc(rows);
    // The recorder is in place before the window opens, so a lookup made while opening counts as
    // well.
    plat::testing::PrintSystemRecorder system;
    Form1* f = doc.start();
    QVERIFY(f);
    // Whole number division rounded up: (5 + 9) / 10 is 1 and (200 + 9) / 10 is 20.
    QCOMPARE(f->pageCount(), (rows + 9) / 10);
    pick(f, QStringLiteral("CmbPage"), QString::number(f->pageCount()));
    plat::testing::DialogRecorder dialogs;
    const QString pdf = doc.fx.folder.file(QStringLiteral("fattura.pdf"));
    dialogs.answerSave(pdf, 1);
    press(f, QStringLiteral("Esporta"));
    QVERIFY(QFileInfo(pdf).size() > 0);
    const QString bmp = doc.fx.folder.file(QStringLiteral("fattura.bmp"));
    dialogs.answerSave(bmp, 2);
    press(f, QStringLiteral("Esporta"));
    QVERIFY(QFileInfo(bmp).size() > 0);
    // Checked before the print, since from there on one lookup is allowed.
    QCOMPARE(system.lookups(), 0);

    plat::PrinterChoice three;
    three.printerName = QStringLiteral("Ufficio");
    three.copies = 3;
    dialogs.answerPrinter(three);
    press(f, QStringLiteral("Stampa"));
    // The printer is looked up once for the job and not once a copy, though the three copies
    // arrive as three documents.
    QCOMPARE(system.lookups(), 1);
    QCOMPARE(system.count(), 3);
    QCOMPARE(system.documents().last().pageCount(), f->pageCount());
    QVERIFY(doc.fx.boxes.prompts().isEmpty());
}

void WindowTest::paperKeepsThePagesProportions_data()
{
    // QMarginsF takes left, top, right and bottom. The rows are chosen so that the area differs
    // from the preview's page in width, in height or in both.
    QTest::addColumn<QMarginsF>("border"); // the printer's unprintable border, twips
    QTest::newRow("wider than the preview's page") << QMarginsF(0, 360, 0, 360);
    QTest::newRow("narrower and shorter") << QMarginsF(1134, 567, 1134, 1701);
    QTest::newRow("shorter only") << QMarginsF(360, 1134, 360, 1134);
}

// A printer whose printable area has other proportions than the page the
// preview shows: the page is scaled alike both ways into it, so every box
// keeps its shape and nothing passes the printable area.
void WindowTest::paperKeepsThePagesProportions()
{
    QFETCH(QMarginsF, border);
    Document doc;
    Form1* f = doc.start();
    QVERIFY(f);
    plat::testing::DialogRecorder dialogs;
    // On a printer of the preview's own sheet: the page as previewed.
    dialogs.answerPrinter(plat::PrinterChoice{});
    press(f, QStringLiteral("Stampa"));
    QCOMPARE(doc.fx.printer.count(), 1);
    // This first print is the yardstick: its lines, taken at the page's own size, are what the
    // second printer's lines are measured against.
    const plat::PrintDocument previewed = doc.fx.printer.last();
    const QSizeF page = previewed.setup.printableTwips();

    plat::PageSetup setup;
    setup.margins = border;
    // From here on this recorder receives the jobs in place of the fixture's, with a printable
    // area cut down by the borders of the row.
    plat::testing::PrinterRecorder other(setup);
    dialogs.answerPrinter(plat::PrinterChoice{});
    press(f, QStringLiteral("Stampa"));
    QCOMPARE(other.count(), 1);
    const plat::PrintDocument printed = other.last();
    QCOMPARE(printed.pageCount(), previewed.pageCount());
    const QSizeF area = setup.printableTwips();
    // The smaller ratio is used for both directions, so the page fits each way and keeps its
    // shape. For instance, a page of 10000 by 15000 in an area of 9000 by 12000 has the ratios 0.9
    // and 0.8 and is drawn at 0.8.
    const double scale = std::min(area.width() / page.width(), area.height() / page.height());
    // A device dot and the rounding of a scaled one.
    const double dot = 3 * plat::kTwipsPerInch / setup.dpi;
    for (int p = 0; p < printed.pageCount(); ++p) {
        const QList<plat::PrintItem> lines = printed.pages[p].itemsOf(plat::PrintItem::Line);
        const QList<plat::PrintItem> shown = previewed.pages[p].itemsOf(plat::PrintItem::Line);
        QCOMPARE(lines.size(), shown.size());
        // Without any lines the loop below would compare nothing and pass.
        QVERIFY(!lines.isEmpty());
        // Lines are paired by their place in the list, which works because both prints draw the
        // same page in the same order.
        for (int i = 0; i < lines.size(); ++i)
            for (const auto& [at, was] : {std::pair{lines[i].from(), shown[i].from()}, std::pair{lines[i].to(), shown[i].to()}})
                QVERIFY2(std::fabs(at.x() - was.x() * scale) <= dot && std::fabs(at.y() - was.y() * scale) <= dot,
                         qPrintable(QString("page %1 line %2: %3, %4 for %5, %6 x %7")
                                        .arg(p + 1).arg(i).arg(at.x()).arg(at.y()).arg(was.x()).arg(was.y()).arg(scale)));
        for (const plat::PrintItem& item : printed.pages[p].items) {
            // A rectangle may have been recorded with a negative width or height, for instance for
            // a line drawn towards the left. Normalizing it makes left and top the smaller sides
            // before they are compared with the area.
            const QRectF r = item.rect.normalized();
            QVERIFY2(r.left() >= -dot && r.top() >= -dot && r.right() <= area.width() + dot
                         && r.bottom() <= area.height() + dot,
                     qPrintable(QString("\"%1\" passes the printable area").arg(item.text)));
        }
    }
}

// "Stampa..." to a file with copies: the file holds every copy, written
// once, and no printer is needed for it.
void WindowTest::printToFileWritesEveryCopy()
{
    Document doc;
    Form1* f = doc.start();
    QVERIFY(f);
    plat::testing::DialogRecorder dialogs;
    plat::PrinterChoice toFile;
    toFile.copies = 3;
    toFile.outputFileName = doc.fx.folder.file(QStringLiteral("copie.pdf"));
    dialogs.answerPrinter(toFile);
    press(f, QStringLiteral("Stampa"));
    QVERIFY(doc.fx.boxes.prompts().isEmpty());
    QCOMPARE(doc.fx.printer.count(), 0);
    const QString text = poppler(QStringLiteral("pdftotext"), {toFile.outputFileName, QStringLiteral("-")});
    if (text.isEmpty())
        QSKIP("poppler-utils not installed");
    // Three copies of a three-page document, in order.
    QCOMPARE(text.count(QStringLiteral("3 di 3")), 3);
    QCOMPARE(text.count(QStringLiteral("Rossi")), 9);
    const QString info = poppler(QStringLiteral("pdfinfo"), {toFile.outputFileName});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+9\\n"))), qPrintable(info));
}

void WindowTest::templateWithoutFieldsSaysSo_data()
{
    QTest::addColumn<bool>("hiddenFields");
    QTest::addColumn<QString>("message");
    QTest::newRow("no fields") << false
                               << "Il modello \"c.tvr\" non contiene campi: non c'è nulla da stampare. Scegliere "
                                  "un altro modello dall'elenco, oppure crearne uno con \"Gestione stampa\".";
    QTest::newRow("every field hidden")
        << true
        << "Nel modello \"c.tvr\" nessun campo è visibile: non c'è nulla da stampare. Rendere visibili i campi "
           "con \"Gestione stampa\", oppure scegliere un altro modello dall'elenco.";
}

// A template that prints nothing is named with what to do, for the
// export and the print alike, and no file is written.
void WindowTest::templateWithoutFieldsSaysSo()
{
    QFETCH(bool, hiddenFields);
    QFETCH(QString, message);
    Document doc;
    report::Template empty;
    // The type has to match the document's, or the template would be refused as one for another
    // document and never get as far as the check for fields.
    empty.Header.ModelName = doc.fx.type();
    if (hiddenFields) {
        empty = doc.fx.standardTemplate(10);
        // Fields are numbered from 1 up to and including count().
        for (int i = 1; i <= empty.count(); ++i)
            empty.Fields[i].Visible = 0;
    }
    doc.fx.writeTemplate(QStringLiteral("c.tvr"), empty);
    Form1* f = doc.start();
    QVERIFY(f);
    plat::testing::pickRow(control<plat::ListView>(f, QStringLiteral("ListView1")), 3);
    // Choosing such a template is allowed without a word; the message belongs to the two commands
    // below.
    QVERIFY(doc.fx.boxes.prompts().isEmpty());
    plat::testing::DialogRecorder dialogs;
    const QString pdf = doc.fx.folder.file(QStringLiteral("vuoto.pdf"));
    // An answer is ready in case the save dialog opens. The dialog count of 0 further down shows
    // that it was never asked for, so the check for fields comes before the dialog.
    dialogs.answerSave(pdf, 1);
    press(f, QStringLiteral("Esporta"));
    press(f, QStringLiteral("Stampa"));
    QCOMPARE(doc.fx.boxes.prompts(), (QStringList{message, message}));
    QCOMPARE(doc.fx.boxes.last().title, QStringLiteral("Stampiro"));
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(doc.fx.printer.count(), 0);
}

void WindowTest::otherFolderWithoutTemplates()
{
    Document doc;
    Form1* f = doc.start();
    QVERIFY(f);
    QTemporaryDir empty;
    plat::testing::DialogRecorder dialogs;
    dialogs.answerText(empty.path());
    plat::testing::click(f, QStringLiteral("Command1"));
    QCOMPARE(dialogs.last().title, QStringLiteral("Nuovo percorso"));
    QCOMPARE(control<plat::ListView>(f, QStringLiteral("ListView1"))->itemCount(), 0);
    QCOMPARE(control<QLineEdit>(f, QStringLiteral("Label2"))->text(), empty.path() + QStringLiteral("/"));
    // An empty list does not unload the template in use: a.tvr stays on show with its three pages,
    // even though the folder now named does not hold it.
    QCOMPARE(label(f, QStringLiteral("PCount")), QStringLiteral("di 3"));
    // Cancelling the folder browser changes nothing.
    dialogs.cancelNext();
    plat::testing::click(f, QStringLiteral("Command1"));
    QCOMPARE(control<QLineEdit>(f, QStringLiteral("Label2"))->text(), empty.path() + QStringLiteral("/"));
}

void WindowTest::oneJobAtATime_data()
{
    QTest::addColumn<QString>("job");
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("a print to a file inside an export") << "Esporta" << "Stampa";
    QTest::newRow("an export inside a print on paper") << "Stampa" << "Esporta";
}

// While one job draws its pages, every action of the window is off: the
// other command, triggered all the same, starts nothing; the sheet drawn
// again meanwhile takes nothing from the job's pages. Afterwards every
// action is back and the job's document is whole.
void WindowTest::oneJobAtATime()
{
    QFETCH(QString, job);
    QFETCH(QString, meanwhile);
    // 200 rows give 20 pages, so the step hook finds the job well under way and many pages still
    // to come.
    Document doc(200);
    Form1* f = doc.start();
    QVERIFY(f);
    QCOMPARE(f->pageCount(), 20);
    // The states are noted before the job, because some actions may be off at rest. Afterwards
    // each must be as it was, which is stricter than checking that all are on.
    const QList<QAction*> actions = f->findChildren<QAction*>();
    QList<bool> enabled;
    for (QAction* a : actions)
        enabled << a->isEnabled();
    QVERIFY(f->findChild<QAction*>(QStringLiteral("Stampa"))->isEnabled());
    const QString pdf = doc.fx.folder.file(QStringLiteral("fattura.pdf"));
    plat::testing::DialogRecorder dialogs;
    plat::PrinterChoice toFile;
    toFile.outputFileName = doc.fx.folder.file(QStringLiteral("intrusa.pdf"));
    if (job == QLatin1String("Esporta")) {
        dialogs.answerSave(pdf, 1);
        // An answer for the second command is prepared too. If that command did start, it would
        // find its dialog answered and write "intrusa.pdf", and the checks on the dialogs and on
        // that file would show it.
        dialogs.answerPrinter(toFile);
    } else {
        dialogs.answerPrinter(plat::PrinterChoice{});
        dialogs.answerSave(doc.fx.folder.file(QStringLiteral("intrusa.pdf")), 1);
    }
    QStringList stillOn;
    bool probed = false;
    plat::LongWork::setStepHook([&](plat::LongWork& work) {
        // The probe waits for a step at which the work has a text to show, and runs only once.
        if (probed || work.text().isEmpty())
            return;
        // Set before the commands below, since they might bring on further steps and so call this
        // function again from within itself.
        probed = true;
        QVERIFY(f->busy());
        // Qt adds actions of its own, such as those that toggle a toolbar; actions without a name
        // are left out of the list.
        for (QAction* a : f->findChildren<QAction*>())
            if (a->isEnabled() && !a->objectName().isEmpty())
                stillOn << a->objectName();
        QVERIFY(!f->menuBar()->actions().first()->isEnabled());  // "File"
        // trigger() does nothing on a disabled QAction, so this call stays without effect as long
        // as the window has switched its actions off.
        f->findChild<QAction*>(meanwhile)->trigger();
        f->RefreshSheet();
    });
    press(f, job);
    // The hook refers to variables of this function and is taken out as soon as the job is over.
    plat::LongWork::setStepHook({});
    // Without this check the test would pass even if the hook had never run, as the list of
    // actions left on would then be empty as well.
    QVERIFY(probed);
    QCOMPARE(stillOn, QStringList());
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(!QFile::exists(toFile.outputFileName));
    QVERIFY(!f->busy());
    for (int i = 0; i < actions.size(); ++i)
        QCOMPARE(actions[i]->isEnabled(), enabled[i]);
    QVERIFY(doc.fx.boxes.prompts().isEmpty());
    if (job == QLatin1String("Stampa")) {
        QCOMPARE(doc.fx.printer.count(), 1);
        const plat::PrintDocument& d = doc.fx.printer.documents().last();
        QCOMPARE(d.pageCount(), 20);
        // pages[19] is the twentieth page, with rows C191 to C200. A redraw in the middle of the
        // job that upset the job's place in the data would show here.
        QVERIFY(d.pages[19].texts().join(QString()).contains(QStringLiteral("C200")));
        QVERIFY(d.pages[19].texts().join(QString()).contains(QStringLiteral("20 di 20")));
        return;
    }
    QCOMPARE(doc.fx.printer.count(), 0);
    const QString text = poppler(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (text.isEmpty())
        QSKIP("poppler-utils not installed");
    for (int page = 1; page <= 20; ++page)
        QVERIFY2(text.contains(QStringLiteral("%1 di 20").arg(page)), qPrintable(QString::number(page)));
    QVERIFY(text.contains(QStringLiteral("C200")));
}

void WindowTest::closedUnderItsQuestion_data()
{
    // The two ways differ in what is still running when the window is closed. After a click, the
    // tool button's own mouse handling has yet to return, so the button, too, must not be deleted
    // too early.
    QTest::addColumn<bool>("clicked");
    QTest::newRow("action triggered") << false;
    QTest::newRow("tool button clicked") << true;
}

// The window is closed while the question before a file is replaced is
// up, and its loop runs the events; then the user answers "Sì". The
// window stays whole until the export has returned, exports nothing and
// goes right after.
void WindowTest::closedUnderItsQuestion()
{
    QFETCH(bool, clicked);
    Document doc;
    Form1* f = doc.start();
    QVERIFY(f);
    const QString path = doc.fx.folder.file(QStringLiteral("fattura.pdf"));
    plat::testing::writeBytes(path, "vecchio");
    plat::testing::DialogRecorder dialogs;
    dialogs.answerSave(path, 1);
    int asked = 0;
    bool whole = false;
    const plat::MsgBoxHandler previous = plat::setMsgBoxHandler([&](const plat::MsgBoxCall&) {
        ++asked;
        // The result tells whether the window still existed after the events had run under the
        // open question; it is kept and checked once the export has returned.
        whole = plat::testing::closeUnderModal(doc.form);
        // The answer is yes, so the older file survives only if the export notices the closing and
        // not because the user declined.
        return int(plat::vbYes);
    });
    if (clicked)
        press(f, QStringLiteral("Esporta"));
    else
        f->findChild<QAction*>(QStringLiteral("Esporta"))->trigger();
    plat::setMsgBoxHandler(previous);
    QCOMPARE(asked, 1);
    QVERIFY(whole);
    // The deletion waits until the command has returned and events run again, so the pointer is
    // looked at only after this call.
    plat::testing::settle();
    QVERIFY(doc.form.isNull());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("vecchio"));
}

// Guarded as the previewer is, in the part the run names.
int main(int argc, char** argv)
{
    plat::GuardedApplication app(argc, argv);
    // Fixes the scale at 96 dots an inch, so that pixel sizes and the twips stored in the settings
    // do not depend on the screen the tests run on.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    WindowTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return plat::testing::runPart(&test, argc, argv);
}
#include "tst_window.moc"
