// A figure a card works out from the values beside it (a document line's
// amount, a document's or a job's totals, a price list's prices) is worked
// out from the values a save stores, never from the two decimals a box
// shows, and stored as the card shows it: records whose stored figures
// disagree with their lines or inputs, saved from the host's menu, agree
// with themselves and with what the card showed.
#include "MenuScreens.h"

#include "platform/controls/ListView.h"
#include "platform/files/ProgramFolder.h"
#include "platform/testing/DesktopRecorder.h"
#include "platform/testing/Ui.h"
#include "platform/text/Italian.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <sqlite3.h>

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

    // The entries of a list box of the card, joined by "|".
    static QString entries(QWidget* s, const char* name)
    {
        QStringList out;
        if (auto* list = s->findChild<QListWidget*>(QLatin1String(name)))
            for (int i = 0; i < list->count(); ++i)
                out << list->item(i)->text();
        return out.join(u'|');
    }

    // "Stampa documento" pressed on a card showing a stored document: the
    // named columns of the heading it hands to the previewer, each as
    // written (lines joined by "|").
    QStringList printedHeading(QWidget* s, const QString& type, const QStringList& columns)
    {
        plat::testing::ProcessRecorder processes;
        press(button(s, "Command4"));
        [&] { QCOMPARE(processes.count(), 1); }();
        QStringList out;
        sqlite3* db = nullptr;
        const QByteArray file = plat::scratchPath(QStringLiteral("ComponenteStampa/RPTDATA.db")).toUtf8();
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            QStringList quoted;
            for (const QString& c : columns)
                quoted << QLatin1Char('[') + c + QLatin1Char(']');
            const QByteArray query =
                QStringLiteral("select %1 from [%2-Intestazione]").arg(quoted.join(u','), type).toUtf8();
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, query.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < columns.size(); ++c)
                    out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)))
                               .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)
                               .join(u'|');
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        if (processes.count() > 0)
            processes.finish();
        return out;
    }

