// A figure a card works out from the values beside it (a document line's
// amount, a document's or a job's totals, a price list's prices) is worked
// out from the values a save stores, never from the two decimals a box
// shows, and stored as the card shows it: records whose stored figures
// disagree with their lines or inputs, saved from the host's menu, agree
// with themselves and with what the card showed.
#include "MenuScreens.h"

#include "platform/controls/ListView.h"
#include "platform/testing/Ui.h"
#include "platform/text/Italian.h"

#include <QAction>
#include <QTest>

using namespace plat::testing;

class TstWorkedOutFigures : public QObject, MenuScreens {
    Q_OBJECT

    // The row of list whose column reads text, clicked; 0 when none does.
    static int pickRowReading(plat::ListView* list, int column, const QString& text)
    {
        for (int row = 1; row <= list->itemCount(); ++row)
            if (list->cellText(row, column) == text) {
                pickRow(list, row);
                settle();
                return row;
            }
        return 0;
    }

    // A screen of the menu with the row of its list reading text (in
    // column) chosen and "Modifica" pressed.
    QWidget* editRow(const QString& path, int column, const QString& text)
    {
        QWidget* s = pick(entry(path));
        if (!s)
            return nullptr;
        auto* list = s->findChild<plat::ListView*>(QStringLiteral("ListView1"));
        if (!list || pickRowReading(list, column, text) == 0)
            return nullptr;
        press(button(s, "BtnModifica"));
        return s;
    }

    // "Salva" pressed; whatever it said.
    QString save(QWidget* s)
    {
        const int said = m_boxes->count();
        press(button(s, "BtnSalva"));
        return m_boxes->prompts().mid(said).join(QStringLiteral(" | "));
    }

    // One stored value as the engine quotes it.
    QString storedValue(const QString& query) const { return m_folder->rows(query).value(0).value(0); }

private slots:
    void initTestCase() { startMenus({}, plat::vbOK); }
    void cleanupTestCase() { stopMenus(); }

    // A document whose stored total and one line's amount disagree with
    // its lines, saved with nothing changed: the line's amount and the
    // total are stored as the card showed them, the price as stored, and
    // the line that agrees stays byte for byte.
    void documentFiguresAgreeAfterSave()
    {
        m_folder->sql(QStringLiteral(
            "insert into fatture (NDOC, data, [Tipo di documento], Destinatario, sconti, [spese bancarie], trasporto, "
            "totale) values (60, '2026-05-04', 'Fattura', 'Totali da rifare', 0, 0, 0, 999)"));
        m_folder->sql(QStringLiteral(
            "insert into dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, importo, iva, ndoc, "
            "[Tipo documento]) values ('T1', 'Prima', 'pz', 2, 5.555, 0, 999, 22, '602026', 'Fattura'), "
            "('T2', 'Seconda', 'pz', 1, 12.3456, 0, 12.346, 22, '602026', 'Fattura')"));
        QWidget* s = editRow(QStringLiteral("Documenti/Fatture"), 1, QStringLiteral("Totali da rifare"));
        QVERIFY(s);
        // 2 x 5,555 = 11,11; 11,11 + 12,35 = 23,46; VAT 22% 5,16.
        const QString shown = text(s, QStringLiteral("TxtTotale"));
        QCOMPARE(shown, QStringLiteral("28,62"));
        QCOMPARE(save(s), QString());
        closeScreens();
        QCOMPARE(storedValue(QStringLiteral("select quote(totale) from fatture where Destinatario = 'Totali da rifare'")),
                 QStringLiteral("28.62"));
        QCOMPARE(m_folder->rows(QStringLiteral("select Codice, quote(quantita), quote(prezzo), quote(importo) from "
                                               "dettaglifatture where ndoc = '602026' order by Codice")),
                 (QList<QStringList>{{QStringLiteral("T1"), QStringLiteral("2.0"), QStringLiteral("5.555"),
                                      QStringLiteral("11.11")},
                                     {QStringLiteral("T2"), QStringLiteral("1.0"), QStringLiteral("12.3456"),
                                      QStringLiteral("12.346")}}));
    }

