#pragma once
// A private program folder for one test: fresh copies of the delivered
// databases, its own settings folder, and the program-folder variable
// pointing at it for as long as the object lives. The main database has the
// schema alone unless the test asks for the delivered one with its
// starting rows.
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace plat::testing {

class TestFolder {
public:
    enum class Start { Empty, Delivered };
    explicit TestFolder(Start start = Start::Empty);
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    QString path() const;
    QString file(const QString& relative) const;
    QString mainDatabase() const { return file(QStringLiteral("tessaro.db")); }
    QString scratchDatabase() const { return file(QStringLiteral("tmp.db")); }
    QString settingsFolder() const { return file(QStringLiteral("settings")); }

    // Runs SQL straight on the main database (fixtures), failing the test
    // on error. Returns the first column of the first row, if any.
    QString sql(const QString& statement) const;
    // Every row of a query on the main database, each value as text;
    // waits while the program's own connections write.
    QList<QStringList> rows(const QString& query) const;
    // Runs one statement on the main database: false when the engine
    // refuses it (a check), without failing the test.
    bool accepts(const QString& statement) const;
    // Every column of the first row of table matching where, each as
    // stored (typeof and SQL quote: "real:1234.5", "text:'2026-02-01'"),
    // joined by " | ": compares a row before and after an action.
    QString storedRow(const QString& table, const QString& where) const;
    // The print models (ComponenteStampa/Report) as the build delivers them.
    void addDeliveredReports() const;
    // The delivered scratch files below Iniziali/, from which the program
    // makes a damaged one again.
    void addDeliveredScratch() const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldProgramDir;
    QByteArray m_oldSettingsDir;
};

// Where the build put the delivered program folder.
QString deliveredFolder();
// The print models and templates as the build delivers them (the program
// folder's own templates are the user's).
QString deliveredReports();

// Copies a file to a new name, as QFile::copy does but without its sync.
bool copyFile(const QString& from, const QString& to);
// Copies every file below from to the same place below to.
void copyFolder(const QString& from, const QString& to);

} // namespace plat::testing
