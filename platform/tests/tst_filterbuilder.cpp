/*
 * Checks the filter builder, which turns conditions picked by the user into the where and order by
 * that end a select. The tail is tested in three ways: its text is compared word for word, it is
 * run on a small SQLite table, and it is built by working the real dialog. Fields are declared
 * first, and conditions and order refer to them by position. Column names come from the program
 * and go into the SQL as they are, while typed values must end up as quoted literals or checked
 * numbers, which several tests try to break.
 */
#include "platform/controls/FilterBuilder.h"
#include "platform/core/RuntimeError.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <sqlite3.h>

using namespace plat;
using Cond = FilterBuilder::Condition;
using Conds = QList<FilterBuilder::Condition>;
using Order = FilterBuilder::Order;

// Test columns travel through Qt's meta types, so these two must be declared, outside any
// namespace, before addColumn and QFETCH use them. A QList of a declared type is then known as
// well.
Q_DECLARE_METATYPE(FilterBuilder::Condition)
Q_DECLARE_METATYPE(FilterBuilder::Order)

namespace {

// Positions of the fields in sampleFields, from 0 to 4. The order here and the order of the
// AddField calls must stay the same.
enum { FCodice, FRagione, FOperazione, FImporto, FData };

// The columns of a cash-like list: free text, a bracketed name, a list of
// choices, a number and a date.
QList<FilterBuilder::Field> sampleFields()
{
    // A throwaway builder makes the list, so the columns are checked and the choices split just as
    // for a real screen.
    FilterBuilder fb;
    fb.AddField(QStringLiteral("Codice"), QStringLiteral("Codice"), 0);
    // A column name with a blank in it has to be given in brackets.
    fb.AddField(QStringLiteral("Ragione sociale:"), QStringLiteral("[Ragione sociale]"), 0);
    // The third argument is either a comma-separated list of choices or 0 for a field typed
    // freely.
    fb.AddField(QStringLiteral("Operazione:"), QStringLiteral("Operazione"), QStringLiteral("Entrata,Uscita,Giroconto"));
    fb.AddField(QStringLiteral("Importo:"), QStringLiteral("Importo"), 0, FilterBuilder::Number);
    fb.AddField(QStringLiteral("Data registrazione:"), QStringLiteral("Data"), 0, FilterBuilder::Date);
    return fb.fields();
}

void addSampleFields(FilterBuilder& fb)
{
    // The key may be set before Clear, since Clear drops fields and conditions but keeps the key.
    fb.setKeyField(QStringLiteral("Codice"));
    fb.Clear();
    // AddField wants the choices as one text, so the split list is joined with commas again.
    for (const auto& f : sampleFields())
        fb.AddField(f.caption, f.column, f.choices.isEmpty() ? QVariant(0) : QVariant(f.choices.join(QLatin1Char(','))),
                    f.type);
}

Cond cond(int field, FilterBuilder::Operator op, const QString& value, bool orJoin = false)
{
    // The join says how a condition is tied to the one before it: "and" by default, "or" when
    // true. On the first condition it has no effect.
    return Cond{field, op, value, orJoin};
}

// Runs "select Codice from prova" + tail on the database; the codes in order.
QStringList run(const QString& database, const QString& tail, QString* error = nullptr)
{
    sqlite3* db = nullptr;
    QStringList codes;
    sqlite3_open(database.toUtf8().constData(), &db);
    const QByteArray sql = (QStringLiteral("select Codice from prova") + tail).toUtf8();
    sqlite3_stmt* st = nullptr;
    // SQLite compiles the first statement only and points rest at whatever follows it.
    const char* rest = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, &rest) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        // Text after the statement would mean that a value had ended it early and begun another,
        // so it is reported even though the first one compiled.
        if (rest && *rest && error) // one statement and nothing after it
            *error = QStringLiteral("trailing text: ") + QString::fromUtf8(rest);
        while (sqlite3_step(st) == SQLITE_ROW)
            codes << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    // The statement must be finalized before the close, or SQLite refuses to close the database.
    // After a failed prepare it is null, which finalize accepts.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return codes;
}

QWidget* row(QDialog& d, int n)
{
    // Condition rows are numbered from 1, and the result is null when there is no such row. The
    // tests use that to check that a row is absent.
    return d.findChild<QWidget*>(QStringLiteral("Condizione%1").arg(n));
}

// Picks an entry of a combo by its text, as the user would.
void pick(QWidget* parent, const char* name, const QString& text)
{
    auto* combo = testing::control<QComboBox>(parent, QLatin1String(name));
    QVERIFY(combo);
    const int i = combo->findText(text);
    // A failed QVERIFY marks the test as failed but returns from this helper alone, so the calling
    // steps go on.
    QVERIFY2(i >= 0, qPrintable(text));
    combo->setCurrentIndex(i);
}

// Answers the next modal dialog with these steps; whatever is still open
// afterwards is cancelled.
struct DialogScript {
    explicit DialogScript(std::function<void(QDialog&)> steps)
    {
        // The steps are stored now and run later, while Show is waiting on its dialog. A script
        // must therefore be made before Show and stay alive until it returns.
        driver.onNext([steps](QWidget* w) {
            auto* d = qobject_cast<QDialog*>(w);
            QVERIFY(d);
            steps(*d);
        });
    }
    testing::ModalDriver driver;
};

} // namespace

