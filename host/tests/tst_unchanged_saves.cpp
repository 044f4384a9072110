// Every card of the host's menu, found from the menu itself, saved with
// nothing changed: records holding what their boxes cannot show ('' and
// NULL, a text that is no date, a date before the boxes' first year or
// with a time, a value no combo entry has, a number with more decimals
// than the box shows, a tiny amount the runtime writes "1E-07"), each
// opened with "Modifica" and saved with "Salva", leave the database byte
// for byte as it was, without a word; so do they with every box of the
// card passed through before "Salva", and a card with boxes visits some.
// A deadline with a text column NULL is listed all the same.
#include "MenuScreens.h"

#include "platform/testing/TestParts.h"

#include "platform/controls/ListView.h"
#include "platform/testing/TestParts.h"
#include "platform/testing/Ui.h"
#include "platform/text/Italian.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <tuple>

using namespace plat::testing;

namespace {

// Tables a card does not edit, or edits only through its record (lines,
// participants, a list's rows), and the suite's own.
const QStringList kUnseeded{QStringLiteral("ID"),
                            QStringLiteral("NumerazioneFatture"), QStringLiteral("dettaglifatture"),
                            QStringLiteral("EventiSoci"),  QStringLiteral("ListiniArticoli"),
                            QStringLiteral("tariffeprestazioni"), QStringLiteral("etichette"),
                            QStringLiteral("stampa"),      QStringLiteral("MagazzinoC")};
// Tables of one row: the card shows and writes that row.
const QStringList kOneRow{QStringLiteral("azienda")};
constexpr int kVariants = 6;
const QStringList kDocumentTypes{QStringLiteral("Fattura"),          QStringLiteral("DDT"),
                                 QStringLiteral("Preventivo"),       QStringLiteral("Fattura proforma"),
                                 QStringLiteral("Ricevuta fiscale"), QStringLiteral("Ordine a fornitore")};

struct Column {
    QString name;
    QString type;
    bool key = false; // the row's own INTEGER PRIMARY KEY
};

QStringList tables(const TestFolder& folder)
{
    QStringList out;
    for (const QStringList& r :
         folder.rows(QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite%' "
                                    "order by name")))
        out << r.value(0);
    return out;
}

QList<Column> columnsOf(const TestFolder& folder, const QString& table)
{
    QList<Column> out;
    for (const QStringList& r : folder.rows(QStringLiteral("select name, type, pk from pragma_table_info('%1')").arg(table)))
        out.append({r.value(0), r.value(1).toUpper(),
                    r.value(2) == QLatin1String("1") && r.value(1).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0});
    return out;
}

