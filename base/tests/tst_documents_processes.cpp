// Several programs on one database file: two workstations numbering
// invoices at once, and one killed while a document or a price list is
// being saved.
#include "platform/testing/TestFolder.h"

#include <QProcess>
#include <QTest>

using namespace plat::testing;

class TstDocumentsProcesses : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;

    QString sql(const QString& statement) { return m_folder->sql(statement); }

    // The writers are waited for as long as they take (the test's own
    // limit bounds it, in proportion to the disk's slowness).
    // A writer that ends on its own is checked for a clean exit as well:
    // in the sanitizer build its own leak or undefined behaviour shows
    // only in its exit code.
    static void start(QProcess& p, const QStringList& args)
    {
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(DOCUMENT_WRITER), args);
        QVERIFY(p.waitForStarted(30000));
    }

    // The writer halts inside its open transaction and says so: killed
    // there, never at a guessed moment.
    static void killInsideTheSave(const QString& mode)
    {
        QProcess doomed;
        start(doomed, {mode});
        QVERIFY(doomed.waitForReadyRead(-1));
        QCOMPARE(doomed.readLine().trimmed(), QByteArray("ready"));
        doomed.kill(); // SIGKILL
        QVERIFY(doomed.waitForFinished(30000));
        QCOMPARE(doomed.exitStatus(), QProcess::CrashExit);
    }