// The table is made once and shared by the tests that run SQL. The other tests build their own
// FilterBuilder and do not touch the folder.
class TstFilterBuilder : public QObject {
    Q_OBJECT
    std::unique_ptr<testing::TestFolder> m_folder;

private slots:
    // One small table that the tails are run on (they only read it).
    void initTestCase()
    {
        m_folder = std::make_unique<testing::TestFolder>();
        // The rows hold the awkward cases: an apostrophe, a percent sign and an underscore in
        // names, empty columns, and one date stored with a time. Text columns compare without
        // regard to case.
        m_folder->sql(QStringLiteral(
            "create table prova (ID integer primary key, Codice text collate nocase, [Ragione sociale] text collate nocase,"
            " Operazione text collate nocase, Importo double, Data datetime);"
            "insert into prova values (1, 'A1', 'Rossi', 'Entrata', 10.5, '2025-03-05');"
            "insert into prova values (2, 'A2', 'D''Amico', 'Uscita', 20, '2025-12-31');"
            "insert into prova values (3, 'B1', 'Bianchi', 'Entrata', 1500, '2026-12-14 10:30:00');"
            "insert into prova values (4, 'B2', 'Bar 50% sconto', null, null, null);"
            "insert into prova values (5, 'C1', 'Caffe_Nero', 'Uscita', 2000, '2026-12-14');"
            "insert into prova values (6, 'D1', null, 'Giroconto', 0, null);"));
    }
    void cleanupTestCase() { m_folder.reset(); }

