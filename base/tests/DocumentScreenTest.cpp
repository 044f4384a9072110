/*
 * Opens the document screen in a test fixture, drives its controls by name and reads back the
 * results. startFixture comes first; a test then adds rows with addDocument and opens a screen,
 * either alone through open or inside a host window through openInHost. Both leave it in m_screen,
 * on which the control helpers act, so one of them must run before those. Stored records go
 * through the sql helper, while the report helpers open the report data file directly.
 */
#include "DocumentScreenTest.h"

#include "base/documents/Fatture.h"
#include "base/documents/ReportData.h"
#include "host/HostWindow.h"
#include "platform/objects/Factory.h"
#include "platform/objects/Handles.h"
#include "platform/controls/ListView.h"
#include "platform/testing/Ui.h"

#include <QFile>
#include <QTest>
#include <sqlite3.h>

using namespace plat::testing;

namespace {

QString q(const QString& text)
{
    return QString(text).replace(QLatin1Char('\''), QLatin1String("''"));
}

// Each row of a query on the report data, its columns as texts.
QList<QStringList> reportRows(const QString& query)
{
    QList<QStringList> out;
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(BRT2Base::reportDataFile()).constData(), &db);
    sqlite3_stmt* st = nullptr;
    // A query that cannot be prepared leaves st null, and stepping it gives no row: a misspelled
    // table reads like an empty one.
    sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
        out << row;
    }
    // The statement goes first, because sqlite3_close refuses a connection that still has one
    // open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

} // namespace

// Both are defined here because deleting what the unique_ptr members hold needs complete types,
// such as the one HostWindow.h gives.
DocumentScreenTest::DocumentScreenTest() = default;
DocumentScreenTest::~DocumentScreenTest() = default;

void DocumentScreenTest::startFixture()
{
    m_folder = std::make_unique<TestFolder>();
    m_boxes = std::make_unique<MsgBoxRecorder>(plat::vbYes);
    m_modals = std::make_unique<ModalDriver>();
    m_clock = std::make_unique<FixedClock>(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
}

void DocumentScreenTest::endFixture()
{
    // Screens and host go before the clock, recorders and folder, so whatever settle still runs
    // finds these in place. m_screen owns nothing and is only nulled.
    BRT2Base::resetDocumentScreen();
    m_screen = nullptr;
    m_host.reset();
    settle();
    m_clock.reset();
    m_modals.reset();
    m_boxes.reset();
    m_folder.reset();
}

int DocumentScreenTest::count(const QString& from)
{
    // The text follows "from" as it stands, so it may carry a condition, as in "fatture where
    // Pagato='1'".
    return sql(QStringLiteral("select count(*) from ") + from).toInt();
}

qint64 DocumentScreenTest::addDocument(const QString& type, int number, const QString& isoDate,
                                       const QList<Line>& lines, const QString& recipient)
{
    sql(QStringLiteral("insert into fatture (data, [Tipo di documento], NDOC, Destinatario, sconti, "
                       "[spese bancarie], trasporto, CodCliente, Emesso, Annullato, Pagato, Scaricato) "
                       "values ('%1','%2',%3,'%4',0,0,0,'C1','0','0','0','0');")
            .arg(isoDate, type)
            .arg(number)
            .arg(q(recipient)));
    // Read right after the insert: the highest ID is taken as the new document's.
    const qint64 id = sql(QStringLiteral("select max(ID) from fatture")).toLongLong();
    // Lines refer to their document by number plus year and by type, not by ID: number 12 dated
    // 2026-12-14 gives "122026", so isoDate must start with the four-digit year. The amount is
    // quantity times price, 3 at 2.5 giving 7.5, as the discount is 0.
    for (const Line& l : lines)
        sql(QStringLiteral("insert into dettaglifatture (Codice, Descrizione, UM, quantita, prezzo, sconto, "
                           "importo, iva, ndoc, [Tipo documento]) values ('%1','%2','pz',%3,%4,0,%5,%6,'%7','%8');")
                .arg(q(l.code), q(l.description))
                .arg(l.quantity)
                .arg(l.price)
                .arg(l.quantity * l.price)
                .arg(l.rate)
                .arg(QString::number(number) + isoDate.left(4), type));
    return id;
}

BRT2Base::FFatture* DocumentScreenTest::open(const QString& type)
{
    BRT2Base::Fatture module;
    module.TipoDoc = type;
    QVariant handle;
    // Main hands the screen back as a number in handle, which widgetFor turns into the widget.
    module.Main(handle);
    m_screen = qobject_cast<BRT2Base::FFatture*>(plat::widgetFor(handle.toLongLong()));
    m_screen->show();
    return m_screen;
}

BRT2Base::FFatture* DocumentScreenTest::openInHost(const QString& type)
{
    // The host is made on the first call and reused until endFixture; the class is registered
    // before openModule asks for it by name.
    if (!m_host) {
        plat::registerClass(QStringLiteral("BRT2Base.Fatture"), [] { return new BRT2Base::Fatture; });
        m_host = std::make_unique<host::HostWindow>();
        m_host->resize(1280, 1024);
        m_host->show();
        (void)QTest::qWaitForWindowExposed(m_host.get()); // offscreen: shown at once
    }
    m_screen = qobject_cast<BRT2Base::FFatture*>(m_host->openModule(QStringLiteral("BRT2Base.Fatture|") + type));
    settle();
    return m_screen;
}

QString DocumentScreenTest::t(const char* name)
{
    return text(m_screen, QLatin1String(name));
}

void DocumentScreenTest::clickOn(const char* name)
{
    click(m_screen, QLatin1String(name));
}

void DocumentScreenTest::typeIn(const char* name, const QString& value)
{
    type(m_screen, QLatin1String(name), value);
}

bool DocumentScreenTest::on(const char* name)
{
    return isEnabled(m_screen, QLatin1String(name));
}

plat::ListView* DocumentScreenTest::docs()
{
    return control<plat::ListView>(m_screen, QStringLiteral("ListView1"));
}

plat::ListView* DocumentScreenTest::lines()
{
    return control<plat::ListView>(m_screen, QStringLiteral("ListView2"));
}

QString DocumentScreenTest::lastPrompt()
{
    // With no box recorded there is no last one to read, so the prompt is empty.
    return m_boxes->count() ? m_boxes->last().prompt : QString();
}

QStringList DocumentScreenTest::reportRow(const QString& table)
{
    // value(0) gives an empty list when the table has no rows, where indexing would fail.
    return reportRows(QStringLiteral("select * from ") + table).value(0);
}

QStringList DocumentScreenTest::reportColumn(const QString& table, const QString& column)
{
    QStringList out;
    for (const QStringList& row : reportRows(QStringLiteral("select [%1] from %2").arg(column, table)))
        out << row.value(0);
    return out;
}

int DocumentScreenTest::reportCount(const QString& table)
{
    return int(reportRows(QStringLiteral("select * from ") + table).size());
}
