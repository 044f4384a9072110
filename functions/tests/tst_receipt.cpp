// The deposit receipt and the withdrawal certificate over a private
// database: the incoming or outgoing movements of an account over a
// period, the state of "Stampa...", the amount line in figures and words,
// and the printed receipt with its own captions, Tmp holding the movement
// printed.
#include "functions/cash/CashModule.h"
#include "functions/cash/ReceiptScreen.h"

#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "platform/controls/CommonControls.h"
#include "platform/printing/DataReport.h"
#include "platform/objects/Handles.h"
#include "platform/controls/ListView.h"
#include "platform/printing/PrintPage.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <memory>

using namespace BRT2Funzioni;
using namespace plat::testing;

// Seeds a small book of cash movements in init() and drives the receipt screen over it, either as
// the receipt for deposits or as the certificate for withdrawals; open() chooses which. A test
// picks the kind of account in Conto, then the account in Tipo, in that order because changing
// Conto empties Tipo, and then sets the period. From there it reads the list, or prints and looks
// into the open preview and the Tmp table of the scratch database. The wording of amounts is
// tested apart, straight through receiptAmount().
class TstReceipt : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    ReceiptScreen* m_screen = nullptr;

    QString sql(const QString& statement) { return m_folder->sql(statement); }
    // Both modules hand their screen back through the handle that Main() fills in. The module
    // object is a temporary, gone at the end of its statement, while the screen lives on and is
    // used by the test.
    void open(bool withdrawal = false)
    {
        QVariant handle;
        if (withdrawal)
            AttPrev().Main(handle);
        else
            RicevutaV().Main(handle);
        m_screen = qobject_cast<ReceiptScreen*>(plat::widgetFor(handle.toLongLong()));
        QVERIFY(m_screen);
        m_screen->show();
        settle();
    }
    // Fails with the entry's name when the box has no exact match, rather than going on with index
    // -1, which would clear the choice.
    void choose(const char* combo, const QString& entry)
    {
        auto* c = control<QComboBox>(m_screen, QLatin1String(combo));
        const int index = c->findText(entry);
        QVERIFY2(index >= 0, qPrintable(entry));
        c->setCurrentIndex(index);
        settle();
    }
    void period(const QDate& from, const QDate& to)
    {
        control<DTPicker>(m_screen, QStringLiteral("Dal"))->setDate(from);
        control<DTPicker>(m_screen, QStringLiteral("Al"))->setDate(to);
        settle();
    }
    plat::ListView* list() { return control<plat::ListView>(m_screen, QStringLiteral("ListView1")); }
    // Previews are windows of their own, so they are looked for among the application's top-level
    // widgets; hidden ones do not count.
    QList<plat::ReportPreview*> previews()
    {
        QList<plat::ReportPreview*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<plat::ReportPreview*>(w); p && p->isVisible())
                found << p;
        return found;
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        sql("insert into banche (Codice, [Ragione sociale]) values ('B1', 'Banca d''Italia');");
        sql("insert into casse (Codice, Descrizione) values ('C1', 'Cassa negozio');");
        // The movements cover the rules one by one. 'primo' and 'ultimo' lie on the two ends of
        // March, and 'ultimo' has its account in small letters and SelConto 'Cassa', yet belongs
        // to the bank's list. 'giro' is neither incoming nor outgoing, 'dopo' is a day too late
        // and 'cassa' is the desk's. 'uscita' and 'prelievo' are the bank's withdrawals, the
        // second on the last day.
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto, Contropartita) "
            "values ('2026-03-01','primo','Entrata',1234.56,'(Cod. B1) Banca d''Italia','Banca',''),"
            "('2026-03-31','ultimo','Entrata',15,'(cod. b1) banca d''italia','Cassa',''),"
            "('2026-03-10','uscita','Uscita',9,'(Cod. B1) Banca d''Italia','Banca',''),"
            "('2026-03-10','giro','Giroconto',9,'(Cod. B1) Banca d''Italia','Banca',''),"
            "('2026-04-01','dopo','Entrata',9,'(Cod. B1) Banca d''Italia','Banca',''),"
            "('2026-03-10','cassa','Entrata',3,'(Cod. C1) Cassa negozio','Cassa',''),"
            "('2026-03-31','prelievo','Uscita',250,'(cod. B1) Banca d''Italia','Cassa','');");
    }
    // The previews go first, then the screens, and last the folder with the database they work on.
    void cleanup()
    {
        for (plat::ReportPreview* p : previews())
            delete p;
        resetReceiptScreens();
        m_screen = nullptr;
        m_folder.reset();
    }

    void amountInWords_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("line");
        QTest::newRow("thousands and cents") << 1234.56 << QString::fromUtf8("€ 1.234,56 (milleduecentotrentaquattro/56)");
        QTest::newRow("whole") << 15.0 << QString::fromUtf8("€ 15,00 (quindici/00)");
        QTest::newRow("ten cents") << 2000.1 << QString::fromUtf8("€ 2.000,10 (duemila/10)");
        QTest::newRow("billions") << 1234567890.12
                                  << QString::fromUtf8("€ 1.234.567.890,12 (unmiliardoduecentotrentaquattromilioni"
                                                       "cinquecentosessantasettemilaottocentonovanta/12)");
        QTest::newRow("half a euro") << 0.5 << QString::fromUtf8("€ 0,50 (zero/50)");
        // The cents in words are the cents in figures, halves rounded up.
        QTest::newRow("half cent") << 2.345 << QString::fromUtf8("€ 2,35 (due/35)");
        // The rounding carries over into the words: 99.995 reads cento/00, not novantanove with a
        // hundred cents.
        QTest::newRow("half cent to the next euro") << 99.995 << QString::fromUtf8("€ 100,00 (cento/00)");
        QTest::newRow("negative keeps its sign") << -12.5 << QString::fromUtf8("€ -12,50 (menododici/50)");
    }
    void amountInWords()
    {
        QFETCH(double, amount);
        QFETCH(QString, line);
        QCOMPARE(receiptAmount(amount), line);
    }

    void amountBeyondWordsIsRefused()
    {
        // A million million, well past the billions that amountInWords() has spelled out.
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto, Contropartita) "
            "values ('2026-03-15','enorme','Entrata',1000000000000,'(Cod. B1) Banca d''Italia','Banca','');");
        MsgBoxRecorder boxes;
        open();
        choose("Tipo", QStringLiteral("(Cod. B1) Banca d'Italia"));
        period(QDate(2026, 3, 1), QDate(2026, 3, 31));
        // indexOf() counts from 0 and pickRow() from 1; a missing movement gives -1 + 1 = 0, which
        // the next check catches.
        const int row = int(column(list(), 1).indexOf(QStringLiteral("enorme"))) + 1;
        QVERIFY(row > 0);
        pickRow(list(), row);
        click(m_screen, QStringLiteral("BtnStampa"));
        QCOMPARE(boxes.count(), 1);
        QVERIFY(boxes.last().prompt.startsWith(QStringLiteral("L'importo è troppo grande")));
        QCOMPARE(boxes.last().title, QStringLiteral("Brontesa 2"));
        QVERIFY(previews().isEmpty());
    }

    void opensWithNothingToPrint()
    {
        open();
        QCOMPARE(control<QComboBox>(m_screen, QStringLiteral("Conto"))->currentText(), QStringLiteral("Banca"));
        // The kind of account is preset but the account is not, so there is nothing to list or
        // print yet.
        QCOMPARE(list()->itemCount(), 0);
        QVERIFY(!isEnabled(m_screen, QStringLiteral("BtnStampa")));
    }

    void movements_data()
    {
        QTest::addColumn<bool>("withdrawal");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("descriptions");
        const QDate first(2026, 3, 1), last(2026, 3, 31);
        QTest::newRow("bank, both ends") << false << "Banca" << "(Cod. B1) Banca d'Italia" << first << last
                                         << QStringList{"primo", "ultimo"};
        // A period that ends before it starts lists nothing; the two dates are not swapped.
        QTest::newRow("reversed period") << false << "Banca" << "(Cod. B1) Banca d'Italia" << last << first << QStringList{};
        QTest::newRow("cash desk") << false << "Cassa" << "(Cod. C1) Cassa negozio" << first << last
                                   << QStringList{"cassa"};
        QTest::newRow("withdrawals of the bank") << true << "Banca" << "(Cod. B1) Banca d'Italia" << first << last
                                                 << QStringList{"uscita", "prelievo"};
        QTest::newRow("no withdrawal from the desk") << true << "Cassa" << "(Cod. C1) Cassa negozio" << first << last
                                                     << QStringList{};
    }
    void movements()
    {
        QFETCH(bool, withdrawal);
        QFETCH(QString, kind);
        QFETCH(QString, account);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, descriptions);
        open(withdrawal);
        choose("Conto", kind);
        choose("Tipo", account);
        period(from, to);
        QCOMPARE(column(list(), 1), descriptions);
        // The amounts of 'uscita' and 'prelievo', stored as 9 and 250, are shown with a comma and
        // two decimals.
        if (withdrawal && !descriptions.isEmpty())
            QCOMPARE(column(list(), 5), (QStringList{"9,00", "250,00"}));
        QCOMPARE(isEnabled(m_screen, QStringLiteral("BtnStampa")), !descriptions.isEmpty());
        // Going over to the other kind of account has to drop the chosen one, which belongs to the
        // old kind.
        choose("Conto", kind == QLatin1String("Banca") ? QStringLiteral("Cassa") : QStringLiteral("Banca"));
        QCOMPARE(control<QComboBox>(m_screen, QStringLiteral("Tipo"))->currentText(), QString());
    }

    void printsTheChosenMovement_data()
    {
        QTest::addColumn<bool>("withdrawal");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("expected");
        // Row 1 of the deposits is 'primo' with 1234.56; row 2 of the withdrawals is 'prelievo'
        // with 250, after 'uscita'.
        QTest::newRow("deposit") << false << 1
                                 << QStringList{"Ricevuta n°:", "Versamento effettuato da:",
                                                "€ 1.234,56 (milleduecentotrentaquattro/56)"};
        QTest::newRow("withdrawal") << true << 2
                                    << QStringList{"Attestazione n°:", "Prelievo effettuato da:",
                                                   "€ 250,00 (duecentocinquanta/00)"};
    }
    void printsTheChosenMovement()
    {
        QFETCH(bool, withdrawal);
        QFETCH(int, row);
        QFETCH(QStringList, expected);
        sql("update azienda set [Ragione sociale]='Laboratorio Rossi', indirizzo='Via Roma', ncivico='PD', "
            "cap='35100', comune='Padova';");
        open(withdrawal);
        choose("Tipo", QStringLiteral("(Cod. B1) Banca d'Italia"));
        period(QDate(2026, 3, 1), QDate(2026, 3, 31));
        type(m_screen, QStringLiteral("TxtNRicevuta"), QStringLiteral("12/A"));
        type(m_screen, QStringLiteral("TxtVersamento"), QStringLiteral("Mario Rossi"));
        type(m_screen, QStringLiteral("TxtDescrizione"), QStringLiteral("Acconto"));
        pickRow(list(), row);
        click(m_screen, QStringLiteral("BtnStampa"));
        QCOMPARE(previews().size(), 1);
        plat::ReportPreview* preview = previews().first();
        QCOMPARE(preview->windowTitle(), QStringLiteral("Anteprima di stampa"));
        QCOMPARE(preview->pageCount(), 1);
        const QStringList texts = preview->document().pages.first().texts();
        // The page joins the company's fields: indirizzo and ncivico give "Via Roma, PD", cap and
        // comune give "35100 Padova". contains() on a list wants an equal item, so each of these
        // must be one whole text of the page.
        expected << "Laboratorio Rossi" << "Via Roma, PD" << "35100 Padova" << "12/A" << "Mario Rossi" << "Acconto";
        for (const QString& text : expected)
            QVERIFY2(texts.contains(text), qPrintable(text));
        // Tmp holds the movement printed, not the whole book.
        plat::DataReport tmp;
        tmp.loadTmp(m_folder->scratchDatabase());
        QCOMPARE(tmp.rowCount(), 1);
        QCOMPARE(tmp.value(0, QStringLiteral("Descrizione")),
                 withdrawal ? QStringLiteral("prelievo") : QStringLiteral("primo"));
    }

    // A receipt reads its one movement, however long the book: the
    // engine works as much for it beside 20,000 movements of the period
    // as beside two, and its page is the only one.
    void printReadsItsMovementOnly()
    {
        open();
        choose("Tipo", QStringLiteral("(Cod. B1) Banca d'Italia"));
        period(QDate(2026, 3, 1), QDate(2026, 3, 31));
        // Prints the first row and returns the engine work the click cost: the counter is read
        // just before and just after it, so picking the row and checking the result are not
        // counted.
        const auto print = [&] {
            pickRow(list(), 1);
            const qint64 before = Datovia::DataAccess::engineWork();
            click(m_screen, QStringLiteral("BtnStampa"));
            const qint64 work = Datovia::DataAccess::engineWork() - before;
            const QList<plat::ReportPreview*> shown = previews();
            // QCOMPARE returns without a value when it fails, which a lambda that returns a number
            // cannot do. This inner one returns nothing, and after a failure the previews are
            // still deleted below.
            [&] {
                QCOMPARE(shown.size(), 1);
                QCOMPARE(shown.first()->pageCount(), 1);
                plat::DataReport tmp;
                tmp.loadTmp(m_folder->scratchDatabase());
                QCOMPARE(tmp.rowCount(), 1);
                QCOMPARE(tmp.value(0, QStringLiteral("Descrizione")), column(list(), 1).value(0));
            }();
            for (plat::ReportPreview* p : shown)
                delete p;
            return work;
        };
        const qint64 short_ = print();
        // A failed check inside print() ends its inner lambda, not the test, so the test has to
        // stop itself here.
        QVERIFY(!QTest::currentTestFailed());
        sql("with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
            "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto, Contropartita) "
            "select '2026-03-15', 'movimento ' || i, 'Entrata', i, '(Cod. B1) Banca d''Italia', 'Banca', '' from n;");
        // The new rows went in without the screen knowing. Setting the same dates once more would
        // be no change, so the end moves to the 30th and back to the 31st to have the list read
        // again.
        period(QDate(2026, 3, 1), QDate(2026, 3, 30));
        period(QDate(2026, 3, 1), QDate(2026, 3, 31));
        // The list stops at a page of 500 although 20,000 more movements lie in the period.
        QCOMPARE(list()->itemCount(), 500);
        // The previews of the first print are deleted by now, so print() again expects to find
        // exactly one.
        const qint64 long_ = print();
        // Reading or copying the book would cost hundreds more: a
        // thousand steps for every fifty rows or so.
        QVERIFY2(long_ <= short_ + 5, qPrintable(QStringLiteral("%1 against %2").arg(long_).arg(short_)));
    }
};

QTEST_MAIN(TstReceipt)
#include "tst_receipt.moc"