private slots:
    void initTestCase() { startMenus({}, plat::vbOK); }
    void cleanupTestCase() { stopMenus(); }
    // Each case starts from a clean screen, whatever the last one left.
    void cleanup() { leaveClean(); }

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

    // A document whose inputs are empty (NULL) or whose stored total was
    // worked out another way: the card, its printout and its stored row
    // add up the lines' amounts as the card shows them (to the cent,
    // halves away from zero), an empty charge or discount counting as
    // none. Saved with nothing changed; a stored total that already agrees
    // stays byte for byte.
    void documentFiguresFromShownAmounts_data()
    {
        QTest::addColumn<QString>("header"); // sconti, spese bancarie, trasporto, totale
        QTest::addColumn<QStringList>("lines"); // quantita, prezzo, importo, iva
        QTest::addColumn<QStringList>("shown"); // totale spese, imponibile, totale imposta, totale
        QTest::addColumn<QString>("taxes");
        QTest::addColumn<QString>("bases");
        QTest::addColumn<QString>("stored");
        // 16,67 + 11,11 = 27,78; less 12,3456% 24,35; with 1,01 of
        // charges 25,36; VAT 22% 5,58.
        const QStringList fiveAndAHalf{QStringLiteral("3, 5.555, 16.665, 22"), QStringLiteral("2, 5.555, 11.11, 22")};
        const QStringList agreeing{QStringLiteral("1,01"), QStringLiteral("25,36"), QStringLiteral("5,58"),
                                   QStringLiteral("30,94")};
        QTest::newRow("transport empty") << QStringLiteral("12.3456, 1.005, NULL, 30.94") << fiveAndAHalf << agreeing
                                         << QStringLiteral("5,58") << QStringLiteral("25,36") << QStringLiteral("30.94");
        QTest::newRow("bank charge empty") << QStringLiteral("12.3456, NULL, 1.005, 30.94") << fiveAndAHalf
                                           << agreeing << QStringLiteral("5,58") << QStringLiteral("25,36")
                                           << QStringLiteral("30.94");
        QTest::newRow("discount and charges empty")
            << QStringLiteral("NULL, NULL, NULL, 0") << QStringList{QStringLiteral("1, 100, 100, 22")}
            << QStringList{QStringLiteral("0,00"), QStringLiteral("100,00"), QStringLiteral("22,00"),
                           QStringLiteral("122,00")}
            << QStringLiteral("22,00") << QStringLiteral("100,00") << QStringLiteral("122.0");
        // Ten lines of 0,125 shown 0,13 each: 1,30 at 22% (VAT 0,29) and
        // 100,00 at 4% (VAT 4,00).
        QStringList tenths(10, QStringLiteral("1, 0.125, 0.125, 22"));
        tenths << QStringLiteral("1, 100, 100, 4");
        QTest::newRow("VAT table of the shown amounts")
            << QStringLiteral("0, 0, 0, 105.58") << tenths
            << QStringList{QStringLiteral("0,00"), QStringLiteral("101,30"), QStringLiteral("4,29"),
                           QStringLiteral("105,59")}
            << QStringLiteral("0,29|4,00") << QStringLiteral("1,30|100,00") << QStringLiteral("105.59");
    }
    void documentFiguresFromShownAmounts()
    {
        QFETCH(QString, header);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, shown);
        QFETCH(QString, taxes);
        QFETCH(QString, bases);
        QFETCH(QString, stored);
        static int number = 900;
        const QString ndoc = QString::number(++number);
        // The lines' key: the number and the year.
        const QString key = ndoc + QStringLiteral("2026");
        const QString recipient = QStringLiteral("Cifre %1").arg(QLatin1String(QTest::currentDataTag()));
        m_folder->sql(QStringLiteral("insert into fatture (NDOC, data, [Tipo di documento], Destinatario, sconti, "
                                     "[spese bancarie], trasporto, totale) values (%1, '2026-05-04', 'Fattura', '%2', %3)")
                          .arg(ndoc, recipient, header));
        for (int i = 0; i < lines.size(); ++i)
            m_folder->sql(QStringLiteral("insert into dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, "
                                         "importo, iva, ndoc, [Tipo documento]) values ('R%1', 'Riga', 'pz', %2, "
                                         "'%3', 'Fattura')")
                              .arg(QString::number(i), lines.at(i), key));
        const QString linesStored =
            QStringLiteral("select group_concat(quote(importo), ';') from dettaglifatture where ndoc = '%1'").arg(key);
        const QString linesBefore = storedValue(linesStored);
        QWidget* s = editRow(QStringLiteral("Documenti/Fatture"), 1, recipient);
        QVERIFY(s);
        const auto figures = [&] {
            QStringList out;
            for (const char* box : {"TxtTotSpese", "TxtImponibile", "TxtTotImposta", "TxtTotale"})
                out << text(s, QLatin1String(box));
            return out;
        };
        QCOMPARE(figures(), shown);
        QCOMPARE(entries(s, "List2"), taxes);
        QCOMPARE(save(s), QString());
        QCOMPARE(storedValue(QStringLiteral("select quote(totale) from fatture where Destinatario = '%1'").arg(recipient)),
                 stored);
        // The lines as stored, byte for byte.
        QCOMPARE(storedValue(linesStored), linesBefore);
        // The printout of the stored document: the card's figures.
        QCOMPARE(figures(), shown);
        const QStringList printed{QStringLiteral("Totale spese"), QStringLiteral("Imponibile"),
                                  QStringLiteral("Totale imposta"), QStringLiteral("Totale"), QStringLiteral("Imposta"),
                                  QStringLiteral("Imponibile per aliquota")};
        QCOMPARE(printedHeading(s, QStringLiteral("Fattura"), printed), shown + QStringList({taxes, bases}));
        closeScreens();
    }

    // A price list's or a tariff's row with an empty markup or discount:
    // the empty one counts as none, as the pickers read it, so the card
    // shows and an unchanged save stores the prices the item has. Items
    // the list has no row for (one coded NULL, one '') get none.
    void priceListEmptyInputs_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("lists");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("item"); // the columns after Codice and Descrizione, cost 10 and VAT 22
        QTest::addColumn<QString>("terms"); // ricarico, sconto
        QTest::addColumn<QStringList>("prices"); // shown and stored
        const QString article = QStringLiteral("[costo base], [costo altri elementi], Iva) values (%1, 7, 3, 22)");
        const QString service = QStringLiteral("Prezzo, Iva) values (%1, 10, 22)");
        for (const auto& [kind, path, lists, rows, items, columns] :
             {std::tuple{"articoli", "Magazzino/Listini", "Listini", "ListiniArticoli", "articoli", article},
              std::tuple{"prestazioni", "Magazzino/Tariffe", "tariffe", "tariffeprestazioni", "prestazioni", service}}) {
            const auto row = [&](const char* tag, const char* terms, const QStringList& prices) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(kind), QLatin1String(tag))))
                    << QString::fromLatin1(path) << QString::fromLatin1(lists) << QString::fromLatin1(rows)
                    << QString::fromLatin1(items) << columns << QString::fromLatin1(terms) << prices;
            };
            // 10 + 20% = 12,00; VAT 22% 14,64.
            row("discount empty", "20, NULL", {QStringLiteral("12,00"), QStringLiteral("14,64"), QStringLiteral("12.0"),
                                               QStringLiteral("14.64")});
            row("markup empty", "NULL, 0", {QStringLiteral("10,00"), QStringLiteral("12,20"), QStringLiteral("10.0"),
                                            QStringLiteral("12.2")});
        }
    }
    void priceListEmptyInputs()
    {
        QFETCH(QString, path);
        QFETCH(QString, lists);
        QFETCH(QString, rows);
        QFETCH(QString, items);
        QFETCH(QString, item);
        QFETCH(QString, terms);
        QFETCH(QStringList, prices);
        static int number = 0;
        const QString list = QStringLiteral("LV%1").arg(++number);
        const QString code = QStringLiteral("PV%1").arg(number);
        m_folder->sql(QStringLiteral("insert into %1 (Codice, Descrizione, %2").arg(items, item.arg(QStringLiteral("'%1', 'Vuoto'").arg(code))));
        m_folder->sql(QStringLiteral("insert into %1 (Codice, Descrizione) values ('%2', 'Vuoti')").arg(lists, list));
        m_folder->sql(QStringLiteral("insert into %1 (codice, codicearticolo, ricarico, sconto, imponibile, prezzofinale) "
                                     "values ('%2', '%3', %4, 11.23, 13.7)")
                          .arg(rows, list, code, terms));
        // Items this list has no row for, one coded NULL and one ''.
        m_folder->sql(QStringLiteral("insert into %1 (Codice, Descrizione) select * from (select NULL, 'Senza codice' "
                                     "union all select '', 'Codice vuoto') where not exists (select 1 from %1 where "
                                     "Descrizione = 'Senza codice')")
                          .arg(items));
        const QString stored = QStringLiteral("select quote(imponibile), quote(prezzofinale) from %1 where codice = '%2' "
                                              "and codicearticolo = '%3'")
                                   .arg(rows, list, code);
        QWidget* s = editRow(path, 0, list);
        QVERIFY(s);
        auto* grid = s->findChild<plat::ListView*>(QStringLiteral("ListView2"));
        QVERIFY(pickRowReading(grid, 0, code) > 0);
        QCOMPARE((QStringList{text(s, QStringLiteral("Imponibile")), text(s, QStringLiteral("Prezzofinale"))}),
                 prices.mid(0, 2));
        QCOMPARE(save(s), QString());
        closeScreens();
        QCOMPARE(m_folder->rows(stored), (QList<QStringList>{prices.mid(2)}));
        QCOMPARE(storedValue(QStringLiteral("select group_concat(quote(codicearticolo), ';') from %1 where codice = '%2'")
                                 .arg(rows, list)),
                 QStringLiteral("'%1'").arg(code));
    }

    // A job with an empty charge, amount, markup or deposit: the empty one
    // counts as none, so the card shows and an unchanged save stores the
    // total and the net amount its figures come to; a stored figure that
    // already agrees stays byte for byte.
    void jobEmptyInputs_data()
    {
        QTest::addColumn<QString>("figures"); // importo, ricarico, spese, acconto, totale, netto
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("charges empty") << QStringLiteral("100, 10, NULL, 0, 999, 999")
                                       << QStringList{QStringLiteral("110,00"), QStringLiteral("110,00")}
                                       << QStringLiteral("110.0|110.0");
        // 6,5 + 14% = 7,41.
        QTest::newRow("deposit empty") << QStringLiteral("6.5, 14, 0, NULL, 7.41, 999")
                                       << QStringList{QStringLiteral("7,41"), QStringLiteral("7,41")}
                                       << QStringLiteral("7.41|7.41");
        QTest::newRow("markup empty") << QStringLiteral("100, NULL, 5, 10, 999, 999")
                                      << QStringList{QStringLiteral("105,00"), QStringLiteral("95,00")}
                                      << QStringLiteral("105.0|95.0");
        QTest::newRow("amount empty") << QStringLiteral("NULL, 10, 5, NULL, 999, 999")
                                      << QStringList{QStringLiteral("5,00"), QStringLiteral("5,00")}
                                      << QStringLiteral("5.0|5.0");
    }
    void jobEmptyInputs()
    {
        QFETCH(QString, figures);
        QFETCH(QStringList, shown);
        QFETCH(QString, stored);
        static int number = 910;
        const QString code = QStringLiteral("LA%1").arg(++number);
        m_folder->sql(QStringLiteral("insert into Lavori (Codice, Data, Descrizione, preventivo, [importo intervento], "
                                     "ricarico, spese, acconto, [totale intervento], [netto da pagare]) values "
                                     "('%1', '2026-05-04', 'Vuoti', 0, %2)")
                          .arg(code, figures));
        QWidget* s = editRow(QStringLiteral("Lavori/Gestione lavori"), 0, code);
        QVERIFY(s);
        QCOMPARE((QStringList{text(s, QStringLiteral("TxtTotale")), text(s, QStringLiteral("TxtNetto"))}), shown);
        QCOMPARE(save(s), QString());
        closeScreens();
        QCOMPARE(storedValue(QStringLiteral("select quote([totale intervento]) || '|' || quote([netto da pagare]) from "
                                            "Lavori where Codice = '%1'")
                                 .arg(code)),
                 stored);
    }

    // A tiny stored amount (1e-7) in a card's number boxes: shown without
    // an exponent, passed through with Tab and by a click into the next
    // box, which takes the focus and the typing; "Salva" refuses nothing
    // it did not type and keeps the rest as stored.
    void tinyStoredAmounts_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QStringList>("passed"); // boxes visited, the last left by a click into typed
        QTest::addColumn<QString>("typed");      // box, text
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("stored");
        QTest::newRow("articoli") << QStringLiteral("Magazzino/Articoli")
                                  << QStringLiteral("insert into articoli (Codice, Descrizione, [Scorta massima], "
                                                    "[Scorta minima], giacenza, riordino, [costo base], "
                                                    "[costo altri elementi], Iva) values ('TZ1', 'Minimo', 1e-7, "
                                                    "1e-7, 1e-7, 1e-7, 1e-7, 1e-7, 22)")
                                  << QStringList{QStringLiteral("ScortaMassima"), QStringLiteral("ScortaMinima"),
                                                 QStringLiteral("CostoAltriElementi"), QStringLiteral("Giacenza"),
                                                 QStringLiteral("Riordino")}
                                  << QStringLiteral("CostoBase|15")
                                  << QStringLiteral("select quote([Scorta massima]), quote([Scorta minima]), "
                                                    "quote(giacenza), quote(riordino), quote([costo base]), "
                                                    "quote([costo altri elementi]) from articoli where Codice = 'TZ1'")
                                  << QStringLiteral("1.0e-07|1.0e-07|1.0e-07|1.0e-07|15.0|1.0e-07");
        QTest::newRow("prestazioni") << QStringLiteral("Magazzino/Prestazioni")
                                     << QStringLiteral("insert into prestazioni (Codice, Descrizione, Prezzo, Iva) "
                                                       "values ('TZ1', 'Minimo', 1e-7, 22)")
                                     << QStringList{QStringLiteral("Prezzo")} << QStringLiteral("Descrizione|Nuova")
                                     << QStringLiteral("select quote(Prezzo), quote(Descrizione) from prestazioni "
                                                       "where Codice = 'TZ1'")
                                     << QStringLiteral("1.0e-07|'Nuova'");
    }
    void tinyStoredAmounts()
    {
        QFETCH(QString, path);
        QFETCH(QString, insert);
        QFETCH(QStringList, passed);
        QFETCH(QString, typed);
        QFETCH(QString, query);
        QFETCH(QString, stored);
        m_folder->sql(insert);
        QWidget* s = editRow(path, 0, QStringLiteral("TZ1"));
        QVERIFY(s);
        for (const QString& name : passed) {
            QWidget* box = control(s, name);
            QVERIFY2(box && box->isVisible(), qPrintable(name));
            QVERIFY2(!text(s, name).contains(u'E', Qt::CaseInsensitive), qPrintable(name + u' ' + text(s, name)));
            focusByClick(box);
            if (name != passed.last())
                leaveByTab(box);
        }
        QWidget* target = control(s, typed.section(u'|', 0, 0));
        clickWhereDrawn(m_host.get(), target);
        settle();
        QVERIFY(QApplication::focusWidget() && (QApplication::focusWidget() == target
                                                || target->isAncestorOf(QApplication::focusWidget())));
        typeInto(target, typed.section(u'|', 1));
        QCOMPARE(m_boxes->prompts(), QStringList());
        QCOMPARE(save(s), QString());
        closeScreens();
        QCOMPARE(m_folder->rows(query).value(0).join(u'|'), stored);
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

    // A list's stored row holding text in a number column, as an older
    // install left it: a text that reads as a number is stored as that
    // number; one that reads as none is refused naming the list, the item
    // and the field, and nothing is written. Last: the table loses its
    // checks.
    void textInNumberColumns_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("lists");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("stored"); // ricarico, sconto, imponibile, prezzofinale
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("after");
        QTest::newRow("articoli, numbers as text")
            << QStringLiteral("Magazzino/Listini") << QStringLiteral("Listini") << QStringLiteral("ListiniArticoli")
            << QStringLiteral("'20,0', '0', '11,23', 'x'") << QString() << QStringLiteral("20.0|0.0|12.0|14.64");
        // The prices are worked out: what they held is no refusal.
        QTest::newRow("articoli, text in imponibile")
            << QStringLiteral("Magazzino/Listini") << QStringLiteral("Listini") << QStringLiteral("ListiniArticoli")
            << QStringLiteral("20, 0, 'abc', 'def'") << QString() << QStringLiteral("20.0|0.0|12.0|14.64");
        QTest::newRow("articoli, text in ricarico")
            << QStringLiteral("Magazzino/Listini") << QStringLiteral("Listini") << QStringLiteral("ListiniArticoli")
            << QStringLiteral("'zero', 0, 'abc', 1") << QStringLiteral("\"% Ricarico\" il valore \"zero\"")
            << QStringLiteral("'zero'|0.0|'abc'|1.0");
        QTest::newRow("prestazioni, text in sconto")
            << QStringLiteral("Magazzino/Tariffe") << QStringLiteral("tariffe") << QStringLiteral("tariffeprestazioni")
            << QStringLiteral("20, 'nessuno', 1, 2") << QStringLiteral("\"% Sconto\" il valore \"nessuno\"")
            << QStringLiteral("20.0|'nessuno'|1.0|2.0");
    }
    void textInNumberColumns()
    {
        QFETCH(QString, path);
        QFETCH(QString, lists);
        QFETCH(QString, rows);
        QFETCH(QString, stored);
        QFETCH(QString, said);
        QFETCH(QString, after);
        // The table as an older install made it, without its checks.
        if (m_folder->rows(QStringLiteral("select sql from sqlite_master where name = '%1'").arg(rows))
                .value(0)
                .value(0)
                .contains(QLatin1String("CHECK"))) {
            m_folder->sql(QStringLiteral("alter table %1 rename to old_%1").arg(rows));
            m_folder->sql(QStringLiteral("create table %1 (codice TEXT COLLATE NOCASE, codicearticolo TEXT COLLATE "
                                         "NOCASE, ricarico DOUBLE, sconto DOUBLE, imponibile DOUBLE, prezzofinale "
                                         "DOUBLE)")
                              .arg(rows));
            m_folder->sql(QStringLiteral("insert into %1 select * from old_%1").arg(rows));
            m_folder->sql(QStringLiteral("drop table old_%1").arg(rows));
        }
        static int number = 0;
        const QString list = QStringLiteral("LT%1").arg(++number);
        m_folder->sql(QStringLiteral("insert into %1 (Codice, Descrizione) values ('%2', 'Testi')").arg(lists, list));
        m_folder->sql(QStringLiteral("insert into %1 values ('%2', 'PX1', %3)").arg(rows, list, stored));
        const QString row = QStringLiteral("select quote(ricarico) || '|' || quote(sconto) || '|' || quote(imponibile) "
                                           "|| '|' || quote(prezzofinale) from %1 where codice = '%2' and "
                                           "codicearticolo = 'PX1'")
                                .arg(rows, list);
        QWidget* s = editRow(path, 0, list);
        QVERIFY(s);
        const QString told = save(s);
        if (said.isEmpty())
            QCOMPARE(told, QString());
        else
            QVERIFY2(told.contains(QStringLiteral("\"%1\"").arg(list)) && told.contains(QLatin1String("\"PX1\""))
                         && told.contains(said),
                     qPrintable(told));
        closeScreens();
        QCOMPARE(storedValue(row), after);
    }
};

BRONTESA_GUARDED_TEST_MAIN(TstWorkedOutFigures)
#include "tst_worked_out_figures.moc"
