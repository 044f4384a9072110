// The delivered main database holds what a laboratory needs on its first
// day (VAT rates, warehouse causes, payment methods, units, a cash desk, a
// bank account, the nations with Italia first); a test's own database
// starts from the schema alone.
#include "platform/objects/Factory.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"
#include "tables/Modules.h"

#include <QtTest>

using namespace plat::testing;

namespace {

const char* const kSeeded[] = {"AliquoteIva", "CausaliDiMagazzino", "ModalitaDiPagamento", "UnitaDiMisura",
                               "Casse", "banche", "Nazioni", "[Voci di bilancio]"};

// The rows a picker of the lookup library lists, as the user sees them.
// The first row is then chosen and confirmed; picked gets the slot's value.
QList<QStringList> pickerRows(const QString& className, const char* slot, QString& picked)
{
    std::unique_ptr<QObject> picker(plat::createObject(QStringLiteral("TabelleBRT2.") + className));
    QList<QStringList> shown;
    ModalDriver driver;
    driver.onNext([&](QWidget* dialog) {
        auto* list = control<plat::ListView>(dialog, QStringLiteral("ListView1"));
        shown = rows(list);
        if (list->itemCount() > 0) {
            pickRow(list, 1);
            click(dialog, QStringLiteral("BtnSeleziona"));
        }
    });
    const bool confirmed = plat::callByName(picker.get(), "ShowSelectDialog").toBool();
    picked = confirmed ? picker->property(slot).toString() : QString();
    return shown;
}

} // namespace

class TstDelivered : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { TabelleBRT2::resetLibrary(); }

    void startingRows_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        QTest::newRow("VAT rates, exempt last")
            << "select group_concat(Codice || '=' || printf('%g', Iva), ' ') from (select * from AliquoteIva order by ID)"
            << "22=22 10=10 5=5 4=4 ES10=0";
        QTest::newRow("exempt code described")
            << "select Descrizione from AliquoteIva where Iva = 0" << QString::fromUtf8("Esente art. 10 D.P.R. 633/72");
        QTest::newRow("causes, a purchase load first")
            << "select group_concat(CaricoScarico || ':' || Descrizione, '|') from "
               "(select * from CausaliDiMagazzino order by ID)"
            << "Carico:Acquisto|Carico:Reso da cliente|Carico:Rettifica inventario|Scarico:Vendita|"
               "Scarico:Reso a fornitore|Scarico:Rettifica inventario";
        QTest::newRow("payment methods")
            << "select count(*) from ModalitaDiPagamento where Descrizione in "
               "('Contanti', 'Bonifico bancario vista fattura', 'Ri.Ba. 30 gg d.f.f.m.', 'Carta di credito')"
            << "4";
        QTest::newRow("units")
            << "select group_concat(Codice, ' ') from (select * from UnitaDiMisura where Codice in "
               "('pz', 'kg', 'm', 'h') order by ID)"
            << "pz kg m h";
        QTest::newRow("one cash desk") << "select count(*) || ' ' || Descrizione from Casse" << "1 Cassa contanti";
        QTest::newRow("one bank account") << "select count(*) || ' ' || [Ragione sociale] from banche"
                                          << "1 Conto corrente";
        QTest::newRow("budget items both ways")
            << "select group_concat(distinct [Entrata/Uscita]) from [Voci di bilancio]" << "Entrata,Uscita";
        QTest::newRow("nations") << "select count(*) >= 40 from Nazioni" << "1";
        QTest::newRow("nation names unique") << "select count(distinct Nome) = count(*) from Nazioni" << "1";
        QTest::newRow("nation codes unique") << "select count(distinct Codice) = count(*) from Nazioni" << "1";
        // The documents number from the one numbering row; the company card
        // updates its one row.
        QTest::newRow("numbering row") << "select count(*) from NumerazioneFatture" << "1";
        QTest::newRow("company row") << "select count(*) from azienda" << "1";
        QTest::newRow("no documents or articles")
            << "select (select count(*) from fatture) + (select count(*) from articoli) + "
               "(select count(*) from clienti) + (select count(*) from MagazzinoC)"
            << "0";
    }
    void startingRows()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        TestFolder folder(TestFolder::Start::Delivered);
        QCOMPARE(folder.sql(query), expected);
    }

    // Tests build on the schema alone: nothing a test did not write.
    void testsStartEmpty()
    {
        TestFolder folder;
        for (const char* table : kSeeded)
            QCOMPARE(folder.sql(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))),
                     QStringLiteral("0"));
        QCOMPARE(folder.sql(QStringLiteral("select count(*) from NumerazioneFatture")), QStringLiteral("1"));
    }

    // The pickers a card opens offer the rows, Italia at the top of the
    // nations and of their code order.
    void pickersOfferTheRows_data()
    {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("first");   // the first row's cells
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("picked"); // the slot after the first row is confirmed
        QTest::newRow("nations") << "TNazioni" << "Nome" << "001|Italia" << 51 << "Italia";
        QTest::newRow("VAT rates") << "AliquoteIva" << "Codice" << "10|Iva 10%" << 5 << "10";
        QTest::newRow("cash desks") << "TCasse" << "Descrizione" << "01|Cassa contanti" << 1 << "Cassa contanti";
        QTest::newRow("bank accounts") << "TBanche" << "Nome" << "01|Conto corrente" << 1 << "Conto corrente";
    }
    void pickersOfferTheRows()
    {
        QFETCH(QString, picker);
        QFETCH(QString, slot);
        QFETCH(QString, first);
        QFETCH(int, count);
        QFETCH(QString, picked);
        TestFolder folder(TestFolder::Start::Delivered);
        QString value;
        const QList<QStringList> shown = pickerRows(picker, slot.toLatin1().constData(), value);
        QCOMPARE(shown.size(), count);
        QCOMPARE(shown.first().mid(0, 2).join(QLatin1Char('|')), first);
        QCOMPARE(value, picked);
    }
};

QTEST_MAIN(TstDelivered)
#include "tst_delivered.moc"
