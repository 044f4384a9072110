// The editors' configurations against the delivered schema: every
// statement an editor builds runs on the delivered database and the
// loaded rows give back what was written; the printed lists' texts.
#include "platform/testing/TestFolder.h"
#include "tables/EditorConfig.h"
#include "tables/PrintLists.h"
#include "tables/Statements.h"

#include <QtTest>
#include <sqlite3.h>

using namespace TabelleBRT2;

namespace {

// A small direct connection for fixtures and checks.
class Db {
public:
    // SQLite takes the file name in UTF-8 on every platform. The handle belongs to this object and
    // is closed with it.
    explicit Db(const QString& file)
    {
        sqlite3_open(file.toUtf8().constData(), &m_db);
        // The test's own writes: what they store is read back, never synced.
        sqlite3_exec(m_db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    }
    // sqlite3_close refuses while a statement is still open, so run finalizes each one it has
    // prepared before it returns.
    ~Db() { sqlite3_close(m_db); }

    // Runs a statement; the rows as name -> text maps.
    QList<QMap<QString, QString>> run(const QString& sql, QStringList* columns = nullptr)
    {
        QList<QMap<QString, QString>> rows;
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        // On failure st stays null, so there is nothing to finalize; the caller gets no rows and,
        // if it passed columns, finds them untouched. Text after a first complete statement would
        // not be run.
        if (sqlite3_prepare_v2(m_db, text.constData(), -1, &st, nullptr) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            return rows;
        }
        const int n = sqlite3_column_count(st);
        // The names are taken before the first step, so they are there for an empty table too;
        // listHeadersAreTheFieldNames depends on it.
        if (columns) {
            columns->clear();
            for (int i = 0; i < n; ++i)
                *columns << QString::fromUtf8(sqlite3_column_name(st, i));
        }
        int rc;
        // An insert, update or delete runs in the first step and yields no row, so the same loop
        // serves writes and queries.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QMap<QString, QString> row;
            // Keys are lower-cased, so callers must look fields up in lower case. A NULL comes out
            // as a null QString, which compares equal to an empty one.
            for (int i = 0; i < n; ++i)
                row.insert(QString::fromUtf8(sqlite3_column_name(st, i)).toLower(),
                           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            rows << row;
        }
        // Taken before the statement is finalized, while the message still belongs to the failed
        // step. Success empties it, so error() speaks of the latest run alone and must be checked
        // before the next.
        m_error = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_finalize(st);
        return rows;
    }
    QString error() const { return m_error; }

private:
    sqlite3* m_db = nullptr;
    QString m_error;
};

// Doubles apostrophes but adds no quotes around the text: l'TxtNome a becomes l''TxtNome a.
QString quoted(const QString& s)
{
    QString q = s;
    return q.replace(QLatin1Char('\''), QStringLiteral("''"));
}

// A value for a box that its column accepts; kinds take their first text.
QString sampleValue(const EditorConfig& c, const CardBox& b, const QString& tag)
{
    // The VAT rate is compared as a number, so it gets numeric samples: 22 on insert, 10 on
    // update.
    if (b.name == QLatin1String("TxtIva"))
        return tag == QLatin1String("a") ? QStringLiteral("22") : QStringLiteral("10");
    // The box that holds the kind gets the caption of the first button for tag a and of the second
    // otherwise, so the update changes it too.
    if (c.kinds && b.name == c.kinds->holder)
        return c.kinds->buttons.value(tag == QLatin1String("a") ? 0 : 1).caption;
    // The apostrophe tries the quoting, the box's name shows two columns swapped, and the tag
    // tells the updated value from the inserted one.
    return QStringLiteral("l'%1 %2").arg(b.name, tag);
}

} // namespace

class TablesData : public QObject {
    Q_OBJECT
private slots:
    void statementsRoundTrip_data();
    void statementsRoundTrip();
    void listHeadersAreTheFieldNames_data();
    void listHeadersAreTheFieldNames();
    void bankList();
    void budgetList();
};

// The rows come from the configurations themselves, so an editor added there is tested without a
// change here.
void TablesData::statementsRoundTrip_data()
{
    QTest::addColumn<QString>("className");
    for (const EditorConfig& c : editorConfigs())
        QTest::newRow(qPrintable(c.className)) << c.className;
}

// Insert, read back, duplicate checks, update, read back, delete. Each step works on the one row
// left by the step before, so the order cannot change.
void TablesData::statementsRoundTrip()
{
    QFETCH(QString, className);
    const EditorConfig& c = *editorConfig(className);
    // Declared before the connection, so that it is destroyed after it: the database is closed
    // before its folder goes.
    plat::testing::TestFolder folder;
    Db db(folder.mainDatabase());

    // Values follow the order of writtenBoxes, and readBack walks the same list: value i belongs
    // to box i.
    auto values = [&](const QString& tag) {
        QStringList v;
        for (const CardBox* b : sql::writtenBoxes(c))
            v << sampleValue(c, *b, tag);
        return v;
    };
    // Works on a copy: the statement gets doubled apostrophes while the expected values keep
    // single ones, as the database should return them.
    auto quotedAll = [](QStringList v) {
        for (QString& s : v)
            s = quoted(s);
        return v;
    };
    auto readBack = [&](const QStringList& expected) {
        const auto rows = db.run(c.recordQuery());
        QCOMPARE(db.error(), QString());
        // One row exactly, which also means the delivered table must start empty.
        QCOMPARE(rows.size(), 1);
        const auto boxes = sql::writtenBoxes(c);
        for (int i = 0; i < boxes.size(); ++i) {
            const QString got = rows[0].value(boxes[i]->field.toLower(), QStringLiteral("<missing>"));
            // A numeric column may give 22 back as 22.0: different as text, equal as numbers.
            if (boxes[i]->name == QLatin1String("TxtIva"))
                QCOMPARE(got.toDouble(), expected[i].toDouble());
            else
                QCOMPARE(got, expected[i]);
        }
    };

    const QStringList first = values(QStringLiteral("a"));
    db.run(sql::insert(c, quotedAll(first)));
    QCOMPARE(db.error(), QString());
    readBack(first);
    // An empty result gives an empty id here instead of failing, hence the check that follows.
    const QString id = db.run(c.recordQuery()).value(0).value(QStringLiteral("id"));
    QVERIFY(!id.isEmpty());

    if (!c.duplicateColumn.isEmpty()) {
        // The check finds the row whatever the letter case.
        const QString key = first[0].toUpper();
        // The upper-cased key is that of the first written box, so the duplicate column must
        // belong to that box.
        QCOMPARE(db.run(sql::insertCheck(c, quoted(key))).size(), 1);
        QCOMPARE(db.run(sql::updateCheck(c, quoted(key))).value(0).value(QStringLiteral("id")), id);
        // The counter-check: a key that was never stored must find nothing, or a check matching
        // every row would pass too.
        QVERIFY(db.run(sql::insertCheck(c, quoted(QStringLiteral("nessuno")))).isEmpty());
    }

    const QStringList second = values(QStringLiteral("b"));
    db.run(sql::update(c, quotedAll(second), id));
    QCOMPARE(db.error(), QString());
    readBack(second);

    db.run(sql::remove(c, id));
    QCOMPARE(db.error(), QString());
    QVERIFY(db.run(c.recordQuery()).isEmpty());
}

void TablesData::listHeadersAreTheFieldNames_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("headers");
    // Lists compare by order and letter case, so these are the headers exactly as the query names
    // them.
    const QStringList codeDescription{QStringLiteral("Codice"), QStringLiteral("Descrizione")};
    const QStringList codeName{QStringLiteral("Codice"), QStringLiteral("Nome")};
    const QStringList codeCompany{QStringLiteral("Codice"), QStringLiteral("Ragione sociale")};
    QTest::newRow("TNazioni") << "TNazioni" << codeName;
    QTest::newRow("AliquoteIva") << "AliquoteIva" << codeDescription;
    QTest::newRow("TBanche") << "TBanche" << codeCompany;
    QTest::newRow("TCasse") << "TCasse" << codeDescription;
    QTest::newRow("ModalitaDiPagamento") << "ModalitaDiPagamento" << codeDescription;
    QTest::newRow("UMisura") << "UMisura" << codeName;
    QTest::newRow("TVettori") << "TVettori" << codeCompany;
    QTest::newRow("CausaliDiMagazzino") << "CausaliDiMagazzino"
                                        << QStringList{QStringLiteral("CaricoScarico"), QStringLiteral("Descrizione")};
    QTest::newRow("VociBilancio") << "VociBilancio"
                                  << QStringList{QStringLiteral("Denominazione"), QStringLiteral("Entrata/Uscita")};
    QTest::newRow("CatSoci") << "CatSoci"
                             << QStringList{QStringLiteral("Codice"), QStringLiteral("Descrizione"),
                                            QStringLiteral("ClienteFornitore")};
}