QString bracket(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// The values a record's column takes, one a record, that its card cannot
// show as they are stored; the first the schema accepts is kept.
QStringList oddValues(const QString& table, const Column& c, int variant, const QString& kind)
{
    const QString name = c.name.toLower();
    // What lists and windows select their rows by stays a key, once with
    // blanks around it.
    if (name == QLatin1String("codice"))
        return {variant == 4 ? QStringLiteral("' ZZ%1  '").arg(variant + 1) : QStringLiteral("'ZZ%1'").arg(variant + 1)};
    if (table.compare(QLatin1String("scadenzario"), Qt::CaseInsensitive) == 0 && name == QLatin1String("tipo"))
        return {QStringLiteral("'Ric'")};
    if (table.compare(QLatin1String("fatture"), Qt::CaseInsensitive) == 0) {
        if (name == QLatin1String("tipo di documento"))
            return {QLatin1Char('\'') + kind + QLatin1Char('\'')};
        if (name == QLatin1String("ndoc"))
            return {QString::number(variant + 1)};
    }
    // A picture's file is looked for on the disk: none is named.
    if (name.contains(QLatin1String("immagine")) || name.contains(QLatin1String("logo")))
        return {variant % 2 ? QStringLiteral("''") : QStringLiteral("NULL")};
    // The number variants have one more (a tiny amount, "1E-07" as the
    // runtime writes it); the others take their first ones again.
    const int other = variant % 5;
    if (c.type.contains(QLatin1String("DATE")))
        return {QStringList{QStringLiteral("NULL"), QStringLiteral("''"), QStringLiteral("'1000-01-01'"),
                            QStringLiteral("'2026-03-02 10:30:00'"), QStringLiteral("'xyz'")}
                    .at(other),
                QStringLiteral("'0026-03-02'"), QStringLiteral("NULL")};
    if (c.type.contains(QLatin1String("YESNO")))
        return {QStringList{QStringLiteral("NULL"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2"),
                            QStringLiteral("1")}
                    .at(other),
                QStringLiteral("1"), QStringLiteral("NULL")};
    for (const char* number : {"INT", "LONG", "DOUBLE", "CURRENCY", "REAL", "NUM", "COUNTER"})
        if (c.type.contains(QLatin1String(number)))
            return {QStringList{QStringLiteral("NULL"), QStringLiteral("1234.5678"), QStringLiteral("0.30000000000000004"),
                                QStringLiteral("7"), QStringLiteral("(-2.125)"), QStringLiteral("1e-7")}
                        .at(variant),
                    QStringLiteral("NULL")};
    return {QStringList{QStringLiteral("NULL"), QStringLiteral("''"), QStringLiteral("'Voce sconosciuta'"),
                        QStringLiteral("'l''apostrofo'"), QStringLiteral("'  spazi  '")}
                .at(other),
            QStringLiteral("NULL")};
}

// A record's columns given odd values, each the first the schema takes.
void seedRow(const TestFolder& db, const QString& table, const QList<Column>& columns, qint64 row, int variant,
             const QString& kind)
{
    for (const Column& c : columns) {
        if (c.key)
            continue;
        for (const QString& value : oddValues(table, c, variant, kind))
            if (db.accepts(QStringLiteral("update %1 set %2 = %3 where rowid = %4")
                           .arg(bracket(table), bracket(c.name), value)
                           .arg(row)))
                break;
    }
}

// Records of every table a card edits, each column holding odd values.
void seed(const TestFolder& db)
{
    for (const QString& table : tables(db)) {
        if (kUnseeded.contains(table, Qt::CaseInsensitive))
            continue;
        const QList<Column> columns = columnsOf(db, table);
        const auto lastRow = [&] {
            return db.rows(QStringLiteral("select max(rowid) from %1").arg(bracket(table))).value(0).value(0).toLongLong();
        };
        // A table of one row has its row already: that one is the record.
        if (kOneRow.contains(table, Qt::CaseInsensitive)) {
            if (db.rows(QStringLiteral("select 1 from %1").arg(bracket(table))).isEmpty())
                db.sql(QStringLiteral("insert into %1 default values").arg(bracket(table)));
            seedRow(db, table, columns,
                    db.rows(QStringLiteral("select min(rowid) from %1").arg(bracket(table))).value(0).value(0).toLongLong(),
                    2, {});
            continue;
        }
        // Each document screen lists its own type.
        const QStringList kinds = table.compare(QLatin1String("fatture"), Qt::CaseInsensitive) == 0
                                      ? kDocumentTypes
                                      : QStringList{QString()};
        for (const QString& kind : kinds)
            for (int v = 0; v < kVariants; ++v)
                if (db.accepts(QStringLiteral("insert into %1 default values").arg(bracket(table))))
                    seedRow(db, table, columns, lastRow(), v, kind);
    }
}

// Values of a grid's number cells no box shows as they are: more digits
// than a box holds, a discount over 100, more decimals, NULL; shifted by
// column, so each row holds several.
QString oddNumber(const QString& row, int shift)
{
    return QStringLiteral("(case (%1 + %2) % 5 when 0 then NULL when 1 then 12345.678901234567 when 2 then 150 "
                          "when 3 then 0.30000000000000004 else 33.125 end)")
        .arg(row)
        .arg(shift);
}

// A price list's rows: one for each item its grid lists but the last (a
// save with nothing changed writes it none), a second row of the first
// item and a row of an item no longer there.
void seedListRows(const TestFolder& db)
{
    for (const auto& [rows, lists, items] : {std::tuple{"ListiniArticoli", "Listini", "articoli"},
                                             std::tuple{"tariffeprestazioni", "tariffe", "prestazioni"}}) {
        const QString numbers =
            QStringList{oddNumber(QStringLiteral("i.rowid"), 0), oddNumber(QStringLiteral("i.rowid"), 1),
                        oddNumber(QStringLiteral("i.rowid"), 2), oddNumber(QStringLiteral("i.rowid"), 3)}
                .join(u',');
        const QString columns = QStringLiteral("codice, codicearticolo, ricarico, sconto, imponibile, prezzofinale");
        db.sql(QStringLiteral("insert into %1 (%4) select l.Codice, i.Codice, %5 from %2 l, %3 i "
                              "where i.rowid < (select max(rowid) from %3)")
                   .arg(QLatin1String(rows), QLatin1String(lists), QLatin1String(items), columns, numbers));
        db.sql(QStringLiteral("insert into %1 (%4) select l.Codice, (select min(Codice) from %3), 1, 2, 3, 4 from %2 l "
                              "union all select l.Codice, 'gone', 7.25, NULL, 150, 0.1 from %2 l")
                   .arg(QLatin1String(rows), QLatin1String(lists), QLatin1String(items), columns));
    }
}

// A document's lines, under each key its number and year may give (the
// year of a date the card cannot read is none): a line with a code with
// blanks, 17 significant digits, a discount of 150 and its amount with
// every digit its figures give, a line of NULLs and '', and a plain one.
void seedLines(const TestFolder& db)
{
    for (const char* year : {"0000", "1000", "2026"})
        db.sql(QStringLiteral(
                   "insert into dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, importo, iva, ndoc, "
                   "[Tipo documento], Upg) "
                   "select ' AR1 ', NULL, '', 1.2345678901234567, 12345.678901234567, 150, "
                   "1.2345678901234567 * (12345.678901234567 - 150 * 12345.678901234567 / 100), 22, "
                   "f.NDOC || '%1', f.[Tipo di documento], 'u' from fatture f "
                   "union all select NULL, '', NULL, NULL, NULL, NULL, NULL, NULL, f.NDOC || '%1', "
                   "f.[Tipo di documento], NULL from fatture f "
                   "union all select 'AR2', 'l''apostrofo', 'pz', 3, 0.1, 0, 0.30000000000000004, 10.5, "
                   "f.NDOC || '%1', f.[Tipo di documento], '' from fatture f")
                   .arg(QLatin1String(year)));
}

// The figures the cards work out, stored with every digit the values
// beside them give (more than a box shows): a price list's net and final
// prices of each item's first row, from the item's cost and VAT rate; a
// job's total and net amount. A save finds them agreeing and leaves them.
void seedAgreeingFigures(const TestFolder& db)
{
    const auto number = [](const QString& column) {
        return QStringLiteral("(case when typeof(%1) in ('integer', 'real') then %1 end)").arg(column);
    };
    for (const auto& [rows, items, cost] :
         {std::tuple{"ListiniArticoli", "articoli", "coalesce([costo base], 0) + coalesce([costo altri elementi], 0)"},
          std::tuple{"tariffeprestazioni", "prestazioni", "coalesce(Prezzo, 0)"}}) {
        // An empty markup or discount counts as none.
        const QString net =
            QStringLiteral("(((coalesce(%1, 0) + 100) * i.cost / 100) - "
                           "(coalesce(%2, 0) * ((coalesce(%1, 0) + 100) * i.cost / 100)) / 100)")
                .arg(number(QStringLiteral("r.ricarico")), number(QStringLiteral("r.sconto")));
        db.sql(QStringLiteral("update %1 as r set imponibile = %3, "
                              "prezzofinale = ((coalesce(i.vat, 0) + 100) / 100.0) * round(%3, 2) "
                              "from (select Codice, %2 as cost, Iva as vat from %4) as i "
                              "where i.Codice = r.codicearticolo "
                              "and r.rowid in (select min(rowid) from %1 group by codice, codicearticolo)")
                   .arg(QLatin1String(rows), QLatin1String(cost), net, QLatin1String(items)));
    }
    db.sql(QStringLiteral("update Lavori set [totale intervento] = spese + [importo intervento] * (100 + ricarico) / 100 "
                          "where spese is not null and [importo intervento] is not null and ricarico is not null"));
    // The net amount from the total as the card shows it.
    db.sql(QStringLiteral("update Lavori set [netto da pagare] = round([totale intervento], 2) - acconto "
                          "where [totale intervento] is not null and acconto is not null"));
}

// An event's participants: a code with blanks, '' and NULL names, an
// amount with more digits than its column shows, and one with none.
void seedParticipants(const TestFolder& db)
{
    db.sql(QStringLiteral("insert into EventiSoci (Codice, Nome, Cognome, Importo, Presente, IDE) "
                          "select ' S1 ', '', NULL, 12345.678901234567, 1, ID from calendarioeventi "
                          "union all select 'S2', NULL, 'l''apostrofo', NULL, 0, ID from calendarioeventi"));
}

// Every stored value of every table but the suite's own, as the engine
// keeps it (type and value), rows in order, its own key included: a record
// written again under a new key is not left as it was.
QMap<QString, QStringList> stored(const TestFolder& db)
{
    QMap<QString, QStringList> out;
    for (const QString& table : tables(db)) {
        if (table == QLatin1String("ID"))
            continue;
        QStringList parts;
        for (const Column& c : columnsOf(db, table))
            parts << QStringLiteral("'%2=' || typeof(%1) || ':' || quote(%1)")
                         .arg(bracket(c.name), QString(c.name).replace(QLatin1Char('\''), QStringLiteral("''")));
        QStringList rows;
        for (const QStringList& r : db.rows(QStringLiteral("select %1 from %2")
                                                .arg(parts.join(QStringLiteral(" || ' | ' || ")), bracket(table))))
            rows << r.value(0);
        rows.sort();
        out.insert(table, rows);
    }
    return out;
}

QString difference(const QMap<QString, QStringList>& before, const QMap<QString, QStringList>& after)
{
    QStringList lines;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QStringList now = after.value(it.key());
        QStringList was, is;
        for (const QString& r : it.value())
            if (!now.contains(r))
                was << r;
        for (const QString& r : now)
            if (!it.value().contains(r))
                is << r;
        // One record changed: the values that differ.
        if (was.size() == 1 && is.size() == 1) {
            const QStringList a = was.first().split(QStringLiteral(" | ")), b = is.first().split(QStringLiteral(" | "));
            for (qsizetype i = 0; i < a.size() && i < b.size(); ++i)
                if (a.at(i) != b.at(i))
                    lines << QStringLiteral("  %1: %2 -> %3").arg(it.key(), a.at(i), b.at(i).section(u'=', 1));
            continue;
        }
        for (const QString& r : was)
            lines << QStringLiteral("  %1 was: %2").arg(it.key(), r);
        for (const QString& r : is)
            lines << QStringLiteral("  %1 now: %2").arg(it.key(), r);
    }
    return lines.mid(0, 12).join(u'\n');
}

} // namespace

