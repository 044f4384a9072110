// A laboratory's first working day, through the host as a user lives it,
// on a fresh program folder with the delivered database and no printer:
// company data, a customer, two articles (the second corrected from the
// list), a price list, the first stock load, a repair job and its card,
// an invoice and its PDF, the stock update, the payment in cash (corrected
// the next morning), the deadline and the year's turnover. Screens open from
// the menus, controls are clicked where they are drawn, rows chosen by a
// click and text typed key by key into the focused box; the database is
// read after every step.
#include "host/HostWindow.h"
#include "host/tests/UserActions.h"
#include "previewer/Form1.h"
#include "previewer/Startup.h"

#include "platform/controls/ListView.h"
#include "platform/testing/DesktopRecorder.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/Menus.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <memory>

using namespace plat::testing;

class TstDay : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<FixedClock> m_clock;
    host::testing::Workday m_day;
    QWidget* m_screen = nullptr;

    QString sql(const QString& statement) const { return m_folder->sql(statement); }

    // No message box since the last look; says which when there was one.
    void noMessages()
    {
        QVERIFY2(m_day.boxes->prompts().isEmpty(), qPrintable(m_day.boxes->prompts().join(QLatin1String(" / "))));
    }

    // A menu of the host, then its entry, each clicked where it is drawn.
    // The screen it opens becomes the current one.
    void fromMenu(const QString& group, const QString& entry, const QString& screenName)
    {
        chooseMenuEntry(m_day.host->menuBar(), group, entry);
        if (QTest::currentTestFailed())
            return;
        QMdiSubWindow* sub = m_day.host->frame()->activeSubWindow();
        QVERIFY2(sub && sub->widget(), qPrintable(entry));
        m_screen = sub->widget();
        QVERIFY2(m_screen->objectName() == screenName && m_screen->isVisible(),
                 qPrintable(m_screen->objectName() + QLatin1String(" for ") + screenName));
    }

    QWidget* at(const QString& name) { return control(m_screen, name); }

    // A click where the control is drawn, in the host's window.
    void press(QWidget* c) { host::testing::press(c); }
    void press(const QString& name) { press(at(name)); }
    void keys(QWidget* box, const QString& text, bool selectAll = true) { host::testing::keys(box, text, selectAll); }
    void keys(const QString& name, const QString& text, bool selectAll = true) { keys(at(name), text, selectAll); }

    // A number: over a box that shows "0" or "0,00" the user just clicks
    // and types, the keys replacing what it shows; any other text is
    // selected with Ctrl+A first.
    void number(const QString& name, const QString& text, QWidget* root = nullptr)
    {
        QWidget* box = control(root ? root : m_screen, name);
        static const QRegularExpression placeholder(QStringLiteral("^0(,0+)?$"));
        keys(box, text, !placeholder.match(plat::testing::text(box, name)).hasMatch());
    }

    // A tab of the screen's tab strip, clicked on its label.
    void tab(int index, QWidget* root = nullptr)
    {
        auto* tabs = (root ? root : m_screen)->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
        QVERIFY(tabs);
        clickWhereDrawn(tabs->window(), tabs, tabs->tabRect(index - 1).center());
        settle();
    }

    // A row of a list, by a click where it is drawn.
    void row(plat::ListView* list, int index)
    {
        QVERIFY2(list->itemCount() >= index, qPrintable(list->objectName()));
        list->scrollToItemIndex(index);
        const QRect r = list->itemRect(index);
        QVERIFY2(!r.isEmpty() && list->isVisible(), qPrintable(list->objectName()));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        settle();
    }
    // The row whose first column reads first.
    void rowOf(plat::ListView* list, const QString& first)
    {
        for (int i = 1; i <= list->itemCount(); ++i)
            if (list->itemText(i) == first)
                return row(list, i);
        QFAIL(qPrintable(QStringLiteral("no row %1 in %2").arg(first, list->objectName())));
    }
    plat::ListView* list(const QString& name = QStringLiteral("ListView1"))
    {
        return control<plat::ListView>(m_screen, name);
    }

    // An entry of a drop-down list: the list opened by a click, the entry
    // clicked in it.
    void choose(const QString& name, const QString& entry, QWidget* root = nullptr)
    {
        chooseEntry(control<QComboBox>(root ? root : m_screen, name), entry);
    }

    // The next modal picker: its row whose first column reads code, then
    // the button that confirms it.
    void nextPick(const QString& code, const QString& confirm = QStringLiteral("BtnChiudi"))
    {
        m_day.modals->onNext([code, confirm](QWidget* dialog) { pickInDialog(dialog, code, confirm); });
    }

