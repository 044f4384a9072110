#include "platform/printing/DataReport.h"
#include "platform/work/LongWork.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/LongWorkSteps.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrintSystemRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTimer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace plat;
using plat::testing::DialogRecorder;
using plat::testing::ModalDriver;
using plat::testing::pdfPageCount;
using plat::testing::TestFolder;
using plat::testing::workBarsShown;

namespace {

void scratchSql(const TestFolder& folder, const QString& sql)
{
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(folder.scratchDatabase().toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const QString text = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(text));
}

// The scratch table as the framework builds it: text columns named as the
// fields, one row per record.
void fillTmp(const TestFolder& folder, int rows)
{
    QString sql = QStringLiteral("BEGIN; CREATE TABLE Tmp ([Codice] varchar (255),[Ragione sociale] varchar (255),"
                                 "[Località] varchar (255),[Note] varchar (255) );");
    const QStringList names{"Rossi & C. s.r.l.", "Bar dell'Angolo"};
    for (int i = 0; i < rows; ++i) {
        const QString name = i < names.size() ? names[i] : QStringLiteral("Cliente %1").arg(i + 1);
        sql += QStringLiteral("INSERT INTO Tmp ([Codice],[Ragione sociale],[Località],[Note] ) "
                              "VALUES ('CL%1','%2','L''Aquila','' );")
                   .arg(i + 1, 5, 10, QLatin1Char('0'))
                   .arg(QString(name).replace(QLatin1Char('\''), QStringLiteral("''")));
    }
    scratchSql(folder, sql + QStringLiteral("COMMIT;"));
}

// A person list laid out as the registries print it.
DataReport personList()
{
    DataReport r(QStringLiteral("DataReport1"));
    auto& header = r.addSection(ReportSection::ReportHeader, QStringLiteral("IntestazioneReport"), 990);
    header.addLabel(QStringLiteral("Label39"), 0, 0, 3515, 570, QStringLiteral("Titolo")).font.setPointSize(24);
    header.addLabel(QStringLiteral("Label40"), 6236, 113, 1710, 330, QStringLiteral("Data"));
    r.addSection(ReportSection::PageHeader, QStringLiteral("IntestazionePagina"), 360);
    auto& detail = r.addSection(ReportSection::Detail, QStringLiteral("Command1_Dettaglio"), 2295);
    detail.addShape(QStringLiteral("Shape1"), 0, 113, 8617, 105).fillColor = QColor(0xC0, 0xC0, 0xC0);
    detail.addLine(QStringLiteral("Line1"), 3969, 227, 3969, 227 + 2041);
    detail.addLabel(QStringLiteral("Label1"), 34, 227, 1335, 240, QStringLiteral("Codice:"));
    detail.addTextBox(QStringLiteral("Text1"), 1474, 227, 2948, 240, QStringLiteral("Codice"));
    detail.addLabel(QStringLiteral("Label2"), 34, 454, 1335, 240, QStringLiteral("Ragione sociale:"));
    detail.addTextBox(QStringLiteral("Text2"), 1474, 454, 2948, 240, QStringLiteral("Ragione sociale"));
    detail.addLabel(QStringLiteral("Label3"), 34, 1820, 1335, 240, QStringLiteral("Località:"));
    detail.addTextBox(QStringLiteral("Text3"), 1474, 1820, 2948, 240, QStringLiteral("località"));
    auto& footer = r.addSection(ReportSection::PageFooter, QStringLiteral("PièDiPaginaPagina"), 360);
    footer.addLabel(QStringLiteral("Pagina"), 0, 0, 3000, 240, QStringLiteral("Pagina %p di %P"));
    r.addSection(ReportSection::ReportFooter, QStringLiteral("PièDiPaginaReport"), 360)
        .addLabel(QStringLiteral("Fine"), 0, 0, 3000, 240, QStringLiteral("Fine elenco"));
    return r;
}

// The footer numbers the pages without their count: the preview comes up
// at once, the rest laid out into it.
void withoutPageCount(DataReport& report)
{
    report.control(QStringLiteral("Pagina"))->setCaption(QStringLiteral("Pagina %p"));
}

// Long work shown at once and given its window's events at every step.
struct EveryStep {
    std::pair<int, int> old = setLongWorkTiming(0, 0);
    ~EveryStep() { setLongWorkTiming(old.first, old.second); }
};

enum class Where { Anywhere, Owner, Preview };

// Does what to the window of the first long work seen under this text
// (in a preview or not), from an event that arrives while it runs, as a
// user's input would.
class DuringWork : public QObject {
public:
    using Act = std::function<void(QWidget* window, QWidget* annulla)>;
    DuringWork(QString text, Where where, Act act)
        : m_text(std::move(text))
        , m_where(where)
        , m_act(std::move(act))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { look(); });
        m_timer.start(0);
    }
    bool acted() const { return m_acted; }