class TstUnchangedSaves : public QObject, MenuScreens {
    Q_OBJECT

    // The seeded documents' totals made to read as their cards work them
    // out, a part of a cent over: a save finds them agreeing.
    void agreeingTotals()
    {
        const QStringList entries{QStringLiteral("Fatture"),          QStringLiteral("DDT"),
                                  QStringLiteral("Preventivi"),       QStringLiteral("Fatture proforma"),
                                  QStringLiteral("Ricevute fiscali"), QStringLiteral("Ordini a fornitore")};
        for (int e = 0; e < entries.size(); ++e) {
            QWidget* s = pick(entry(QStringLiteral("Documenti/") + entries.at(e)));
            QVERIFY(s);
            auto* list = s->findChild<plat::ListView*>(QStringLiteral("ListView1"));
            for (int row = 1; row <= list->itemCount(); ++row) {
                pickRow(list, row);
                settle();
                const auto total = plat::parseNumber(text(s, QStringLiteral("TxtTotale")));
                QVERIFY(total);
                m_folder->sql(QStringLiteral("update fatture set totale = %1 + 0.001 where [Tipo di documento] = '%2' "
                                             "and NDOC = %3")
                                  .arg(QString::number(*total, 'f', 2), kDocumentTypes.at(e),
                                       text(s, QStringLiteral("NDoc"))));
            }
            closeScreens();
        }
    }

private slots:
    void initTestCase()
    {
        startMenus(
            [](TestFolder& folder) {
                seed(folder);
                seedListRows(folder);
                seedLines(folder);
                seedParticipants(folder);
                seedAgreeingFigures(folder);
            },
            plat::vbOK);
        agreeingTotals();
    }
    void cleanupTestCase() { stopMenus(); }
    // Each case starts from a clean screen, whatever the last one left.
    void cleanup() { leaveClean(); }

