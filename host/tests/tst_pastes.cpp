// A paste its box would cut or turn down is refused alike on every path a
// user has, as the host shows the screen: the box's own menu "Incolla"
// (opened by a right click), Ctrl+V and Shift+Insert. The message names
// the field and its length, the box keeps what it had, and "Salva" stores
// what the box shows, never a cut paste.
#include "HostScreens.h"

#include "base/registries/Modules.h"
#include "base/registries/Screens.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/system/ItalianApplication.h"
#include "platform/testing/Ui.h"
#include "tools/deadlines/Scadenzario.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

using namespace plat::testing;

namespace {

template <class T>
void offer(const char* progId)
{
    plat::registerClass(QString::fromLatin1(progId), [] { return new T; });
}

enum Path { Menu, CtrlV, ShiftInsert };

// The clipboard's text pasted into box the way given.
void paste(QWidget* box, Path path, const QString& clip)
{
    QApplication::clipboard()->setText(clip);
    if (path == Menu) {
        pickFromContextMenu(box, QStringLiteral("Incolla"));
    } else {
        // Into the box holding the focus as it is, or clicked into.
        auto holds = [box](QWidget* w) { return w && (w == box || box->isAncestorOf(w)); };
        if (!holds(QApplication::focusWidget()))
            focusByClick(box);
        QWidget* target = QApplication::focusWidget();
        QVERIFY(holds(target));
        if (path == CtrlV)
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
    }
    settle();
}

} // namespace

class TstPastes : public QObject, HostScreens {
    Q_OBJECT

    void said(const QString& field, const QString& length)
    {
        QCOMPARE(m_boxes->count(), 1);
        const plat::MsgBoxCall call = m_boxes->last();
        QVERIFY2(call.prompt.contains(QStringLiteral("\"%1\"").arg(field)), qPrintable(call.prompt));
        QVERIFY2(call.prompt.contains(length), qPrintable(call.prompt));
        QCOMPARE(call.icon(), int(plat::vbExclamation));
        QCOMPARE(call.title, QStringLiteral("Brontesa 2"));
    }

private slots:
    void initTestCase()
    {
        // The menus read as the user reads them.
        plat::runInItalian(*QCoreApplication::instance());
        offer<BRT2Base::Clienti>("BRT2Base.Clienti");
        offer<BRT2Strumenti::Scadenzario>("BRT2Strumenti.Scadenzario");
    }
    void init() { startHost(); }
    void cleanup() { closeHost([] { BRT2Base::resetScreens(); }); }

    // A customer's text box and its group's editable combo, bounded by
    // their columns: 300 letters refused, two that fit taken, the record
    // stored as shown.
    void longPasteIsRefused_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("stored");
        const QString code = QStringLiteral("select group_concat(codice) from clienti");
        const QString group = QStringLiteral("select group_concat(gruppo) from clienti");
        QTest::newRow("text box, menu") << int(Menu) << "Codice" << "Codice" << 15 << code;
        QTest::newRow("text box, Ctrl+V") << int(CtrlV) << "Codice" << "Codice" << 15 << code;
        QTest::newRow("group combo, menu") << int(Menu) << "TxtGruppo" << "Gruppo" << 255 << group;
        QTest::newRow("group combo, Ctrl+V") << int(CtrlV) << "TxtGruppo" << "Gruppo" << 255 << group;
        QTest::newRow("group combo, Shift+Insert") << int(ShiftInsert) << "TxtGruppo" << "Gruppo" << 255 << group;
    }
    void longPasteIsRefused()
    {
        QFETCH(int, path);
        QFETCH(QString, box);
        QFETCH(QString, field);
        QFETCH(int, length);
        QFETCH(QString, stored);
        QWidget* screen = open(QStringLiteral("BRT2Base.Clienti"));
        QVERIFY(screen);
        press(screen, QStringLiteral("BtnNuovo"));
        typeIn(screen, QStringLiteral("Cognome"), QStringLiteral("Rossi"));
        QWidget* target = control(screen, box);
        typeIn(screen, box, QStringLiteral("AB1"));
        m_boxes->clear();
        paste(target, Path(path), QString(300, QLatin1Char('X')));
        said(field, QStringLiteral("al massimo %1 caratteri").arg(length));
        QCOMPARE(text(screen, box), QStringLiteral("AB1"));
        // One that fits is taken where the caret is.
        m_boxes->clear();
        focusByClick(target);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        paste(target, Path(path), QStringLiteral("CD"));
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(text(screen, box), QStringLiteral("AB1CD"));
        press(screen, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(sql(stored), QStringLiteral("AB1CD"));
    }

    // A deadline's date box turns down what is no date, and says so naming
    // the field and its length; a date pasted over the box's text is taken.
    void dateBoxPaste_data()
    {
        QTest::addColumn<int>("path");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("length");
        const QString tooLong = QStringLiteral("al massimo 10 caratteri");
        const QString form = QStringLiteral("ammette 10 caratteri come");
        QTest::newRow("300 letters, menu") << int(Menu) << QString(300, QLatin1Char('X')) << tooLong;
        QTest::newRow("300 letters, Ctrl+V") << int(CtrlV) << QString(300, QLatin1Char('X')) << tooLong;
        QTest::newRow("300 letters, Shift+Insert") << int(ShiftInsert) << QString(300, QLatin1Char('X')) << tooLong;
        QTest::newRow("a word, menu") << int(Menu) << QStringLiteral("domani") << form;
        QTest::newRow("a word, Ctrl+V") << int(CtrlV) << QStringLiteral("domani") << form;
    }
    void dateBoxPaste()
    {
        QFETCH(int, path);
        QFETCH(QString, clip);
        QFETCH(QString, length);
        QWidget* screen = open(QStringLiteral("BRT2Strumenti.Scadenzario"));
        QVERIFY(screen);
        press(screen, QStringLiteral("BtnNuovo"));
        typeIn(screen, QStringLiteral("RicCliente"), QStringLiteral("Rossi"));
        typeIn(screen, QStringLiteral("RicTDoc"), QStringLiteral("Fattura"));
        typeIn(screen, QStringLiteral("RicImporto"), QStringLiteral("10"));
        auto* date = control<DTPicker>(screen, QStringLiteral("RicScadenza"));
        const QString before = date->text();
        m_boxes->clear();
        paste(date, Path(path), clip);
        said(QStringLiteral("Scadenza"), length);
        QCOMPARE(date->text(), before);
        // A whole date over the whole text is taken.
        m_boxes->clear();
        focusByClick(date);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        paste(date, Path(path), QStringLiteral("14/01/2027"));
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(date->text(), QStringLiteral("14/01/2027"));
        press(screen, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(sql(QStringLiteral("select group_concat(Scadenza) from Scadenzario")), QStringLiteral("2027-01-14"));
    }
};

QTEST_MAIN(TstPastes)
#include "tst_pastes.moc"
