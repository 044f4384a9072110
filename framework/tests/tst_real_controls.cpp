// The framework's operations over a screen built of the platform's own
// controls.
#include "framework/app/Application.h"
#include "framework/stretch/FormStretch.h"

#include "platform/controls/Controls.h"
#include "platform/files/Settings.h"
#include "platform/testing/TestFolder.h"

#include <QApplication>
#include <QTest>

using Datovia::Application;
using Datovia::FormStretch;

namespace {

// Scaling, shading, clearing and locking are tried on one small form holding several kinds of the
// platform's controls, six of them inside a frame. The constructor fixes the geometry, texts and
// states from which the tests' expected numbers start. Every test builds its own form, runs the
// framework's operation on it and reads the controls back, so a form changed by one test is not
// seen by the next.
struct Screen {
    QWidget form;
    FCommand* btnNuovo = new FCommand("Nuovo...", &form);
    FCommand* command1 = new FCommand("Applica", &form);
    FFrame* frame = new FFrame(&form);
    FText* txtCodice = new FText(frame);
    TextBox* text1 = new TextBox(frame);
    FCheck* check = new FCheck(frame);
    FOption* option = new FOption(frame);
    ComboBox* combo = new ComboBox(frame);
    FCombo* flatCombo = new FCombo(frame);

    Screen()
    {
        form.resize(400, 300);
        btnNuovo->setGeometry(8, 28, 113, 33);
        command1->setGeometry(8, 68, 113, 33);
        btnNuovo->setToolBar(true);
        frame->setGeometry(150, 10, 240, 280);
        txtCodice->setGeometry(10, 20, 100, 19);
        text1->setGeometry(10, 50, 100, 19);
        check->setGeometry(10, 80, 100, 17);
        option->setGeometry(10, 100, 100, 17);
        combo->setGeometry(10, 130, 100, 21);
        flatCombo->setGeometry(10, 160, 100, 21);
        txtCodice->setText("CL00001");
        text1->setText("Rossi");
        check->setValue(1);
        option->setValue(true);
        combo->addItems({"Privati", "Aziende"});
        combo->setCurrentIndex(1);
        flatCombo->addItems({"A", "B"});
        flatCombo->setCurrentIndex(1);
    }
};

} // namespace

class TstRealControls : public QObject {
    Q_OBJECT
private slots:
    void scalingReachesControlsInFrames()
    {
        Screen s;
        FormStretch fs;
        // Start runs while the form is still 400 x 300, so the later 800 x 600 means a factor of 2
        // each way: the button's 8, 28, 113, 33 become 16, 56, 226, 66.
        fs.Start(&s.form);
        s.form.resize(800, 600);
        fs.Resize(&s.form);
        QCOMPARE(s.btnNuovo->geometry(), QRect(16, 56, 226, 66));
        QCOMPARE(s.frame->geometry(), QRect(300, 20, 480, 560));
        // A control in the frame has coordinates relative to the frame, so its own 10, 20 simply
        // doubles to 20, 40; the frame's move is not added.
        QCOMPARE(s.txtCodice->geometry(), QRect(20, 40, 200, 38));
        QCOMPARE(s.flatCombo->pos(), QPoint(20, 320));
        QCOMPARE(s.flatCombo->width(), 200);
        // At 96 dots an inch 16 points are 21.33 pixels; held as 21 whole pixels they read back as
        // 21 x 72 / 96 = 15.75 points.
        QCOMPARE(s.txtCodice->font().pointSizeF(), 15.75); // 8.25 -> 8 x 2 -> 21 pixels
    }

    void shading()
    {
        plat::testing::TestFolder folder;
        plat::SaveSetting(plat::kAppName, "Generale", "ToolShadow", "1");
        plat::SaveSetting(plat::kAppName, "Generale", "AppShadow", "2");
        Screen s;
        FormStretch().PaintAllTransparent(&s.form);
        // The button marked as toolbar follows ToolShadow, where 1 gives 30; command1 is not
        // marked and follows AppShadow, where 2 gives 0.
        QCOMPARE(s.btnNuovo->light(), 30);
        QCOMPARE(s.command1->light(), 0);
        QCOMPARE(s.txtCodice->light(), 30); // no ToolBar: the toolbar value
        QCOMPARE(s.flatCombo->light(), 30);
        QCOMPARE(s.btnNuovo->transparentPaints(), 1);
        QCOMPARE(s.frame->transparentPaints(), 1);
        QCOMPARE(s.txtCodice->transparentPaints(), 1);
    }

    void clearAndLock()
    {
        Screen s;
        Application app;
        app.ClearText(&s.form);
        QCOMPARE(s.txtCodice->text(), QString());
        QCOMPARE(s.text1->text(), QString());
        QCOMPARE(s.check->value(), 0);
        QVERIFY(!s.option->isChecked());
        // Clearing resets texts, check and option, but both combos stay on index 1.
        QCOMPARE(s.combo->currentText(), QStringLiteral("Aziende"));
        QCOMPARE(s.flatCombo->currentIndex(), 1);

        app.LockText(&s.form, true);
        QVERIFY(s.txtCodice->isLocked());
        // A locked text box stays enabled; combo, check and option are disabled instead, and the
        // flat combo is left as it was.
        QVERIFY(s.txtCodice->isEnabled());
        QVERIFY(s.text1->isLocked());
        QVERIFY(!s.combo->isEnabled());
        QVERIFY(!s.check->isEnabled());
        QVERIFY(!s.option->isEnabled());
        QVERIFY(s.flatCombo->isEnabled());
        app.LockText(&s.form, false);
        QVERIFY(!s.txtCodice->isLocked());
        QVERIFY(!s.text1->isLocked());
        QVERIFY(s.combo->isEnabled());
        QVERIFY(s.check->isEnabled());
        QVERIFY(s.option->isEnabled());
    }
};

QTEST_MAIN(TstRealControls)
#include "tst_real_controls.moc"