private:
    void look()
    {
        LongWork* work = LongWork::current();
        if (m_acted || !work || !work->panel())
            return;
        QWidget* window = work->panel()->parentWidget();
        const bool inPreview = qobject_cast<ReportPreview*>(window) != nullptr;
        if (work->panel()->findChild<QLabel*>(QStringLiteral("LongWorkText"))->text() != m_text ||
            (m_where == Where::Owner && inPreview) || (m_where == Where::Preview && !inPreview))
            return;
        m_acted = true;
        m_act(window, work->panel()->findChild<QWidget*>(QStringLiteral("LongWorkAnnulla")));
    }
    QTimer m_timer;
    QString m_text;
    Where m_where;
    Act m_act;
    bool m_acted = false;
};

// The window a print is asked from.
struct Owner {
    QWidget form;
    Owner()
    {
        form.resize(500, 400);
        form.show();
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
};

QList<ReportPreview*> openPreviews()
{
    QList<ReportPreview*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* preview = qobject_cast<ReportPreview*>(w))
            out << preview;
    return out;
}

} // namespace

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
        r.section(QStringLiteral("Command1_Dettaglio"))->control(QStringLiteral("Shape1"))->setWidth(9026);
        r.control(QStringLiteral("label39"))->setCaption(QStringLiteral("Elenco clienti"));
        r.section(1)->control(QStringLiteral("Label40"))->setCaption(QStringLiteral("14/12/2026"));

        const PrintDocument doc = r.document();
        QCOMPARE(doc.pageCount(), 1);
        const PrintPage& page = doc.pages.first();
        // Sheet twips less the device's unprintable quarter inch.
        const double dx = 1440 - 360, dy = 1440 - 360;
        const PrintItem* title = page.findText(QStringLiteral("Elenco clienti"));
        QVERIFY(title);
        QCOMPARE(title->rect, QRectF(dx, dy, 3515, 570));
        QCOMPARE(title->font.pointSize(), 24);
        QCOMPARE(page.findText(QStringLiteral("14/12/2026"))->rect.topLeft(), QPointF(dx + 6236, dy + 113));

        const double firstDetail = 1440 + 990 + 360;  // below both headers
        const PrintItem* name1 = page.findText(QStringLiteral("Rossi & C. s.r.l."));
        QVERIFY(name1);
        QCOMPARE(name1->rect, QRectF(dx + 1474, firstDetail - 360 + 454, 2948, 240));
        QCOMPARE(name1->font.pointSizeF(), 8.25);
        const PrintItem* name2 = page.findText(QStringLiteral("Bar dell'Angolo"));
        QVERIFY(name2);
        QCOMPARE(name2->rect.top(), name1->rect.top() + 2295);
        QCOMPARE(page.texts().count(QStringLiteral("L'Aquila")), 2);
        QCOMPARE(page.texts().count(QStringLiteral("Codice:")), 2);
        QVERIFY(page.findText(QStringLiteral("CL00002")));

        const QList<PrintItem> boxes = page.itemsOf(PrintItem::Box);
        QVERIFY(!boxes.isEmpty());
        QVERIFY(boxes.first().filled);
        QCOMPARE(boxes.first().color, QColor(0xC0, 0xC0, 0xC0));
        QCOMPARE(boxes.first().rect, QRectF(dx, firstDetail - 360 + 113, 9026, 105));
        const PrintItem line = page.itemsOf(PrintItem::Line).first();
        QCOMPARE(line.from(), QPointF(dx + 3969, firstDetail - 360 + 227));
        QCOMPARE(line.to(), QPointF(dx + 3969, firstDetail - 360 + 227 + 2041));

        // The page footer sits at the bottom margin, the report footer after the rows.
        QCOMPARE(page.findText(QStringLiteral("Pagina 1 di 1"))->rect.top(), 16838 - 1440 - 360 - 360.0);
        QCOMPARE(page.findText(QStringLiteral("Fine elenco"))->rect.top(), firstDetail + 2 * 2295 - 360);
    }

    void pagination_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("rowsOnFirstPage");
        // A4: rows from 2790 (page 1) or 1800 down to the footer at 15038.
        QTest::newRow("no rows") << 0 << 1 << 0;
        QTest::newRow("first page full") << 5 << 1 << 5;
        QTest::newRow("one row more") << 6 << 2 << 5;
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
        const QList<ReportPageLayout> layout = r.layout(16838);
        QCOMPARE(layout.size(), pages);
        const int detail = 2, pageHeader = 1, pageFooter = 3, reportHeader = 0, reportFooter = 4;
        int seen = 0;
        for (int p = 0; p < layout.size(); ++p) {
            int onPage = 0;
            bool header = false, footer = false;
            for (const PlacedSection& s : layout[p]) {
                if (s.section == detail) {
                    QCOMPARE(s.row, seen++);
                    ++onPage;
                    QVERIFY(s.top + 2295 <= 15038);
                }
                header |= s.section == pageHeader;
                if (s.section == pageFooter) {
                    footer = true;
                    QCOMPARE(s.top, 15038.0);
                }
                QCOMPARE(s.section == reportHeader, p == 0 && s.top == 1440);
                if (s.section == reportFooter)
                    QCOMPARE(p, layout.size() - 1);
            }
            QVERIFY(header && footer);
            if (p == 0)
                QCOMPARE(onPage, rowsOnFirstPage);
        }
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
        QVERIFY(doc.pages[39].findText(QStringLiteral("Pagina 40 di 40")));
        QVERIFY(doc.pages[39].findText(QStringLiteral("Cliente 200")));
        QVERIFY(doc.pages[39].findText(QStringLiteral("Fine elenco")));
        QVERIFY(!doc.pages[1].findText(QStringLiteral("Titolo")));
    }

    void captionCodes_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("printed");
        QTest::newRow("plain") << "Ricarico %:" << "Ricarico %:";
        QTest::newRow("pages") << "%p/%P" << "1/1";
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
        QCOMPARE(QString(item.text).replace(QLatin1Char('\n'), QLatin1Char(' ')), caption);
        QCOMPARE(item.font.pointSizeF() < 10, smaller);
        QVERIFY(item.font.pointSizeF() >= kLeastPrintSize);
        // Too wide at the least size: on more lines, each within the box.
        QCOMPARE(item.text.contains(QLatin1Char('\n')), item.font.pointSizeF() == kLeastPrintSize);
        for (const QString& line : item.text.split(QLatin1Char('\n')))
            QVERIFY(twipsTextWidth(item.font, line) <= width);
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
        detail.addTextBox("Accanto", 2000, 300, 1500, 240, "nome");
        const QString longName = QStringLiteral("Maria Giovanna Dell'Annunziata Santangelo di San Giovanni");
        r.setData({"nome"}, {{longName}, {"Rossi"}});
        const PrintPage page = r.document().pages.first();
        const PrintItem* name = nullptr;
        QList<const PrintItem*> below;
        const PrintItem* second = page.findText("Rossi");
        for (const PrintItem& item : page.items) {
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
        QCOMPARE(r.rowCount(), 1);
        // A text box bound to a field that Tmp lacks.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, r.document());
        QVERIFY_THROWS_EXCEPTION(RuntimeError, r.loadTmp(folder.file(QStringLiteral("manca/tmp.db"))));
        // A damaged scratch file is named, with what to do.
        QFile damaged(folder.scratchDatabase());
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(QByteArray(4096, 'x'));
        damaged.close();
        QString text;
        try {
            r.loadTmp();
        } catch (const RuntimeError& e) {
            text = e.description();
        }
        QVERIFY2(text.startsWith(QStringLiteral("Il file ") + folder.scratchDatabase() + QStringLiteral(" è danneggiato")) &&
                     text.contains(QStringLiteral("eliminarlo")),
                 qPrintable(text));
    }

    void previewSavesAndPrints()
    {
        TestFolder folder;
        fillTmp(folder, 12);
        QTemporaryDir out;
        const QString saved = out.filePath(QStringLiteral("elenco"));
        const QString printed = out.filePath(QStringLiteral("stampato.pdf"));
        ModalDriver windows;
        DialogRecorder dialogs;
        dialogs.answerText(saved);
        PrinterChoice toFile;
        toFile.outputFileName = printed;
        dialogs.answerPrinter(toFile);
        QSize shownSize;
        windows.onNext([&](QWidget* w) {
            auto* preview = qobject_cast<ReportPreview*>(w);
            QVERIFY(preview);
            shownSize = preview->size();
            QCOMPARE(preview->pageCount(), 3);
            QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("BtnSuccessiva")), Qt::LeftButton);
            QCOMPARE(preview->currentPage(), 2);
            preview->showPage(99);
            QCOMPARE(preview->currentPage(), 3);
            QCOMPARE(preview->pageImage(1, 100).width(), qRound(11906 / 15.0));
            QCOMPARE(preview->pageImage(1, 50).width(), qRound(11906 / 30.0));
            QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("BtnPdf")), Qt::LeftButton);
            QTest::mouseClick(preview->findChild<QPushButton*>(QStringLiteral("BtnStampa")), Qt::LeftButton);
        });
        DataReport r = personList();
        r.caption = QStringLiteral("Elenco clienti");
        r.windowWidth = 9915;
        r.windowHeight = 7440;
        r.loadTmp();
        r.show();
        QCOMPARE(windows.count(), 1);
        QCOMPARE(windows.shown().first().title, QStringLiteral("Elenco clienti"));
        QCOMPARE(shownSize, QSize(661, 496));
        QCOMPARE(dialogs.count(), 2);
        QCOMPARE(dialogs.calls()[0].kind, DialogRecorder::Save);
        QCOMPARE(dialogs.calls()[1].kind, DialogRecorder::Printer);
        QCOMPARE(pdfPageCount(saved + ".pdf"), 3);
        QCOMPARE(pdfPageCount(printed), 3);
    }

    void previewReportsFailures()
    {
        plat::testing::MsgBoxRecorder boxes;
        ModalDriver windows;
        DialogRecorder dialogs;
        dialogs.answerText(QStringLiteral("/nonexistent/folder/x.pdf"));
        PrinterChoice toFile;
        toFile.outputFileName = QStringLiteral("/nonexistent/folder/y.pdf");
        dialogs.answerPrinter(toFile);
        int pages = 0;
        windows.onNext([&](QWidget* w) {
            auto* preview = qobject_cast<ReportPreview*>(w);
            pages = preview->pageCount();
            QVERIFY(!preview->savePdf());
            QVERIFY(!preview->printReport());
        });
        DataReport r;
        r.addSection(ReportSection::Detail, QStringLiteral("D"), 300);
        r.show();
        QCOMPARE(pages, 1);
        QCOMPARE(boxes.count(), 2);
        // A print to a file that cannot be written says why, as a save does.
        QCOMPARE(boxes.calls()[1].prompt,
                 QStringLiteral("Impossibile salvare il file y.pdf: la cartella non esiste: scegliere un'altra cartella."));
        QCOMPARE(boxes.calls()[1].icon(), int(vbCritical));

        // A cancelled printer dialog prints nothing and says nothing.
        windows.onNext([](QWidget* w) { QVERIFY(!qobject_cast<ReportPreview*>(w)->printReport()); });
        r.show();
        QCOMPARE(windows.count(), 2);
        QCOMPARE(boxes.count(), 2);
    }

    void imageSizeModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSizeF>("drawn");
        QTest::addColumn<QSize>("pixels");
        // A 128 x 64 picture at 96 dpi is 1920 x 960 twips; the control is 2040 x 794.
        QTest::newRow("clip") << int(ReportControl::Clip) << QSizeF(1920, 794) << QSize(128, 53);
        QTest::newRow("stretch") << int(ReportControl::Stretch) << QSizeF(2040, 794) << QSize(128, 64);
        QTest::newRow("zoom") << int(ReportControl::Zoom) << QSizeF(1588, 794) << QSize(128, 64);
    }
    void imageSizeModes()
    {
        QFETCH(int, mode);
        QFETCH(QSizeF, drawn);
        QFETCH(QSize, pixels);
        QImage logo(128, 64, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        logo.setDotsPerMeterX(qRound(96 / 0.0254));
        logo.setDotsPerMeterY(qRound(96 / 0.0254));
        DataReport r;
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

    // A long report is laid out and drawn a page at a time, its window
    // given its events at each page; the preview shows, and takes its
    // events, before its first page is laid out (a report that prints the
    // page count lays out every page first), and the pages arrive in it,
    // the count printed right on each.
    void pagesStepByStep_data()
    {
        QTest::addColumn<bool>("pageTotal");
        QTest::newRow("without the page count") << false;
        QTest::newRow("with the page count") << true;
    }
    void pagesStepByStep()
    {
        QFETCH(bool, pageTotal);
        EveryStep steps;
        TestFolder folder;
        fillTmp(folder, 1000);
        Owner owner;
        DataReport r = personList();
        if (!pageTotal)
            withoutPageCount(r);
        r.loadTmp();
        // What the preview held when it was first given its events (or
        // came up with the work done).
        qint64 pumpsAtFirstSight = -1;
        int firstSeenPages = -1;
        const auto sight = [&](ReportPreview* preview, bool up) {
            if (firstSeenPages < 0 && up) {
                firstSeenPages = preview->pageCount();
                pumpsAtFirstSight = longWorkPumps();
            }
        };
        ModalDriver windows;
        PrintDocument shown;
        qint64 pumpsAtEnd = 0;
        bool firstPageOnSheet = false;
        windows.onNext([&](QWidget* w) {
            pumpsAtEnd = longWorkPumps();
            auto* preview = qobject_cast<ReportPreview*>(w);
            sight(preview, true);
            shown = preview->document();
            // The sheet shown blank at first shows the first page once it came.
            const auto* sheet = qobject_cast<QLabel*>(w->findChild<QScrollArea*>(QStringLiteral("Foglio"))->widget());
            firstPageOnSheet = sheet->pixmap().toImage().convertToFormat(QImage::Format_RGB32) ==
                               preview->pageImage(1, preview->zoom()).convertToFormat(QImage::Format_RGB32);
        });
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (const QList<ReportPreview*> previews = openPreviews(); !previews.isEmpty())
                sight(previews.first(), previews.first()->isVisible());
        });
        watch.start(0);
        const qint64 before = longWorkPumps();
        r.show();
        const int pages = 200;
        QCOMPARE(shown.pageCount(), pages);
        QVERIFY(firstPageOnSheet);
        // A step a page laid out; pages are drawn when shown, not as steps.
        QVERIFY2(pumpsAtEnd - before >= pages, qPrintable(QString::number(pumpsAtEnd - before)));
        // With the page count it comes up laid out whole; else at once,
        // given its events before its first page is laid out.
        QCOMPARE(firstSeenPages, pageTotal ? pages : 0);
        if (pageTotal)
            QVERIFY(pumpsAtFirstSight - before >= pages);
        const QString last = pageTotal ? QStringLiteral("Pagina %1 di %1").arg(pages) : QStringLiteral("Pagina %1").arg(pages);
        QVERIFY(shown.pages.first().findText(pageTotal ? QStringLiteral("Pagina 1 di 200") : QStringLiteral("Pagina 1")));
        QVERIFY(shown.pages.last().findText(last));
        QVERIFY(shown.pages.last().findText(QStringLiteral("Cliente 1000")));
        QVERIFY(shown.pages.last().findText(QStringLiteral("Fine elenco")));
        // The same pages as the document drawn at once.
        const PrintDocument whole = r.document();
        QCOMPARE(whole.pageCount(), pages);
        for (int p : {0, 1, pages / 2, pages - 1})
            QCOMPARE(shown.pages[p].texts(), whole.pages[p].texts());
    }

    // Saving the preview as PDF and printing it, on a file or on paper,
    // give the window its events at every page.
    void exportAndPrintStepByStep()
    {
        EveryStep steps;
        TestFolder folder;
        fillTmp(folder, 500);
        Owner owner;
        QTemporaryDir out;
        plat::testing::PrintSystemRecorder paper;
        DialogRecorder dialogs;
        dialogs.answerText(out.filePath(QStringLiteral("salvato.pdf")));
        PrinterChoice toFile;
        toFile.outputFileName = out.filePath(QStringLiteral("stampato.pdf"));
        dialogs.answerPrinter(toFile);
        PrinterChoice onPaper;
        onPaper.printerName = QStringLiteral("Ufficio");
        dialogs.answerPrinter(onPaper);
        ModalDriver windows;
        QList<qint64> pumps;
        int pages = 0;
        windows.onNext([&](QWidget* w) {
            pages = qobject_cast<ReportPreview*>(w)->pageCount();
            for (const char* button : {"BtnPdf", "BtnStampa", "BtnStampa"}) {
                const qint64 before = longWorkPumps();
                QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
                pumps << longWorkPumps() - before;
            }
        });
        DataReport r = personList();
        r.loadTmp();
        r.show();
        QCOMPARE(pages, 100);
        QCOMPARE(pumps.size(), 3);
        for (qint64 n : pumps)
            QVERIFY2(n >= pages, qPrintable(QString::number(n)));
        QCOMPARE(pdfPageCount(out.filePath(QStringLiteral("salvato.pdf"))), pages);
        QCOMPARE(pdfPageCount(out.filePath(QStringLiteral("stampato.pdf"))), pages);
        QCOMPARE(paper.count(), 1);
        QCOMPARE(paper.documents().first().pageCount(), pages);
    }

    // "Annulla", Esc or closing the window in any phase of a print stops
    // it there: no preview stays, no file is written or replaced, nothing
    // goes to paper, and no failure is reported.
    void stoppedInEachPhase_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("how");
        for (const char* phase : {"reading", "laying out", "laying out into the preview", "saving as PDF",
                                  "printing on a file", "printing on paper"})
            for (const char* how : {"Annulla", "Esc", "close"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(phase), QLatin1String(how))))
                    << QString::fromLatin1(phase) << QString::fromLatin1(how);
    }
    void stoppedInEachPhase()
    {
        QFETCH(QString, phase);
        QFETCH(QString, how);
        EveryStep steps;
        TestFolder folder;
        fillTmp(folder, 1000);
        Owner owner;
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("elenco.pdf"));
        {
            QFile old(pdf);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("vecchio");
        }
        plat::testing::PrintSystemRecorder paper;
        plat::testing::MsgBoxRecorder boxes;
        DialogRecorder dialogs;
        ModalDriver windows;
        PrinterChoice choice;
        if (phase == QLatin1String("printing on a file"))
            choice.outputFileName = pdf;
        else
            choice.printerName = QStringLiteral("Ufficio");
        if (phase == QLatin1String("saving as PDF"))
            dialogs.answerText(pdf);
        else
            dialogs.answerPrinter(choice);
        const bool fromPreview = phase == QLatin1String("saving as PDF") || phase.startsWith(QLatin1String("printing"));
        if (fromPreview)
            windows.onNext([&](QWidget* w) {
                const char* button = phase == QLatin1String("saving as PDF") ? "BtnPdf" : "BtnStampa";
                QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
            });
        const QString text = phase == QLatin1String("reading")         ? QStringLiteral("Lettura dei dati della stampa...")
                             : phase == QLatin1String("saving as PDF") ? QStringLiteral("Salvataggio del PDF in corso...")
                             : fromPreview                             ? QStringLiteral("Stampa in corso...")
                                                                       : QStringLiteral("Impaginazione in corso...");
        const Where where = phase == QLatin1String("laying out")                    ? Where::Owner
                            : phase == QLatin1String("laying out into the preview") ? Where::Preview
                                                                                    : Where::Anywhere;
        DuringWork during(text, where, [&](QWidget* window, QWidget* annulla) {
            if (how == QLatin1String("Annulla"))
                plat::testing::clickWhereDrawn(window, annulla);
            else if (how == QLatin1String("Esc"))
                QTest::keyClick(window, Qt::Key_Escape);
            else
                window->close();
        });
        DataReport r = personList();
        if (phase == QLatin1String("laying out into the preview"))
            withoutPageCount(r);
        r.loadTmp();
        QCOMPARE(r.rowCount(), phase == QLatin1String("reading") ? 0 : 1000);
        r.show();
        QVERIFY(during.acted());
        QCOMPARE(windows.count(), fromPreview ? 1 : 0);
        plat::testing::settle();
        QVERIFY(openPreviews().isEmpty());
        QVERIFY(owner.form.isVisible());
        QFile kept(pdf);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("vecchio"));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("elenco.pdf")});
        QCOMPARE(paper.count(), 0);
        // Saved over the older file only once the user said so; stopped, nothing else is said.
        QCOMPARE(boxes.prompts(), phase == QLatin1String("saving as PDF")
                                      ? QStringList{QStringLiteral("Il file «elenco.pdf» esiste già. Sostituirlo?")}
                                      : QStringList());
    }

    // The preview keeps where each band of each page goes, not drawn
    // pages: showing a long report draws the page on screen only, and a
    // page drawn from the layout is the page the report draws at once.
    void previewKeepsTheLayout_data() { pagesStepByStep_data(); }
    void previewKeepsTheLayout()
    {
        QFETCH(bool, pageTotal);
        TestFolder folder;
        fillTmp(folder, 1000);
        Owner owner;
        DataReport r = personList();
        if (!pageTotal)
            withoutPageCount(r);
        // A text that grows its row, and one that shrinks to fit.
        scratchSql(folder, QStringLiteral("UPDATE Tmp SET [Ragione sociale] = 'Officina meccanica e carrozzeria dei "
                                          "fratelli Bianchi di Bianchi Mario, Luigi e Giovanni' WHERE rowid % 7 = 0"));
        r.loadTmp();
        ModalDriver windows;
        PrintDocument kept;
        qint64 drawnWhileUp = -1;
        const qint64 before = reportPagesDrawn();
        windows.onNext([&](QWidget* w) {
            auto* preview = qobject_cast<ReportPreview*>(w);
            drawnWhileUp = reportPagesDrawn() - before;
            kept = preview->shownDocument();
            // Another page shown is drawn then.
            preview->showPage(3);
        });
        r.show();
        QVERIFY(kept.source);
        QVERIFY(kept.pages.isEmpty());
        const int pages = kept.pageCount();
        QVERIFY2(pages >= 200, qPrintable(QString::number(pages)));
        // The page on screen, and nothing else.
        QCOMPARE(drawnWhileUp, 1);
        QCOMPARE(reportPagesDrawn() - before, 2);

        const PrintDocument whole = r.document();
        QCOMPARE(whole.pageCount(), pages);
        for (int p : {0, 1, 2, pages / 2, pages - 1}) {
            const PrintPage drawn = kept.page(p);
            const PrintPage atOnce = whole.pages[p];
            QCOMPARE(drawn.items.size(), atOnce.items.size());
            for (int i = 0; i < drawn.items.size(); ++i) {
                const PrintItem& a = drawn.items[i];
                const PrintItem& b = atOnce.items[i];
                QCOMPARE(a.kind, b.kind);
                QCOMPARE(a.rect, b.rect);
                QCOMPARE(a.text, b.text);
                QCOMPARE(a.font, b.font);
                QCOMPARE(a.color, b.color);
            }
        }
        QVERIFY(kept.page(pages - 1).findText(pageTotal ? QStringLiteral("Pagina %1 di %1").arg(pages)
                                                        : QStringLiteral("Pagina %1").arg(pages)));
        QVERIFY(kept.page(pages - 1).findText(QStringLiteral("Fine elenco")));
    }

    // After a modal preview has closed no window is active: the next
    // print still shows its bar in the window it was asked from, and Esc
    // there stops it.
    void printAfterAClosedPreview_data()
    {
        QTest::addColumn<bool>("windowGiven");
        QTest::newRow("the window the print is asked from") << true;
        QTest::newRow("no window given") << false;
    }
    void printAfterAClosedPreview()
    {
        QFETCH(bool, windowGiven);
        EveryStep steps;
        TestFolder folder;
        fillTmp(folder, 300);
        Owner owner;
        DataReport r = personList();
        if (windowGiven)
            r.window = &owner.form;
        r.loadTmp();
        ModalDriver windows;
        r.show();
        QCOMPARE(windows.count(), 1);
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!QApplication::activeWindow());
        QWidget* barIn = nullptr;
        DuringWork during(QStringLiteral("Impaginazione in corso..."), Where::Owner, [&](QWidget* window, QWidget*) {
            barIn = window;
            QTest::keyClick(window, Qt::Key_Escape);
        });
        r.show();
        QVERIFY(during.acted());
        QCOMPARE(barIn, &owner.form);
        QCOMPARE(windows.count(), 1);
        plat::testing::settle();
        QVERIFY(openPreviews().isEmpty());
    }

    // When a print's work ends its bar goes with it, whatever window the
    // work leaves open: the preview as it comes up (laid out whole first,
    // or with its pages arriving into it, modal or beside its window), a
    // PDF saved from it, and the message of a save that failed.
    void barGoesWithItsWork_data()
    {
        QTest::addColumn<bool>("pageTotal");
        QTest::addColumn<bool>("modal");
        QTest::newRow("laid out whole, then shown") << true << true;
        QTest::newRow("shown at once, its pages following") << false << true;
        QTest::newRow("left open beside its window") << false << false;
    }
    void barGoesWithItsWork()
    {
        QFETCH(bool, pageTotal);
        QFETCH(bool, modal);
        EveryStep steps;
        TestFolder folder;
        fillTmp(folder, 1000);
        Owner owner;
        QTemporaryDir out;
        DialogRecorder dialogs;
        dialogs.answerText(out.filePath(QStringLiteral("elenco.pdf")));
        dialogs.answerText(QStringLiteral("/nonexistent/folder/x.pdf"));
        QPointer<ReportPreview> preview;
        // Where a bar or "Annulla" still showed, or a work was still under way.
        QStringList barsAt;
        const auto look = [&](const QString& when) {
            const qsizetype bars = workBarsShown(&owner.form).size() + (preview ? workBarsShown(preview).size() : 0);
            if (bars > 0 || LongWork::current())
                barsAt << when;
        };
        QStringList told;
        const MsgBoxHandler previous = setMsgBoxHandler([&](const MsgBoxCall& call) {
            told << call.prompt;
            look(QStringLiteral("the message of a failed save"));
            return int(vbOK);
        });
        const auto use = [&](ReportPreview* shown) {
            preview = shown;
            plat::testing::settle();
            look(QStringLiteral("the preview up"));
            for (int save = 0; save < 2; ++save) {
                plat::testing::clickWhereDrawn(preview, preview->findChild<QPushButton*>(QStringLiteral("BtnPdf")));
                plat::testing::settle();
                look(QStringLiteral("after \"Salva PDF...\""));
            }
        };
        ModalDriver windows;
        windows.onNext([&](QWidget* w) { use(qobject_cast<ReportPreview*>(w)); });
        DataReport r = personList();
        if (!pageTotal)
            withoutPageCount(r);
        r.window = &owner.form;
        r.loadTmp();
        r.show(modal);
        if (!modal) {
            QCOMPARE(openPreviews().size(), 1);
            use(openPreviews().first());
            preview->close();
        }
        setMsgBoxHandler(previous);
        QVERIFY(preview.isNull() || !preview->isVisible());
        QCOMPARE(pdfPageCount(out.filePath(QStringLiteral("elenco.pdf"))), 200);
        QCOMPARE(told.size(), 1);
        QCOMPARE(barsAt, QStringList());
    }

    // A text fitted to its box (shrunk until it fits) is drawn whole in
    // the preview at every zoom, as in the PDF: its glyphs stay inside the
    // box it was fitted to, neither cut nor over the next one.
    void textsWholeAtEveryZoom_data()
    {
        QTest::addColumn<int>("zoom");
        for (int zoom : {50, 75, 100, 150, 200})
            QTest::newRow(qPrintable(QStringLiteral("%1 %").arg(zoom))) << zoom;
    }
    void textsWholeAtEveryZoom()
    {
        QFETCH(int, zoom);
        DataReport r;
        auto& detail = r.addSection(ReportSection::Detail, QStringLiteral("Dettaglio"), 240);
        detail.addTextBox(QStringLiteral("Descrizione"), 1474, 0, 1440, 240, QStringLiteral("Descrizione"));
        detail.addTextBox(QStringLiteral("Importo"), 2914, 0, 1440, 240, QStringLiteral("Importo")).alignment =
            Qt::AlignRight;
        QList<QStringList> rows;
        for (int i = 1; i <= 55; ++i)
            rows << QStringList{QStringLiteral("Pagamento fornitore %1").arg(i * i * 13 % 997),
                                QStringLiteral("%1,%2").arg(i * 7919 % 100000).arg(i % 100, 2, 10, QLatin1Char('0'))};
        rows << QStringList{QStringLiteral("Pagamento fornitore 4"), QStringLiteral("1.234.567,89")}
             << QStringList{QStringLiteral("Pagamento fornitore 496"), QStringLiteral("0,10")};
        r.setData({QStringLiteral("Descrizione"), QStringLiteral("Importo")}, rows);
        const PrintDocument doc = r.document();
        QCOMPARE(doc.pageCount(), 1);
        const PrintPage page = doc.page(0);
        int shrunk = 0;
        for (const PrintItem& item : page.items)
            if (item.kind == PrintItem::Text && item.font.pointSizeF() < r.font.pointSizeF())
                ++shrunk;
        QVERIFY(shrunk > 0);
        QCOMPARE(plat::testing::textsPastTheirBox(page, doc.setup, zoom).join(QLatin1Char(10)), QString());
    }

    // The preview's toolbar shows every caption whole on a 1024 x 768
    // screen, in the window size a report asks for, as a long report's
    // pages arrive until the count has five digits.
    void toolbarCaptionsWhole()
    {
        struct Blank : PageSource {
            int pages = 1;
            int pageCount() const override { return pages; }
            PrintPage page(int) const override { return {}; }
        };
        plat::testing::FixedScreen screen({1024, 768});
        auto source = std::make_shared<Blank>();
        PrintDocument document;
        document.source = source;
        ReportPreview preview(document, QStringLiteral("Anteprima di stampa"));
        // The cash book's 9915 x 7440 twips.
        preview.resize(661, 496);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        const auto cut = [&] {
            QStringList out;
            for (QWidget* w : preview.findChildren<QWidget*>()) {
                const bool captioned = qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) ||
                                       qobject_cast<QSpinBox*>(w) ||
                                       (qobject_cast<QLabel*>(w) && !qobject_cast<QLabel*>(w)->text().isEmpty());
                if (captioned && w->isVisible() && w->width() < w->sizeHint().width())
                    out << QStringLiteral("%1 %2: %3 < %4")
                               .arg(w->objectName(), qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text() : QString())
                               .arg(w->width())
                               .arg(w->sizeHint().width());
            }
            return out;
        };
        QCOMPARE(cut(), QStringList());
        source->pages = 50001;
        preview.morePages();
        plat::testing::settle();
        QCOMPARE(preview.findChild<QLabel*>(QStringLiteral("LblPagine"))->text(), QStringLiteral("di 50001"));
        QCOMPARE(cut(), QStringList());
        QVERIFY(preview.width() <= 1024);
        preview.showPage(50001);
        QCOMPARE(preview.findChild<QSpinBox*>(QStringLiteral("SpinPagina"))->text(), QStringLiteral("50001"));
        QCOMPARE(cut(), QStringList());
    }

    void zeroHeightDetailIsOnePage()
    {
        // A receipt: page header only, the rows feed nothing.
        DataReport r;
        r.addSection(ReportSection::PageHeader, QStringLiteral("Section1"), 3525)
            .addLabel(QStringLiteral("Label1"), 113, 1928, 2495, 345, QStringLiteral("Ricevuta n°:"));
        r.addSection(ReportSection::Detail, QStringLiteral("Command1_Dettaglio"), 0);
        r.addSection(ReportSection::PageFooter, QStringLiteral("Section2"), 0);
        QList<QStringList> rows(50, QStringList{QStringLiteral("x")});
        r.setData({QStringLiteral("Data")}, rows);
        const PrintDocument doc = r.document();
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pages.first().texts(), QStringList{QStringLiteral("Ricevuta n°:")});
    }
};

QTEST_MAIN(TstDataReport)
#include "tst_datareport.moc"
