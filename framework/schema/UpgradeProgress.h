#pragma once
// What an upgrade of the database is doing, told by the thread that does
// it to the window that waits for it: the text beside the bar, the rows
// to walk and the rows walked so far.
#include <QMutex>
#include <QString>
#include <atomic>

struct sqlite3;

namespace Datovia::schema {

class Progress {
public:
    void setText(const QString& text)
    {
        const QMutexLocker hold(&m_mutex);
        m_text = text;
    }
    QString text() const
    {
        const QMutexLocker hold(&m_mutex);
        return m_text;
    }
    // "Aggiornamento del database: tabella clienti...", rows to copy.
    void setTable(const QString& table, qint64 rows)
    {
        setText(QStringLiteral("Aggiornamento del database: tabella %1...").arg(table.toLower()));
        m_before = 0;
        m_walked = 0;
        m_rows = rows;
    }
    // The rows the statement under way has walked.
    void setWalked(qint64 walked) { m_walked = walked; }
    // A statement has ended: the next one walks on from its rows.
    void statementDone()
    {
        m_before += m_walked;
        m_walked = 0;
    }
    qint64 rows() const { return m_rows; }
    qint64 walked() const { return m_before + m_walked; }

    // The connection the upgrade runs on.
    sqlite3* db = nullptr;

private:
    mutable QMutex m_mutex;
    QString m_text;
    std::atomic<qint64> m_rows{0};
    std::atomic<qint64> m_walked{0};
    std::atomic<qint64> m_before{0};
};

} // namespace Datovia::schema
