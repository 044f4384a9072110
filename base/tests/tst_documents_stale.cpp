// Two workstations on one database: this program shows a document on the
// document screen while another program (document_writer) changes,
// renumbers or deletes it through its own screen. Every action of this
// card that writes or prints then acts on what is stored: a card that no
// longer shows it writes nothing, says so and shows the stored document.
#include "DocumentScreenTest.h"

#include "base/shared/ScreenBuilder.h"
#include "framework/access/Texts.h"
#include "framework/records/RowSnapshot.h"

#include "platform/controls/CommonControls.h"
#include "platform/controls/ListView.h"
#include "platform/testing/DesktopRecorder.h"
#include "platform/testing/Ui.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

using namespace BRT2Base;
using namespace plat::testing;

namespace {

const QString kChanged = QString::fromUtf8(Datovia::kRecordChanged);
const QString kGone = QString::fromUtf8(Datovia::kRecordGone);

} // namespace

class TstDocumentsStale : public DocumentScreenTest {
    Q_OBJECT

    // A document with lines (code, quantity) at 10 each, rate 22.
    void addDocument(const QString& type, int number, const QString& isoDate,
                     const QList<QPair<QString, double>>& lines)
    {
        QList<Line> rows;
        for (const auto& [code, quantity] : lines)
            rows.append({code, QStringLiteral("Riga ") + code, quantity, 10, 22});
        DocumentScreenTest::addDocument(type, number, isoDate, rows);
    }

    // The other workstation's action, through its own document screen,
    // finished before this one acts.
    void otherWorkstation(const QStringList& args, const QString& type = QStringLiteral("Fattura"))
    {
        QProcess other;
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DOCUMENT_WRITER_TYPE"), type);
        other.setProcessEnvironment(env);
        other.start(QStringLiteral(DOCUMENT_WRITER), args);
        QVERIFY(other.waitForStarted(30000));
        QVERIFY(other.waitForFinished(-1));
        QCOMPARE(other.exitCode(), 0);
        QVERIFY2(other.readAllStandardOutput().startsWith("saved\n"), qPrintable(args.join(QLatin1Char(' '))));
    }

    void showTab(int index)
    {
        auto* tabs = control<TabStrip>(m_screen, QStringLiteral("TabStrip1"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index - 1).center());
        settle();
    }
    // The refusal: one message, the stored document on the card.
    void refusedWith(const QString& message)
    {
        QCOMPARE(m_boxes->prompts().filter(QStringLiteral("postazione")), QStringList{message});
        QCOMPARE(m_boxes->last().prompt, message);
        QCOMPARE(m_boxes->last().icon(), int(plat::vbCritical));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Brontesa 2"));
    }
    // What the other workstation's "change" stores: shown on the card.
    void cardShowsTheChange()
    {
        QVERIFY(t("TxtDestinatario").startsWith(QStringLiteral("Bianchi Srl")));
        QCOMPARE(lines()->itemText(1, 3), QStringLiteral("5"));
    }
    QString lineKeys()
    {
        return sql(QStringLiteral("select group_concat(r, ' ') from (select ndoc || ':' || Codice as r from "
                                  "dettaglifatture order by ndoc, Codice)"));
    }

private slots:
    void init() { startFixture(); }
    void cleanup() { endFixture(); }

