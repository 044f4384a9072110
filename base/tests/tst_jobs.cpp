// The job register "Gestione lavori", driven on the real screen: codes,
// saving and its refusals, the amounts, the states, the picks, paging,
// filter, deletion, closing and the printed job card.
#include "RepairFixture.h"

#include "base/repairs/JobScreen.h"
#include "base/repairs/RepairModules.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/objects/Handles.h"
#include "platform/printing/PrintJob.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/Ui.h"

#include <QFile>
#include <QTest>
#include <memory>

using namespace BRT2Base;
using namespace plat::testing;

namespace {

const QStringList kAmountColumns = {"preventivo", "acconto", "[importo intervento]", "ricarico",
                                    "[totale intervento]", "spese", "[netto da pagare]"};

} // namespace

class TstJobs : public QObject {
    Q_OBJECT

    std::unique_ptr<RepairFixture> f;
    FMagazzinoS* s = nullptr;

    void open() { s = RepairFixture::show(jobScreen()); }
    int tab() { return RepairFixture::tab(s); }
    plat::ListView* list() { return f->list(s); }
    // The state button that is disabled in itself (the frame aside).
    QString stateShown()
    {
        QStringList off;
        for (const char* b : {"FCommand5", "FCommand3", "FCommand4"})
            if (control(s, b)->testAttribute(Qt::WA_ForceDisabled))
                off << control<FCommand>(s, b)->text();
        return off.join(u'|');
    }
    // Types as the keyboard does, so the key filter sees every character.
    void keys(const char* box, const QString& typed)
    {
        typeInto(control(s, QLatin1String(box)), typed);
    }
    void insertJob(const QString& code, const QString& state = "Da iniziare", const QString& extra = {})
    {
        f->sql(QStringLiteral("insert into Lavori (codice, data, [data intervento], Descrizione, cliente, "
                              "preventivo, acconto, [importo intervento], ricarico, [totale intervento], spese, "
                              "[netto da pagare], note, Stato) values ('%1', '2026-12-01', '2024-12-25', "
                              "'Descr %1', 'Cliente %1', 10, 50, 100, 20, 999, 15, 12.5, 'Note %1', '%2')%3")
                   .arg(RepairFixture::quoted(code), state, extra));
    }

private slots:
    void init()
    {
        f = std::make_unique<RepairFixture>();
        s = nullptr;
    }
    void cleanup() { f.reset(); }

