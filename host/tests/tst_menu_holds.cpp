// Every entry of the host's menu, found from the menu itself, while
// another workstation holds the whole database: its opening and its main
// reading actions (the list's tab, a row then its card, "Nuovo...") say
// so once at most, show nothing as read that was not (a screen opened
// half-read, a card of another record), write nothing, let no error cross
// the toolkit's frames, and once the database is free the same action
// shows what it shows without a hold.
#include "MenuScreens.h"

#include "framework/access/DataAccess.h"
#include "platform/work/BusyWait.h"
#include "platform/controls/ListView.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/TestParts.h"
#include "platform/testing/ToolkitFrames.h"
#include "platform/testing/Ui.h"

#include <QAbstractButton>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <sqlite3.h>

#include <memory>

using namespace plat::testing;

namespace {

const QString kBusy = QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche istante.");
constexpr int kHeldTimeoutMs = 250;

// Every row of every table.
QString dump(const QString& file)
{
    sqlite3* db = nullptr;
    QString out;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return QStringLiteral("unreadable");
    }
    QStringList tables;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "select name from sqlite_master where type='table' order by name",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QString& t : std::as_const(tables)) {
        const QByteArray sql = "select * from \"" + t.toUtf8() + "\"";
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        out += t + QLatin1Char('\n');
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))) + u'|';
            out += QLatin1Char('\n');
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

bool shown(const QWidget* w, const QWidget* root)
{
    return w->isVisibleTo(const_cast<QWidget*>(root));
}

// What a screen shows: each list (rows, the chosen one), each box's and
// label's text, and which buttons are on.
QStringList stateOf(QWidget* screen)
{
    QStringList out;
    if (!screen)
        return {QStringLiteral("(closed)")};
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (!shown(w, screen) || w->objectName().isEmpty())
            continue;
        const QString name = w->objectName();
        if (auto* list = qobject_cast<plat::ListView*>(w)) {
            QStringList rows;
            for (int r = 1; r <= list->itemCount(); ++r)
                rows << list->rowTexts(r).join(u'|');
            out << QStringLiteral("%1: %2 rows, chosen %3: %4")
                       .arg(name)
                       .arg(list->itemCount())
                       .arg(list->selectedIndex())
                       .arg(rows.join(u';'));
            continue;
        }
        if (qobject_cast<QAbstractButton*>(w) && w->metaObject()->className() != QByteArrayLiteral("QCheckBox")) {
            out << name + (w->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
            continue;
        }
        for (const char* p : {"Text", "Caption"}) {
            const QVariant v = w->property(p);
            if (v.isValid() && v.canConvert<QString>()) {
                out << QStringLiteral("%1=%2").arg(name, v.toString());
                break;
            }
        }
    }
    out.sort();
    return out;
}

QString difference(const QStringList& expected, const QStringList& actual)
{
    QStringList lines;
    for (const QString& e : expected)
        if (!actual.contains(e))
            lines << QStringLiteral("  expected: ") + e.left(200);
    for (const QString& a : actual)
        if (!expected.contains(a))
            lines << QStringLiteral("  shown:    ") + a.left(200);
    return lines.mid(0, 8).join(u'\n');
}

// A code of the list's rows: letters and digits, as the registers' codes.
bool looksLikeCode(const QString& text)
{
    bool letter = false, digit = false;
    for (const QChar c : text) {
        letter = letter || c.isLetter();
        digit = digit || c.isDigit();
    }
    return text.size() >= 3 && letter && digit;
}

enum Step { Opening, ListTab, RowThenCard, New };

QString stepName(Step step)
{
    switch (step) {
    case Opening:
        return QStringLiteral("opening");
    case ListTab:
        return QStringLiteral("list tab");
    case RowThenCard:
        return QStringLiteral("row then card");
    case New:
        return QStringLiteral("\"Nuovo...\"");
    }
    return {};
}

} // namespace

class TstMenuHolds : public QObject, MenuScreens {
    Q_OBJECT

    QStringList m_faults;
    // The messages said before each further click of a step.
    QList<int> m_clickBoxes;

    QTabBar* tabs(QWidget* s) const { return s ? s->findChild<QTabBar*>(QStringLiteral("TabStrip1")) : nullptr; }
    plat::ListView* list(QWidget* s) const
    {
        return s ? s->findChild<plat::ListView*>(QStringLiteral("ListView1")) : nullptr;
    }

