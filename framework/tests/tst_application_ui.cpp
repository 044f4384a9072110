#include "framework/app/Application.h"
#include "framework/access/DbRecordset.h"

#include "platform/controls/ListView.h"
#include "platform/files/ProgramFolder.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/Settings.h"
#include "platform/testing/TestFolder.h"

#include <QAction>
#include <QApplication>
#include <QShortcut>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using Datovia::Application;

// An "FText" whose text cannot be set (tst_application_ui_refusing.cpp).
QLineEdit* makeRefusingFText(QWidget* parent);

// Stand-ins for the controls, told apart by their bare class names.
namespace {

// Text and Locked lead to QLineEdit's own text and read-only flag, so a test can check with the
// plain Qt calls what was set through the properties. The anonymous namespace lets the refusing
// file have another class of this same name.
class FText : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
    Q_PROPERTY(bool Locked READ isReadOnly WRITE setReadOnly)
public:
    using QLineEdit::QLineEdit;
};

// Unlike FText it adds no property: only what QLineEdit declares itself, such as text and
// readOnly, is there to be set.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};

class FCheck : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(int Value READ value WRITE setValue)
public:
    using QCheckBox::QCheckBox;
    int value() const { return isChecked() ? 1 : 0; }
    // Any number but 0 checks the box, so after setValue(-1) value() gives 1.
    void setValue(int v) { setChecked(v != 0); }
};

// Qt will not uncheck the checked button of an auto-exclusive set with two or more members.
// setValue(0) works on a button that is alone under its parent, as in Card.
class FOption : public QRadioButton {
    Q_OBJECT
    Q_PROPERTY(int Value READ value WRITE setValue)
public:
    using QRadioButton::QRadioButton;
    int value() const { return isChecked() ? 1 : 0; }
    void setValue(int v) { setChecked(v != 0); }
};

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

// Differs from ComboBox in nothing but its name, which is enough for LockText to treat the two
// differently.
class FCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

// A window that records the F1 presses it gets and the help page stored
// at that moment.
class HostWindow : public QWidget {
public:
    // One entry for each F1 press, so the length of the list also tells how often the key arrived.
    QStringList pagesAtF1;

protected:
    // The setting has to be read inside the handler, since ShowHelp has stored another page by the
    // time it returns.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() == Qt::Key_F1)
            pagesAtF1 << plat::GetSetting(plat::kAppName, "Generale", "HelpFile");
        else
            QWidget::keyPressEvent(e);
    }
};

// The fallback text tells a key that is missing from one stored with an empty value.
QString moduleKey(const QString& key)
{
    return plat::GetSetting(plat::kAppName, "Moduli", key, "<assente>");
}

// A form with one control of each kind, all in a state that clearing or locking would visibly
// change.
struct Card {
    // Parent of the controls, directly or through the frame, and so their owner: the pointers
    // below are valid as long as the card lives.
    QWidget form;
    FText* text;
    TextBox* box;
    FCheck* check;
    FOption* option;
    ComboBox* combo;
    FCombo* flatCombo;
    FText* inFrame;

    Card()
    {
        text = new FText(&form);
        text->setText("CL00001");
        box = new TextBox(&form);
        box->setText("Rossi");
        check = new FCheck(&form);
        check->setChecked(true);
        // Keep this the only radio button directly under the form: with a second one Qt would
        // refuse a plain setChecked(false) on it.
        option = new FOption(&form);
        option->setChecked(true);
        combo = new ComboBox(&form);
        combo->addItems({"Privati", "Aziende"});
        // addItems leaves index 0 selected, so index 1 tells an untouched combo from one that was
        // reset to 0 or to -1.
        combo->setCurrentIndex(1);
        flatCombo = new FCombo(&form);
        flatCombo->addItems({"A", "B"});
        flatCombo->setCurrentIndex(1);
        // The text in the frame is a grandchild of the form, so a walk over the direct children
        // alone would miss it.
        auto* frame = new QFrame(&form);
        inFrame = new FText(frame);
        inFrame->setText("nel riquadro");
    }
};

} // namespace

