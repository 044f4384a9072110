// Two workstations on one database: while this program edits a customer,
// an article or a price list, another program changes the same record
// through its own screen and saves; this program's "Salva" then writes
// nothing over it, says so, and keeps what was typed. The other writes
// of a card ("Elimina", a job's state, the printed job card) act only on
// what is stored: a card made stale by the other program writes and
// prints nothing, says so, and shows the record as stored.
#include "RegistryFixture.h"

#include "base/articles/ArticlesModule.h"
#include "base/articles/ArticlesScreen.h"
#include "base/articles/PriceListModule.h"
#include "base/articles/PriceListScreen.h"
#include "base/registries/Screens.h"
#include "base/repairs/IntakeScreen.h"
#include "base/repairs/JobScreen.h"
#include "base/repairs/RepairModules.h"
#include "base/services/ServiceModules.h"
#include "base/services/ServiceRegistry.h"
#include "framework/access/Texts.h"
#include "framework/records/RowSnapshot.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/ListView.h"
#include "platform/testing/OtherWorkstation.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/Ui.h"

#include <QTest>

using namespace BRT2Base;
using namespace plat::testing;

class TstRegistryProcesses : public QObject {
    Q_OBJECT

    std::unique_ptr<RegistryFixture> f;

    // The other workstation's change, saved before it ends.
    static void otherWorkstation(const QStringList& args)
    {
        plat::testing::otherWorkstation(QStringLiteral(REGISTRY_WRITER), args);
    }
    static void pick(QWidget* screen, const QString& list, const QString& code) { pickCode(screen, list, code); }
    static void showList(QWidget* screen) { clickTab(screen, 1); }
    static void showCard(QWidget* screen) { clickTab(screen, 2); }
    // The articles AR00000 and AR00001, the second chosen on "Elenco".
    QWidget* openArticles()
    {
        f->sql(QStringLiteral("insert into articoli (Codice, Descrizione, Modello, [Costo base]) values "
                              "('AR00000', 'Vite', 'M0', 1), ('AR00001', 'Dado', 'M1', 2)"));
        QWidget* screen = articlesScreen();
        screen->show();
        settle();
        showList(screen);
        pick(screen, QStringLiteral("ListView1"), QStringLiteral("AR00001"));
        return screen;
    }
    // The job screen over one job, LA00001, not yet begun.
    QWidget* openJob()
    {
        f->sql(QStringLiteral("insert into Lavori (Codice, data, Descrizione, stato, preventivo, acconto, "
                              "[importo intervento], ricarico, spese) values "
                              "('LA00001', '2026-12-01', 'Lavoro', 'Da iniziare', 0, 0, 0, 0, 0)"));
        QWidget* screen = jobScreen();
        screen->show();
        settle();
        return screen;
    }
    // Price list LI00001 over AR00001 (markup 10) and AR00002 (20).
    void seedPriceList()
    {
        f->sql(QStringLiteral("insert into articoli (Codice, Descrizione, [Costo base], Iva) values "
                              "('AR00001', 'Vite', 10, 22), ('AR00002', 'Dado', 20, 22)"));
        f->sql(QStringLiteral("insert into Listini (Codice, Descrizione) values ('LI00001', 'Listino')"));
        f->sql(QStringLiteral("insert into ListiniArticoli (codice, codicearticolo, ricarico, sconto, imponibile, "
                              "prezzofinale) values ('LI00001', 'AR00001', 10, 0, 11, 13.42), "
                              "('LI00001', 'AR00002', 20, 0, 24, 29.28)"));
    }
    // The refusal, with the edit open and the typed text in its box.
    void refused(QWidget* screen, const QString& box, const QString& typed)
    {
        QCOMPARE(f->boxes.prompts(), QStringList{QString::fromUtf8(Datovia::kRecordChanged)});
        QCOMPARE(f->boxes.last().icon(), int(plat::vbCritical));
        QVERIFY(isEnabled(screen, QStringLiteral("BtnSalva")));
        QCOMPARE(text(screen, box), typed);
    }

private slots:
    void init() { f = std::make_unique<RegistryFixture>(); }
    void cleanup() { f.reset(); }