    // The card shows AR1 x 2; the other workstation stores 5. "Aggiorna
    // magazzino" unloads nothing from the card: told, and the stored
    // document shown; the next press unloads what is stored.
    void unloadFromAStaleCard()
    {
        sql(QStringLiteral("insert into articoli (Codice, Descrizione, giacenza, [Costo base], [costo altri "
                           "elementi], Iva) values ('AR1', 'Cavo', 10, 4, 1, 22)"));
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{QStringLiteral("AR1"), 2}});
        openInHost(QStringLiteral("Fattura"));
        QCOMPARE(lines()->itemText(1, 3), QStringLiteral("2"));
        otherWorkstation({QStringLiteral("change")});
        m_boxes->clear();

        clickOn("FCommand12");
        refusedWith(kChanged);
        QCOMPARE(sql(QStringLiteral("select giacenza from articoli")), QStringLiteral("10.0"));
        QCOMPARE(count(QStringLiteral("MagazzinoC")), 0);
        QCOMPARE(sql(QStringLiteral("select Scaricato from fatture")), QStringLiteral("0"));
        cardShowsTheChange();
        QVERIFY(on("FCommand12"));

        clickOn("FCommand12");
        QCOMPARE(sql(QStringLiteral("select giacenza from articoli")), QStringLiteral("5.0"));
        QCOMPARE(sql(QStringLiteral("select group_concat([quantità]) from MagazzinoC")), QStringLiteral("5.0"));
        QCOMPARE(sql(QStringLiteral("select Scaricato from fatture")), QStringLiteral("1"));
        QVERIFY(!on("FCommand12"));
        QVERIFY(!on("BtnModifica"));
    }

    // The card shows invoice 1; the other workstation renumbers it to 7
    // and saves a new invoice 1 of the same year. "Elimina" deletes
    // nothing of either: told, invoice 7 on the card; deleting it then
    // takes its own lines only.
    void deleteAfterRenumbering()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"),
                    {{QStringLiteral("L1"), 1}, {QStringLiteral("L2"), 2}});
        openInHost(QStringLiteral("Fattura"));
        QCOMPARE(t("NDoc"), QStringLiteral("1"));
        otherWorkstation({QStringLiteral("renumber"), QStringLiteral("7")});
        otherWorkstation({QStringLiteral("new"), QStringLiteral("1"), QStringLiteral("01/03/2026")});
        QCOMPARE(lineKeys(), QStringLiteral("12026:N1 72026:L1 72026:L2"));
        m_boxes->clear();

        clickOn("BtnElimina");
        refusedWith(kChanged);
        QCOMPARE(count(QStringLiteral("fatture")), 2);
        QCOMPARE(lineKeys(), QStringLiteral("12026:N1 72026:L1 72026:L2"));
        QCOMPARE(t("NDoc"), QStringLiteral("7"));
        QCOMPARE(docs()->itemCount(), 2);

        m_boxes->clear();
        clickOn("BtnElimina");
        // Renumbered with its lines as they were, it is stored with the
        // total its card showed.
        QCOMPARE(m_boxes->prompts(), QStringList{QStringLiteral("Si desidera eliminare il record selezionato?\n01/02/2026 - Rossi Elettronica - 36,60")});
        QCOMPARE(sql(QStringLiteral("select group_concat(NDOC) from fatture")), QStringLiteral("1"));
        QCOMPARE(lineKeys(), QStringLiteral("12026:N1"));
    }

    // A document another workstation deleted is not deleted again: told,
    // and the list shows what is left.
    void deleteADocumentDeletedElsewhere()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{QStringLiteral("L1"), 1}});
        addDocument(QStringLiteral("Fattura"), 2, QStringLiteral("2026-03-01"), {{QStringLiteral("L2"), 1}});
        openInHost(QStringLiteral("Fattura"));
        QCOMPARE(t("NDoc"), QStringLiteral("1"));
        otherWorkstation({QStringLiteral("delete")});
        m_boxes->clear();
        clickOn("BtnElimina");
        refusedWith(kGone);
        QCOMPARE(sql(QStringLiteral("select group_concat(NDOC) from fatture")), QStringLiteral("2"));
        QCOMPARE(lineKeys(), QStringLiteral("22026:L2"));
        QCOMPARE(docs()->itemCount(), 1);
        QCOMPARE(t("NDoc"), QStringLiteral("2"));
    }

    // The other workstation changes the recipient and a quantity: "Stampa
    // documento" hands nothing of the old card to the previewer; told,
    // and the next print carries what is stored.
    void printAfterAnotherChange()
    {
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{QStringLiteral("R1"), 2}});
        ProcessRecorder processes;
        openInHost(QStringLiteral("Fattura"));
        otherWorkstation({QStringLiteral("change")});
        m_boxes->clear();

        clickOn("Command4");
        refusedWith(kChanged);
        QCOMPARE(processes.count(), 0);
        QCOMPARE(reportCount(QStringLiteral("[Fattura-Intestazione]")), 0);
        cardShowsTheChange();

        clickOn("Command4");
        QCOMPARE(processes.count(), 1);
        QCOMPARE(reportCount(QStringLiteral("[Fattura-Intestazione]")), 1);
        QVERIFY(reportRow(QStringLiteral("[Fattura-Intestazione]")).at(5).startsWith(QStringLiteral("Bianchi Srl")));
        QCOMPARE(reportCount(QStringLiteral("[Fattura-Dettagli]")), 1);
        QCOMPARE(reportRow(QStringLiteral("[Fattura-Dettagli]")).mid(0, 4), (QStringList{"R1", "Riga R1", "pz", "5"}));
        processes.finish();
    }

    // A conversion copies the source as stored, and its save writes the
    // copy only while the source is still what it copied.
    void conversionOfAChangedSource()
    {
        sql(QStringLiteral("update NumerazioneFatture set Fattura=57, DDT=12"));
        addDocument(QStringLiteral("DDT"), 12, QStringLiteral("2026-03-03"), {{QStringLiteral("R1"), 2}});
        openInHost(QStringLiteral("DDT"));
        otherWorkstation({QStringLiteral("change")}, QStringLiteral("DDT"));
        m_boxes->clear();
        clickOn("FCommand13");
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(t("NDoc"), QStringLiteral("58"));
        cardShowsTheChange();

        // Changed again while the copy is being written.
        sql(QStringLiteral("update dettaglifatture set quantita=9, importo=90"));
        clickOn("BtnSalva");
        refusedWith(kChanged);
        QVERIFY(on("BtnSalva"));
        QCOMPARE(count(QStringLiteral("fatture where [Tipo di documento]='Fattura'")), 0);
        QCOMPARE(sql(QStringLiteral("select Fattura from NumerazioneFatture")), QStringLiteral("57"));
        clickOn("BtnAnnulla");
    }

    // The source deleted by another workstation: no copy of an empty card.
    void conversionOfADeletedSource()
    {
        addDocument(QStringLiteral("DDT"), 12, QStringLiteral("2026-03-03"), {{QStringLiteral("R1"), 2}});
        openInHost(QStringLiteral("DDT"));
        otherWorkstation({QStringLiteral("delete")}, QStringLiteral("DDT"));
        m_boxes->clear();
        clickOn("FCommand13");
        refusedWith(kGone);
        QVERIFY(!on("BtnSalva"));
        QCOMPARE(control(m_screen, QStringLiteral("TxtTipo"))->property("Caption").toString(), QStringLiteral("DDT"));
        QCOMPARE(docs()->itemCount(), 0);
        QCOMPARE(count(QStringLiteral("fatture")), 0);
    }

    // A status toggle and the paid share from a stale card write nothing:
    // told, the stored document and its flags shown; then they write.
    void statusFromAStaleCard_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("issued") << "FCommand6";
        QTest::newRow("cancelled") << "FCommand7";
        QTest::newRow("paid") << "FCommand8";
        QTest::newRow("paid share") << "FCommand9";
    }
    void statusFromAStaleCard()
    {
        QFETCH(QString, action);
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{QStringLiteral("R1"), 2}});
        openInHost(QStringLiteral("Fattura"));
        otherWorkstation({QStringLiteral("change")});
        const QString before = m_folder->storedRow(QStringLiteral("fatture"), QStringLiteral("1=1"));
        m_boxes->clear();
        const bool share = action == QLatin1String("FCommand9");
        if (share)
            typeStaying(control(m_screen, QStringLiteral("QPagata")), QStringLiteral("150,00"));
        click(m_screen, action);
        refusedWith(kChanged);
        QCOMPARE(m_folder->storedRow(QStringLiteral("fatture"), QStringLiteral("1=1")), before);
        if (!share)
            QVERIFY(!isPressed(control(m_screen, action)));
        showTab(2);
        cardShowsTheChange();

        showTab(1);
        m_boxes->clear();
        if (share)
            typeStaying(control(m_screen, QStringLiteral("QPagata")), QStringLiteral("150,00"));
        click(m_screen, action);
        QCOMPARE(m_boxes->count(), 0);
        const QString column = share                                    ? QStringLiteral("Percentuale")
                               : action == QLatin1String("FCommand6") ? QStringLiteral("Emesso")
                               : action == QLatin1String("FCommand7") ? QStringLiteral("Annullato")
                                                                      : QStringLiteral("Pagato");
        QCOMPARE(sql(QStringLiteral("select [%1] from fatture").arg(column)),
                 share ? QStringLiteral("150.0") : QStringLiteral("1"));
        // Its own write is no other workstation's: the next action goes through.
        clickOn("FCommand6");
        QCOMPARE(m_boxes->count(), 0);
    }

    // "Nuovo..." offers the next number; the other workstation saves a
    // document under it first. "Salva" says the number was just taken by
    // another workstation and offers the next one, under which "Salva"
    // pressed again saves. A number typed that was stored before gets the
    // plain refusal, the number kept.
    void anOfferedNumberTakenMeanwhile_data()
    {
        QTest::addColumn<bool>("typed");
        QTest::newRow("the number offered") << false;
        QTest::newRow("a stored number typed") << true;
    }
    void anOfferedNumberTakenMeanwhile()
    {
        QFETCH(bool, typed);
        addDocument(QStringLiteral("Fattura"), 1, QStringLiteral("2026-02-01"), {{QStringLiteral("AR1"), 1}});
        sql(QStringLiteral("update NumerazioneFatture set Fattura=1"));
        openInHost(QStringLiteral("Fattura"));
        clickOn("BtnNuovo");
        QCOMPARE(t("NDoc"), QStringLiteral("2"));
        if (typed)
            typeIn("NDoc", QStringLiteral("1"));
        else
            otherWorkstation({QStringLiteral("new"), QStringLiteral("2"), t("TxtData")});
        m_boxes->clear();
        clickOn("BtnSalva");
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().icon(), int(plat::vbInformation));
        QVERIFY(on("BtnSalva"));
        const QString numbers = QStringLiteral("select group_concat(ndoc, ' ') from (select ndoc from fatture order by ndoc)");
        if (typed) {
            QCOMPARE(m_boxes->last().prompt, QStringLiteral("Il numero di documento inserito è già presente."));
            QCOMPARE(t("NDoc"), QStringLiteral("1"));
            QCOMPARE(sql(numbers), QStringLiteral("1"));
            return;
        }
        QCOMPARE(m_boxes->last().prompt,
                 QStringLiteral("Il numero 2 è stato appena preso da un'altra postazione. Ora è proposto il numero "
                                "libero successivo, 3: premere di nuovo \"Salva\"."));
        QCOMPARE(t("NDoc"), QStringLiteral("3"));
        clickOn("BtnSalva");
        QCOMPARE(m_boxes->count(), 1);
        QVERIFY(!on("BtnSalva"));
        QCOMPARE(sql(numbers), QStringLiteral("1 2 3"));
    }

    // The numbering panel sets the counter only over the one it showed.
    void counterTakenMeanwhile()
    {
        openInHost(QStringLiteral("Fattura"));
        clickOn("BtnNumerazione");
        QCOMPARE(t("FText1"), QStringLiteral("1"));
        otherWorkstation({QStringLiteral("new"), QStringLiteral("1"), QStringLiteral("01/03/2026")});
        m_boxes->clear();
        type(m_screen, QStringLiteral("FText2"), QStringLiteral("10"));
        clickOn("FCommand10");
        refusedWith(kChanged);
        QCOMPARE(sql(QStringLiteral("select Fattura from NumerazioneFatture")), QStringLiteral("1"));
        QCOMPARE(t("FText1"), QStringLiteral("2"));
        QVERIFY(control(m_screen, QStringLiteral("Picture1"))->isVisible());
        clickOn("FCommand10");
        QCOMPARE(sql(QStringLiteral("select Fattura from NumerazioneFatture")), QStringLiteral("9"));
    }
};

QTEST_MAIN(TstDocumentsStale)
#include "tst_documents_stale.moc"
