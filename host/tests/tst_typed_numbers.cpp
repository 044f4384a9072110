// Every number box of the suite, as a user meets it in the host's frame:
// "22.5" (a dot where the Italian form has a comma) typed into the box of
// a stored record and "Salva" pressed gives the refusal naming the field,
// and the stored row stays as it was.
#include "host/HostWindow.h"

#include "base/articles/ArticlesModule.h"
#include "base/articles/PriceListModule.h"
#include "base/repairs/RepairModules.h"
#include "base/services/ServiceModules.h"
#include "base/shared/SharedModule.h"
#include "functions/cash/CashModule.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/controls/ListView.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"
#include "tables/Modules.h"
#include "tools/deadlines/Scadenzario.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

using namespace plat::testing;

namespace {

// Registers a factory under progId that makes a new T on each call. The lambda captures nothing,
// so nothing from the test has to outlive the registration.
template <class T>
void offer(const char* progId)
{
    plat::registerClass(QString::fromLatin1(progId), [] { return new T; });
}

// Opens module in the host's frame, picks its first stored record and
// presses "Modifica"; with a grid, picks its first row too. Null when the
// screen or its record is missing (the test has failed then).
QWidget* editStoredRecord(host::HostWindow& w, const QString& module, const QString& grid)
{
    // Size and exposure come before the clicks, since clickWhereDrawn aims at controls as they are
    // drawn in this window. A window not exposed in time gives null with no message recorded here;
    // the QVERIFY(screen) of the calling test then fails it.
    w.resize(1280, 1024);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return nullptr;
    QWidget* screen = w.openModule(module);
    settle();
    // Takes the first ListView that findChild meets, without asking for a name, so a screen with
    // several lists relies on its list of records being met first. A null screen falls through to
    // the same failure as an empty list.
    auto* list = screen ? screen->findChild<plat::ListView*>() : nullptr;
    if (!list || list->itemCount() == 0) {
        // qFail only records the failure and runs on, so the return below is needed. QFAIL would
        // not compile here: it expands to a bare return, and this function returns a pointer.
        QTest::qFail("no stored record to edit", __FILE__, __LINE__);
        return nullptr;
    }
    // Rows count from 1 here, and the itemCount check above ensures that there is one.
    pickRow(list, 1);
    clickWhereDrawn(&w, control(screen, QStringLiteral("BtnModifica")));
    settle();
    if (!grid.isEmpty())
        pickRow(control<plat::ListView>(screen, grid), 1);
    return screen;
}

} // namespace