private slots:
    void initTestCase()
    {
        m_folder = std::make_unique<TestFolder>(TestFolder::Start::Delivered);
        // The print models as the build delivers them.
        m_folder->addDeliveredReports();
        m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        // As the program starts: the modules listed, the window, the check.
        m_day.start();
    }
    // Each step starts without what an earlier, failed one left said.
    void init() { m_day.boxes->clear(); }

    void cleanupTestCase()
    {
        m_day.stop();
        m_clock.reset();
        m_folder.reset();
    }

    void company()
    {
        fromMenu(QStringLiteral("Anagrafiche"), QStringLiteral("Azienda"), QStringLiteral("Form1"));
        keys(QStringLiteral("RagioneSociale"), QStringLiteral("Laboratorio Bruni"));
        keys(QStringLiteral("Indirizzo"), QStringLiteral("Via Roma 12"));
        keys(QStringLiteral("CAP"), QStringLiteral("10100"));
        keys(QStringLiteral("Comune"), QStringLiteral("Torino"));
        keys(QStringLiteral("NCivico"), QStringLiteral("TO"));
        keys(QStringLiteral("PartitaIva"), QStringLiteral("01234567890"));
        press(QStringLiteral("Command1"));
        noMessages();
        QCOMPARE(sql("select [Ragione sociale] || '|' || Indirizzo || '|' || cap || '|' || comune || '|' || ncivico "
                     "|| '|' || [Partita iva] from azienda"),
                 QStringLiteral("Laboratorio Bruni|Via Roma 12|10100|Torino|TO|01234567890"));
    }

    void customer()
    {
        fromMenu(QStringLiteral("Anagrafiche"), QStringLiteral("Clienti"), QStringLiteral("Form2"));
        press(QStringLiteral("BtnNuovo"));
        QCOMPARE(text(m_screen, QStringLiteral("Codice")), QStringLiteral("CL00000"));
        keys(QStringLiteral("RagioneSociale"), QStringLiteral("Officine Galli"));
        keys(QStringLiteral("Indirizzo"), QStringLiteral("Corso Francia 8"));
        keys(QStringLiteral("Localita"), QStringLiteral("Torino"));
        keys(QStringLiteral("PartitaIva"), QStringLiteral("00987654321"));
        // The nation from the delivered list, Italia at its top.
        nextPick(QStringLiteral("001"), QStringLiteral("BtnSeleziona"));
        press(QStringLiteral("BtnSeleziona1"));
        QCOMPARE(text(m_screen, QStringLiteral("Nazione")), QStringLiteral("Italia"));
        press(QStringLiteral("BtnSalva"));
        noMessages();
        QCOMPARE(sql("select Codice || '|' || [Ragione sociale] || '|' || Nazione || '|' || [Partita iva] from clienti"),
                 QStringLiteral("CL00000|Officine Galli|Italia|00987654321"));
    }

    // Two articles at the delivered 22 % rate; the first then corrected
    // from the list: the row clicked is the one changed.
    void articles()
    {
        fromMenu(QStringLiteral("Magazzino"), QStringLiteral("Articoli"), QStringLiteral("AArticoli"));
        const struct {
            const char* code;
            const char* description;
            const char* cost;
        } items[] = {{"AR00000", "Alimentatore 12 V", "25"}, {"AR00001", "Fusibile 5 A", "0,50"}};
        for (const auto& item : items) {
            press(QStringLiteral("BtnNuovo"));
            QCOMPARE(text(m_screen, QStringLiteral("Codice")), QString::fromLatin1(item.code));
            keys(QStringLiteral("DescrizioneEstesa"), QString::fromLatin1(item.description));
            keys(QStringLiteral("UM"), QStringLiteral("pz"));
            choose(QStringLiteral("CmbIva"), QStringLiteral("Iva 22%"));
            number(QStringLiteral("CostoBase"), QString::fromLatin1(item.cost));
            press(QStringLiteral("BtnSalva"));
            noMessages();
        }
        QCOMPARE(sql("select group_concat(Codice || '|' || Descrizione || '|' || UM || '|' || printf('%g', Iva) || '|' "
                     "|| printf('%.2f', [Costo base]), ' / ') from (select * from articoli order by Codice)"),
                 QStringLiteral("AR00000|Alimentatore 12 V|pz|22|25.00 / AR00001|Fusibile 5 A|pz|22|0.50"));

        tab(1);
        rowOf(list(), QStringLiteral("AR00000"));
        press(QStringLiteral("BtnModifica"));
        QCOMPARE(text(m_screen, QStringLiteral("Codice")), QStringLiteral("AR00000"));
        keys(QStringLiteral("DescrizioneEstesa"), QStringLiteral("Alimentatore 12 V 2 A"));
        press(QStringLiteral("BtnSalva"));
        noMessages();
        QCOMPARE(sql("select group_concat(Codice || '|' || Descrizione, ' / ') from (select * from articoli order by Codice)"),
                 QStringLiteral("AR00000|Alimentatore 12 V 2 A / AR00001|Fusibile 5 A"));
    }

    // The price list the first stock load needs.
    void priceList()
    {
        fromMenu(QStringLiteral("Magazzino"), QStringLiteral("Listini"), QStringLiteral("FListini"));
        press(QStringLiteral("BtnNuovo"));
        keys(QStringLiteral("Descrizione"), QStringLiteral("Pubblico"));
        rowOf(list(QStringLiteral("ListView2")), QStringLiteral("AR00000"));
        number(QStringLiteral("Ricarico"), QStringLiteral("40"));
        rowOf(list(QStringLiteral("ListView2")), QStringLiteral("AR00001"));
        number(QStringLiteral("Ricarico"), QStringLiteral("100"));
        press(QStringLiteral("BtnSalva"));
        noMessages();
        QCOMPARE(sql("select Codice || '|' || Descrizione from Listini"), QStringLiteral("LI00000|Pubblico"));
        QCOMPARE(sql("select group_concat(codicearticolo || '|' || printf('%g', ricarico), ' / ') from "
                     "(select * from ListiniArticoli where codice = 'LI00000' order by codicearticolo)"),
                 QStringLiteral("AR00000|40 / AR00001|100"));
    }

    // Ten power supplies bought: the delivered purchase cause, the article
    // from its picker, the price list, the quantity typed over the "0".
    void stockLoad()
    {
        fromMenu(QStringLiteral("Magazzino"), QStringLiteral("Movimenti di magazzino"), QStringLiteral("FMagazzinoC"));
        press(QStringLiteral("BtnNuovo"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtCausale")), QStringLiteral("(Carico) Acquisto"));
        nextPick(QStringLiteral("AR00000"));
        press(QStringLiteral("Command5"));
        QCOMPARE(text(m_screen, QStringLiteral("CodiceArticolo")), QStringLiteral("AR00000"));
        row(list(QStringLiteral("ListView2")), 1);
        number(QStringLiteral("Quantita"), QStringLiteral("10"));
        QCOMPARE(text(m_screen, QStringLiteral("Quantita")), QStringLiteral("10"));
        press(QStringLiteral("BtnSalva"));
        noMessages();
        QCOMPARE(sql("select data || '|' || causale || '|' || codice || '|' || printf('%g', [quantità]) from MagazzinoC"),
                 QStringLiteral("2026-12-14|(Carico) Acquisto|AR00000|10"));
        QCOMPARE(sql("select printf('%g', giacenza) from articoli where Codice = 'AR00000'"), QStringLiteral("10"));
    }

    // A repair for the customer, and its card kept as a PDF: there is no
    // printer.
    void repairJob()
    {
        fromMenu(QStringLiteral("Lavori"), QStringLiteral("Gestione lavori"), QStringLiteral("FMagazzinoS"));
        press(QStringLiteral("BtnNuovo"));
        const QString code = text(m_screen, QStringLiteral("TxtCodice"));
        QCOMPARE(code, QStringLiteral("LA00000"));
        keys(QStringLiteral("TxtDescrizione"), QStringLiteral("Alimentatore che non parte"));
        nextPick(QStringLiteral("CL00000"));
        press(QStringLiteral("FCommand1"));
        QVERIFY(text(m_screen, QStringLiteral("TxtCliente")).contains(QStringLiteral("Officine Galli")));
        number(QStringLiteral("TxtImporto"), QStringLiteral("60"));
        number(QStringLiteral("TxtSpese"), QStringLiteral("5"));
        press(QStringLiteral("BtnSalva"));
        noMessages();
        QCOMPARE(sql("select codice || '|' || Descrizione || '|' || printf('%.2f', [importo intervento]) || '|' || "
                     "printf('%.2f', spese) from Lavori"),
                 QStringLiteral("LA00000|Alimentatore che non parte|60.00|5.00"));

        PreviewRecorder preview(*m_day.modals, m_folder->file(QStringLiteral("scheda lavoro.pdf")));
        press(QStringLiteral("FCommand6"));
        noMessages();
        QVERIFY2(preview.shown(), "Stampa scheda... reached no printer and no preview");
        const QString pdf = preview.pdfText();
        for (const QString& shown : {QStringLiteral("Codice: LA00000"),
                                     QStringLiteral("Descrizione: Alimentatore che non parte"),
                                     QStringLiteral("Officine Galli"), QStringLiteral("Importo intervento: 60"),
                                     QStringLiteral("Spese: 5"), QStringLiteral("Totale intervento: 65,00"),
                                     QStringLiteral("Netto da pagare: 65,00")})
            QVERIFY2(pdf.contains(shown), qPrintable(shown + QLatin1String(" not in:\n") + pdf));
    }

    // The invoice: the customer and the article from their pickers, the
    // delivered payment method, two pieces, 10 % discount, 2,00 bank
    // charges; printed through the previewer into a PDF.
    void invoice()
    {
        fromMenu(QStringLiteral("Documenti"), QStringLiteral("Fatture"), QStringLiteral("FFatture"));
        press(QStringLiteral("BtnNuovo"));
        QCOMPARE(text(m_screen, QStringLiteral("NDoc")), QStringLiteral("1"));
        nextPick(QStringLiteral("CL00000"));
        press(QStringLiteral("FCommand5"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtPIva")), QStringLiteral("00987654321"));
        choose(QStringLiteral("TxtMPagamento"), QStringLiteral("(Cod.01) Contanti"));
        m_day.modals->onNext([this](QWidget* dialog) {
            QCOMPARE(text(dialog, QStringLiteral("FCombo1")), QStringLiteral("(Cod. LI00000) Pubblico"));
            auto* l = control<plat::ListView>(dialog, QStringLiteral("ListView1"));
            QCOMPARE(l->itemText(1), QStringLiteral("AR00000"));
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->itemRect(1).center());
            clickWhereDrawn(dialog, control(dialog, QStringLiteral("BtnChiudi")));
            settle();
        });
        press(QStringLiteral("FCommand2"));
        QCOMPARE(list(QStringLiteral("ListView2"))->itemCount(), 1);

        number(QStringLiteral("TxtQT"), QStringLiteral("2"));
        number(QStringLiteral("TxtSconto"), QStringLiteral("10"));
        number(QStringLiteral("TxtSBanca"), QStringLiteral("2"));
        const QStringList totals{"70,00", "63,00", "2,00", "65,00", "14,30", "79,30"};
        QStringList shown;
        for (const char* box : {"TxtImportoTotale", "TxtINetto", "TxtTotSpese", "TxtImponibile", "TxtTotImposta",
                                "TxtTotale"})
            shown << text(m_screen, QLatin1String(box));
        QCOMPARE(shown, totals);
        press(QStringLiteral("BtnSalva"));
        noMessages();
        QCOMPARE(sql("select NDOC || '|' || CodCliente || '|' || [Condizioni di pagamento] || '|' || printf('%g', sconti) "
                     "|| '|' || printf('%.2f', [spese bancarie]) || '|' || printf('%.2f', totale) from fatture"),
                 QStringLiteral("1|CL00000|(Cod.01) Contanti|10|2.00|79.30"));

        // "Stampa documento": the previewer with the delivered model, its
        // export to PDF.
        const QString page = m_day.printToPdf(m_screen, m_folder->file(QStringLiteral("fattura 1.pdf")));
        if (QTest::currentTestFailed())
            return;
        for (const QString& value : QStringList{"Fattura", "14/12/2026", "Laboratorio Bruni", "01234567890",
                                                "Officine Galli", "Corso Francia 8", "00987654321", "AR00000",
                                                sql("select Descrizione from articoli where Codice = 'AR00000'"),
                                                "Contanti", "35,00", "2,00"} + totals)
            QVERIFY2(page.contains(value), qPrintable(value + QLatin1String(" not in:\n") + page));
    }

    // A quantity the save refuses is no quantity to print either: "1.5"
    // (a dot where the comma goes) typed in the edit, "Stampa documento"
    // prints nothing and says why.
    void refusedQuantityPrintsNothing()
    {
        if (sql("select count(*) from fatture") == QLatin1String("0"))
            QSKIP("no invoice: the invoice step did not save it");
        QCOMPARE(m_screen->objectName(), QStringLiteral("FFatture"));
        press(QStringLiteral("BtnModifica"));
        row(list(QStringLiteral("ListView2")), 1);
        number(QStringLiteral("TxtQT"), QStringLiteral("1.5"));
        const int started = m_day.processes->count();
        press(QStringLiteral("Command4"));
        const bool told = !m_day.boxes->prompts().isEmpty();
        m_day.boxes->clear();
        if (m_day.processes->count() > started)
            m_day.processes->finish();
        press(QStringLiteral("BtnAnnulla"));
        QCOMPARE(sql("select printf('%.2f', totale) from fatture"), QStringLiteral("79.30"));
        QCOMPARE(m_day.processes->count(), started);
        QVERIFY2(told, "a refused quantity went to print without a word");
    }

    // The invoice unloads the warehouse: two of the ten go.
    void stockUpdate()
    {
        if (sql("select count(*) from fatture") == QLatin1String("0"))
            QSKIP("no invoice: the invoice step did not save it");
        QCOMPARE(m_screen->objectName(), QStringLiteral("FFatture"));
        tab(1);
        row(list(), 1);
        press(QStringLiteral("FCommand12"));
        QCOMPARE(m_day.boxes->prompts().size(), 1);
        m_day.boxes->clear();
        QCOMPARE(sql("select group_concat(causale || '|' || codice || '|' || printf('%g', [quantità]), ' / ') from "
                     "(select * from MagazzinoC order by ID)"),
                 QStringLiteral("(Carico) Acquisto|AR00000|10 / (Scarico) Fattura|AR00000|2"));
        QCOMPARE(sql("select printf('%g', giacenza) from articoli where Codice = 'AR00000'"), QStringLiteral("8"));
        QCOMPARE(sql("select Scaricato from fatture"), QStringLiteral("1"));
    }

    // A date picker: its day's digits selected, the date typed over it.
    void date(const QString& name, const QString& digits)
    {
        QWidget* picker = at(name);
        press(picker);
        QTest::keyClick(picker, Qt::Key_Home);
        QTest::keyClick(picker, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(picker, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClicks(picker, digits);
        QTest::keyClick(picker, Qt::Key_Tab);
        settle();
    }

    // The invoice, paid two days ago in cash into the delivered cash desk,
    // and today's stationery; then the payment's description corrected
    // from the list: its date stays as stored.
    void cash()
    {
        fromMenu(QStringLiteral("Cassa"), QStringLiteral("Operazioni cassa"), QStringLiteral("OCassa"));
        const struct {
            const char* date;
            const char* description;
            const char* operation;
            const char* amount;
            const char* item;
        } movements[] = {{"12122026", "Fattura 1 Officine Galli", "Entrata", "79,30", "Vendite e riparazioni"},
                         {"14122026", "Cancelleria", "Uscita", "12,50", "Spese generali"}};
        for (const auto& m : movements) {
            press(QStringLiteral("BtnNuovo"));
            date(QStringLiteral("TxtData"), QString::fromLatin1(m.date));
            keys(QStringLiteral("TxtDescrizione"), QString::fromLatin1(m.description));
            choose(QStringLiteral("TxtSelOperazione"), QString::fromLatin1(m.operation));
            number(QStringLiteral("TxtImporto"), QString::fromLatin1(m.amount));
            choose(QStringLiteral("TxtSelConto"), QStringLiteral("Cassa"));
            nextPick(QStringLiteral("01"), QStringLiteral("BtnSeleziona"));
            press(QStringLiteral("FCommand1"));
            choose(QStringLiteral("TxtBilancio"), QString::fromLatin1(m.item));
            press(QStringLiteral("BtnSalva"));
            noMessages();
        }
        const QString stored = QStringLiteral(
            "2026-12-12|Entrata|79.30|(Cod. 01) Cassa contanti|Vendite e riparazioni / "
            "2026-12-14|Uscita|12.50|(Cod. 01) Cassa contanti|Spese generali");
        const QString query = QStringLiteral(
            "select group_concat(Data || '|' || Operazione || '|' || printf('%.2f', Importo) || '|' || PrimoConto || '|' "
            "|| Bilancio, ' / ') from (select * from OperazioniCassa order by ID)");
        QCOMPARE(sql(query), stored);

        tab(1);
        rowOf(list(), QStringLiteral("12/12/2026"));
        press(QStringLiteral("BtnModifica"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtDescrizione")), QStringLiteral("Fattura 1 Officine Galli"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtData")), QStringLiteral("12/12/2026"));
        keys(QStringLiteral("TxtDescrizione"), QStringLiteral("Fattura n. 1 Officine Galli"));
        press(QStringLiteral("BtnSalva"));
        noMessages();
        QCOMPARE(sql("select Descrizione from OperazioniCassa where Operazione = 'Entrata'"),
                 QStringLiteral("Fattura n. 1 Officine Galli"));
        QCOMPARE(sql(query), stored);
    }

    // The invoice's payment is also due on paper: a deadline to collect.
    void deadline()
    {
        fromMenu(QStringLiteral("Strumenti"), QStringLiteral("Scadenzario"), QStringLiteral("FScadenzario"));
        press(QStringLiteral("BtnNuovo"));
        keys(QStringLiteral("RicCliente"), QStringLiteral("Officine Galli"));
        keys(QStringLiteral("RicTDoc"), QStringLiteral("Fattura"));
        keys(QStringLiteral("RicNDoc"), QStringLiteral("1"));
        number(QStringLiteral("RicImporto"), QStringLiteral("79,30"));
        date(QStringLiteral("RicScadenza"), QStringLiteral("14012027"));
        press(QStringLiteral("BtnSalva"));
        noMessages();
        QCOMPARE(sql("select Cliente || '|' || Scadenza || '|' || [Tipo di documento] || '|' || printf('%.2f', Importo) "
                     "|| '|' || Tipo from Scadenzario"),
                 QStringLiteral("Officine Galli|2027-01-14|Fattura|79.30|Ric"));
    }

    // The year's turnover holds the day's invoice.
    void statistics()
    {
        if (sql("select count(*) from fatture") == QLatin1String("0"))
            QSKIP("no invoice: the invoice step did not save it");
        fromMenu(QStringLiteral("Statistiche"), QStringLiteral("Fatturato"), QStringLiteral("FFatturato"));
        press(QStringLiteral("Command1"));
        noMessages();
        const QString report = text(m_screen, QStringLiteral("Text1"));
        QVERIFY2(report.contains(QStringLiteral("dell'anno: 2026")), qPrintable(report));
        QString december;
        for (const QString& line : report.split(QLatin1Char('\n')))
            if (line.contains(QStringLiteral("dicembre")))
                december = line.simplified();
        QVERIFY2(december.contains(QStringLiteral("79,3")), qPrintable(report));
    }
};

QTEST_MAIN(TstDay)
#include "tst_day.moc"
