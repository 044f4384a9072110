#pragma once
// What the repair register tests share: a private program folder with a
// fixed clock, recorded message boxes and modal windows, stand-ins for the
// library's pickers (each answers as told and records its creation), and
// rows put straight into the tables.
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"

#include <QHash>
#include <QObject>
#include <QTest>
#include <QStringList>
#include <QWidget>

namespace plat {
class ListView;
}

// A picker of the base library as the screens call it by name.
class PickerStandIn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Codice READ Codice)
    Q_PROPERTY(QString RagioneSociale READ RagioneSociale)
    Q_PROPERTY(QString Nome READ Nome)
    Q_PROPERTY(QString Cognome READ Cognome)
    Q_PROPERTY(QString Indirizzo READ Indirizzo)
    Q_PROPERTY(QString CAP READ CAP)
    Q_PROPERTY(QString Localita READ Localita)
    Q_PROPERTY(QString Provincia READ Provincia)
    Q_PROPERTY(QString Telefono READ Telefono)
    Q_PROPERTY(QString Cellulare READ Cellulare)
public:
    // What the next dialog answers, and the pickers shown so far.
    static inline bool confirm = true;
    static inline QHash<QString, QString> values;
    static inline QStringList shown;

    explicit PickerStandIn(QString progId) : m_progId(std::move(progId)) {}
    Q_INVOKABLE bool ShowSelectDialog()
    {
        shown << m_progId;
        return confirm;
    }
    QString Codice() const { return values.value("Codice"); }
    QString RagioneSociale() const { return values.value("RagioneSociale"); }
    QString Nome() const { return values.value("Nome"); }
    QString Cognome() const { return values.value("Cognome"); }
    QString Indirizzo() const { return values.value("Indirizzo"); }
    QString CAP() const { return values.value("CAP"); }
    QString Localita() const { return values.value("Localita"); }
    QString Provincia() const { return values.value("Provincia"); }
    QString Telefono() const { return values.value("Telefono"); }
    QString Cellulare() const { return values.value("Cellulare"); }

private:
    QString m_progId;
};

struct RepairFixture {
    // standInPickers: the four pickers are the stand-ins above.
    explicit RepairFixture(bool standInPickers = true);
    ~RepairFixture();

    QString sql(const QString& statement) const { return folder.sql(statement); }
    // The columns of the row with that code, each as SQLite gives it
    // (typeof and value, "real:1234.5", "text:2026-12-14", "null:").
    QStringList row(const QString& table, const QString& columns, const QString& code) const;
    // count rows with codes prefix + 5 digits from 1, inserted out of order.
    void addRows(const QString& table, const QString& prefix, int count, const QString& extraColumn = {},
                 const QString& extraValue = {});
    plat::ListView* list(QWidget* screen) const;
    // Shows a loaded screen as the host does.
    template <class Screen>
    static Screen* show(Screen* screen)
    {
        screen->show();
        QTest::qWait(0);
        return screen;
    }
    // The tab shown, and selecting one from code.
    static int tab(QWidget* screen);
    static void selectTab(QWidget* screen, int index);
    // Clicks the tab (from 1) where it is drawn.
    static void clickTab(QWidget* screen, int index);
    // A text as a quoted SQL value's inside.
    static QString quoted(QString text);

    plat::testing::TestFolder folder;
    plat::testing::FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(10, 0))};
    plat::testing::MsgBoxRecorder boxes{plat::vbYes};
    plat::testing::ModalDriver modals;
    bool standIns;
};

// Fills the filter dialog's first condition and confirms it.
void filterOn(plat::testing::ModalDriver& modals, const QString& field, const QString& op, const QString& value);