// Three data-driven tests share one table of boxes: a number typed with a dot, a blank, and a
// pasted amount. Each run seeds its own TestFolder, opens the screen in a new HostWindow, edits
// the first record and reads the row back with the table's own query. A new number box needs just
// a new row in dotIsRefused_data, and its module offered in initTestCase.
class TstTypedNumbers : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before all the rows. The names must match the module column of dotIsRefused_data
    // letter for letter.
    void initTestCase()
    {
        offer<TabelleBRT2::AliquoteIva>("TabelleBRT2.AliquoteIva");
        offer<BRT2Base::Articoli>("BRT2Base.Articoli");
        offer<BRT2Base::Listini>("BRT2Base.Listini");
        offer<BRT2Base::Prestazioni>("BRT2Base.Prestazioni");
        offer<BRT2Base::MagazzinoS>("BRT2Base.MagazzinoS");
        offer<BRT2Funzioni::Cassa>("BRT2Funzioni.Cassa");
        offer<BRT2Strumenti::Scadenzario>("BRT2Strumenti.Scadenzario");
    }

    // Runs after each data row, also when a QVERIFY has left the test early and its close() was
    // not reached. The test's window, recorder and folder are locals, so they are already gone
    // when the screens are reset here.
    void cleanup()
    {
        settle();
        BRT2Base::resetArticlesScreen();
        BRT2Base::resetPriceListScreens();
        BRT2Base::resetServiceScreens();
        BRT2Base::resetRepairScreens();
        BRT2Base::resetSharedModule();
        TabelleBRT2::resetLibrary();
        settle();
    }

    void dotIsRefused_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        // The queries wrap each column in SQLite's quote(), which keeps types apart: the number 22
        // reads 22, the text '22' keeps its quotes, and a null reads NULL instead of turning the
        // whole || chain null.
        QTest::addColumn<QString>("stored"); // the stored row, read before and after
        QTest::addColumn<QString>("grid");   // a list of the card whose first row the box edits

        const QString rate = QStringLiteral("insert into AliquoteIva (Codice, Descrizione, Iva) values ('A1','Ordinaria',22)");
        // group_concat joins all the rows of the table, so a second row written by mistake would
        // change the result as well.
        QTest::newRow("VAT rate") << "TabelleBRT2.AliquoteIva" << rate << "TxtIva" << "Iva %"
                                  << "select group_concat(quote(Codice)||quote(Iva)) from AliquoteIva" << QString();

        const QString article = QStringLiteral(
            "insert into articoli (Codice, Descrizione, [Scorta minima], [Scorta massima], giacenza, riordino, "
            "[Costo base], [costo altri elementi], Iva) values ('AR00001','Vite',1,100,5,2,3.5,0.5,22)");
        const QString articleRow = QStringLiteral(
            "select quote([Scorta minima])||quote([Scorta massima])||quote(giacenza)||quote(riordino)||"
            "quote([Costo base])||quote([costo altri elementi]) from articoli");
        // The six boxes share one seed and one query, so a refused value in one box is also
        // checked against a change in the other five columns. The captions go through fromUtf8
        // because the euro sign is not in Latin-1.
        for (const auto& [box, field] : {std::pair{"ScortaMassima", "Scorta massima"},
                                         std::pair{"ScortaMinima", "Scorta minima"}, std::pair{"Giacenza", "Giacenza"},
                                         std::pair{"Riordino", "Riordino"}, std::pair{"CostoBase", "Costo base €"},
                                         std::pair{"CostoAltriElementi", "Costo altri elementi €"}})
            QTest::newRow(qPrintable(QStringLiteral("article ") + QLatin1String(box)))
                << "BRT2Base.Articoli" << article << QString::fromLatin1(box) << QString::fromUtf8(field)
                << articleRow << QString();

        QTest::newRow("service hourly cost")
            << "BRT2Base.Prestazioni"
            << "insert into prestazioni (Codice, Descrizione, Prezzo, Iva) values ('PR00001','Pulizia',10,22)"
            << "Prezzo" << QString::fromUtf8("Costo orario €") << "select quote(Prezzo) from prestazioni" << QString();

        // The figures agree with one another: 80 plus 25 % is 100, and 100 plus 5 of expenses less
        // 10 paid in advance is 95.
        const QString job = QStringLiteral(
            "insert into Lavori (codice, data, Descrizione, preventivo, acconto, [importo intervento], ricarico, "
            "[totale intervento], spese, [netto da pagare], Stato) values ('LA00001','2026-03-01','Riparazione',"
            "100,10,80,25,100,5,95,'Da iniziare')");
        // Reads the total and the net amount too, so a refused save that still stored recalculated
        // sums would show.
        const QString jobRow = QStringLiteral(
            "select quote(preventivo)||quote(acconto)||quote([importo intervento])||quote(ricarico)||"
            "quote([totale intervento])||quote(spese)||quote([netto da pagare]) from Lavori");
        for (const auto& [box, field] :
             {std::pair{"TxtPreventivo", "Preventivo"}, std::pair{"TxtAcconto", "Acconto"},
              std::pair{"TxtImporto", "Importo intervento"}, std::pair{"TxtRicarico", "Ricarico %"},
              std::pair{"TxtSpese", "Spese"}})
            QTest::newRow(qPrintable(QStringLiteral("job ") + QLatin1String(box)))
                << "BRT2Base.MagazzinoS" << job << QString::fromLatin1(box) << QString::fromUtf8(field) << jobRow << QString();

        QTest::newRow("cash amount")
            << "BRT2Funzioni.Cassa"
            << "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto) values "
               "('2026-03-01','Affitto','Uscita',500,'(Cod. B1) Banca','Banca')"
            << "TxtImporto" << "Importo" << "select group_concat(quote(Importo)) from OperazioniCassa" << QString();

        // The due date is the local day of the run, so the seeded row does not age with the
        // calendar.
        QTest::newRow("amount to collect")
            << "BRT2Strumenti.Scadenzario"
            << "insert into Scadenzario (Cliente, Scadenza, [Tipo di documento], Importo, Tipo) values ('Rossi',date('now','localtime'),'Fattura',120,'Ric')"
            << "RicImporto" << "Importo" << "select group_concat(quote(Importo)) from Scadenzario" << QString();

        // The cost of 10 plus 10 % less 5 % is 10.45, seeded as 10.5; with 22 % VAT that makes
        // 12.81.
        const QString priceList = QStringLiteral(
            "insert into articoli (Codice, Descrizione, [Costo base], Iva) values ('AR00001','Vite',10,22);"
            "insert into Listini (Codice, Descrizione) values ('LI00001','Listino');"
            "insert into ListiniArticoli (codice, codicearticolo, ricarico, sconto, imponibile, prezzofinale) "
            "values ('LI00001','AR00001',10,5,10.5,12.81)");
        const QString priceRow =
            QStringLiteral("select quote(ricarico)||quote(sconto)||quote(imponibile) from ListiniArticoli");
        // These boxes belong to an article's row inside the price list, so the grid column names
        // ListView2 and editStoredRecord picks its first row before the typing.
        QTest::newRow("price list markup") << "BRT2Base.Listini" << priceList << "Ricarico" << "% Ricarico"
                                           << priceRow << "ListView2";
        QTest::newRow("price list discount") << "BRT2Base.Listini" << priceList << "Sconto" << "% Sconto"
                                             << priceRow << "ListView2";
    }
    void dotIsRefused()
    {
        const auto [module, seed, box, field, stored, grid] = fetchRow();
        // Declaration order matters: locals die in reverse, so the window goes first, then the
        // recorder, and the folder with the database last.
        TestFolder folder;
        folder.sql(seed);
        const QString before = folder.sql(stored);
        MsgBoxRecorder boxes;
        host::HostWindow w;
        QPointer<QWidget> screen = typeAndSave(w, boxes, module, grid, box, QStringLiteral("22.5"));
        QVERIFY(screen);

        QVERIFY2(boxes.count() >= 1, qPrintable(box));
        // typeAndSave empties the recorder just before "Salva", so the first call is the save's
        // own answer.
        const QString prompt = boxes.calls().first().prompt;
        QVERIFY2(prompt.startsWith(QStringLiteral("Il campo \"%1\" non contiene un numero valido.").arg(field)),
                 qPrintable(prompt));
        // The refusal must also show the accepted form, with a dot for thousands and a comma for
        // decimals.
        QVERIFY(prompt.contains(QStringLiteral("1.234,56")));
        QCOMPARE(boxes.calls().first().icon(), int(plat::vbCritical));
        // Nothing written; the edit stays with what was typed.
        QCOMPARE(folder.sql(stored), before);
        QCOMPARE(text(screen, box), QStringLiteral("22.5"));
        // "Salva" still enabled shows that the record is still open for the change.
        QVERIFY(isEnabled(screen, QStringLiteral("BtnSalva")));
        close(w, screen);
    }

    // Blanks alone in a number box: stored as no number, or refused
    // naming the field; never the database's own refusal.
    void blanksAreNoEngineText_data() { dotIsRefused_data(); }
    void blanksAreNoEngineText()
    {
        const auto [module, seed, box, field, stored, grid] = fetchRow();
        TestFolder folder;
        folder.sql(seed);
        MsgBoxRecorder boxes;
        host::HostWindow w;
        QPointer<QWidget> screen = typeAndSave(w, boxes, module, grid, box, QStringLiteral(" "));
        QVERIFY(screen);
        // No message at all passes too: the loop then runs zero times and the stored value is
        // checked below.
        for (const auto& call : boxes.calls()) {
            QVERIFY2(!call.prompt.contains(QLatin1String("rifiutato")) && !call.prompt.contains(QLatin1String("constraint")),
                     qPrintable(call.prompt));
            QVERIFY2(call.prompt.contains(QStringLiteral("\"%1\"").arg(field)), qPrintable(call.prompt));
        }
        const QString after = folder.sql(stored);
        // quote() would show a blank stored as text as ' ', while a null or a zero passes.
        QVERIFY2(!after.contains(QLatin1String("' '")), qPrintable(after));
        close(w, screen);
    }

    // The same boxes take a pasted amount through the number reader: one
    // in another form is refused with the reader's message and leaves the
    // box as it was; one with its currency sign is read and stored.
    void pastedAmountIsRead_data() { dotIsRefused_data(); }
    void pastedAmountIsRead()
    {
        const auto [module, seed, box, field, stored, grid] = fetchRow();
        TestFolder folder;
        folder.sql(seed);
        MsgBoxRecorder boxes;
        host::HostWindow w;
        QPointer<QWidget> screen = editStoredRecord(w, module, grid);
        QVERIFY(screen);
        QWidget* target = control(screen, box);
        const QString shown = text(screen, box);
        // Ctrl+A before Ctrl+V makes the paste replace the whole content, so the second paste does
        // not add to what the first one left.
        auto paste = [&](const QString& clip) {
            QApplication::clipboard()->setText(clip);
            focusByClick(target);
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
            settle();
        };
        boxes.clear();
        // Refused at the paste itself, before any "Salva", and the box keeps its old text; a typed
        // "22.5" stays in the box and is refused on saving.
        paste(QStringLiteral("12.50"));
        QCOMPARE(boxes.count(), 1);
        QVERIFY2(boxes.last().prompt.startsWith(QStringLiteral("Il campo \"%1\" non contiene un numero valido.").arg(field)),
                 qPrintable(boxes.last().prompt));
        QCOMPARE(text(screen, box), shown);
        paste(QStringLiteral("12,50 €"));
        QCOMPARE(text(screen, box), QStringLiteral("12,50"));
        leaveByTab(target);
        // A box of whole numbers (the stock levels) shows it as 13, the
        // half rounded away from zero.
        const QString left = text(screen, box);
        QVERIFY2(left == QLatin1String("12,50") || left == QLatin1String("13"), qPrintable(left));
        // Drops the refusal of the first paste, so the empty list expected below speaks of this
        // save alone.
        boxes.clear();
        clickWhereDrawn(&w, control(screen, QStringLiteral("BtnSalva")));
        settle();
        QCOMPARE(boxes.prompts(), QStringList());
        // quote() writes a real 13 as 13.0 and an integer 13 as 13, so this also expects the
        // amount to be stored as a real. The search is by contains because most queries join
        // several columns.
        const QString written = left == QLatin1String("13") ? QStringLiteral("13.0") : QStringLiteral("12.5");
        QVERIFY2(folder.sql(stored).contains(written), qPrintable(folder.sql(stored)));
        close(w, screen);
    }