    void tail_data()
    {
        QTest::addColumn<Conds>("conditions");
        QTest::addColumn<Order>("order");
        QTest::addColumn<QString>("expected");
        using FB = FilterBuilder;
        QTest::newRow("nothing: key order") << Conds{} << Order{} << " order by Codice";
        // A value of blanks counts as no value, so the row sets no condition instead of looking
        // for blanks.
        QTest::newRow("blank value is left out") << Conds{cond(FCodice, FB::Equal, "  ")} << Order{}
                                                 << " order by Codice";
        QTest::newRow("equal") << Conds{cond(FCodice, FB::Equal, "CL00001")} << Order{}
                               << " where Codice = 'CL00001' order by Codice";
        // In SQL an empty column is not "different" from anything, so a bare <> would lose those
        // rows. The brackets keep the inner "or" from mixing with other conditions.
        QTest::newRow("different keeps empty") << Conds{cond(FRagione, FB::Different, "Rossi")} << Order{}
                                               << " where ([Ragione sociale] is null or [Ragione sociale] <> 'Rossi')"
                                                  " order by Codice";
        QTest::newRow("less") << Conds{cond(FCodice, FB::Less, "CL5")} << Order{}
                              << " where Codice < 'CL5' order by Codice";
        QTest::newRow("greater") << Conds{cond(FCodice, FB::Greater, "CL5")} << Order{}
                                 << " where Codice > 'CL5' order by Codice";
        QTest::newRow("starts with") << Conds{cond(FRagione, FB::StartsWith, "Ros")} << Order{}
                                     << " where [Ragione sociale] like 'Ros%' escape '\\' order by Codice";
        QTest::newRow("contains") << Conds{cond(FRagione, FB::Contains, "oss")} << Order{}
                                  << " where [Ragione sociale] like '%oss%' escape '\\' order by Codice";
        // The percent sign, the underscore and the backslash each get a backslash before them, so
        // 50%_a\b is looked for as typed. The outer percent signs are the builder's own.
        QTest::newRow("like wildcards are literal") << Conds{cond(FRagione, FB::Contains, "50%_a\\b")} << Order{}
                                                    << " where [Ragione sociale] like '%50\\%\\_a\\\\b%' escape '\\'"
                                                       " order by Codice";
        // An apostrophe is doubled inside the literal, otherwise it would end it.
        QTest::newRow("apostrophe") << Conds{cond(FRagione, FB::Equal, "D'Amico")} << Order{}
                                    << " where [Ragione sociale] = 'D''Amico' order by Codice";
        QTest::newRow("apostrophe in like") << Conds{cond(FRagione, FB::StartsWith, "L'o")} << Order{}
                                            << " where [Ragione sociale] like 'L''o%' escape '\\' order by Codice";
        QTest::newRow("and") << Conds{cond(FCodice, FB::Greater, "A"), cond(FRagione, FB::StartsWith, "R")}
                             << Order{}
                             << " where Codice > 'A' and [Ragione sociale] like 'R%' escape '\\' order by Codice";
        // The flag on the second condition is what puts "or" between the two.
        QTest::newRow("or") << Conds{cond(FCodice, FB::Equal, "A"), cond(FCodice, FB::Equal, "B", true)} << Order{}
                            << " where Codice = 'A' or Codice = 'B' order by Codice";
        // When the first condition is left out, the next one becomes first and its "or" must go
        // too, or the tail would begin with "where or".
        QTest::newRow("join of a left-out first row")
            << Conds{cond(FCodice, FB::Equal, ""), cond(FCodice, FB::Equal, "B", true)} << Order{}
            << " where Codice = 'B' order by Codice";
        QTest::newRow("choice") << Conds{cond(FOperazione, FB::Equal, "Uscita")} << Order{}
                                << " where Operazione = 'Uscita' order by Codice";
        // The dot separates thousands and the comma the decimals: 1.234,5 is written as 1234.5,
        // without quotes.
        QTest::newRow("number italian") << Conds{cond(FImporto, FB::Greater, "1.234,5")} << Order{}
                                        << " where Importo > 1234.5 order by Codice";
        // Blanks around a number are dropped and the sign is kept.
        QTest::newRow("number negative") << Conds{cond(FImporto, FB::Less, " -3 ")} << Order{}
                                         << " where Importo < -3 order by Codice";
        // The first ten characters of a stored date are its year, month and day, so a time behind
        // them does not count. In that form, text order is also date order.
        QTest::newRow("date equal") << Conds{cond(FData, FB::Equal, "05/03/2003")} << Order{}
                                    << " where substr(Data,1,10) = '2003-03-05' order by Codice";
        // Day and month are padded to two digits and the year 03 is read as 2003.
        QTest::newRow("date two-digit year") << Conds{cond(FData, FB::Less, "5/3/03")} << Order{}
                                             << " where substr(Data,1,10) < '2003-03-05' order by Codice";
        // For a search inside a date the stored form is rearranged to dd/mm/yyyy, the form the
        // user types, so 03/2003 finds all of March 2003.
        QTest::newRow("date contains")
            << Conds{cond(FData, FB::Contains, "03/2003")} << Order{}
            << " where (substr(Data,9,2)||'/'||substr(Data,6,2)||'/'||substr(Data,1,4)) like '%03/2003%' escape '\\'"
               " order by Codice";
        // The key follows the chosen column, so rows with equal values keep a fixed order.
        QTest::newRow("order ascending") << Conds{} << Order{FRagione, false}
                                         << " order by [Ragione sociale], Codice";
        QTest::newRow("order descending") << Conds{} << Order{FData, true} << " order by Data desc, Codice";
        // When the chosen column is the key itself, it is not added a second time.
        QTest::newRow("order by the key") << Conds{} << Order{FCodice, true} << " order by Codice desc";
        // Position -1 means that no column was chosen; the direction then applies to the key.
        QTest::newRow("key descending") << Conds{} << Order{-1, true} << " order by Codice desc";
        QTest::newRow("where and order")
            << Conds{cond(FOperazione, FB::Different, "Giroconto")} << Order{FImporto, true}
            << " where (Operazione is null or Operazione <> 'Giroconto') order by Importo desc, Codice";
    }
    void tail()
    {
        QFETCH(Conds, conditions);
        QFETCH(Order, order);
        QFETCH(QString, expected);
        const auto t = FilterBuilder::buildTail(sampleFields(), conditions, order, QStringLiteral("Codice"));
        // Checked before the text, so an unexpected refusal shows its own message and not just a
        // difference from the expected SQL.
        QVERIFY2(t.ok(), qPrintable(t.error));
        QCOMPARE(t.sql, expected);
    }

    void withoutKey()
    {
        const auto fields = sampleFields();
        // With no condition, order or key there is nothing to add, and the tail is empty rather
        // than an "order by" without a column.
        QCOMPARE(FilterBuilder::buildTail(fields, {}, {}, {}).sql, QString());
        QCOMPARE(FilterBuilder::buildTail(fields, {}, Order{FData, true}, {}).sql, QStringLiteral(" order by Data desc"));
        QCOMPARE(FilterBuilder::buildTail(fields, {cond(FCodice, FilterBuilder::Equal, "x")}, {}, {}).sql,
                 QStringLiteral(" where Codice = 'x'"));
    }