// Each private slot is a test that QtTest runs by itself; a slot ending in _data fills the table
// of rows for the test of the same name.
class TstApplicationUi : public QObject {
    Q_OBJECT
private slots:
    void addComponentNumbersModules()
    {
        plat::testing::TestFolder folder;
        Application app;
        app.AddComponent("Clienti", "BRT2Base", "Anagrafica clienti");
        QCOMPARE(moduleKey("Count"), QStringLiteral("1"));
        QCOMPARE(moduleKey("1Name"), QStringLiteral("Clienti"));
        QCOMPARE(moduleKey("1DLL"), QStringLiteral("BRT2Base"));
        QCOMPARE(moduleKey("1Menu"), QStringLiteral("Anagrafica clienti"));
        // No test for duplicates: the same module gets a second number.
        app.AddComponent("Clienti", "BRT2Base", "Anagrafica clienti");
        QCOMPARE(moduleKey("Count"), QStringLiteral("2"));
        QCOMPARE(moduleKey("2Name"), QStringLiteral("Clienti"));
        // Numbers start at 1, so no key may be written for module 0.
        QCOMPARE(moduleKey("0Name"), QStringLiteral("<assente>"));
    }

    void addComponentWithCountNotANumber()
    {
        plat::testing::TestFolder folder;
        plat::SaveSetting(plat::kAppName, "Moduli", "Count", "tre");
        try {
            Application().AddComponent("Clienti", "BRT2Base", "Clienti");
            QFAIL("a Count that is no number must fail");
        } catch (const plat::RuntimeError& e) {
            QCOMPARE(e.number(), int(plat::ErrTypeMismatch));
        }
        // The error has to come before the first write: Count keeps its text, and no key appears
        // under a number made from it or under 1.
        QCOMPARE(moduleKey("Count"), QStringLiteral("tre"));
        QCOMPARE(moduleKey("treName"), QStringLiteral("<assente>"));
        QCOMPARE(moduleKey("1Name"), QStringLiteral("<assente>"));
    }

    void componentList_data()
    {
        QTest::addColumn<QStringList>("setup"); // "key=value" in "Moduli"
        QTest::addColumn<QList<QStringList>>("records");
        // The list opens with a record of NULLs even when there are modules, so two modules give
        // three records and none gives one.
        const QStringList nulls{"NULL", "NULL", "NULL"};
        QTest::newRow("no modules") << QStringList() << QList<QStringList>{nulls};
        QTest::newRow("two modules")
            << QStringList{"+Clienti|BRT2Base|Anagrafica clienti", "+TNazioni|TabelleBRT2|Nazioni"}
            << QList<QStringList>{nulls, {"Clienti", "BRT2Base", "Anagrafica clienti"}, {"TNazioni", "TabelleBRT2", "Nazioni"}};
        // A count that names a module without keys (a list edited by hand).
        QTest::newRow("missing keys") << QStringList{"+Clienti|BRT2Base|Clienti", "Count=3", "3Menu=Terzo"}
                                      << QList<QStringList>{nulls, {"Clienti", "BRT2Base", "Clienti"}, nulls,
                                                            {"NULL", "NULL", "Terzo"}};
    }
    void componentList()
    {
        QFETCH(QStringList, setup);
        QFETCH(QList<QStringList>, records);
        plat::testing::TestFolder folder;
        Application app;
        // A step with a plus goes through AddComponent; any other is written to the settings as it
        // stands. In "missing keys" the first step leaves Count at 1, then Count=3 announces two
        // more modules: the second has no key and reads as NULLs, the third has just its Menu.
        for (const QString& step : setup) {
            if (step.startsWith('+')) {
                const QStringList parts = step.mid(1).split('|');
                app.AddComponent(parts.at(0), parts.at(1), parts.at(2));
            } else {
                // The second section runs to the end of the step, so a value may itself contain an
                // equals sign.
                plat::SaveSetting(plat::kAppName, "Moduli", step.section('=', 0, 0), step.section('=', 1));
            }
        }
        Datovia::DbRecordset list;
        app.GetComponentList(list);
        QCOMPARE(int(list.FieldsCount()), 3);
        QCOMPARE(list.GetFieldName(0), QStringLiteral("Name"));
        QCOMPARE(list.GetFieldName(1), QStringLiteral("DLL"));
        QCOMPARE(list.GetFieldName(2), QStringLiteral("Menu"));
        // A wrong count ends the test here, before the loop asks for records that do not exist.
        QCOMPARE(int(list.RecordsCount()), records.size());
        for (int r = 0; r < records.size(); ++r) {
            const QStringList row{list.GetFieldValue(r, "Name"), list.GetFieldValue(r, "DLL"),
                                  list.GetFieldValue(r, "Menu")};
            QCOMPARE(row, records.at(r));
        }
    }

    void componentListWithCountNotANumber()
    {
        plat::testing::TestFolder folder;
        plat::SaveSetting(plat::kAppName, "Moduli", "Count", "molti");
        // Declared outside the try so that what was filled in before the error can still be
        // examined.
        Datovia::DbRecordset list;
        try {
            Application().GetComponentList(list);
            QFAIL("a Count that is no number must fail");
        } catch (const plat::RuntimeError& e) {
            QCOMPARE(e.number(), int(plat::ErrTypeMismatch));
        }
        QCOMPARE(int(list.FieldsCount()), 3); // the fields come first
        QCOMPARE(int(list.RecordsCount()), 0);
    }