    // One row for each entry of the menu; entries that open no card pass.
    // The rows run in parts, each in its own time.
    void everyCardSavedUnchanged_data()
    {
        QTest::addColumn<QString>("path");
        const QStringList entries = menuEntries();
        for (int i = 0; i < entries.size(); ++i)
            if (rowInPart(i))
                QTest::newRow(qPrintable(entries.at(i))) << entries.at(i);
    }
    void everyCardSavedUnchanged()
    {
        QFETCH(QString, path);
        saveEveryRecord(path, [](QWidget*) {});
    }

    // The same, every box of the card taking text visited before "Salva",
    // as a user passes through it: a click where it is drawn, Tab out,
    // nothing typed. A box formatting what it shows as it is left, or an
    // empty box made "0", is no change.
    void everyBoxVisitedUnchanged_data() { everyCardSavedUnchanged_data(); }
    void everyBoxVisitedUnchanged()
    {
        QFETCH(QString, path);
        int boxes = 0, visited = 0;
        saveEveryRecord(path, [&](QWidget* s) {
            boxes = std::max(boxes, int(textBoxes(s, false).size()));
            visited = std::max(visited, visitBoxes(s));
        });
        // A card with boxes of which none could be visited proves nothing.
        QVERIFY2(boxes == 0 || visited > 0,
                 qPrintable(QStringLiteral("%1 boxes on the card, none visited").arg(boxes)));
    }

