#pragma once
// What the document screen's tests share: a private program folder, the
// message boxes answered Yes, modal dialogs driven, the clock on
// 14/12/2026, documents written straight into the tables, the screen
// opened as the host opens it, and the report data read back.
#include "base/documents/FFatture.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QStringList>
#include <memory>

namespace plat {
class ListView;
}
namespace host {
class HostWindow;
}

// A document line as the tests write it.
struct Line {
    QString code, description;
    double quantity, price, rate;
};
Q_DECLARE_METATYPE(Line)

class DocumentScreenTest : public QObject {
public:
    DocumentScreenTest();
    ~DocumentScreenTest() override;

protected:
    std::unique_ptr<plat::testing::TestFolder> m_folder;
    std::unique_ptr<plat::testing::MsgBoxRecorder> m_boxes;
    std::unique_ptr<plat::testing::ModalDriver> m_modals;
    std::unique_ptr<plat::testing::FixedClock> m_clock;
    BRT2Base::FFatture* m_screen = nullptr;
    std::unique_ptr<host::HostWindow> m_host;

    void startFixture();
    // Unloads the screen before the folder goes.
    void endFixture();

    QString sql(const QString& statement) { return m_folder->sql(statement); }
    int count(const QString& from);
    // The document's lines are keyed by its number and year; returns its ID.
    qint64 addDocument(const QString& type, int number, const QString& isoDate, const QList<Line>& lines = {},
                       const QString& recipient = QStringLiteral("Rossi Elettronica"));
    // As the host opens a type: the module's Main, the screen shown.
    BRT2Base::FFatture* open(const QString& type);
    // The type chosen in the host's window (1280 x 1024), the screen
    // embedded in its frame.
    BRT2Base::FFatture* openInHost(const QString& type);

    QString t(const char* name);
    void clickOn(const char* name);
    void typeIn(const char* name, const QString& value);
    bool on(const char* name);
    plat::ListView* docs();
    plat::ListView* lines();
    QString lastPrompt();

    // The report data of the print system: the first row of a table, a
    // column of every row, the number of rows.
    QStringList reportRow(const QString& table);
    QStringList reportColumn(const QString& table, const QString& column);
    int reportCount(const QString& table);
};