    // "Nuovo..." offers the next code of the series; another workstation
    // stores a record under that very code before this one's "Salva". The
    // save is refused saying the code was just taken by another
    // workstation, and the next free code is offered in its box: "Salva"
    // pressed again saves under it. A code the user typed over the offer
    // that was stored before "Nuovo..." gets the plain refusal, the typed
    // code kept.
    void anOfferedCodeTakenMeanwhile_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("typed");
        // The price lists' and the tariffs' code boxes take no typing.
        const struct {
            const char* screen;
            const char* table;
            const char* prefix;
            const char* box;
            bool typable;
        } screens[] = {{"customers", "clienti", "CL", "Codice", true},
                       {"articles", "articoli", "AR", "Codice", true},
                       {"price lists", "Listini", "LI", "Codice", false},
                       {"tariffs", "tariffe", "LI", "Codice", false},
                       {"services", "prestazioni", "PR", "Codice", true},
                       {"received devices", "apparecchiature", "AP", "Codice", true},
                       {"jobs", "Lavori", "LA", "TxtCodice", true}};
        for (const auto& s : screens)
            for (const bool typed : {false, true})
                if (!typed || s.typable)
                    QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(
                        QLatin1String(s.screen),
                        typed ? QStringLiteral("a stored code typed") : QStringLiteral("the code offered"))))
                        << s.screen << s.table << s.prefix << s.box << typed;
    }
    void anOfferedCodeTakenMeanwhile()
    {
        QFETCH(QString, screen);
        QFETCH(QString, table);
        QFETCH(QString, prefix);
        QFETCH(QString, box);
        QFETCH(bool, typed);
        const auto code = [&](int n) { return prefix + QString::number(n).rightJustified(5, QLatin1Char('0')); };
        const auto stored = [&](const QString& c) {
            return f->sql(QStringLiteral("select count(*) from %1 where Codice = '%2'").arg(table, c));
        };
        f->sql(QStringLiteral("insert into %1 (Codice) values ('%2')").arg(table, code(0)));
        QWidget* s = nullptr;
        if (screen == QLatin1String("customers"))
            s = f->open(customersConfig());
        else if (screen == QLatin1String("articles"))
            s = articlesScreen();
        else if (screen == QLatin1String("price lists"))
            s = FListini();
        else if (screen == QLatin1String("tariffs"))
            s = FTariffe();
        else if (screen == QLatin1String("services"))
            s = APrestazioni();
        else if (screen == QLatin1String("received devices"))
            s = intakeScreen();
        else
            s = jobScreen();
        QVERIFY(s);
        RegistryFixture::inFront(s);
        click(s, QStringLiteral("BtnNuovo"));
        QCOMPARE(text(s, box), code(1));
        if (typed)
            type(s, box, code(0));
        else // the other workstation's "Salva", on its own connection
            f->sql(QStringLiteral("insert into %1 (Codice) values ('%2')").arg(table, code(1)));
        click(s, QStringLiteral("BtnSalva"));
        QVERIFY(isEnabled(s, QStringLiteral("BtnSalva")));
        QCOMPARE(f->boxes.count(), 1);
        QCOMPARE(f->boxes.last().icon(), int(plat::vbInformation));
        if (typed) {
            QCOMPARE(f->boxes.last().prompt, QStringLiteral("Il codice inserito è già presente."));
            QCOMPARE(text(s, box), code(0));
            QCOMPARE(stored(code(0)), QStringLiteral("1"));
            return;
        }
        QCOMPARE(f->boxes.last().prompt,
                 QStringLiteral("Il codice %1 è stato appena preso da un'altra postazione. Ora è proposto il "
                                "codice libero successivo, %2: premere di nuovo \"Salva\".")
                     .arg(code(1), code(2)));
        QCOMPARE(text(s, box), code(2));
        QCOMPARE(stored(code(2)), QStringLiteral("0"));
        click(s, QStringLiteral("BtnSalva"));
        QCOMPARE(f->boxes.count(), 1);
        QVERIFY(!isEnabled(s, QStringLiteral("BtnSalva")));
        QCOMPARE(stored(code(1)), QStringLiteral("1"));
        QCOMPARE(stored(code(2)), QStringLiteral("1"));
    }

    void customer()
    {
        f->addPeople(QStringLiteral("clienti"), QStringLiteral("CL"), 0, 3);
        f->sql(QStringLiteral("update clienti set Telefono = '011 000' where Codice = 'CL00001'"));
        QWidget* a = f->open(customersConfig());
        showList(a);
        pick(a, QStringLiteral("ListView1"), QStringLiteral("CL00001"));
        click(a, QStringLiteral("BtnModifica"));
        type(a, QStringLiteral("Cognome"), QStringLiteral("Cognome di A"));
        otherWorkstation({QStringLiteral("customer"), QStringLiteral("CL00001")});
        click(a, QStringLiteral("BtnSalva"));
        refused(a, QStringLiteral("Cognome"), QStringLiteral("Cognome di A"));
        QCOMPARE(f->sql(QStringLiteral("select Cognome || '|' || Nome || '|' || Telefono from clienti "
                                       "where Codice = 'CL00001'")),
                 QStringLiteral("Cognome1|Nome di B|02 555 0101"));
    }

    void article()
    {
        QWidget* a = openArticles();
        click(a, QStringLiteral("BtnModifica"));
        type(a, QStringLiteral("DescrizioneEstesa"), QStringLiteral("Dado di A"));
        otherWorkstation({QStringLiteral("article"), QStringLiteral("AR00001")});
        click(a, QStringLiteral("BtnSalva"));
        refused(a, QStringLiteral("DescrizioneEstesa"), QStringLiteral("Dado di A"));
        QCOMPARE(f->sql(QStringLiteral("select Descrizione || '|' || Modello || '|' || [Costo base] from articoli "
                                       "where Codice = 'AR00001'")),
                 QStringLiteral("Dado|Modello di B|99.5"));
    }

    // A changes one article's markup, B another's: B's stays.
    void priceList()
    {
        seedPriceList();
        PriceListScreen* a = FListini();
        a->show();
        settle();
        click(a, QStringLiteral("BtnModifica"));
        pick(a, QStringLiteral("ListView2"), QStringLiteral("AR00001"));
        type(a, QStringLiteral("Ricarico"), QStringLiteral("30"));
        otherWorkstation({QStringLiteral("pricelist"), QStringLiteral("AR00002")});
        click(a, QStringLiteral("BtnSalva"));
        refused(a, QStringLiteral("Ricarico"), QStringLiteral("30"));
        QCOMPARE(f->sql(QStringLiteral("select group_concat(codicearticolo || ':' || ricarico, ' ') from "
                                       "(select * from ListiniArticoli order by codicearticolo)")),
                 QStringLiteral("AR00001:10.0 AR00002:75.0"));
    }

    // The card of an article, then "Elimina" after the other program has
    // changed it, or given it another code and put a new article under
    // the old one: nothing is deleted, the message of a save, and the
    // card shows the article it held, as stored.
    void deleteFromStaleArticle_data()
    {
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("shownCode");
        QTest::addColumn<QString>("shownModel");
        QTest::addColumn<QString>("stored");
        QTest::newRow("changed") << "article" << "AR00001" << "Modello di B" << "AR00000 AR00001";
        QTest::newRow("renumbered") << "renumber" << "AR00009" << "M1" << "AR00000 AR00001 AR00009";
    }
    void deleteFromStaleArticle()
    {
        QFETCH(QString, other);
        QFETCH(QString, shownCode);
        QFETCH(QString, shownModel);
        QFETCH(QString, stored);
        QWidget* a = openArticles();
        showCard(a);
        QCOMPARE(text(a, QStringLiteral("Codice")), QStringLiteral("AR00001"));
        otherWorkstation({other, QStringLiteral("AR00001")});
        click(a, QStringLiteral("BtnElimina"));
        QCOMPARE(f->boxes.prompts(), (QStringList{QStringLiteral("Si desidera eliminare il record selezionato?\nAR00001"),
                                                  QString::fromUtf8(Datovia::kRecordChanged)}));
        QCOMPARE(f->sql(QStringLiteral("select group_concat(Codice, ' ') from (select Codice from articoli "
                                       "order by Codice)")),
                 stored);
        QCOMPARE(text(a, QStringLiteral("Codice")), shownCode);
        QCOMPARE(text(a, QStringLiteral("Modello")), shownModel);
    }

    // "Elimina" on a row of "Elenco" (not the card) whose record the other
    // program changed, renumbered or deleted after the list was read, in
    // columns the list shows or not: nothing is deleted, the message of a
    // save, and the row stays chosen; asked again, the record as stored
    // now goes.
    void deleteFromStaleListRow_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("table");
        const QString changed = QString::fromUtf8(Datovia::kRecordChanged);
        QTest::newRow("customer changed") << "customers" << "customer" << "CL00001" << changed << "clienti";
        QTest::newRow("customer deleted") << "customers" << "delete-customer" << "CL00001"
                                          << QString::fromUtf8(Datovia::kRecordGone) << "clienti";
        QTest::newRow("article changed") << "articles" << "article" << "AR00001" << changed << "articoli";
        QTest::newRow("article renumbered, its code taken") << "articles" << "renumber" << "AR00001" << changed
                                                            << "articoli";
        QTest::newRow("job closed") << "jobs" << "job" << "LA00001" << changed << "Lavori";
        QTest::newRow("price list, a markup changed") << "price lists" << "pricelist" << "LI00001" << changed
                                                      << "Listini";
    }
    void deleteFromStaleListRow()
    {
        QFETCH(QString, screen);
        QFETCH(QString, other);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, table);
        QWidget* a = nullptr;
        if (screen == QLatin1String("customers")) {
            f->addPeople(QStringLiteral("clienti"), QStringLiteral("CL"), 0, 3);
            a = f->open(customersConfig());
        } else if (screen == QLatin1String("articles")) {
            a = openArticles();
        } else if (screen == QLatin1String("price lists")) {
            seedPriceList();
            a = FListini();
            a->show();
            settle();
        } else {
            a = openJob();
        }
        showList(a);
        pick(a, QStringLiteral("ListView1"), code);
        otherWorkstation({other, other == QLatin1String("pricelist") ? QStringLiteral("AR00002") : code});
        const QString count = QStringLiteral("select count(*) from %1").arg(table);
        const QString before = f->sql(count);
        click(a, QStringLiteral("BtnElimina"));
        QCOMPARE(f->boxes.prompts(),
                 (QStringList{QStringLiteral("Si desidera eliminare il record selezionato?\n") + code, message}));
        QCOMPARE(f->boxes.last().icon(), int(plat::vbCritical));
        QCOMPARE(f->sql(count), before);
        if (other.startsWith(QLatin1String("delete-")))
            return;
        auto* list = control<plat::ListView>(a, QStringLiteral("ListView1"));
        QCOMPARE(list->itemText(list->selectedIndex()), code);
        f->boxes.clear();
        click(a, QStringLiteral("BtnElimina"));
        QCOMPARE(f->boxes.prompts(), QStringList{QStringLiteral("Si desidera eliminare il record selezionato?\n") + code});
        QCOMPARE(f->sql(count), QString::number(before.toInt() - 1));
        QCOMPARE(f->sql(QStringLiteral("select count(*) from %1 where Codice = '%2'").arg(table, code)),
                 QStringLiteral("0"));
    }

    // "Elimina" on the row of a price list or tariff other than the
    // card's, after the other program changed one of its item rows: the
    // list and its rows stay, the message of a save, the row stays
    // chosen; asked again, the list and only its rows go.
    void deleteListRowAfterItsRowsChanged_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("lists");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("items");
        QTest::newRow("price lists") << "pricelist-row" << "Listini" << "ListiniArticoli"
                                     << "insert into articoli (Codice, Descrizione, [Costo base], Iva) values "
                                        "('AR00001', 'Vite', 10, 22), ('AR00002', 'Dado', 20, 22)";
        QTest::newRow("tariffs") << "tariff-row" << "tariffe" << "tariffeprestazioni"
                                 << "insert into prestazioni (Codice, Descrizione, Prezzo, Iva) values "
                                    "('AR00001', 'Pulizia', 10, 22), ('AR00002', 'Taratura', 20, 22)";
    }
    void deleteListRowAfterItsRowsChanged()
    {
        QFETCH(QString, screen);
        QFETCH(QString, lists);
        QFETCH(QString, rows);
        QFETCH(QString, items);
        f->sql(items);
        f->sql(QStringLiteral("insert into %1 (Codice, Descrizione) values ('LI00000', 'Primo'), ('LI00001', 'Secondo')")
                   .arg(lists));
        f->sql(QStringLiteral("insert into %1 (codice, codicearticolo, ricarico, sconto, imponibile, prezzofinale) "
                              "select l.Codice, i.Codice, 10, 0, 11, 13.42 from %2 l, (select 'AR00001' as Codice "
                              "union all select 'AR00002') i")
                   .arg(rows, lists));
        QWidget* a = screen == QLatin1String("tariff-row") ? static_cast<QWidget*>(FTariffe())
                                                          : static_cast<QWidget*>(FListini());
        a->show();
        settle();
        showList(a);
        pick(a, QStringLiteral("ListView1"), QStringLiteral("LI00001"));
        otherWorkstation({screen, QStringLiteral("LI00001/AR00002")});
        const QString stored = QStringLiteral("select (select group_concat(Codice, ' ') from (select Codice from %1 "
                                              "order by Codice)) || '|' || (select group_concat(codice || ':' || "
                                              "codicearticolo || ':' || ricarico, ' ') from (select * from %2 "
                                              "order by codice, codicearticolo))")
                                   .arg(lists, rows);
        const QString before = f->sql(stored);
        QCOMPARE(before, QStringLiteral("LI00000 LI00001|LI00000:AR00001:10.0 LI00000:AR00002:10.0 "
                                        "LI00001:AR00001:10.0 LI00001:AR00002:75.0"));
        click(a, QStringLiteral("BtnElimina"));
        QCOMPARE(f->boxes.prompts(), (QStringList{QStringLiteral("Si desidera eliminare il record selezionato?\nLI00001"),
                                                  QString::fromUtf8(Datovia::kRecordChanged)}));
        QCOMPARE(f->boxes.last().icon(), int(plat::vbCritical));
        QCOMPARE(f->sql(stored), before);
        auto* list = control<plat::ListView>(a, QStringLiteral("ListView1"));
        QCOMPARE(list->itemText(list->selectedIndex()), QStringLiteral("LI00001"));
        f->boxes.clear();
        click(a, QStringLiteral("BtnElimina"));
        QCOMPARE(f->boxes.prompts(), QStringList{QStringLiteral("Si desidera eliminare il record selezionato?\nLI00001")});
        QCOMPARE(f->sql(stored), QStringLiteral("LI00000|LI00000:AR00001:10.0 LI00000:AR00002:10.0"));
    }

    // A job's state chosen in an edit while the other program closes the
    // job: "Salva" writes nothing, and "Annulla" shows the job closed.
    void jobStateFromStaleCard()
    {
        QWidget* a = openJob();
        showList(a);
        pick(a, QStringLiteral("ListView1"), QStringLiteral("LA00001"));
        click(a, QStringLiteral("BtnModifica"));
        click(a, QStringLiteral("FCommand3")); // "In lavorazione"
        otherWorkstation({QStringLiteral("job"), QStringLiteral("LA00001")});
        click(a, QStringLiteral("BtnSalva"));
        QCOMPARE(f->boxes.prompts(), QStringList{QString::fromUtf8(Datovia::kRecordChanged)});
        QVERIFY(isEnabled(a, QStringLiteral("BtnSalva")));
        QCOMPARE(f->sql(QStringLiteral("select stato || '|' || Descrizione from Lavori")),
                 QStringLiteral("Chiusa|Lavoro di B"));
        click(a, QStringLiteral("BtnAnnulla"));
        QCOMPARE(text(a, QStringLiteral("TxtDescrizione")), QStringLiteral("Lavoro di B"));
        // The state shown is the button held down.
        QVERIFY(control(a, QStringLiteral("FCommand4"))->testAttribute(Qt::WA_ForceDisabled));
        QVERIFY(!control(a, QStringLiteral("FCommand3"))->testAttribute(Qt::WA_ForceDisabled));
    }

    // "Stampa scheda..." outside an edit after the other program changed
    // the job: nothing printed, the message, the card as stored; printed
    // again, the job as stored.
    void jobPrintFromStaleCard()
    {
        QWidget* a = openJob();
        QCOMPARE(text(a, QStringLiteral("TxtDescrizione")), QStringLiteral("Lavoro"));
        otherWorkstation({QStringLiteral("job"), QStringLiteral("LA00001")});
        PrinterRecorder printer;
        click(a, QStringLiteral("FCommand6"));
        QCOMPARE(f->boxes.prompts(), QStringList{QString::fromUtf8(Datovia::kRecordChanged)});
        QCOMPARE(printer.count(), 0);
        QCOMPARE(text(a, QStringLiteral("TxtDescrizione")), QStringLiteral("Lavoro di B"));
        click(a, QStringLiteral("FCommand6"));
        QCOMPARE(f->boxes.count(), 1);
        QCOMPARE(printer.count(), 1);
        QVERIFY(printer.texts().contains(QStringLiteral("Descrizione: Lavoro di B")));
        QVERIFY(printer.texts().contains(QStringLiteral("Stato lavorazione: Chiusa")));
    }
};

QTEST_MAIN(TstRegistryProcesses)
#include "tst_registry_processes.moc"
