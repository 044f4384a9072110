/*
 * Checks the picture viewer dialog while it is really on screen: it should open centred at its
 * designed size, then take the size of its picture once painted. showAndWatch hands a callback to
 * a ModalDriver and calls Show; the callback measures the live dialog, forces two paints and
 * closes it, and the test methods compare the numbers returned in a Seen. The picture has to be
 * set before Show, since closing the viewer empties it.
 */
#include "platform/testing/DialogRecorder.h"
#include "platform/controls/PictureViewer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

using namespace plat;

namespace {

struct Seen {
    QSize designed;   // the size it opened at
    QPoint corner;    // its top left corner when opened
    QSize fitted;     // after a paint
    QPoint fittedCorner;
    QSize afterSecondPaint;
    QString title;
};

// Shows the viewer through the modal seam and records what it did.
Seen showAndWatch(PictureViewer& viewer)
{
    Seen seen;
    testing::ModalDriver modal;
    // The callback is registered before Show because the dialog exists to be measured only during
    // that call. It must also close the dialog, so that Show returns and seen is complete.
    modal.onNext([&](QWidget* d) {
        seen.designed = d->size();
        seen.corner = d->pos();
        seen.title = d->windowTitle();
        if (!QTest::qWaitForWindowExposed(d))
            qWarning("viewer not exposed");
        // repaint paints at once, where update would only queue it, so the size read on the next
        // line already reflects the paint.
        d->repaint();
        seen.fitted = d->size();
        seen.fittedCorner = d->pos();
        // A second paint must change nothing: fitting that added to the size each time would show
        // up here.
        d->repaint();
        seen.afterSecondPaint = d->size();
        d->close();
    });
    viewer.Show();
    return seen;
}

} // namespace

class TstPictureViewer : public QObject {
    Q_OBJECT
private slots:
    void outerSizeFollowsPicture_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::newRow("smaller than designed") << QSize(40, 30);
        QTest::newRow("wider") << QSize(640, 120);
        QTest::newRow("larger than the screen") << QSize(1400, 1000);
    }
    void outerSizeFollowsPicture()
    {
        QFETCH(QSize, picture);
        PictureViewer viewer;
        QImage p(picture, QImage::Format_RGB32);
        p.fill(Qt::red);
        viewer.Picture1()->setPicture(p);
        QCOMPARE(viewer.Picture1()->objectName(), QStringLiteral("Picture1"));
        // The picture control takes the new size at once, while the dialog around it waits for a
        // paint.
        QCOMPARE(viewer.Picture1()->size(), picture);
        QCOMPARE(viewer.Picture1()->pos(), QPoint(0, 0));

        const Seen seen = showAndWatch(viewer);
        QCOMPARE(seen.title, QStringLiteral("Visualizzatore immagini"));
        QCOMPARE(seen.designed, PictureViewer::kDesignedSize);
        // Centred on the screen at the designed size.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The two pixels of slack cover the integer halving of odd sizes and the rounding in
        // QRect::center.
        QVERIFY(qAbs(seen.corner.x() + seen.designed.width() / 2 - area.center().x()) <= 2);
        QVERIFY(qAbs(seen.corner.y() + seen.designed.height() / 2 - area.center().y()) <= 2);
        if (QByteArray(QTest::currentDataTag()) == "larger than the screen")
            QVERIFY(picture.width() > area.width() && picture.height() > area.height());
        // The inner area is the picture, nothing limits it; the corner stays.
        QCOMPARE(seen.fitted, picture);
        QCOMPARE(seen.fittedCorner, seen.corner);
        QCOMPARE(seen.afterSecondPaint, picture);
    }

    // Closing empties the viewer: the next picture opens again at the
    // designed size and then fits itself.
    void twoPreviewsInARow()
    {
        PictureViewer viewer;
        QImage first(500, 400, QImage::Format_RGB32);
        first.fill(Qt::blue);
        viewer.Picture1()->setPicture(first);
        QCOMPARE(showAndWatch(viewer).fitted, QSize(500, 400));
        // The same viewer object is shown twice, so size and picture must both be reset by
        // closing, or the second run would open at 500 by 400.
        QCOMPARE(viewer.size(), PictureViewer::kDesignedSize);
        QVERIFY(viewer.Picture1()->picture().isNull());

        QImage second(80, 60, QImage::Format_RGB32);
        second.fill(Qt::green);
        viewer.Picture1()->setPicture(second);
        const Seen seen = showAndWatch(viewer);
        QCOMPARE(seen.designed, PictureViewer::kDesignedSize);
        QCOMPARE(seen.fitted, QSize(80, 60));
    }

    void fixedDialog()
    {
        PictureViewer viewer;
        QCOMPARE(viewer.objectName(), QStringLiteral("VImg"));
        const auto flags = viewer.windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        // Equal minimum and maximum sizes leave the user nothing to resize.
        QCOMPARE(viewer.minimumSize(), viewer.maximumSize());
    }
};

QTEST_MAIN(TstPictureViewer)
#include "tst_pictureviewer.moc"