    // A deadline with one text column NULL is listed in the widest window
    // (no document type filter, a period from 1900 to 2999), and saved
    // with nothing changed keeps its NULL.
    void deadlineWithNullListed_data()
    {
        QTest::addColumn<QString>("column");
        for (const char* column : {"Cliente", "Tipo di documento", "N° documento"})
            QTest::newRow(column) << QString::fromUtf8(column);
    }
    void deadlineWithNullListed()
    {
        QFETCH(QString, column);
        // One amount for each row, to find it by in the list.
        static int rowNumber = 0;
        const QString amount = QStringLiteral("%1.25").arg(9100 + ++rowNumber);
        m_folder->sql(QStringLiteral("insert into Scadenzario (Cliente, Scadenza, [Tipo di documento], [N° documento], "
                                     "Importo, Tipo) values ('Cliente nullo', '2026-05-04', 'Fattura', '12/A', %1, 'Ric')")
                          .arg(amount));
        m_folder->sql(QStringLiteral("update Scadenzario set %1 = NULL where Importo = %2").arg(bracket(column), amount));
        const QString where = QStringLiteral(" from Scadenzario where Importo = %1").arg(amount);
        const auto row = [&] {
            return m_folder->rows(QStringLiteral("select quote(Cliente), quote(Scadenza), quote([Tipo di documento]), "
                                                 "quote([N° documento]), quote(Importo), quote(Tipo)")
                                  + where);
        };
        const auto before = row();
        QCOMPARE(before.size(), 1);

        closeScreens();
        QAction* a = nullptr;
        for (const QString& path : menuEntries())
            if (entry(path)->objectName().endsWith(QLatin1String("Scadenzario")))
                a = entry(path);
        QVERIFY(a);
        QPointer<QWidget> s = pick(a);
        QVERIFY(s);
        auto* list = s->findChild<plat::ListView*>(QStringLiteral("ListView1"));
        QVERIFY(list);
        for (const auto& [box, date] : {std::pair{"DTPicker1", "01/01/1900"}, std::pair{"DTPicker2", "31/12/2999"}}) {
            QWidget* b = control(s, QLatin1String(box));
            typeStaying(b, QLatin1String(date));
            QTest::keyClick(b, Qt::Key_Return);
            settle();
        }
        const QString shown = plat::formatNumber(amount.toDouble(), QStringLiteral("#,0.00"));
        int at = 0;
        for (int i = 1; i <= list->itemCount() && !at; ++i)
            if (list->rowTexts(i).join(u'|').contains(shown))
                at = i;
        QVERIFY2(at > 0, qPrintable(QStringLiteral("the deadline with %1 NULL is not listed").arg(column)));

        pickRow(list, at);
        settle();
        const int said = m_boxes->count();
        press(button(s, "BtnModifica"));
        press(button(s, "BtnSalva"));
        QCOMPARE(m_boxes->prompts().mid(said).join(QStringLiteral(" | ")), QString());
        closeScreens();
        QCOMPARE(row(), before);
    }

private:
    // The boxes of the card that take text (numbers, dates, texts) and
    // are enabled; only those shown when shown is true.
    static QList<QWidget*> textBoxes(QWidget* s, bool shown)
    {
        QList<QWidget*> out;
        for (QWidget* w : s->findChildren<QWidget*>()) {
            const bool box = (qobject_cast<QPlainTextEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w)->isReadOnly())
                             || (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget())
                                 && !qobject_cast<QLineEdit*>(w)->isReadOnly());
            if (box && w->isEnabled() && (!shown || w->isVisible()))
                out << w;
        }
        return out;
    }

    // Every box of the card that takes text, on every page of its tab
    // strips: clicked where drawn, then left by Tab. How many were.
    int visitBoxes(QWidget* s)
    {
        QList<QWidget*> visited;
        const auto visitShown = [&] {
            for (QWidget* w : textBoxes(s, false)) {
                if (visited.contains(w) || !w->isVisible() || !w->isEnabled())
                    continue;
                visited << w;
                focusByClick(w);
                leaveByTab(w);
            }
        };
        visitShown();
        for (QTabBar* bar : s->findChildren<QTabBar*>()) {
            if (!bar->isVisible())
                continue;
            const int was = bar->currentIndex();
            for (int i = 0; i < bar->count(); ++i) {
                clickWhereDrawn(m_host.get(), bar, bar->tabRect(i).center());
                settle();
                visitShown();
            }
            clickWhereDrawn(m_host.get(), bar, bar->tabRect(was).center());
            settle();
        }
        return int(visited.size());
    }

    // Every record the card of path lists, opened with "Modifica", given
    // to visit, and saved with "Salva": nothing said, nothing stored
    // changed.
    void saveEveryRecord(const QString& path, const std::function<void(QWidget*)>& visit)
    {
        QAction* a = entry(path);
        QVERIFY(a);
        QPointer<QWidget> s = pick(a);
        // A card of one record saved by its "OK".
        if (QWidget* ok = s && !button(s, "BtnModifica") ? button(s, "Command1") : nullptr;
            ok && ok->property("Caption").toString() == QLatin1String("OK")) {
            const auto before = stored(*m_folder);
            const int said = m_boxes->count();
            visit(s);
            press(ok);
            QCOMPARE(m_boxes->prompts().mid(said).join(QStringLiteral(" | ")), QString());
            closeScreens();
            const auto after = stored(*m_folder);
            QVERIFY2(after == before, qPrintable(difference(before, after)));
            return;
        }
        if (!s || !button(s, "BtnModifica") || !button(s, "BtnSalva")) {
            closeScreens();
            QSKIP("no card");
        }
        auto* list = s->findChild<plat::ListView*>(QStringLiteral("ListView1"));
        auto* tabs = s->findChild<QTabBar*>(QStringLiteral("TabStrip1"));
        QVERIFY(list);
        QStringList faults;
        int records = 0;
        for (int row = 1; s; ++row) {
            if (!list->isVisibleTo(s) && tabs) {
                clickWhereDrawn(m_host.get(), tabs, tabs->tabRect(0).center());
                settle();
            }
            if (row > list->itemCount())
                break;
            pickRow(list, row);
            settle();
            const QString shown = list->rowTexts(row).join(u'|');
            const auto before = stored(*m_folder);
            const int said = m_boxes->count();
            press(button(s, "BtnModifica"));
            QWidget* save = button(s, "BtnSalva");
            if (!save || !save->isEnabled()) {
                faults << QStringLiteral("row %1 (%2): \"Modifica\" opened no edit").arg(row).arg(shown);
                continue;
            }
            visit(s);
            press(save);
            ++records;
            if (m_boxes->count() != said)
                faults << QStringLiteral("row %1 (%2) said: %3")
                              .arg(row)
                              .arg(shown, m_boxes->prompts().mid(said).join(QStringLiteral(" | ")));
            if (const auto after = stored(*m_folder); after != before)
                faults << QStringLiteral("row %1 (%2) changed:\n%3").arg(row).arg(shown, difference(before, after));
            if (QWidget* cancel = button(s, "BtnAnnulla"); cancel && cancel->isEnabled())
                press(cancel);
        }
        closeScreens();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY2(records > 0, "no record listed");
    }
};

BRONTESA_GUARDED_TEST_MAIN(TstUnchangedSaves)
#include "tst_unchanged_saves.moc"