void TablesData::listHeadersAreTheFieldNames()
{
    QFETCH(QString, className);
    QFETCH(QStringList, headers);
    plat::testing::TestFolder folder;
    Db db(folder.mainDatabase());
    QStringList columns;
    // No row is inserted: the headers are those of the prepared query, in its own order and not
    // lower-cased.
    db.run(editorConfig(className)->listQuery(), &columns);
    QCOMPARE(db.error(), QString());
    QCOMPARE(columns, headers);
}

void TablesData::bankList()
{
    // Keys are in lower case because the reader below lower-cases the field asked for. The note is
    // empty on purpose: its label must still be printed.
    const QMap<QString, QString> bank{
        {"codice", "B1"},      {"ragione sociale", "Banca dell'Adda"}, {"cc", "123"},     {"abi", "01005"},
        {"cab", "20100"},      {"bic", "BPAAIT2B"},   {"iban", "IT60X0542811101000000123456"},
        {"indirizzo", "Via Roma 1"}, {"cap", "20100"}, {"citta", "Milano"}, {"provincia", "MI"},
        {"telefono", "02 1234"}, {"fax", "02 5678"},  {"contatto", "Rossi"}, {"note", ""}};
    const QString text = bankListText(1, [&](int, const QString& f) { return bank.value(f.toLower()); });
    QCOMPARE(text, QStringLiteral("Elenco banche\r\n\r\n"
                                  "Codice:     B1\r\n"
                                  "Denominazione:       Banca dell'Adda\r\n"
                                  "CC:         123   ABI: 01005   CAB: 20100\r\n"
                                  "BIC:  BPAAIT2B\r\n"
                                  "IBAN:  IT60X0542811101000000123456\r\n"
                                  "Indirizzo:  Via Roma 1\r\n"
                                  "C.A.P.:  20100   Città:  Milano   Provincia:  MI\r\n"
                                  "Telefono:   02 1234\r\n"
                                  "Fax:        02 5678\r\n"
                                  "Contatto:   Rossi\r\n"
                                  "Note:       \r\n"
                                  "\r\n"));
    // With no banks the heading alone remains, and the reader passed is empty, so it must not be
    // called.
    QCOMPARE(bankListText(0, {}), QStringLiteral("Elenco banche\r\n\r\n"));
}

void TablesData::budgetList()
{
    const QStringList names{QStringLiteral("Affitti"), QStringLiteral("Vendite")};
    const QStringList kinds{QStringLiteral("Uscita"), QStringLiteral("Entrata")};
    // Rows are asked for from 0: row 0 is Affitti, an Uscita. Any field other than Denominazione
    // is answered with the kind.
    const QString text = budgetListText(2, [&](int r, const QString& f) {
        return f == QLatin1String("Denominazione") ? names[r] : kinds[r];
    });
    QCOMPARE(text, QStringLiteral("Elenco voci di bilancio\r\n\r\n"
                                  "Denominazione:     Affitti\r\n"
                                  "Entrata/Uscita:    Uscita\r\n"
                                  "\r\n"
                                  "Denominazione:     Vendite\r\n"
                                  "Entrata/Uscita:    Entrata\r\n"
                                  "\r\n"));
    // Both labels are 19 characters: the values start in column 20.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QCOMPARE(lines[2].mid(19), names[0]);
    QCOMPARE(lines[3].mid(19), kinds[0]);
}

// Needs no display: the tests handle SQL and text and create no widget, so a QCoreApplication is
// enough.
QTEST_GUILESS_MAIN(TablesData)
#include "tst_tables_data.moc"