private:
    // The members are all QString and are unpacked by position in the three tests: changing their
    // order here without changing the bindings and the return of fetchRow compiles and mixes up
    // the columns.
    struct Row {
        QString module, seed, box, field, stored, grid;
    };
    // The current row of dotIsRefused_data.
    static Row fetchRow()
    {
        // QFETCH finds a column by the variable's name and type, so these names must equal those
        // given to addColumn.
        QFETCH(QString, module);
        QFETCH(QString, seed);
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        QFETCH(QString, grid);
        return {module, seed, box, field, stored, grid};
    }

    // Opens module in the host, "Modifica" on its first stored record,
    // typed into box, "Salva"; returns the screen.
    QPointer<QWidget> typeAndSave(host::HostWindow& w, MsgBoxRecorder& boxes, const QString& module,
                                  const QString& grid, const QString& box, const QString& typed)
    {
        QPointer<QWidget> screen = editStoredRecord(w, module, grid);
        if (!screen)
            return {};
        QWidget* target = control(screen, box);
        // A disabled or hidden box gives null, so the caller's QVERIFY(screen) fails instead of
        // keys being sent to a box no user could reach.
        if (!target->isEnabled() || !target->isVisible())
            return {};
        typeStaying(target, typed);
        boxes.clear();
        clickWhereDrawn(&w, control(screen, QStringLiteral("BtnSalva")));
        settle();
        return screen;
    }

    void close(host::HostWindow& w, QPointer<QWidget> screen)
    {
        // An edit still open, as after a refusal, is cancelled first, so the screen is not closed
        // in the middle of a change.
        if (screen && screen->findChild<QWidget*>(QStringLiteral("BtnAnnulla")) &&
            isEnabled(screen, QStringLiteral("BtnAnnulla")))
            clickWhereDrawn(&w, control(screen, QStringLiteral("BtnAnnulla")));
        settle();
        // Asked again because the screen may have been destroyed meanwhile; the QPointer is then
        // null.
        if (screen)
            screen->close();
        settle();
    }
};

QTEST_MAIN(TstTypedNumbers)
#include "tst_typed_numbers.moc"
