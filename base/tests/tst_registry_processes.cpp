// Two workstations on one database: while this program edits a customer,
// an article or a price list, another program changes the same record
// through its own screen and saves; this program's "Salva" then writes
// nothing over it, says so, and keeps what was typed.
#include "RegistryFixture.h"

#include "base/articles/ArticlesModule.h"
#include "base/articles/ArticlesScreen.h"
#include "base/articles/PriceListModule.h"
#include "base/articles/PriceListScreen.h"
#include "base/registries/Screens.h"
#include "framework/RowSnapshot.h"
#include "platform/CommonControls.h"
#include "platform/ListView.h"
#include "platform/testing/Ui.h"

#include <QProcess>
#include <QTest>

using namespace BRT2Base;
using namespace plat::testing;

class TstRegistryProcesses : public QObject {
    Q_OBJECT

    std::unique_ptr<RegistryFixture> f;

    // The other workstation's change, saved before it ends.
    void otherWorkstation(const QStringList& args)
    {
        QProcess other;
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        other.start(QStringLiteral(REGISTRY_WRITER), args);
        QVERIFY(other.waitForStarted(30000));
        QVERIFY(other.waitForFinished(120000));
        QCOMPARE(other.exitCode(), 0);
        QCOMPARE(other.readAllStandardOutput().trimmed(), QByteArray("done"));
    }
    static void pick(QWidget* screen, const QString& list, const QString& code)
    {
        auto* view = control<plat::ListView>(screen, list);
        const int row = int(column(view, 0).indexOf(code)) + 1;
        QVERIFY2(row > 0, qPrintable(code));
        pickRow(view, row);
    }
    static void showList(QWidget* screen)
    {
        auto* tabs = control<TabStrip>(screen, QStringLiteral("TabStrip1"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        settle();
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
    void cleanup()
    {
        resetArticlesScreen();
        resetPriceListScreens();
        f.reset();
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
        f->sql(QStringLiteral("insert into articoli (Codice, Descrizione, Modello, [Costo base]) values "
                              "('AR00000', 'Vite', 'M0', 1), ('AR00001', 'Dado', 'M1', 2)"));
        auto* a = articlesScreen();
        a->show();
        settle();
        showList(a);
        pick(a, QStringLiteral("ListView1"), QStringLiteral("AR00001"));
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
        f->sql(QStringLiteral("insert into articoli (Codice, Descrizione, [Costo base], Iva) values "
                              "('AR00001', 'Vite', 10, 22), ('AR00002', 'Dado', 20, 22)"));
        f->sql(QStringLiteral("insert into Listini (Codice, Descrizione) values ('LI00001', 'Listino')"));
        f->sql(QStringLiteral("insert into ListiniArticoli (codice, codicearticolo, ricarico, sconto, imponibile, "
                              "prezzofinale) values ('LI00001', 'AR00001', 10, 0, 11, 13.42), "
                              "('LI00001', 'AR00002', 20, 0, 24, 29.28)"));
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
};

QTEST_MAIN(TstRegistryProcesses)
#include "tst_registry_processes.moc"
