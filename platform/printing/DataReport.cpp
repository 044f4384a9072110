#include "platform/printing/DataReport.h"
#include "platform/work/BusyWait.h"
#include "platform/work/LongWork.h"
#include "platform/files/EngineErrors.h"
#include "platform/files/ProgramFolder.h"
#include "platform/core/RuntimeError.h"
#include "platform/core/Threads.h"

#include <QDir>
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <thread>

namespace plat {

namespace {

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QFont reportFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    return f;
}

} // namespace

// ---- sections -------------------------------------------------------------

ReportControl* ReportSection::control(const QString& name)
{
    for (ReportControl& c : controls)
        if (sameName(c.name, name))
            return &c;
    return nullptr;
}

ReportControl& ReportSection::add(ReportControl::Kind kind, const QString& name, double left, double top,
                                  double width, double height)
{
    ReportControl& c = controls.emplace_back();
    c.kind = kind;
    c.name = name;
    c.left = left;
    c.top = top;
    c.width = width;
    c.height = height;
    c.font = m_font;
    return c;
}

ReportControl& ReportSection::addLabel(const QString& name, double left, double top, double width, double height,
                                       const QString& caption)
{
    ReportControl& c = add(ReportControl::Label, name, left, top, width, height);
    c.caption = caption;
    return c;
}

ReportControl& ReportSection::addTextBox(const QString& name, double left, double top, double width,
                                         double height, const QString& dataField)
{
    ReportControl& c = add(ReportControl::TextBox, name, left, top, width, height);
    c.dataField = dataField;
    return c;
}

ReportControl& ReportSection::addImage(const QString& name, double left, double top, double width, double height,
                                       const QImage& picture)
{
    ReportControl& c = add(ReportControl::Image, name, left, top, width, height);
    c.picture = picture;
    return c;
}

ReportControl& ReportSection::addLine(const QString& name, double x1, double y1, double x2, double y2)
{
    return add(ReportControl::Line, name, x1, y1, x2 - x1, y2 - y1);
}

ReportControl& ReportSection::addShape(const QString& name, double left, double top, double width, double height)
{
    return add(ReportControl::Shape, name, left, top, width, height);
}

// ---- the report -----------------------------------------------------------

DataReport::DataReport(QString name)
    : font(reportFont())
    , m_name(std::move(name))
{
    installFontSubstitutes();
}

namespace {

// A long report's rows let go on a thread of their own: freed one by one
// on the window's thread they would hold it still for a moment. A slice at
// a time, so that the window's thread gets its memory meanwhile. Rows
// another copy shares go with that copy.
void freeRowsApart(QList<QStringList>&& rows)
{
    constexpr qsizetype kFreedApart = 20000;
    if (rows.size() < kFreedApart || !rows.isDetached())
        return;
    // Shared with the thread: with no thread to be had they go here.
    auto held = std::make_shared<QList<QStringList>>(std::move(rows));
    if (std::optional<std::thread> thread = newThread([held] {
            while (!held->isEmpty()) {
                const qsizetype n = std::min<qsizetype>(5000, held->size());
                held->remove(held->size() - n, n);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }))
        thread->detach();
}

} // namespace

DataReport::~DataReport()
{
    freeRowsApart(std::move(m_rows));
}

ReportSection& DataReport::addSection(ReportSection::Kind kind, const QString& name, double height)
{
    ReportSection& s = m_sections.emplace_back();
    s.kind = kind;
    s.name = name;
    s.height = height;
    s.m_font = font;
    return s;
}

ReportSection* DataReport::section(const QString& name)
{
    for (ReportSection& s : m_sections)
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

ReportSection* DataReport::section(int index)
{
    return index >= 1 && index <= int(m_sections.size()) ? &m_sections[size_t(index - 1)] : nullptr;
}

ReportSection* DataReport::section(ReportSection::Kind kind)
{
    for (ReportSection& s : m_sections)
        if (s.kind == kind)
            return &s;
    return nullptr;
}

ReportControl* DataReport::control(const QString& name)
{
    for (ReportSection& s : m_sections)
        if (ReportControl* c = s.control(name))
            return c;
    return nullptr;
}

void DataReport::setData(const QStringList& fields, const QList<QStringList>& rows)
{
    m_fields = fields;
    freeRowsApart(std::exchange(m_rows, rows));
}

void DataReport::loadTmp(const QString& databasePath)
{
    // A long read shows its progress in the active window unless it is a
    // step of long work already under way.
    std::optional<LongWork> own;
    if (!LongWork::current())
        own.emplace(workWindow(window), QStringLiteral("Lettura dei dati della stampa..."));
    m_loadStopped = false;
    const QString path = databasePath.isEmpty() ? workingDatabase(QStringLiteral("tmp.db")) : databasePath;
    sqlite3* db = nullptr;
    const auto fail = [&](const QString& why) {
        const int code = db ? sqlite3_extended_errcode(db) : SQLITE_OK;
        // A damaged file is named, with what to do about it; what else
        // kept the engine from reading it (a hold, the disk) is said in
        // Italian, naming the file.
        QString text = why;
        if ((code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB)
            text = damagedDatabaseText(path);
        else if (code != SQLITE_OK && (code & 0xff) != SQLITE_ERROR)
            text = engineErrorText(code) + QStringLiteral(" (") + QDir::toNativeSeparators(path) + QLatin1Char(')');
        sqlite3_close(db);
        raise(ErrDatabase, text.isEmpty() ? why : text);
    };
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail(QStringLiteral("Impossibile aprire il database temporaneo."));
    waitWhenBusy(db, 5000);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT * FROM Tmp", -1, &st, nullptr) != SQLITE_OK)
        fail(QStringLiteral("Tabella Tmp non trovata."));
    QStringList fields;
    for (int i = 0; i < sqlite3_column_count(st); ++i)
        fields << QString::fromUtf8(sqlite3_column_name(st, i));
    QList<QStringList> rows;
    // Room for every row at once: a list of half a million rows grown as
    // they come is copied again each time it grows, between two events.
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT max(rowid) FROM Tmp", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
        rows.reserve(qsizetype(std::clamp<sqlite3_int64>(sqlite3_column_int64(count, 0), 0, 50000000)));
    sqlite3_finalize(count);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Stopped by the user: the report gets no rows, and is not shown.
        if (!LongWork::keepGoing()) {
            sqlite3_finalize(st);
            sqlite3_close(db);
            freeRowsApart(std::move(rows));
            setData(fields, {});
            m_loadStopped = true;
            return;
        }
        QStringList row;
        row.reserve(fields.size());
        for (int i = 0; i < fields.size(); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            row << (text ? QString::fromUtf8(text) : QString());
        }
        rows << row;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        fail(QStringLiteral("Lettura della tabella Tmp non riuscita."));
    sqlite3_close(db);
    setData(fields, rows);
}

namespace {
int g_feedSlice = 200;
} // namespace

void DataReport::setRowFeed(const QStringList& fields, std::shared_ptr<ReportRowFeed> feed)
{
    setData(fields, {});
    m_feed = std::move(feed);
    m_loadStopped = false;
}

int DataReport::feedSlice() { return g_feedSlice; }

void DataReport::setFeedSlice(int rows) { g_feedSlice = std::max(1, rows); }

QString DataReport::value(int row, const QString& field) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (sameName(m_fields[i], field))
            return row >= 0 && row < m_rows.size() && i < m_rows[row].size() ? m_rows[row][i] : QString();
    raise(ErrInvalidCall, QStringLiteral("Campo dati non trovato: %1").arg(field));
}

} // namespace plat