    // The next code: the highest LA code with five digits whose successor
    // still fits; otherwise one derived from the lowest code, or LA00000.
    void codeProposal_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("empty table") << QStringList{} << "LA00000";
        QTest::newRow("next after the highest") << QStringList{"LA00003", "LA00041", "XX99"} << "LA00042";
        QTest::newRow("short code passed over") << QStringList{"LA00007", "LA1"} << "LA00008";
        QTest::newRow("not a number passed over") << QStringList{"LA00004", "LA0000X"} << "LA00005";
        QTest::newRow("no successor passed over") << QStringList{"LA00002", "LA99999"} << "LA00003";
        QTest::newRow("none qualifies: from the lowest") << QStringList{"LA9", "LA12"} << "LA13";
        QTest::newRow("none qualifies, no number") << QStringList{"LAX"} << "LA00000";
    }
    void codeProposal()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, proposed);
        for (const QString& c : codes)
            insertJob(c);
        open();
        click(s, "BtnNuovo");
        QCOMPARE(text(s, "TxtCodice"), proposed);
    }

    // A new job: today's dates, "Da iniziare", zero amounts, an empty rest;
    // the edit buttons and the card unlocked, the list tab locked.
    void newJobDefaults()
    {
        insertJob("LA00001", "Chiusa");
        open();
        click(s, "BtnNuovo");
        QCOMPARE(tab(), 2);
        QCOMPARE(text(s, "Data"), QString("14/12/2026"));
        QCOMPARE(control<DTPicker>(s, "TxtDIntervento")->date(), QDate(2026, 12, 14));
        QCOMPARE(stateShown(), QString("Da iniziare"));
        for (const char* box : {"TxtPreventivo", "TxtImporto", "TxtSpese", "TxtAcconto", "TxtTotale", "TxtNetto"})
            QCOMPARE(text(s, box), QString("0,00"));
        QCOMPARE(text(s, "TxtRicarico"), QString("0"));
        for (const char* box : {"TxtCliente", "TxtCollaboratore", "TxtDescrizione", "TxtNote"})
            QCOMPARE(text(s, box), QString());
        for (const char* on : {"BtnSalva", "BtnAnnulla", "FCommand1", "FCommand2", "FFrame1", "BtnCerca"})
            QVERIFY2(isEnabled(s, on), on);
        for (const char* off : {"BtnNuovo", "BtnModifica", "BtnElimina", "TabStrip1"})
            QVERIFY2(!isEnabled(s, off), off);
        QVERIFY(!control<FText>(s, "TxtDescrizione")->isLocked());
        QVERIFY(s->editing());
    }

    // Everything typed goes in and comes back: apostrophes, amounts in the
    // Italian form stored as numbers, dates stored ISO; an edit that
    // changes the code rewrites the row it started from.
    void roundTrip()
    {
        open();
        click(s, "BtnNuovo");
        type(s, "TxtCodice", "LA'01");
        type(s, "Data", "03/02/2026");
        control<DTPicker>(s, "TxtDIntervento")->setDate(QDate(2024, 12, 25));
        type(s, "TxtDescrizione", "Schermo dell'apparecchio");
        type(s, "TxtCliente", "D'Amico");
        type(s, "TxtCollaboratore", "Dell'Orto");
        type(s, "TxtPreventivo", "1.500");
        type(s, "TxtImporto", "1.234,5");
        type(s, "TxtRicarico", "10");
        type(s, "TxtSpese", "0,55");
        type(s, "TxtAcconto", "100");
        type(s, "TxtNote", "riga uno\r\nl'altra riga");
        click(s, "FCommand3");
        click(s, "BtnSalva");
        QCOMPARE(f->boxes.count(), 0);
        QVERIFY(!s->editing());
        QCOMPARE(tab(), 1);
        QCOMPARE(f->row("Lavori", "data, [data intervento], Descrizione, cliente, collaboratore, note, Stato", "LA'01"),
                 (QStringList{"text:2026-02-03", "text:2024-12-25", "text:Schermo dell'apparecchio", "text:D'Amico",
                              "text:Dell'Orto", "text:riga uno\r\nl'altra riga", "text:In lavorazione"}));
        QCOMPARE(f->row("Lavori", kAmountColumns.join(u','), "LA'01"),
                 (QStringList{"real:1500.0", "real:100.0", "real:1234.5", "real:10.0", "real:1358.5", "real:0.55",
                              "real:1258.5"}));
        QCOMPARE(list()->rowTexts(1), (QStringList{"LA'01", "25/12/2024", "Schermo dell'apparecchio", "In lavorazione"}));

        // Back on the card, as stored.
        QTest::qWait(0);
        RepairFixture::selectTab(s, 2);
        QCOMPARE(text(s, "TxtCodice"), QString("LA'01"));
        QCOMPARE(text(s, "Data"), QString("03/02/2026"));
        QCOMPARE(control<DTPicker>(s, "TxtDIntervento")->date(), QDate(2024, 12, 25));
        QCOMPARE(text(s, "TxtImporto"), QString("1.234,50"));
        QCOMPARE(text(s, "TxtPreventivo"), QString("1.500,00"));
        QCOMPARE(text(s, "TxtRicarico"), QString("10"));
        QCOMPARE(text(s, "TxtTotale"), QString("1.358,50"));
        QCOMPARE(text(s, "TxtNetto"), QString("1.258,50"));
        QCOMPARE(text(s, "TxtNote"), QString("riga uno\r\nl'altra riga"));
        QCOMPARE(stateShown(), QString("In lavorazione"));

        // A changed code is written into the row the edit started from.
        click(s, "BtnModifica");
        QCOMPARE(s->oldCode(), QString("LA'01"));
        type(s, "TxtCodice", "LA'02");
        type(s, "TxtSpese", "");
        click(s, "BtnSalva");
        QCOMPARE(f->boxes.count(), 0);
        QCOMPARE(f->sql("select count(*) from Lavori"), QString("1"));
        QCOMPARE(f->row("Lavori", "spese, [totale intervento], cliente", "LA'02"),
                 (QStringList{"real:0.0", "real:1357.95", "text:D'Amico"}));
    }

    // CalcTot: total = expenses + amount x (100 + markup) / 100, net =
    // total - deposit; a step whose texts are not numbers leaves its box.
    void amounts_data()
    {
        QTest::addColumn<QString>("importo");
        QTest::addColumn<QString>("spese");
        QTest::addColumn<QString>("acconto");
        QTest::addColumn<QString>("ricarico");
        QTest::addColumn<QString>("totale");
        QTest::addColumn<QString>("netto");
        QTest::addColumn<QString>("shown"); // the markup once left
        QTest::newRow("example") << "100" << "15" << "50" << "20" << "135,00" << "85,00" << "20";
        QTest::newRow("smaller deposit") << "100" << "15" << "35" << "20" << "135,00" << "100,00" << "20";
        QTest::newRow("decimals and grouping") << "1.000,5" << "0,25" << "0" << "10" << "1.100,80" << "1.100,80"
                                               << "10";
        QTest::newRow("negative markup") << "200" << "0" << "0" << "-50" << "100,00" << "100,00" << "-50";
        // The markup box emptied: it counts as none.
        QTest::newRow("empty markup") << "100" << "15" << "50" << "" << "115,00" << "65,00" << "";
        // A number in another form counts as none, and the text stays for
        // "Salva" to refuse.
        QTest::newRow("markup not a number") << "100" << "15" << "50" << "1." << "115,00" << "65,00" << "1.";
        // No digit at all reads 0 once left.
        QTest::newRow("markup without digits") << "100" << "15" << "50" << "-" << "115,00" << "65,00" << "0";
    }
    void amounts()
    {
        QFETCH(QString, importo);
        QFETCH(QString, spese);
        QFETCH(QString, acconto);
        QFETCH(QString, ricarico);
        QFETCH(QString, totale);
        QFETCH(QString, netto);
        QFETCH(QString, shown);
        open();
        click(s, "BtnNuovo");
        type(s, "TxtImporto", importo);
        type(s, "TxtSpese", spese);
        type(s, "TxtAcconto", acconto);
        type(s, "TxtRicarico", ricarico);
        QCOMPARE(text(s, "TxtTotale"), totale);
        QCOMPARE(text(s, "TxtNetto"), netto);
        // The markup keeps its text as typed; the other boxes are rewritten.
        QCOMPARE(text(s, "TxtRicarico"), shown);
    }

    // A total that falls on half a cent rounds away from zero, as
    // "#,0.00" prints it: on the card, in the row written and on paper.
    void halfCentTotals()
    {
        open();
        click(s, "BtnNuovo");
        type(s, "TxtCodice", "LA00001");
        type(s, "Data", "03/02/2026");
        type(s, "TxtDescrizione", "Schermo");
        type(s, "TxtImporto", "309");
        type(s, "TxtRicarico", "2,5");
        type(s, "TxtSpese", "18,90");
        type(s, "TxtAcconto", "50");
        QCOMPARE(text(s, "TxtTotale"), QString("335,63"));
        QCOMPARE(text(s, "TxtNetto"), QString("285,63"));
        click(s, "BtnSalva");
        QCOMPARE(f->boxes.count(), 0);
        QCOMPARE(f->row("Lavori", "[totale intervento], [netto da pagare]", "LA00001"),
                 (QStringList{"real:335.63", "real:285.63"}));

        RepairFixture::selectTab(s, 2);
        PrinterRecorder printer;
        click(s, "FCommand6");
        QCOMPARE(printer.count(), 1);
        QVERIFY(printer.texts().contains("Totale intervento: 335,63"));
        QVERIFY(printer.texts().contains("Netto da pagare: 285,63"));
        printer.setNoPrinter(true);
        PreviewRecorder preview(f->modals, f->folder.file("scheda.pdf"));
        click(s, "FCommand6");
        QVERIFY(preview.shown());
        const QString pdf = preview.pdfText();
        QVERIFY2(pdf.contains("Totale intervento: 335,63"), qPrintable(pdf));
        QVERIFY2(pdf.contains("Netto da pagare: 285,63"), qPrintable(pdf));
    }

    // Typing: a character passes only when the text with it stays a
    // number; backspace always passes; leaving an emptied box writes 0.
    void amountTyping()
    {
        open();
        click(s, "BtnNuovo");
        keys("TxtImporto", "1a2x,5");
        QCOMPARE(text(s, "TxtImporto"), QString("12,50"));
        QCOMPARE(text(s, "TxtTotale"), QString("12,50"));
        auto* box = control<FText>(s, "TxtSpese");
        focusByClick(box);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(text(s, "TxtSpese"), QString());
        leaveByTab(box);
        QCOMPARE(text(s, "TxtSpese"), QString("0,00"));
        // The estimate takes no part in the total.
        keys("TxtPreventivo", "999");
        QCOMPARE(text(s, "TxtPreventivo"), QString("999,00"));
        QCOMPARE(text(s, "TxtTotale"), QString("12,50"));
        // A typed total stands until an input changes.
        keys("TxtTotale", "7");
        QCOMPARE(text(s, "TxtTotale"), QString("7,00"));
        keys("TxtAcconto", "1");
        QCOMPARE(text(s, "TxtTotale"), QString("12,50"));
        QCOMPARE(text(s, "TxtNetto"), QString("11,50"));
    }

    // A stored job whose total and net amount differ from the formula shows
    // both as worked out from its figures, as a save stores them.
    void loadRecomputesTotal()
    {
        insertJob("LA00001");
        open();
        QCOMPARE(tab(), 2);
        QCOMPARE(text(s, "TxtImporto"), QString("100,00"));
        QCOMPARE(text(s, "TxtTotale"), QString("135,00"));
        QCOMPARE(text(s, "TxtNetto"), QString("85,00"));
        QCOMPARE(control<DTPicker>(s, "TxtDIntervento")->date(), QDate(2024, 12, 25));
    }

    // The disabled button is the state; saving writes its caption; the
    // list shows it under the row clicked; loading brings it back.
    void states_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("state");
        QTest::newRow("to begin") << "FCommand5" << "Da iniziare";
        QTest::newRow("in work") << "FCommand3" << "In lavorazione";
        QTest::newRow("closed") << "FCommand4" << "Chiusa";
    }
    void states()
    {
        QFETCH(QString, button);
        QFETCH(QString, state);
        insertJob("LA00001", "In lavorazione");
        insertJob("LA00002", "Chiusa");
        open();
        QCOMPARE(stateShown(), QString("In lavorazione"));
        // Outside an edit the state cannot be changed.
        QVERIFY(!isEnabled(s, "FFrame1"));
        click(s, "BtnModifica");
        click(s, button);
        QCOMPARE(stateShown(), state);
        click(s, "BtnSalva");
        QCOMPARE(f->sql("select Stato from Lavori where codice='LA00001'"), state);
        pickRow(list(), 1);
        QCOMPARE(text(s, "Label16"), "Stato lavorazione: " + state);
        pickRow(list(), 2);
        QCOMPARE(text(s, "Label16"), QString("Stato lavorazione: Chiusa"));
        RepairFixture::selectTab(s, 2);
        QCOMPARE(text(s, "Label16"), QString("Stato lavorazione: ..."));
        QCOMPARE(stateShown(), QString("Chiusa"));
        RepairFixture::selectTab(s, 1);
        RepairFixture::selectTab(s, 2);
        QCOMPARE(stateShown(), state);
    }

    // A stored state that is none of the three leaves the buttons as the
    // previous job left them.
    void unknownStateKeepsButtons()
    {
        insertJob("LA00001", "Chiusa");
        insertJob("LA00002", "Sospesa");
        open();
        QCOMPARE(stateShown(), QString("Chiusa"));
        pickRow(list(), 2);
        RepairFixture::selectTab(s, 2);
        QCOMPARE(text(s, "TxtCodice"), QString("LA00002"));
        QCOMPARE(stateShown(), QString("Chiusa"));
    }

    // The picks compose "(Cod.<code>) " and the company, or name and
    // surname; a cancelled pick leaves the box as it was.
    void picks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("progId");
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("expected");
        QTest::newRow("customer with company") << "FCommand1" << "TxtCliente" << "BRT2Base.SelezionaClienti"
                                               << "Rossi Elettronica" << true << "(Cod.CL00012) Rossi Elettronica";
        QTest::newRow("customer without company")
            << "FCommand1" << "TxtCliente" << "BRT2Base.SelezionaClienti" << "" << true << "(Cod.CL00012) Mario Rossi";
        QTest::newRow("collaborator") << "FCommand2" << "TxtCollaboratore" << "BRT2Base.SelezionaCollaboratori" << ""
                                      << true << "(Cod.CL00012) Mario Rossi";
        QTest::newRow("customer cancelled")
            << "FCommand1" << "TxtCliente" << "BRT2Base.SelezionaClienti" << "Rossi" << false << "scritto a mano";
        QTest::newRow("collaborator cancelled") << "FCommand2" << "TxtCollaboratore"
                                                << "BRT2Base.SelezionaCollaboratori" << "" << false << "scritto a mano";
    }
    void picks()
    {
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QString, progId);
        QFETCH(QString, company);
        QFETCH(bool, confirm);
        QFETCH(QString, expected);
        PickerStandIn::values = {{"Codice", "CL00012"}, {"RagioneSociale", company}, {"Nome", "Mario"},
                                 {"Cognome", "Rossi"}};
        PickerStandIn::confirm = confirm;
        open();
        click(s, "BtnNuovo");
        type(s, box, "scritto a mano");
        click(s, button);
        QCOMPARE(PickerStandIn::shown, QStringList{progId});
        QCOMPARE(text(s, box), expected);
        click(s, "BtnSalva");
        QCOMPARE(f->sql(QStringLiteral("select %1 from Lavori").arg(box.mid(3))), expected);
    }

    // The library's own pickers: a confirmed customer is written; a
    // cancelled pick writes nothing, though the selection still holds the
    // row confirmed before.
    void realPickers()
    {
        f.reset();
        f = std::make_unique<RepairFixture>(false);
        f->sql("insert into clienti (Codice, [Ragione sociale], Cognome, Nome) values "
               "('CL00001', '', 'Rossi', 'Mario'), ('CL00002', 'Rossi Elettronica', '', '')");
        f->sql("insert into Collaboratori (Codice, [Ragione sociale], Cognome, Nome) values ('CO00001', '', 'Verdi', 'Anna')");
        open();
        click(s, "BtnNuovo");
        f->modals.onNext([](QWidget* d) {
            pickRow(control<plat::ListView>(d, "ListView1"), 2);
            click(d, "BtnChiudi");
        });
        click(s, "FCommand1");
        QCOMPARE(text(s, "TxtCliente"), QString("(Cod.CL00002) Rossi Elettronica"));
        f->modals.onNext([](QWidget* d) {
            pickRow(control<plat::ListView>(d, "ListView1"), 1);
            click(d, "BtnChiudi");
        });
        click(s, "FCommand2");
        QCOMPARE(text(s, "TxtCollaboratore"), QString("(Cod.CO00001) Anna Verdi"));
        f->modals.onNext([](QWidget* d) { click(d, "FCommand1"); });
        click(s, "FCommand1");
        QCOMPARE(f->modals.classNames().size(), 3);
        QCOMPARE(text(s, "TxtCliente"), QString("(Cod.CL00002) Rossi Elettronica"));
        type(s, "TxtCollaboratore", "a mano");
        f->modals.onNext([](QWidget* d) { d->close(); });
        click(s, "FCommand2");
        QCOMPARE(text(s, "TxtCollaboratore"), QString("a mano"));
    }

    // Refusals leave the edit open with what was typed and write nothing.
    void saveRefusals_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("new job, code present") << false << "TxtCodice" << "la00001" << "Il codice inserito è già presente.";
        QTest::newRow("edit, code of another job") << true << "TxtCodice" << "LA00002" << "Il codice inserito è già presente.";
        QTest::newRow("new job, date not a date") << false << "Data" << "31/02/2026" << "La data inserita non è valida.\nScrivere nel campo \"Data\" una data del calendario nella forma 14/12/2026 (giorno/mese/anno).";
        QTest::newRow("edit, date not a date") << true << "Data" << "domani" << "La data inserita non è valida.\nScrivere nel campo \"Data\" una data del calendario nella forma 14/12/2026 (giorno/mese/anno).";
    }
    void saveRefusals()
    {
        QFETCH(bool, edit);
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, message);
        insertJob("LA00001");
        insertJob("LA00002");
        open();
        click(s, edit ? "BtnModifica" : "BtnNuovo");
        type(s, "TxtDescrizione", "cambiata");
        type(s, box, value);
        click(s, "BtnSalva");
        QCOMPARE(f->boxes.prompts(), QStringList{message});
        QCOMPARE(f->boxes.last().title, QString("Brontesa 2"));
        QVERIFY(s->editing());
        QCOMPARE(text(s, box), value);
        QCOMPARE(f->sql("select count(*) from Lavori"), QString("2"));
        QCOMPARE(f->sql("select count(*) from Lavori where Descrizione='cambiata'"), QString("0"));
    }

    // A statement the database refuses (a markup that is no number, as a
    // paste leaves it) is reported, and the edit stays open unwritten.
    void refusedStatementKeepsEdit()
    {
        insertJob("LA00001");
        open();
        for (bool edit : {false, true}) {
            f->boxes.clear();
            click(s, edit ? "BtnModifica" : "BtnNuovo");
            type(s, "TxtDescrizione", "incollata");
            setTextBypassingKeys(s, "TxtRicarico", "dieci"); // no key nor paste leaves it
            click(s, "BtnSalva");
            QCOMPARE(f->boxes.count(), 1);
            QVERIFY(s->editing());
            QCOMPARE(f->sql("select count(*) from Lavori where Descrizione='incollata'"), QString(edit ? "1" : "0"));
            type(s, "TxtRicarico", "10");
            click(s, "BtnSalva");
            QVERIFY(!s->editing());
        }
        // The job just saved stays chosen, so "Modifica" edited it again.
        QCOMPARE(f->sql("select group_concat(Codice) from Lavori where Descrizione='incollata' and ricarico=10"),
                 QString("LA00002"));
    }

    // The row clicked in the list is the job modified; "Modifica" then
    // "Salva" with nothing changed writes back exactly what was stored.
    void unchangedSaveKeepsTheRow_data()
    {
        QTest::addColumn<int>("tabBeforeModifica");
        QTest::newRow("from the list") << 1;
        QTest::newRow("from the card") << 2;
    }
    void unchangedSaveKeepsTheRow()
    {
        QFETCH(int, tabBeforeModifica);
        for (const char* code : {"LA00001", "LA00002", "LA00003"})
            f->sql(QStringLiteral("insert into Lavori (codice, data, [data intervento], Descrizione, cliente, "
                                  "collaboratore, preventivo, acconto, [importo intervento], ricarico, "
                                  "[totale intervento], spese, [netto da pagare], note, Stato) values ('%1', "
                                  "'2026-02-01', '2024-12-25', 'Schermo dell''apparecchio %1', '(Cod.CL1) Rossi', "
                                  "'(Cod.CO1) Bianchi', 1500, 50, 1234.5, 20, 1496.4, 15, 1446.4, "
                                  "'riga uno' || char(13,10) || 'due', 'In lavorazione')")
                       .arg(QLatin1String(code)));
        // One without a delivery date: the picker cannot show none.
        f->sql("update Lavori set [data intervento]=NULL where codice='LA00002'");
        const auto stored = [&](const char* code) {
            return f->folder.storedRow("Lavori", QStringLiteral("codice='%1'").arg(QLatin1String(code)));
        };
        const QStringList before{stored("LA00001"), stored("LA00002"), stored("LA00003")};
        open();
        RepairFixture::clickTab(s, 1);
        pickRow(list(), 2);
        if (tabBeforeModifica == 2)
            RepairFixture::clickTab(s, 2);
        click(s, "BtnModifica");
        QCOMPARE(text(s, "TxtCodice"), QString("LA00002"));
        QCOMPARE(text(s, "Data"), QString("01/02/2026"));
        click(s, "BtnSalva");
        QCOMPARE(f->boxes.count(), 0);
        QVERIFY(!s->editing());
        QCOMPARE((QStringList{stored("LA00001"), stored("LA00002"), stored("LA00003")}), before);
    }

    // Another workstation changes or deletes the job while it is being
    // modified here: the save writes nothing, says so, and keeps what was
    // typed on the card.
    void saveNeverUndoesAnotherWorkstation_data()
    {
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QString>("message");
        QTest::newRow("changed") << "update Lavori set cliente='Bianchi', preventivo=77 where codice='LA00001'"
                                 << "Il record è stato modificato da un'altra postazione: annullare e ripetere la modifica.";
        QTest::newRow("deleted") << "delete from Lavori where codice='LA00001'" << "Il record non esiste più: è stato eliminato da un'altra postazione.";
    }
    void saveNeverUndoesAnotherWorkstation()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, message);
        insertJob("LA00001");
        open();
        click(s, "BtnModifica");
        type(s, "TxtDescrizione", "mia descrizione");
        f->sql(elsewhere);
        const QString after = f->folder.storedRow("Lavori", "codice='LA00001'");
        click(s, "BtnSalva");
        QCOMPARE(f->boxes.prompts(), QStringList{message});
        QVERIFY(s->editing());
        QCOMPARE(text(s, "TxtDescrizione"), QString("mia descrizione"));
        QCOMPARE(f->folder.storedRow("Lavori", "codice='LA00001'"), after);
        QCOMPARE(f->sql("select count(*) from Lavori"), QString(after.isEmpty() ? "0" : "1"));
        // Cancelled and begun again, the change is made on the row as it now is.
        if (!after.isEmpty()) {
            click(s, "BtnAnnulla");
            click(s, "BtnModifica");
            QCOMPARE(text(s, "TxtCliente"), QString("Bianchi"));
            type(s, "TxtDescrizione", "mia descrizione");
            click(s, "BtnSalva");
            QVERIFY(!s->editing());
            QCOMPARE(f->sql("select cliente || '|' || Descrizione || '|' || preventivo from Lavori"),
                     QString("Bianchi|mia descrizione|77.0"));
        }
    }

    // A code is stored without the blanks around it, and a blank more
    // makes no second job with the same code.
    void codesAreTrimmed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // "" when refused as taken
        QTest::newRow("trailing blank on a taken code") << "LA00001 " << "";
        QTest::newRow("leading blank on a taken code") << " LA00001" << "";
        QTest::newRow("new code with blanks") << " LA00007  " << "LA00007";
    }
    void codesAreTrimmed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        insertJob("LA00001");
        open();
        click(s, "BtnNuovo");
        type(s, "TxtCodice", typed);
        click(s, "BtnSalva");
        if (stored.isEmpty()) {
            QCOMPARE(f->boxes.prompts(), QStringList{"Il codice inserito è già presente."});
            QVERIFY(s->editing());
            QCOMPARE(f->sql("select count(*) from Lavori"), QString("1"));
        } else {
            QCOMPARE(f->boxes.count(), 0);
            QCOMPARE(f->sql("select group_concat(quote(codice), ',') from (select codice from Lavori order by codice)"),
                     QString("'LA00001','%1'").arg(stored));
        }
    }

    // An edit that keeps its code is saved; one that only changes the case
    // of the code meets the database's comparison, which ignores case.
    void saveSameCode()
    {
        insertJob("LA00001");
        open();
        click(s, "BtnModifica");
        type(s, "TxtDescrizione", "nuova");
        click(s, "BtnSalva");
        QCOMPARE(f->boxes.count(), 0);
        QCOMPARE(f->sql("select Descrizione from Lavori"), QString("nuova"));
        click(s, "BtnModifica");
        type(s, "TxtCodice", "la00001");
        click(s, "BtnSalva");
        QCOMPARE(f->boxes.prompts(), QStringList{"Il codice inserito è già presente."});
        QVERIFY(s->editing());
    }

    // 1001 jobs: pages 1-500, 501-1000, 1001; the buttons follow.
    void paging()
    {
        f->addRows("Lavori", "LA", 1001);
        open();
        QCOMPARE(list()->itemCount(), 500);
        QVERIFY(!isEnabled(s, "Command1"));
        QVERIFY(isEnabled(s, "Command2"));
        // The state column is there, never seen.
        QStringList headers;
        for (int c = 0; c < list()->columnHeaderCount(); ++c)
            headers << list()->columnHeaderText(c);
        QCOMPARE(headers, (QStringList{"Codice", "Data intervento", "Descrizione", "stato"}));
        QCOMPARE(list()->columnWidth(3), 0);
        click(s, "Command2");
        QCOMPARE(list()->itemCount(), 500);
        QCOMPARE(list()->itemText(1), QString("LA00501"));
        QCOMPARE(list()->itemText(500), QString("LA01000"));
        QVERIFY(isEnabled(s, "Command1"));
        click(s, "Command2");
        QCOMPARE(column(list(), 0), QStringList{"LA01001"});
        QVERIFY(!isEnabled(s, "Command2"));
        click(s, "Command1");
        QCOMPARE(list()->itemText(1), QString("LA00501"));
        click(s, "Command1");
        QCOMPARE(list()->itemText(1), QString("LA00001"));
        QVERIFY(!isEnabled(s, "Command1"));
        QVERIFY(isEnabled(s, "Command2"));
        // A visit to the card and back starts from the first page.
        click(s, "Command2");
        RepairFixture::selectTab(s, 2);
        RepairFixture::selectTab(s, 1);
        QCOMPARE(list()->itemText(1), QString("LA00001"));
        QVERIFY(!isEnabled(s, "Command1"));
    }

    // The filter offers its six fields, the state among three values;
    // releasing it returns to code order.
    void filter()
    {
        insertJob("LA00003", "Chiusa");
        insertJob("LA00001", "In lavorazione");
        insertJob("LA00002", "Chiusa");
        open();
        QStringList offered;
        f->modals.onNext([&](QWidget* d) {
            auto* fields = d->findChild<QWidget*>("Condizione1")->findChild<QComboBox*>("CmbCampo");
            for (int i = 0; i < fields->count(); ++i)
                offered << fields->itemText(i);
            d->close();
        });
        click(s, "BtnCerca");
        QCOMPARE(offered, (QStringList{"Codice", "Descrizione", "Cliente:", "Collaboratore:", "Stato lavorazione",
                                       "Note:"}));
        QCOMPARE(column(list(), 0), (QStringList{"LA00001", "LA00002", "LA00003"}));
        click(s, "BtnCerca");
        QCOMPARE(text(s, "BtnCerca"), QString("Filtro non attivo"));
        filterOn(f->modals, "Stato lavorazione", "uguale a", "Chiusa");
        RepairFixture::selectTab(s, 2);
        click(s, "BtnCerca");
        QCOMPARE(tab(), 1);
        QCOMPARE(text(s, "BtnCerca"), QString("Filtro attivo"));
        QCOMPARE(column(list(), 0), (QStringList{"LA00002", "LA00003"}));
        click(s, "BtnCerca");
        QCOMPARE(column(list(), 0), (QStringList{"LA00001", "LA00002", "LA00003"}));
    }

    // The filter during an edit: the list refills from its first row, the
    // edit stays open with what was typed, and "Salva" ends it.
    void filterDuringEdit()
    {
        insertJob("LA00001");
        insertJob("LA00002", "Chiusa");
        open();
        click(s, "BtnModifica");
        type(s, "TxtDescrizione", "durante il filtro");
        filterOn(f->modals, "Stato lavorazione", "uguale a", "Chiusa");
        click(s, "BtnCerca");
        QCOMPARE(tab(), 1);
        QCOMPARE(column(list(), 0), QStringList{"LA00002"});
        QVERIFY(s->editing());
        QVERIFY(!isEnabled(s, "TabStrip1"));
        QCOMPARE(text(s, "TxtDescrizione"), QString("durante il filtro"));
        click(s, "BtnSalva");
        QVERIFY(!s->editing());
        QCOMPARE(f->sql("select Descrizione from Lavori where codice='LA00001'"), QString("durante il filtro"));
        QCOMPARE(column(list(), 0), QStringList{"LA00002"});
    }

    // "Elimina": the selected row on the list, the card's job on the card,
    // an apostrophe too; "No" keeps it; the card then shows the first job.
    void deletion_data()
    {
        QTest::addColumn<int>("onTab");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("gone");
        QTest::newRow("list row") << 1 << 2 << int(plat::vbYes) << "LA'02";
        QTest::newRow("card") << 2 << 3 << int(plat::vbYes) << "LA00003";
        QTest::newRow("answered no") << 1 << 2 << int(plat::vbNo) << "";
    }
    void deletion()
    {
        QFETCH(int, onTab);
        QFETCH(int, row);
        QFETCH(int, answer);
        QFETCH(QString, gone);
        insertJob("LA00001");
        insertJob("LA'02");
        insertJob("LA00003");
        open();
        RepairFixture::selectTab(s, 1);
        QCOMPARE(column(list(), 0), (QStringList{"LA'02", "LA00001", "LA00003"}));
        pickRow(list(), row);
        // The job picked: the one the delete removes, LA'02 when answered no.
        const QString chosen = gone.isEmpty() ? QStringLiteral("LA'02") : gone;
        RepairFixture::selectTab(s, onTab);
        f->boxes.answerNext(answer);
        click(s, "BtnElimina");
        QCOMPARE(f->boxes.prompts(), QStringList{"Si desidera eliminare il record selezionato?\n" + chosen});
        QCOMPARE(f->sql("select count(*) from Lavori"), QString(gone.isEmpty() ? "3" : "2"));
        if (!gone.isEmpty()) {
            QCOMPARE(f->sql("select count(*) from Lavori where codice='" + RepairFixture::quoted(gone) + "'"), QString("0"));
            QCOMPARE(text(s, "TxtCodice"), list()->itemText(1));
        }
    }

    // An empty table: nothing to page, modify or delete; the card empty.
    void emptyTable()
    {
        open();
        QCOMPARE(tab(), 2);
        QCOMPARE(list()->itemCount(), 0);
        for (const char* off : {"Command1", "Command2", "BtnModifica"})
            QVERIFY2(!isEnabled(s, off), off);
        click(s, "BtnElimina");
        QCOMPARE(f->boxes.count(), 1);
        QCOMPARE(text(s, "TxtCodice"), QString());
    }

    // Closing is refused while an edit is open; then the screen unloads
    // and the next Main loads a new one.
    void closeDuringEdit()
    {
        insertJob("LA00001");
        MagazzinoS module;
        QVariant first, second;
        module.Main(first);
        module.Main(second);
        QCOMPARE(first, second);
        s = jobScreen(false);
        QVERIFY(s);
        click(s, "BtnModifica");
        type(s, "TxtDescrizione", "non salvata");
        click(s, "BtnChiudi");
        QCOMPARE(f->boxes.prompts(), QStringList{"I dati non sono stati salvati.\n"
                                                 "Premere \"Salva\" per conservarli oppure \"Annulla\" per scartarli, poi chiudere di nuovo."});
        QCOMPARE(f->boxes.last().style, int(plat::vbCritical | plat::vbOKOnly));
        QVERIFY(jobScreen(false));
        QCOMPARE(text(s, "TxtDescrizione"), QString("non salvata"));
        click(s, "BtnAnnulla");
        QCOMPARE(text(s, "TxtDescrizione"), QString("Descr LA00001"));
        click(s, "BtnChiudi");
        settle();
        QVERIFY(!jobScreen(false));
        std::unique_ptr<QObject> byName(plat::createObject("BRT2Base.MagazzinoS"));
        QVariantList args{QVariant()};
        plat::callByName(byName.get(), "Main", args);
        QVERIFY(args.first().toLongLong() != 0);
        QVERIFY(jobScreen(false));
        QCOMPARE(f->boxes.count(), 1);
    }

    // The library offers both registers to the host's menu and creates
    // them by name; each screen carries its title.
    void modulesByName()
    {
        QStringList entries;
        for (const plat::ModuleEntry& m : plat::installedModules())
            if (m.menu.startsWith(QLatin1String("Lavori/")))
                entries << m.progId + QLatin1Char(' ') + m.menu;
        QCOMPARE(entries, (QStringList{"BRT2Base.MagazzinoS Lavori/Gestione lavori",
                                       "BRT2Base.Apparecchiature Lavori/Ricezione apparecchiature"}));
        const QStringList names{"FMagazzinoS", "AApparecchiature"};
        const QStringList titles{"Gestione lavori", "Ricezione apparecchiature"};
        for (int i = 0; i < 2; ++i) {
            std::unique_ptr<QObject> module(plat::createObject(entries.at(i).section(u' ', 0, 0)));
            QVariantList args{QVariant(qint64(0))};
            plat::callByName(module.get(), "Main", args);
            QWidget* screen = plat::widgetFor(args.value(0).toLongLong());
            QVERIFY(screen);
            QCOMPARE(screen->objectName(), names.at(i));
            QCOMPARE(text(screen, "Label1"), titles.at(i));
            QVERIFY(!screen->isVisible());
        }
    }

    // The job card: fourteen lines in Arial 10 as the card shows them,
    // notes left out; no printer: the card in the preview, kept as a PDF;
    // a printer that refuses the job: one message.
    void printCard()
    {
        insertJob("LA00001", "In lavorazione");
        open();
        PrinterRecorder printer;
        click(s, "FCommand6");
        QCOMPARE(f->boxes.count(), 0);
        QCOMPARE(printer.count(), 1);
        QCOMPARE(printer.texts(),
                 (QStringList{"Codice: LA00001", "Data: 01/12/2026", "Data di consegna: 25/12/2024",
                              "Descrizione: Descr LA00001", "Cliente: Cliente LA00001", "Collaboratore: ",
                              "Stato lavorazione: In lavorazione", "Preventivo:10,00", "Importo intervento: 100,00",
                              "Ricarico %: 20", "Spese: 15,00", "Acconto: 50,00", "Totale intervento: 135,00",
                              "Netto da pagare: 85,00"}));
        const plat::PrintItem& first = printer.last().pages.first().items.first();
        QCOMPARE(first.font.family(), QString("Arial"));
        QCOMPARE(first.font.pointSizeF(), 10.0);
        QCOMPARE(first.rect.topLeft(), QPointF(0, 0));

        // Typed, not saved, is printed as typed.
        click(s, "BtnModifica");
        type(s, "TxtDescrizione", "in corso");
        click(s, "FCommand6");
        QCOMPARE(printer.texts().at(3), QString("Descrizione: in corso"));

        printer.setNoPrinter(true);
        {
            PreviewRecorder preview(f->modals, f->folder.file("scheda.pdf"));
            click(s, "FCommand6");
            QVERIFY(preview.shown());
            QCOMPARE(preview.title(), QString("Scheda lavoro LA00001"));
            QCOMPARE(preview.texts().at(3), QString("Descrizione: in corso"));
            const QString pdf = preview.pdfText();
            for (const char* shown : {"Codice: LA00001", "Descrizione: in corso", "Cliente: Cliente LA00001",
                                      "Netto da pagare: 85,00"})
                QVERIFY2(pdf.contains(QLatin1String(shown)), shown);
        }
        QCOMPARE(f->boxes.count(), 0);
        QCOMPARE(printer.count(), 2);

        printer.setNoPrinter(false);
        printer.setRefuseJobs(true);
        click(s, "FCommand6");
        QCOMPARE(f->boxes.prompts(), QStringList{plat::kNoPrinter});
        QCOMPARE(f->boxes.last().style, int(plat::vbCritical | plat::vbOKOnly));
        QCOMPARE(printer.count(), 2);
    }

    // A job without a delivery date prints none, whatever the picker shows.
    void printCardWithoutDeliveryDate()
    {
        insertJob("LA00001");
        f->sql("update Lavori set [data intervento] = NULL");
        open();
        PrinterRecorder printer;
        click(s, "FCommand6");
        QCOMPARE(printer.count(), 1);
        QCOMPARE(printer.texts().at(2), QString("Data di consegna: "));
    }

    // On a PDF printer the card becomes a PDF file.
    void printCardToPdf()
    {
        insertJob("LA00001");
        open();
        const QString pdf = f->folder.file("scheda.pdf");
        auto previous = plat::setPrinterBackend(std::make_shared<plat::PdfPrinterBackend>(pdf));
        click(s, "FCommand6");
        plat::setPrinterBackend(previous);
        QCOMPARE(f->boxes.count(), 0);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        QVERIFY(bytes.contains("/Type /Page"));
    }
};

QTEST_MAIN(TstJobs)
#include "tst_jobs.moc"