    void clickTab(QWidget* s, int index)
    {
        QTabBar* t = tabs(s);
        clickWhereDrawn(m_host.get(), t, t->tabRect(index).center());
        settle();
    }

    // What a step needs of the screen, and the screen put where the step
    // starts from: the card in front for the list's tab, the list for a
    // row.
    bool prepare(QWidget* s, Step step)
    {
        switch (step) {
        case Opening:
            return true;
        case ListTab:
            if (!tabs(s) || tabs(s)->count() < 2 || !list(s))
                return false;
            clickTab(s, 1);
            return true;
        case RowThenCard:
            if (!tabs(s) || tabs(s)->count() < 2 || !list(s))
                return false;
            clickTab(s, 0);
            return list(s)->itemCount() >= 2 && list(s)->isVisible();
        case New: {
            // An edit the step opened before is given up first.
            if (auto* cancel = s->findChild<QWidget*>(QStringLiteral("BtnAnnulla"));
                cancel && cancel->isVisible() && cancel->isEnabled()) {
                clickWhereDrawn(m_host.get(), cancel);
                settle();
            }
            auto* b = s->findChild<QWidget*>(QStringLiteral("BtnNuovo"));
            return b && b->isVisible() && b->isEnabled();
        }
        }
        return false;
    }

    void run(QWidget* s, Step step)
    {
        m_clickBoxes.clear();
        switch (step) {
        case Opening:
            break;
        case ListTab:
            clickTab(s, 0);
            break;
        case RowThenCard:
            pickRow(list(s), 2);
            settle();
            m_clickBoxes << m_boxes->count();
            clickTab(s, 1);
            break;
        case New:
            clickWhereDrawn(m_host.get(), s->findChild<QWidget*>(QStringLiteral("BtnNuovo")));
            settle();
            break;
        }
    }

    void fault(const QString& where, const QString& what) { m_faults << where + QStringLiteral(": ") + what; }

    // The step under a hold, then again once the database is free.
    void heldStep(const QString& path, QAction* a, Step step)
    {
        const QString where = path + QStringLiteral(", ") + stepName(step);
        // What the step shows without a hold.
        const int modalsUnheld = m_modals->count();
        QPointer<QWidget> s = pick(a);
        // Whether the entry opens anything (a screen, a dialog) without a hold.
        const bool opens = s || m_modals->count() > modalsUnheld;
        if (!s && step != Opening)
            return;
        if (s && !prepare(s, step)) {
            closeScreens();
            return;
        }
        if (s)
            run(s, step);
        const QStringList unheld = stateOf(s);
        closeScreens();

        s = step == Opening ? nullptr : pick(a);
        if (step != Opening && (!s || !prepare(s, step))) {
            fault(where, QStringLiteral("the screen is not as it was without a hold"));
            closeScreens();
            return;
        }
        const QStringList before = stateOf(s);
        const QString stored = dump(m_folder->mainDatabase());
        const int boxes = m_boxes->count();
        const int modals = m_modals->count();
        errorsThroughToolkit();
        QPointer<QWidget> opened;
        {
            DatabaseHolder other(m_folder->mainDatabase(), DatabaseHolder::Exclusive);
            if (step == Opening)
                opened = pick(a);
            else
                run(s, step);
        }
        settle();
        // A read refused under the hold reaches its guard without crossing
        // the toolkit's frames.
        for (const QString& crossed : errorsThroughToolkit())
            fault(where, QStringLiteral("an error crossed the toolkit's frames, ") + crossed);
        const QStringList said = m_boxes->prompts().mid(boxes);
        // One warning a click: a row's click and the tab's are two.
        int most = 0, from = boxes;
        for (int at : std::as_const(m_clickBoxes) + QList<int>{m_boxes->count()}) {
            most = std::max(most, at - from);
            from = at;
        }
        m_clickBoxes.clear();
        if (most > 1)
            fault(where, QStringLiteral("%1 messages: %2").arg(said.size()).arg(said.join(QStringLiteral(" | "))));
        // The same words wherever the hold is met, an opening's and a
        // picker's alike (then what was not done, on a line of its own).
        for (const QString& text : said)
            if (text.section(QLatin1Char('\n'), 0, 0) != kBusy)
                fault(where, QStringLiteral("said: ") + text);
        if (dump(m_folder->mainDatabase()) != stored)
            fault(where, QStringLiteral("the database changed"));
        if (step == Opening) {
            if (!said.isEmpty() && (opened || m_modals->count() > modals))
                fault(where, QStringLiteral("opened after its reads failed"));
            else if (said.isEmpty() && opens && !opened && m_modals->count() == modals)
                fault(where, QStringLiteral("neither opened nor told"));
            else if (said.isEmpty() && opened && stateOf(opened) != unheld)
                fault(where, QStringLiteral("opened without a word, showing what it did not read:\n") +
                                 difference(unheld, stateOf(opened)));
            closeScreens();
        } else if (!s) {
            fault(where, QStringLiteral("the screen closed"));
        } else {
            const QStringList held = stateOf(s);
            if (said.isEmpty() && held != before && held != unheld)
                fault(where, QStringLiteral("changed without a word:\n") + difference(unheld, held));
            if (step == RowThenCard)
                checkCardAgrees(where, s);
        }

        // The same step once the database is free.
        if (step == Opening) {
            s = pick(a);
        } else if (s) {
            if (!prepare(s, step)) {
                fault(where, QStringLiteral("the screen cannot be put back where the step starts"));
                closeScreens();
                return;
            }
            run(s, step);
        }
        const int boxesAfter = m_boxes->count();
        const QStringList after = stateOf(s);
        if (after != unheld)
            fault(where, QStringLiteral("after the release it does not show what it shows without a hold:\n") +
                             difference(unheld, after));
        if (m_boxes->count() != boxesAfter)
            fault(where, QStringLiteral("a message after the release"));
        closeScreens();
    }

