// The appearance of the cash book, the deposit receipt, the withdrawal
// certificate and the budget statement: the background over the screen
// and the toolbar picture over the button column, tiled or stretched as
// "Mode" says, and the controls scaled with the screen.
#include "functions/budget/BudgetModule.h"
#include "functions/budget/BudgetStatement.h"
#include "functions/cash/CashBook.h"
#include "functions/cash/CashModule.h"
#include "functions/cash/ReceiptScreen.h"

#include "platform/objects/Handles.h"
#include "platform/files/Settings.h"
#include "platform/testing/AppearanceSettings.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QImage>
#include <QTest>
#include <memory>

using namespace BRT2Funzioni;
using namespace plat::testing;

class TstAppearance : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;

    static QWidget* open(const QString& screen)
    {
        QVariant handle;
        if (screen == QLatin1String("LCassa"))
            LibroCassa().Main(handle);
        else if (screen == QLatin1String("RVersamento"))
            RicevutaV().Main(handle);
        else if (screen == QLatin1String("APrelievo"))
            AttPrev().Main(handle);
        else
            Bilancio().Main(handle);
        return plat::widgetFor(handle.toLongLong());
    }

private slots:
    void init() { m_folder = std::make_unique<TestFolder>(); }
    void cleanup()
    {
        resetCashBook();
        resetReceiptScreens();
        resetBudgetStatement();
        m_folder.reset();
    }

    void picturesAndScaling_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("tiled");
        QTest::addColumn<bool>("pictures");
        QTest::newRow("cash book, tiled") << "LCassa" << "True" << true << true;
        QTest::newRow("cash book, stretched") << "LCassa" << "False" << false << true;
        QTest::newRow("deposit, tiled") << "RVersamento" << "Vero" << true << true;
        QTest::newRow("deposit, no mode: stretched") << "RVersamento" << "" << false << true;
        QTest::newRow("withdrawal, tiled") << "APrelievo" << "1" << true << true;
        QTest::newRow("withdrawal, not a Boolean: stretched") << "APrelievo" << "forse" << false << true;
        QTest::newRow("budget, tiled") << "FBilancio" << "True" << true << true;
        QTest::newRow("budget, stretched") << "FBilancio" << "0" << false << true;
        QTest::newRow("budget, missing pictures") << "FBilancio" << "True" << true << false;
    }
    void picturesAndScaling()
    {
        QFETCH(QString, screen);
        QFETCH(QString, mode);
        QFETCH(bool, tiled);
        QFETCH(bool, pictures);
        QVERIFY(saveAppearance(*m_folder, mode, pictures));
        QWidget* s = open(screen);
        QVERIFY(s);
        s->show();
        settle();
        const QRect before = control(s, "BtnChiudi")->geometry();
        s->resize(s->width() * 3 / 2, s->height() * 3 / 2);
        settle();
        // Scaled from the size at load.
        const QRect after = control(s, "BtnChiudi")->geometry();
        QVERIFY2(qAbs(after.width() - before.width() * 1.5) <= 2, qPrintable(QString::number(after.width())));
        QVERIFY2(qAbs(after.y() - before.y() * 1.5) <= 2, qPrintable(QString::number(after.y())));
        // Row 7 of a tile is its bottom half; near the top of a stretched
        // picture it is still the top half. The screen is seen just right
        // of its button column, the column below its title band.
        QWidget* column = control(s, "ToolBar");
        const QImage screenShot = s->grab().toImage();
        const QImage columnShot = column->grab().toImage();
        const QPoint onScreen(column->geometry().right() + 3, 7);
        const int band = control(s, "Picture4")->height();
        const QPoint onColumn(2, band + 17 - band % 10);
        if (!pictures) {
            QVERIFY(screenShot.pixelColor(onScreen) != kBackgroundTop);
            QVERIFY(screenShot.pixelColor(onScreen) != kBackgroundBottom);
            QVERIFY(columnShot.pixelColor(onColumn) != kToolbarBottom);
            return;
        }
        QCOMPARE(screenShot.pixelColor(onScreen), (tiled ? kBackgroundBottom : kBackgroundTop));
        QCOMPARE(columnShot.pixelColor(onColumn), (tiled ? kToolbarBottom : kToolbarTop));
    }
};

QTEST_MAIN(TstAppearance)
#include "tst_appearance.moc"