    void setHelpStoresThePage()
    {
        plat::testing::TestFolder folder;
        Application app;
        app.SetHelp(Application::HelpAddress("AAssociazione"));
        // The second call replaces the first page. HelpAddress puts the help file's address before
        // the bare name and .htm after it: AClienti ends as ::/AClienti.htm.
        app.SetHelp(Application::HelpAddress("AClienti"));
        QCOMPARE(plat::GetSetting(plat::kAppName, "Generale", "HelpFile"),
                 QStringLiteral("mk:@MSITStore:") + plat::programFolder() + QStringLiteral("\\Guida\\Guida.chm::/AClienti.htm"));
    }

    void showHelpPressesF1AndLeavesTheFixedPage()
    {
        plat::testing::TestFolder folder;
        HostWindow host;
        auto* edit = new QLineEdit(&host); // the key reaches the window through its focus widget
        host.show();
        QApplication::setActiveWindow(&host);
        edit->setFocus();
        // Activation comes from the window system some time after show(), and the press needs an
        // active window with a focus widget, so the test waits before asking for help.
        QVERIFY(QTest::qWaitForWindowActive(&host));

        Application().ShowHelp(QStringLiteral("mk:@MSITStore:/opt/brontesa\\Guida\\Guida.chm::/Fatture.htm"));
        // The host saw the page passed in while it handled the key...
        QCOMPARE(host.pagesAtF1,
                 QStringList{QStringLiteral("mk:@MSITStore:/opt/brontesa\\Guida\\Guida.chm::/Fatture.htm")});
        // ...and afterwards the fixed page is stored.
        QCOMPARE(plat::GetSetting(plat::kAppName, "Generale", "HelpFile"),
                 QStringLiteral("ms-its:C:\\WINNT\\Help\\concepts.chm::/where_nw.htm"));
    }

    void showHelpReachesAnF1Action_data()
    {
        QTest::addColumn<bool>("action");
        QTest::newRow("menu action") << true;
        QTest::newRow("shortcut") << false;
    }
    // Qt delivers F1 to an action or a shortcut without calling the window's keyPressEvent, so
    // this covers a way the HostWindow test does not.
    void showHelpReachesAnF1Action()
    {
        QFETCH(bool, action);
        plat::testing::TestFolder folder;
        QWidget host;
        QStringList pages;
        // Runs while the key is being handled, which is the one moment when the setting still
        // holds the page passed to ShowHelp.
        const auto open = [&] { pages << plat::GetSetting(plat::kAppName, "Generale", "HelpFile"); };
        if (action) {
            auto* help = new QAction("Guida", &host);
            help->setShortcut(Qt::Key_F1);
            host.addAction(help);
            connect(help, &QAction::triggered, &host, open);
        } else {
            connect(new QShortcut(Qt::Key_F1, &host), &QShortcut::activated, &host, open);
        }
        host.show();
        QApplication::setActiveWindow(&host);
        QVERIFY(QTest::qWaitForWindowActive(&host));
        Application().ShowHelp(QStringLiteral("pagina"));
        // Exactly one entry: the press fired once, and the page was stored as given although it is
        // no real help address.
        QCOMPARE(pages, QStringList{"pagina"});
    }

    void showHelpWithoutAWindow()
    {
        plat::testing::TestFolder folder;
        // Nobody receives the key here, yet the fixed page must be stored just as when a window
        // answers.
        Application().ShowHelp(QStringLiteral("qualsiasi"));
        QCOMPARE(plat::GetSetting(plat::kAppName, "Generale", "HelpFile"),
                 QStringLiteral("ms-its:C:\\WINNT\\Help\\concepts.chm::/where_nw.htm"));
    }