    // No box of the card shows the code of a list row other than the one
    // chosen.
    void checkCardAgrees(const QString& where, QWidget* s)
    {
        plat::ListView* rows = list(s);
        const int chosen = rows->selectedIndex();
        QStringList others;
        for (int r = 1; r <= rows->itemCount(); ++r)
            if (r != chosen && looksLikeCode(rows->itemText(r)))
                others << rows->itemText(r);
        for (QWidget* w : s->findChildren<QWidget*>()) {
            if (!shown(w, s) || qobject_cast<plat::ListView*>(w))
                continue;
            const QVariant v = w->property("Text");
            if (v.isValid() && others.contains(v.toString()))
                fault(where, QStringLiteral("the card shows %1 (%2), not the row chosen (%3)")
                                 .arg(v.toString(), w->objectName(),
                                      chosen > 0 ? rows->itemText(chosen) : QStringLiteral("none")));
        }
    }

private slots:
    void initTestCase()
    {
        startMenus(
            [](TestFolder& folder) {
                QFile fill(QStringLiteral(FILLED_SQL));
                QVERIFY(fill.open(QIODevice::ReadOnly));
                folder.sql(QString::fromUtf8(fill.readAll()));
            },
            plat::vbYes);
        Datovia::DataAccess::setBusyTimeout(kHeldTimeoutMs);
    }
    void cleanupTestCase() { stopMenus(); }
    // Each case starts from a clean screen, whatever the last one left.
    void cleanup() { leaveClean(); }

    // One row for each entry of the menu, as the menu lists it; the rows
    // run in parts, each in its own time.
    void everyEntryUnderAHold_data()
    {
        QTest::addColumn<QString>("path");
        const QStringList entries = menuEntries();
        for (int i = 0; i < entries.size(); ++i)
            if (rowInPart(i))
                QTest::newRow(qPrintable(entries.at(i))) << entries.at(i);
        QVERIFY(entries.size() > 20);
    }
    void everyEntryUnderAHold()
    {
        QFETCH(QString, path);
        QAction* a = entry(path);
        QVERIFY(a);
        m_faults.clear();
        for (Step step : {Opening, ListTab, RowThenCard, New})
            heldStep(path, a, step);
        closeScreens();
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(u'\n')));
    }
};

BRONTESA_GUARDED_TEST_MAIN(TstMenuHolds)
#include "tst_menu_holds.moc"
