// The road of an invoice from the document card to a PDF file, as a user
// takes it on a fresh install: the company, a customer and two articles
// with stock, an invoice of three lines at two rates with a discount and
// charges, "Stampa documento", the previewer with the delivered template,
// "Esporta" to PDF; the same on a machine with no printer installed.
#include "base/documents/FFatture.h"
#include "base/documents/Fatture.h"
#include "base/articles/ArticlePicker.h"
#include "previewer/Form1.h"
#include "previewer/Startup.h"

#include "platform/controls/Controls.h"
#include "platform/objects/Handles.h"
#include "platform/controls/ListView.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/DesktopRecorder.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace plat::testing;

namespace {

// For a look at what the user sees, when asked for.
void keepPicture(QWidget* w, const QString& name)
{
    const QString folder = qEnvironmentVariable("BRONTESA_KEEP_OUTPUT");
    if (!folder.isEmpty())
        w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QStringList entries(QWidget* screen, const char* list)
{
    QStringList out;
    auto* l = screen->findChild<QListWidget*>(QLatin1String(list));
    for (int i = 0; l && i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// The card's totals: amount, net, charges, taxable, tax, total.
QStringList shownTotals(QWidget* screen)
{
    QStringList shown;
    for (const char* box : {"TxtImportoTotale", "TxtINetto", "TxtTotSpese", "TxtImponibile", "TxtTotImposta", "TxtTotale"})
        shown << text(screen, QLatin1String(box));
    return shown;
}

// A fresh program folder as the build delivers it, print data included,
// with the company and a customer, and the recorders of what a print shows.
struct Road {
    TestFolder folder;
    MsgBoxRecorder boxes{plat::vbYes};
    ModalDriver modals;
    FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    PrinterRecorder printer;
    ProcessRecorder processes;
    DialogRecorder dialogs;

    Road()
    {
        folder.addDeliveredReports();
        folder.sql(QStringLiteral(
            "update azienda set [Ragione sociale]='Laboratorio Elettronico Bruni', Indirizzo='Via Roma 12', "
            "cap='10100', comune='Torino', ncivico='TO', [Partita iva]='01234567890', Telefono='011 555 1234'"));
        folder.sql(QStringLiteral(
            "insert into clienti (Codice, [Ragione sociale], Indirizzo, cap, [località], [Numero civico], "
            "[Partita Iva], [Codice fiscale]) values ('CL00000', 'Officine Galli S.r.l.', 'Corso Francia 8', "
            "'10143', 'Torino', 'TO', '00987654321', '00987654321')"));
    }

    // The invoices' card on the first document of the list.
    BRT2Base::FFatture* openInvoices()
    {
        BRT2Base::Fatture module;
        module.TipoDoc = QStringLiteral("Fattura");
        QVariant handle;
        module.Main(handle);
        auto* screen = qobject_cast<BRT2Base::FFatture*>(plat::widgetFor(handle.toLongLong()));
        if (screen)
            screen->show();
        return screen;
    }

    // "Nuovo..." on the invoices' card, the customer through its picker.
    BRT2Base::FFatture* newInvoice()
    {
        BRT2Base::FFatture* screen = openInvoices();
        if (!screen)
            return nullptr;
        click(screen, QStringLiteral("BtnNuovo"));
        modals.onNext([](QWidget* w) {
            pickRow(control<plat::ListView>(w, QStringLiteral("ListView1")), 1);
            click(w, QStringLiteral("BtnChiudi"));
        });
        click(screen, QStringLiteral("FCommand5"));
        return screen;
    }

    // A free line typed into its dialog.
    void freeLine(BRT2Base::FFatture* screen, const QString& description, const QString& price)
    {
        modals.onNext([=](QWidget* dialog) {
            type(dialog, QStringLiteral("Descrizione"), description);
            type(dialog, QStringLiteral("Prezzo"), price);
            type(dialog, QStringLiteral("Quantita"), QStringLiteral("1"));
            type(dialog, QStringLiteral("Iva"), QStringLiteral("22"));
            keepPicture(dialog, QStringLiteral("riga libera"));
            click(dialog, QStringLiteral("FCommand1"));
        });
        click(screen, QStringLiteral("FCommand3"));
    }

    // "Stampa documento": the report data, then the previewer with the
    // delivered template, "Esporta" to "fattura 1.pdf"; page gets its text
    // (none without pdftotext).
    void exportPdf(BRT2Base::FFatture* screen, QString& page)
    {
        const QString pdf = folder.file(QStringLiteral("fattura 1.pdf"));
        click(screen, QStringLiteral("Command4"));
        QVERIFY2(boxes.prompts().isEmpty(), qPrintable(boxes.prompts().join(QLatin1Char('/'))));
        QCOMPARE(processes.count(), 1);
        QVERIFY(processes.last().program.endsWith(QStringLiteral("/ComponenteStampa/Stampiro")));
        QVERIFY(!screen->isEnabled());
        std::unique_ptr<stampiro::Form1> preview(stampiro::startPreviewer(processes.last().arguments));
        QVERIFY(preview);
        QCOMPARE(preview->findChild<plat::ListView*>(QStringLiteral("ListView1"))->itemText(1), QStringLiteral("Fattura.tvr"));
        QCOMPARE(preview->pageCount(), 1);
        dialogs.answerSave(pdf, 1);
        preview->findChild<QAction*>(QStringLiteral("Esporta"))->trigger();
        QVERIFY2(boxes.prompts().isEmpty(), qPrintable(boxes.prompts().join(QLatin1Char('/'))));
        QVERIFY(QFile::exists(pdf));
        if (!qEnvironmentVariableIsEmpty("BRONTESA_KEEP_OUTPUT")) {
            const QString kept = QDir(qEnvironmentVariable("BRONTESA_KEEP_OUTPUT")).filePath(QFileInfo(pdf).fileName());
            QFile::remove(kept);
            plat::testing::copyFile(pdf, kept);
        }
        preview->close();
        processes.finish();
        QVERIFY(screen->isEnabled());
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            page = pdfText(pdf);
    }

    // exportPdf, and whether the page's text is there to read: false on a
    // failure, or skipped without pdftotext.
    bool printed(BRT2Base::FFatture* screen, QString& page)
    {
        exportPdf(screen, page);
        if (QTest::currentTestFailed())
            return false;
        if (page.isEmpty()) {
            QTest::qSkip("poppler-utils not installed", __FILE__, __LINE__);
            return false;
        }
        return true;
    }
};

} // namespace

class TstPrintRoad : public QObject {
    Q_OBJECT
private slots:
    void invoiceFromCardToPdf_data();
    void invoiceFromCardToPdf();
    void halfCentOnTheInvoice();
    void figuresOnCardAndPaper_data();
    void figuresOnCardAndPaper();
    void cleanup()
    {
        BRT2Base::resetDocumentScreen();
        BRT2Base::SelezionaArticoli::resetLoaded();
    }
};

void TstPrintRoad::invoiceFromCardToPdf_data()
{
    QTest::addColumn<bool>("printerInstalled");
    QTest::newRow("with a printer") << true;
    QTest::newRow("no printer installed") << false;
}

void TstPrintRoad::invoiceFromCardToPdf()
{
    QFETCH(bool, printerInstalled);
    Road road;
    TestFolder& folder = road.folder;
    MsgBoxRecorder& boxes = road.boxes;
    ModalDriver& modals = road.modals;
    road.printer.setNoPrinter(!printerInstalled);
    folder.sql(QStringLiteral(
        "insert into articoli (Codice, Descrizione, UM, giacenza, [Costo base], [costo altri elementi], Iva) values "
        "('AR00000', 'Alimentatore 12 V', 'pz', 10, 25, 0, 22), ('AR00001', 'Manuale tecnico', 'pz', 5, 30, 0, 4)"));
    folder.sql(QStringLiteral("insert into Listini (Codice, Descrizione) values ('LI00000', 'Pubblico')"));

    BRT2Base::FFatture* screen = road.newInvoice();
    QVERIFY(screen);
    QCOMPARE(text(screen, QStringLiteral("NDoc")), QStringLiteral("1"));
    QCOMPARE(text(screen, QStringLiteral("TxtPIva")), QStringLiteral("00987654321"));

    // Two articles through the articles' picker, two of the first.
    for (int row : {1, 2}) {
        modals.onNext([row](QWidget* w) {
            control<FCombo>(w, QStringLiteral("FCombo1"))->setListIndex(0);
            pickRow(control<plat::ListView>(w, QStringLiteral("ListView1")), row);
            click(w, QStringLiteral("BtnChiudi"));
        });
        click(screen, QStringLiteral("FCommand2"));
        if (row == 1)
            type(screen, QStringLiteral("TxtQT"), QStringLiteral("2"));
    }
    // A free line for the work.
    road.freeLine(screen, QStringLiteral("Riparazione scheda video"), QStringLiteral("50"));
    type(screen, QStringLiteral("TxtSconto"), QStringLiteral("10"));
    type(screen, QStringLiteral("TxtSBanca"), QStringLiteral("2"));
    type(screen, QStringLiteral("TxtSpTrasporto"), QStringLiteral("3"));

    // 130,00 less 10 %: 117,00 shared 90,00 / 27,00 between 22 % and 4 %;
    // charges 5,00 shared 3,85 / 1,15; bases 93,85 and 28,15.
    QCOMPARE(entries(screen, "List1"), (QStringList{"22", "4"}));
    QCOMPARE(entries(screen, "List2"), (QStringList{"20,65", "1,13"}));
    QCOMPARE(screen->rateBases(), (QStringList{"93,85", "28,15"}));
    const QStringList totals{"130,00", "117,00", "5,00", "122,00", "21,78", "143,78"};
    QCOMPARE(shownTotals(screen), totals);
    keepPicture(screen, QStringLiteral("scheda fattura"));
    click(screen, QStringLiteral("BtnSalva"));
    keepPicture(screen, QStringLiteral("elenco fatture"));
    QVERIFY2(boxes.prompts().isEmpty(), qPrintable(boxes.prompts().join(QLatin1Char('/'))));

    QString page;
    if (!road.printed(screen, page))
        return;
    // Every printed figure, and the codes with their leading zeros.
    for (const QString& shownText :
         QStringList{"Fattura", "14/12/2026", "Laboratorio Elettronico Bruni", "Partita IVA: 01234567890",
                     "Officine Galli S.r.l.", "Corso Francia 8", "10143 TO Torino", "00987654321", "AR00000",
                     "Alimentatore 12 V", "AR00001", "Manuale tecnico", "Riparazione scheda video", "25,00",
                     "50,00", "30,00", "93,85", "28,15", "20,65", "1,13", "2,00", "3,00", "1 di 1"}
             + totals)
        QVERIFY2(page.contains(shownText), qPrintable(shownText));
}

// A price typed with a half cent, on the card and on the invoice printed:
// halves away from zero, as "#,0.00" rounds them.
void TstPrintRoad::halfCentOnTheInvoice()
{
    Road road;
    BRT2Base::FFatture* screen = road.newInvoice();
    QVERIFY(screen);
    road.freeLine(screen, QStringLiteral("Taratura"), QStringLiteral("2,345"));
    // 2,35 at 22 %: tax 0,517.
    const QStringList totals{"2,35", "2,35", "0,00", "2,35", "0,52", "2,87"};
    QCOMPARE(shownTotals(screen), totals);
    click(screen, QStringLiteral("BtnSalva"));
    QVERIFY2(road.boxes.prompts().isEmpty(), qPrintable(road.boxes.prompts().join(QLatin1Char('/'))));
    QCOMPARE(road.folder.sql(QStringLiteral("select Totale from Fatture")), QStringLiteral("2.87"));

    QString page;
    if (!road.printed(screen, page))
        return;
    for (const QString& printed : totals)
        QVERIFY2(page.contains(printed), qPrintable(printed));
    QVERIFY(!page.contains(QStringLiteral("2,34")));
}

// A stored invoice of one line whose figures run from 1e-7 to past the
// largest a box holds: the card's boxes, the line, the VAT list and the
// printed page show each the Italian way, whole, never in exponent form
// nor broken over two lines; past the largest it is told too large and
// "Stampa documento" and "Salva" refuse, naming the line and the field.
// The line stays as stored, a save with nothing changed included.
void TstPrintRoad::figuresOnCardAndPaper_data()
{
    QTest::addColumn<QString>("line");     // quantita, prezzo, sconto, iva, importo as stored
    QTest::addColumn<QStringList>("shown"); // the line's quantity, price, discount, amount, rate
    QTest::addColumn<QString>("tax");       // the VAT list's entry
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("refusal");   // what the print and the save are refused with
    const QString large = QStringLiteral("troppo grande");
    QTest::newRow("a tiny quantity") << "0.00005, 10, 0, 22, 0"
                                     << QStringList{"0,00005", "10,00", "0", "0,00", "22"} << "0,00" << "0,00" << "";
    QTest::newRow("a tiny discount and rate")
        << "1, 100, 1e-7, 1e-7, 100" << QStringList{"1", "100,00", "0,0000001", "100,00", "0,0000001"} << "0,00"
        << "100,00" << "";
    QTest::newRow("a quantity of fifteen digits")
        << "999999999999999, 0.01, 0, 0, 9999999999999.99"
        << QStringList{"999999999999999", "0,01", "0", "9.999.999.999.999,99", "0"} << "0,00"
        << "9.999.999.999.999,99" << "";
    QTest::newRow("a price at the largest amount")
        << "1, 9999999999999.99, 0, 0, 9999999999999.99"
        << QStringList{"1", "9.999.999.999.999,99", "0", "9.999.999.999.999,99", "0"} << "0,00"
        << "9.999.999.999.999,99" << "";
    QTest::newRow("a tax of 220.000.000.000,00")
        << "1, 1e12, 0, 22, 1e12" << QStringList{"1", "1.000.000.000.000,00", "0", "1.000.000.000.000,00", "22"}
        << "220.000.000.000,00" << "1.220.000.000.000,00" << "";
    QTest::newRow("a rate of 99999999,999")
        << "1, 0.01, 0, 99999999.999, 0.01" << QStringList{"1", "0,01", "0", "0,01", "99999999,999"} << "10.000,00"
        << "10.000,01" << "";
    QTest::newRow("a quantity past the largest")
        << "1e15, 0, 0, 22, 0" << QStringList{large, "0,00", "0", "0,00", "22"} << "0,00" << "0,00"
        << "Riga 1 del documento. Il numero del campo \"Quantità\" è troppo grande";
    QTest::newRow("a discount past the largest")
        << "1, 0, 1e16, 22, 0" << QStringList{"1", "0,00", large, "0,00", "22"} << "0,00" << "0,00"
        << "Riga 1 del documento. Il numero del campo \"Sconto %\" è troppo grande";
    QTest::newRow("a rate of 1e300")
        << "1, 0, 0, 1e300, 0" << QStringList{"1", "0,00", "0", "0,00", large} << "0,00" << "0,00"
        << "Riga 1 del documento. Il numero del campo \"Iva %\" è troppo grande";
    QTest::newRow("a rate taking the tax past the largest")
        << "1, 9999999999999.99, 0, 99999999.999, 9999999999999.99"
        << QStringList{"1", "9.999.999.999.999,99", "0", "9.999.999.999.999,99", "99999999,999"} << large << large
        << "Riga 1 del documento. L'aliquota del campo \"Iva %\" porta l'imposta oltre il più grande importo";
}

void TstPrintRoad::figuresOnCardAndPaper()
{
    QFETCH(QString, line);
    QFETCH(QStringList, shown);
    QFETCH(QString, tax);
    QFETCH(QString, total);
    QFETCH(QString, refusal);
    Road road;
    road.folder.sql(QStringLiteral(
        "insert into fatture (data, [Tipo di documento], NDOC, Destinatario, sconti, [spese bancarie], trasporto, "
        "CodCliente, Emesso, Annullato, Pagato, Scaricato) values ('2026-12-14', 'Fattura', 1, 'Officine Galli S.r.l.', "
        "0, 0, 0, 'CL00000', '0', '0', '0', '0')"));
    road.folder.sql(QStringLiteral("insert into dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, iva, "
                                   "importo, ndoc, [Tipo documento]) values ('R1', 'Riga', 'pz', %1, '12026', 'Fattura')")
                        .arg(line));
    const QString storedLine = QStringLiteral("select quote(quantita) || ' ' || quote(prezzo) || ' ' || quote(sconto) "
                                              "|| ' ' || quote(iva) || ' ' || quote(importo) from dettaglifatture");
    const QString before = road.folder.sql(storedLine);
    BRT2Base::FFatture* screen = road.openInvoices();
    QVERIFY(screen);
    const auto* lines = screen->findChild<plat::ListView*>(QStringLiteral("ListView2"));
    QCOMPARE(lines->itemCount(), 1);
    const QStringList cells{lines->itemText(1, 3), lines->itemText(1, 4), lines->itemText(1, 5),
                            lines->itemText(1, 6), lines->itemText(1, 7)};
    QCOMPARE(cells, shown);
    QCOMPARE(text(screen, QStringLiteral("TxtQT")), shown.at(0));
    QCOMPARE(text(screen, QStringLiteral("TxtSC")), shown.at(2));
    QCOMPARE(entries(screen, "List1"), QStringList{shown.at(4)});
    QCOMPARE(entries(screen, "List2"), QStringList{tax});
    QCOMPARE(text(screen, QStringLiteral("TxtTotale")), total);

    if (!refusal.isEmpty()) {
        // Refused with the line and the field named, nothing printed,
        // nothing written.
        click(screen, QStringLiteral("Command4"));
        QCOMPARE(road.processes.count(), 0);
        QVERIFY2(road.boxes.prompts().size() == 1 && road.boxes.prompts().last().startsWith(refusal),
                 qPrintable(road.boxes.prompts().join(QLatin1Char('/'))));
        click(screen, QStringLiteral("BtnModifica"));
        click(screen, QStringLiteral("BtnSalva"));
        QVERIFY2(road.boxes.prompts().size() == 2 && road.boxes.prompts().last().startsWith(refusal),
                 qPrintable(road.boxes.prompts().join(QLatin1Char('/'))));
        QCOMPARE(road.folder.sql(storedLine), before);
        return;
    }
    // Saved with nothing changed: the line as it was stored.
    click(screen, QStringLiteral("BtnModifica"));
    click(screen, QStringLiteral("BtnSalva"));
    QVERIFY2(road.boxes.prompts().isEmpty(), qPrintable(road.boxes.prompts().join(QLatin1Char('/'))));
    QCOMPARE(road.folder.sql(storedLine), before);

    QString page;
    if (!road.printed(screen, page))
        return;
    // Each figure whole on its line of the page; none in exponent form.
    const QStringList printed = page.split(QLatin1Char('\n'));
    for (const QString& figure : shown + QStringList{tax, total}) {
        const bool whole = std::any_of(printed.begin(), printed.end(), [&](const QString& l) {
            return l.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(figure);
        });
        QVERIFY2(whole, qPrintable(figure + QStringLiteral(" in:\n") + page));
    }
    static const QRegularExpression exponent(QStringLiteral("\\d[eE][+-]?\\d"));
    QVERIFY2(!page.contains(exponent), qPrintable(page));
}

QTEST_MAIN(TstPrintRoad)
#include "tst_print_road.moc"