    void refused_data()
    {
        QTest::addColumn<Conds>("conditions");
        QTest::addColumn<int>("bad");
        QTest::addColumn<QString>("error");
        using FB = FilterBuilder;
        // The message names the field without the colon of its caption, while the one about
        // operators further down quotes the caption whole.
        const QString notANumber = QString::fromUtf8("Il campo \"Importo\" non contiene un numero valido.\nScrivere il numero nella forma 1.234,56 (la virgola per i decimali, il punto solo per separare le migliaia).");
        // The bad condition is counted from 0, so 1 means the second: the text condition before it
        // is fine.
        QTest::newRow("not a number") << Conds{cond(FCodice, FB::Equal, "a"), cond(FImporto, FB::Equal, "12,3,4")}
                                      << 1 << notANumber;
        // Numbers go into the SQL without quotes, so anything but a well-formed number has to be
        // refused rather than escaped.
        QTest::newRow("sql as a number") << Conds{cond(FImporto, FB::Equal, "1 or 1=1")} << 0 << notANumber;
        // The dot only separates groups of three digits, so 22.5 is refused and not read as 22.5
        // or 225.
        QTest::newRow("dot as decimal") << Conds{cond(FImporto, FB::Equal, "22.5")} << 0 << notANumber;
        const QString notADate = QString::fromUtf8("Il campo \"Data registrazione\" non contiene una data valida: "
                                                   "scrivere una data del calendario nella forma gg/mm/aaaa.");
        // The form is right, but February has no 31st: the date must exist in the calendar.
        QTest::newRow("not a date") << Conds{cond(FData, FB::Greater, "31/02/2020")} << 0 << notADate;
        QTest::newRow("text as a date") << Conds{cond(FData, FB::Equal, "ieri")} << 0 << notADate;
        // A field with choices accepts its own entries only, even when the condition is set
        // without the dialog.
        QTest::newRow("outside the choices") << Conds{cond(FOperazione, FB::Equal, "Rimborso")} << 0
                                             << "Il valore scelto non è tra quelli ammessi.";
        // "Contains" works on text, and the operators of a number field do not include it.
        QTest::newRow("like on a number") << Conds{cond(FImporto, FB::Contains, "1")} << 0
                                          << "L'operatore scelto non è ammesso per il campo \"Importo:\".";
        // The sample fields end at position 4, so 7 and -1 name no field.
        QTest::newRow("unknown field") << Conds{cond(7, FB::Equal, "x")} << 0 << "Scegliere un campo.";
        QTest::newRow("negative field") << Conds{cond(-1, FB::Equal, "x")} << 0 << "Scegliere un campo.";
    }
    void refused()
    {
        QFETCH(Conds, conditions);
        QFETCH(int, bad);
        QFETCH(QString, error);
        const auto t = FilterBuilder::buildTail(sampleFields(), conditions, {}, QStringLiteral("Codice"));
        QVERIFY(!t.ok());
        QCOMPARE(t.badCondition, bad);
        QCOMPARE(t.error, error);
        // A refusal leaves no partial SQL that a caller could run by mistake.
        QVERIFY(t.sql.isEmpty());
    }