    void splitHelpAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("page");
        // Both prefixes are accepted. The file part comes out with forward slashes, and the page
        // is what follows the ::/ mark.
        QTest::newRow("screen page") << "mk:@MSITStore:/opt/b2\\Guida\\Guida.chm::/AClienti.htm" << true
                                     << "/opt/b2/Guida/Guida.chm" << "AClienti.htm";
        QTest::newRow("fixed page") << "ms-its:C:\\WINNT\\Help\\concepts.chm::/where_nw.htm" << true
                                    << "C:/WINNT/Help/concepts.chm" << "where_nw.htm";
        QTest::newRow("no page") << "mk:@MSITStore:/opt/b2\\Guida\\Guida.chm" << false << "" << "";
        QTest::newRow("other text") << "http://example.org/" << false << "" << "";
    }
    void splitHelpAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, ok);
        QFETCH(QString, file);
        QFETCH(QString, page);
        QString f, p;
        QCOMPARE(Application::SplitHelpAddress(address, f, p), ok);
        // For a refused address the test looks at the return value alone; the empty file and page
        // columns of those rows are not compared.
        if (ok) {
            QCOMPARE(f, file);
            QCOMPARE(p, page);
        }
    }

    void flatListViewToggles()
    {
        plat::ListView list;
        // Compared with the state found at the start, so the test holds whether headers begin flat
        // or raised.
        const bool before = list.flatHeaders();
        Application app;
        app.FlatListView(&list);
        QCOMPARE(list.flatHeaders(), !before);
        app.FlatListView(&list);
        QCOMPARE(list.flatHeaders(), before);
    }

    void flatListViewOnOtherArguments()
    {
        Application app;
        QLineEdit notAList;
        app.FlatListView(&notAList); // no header: nothing happens
        // Setting an undeclared property on a QObject would create a dynamic one, so an invalid
        // value shows that none was set.
        QVERIFY(!notAList.property("FlatHeaders").isValid());
        QObject noWindow;
        // An object that is no widget, or no object at all, is an error, whereas a widget without
        // a header is passed over in silence.
        QVERIFY_THROWS_EXCEPTION(plat::RuntimeError, app.FlatListView(&noWindow));
        QVERIFY_THROWS_EXCEPTION(plat::RuntimeError, app.FlatListView(nullptr));
    }

    void clearTextEmptiesTextsAndChecksOnly()
    {
        Card card;
        Application().ClearText(&card.form);
        QCOMPARE(card.text->text(), QString());
        QCOMPARE(card.box->text(), QString());
        QCOMPARE(card.inFrame->text(), QString());
        QVERIFY(!card.check->isChecked());
        QVERIFY(!card.option->isChecked());
        // Combos keep their choice: only texts, check boxes and option buttons are emptied.
        QCOMPARE(card.combo->currentIndex(), 1);
        QCOMPARE(card.combo->currentText(), QStringLiteral("Aziende"));
        QCOMPARE(card.flatCombo->currentIndex(), 1);
    }

    void clearTextStopsAtARefusingControl()
    {
        QWidget form;
        // The order of creation matters, because Qt keeps children in that order and the checks
        // below expect the walk to meet first, refusing, then last.
        auto* first = new FText(&form);
        first->setText("uno");
        // Its Text property has no setter, so ClearText cannot empty it, while the test can still
        // fill it through QLineEdit's own setText.
        QLineEdit* refusing = makeRefusingFText(&form);
        refusing->setText("due");
        auto* last = new FText(&form);
        last->setText("tre");
        QVERIFY_THROWS_EXCEPTION(plat::RuntimeError, Application().ClearText(&form));
        // The walk stops there: the controls before it are already empty.
        QCOMPARE(first->text(), QString());
        QCOMPARE(refusing->text(), QStringLiteral("due"));
        QCOMPARE(last->text(), QStringLiteral("tre"));
    }

    void lockTextBrowseThenEdit()
    {
        Card card;
        Application app;
        // Text controls become read-only, which still lets the user select and copy; the others
        // have no such state and are disabled.
        app.LockText(&card.form, true);
        QVERIFY(card.text->isReadOnly());
        QVERIFY(card.text->isEnabled()); // locked, still enabled
        QVERIFY(card.box->isReadOnly());
        QVERIFY(card.inFrame->isReadOnly());
        QVERIFY(!card.combo->isEnabled());
        QVERIFY(!card.check->isEnabled());
        QVERIFY(!card.option->isEnabled());
        QVERIFY(card.flatCombo->isEnabled()); // the flat combo is left alone

        // Turned off by hand so that unlocking can show it leaves the flat combo alone; had it
        // stayed enabled, the last check could not tell.
        card.flatCombo->setEnabled(false);
        app.LockText(&card.form, false);
        QVERIFY(!card.text->isReadOnly());
        QVERIFY(!card.box->isReadOnly());
        QVERIFY(card.combo->isEnabled());
        QVERIFY(card.check->isEnabled());
        QVERIFY(card.option->isEnabled());
        QVERIFY(!card.flatCombo->isEnabled());
    }
};

// Widgets need a QApplication, which this macro creates. The moc include after it is required
// because the Q_OBJECT classes are declared in this source file.
QTEST_MAIN(TstApplicationUi)
#include "tst_application_ui.moc"