    // A line's quantity typed anew under a price with more decimals than
    // its cell shows: the amount comes from the price as stored, rounded
    // to the cent, and the total from that amount.
    void lineQuantityChanged_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("total");
        // 3 x 5,555 = 16,665; VAT 22% 3,67.
        QTest::newRow("5.555") << QStringLiteral("70") << QStringLiteral("5.555") << QStringLiteral("16.67")
                               << QStringLiteral("20.34");
        // 3 x 12,3456 = 37,0368; VAT 22% 8,15.
        QTest::newRow("12.3456") << QStringLiteral("71") << QStringLiteral("12.3456") << QStringLiteral("37.04")
                                 << QStringLiteral("45.19");
    }
    void lineQuantityChanged()
    {
        QFETCH(QString, number);
        QFETCH(QString, price);
        QFETCH(QString, amount);
        QFETCH(QString, total);
        const QString recipient = QStringLiteral("Quantità a ") + price;
        // The lines' key: the number and the year.
        const QString key = number + QStringLiteral("2026");
        m_folder->sql(QStringLiteral(
                          "insert into fatture (NDOC, data, [Tipo di documento], Destinatario, sconti, [spese bancarie], "
                          "trasporto, totale) values (%1, '2026-05-04', 'Fattura', '%2', 0, 0, 0, round(2 * %3 * 1.22, 2))")
                          .arg(number, recipient, price));
        m_folder->sql(QStringLiteral("insert into dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, "
                                     "importo, iva, ndoc, [Tipo documento]) values ('Q1', 'Riga', 'pz', 2, %1, 0, "
                                     "round(2 * %1, 2), 22, '%2', 'Fattura')")
                          .arg(price, key));
        QWidget* s = editRow(QStringLiteral("Documenti/Fatture"), 1, recipient);
        QVERIFY(s);
        pickRow(s->findChild<plat::ListView*>(QStringLiteral("ListView2")), 1);
        settle();
        typeInto(control(s, QStringLiteral("TxtQT")), QStringLiteral("3"));
        QCOMPARE(plat::parseNumber(text(s, QStringLiteral("TxtTotale"))), total.toDouble());
        QCOMPARE(save(s), QString());
        closeScreens();
        QCOMPARE(m_folder->rows(QStringLiteral("select quote(quantita), quote(prezzo), quote(importo) from "
                                               "dettaglifatture where ndoc = '%1' and [Tipo documento] = 'Fattura'")
                                    .arg(key)),
                 (QList<QStringList>{{QStringLiteral("3.0"), price, amount}}));
        QCOMPARE(storedValue(QStringLiteral("select quote(totale) from fatture where Destinatario = '%1'").arg(recipient)),
                 total);
    }

    // A price list's row whose stored prices disagree with its item's cost
    // and its markup: saved with nothing changed, its net price (which
    // reads as the card shows it) stays and its final price is stored as
    // shown; with the markup typed anew, both come from it.
    void priceListRowsAgree_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("lists");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("item");
        QTest::newRow("articoli") << QStringLiteral("Magazzino/Listini") << QStringLiteral("Listini")
                                  << QStringLiteral("ListiniArticoli")
                                  << QStringLiteral("insert into articoli (Codice, Descrizione, [costo base], "
                                                    "[costo altri elementi], Iva) values ('PX1', 'Prezzato', 7, 3, 22)");
        QTest::newRow("prestazioni") << QStringLiteral("Magazzino/Tariffe") << QStringLiteral("tariffe")
                                     << QStringLiteral("tariffeprestazioni")
                                     << QStringLiteral("insert into prestazioni (Codice, Descrizione, Prezzo, Iva) "
                                                       "values ('PX1', 'Prezzato', 10, 22)");
    }
    void priceListRowsAgree()
    {
        QFETCH(QString, path);
        QFETCH(QString, lists);
        QFETCH(QString, rows);
        QFETCH(QString, item);
        m_folder->sql(item);
        m_folder->sql(QStringLiteral("insert into %1 (Codice, Descrizione) values ('LPX', 'Prezzi da rifare')").arg(lists));
        // Cost 10, markup 12,3456%: net 11,23456; the final price stored
        // from the unrounded net.
        m_folder->sql(QStringLiteral("insert into %1 (codice, codicearticolo, ricarico, sconto, imponibile, prezzofinale) "
                                     "values ('LPX', 'PX1', 12.3456, 0, 11.23456, 13.7061632)")
                          .arg(rows));
        const QString stored =
            QStringLiteral("select quote(ricarico), quote(sconto), quote(imponibile), quote(prezzofinale) from %1 "
                           "where codice = 'LPX' and codicearticolo = 'PX1'")
                .arg(rows);
        const auto shownPrices = [](QWidget* s) {
            return QStringList{text(s, QStringLiteral("Imponibile")), text(s, QStringLiteral("Prezzofinale"))};
        };
        QWidget* s = editRow(path, 0, QStringLiteral("LPX"));
        QVERIFY(s);
        auto* grid = s->findChild<plat::ListView*>(QStringLiteral("ListView2"));
        QVERIFY(pickRowReading(grid, 0, QStringLiteral("PX1")) > 0);
        QCOMPARE(shownPrices(s), (QStringList{QStringLiteral("11,23"), QStringLiteral("13,70")}));
        QCOMPARE(save(s), QString());
        QCOMPARE(m_folder->rows(stored), (QList<QStringList>{{QStringLiteral("12.3456"), QStringLiteral("0.0"),
                                                              QStringLiteral("11.23456"), QStringLiteral("13.7")}}));
        closeScreens();

        s = editRow(path, 0, QStringLiteral("LPX"));
        QVERIFY(s);
        grid = s->findChild<plat::ListView*>(QStringLiteral("ListView2"));
        QVERIFY(pickRowReading(grid, 0, QStringLiteral("PX1")) > 0);
        typeInto(control(s, QStringLiteral("Ricarico")), QStringLiteral("20"));
        QCOMPARE(shownPrices(s), (QStringList{QStringLiteral("12,00"), QStringLiteral("14,64")}));
        QCOMPARE(save(s), QString());
        closeScreens();
        QCOMPARE(m_folder->rows(stored), (QList<QStringList>{{QStringLiteral("20.0"), QStringLiteral("0.0"),
                                                              QStringLiteral("12.0"), QStringLiteral("14.64")}}));
    }

    // A job whose stored total and net amount disagree with its figures,
    // saved with nothing changed: both are stored as the card shows them.
    void jobTotalsAgreeAfterSave()
    {
        m_folder->sql(QStringLiteral(
            "insert into Lavori (Codice, Data, Descrizione, preventivo, [importo intervento], ricarico, spese, acconto, "
            "[totale intervento], [netto da pagare]) values ('LA900', '2026-05-04', 'Totale da rifare', 0, 100, 35, 0, "
            "10.004, 999, 999)"));
        QWidget* s = editRow(QStringLiteral("Lavori/Gestione lavori"), 0, QStringLiteral("LA900"));
        QVERIFY(s);
        QCOMPARE((QStringList{text(s, QStringLiteral("TxtTotale")), text(s, QStringLiteral("TxtNetto"))}),
                 (QStringList{QStringLiteral("135,00"), QStringLiteral("125,00")}));
        QCOMPARE(save(s), QString());
        closeScreens();
        QCOMPARE(m_folder->rows(QStringLiteral("select quote([totale intervento]), quote([netto da pagare]), "
                                               "quote(acconto) from Lavori where Codice = 'LA900'")),
                 (QList<QStringList>{{QStringLiteral("135.0"), QStringLiteral("125.0"), QStringLiteral("10.004")}}));
    }
};

BRONTESA_GUARDED_TEST_MAIN(TstWorkedOutFigures)
#include "tst_worked_out_figures.moc"