    // Whatever is typed, outside the quoted literals the tail holds only
    // the given columns, the key, fixed keywords and plain numbers.
    void onlyGivenColumns_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("quote break") << "x' or 1=1 --";
        // Tries to end the literal and the statement and to start a second one.
        QTest::newRow("statement") << "'; drop table prova; --";
        QTest::newRow("bracket") << "a] or [b";
        QTest::newRow("backslash quote") << "\\' or 'a'='a";
        QTest::newRow("comment") << "/* x */ Codice";
        // The typographic apostrophe and the modifier letter look like quotes but are ordinary
        // characters to SQLite.
        QTest::newRow("unicode quote") << QString::fromUtf8("x\u2019 or \u02bc1");
        // Put together from pieces, because a plain C string would end at the zero character.
        QTest::newRow("nul") << QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("' or 1=1");
        QTest::newRow("number-ish") << "1e5";
    }
    void onlyGivenColumns()
    {
        QFETCH(QString, value);
        const auto fields = sampleFields();
        // The full vocabulary of a tail. A new keyword or operator in the builder has to be added
        // here as well.
        const QSet<QString> allowed{"Codice", "[Ragione sociale]", "Operazione", "Importo", "Data",
                                    "where", "and", "or", "is", "null", "like", "escape", "order", "by",
                                    "desc", "substr", "||", "(", ")", ",", "=", "<>", "<", ">", "-"};
        // A doubled apostrophe counts as part of the literal, as in SQL, so 'x'' or 1=1 --' is
        // taken as one piece.
        static const QRegularExpression literal(QStringLiteral("'(?:[^']|'')*'"));
        // Splits the remainder into bracketed names, words, numbers, the two-character operators
        // and, last, single characters. The longer forms come first so that <> is not read as two
        // tokens.
        static const QRegularExpression token(QStringLiteral(
            "\\[[^\\]]*\\]|[A-Za-z_]\\w*|\\d+(?:\\.\\d+)?(?:e[+-]?\\d+)?|\\|\\||<>|\\S"));
        for (int f = 0; f < fields.size(); ++f) {
            for (const auto op : FilterBuilder::operatorsFor(fields[f].type)) {
                // The value is tried in each field with each of its operators, and again in a text
                // condition joined with "or", so it appears twice in the same tail.
                Conds c{cond(f, op, value), cond(FCodice, FilterBuilder::Equal, value, true)};
                const auto t = FilterBuilder::buildTail(fields, c, Order{f, true}, QStringLiteral("Codice"));
                if (!t.ok())
                    continue; // refused, nothing written
                QString rest = t.sql;
                // A blank takes the literal's place, so the words on either side of it do not run
                // together into one token.
                rest.replace(literal, QStringLiteral(" "));
                // An apostrophe left over means that some literal was not closed where the builder
                // meant it to be.
                QVERIFY2(!rest.contains(QLatin1Char('\'')), qPrintable(t.sql));
                auto it = token.globalMatch(rest);
                while (it.hasNext()) {
                    const QString tok = it.next().captured();
                    const bool number = tok.front().isDigit();
                    QVERIFY2(number || allowed.contains(tok), qPrintable(tok + QStringLiteral(" in ") + t.sql));
                }
            }
        }
    }

    void badColumnRefused_data()
    {
        QTest::addColumn<QString>("column");
        QTest::newRow("expression") << "Codice or 1=1";
        QTest::newRow("statement") << "Codice; drop table x";
        QTest::newRow("quote") << "Cod'ice";
        QTest::newRow("open bracket") << "[Ragione sociale";
        QTest::newRow("empty") << "";
    }
    void badColumnRefused()
    {
        QFETCH(QString, column);
        FilterBuilder fb;
        // Column names go into the SQL unquoted, so a bad one is refused when the field is
        // declared, before any tail can be built from it.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, fb.AddField(QStringLiteral("X"), column, 0));
        // The refused field must not stay in the list half added.
        QVERIFY(fb.fields().isEmpty());
        // An empty key is not tried, as having no key is a case of its own.
        if (!column.isEmpty())
            QVERIFY_THROWS_EXCEPTION(RuntimeError, fb.setKeyField(column));
    }

    void addFieldAndClear()
    {
        FilterBuilder fb;
        fb.setKeyField(QStringLiteral("[Data inizio]"));
        // The leading comma makes an empty first choice, and the blanks around the other entries
        // are trimmed.
        fb.AddField(QStringLiteral("Stato lavorazione"), QStringLiteral("Stato"),
                    QStringLiteral(",Da iniziare, In lavorazione ,Chiusa"));
        fb.AddField(QStringLiteral("Luogo"), QStringLiteral("Luogo"), 0);
        // An empty text means no choices, the same as 0. The column shows that a table prefix and
        // accented letters are accepted.
        fb.AddField(QStringLiteral("Località"), QStringLiteral("clienti.località"), QString());
        QCOMPARE(fb.fields().size(), 3);
        QCOMPARE(fb.fields()[0].choices, (QStringList{"", "Da iniziare", "In lavorazione", "Chiusa"}));
        QVERIFY(fb.fields()[1].choices.isEmpty());
        QVERIFY(fb.fields()[2].choices.isEmpty());
        fb.setConditions({cond(1, FilterBuilder::Equal, "Roma")});
        fb.Clear();
        QVERIFY(fb.fields().isEmpty());
        QVERIFY(fb.conditions().isEmpty());
        // Clear has dropped the fields and the condition on Luogo, but the key stays and still
        // gives the order.
        QCOMPARE(fb.Result(), QStringLiteral(" order by [Data inizio]"));
    }

    // The tails run on a real table and pick the expected rows.
    void againstDatabase_data()
    {
        QTest::addColumn<Conds>("conditions");
        QTest::addColumn<Order>("order");
        QTest::addColumn<QStringList>("codes");
        using FB = FilterBuilder;
        QTest::newRow("all by key") << Conds{} << Order{} << QStringList{"A1", "A2", "B1", "B2", "C1", "D1"};
        QTest::newRow("equal ignores case") << Conds{cond(FRagione, FB::Equal, "rossi")} << Order{}
                                            << QStringList{"A1"};
        // D1 has no name at all and is still listed as different from Rossi.
        QTest::newRow("different keeps null") << Conds{cond(FRagione, FB::Different, "Rossi")} << Order{}
                                              << QStringList{"A2", "B1", "B2", "C1", "D1"};
        QTest::newRow("apostrophe") << Conds{cond(FRagione, FB::Equal, "D'Amico")} << Order{} << QStringList{"A2"};
        // The small b finds Bianchi and Bar, since like ignores case for plain letters in SQLite.
        QTest::newRow("starts with") << Conds{cond(FRagione, FB::StartsWith, "b")} << Order{}
                                     << QStringList{"B1", "B2"};
        QTest::newRow("percent is literal") << Conds{cond(FRagione, FB::Contains, "50%")} << Order{}
                                            << QStringList{"B2"};
        // Without the escape an underscore matches any one character, and every row with a name
        // would come back.
        QTest::newRow("underscore is literal") << Conds{cond(FRagione, FB::Contains, "_")} << Order{}
                                               << QStringList{"C1"};
        QTest::newRow("choice") << Conds{cond(FOperazione, FB::Equal, "Uscita")} << Order{}
                                << QStringList{"A2", "C1"};
        // Read as one thousand, not as 1, which would let in A1 and A2 as well.
        QTest::newRow("number greater") << Conds{cond(FImporto, FB::Greater, "1.000")} << Order{}
                                        << QStringList{"B1", "C1"};
        QTest::newRow("number equal decimal") << Conds{cond(FImporto, FB::Equal, "10,5")} << Order{}
                                              << QStringList{"A1"};
        // B1 is stored with the time 10:30 and C1 without one; both count as that day.
        QTest::newRow("date equal, with a time") << Conds{cond(FData, FB::Equal, "14/12/2026")} << Order{}
                                                 << QStringList{"B1", "C1"};
        QTest::newRow("date before") << Conds{cond(FData, FB::Less, "01/01/2026")} << Order{}
                                     << QStringList{"A1", "A2"};
        // Comparing the whole stored text would wrongly put B1 after the 14th because of its time.
        // Cut to ten characters it is equal, so nothing is found.
        QTest::newRow("date after") << Conds{cond(FData, FB::Greater, "14/12/2026")} << Order{} << QStringList{};
        QTest::newRow("date month") << Conds{cond(FData, FB::Contains, "/12/2026")} << Order{}
                                    << QStringList{"B1", "C1"};
        // A2 and C1 are both Uscita, but A2 has an amount of 20, so C1 alone meets both
        // conditions.
        QTest::newRow("and") << Conds{cond(FOperazione, FB::Equal, "Uscita"), cond(FImporto, FB::Greater, "100")}
                             << Order{} << QStringList{"C1"};
        QTest::newRow("or") << Conds{cond(FCodice, FB::Equal, "A1"), cond(FCodice, FB::Equal, "C1", true)} << Order{}
                            << QStringList{"A1", "C1"};
        // SQLite sorts empty values as the smallest, so B2 comes last when descending, after D1
        // with its 0.
        QTest::newRow("order desc") << Conds{} << Order{FImporto, true}
                                    << QStringList{"C1", "B1", "A2", "A1", "D1", "B2"};
        // The empty value comes first when ascending. Within Entrata and within Uscita the key
        // decides: A1 before B1, A2 before C1.
        QTest::newRow("order asc, ties by key") << Conds{} << Order{FOperazione, false}
                                                << QStringList{"B2", "A1", "B1", "D1", "A2", "C1"};
        QTest::newRow("injection stays a literal") << Conds{cond(FRagione, FB::Equal, "x' or '1'='1")} << Order{}
                                                   << QStringList{};
        QTest::newRow("statement stays a literal")
            << Conds{cond(FRagione, FB::Contains, "'; delete from prova; --")} << Order{} << QStringList{};
    }
    void againstDatabase()
    {
        QFETCH(Conds, conditions);
        QFETCH(Order, order);
        QFETCH(QStringList, codes);
        const auto t = FilterBuilder::buildTail(sampleFields(), conditions, order, QStringLiteral("Codice"));
        QVERIFY2(t.ok(), qPrintable(t.error));
        QString error;
        QCOMPARE(run(m_folder->mainDatabase(), t.sql, &error), codes);
        // Also fails on text left over after the statement, which the rows alone would not show.
        QVERIFY2(error.isEmpty(), qPrintable(error + t.sql));
        // The count shows that running the tail changed nothing in the table.
        QCOMPARE(m_folder->sql(QStringLiteral("select count(*) from prova")), QStringLiteral("6"));
    }

    // The user's way: fields, operators and values set on the real
    // controls, then "OK".
    void dialogBuildsResult()
    {
        FilterBuilder fb;
        addSampleFields(fb);
        // A failed check inside the script leaves the script and not the test, so this flag tells
        // whether the steps got to their end.
        bool checked = false;
        DialogScript script([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Filtro"));
            QWidget* r1 = row(d, 1);
            QVERIFY(r1);
            QVERIFY(!row(d, 2));
            // The first row has nothing before it to be joined to, so its join is hidden.
            QVERIFY(!testing::control<QComboBox>(r1, "CmbUnione")->isVisible());
            pick(r1, "CmbCampo", "Ragione sociale:");
            pick(r1, "CmbOperatore", "inizia con");
            testing::type(r1, "TxtValore", "D'A");
            testing::click(&d, "BtnAggiungi");
            // Looked up after the click, since the second row does not exist until then.
            QWidget* r2 = row(d, 2);
            QVERIFY(r2);
            QVERIFY(testing::control<QComboBox>(r2, "CmbUnione")->isVisible());
            pick(r2, "CmbUnione", "O");
            pick(r2, "CmbCampo", "Operazione:");
            // A list of choices is picked, not typed.
            QVERIFY(!testing::control<QLineEdit>(r2, "TxtValore")->isVisible());
            // Each row has both a text box and a combo for the value, and the chosen field decides
            // which of them is visible.
            auto* choice = testing::control<QComboBox>(r2, "CmbValore");
            QVERIFY(choice->isVisible());
            QCOMPARE(choice->count(), 3);
            QVERIFY(!choice->isEditable());
            pick(r2, "CmbValore", "Uscita");
            pick(&d, "CmbOrdine", "Data registrazione:");
            pick(&d, "CmbDirezione", "decrescente");
            testing::click(&d, "BtnOK");
            checked = true;
        });
        QVERIFY(fb.Show());
        QVERIFY(checked);
        // The comma list of choices, the joined rows and the order all meet here: "or" stands
        // between the rows, and the key follows the descending date.
        QCOMPARE(fb.Result(), QStringLiteral(" where [Ragione sociale] like 'D''A%' escape '\\' or Operazione = 'Uscita'"
                                             " order by Data desc, Codice"));
    }

    // A list of choices that starts with an empty entry opens on it, and
    // the empty entry sets no condition.
    void emptyChoice_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<QString>("result");
        QTest::newRow("left empty") << "" << " order by Codice";
        QTest::newRow("picked") << "In lavorazione" << " where Stato = 'In lavorazione' order by Codice";
    }
    void emptyChoice()
    {
        QFETCH(QString, picked);
        QFETCH(QString, result);
        FilterBuilder fb;
        fb.setKeyField(QStringLiteral("Codice"));
        fb.Clear();
        // The leading comma gives the empty entry, so the combo has four entries for three real
        // states.
        fb.AddField(QStringLiteral("Stato lavorazione"), QStringLiteral("Stato"),
                    QStringLiteral(",Da iniziare,In lavorazione,Chiusa"));
        DialogScript script([&](QDialog& d) {
            auto* choice = testing::control<QComboBox>(row(d, 1), "CmbValore");
            QCOMPARE(choice->count(), 4);
            QCOMPARE(choice->currentText(), QString());
            // Nothing is picked in the first case: the combo must open on the empty entry by
            // itself.
            if (!picked.isEmpty())
                pick(row(d, 1), "CmbValore", picked);
            testing::click(&d, "BtnOK");
        });
        QVERIFY(fb.Show());
        QCOMPARE(fb.Result(), result);
    }

    void operatorsFollowTheField_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("operators");
        // Dates offer all six operators, as they can be searched as text; numbers lack the last
        // two, which work through like.
        const QStringList all{"uguale a", "diverso da", "minore di", "maggiore di", "inizia con", "contiene"};
        QTest::newRow("text") << "Codice" << all;
        QTest::newRow("date") << "Data registrazione:" << all;
        QTest::newRow("number") << "Importo:" << QStringList{"uguale a", "diverso da", "minore di", "maggiore di"};
    }
    void operatorsFollowTheField()
    {
        QFETCH(QString, caption);
        QFETCH(QStringList, operators);
        FilterBuilder fb;
        addSampleFields(fb);
        DialogScript script([&](QDialog& d) {
            QWidget* r = row(d, 1);
            pick(r, "CmbCampo", caption);
            auto* op = testing::control<QComboBox>(r, "CmbOperatore");
            QStringList seen;
            for (int i = 0; i < op->count(); ++i)
                seen << op->itemText(i);
            QCOMPARE(seen, operators);
            QVERIFY(testing::control<QLineEdit>(r, "TxtValore")->isVisible());
            testing::click(&d, "BtnAnnulla");
        });
        // Show returns false on "Annulla", and that is how the caller knows to keep its present
        // filter.
        QVERIFY(!fb.Show());
    }

    void removeRow()
    {
        FilterBuilder fb;
        addSampleFields(fb);
        // Conditions set from code appear as rows when the dialog opens, so the test need not type
        // them.
        fb.setConditions({cond(FCodice, FilterBuilder::Equal, "A"), cond(FCodice, FilterBuilder::Equal, "B", true),
                          cond(FCodice, FilterBuilder::Equal, "C", true)});
        DialogScript script([&](QDialog& d) {
            QCOMPARE(testing::control<QLineEdit>(row(d, 2), "TxtValore")->text(), QStringLiteral("B"));
            testing::click(row(d, 2), "BtnRimuovi");
            // The rows close up at once: C takes number 2 and there is no third row any more, even
            // before the event loop runs again.
            QVERIFY(!row(d, 3));
            QCOMPARE(testing::control<QLineEdit>(row(d, 2), "TxtValore")->text(), QStringLiteral("C"));
            testing::click(row(d, 1), "BtnRimuovi");
            // The row left first loses its join.
            QVERIFY(!testing::control<QComboBox>(row(d, 1), "CmbUnione")->isVisible());
            testing::click(&d, "BtnOK");
        });
        QVERIFY(fb.Show());
        // C had been joined with "or", but as the one condition left it must stand right after
        // "where".
        QCOMPARE(fb.Result(), QStringLiteral(" where Codice = 'C' order by Codice"));
    }

    // A value that is not a number or a date keeps the dialog open with a
    // message; once mended, "OK" closes it.
    void badValueKeepsDialogOpen_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("bad");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("good");
        QTest::addColumn<QString>("result");
        // No operator is picked, so the first in the list, "uguale a", applies. The mended 1.500
        // is one thousand five hundred.
        QTest::newRow("number") << "Importo:" << "12a" << QString::fromUtf8("Il campo \"Importo\" non contiene un numero valido.\nScrivere il numero nella forma 1.234,56 (la virgola per i decimali, il punto solo per separare le migliaia).") << "1.500"
                                << " where Importo = 1500 order by Codice";
        QTest::newRow("date") << "Data registrazione:" << "32/01/2026"
                              << QString::fromUtf8("Il campo \"Data registrazione\" non contiene una data valida: "
                                                   "scrivere una data del calendario nella forma gg/mm/aaaa.")
                              << "31/01/2026" << " where substr(Data,1,10) = '2026-01-31' order by Codice";
    }
    void badValueKeepsDialogOpen()
    {
        QFETCH(QString, caption);
        QFETCH(QString, bad);
        QFETCH(QString, message);
        QFETCH(QString, good);
        QFETCH(QString, result);
        // Takes down the message boxes, so the script can read the text, icon and title after the
        // click.
        testing::MsgBoxRecorder boxes;
        FilterBuilder fb;
        addSampleFields(fb);
        DialogScript script([&](QDialog& d) {
            QWidget* r = row(d, 1);
            pick(r, "CmbCampo", caption);
            testing::type(r, "TxtValore", bad);
            testing::click(&d, "BtnOK");
            // One box for one bad value, and the click returns with the dialog still there.
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(boxes.last().prompt, message);
            QCOMPARE(boxes.last().icon(), int(vbCritical));
            QCOMPARE(boxes.last().title, QStringLiteral("Brontesa 2"));
            QVERIFY(d.isVisible());
            // The dialog has not been accepted yet, so no result may be taken from it at this
            // point.
            QCOMPARE(d.result(), int(QDialog::Rejected));
            // The same row is mended in place: field and operator chosen before the refusal must
            // still be set.
            testing::type(r, "TxtValore", good);
            testing::click(&d, "BtnOK");
            QVERIFY(!d.isVisible());
        });
        QVERIFY(fb.Show());
        QCOMPARE(fb.Result(), result);
    }

    // "Annulla" keeps the Result the builder had before Show: the key
    // order on a fresh builder, the last confirmed tail after one.
    void cancelKeepsResult()
    {
        FilterBuilder fb;
        addSampleFields(fb);
        // Result is usable before Show was ever called.
        QCOMPARE(fb.Result(), QStringLiteral(" order by Codice"));
        {
            // Each script lives in its own block, so its driver is gone before the next one waits
            // for a dialog.
            DialogScript script([](QDialog& d) {
                testing::type(row(d, 1), "TxtValore", "X");
                testing::click(&d, "BtnAnnulla");
            });
            QVERIFY(!fb.Show());
        }
        QCOMPARE(fb.Result(), QStringLiteral(" order by Codice"));
        {
            DialogScript script([](QDialog& d) {
                testing::type(row(d, 1), "TxtValore", "CL1");
                testing::click(&d, "BtnOK");
            });
            QVERIFY(fb.Show());
        }
        const QString confirmed = QStringLiteral(" where Codice = 'CL1' order by Codice");
        QCOMPARE(fb.Result(), confirmed);
        {
            // The dialog reopens with the confirmed conditions.
            DialogScript script([](QDialog& d) {
                auto* edit = testing::control<QLineEdit>(row(d, 1), "TxtValore");
                QCOMPARE(edit->text(), QStringLiteral("CL1"));
                edit->setText(QStringLiteral("altro"));
                pick(&d, "CmbDirezione", "decrescente");
                testing::click(&d, "BtnAnnulla");
            });
            // Both the changed value and the changed direction are thrown away, so edits must not
            // reach the builder's own conditions until "OK".
            QVERIFY(!fb.Show());
        }
        QCOMPARE(fb.Result(), confirmed);
        {
            // Closed without a button: the same as "Annulla".
            DialogScript script([](QDialog& d) { testing::type(row(d, 1), "TxtValore", "zz"); });
            // The script ends with the dialog open and the driver then cancels it, which must also
            // count as a cancel.
            QVERIFY(!fb.Show());
        }
        QCOMPARE(fb.Result(), confirmed);
    }

    void noFields()
    {
        FilterBuilder fb;
        fb.setKeyField(QStringLiteral("Codice"));
        DialogScript script([](QDialog& d) {
            QVERIFY(!row(d, 1));
            // With no field to choose there can be no condition, so adding a row is disabled.
            QVERIFY(!testing::control<QPushButton>(&d, "BtnAggiungi")->isEnabled());
            testing::click(&d, "BtnOK");
        });
        // "OK" still works on the empty dialog and gives the key order.
        QVERIFY(fb.Show());
        QCOMPARE(fb.Result(), QStringLiteral(" order by Codice"));
    }

    // Reachable by name at run time, as the screens' callers expect.
    void lateBound()
    {
        FilterBuilder fb;
        // QObject::setProperty returns false for a property the class does not declare, so a
        // renamed or dropped KeyField fails here and not on a screen at run time.
        QVERIFY(fb.setProperty("KeyField", QStringLiteral("Codice")));
        QVERIFY(QMetaObject::invokeMethod(&fb, "Clear"));
        // invokeMethod matches the argument types by name, so the third one has to be passed as a
        // QVariant and not as an int. The field type is left to its default.
        QVERIFY(QMetaObject::invokeMethod(&fb, "AddField", Q_ARG(QString, "Codice"), Q_ARG(QString, "Codice"),
                                          Q_ARG(QVariant, QVariant(0))));
        QCOMPARE(fb.fields().size(), 1);
        QCOMPARE(fb.property("Result").toString(), QStringLiteral(" order by Codice"));
    }
};

// The dialog tests need the application object that this creates. The moc file below belongs to
// the class above and must come after it.
QTEST_MAIN(TstFilterBuilder)
#include "tst_filterbuilder.moc"