private slots:
    void init() { m_folder = std::make_unique<TestFolder>(); }
    void cleanup() { m_folder.reset(); }

    void twoWorkstationsNeverShareANumber()
    {
        const int each = 12;
        sql(QStringLiteral("delete from fatture"));
        sql(QStringLiteral("update NumerazioneFatture set Fattura=0"));
        QProcess a, b;
        start(a, {QStringLiteral("number"), QString::number(each)});
        start(b, {QStringLiteral("number"), QString::number(each)});
        QVERIFY(a.waitForFinished(-1));
        QVERIFY(b.waitForFinished(-1));
        QCOMPARE(a.readAllStandardOutput().trimmed(), QByteArray("done"));
        QCOMPARE(b.readAllStandardOutput().trimmed(), QByteArray("done"));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const QString invoices = QStringLiteral("from fatture where [Tipo di documento]='Fattura'");
        QCOMPARE(sql(QStringLiteral("select count(*) ") + invoices).toInt(), 2 * each);
        QCOMPARE(sql(QStringLiteral("select count(distinct NDOC) ") + invoices).toInt(), 2 * each);
        QCOMPARE(sql(QStringLiteral("select Fattura from NumerazioneFatture")).toInt(), 2 * each);
    }

    // Killed at the end of a price list's delete-and-write-again: the list
    // stays whole as it was.
    void killedInsideAPriceListSaveKeepsTheOldList()
    {
        for (int i = 1; i <= 3; ++i) {
            sql(QStringLiteral("insert into articoli (Codice, Descrizione, [Costo base], [costo altri elementi], Iva, "
                               "UM, giacenza) values ('AR%1','Art %1',%2,0,22,'pz',7);")
                    .arg(i)
                    .arg(10 * i));
            sql(QStringLiteral("insert into ListiniArticoli (codice, codicearticolo, ricarico, sconto, imponibile, "
                               "prezzofinale) values ('LI00001','AR%1',%1,0,1,2);")
                    .arg(i));
        }
        sql(QStringLiteral("insert into Listini (Codice, Descrizione) values ('LI00001', 'Listino');"));
        const QString before = sql(QStringLiteral(
            "select group_concat(codicearticolo || ':' || ricarico, ' ') from (select * from ListiniArticoli "
            "order by codicearticolo)"));
        const QString id = sql(QStringLiteral("select ID from Listini"));

        killInsideTheSave(QStringLiteral("pricelist"));
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(sql(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
        QCOMPARE(sql(QStringLiteral("select count(*) || ':' || ID from Listini")), QStringLiteral("1:") + id);
        QCOMPARE(sql(QStringLiteral("select group_concat(codicearticolo || ':' || ricarico, ' ') from (select * "
                                    "from ListiniArticoli order by codicearticolo)")),
                 before);
        // No article's stock was touched by the price list.
        QCOMPARE(sql(QStringLiteral("select count(*) from articoli where giacenza<>7")), QStringLiteral("0"));
    }

    // Workstation A opens a document for a change; B changes its
    // recipient, payment terms and a line's quantity 2 -> 5 and saves; A
    // saves with nothing changed: refused with the message, B's work kept,
    // A's edit still open.
    void aSaveNeverUndoesAnotherWorkstationsChange()
    {
        sql(QStringLiteral("insert into fatture (data, [Tipo di documento], NDOC, Destinatario, [Condizioni di "
                           "pagamento], sconti, [spese bancarie], trasporto, CodCliente, Emesso, Annullato, Pagato, "
                           "Scaricato) values ('2026-02-01', 'Fattura', 1, 'Rossi Elettronica', '', 0, 0, 0, 'C1', "
                           "'0', '0', '0', '0');"));
        sql(QStringLiteral("insert into dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, importo, "
                           "iva, ndoc, [Tipo documento]) values ('R1', 'Riparazione', 'pz', 2, 10, 0, 20, 22, "
                           "'12026', 'Fattura');"));
        QProcess a;
        start(a, {QStringLiteral("hold")});
        QVERIFY(a.waitForReadyRead(-1));
        QCOMPARE(a.readLine().trimmed(), QByteArray("editing"));

        QProcess b;
        start(b, {QStringLiteral("change")});
        QVERIFY(b.waitForFinished(-1));
        QCOMPARE(b.readAllStandardOutput(), QByteArray("saved\n\n"));
        QCOMPARE(b.exitCode(), 0);
        const QString changed = sql(QStringLiteral(
            "select Destinatario || '|' || [Condizioni di pagamento] || '|' || (select group_concat(quantita || '/' "
            "|| importo) from dettaglifatture) from fatture"));
        QCOMPARE(changed, QStringLiteral("Bianchi Srl|Bonifico 30 giorni|5.0/50.0"));

        a.write("go\n");
        a.closeWriteChannel();
        QVERIFY(a.waitForFinished(-1));
        QCOMPARE(QString::fromUtf8(a.readAllStandardOutput()),
                 QStringLiteral("editing\nIl record è stato modificato da un'altra postazione: annullare e ripetere "
                                "la modifica.\n"));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(sql(QStringLiteral(
                     "select Destinatario || '|' || [Condizioni di pagamento] || '|' || (select group_concat(quantita "
                     "|| '/' || importo) from dettaglifatture) from fatture")),
                 changed);
        QCOMPARE(sql(QStringLiteral("select count(*) from dettaglifatture")), QStringLiteral("1"));
    }

    void killedInsideTheSaveLeavesNothingHalfWritten()
    {
        sql(QStringLiteral("delete from fatture"));
        sql(QStringLiteral("delete from dettaglifatture"));
        sql(QStringLiteral("update NumerazioneFatture set Fattura=0"));
        killInsideTheSave(QStringLiteral("stop"));
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(sql(QStringLiteral("pragma integrity_check")), QStringLiteral("ok"));
        QCOMPARE(sql(QStringLiteral("select count(*) from fatture")).toInt(), 0);
        QCOMPARE(sql(QStringLiteral("select count(*) from dettaglifatture")).toInt(), 0);
        QCOMPARE(sql(QStringLiteral("select Fattura from NumerazioneFatture")), QStringLiteral("0"));

        // The next workstation saves as if nothing had happened.
        QProcess next;
        start(next, {QStringLiteral("number"), QStringLiteral("1")});
        QVERIFY(next.waitForFinished(-1));
        QCOMPARE(next.readAllStandardOutput().trimmed(), QByteArray("done"));
        QCOMPARE(next.exitCode(), 0);
        QCOMPARE(sql(QStringLiteral("select NDOC from fatture")), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TstDocumentsProcesses)
#include "tst_documents_processes.moc"
