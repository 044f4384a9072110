/*
 * Checks a drawable box, a plain image widget and the picture loader by drawing or loading
 * something small and reading back pixels, sizes or error numbers. Pictures are solid colour
 * blocks made on the spot, so a single pixel tells whether picture, ground or drawing is showing.
 * Each test builds its own widgets and temporary folders, so none depends on another having run.
 * Only the on-screen test needs an exposed window; the others work on widgets that are never
 * shown.
 */
#include "platform/controls/PictureBox.h"
#include "platform/core/RuntimeError.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace plat;

namespace {

// The fill is required: a QImage built from a size starts with undefined pixels.
QImage filled(int w, int h, const QColor& color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace

class TstPictureBox : public QObject {
    Q_OBJECT
private slots:
    void classNames()
    {
        PictureBox box;
        Image image;
        QCOMPARE(QByteArray(box.metaObject()->className()), QByteArray("PictureBox"));
        QCOMPARE(QByteArray(image.metaObject()->className()), QByteArray("Image"));
        // setProperty returns true only for a property the class declares; an unknown name would
        // be stored as a dynamic property and return false.
        QVERIFY(box.setProperty("AutoSize", true));
        QCOMPARE(box.property("ScaleMode").toInt(), int(vbPixels));
    }

    void psetAndClsKeepThePicture()
    {
        PictureBox box;
        box.resize(50, 20);
        box.setPicture(filled(10, 10, Qt::yellow));
        // The picture covers only 0 to 9 on each axis, so this point falls on bare ground and the
        // next one on the picture. After cls the first must read white again and the second
        // yellow.
        box.pset(47, 17, Qt::black);
        box.pset(3, 3, Qt::red);
        QCOMPARE(box.point(47, 17), QColor(Qt::black));
        QCOMPARE(box.point(3, 3), QColor(Qt::red));
        QCOMPARE(box.point(46, 17), QColor(Qt::white));
        // The current position follows the last point drawn, here x = 3, until cls puts it back to
        // the origin.
        QCOMPARE(box.currentX(), 3.0);
        box.cls();
        QCOMPARE(box.point(47, 17), QColor(Qt::white));
        QCOMPARE(box.point(3, 3), QColor(Qt::yellow));
        QCOMPARE(box.currentX(), 0.0);
        QCOMPARE(box.currentY(), 0.0);
    }

    // On screen the box shows what it holds, its ground, picture and
    // drawing, also where only part of it is drawn again; a translucent
    // ground too.
    void shownAsItHolds()
    {
        for (const QColor ground : {QColor(Qt::white), QColor(0, 0, 255, 128)}) {
            QWidget window;
            window.resize(80, 60);
            auto* box = new PictureBox(&window);
            box->setGeometry(10, 10, 60, 40);
            box->setProperty("BackColor", ground);
            box->setPicture(filled(20, 20, Qt::yellow));
            box->line(0, 30, 59, 30, Qt::red);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Pending paint events must run first, or the grab would show the window before its
            // latest update. The crop and the common format let the result be compared with the
            // rendered reference.
            const auto onScreen = [&] {
                QCoreApplication::processEvents();
                return window.screen()->grabWindow(window.winId()).toImage().copy(box->geometry())
                    .convertToFormat(QImage::Format_RGB32);
            };
            // The reference: grab renders the widgets afresh and in full, without reading the
            // screen.
            const QImage whole = window.grab().toImage().copy(box->geometry()).convertToFormat(QImage::Format_RGB32);
            QCOMPARE(onScreen(), whole);
            box->pset(5, 35, Qt::green);
            // The region spans x 0 to 29 and y 25 to 39, so it holds the new green point but only
            // the left half of the red line. A partial repaint that misplaced or dropped anything
            // would differ from the full rendering.
            box->update(QRect(0, 25, 30, 15));
            const QImage after = onScreen();
            QCOMPARE(after, window.grab().toImage().copy(box->geometry()).convertToFormat(QImage::Format_RGB32));
            QCOMPARE(after.pixelColor(5, 35), QColor(Qt::green));
            // With a translucent ground the window behind shows through, so the box's own image
            // matches the screen only when the ground is opaque.
            if (ground.alpha() == 255)
                QCOMPARE(after, box->image().convertToFormat(QImage::Format_RGB32));
        }
    }

    void drawingSurvivesAResize()
    {
        PictureBox box;
        box.resize(30, 30);
        box.line(0, 5, 29, 5, Qt::blue);
        box.resize(60, 40);
        // This point lies outside the former 30 by 30 area, so it shows that the drawing surface
        // grew, while the blue line shows that the old content was carried over.
        box.pset(55, 35, Qt::green);
        QCOMPARE(box.point(10, 5), QColor(Qt::blue));
        QCOMPARE(box.point(55, 35), QColor(Qt::green));
    }

    void scaleUnits_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("width");
        QTest::newRow("pixels") << int(vbPixels) << 120.0;
        // At 96 pixels and 1440 twips to the inch a pixel is 15 twips, so 120 pixels give 1800; in
        // centimetres the same width is 3.175.
        QTest::newRow("twips") << int(vbTwips) << 1800.0;
        QTest::newRow("centimetres") << int(vbCentimeters) << 120 * 2.54 / 96;
    }
    void scaleUnits()
    {
        QFETCH(int, mode);
        QFETCH(double, width);
        PictureBox box;
        box.resize(120, 60);
        box.setScaleMode(mode);
        QVERIFY(qAbs(box.scaleWidth() - width) < 1e-9);
        // The middle of the box in its own units is its middle pixel.
        box.pset(box.scaleWidth() / 2, box.scaleHeight() / 2, Qt::red);
        // In twips, for example, the middle is 900 across, and 900 / 15 is pixel 60.
        QCOMPARE(box.image().pixelColor(60, 30), QColor(Qt::red));
    }

    void autoSize()
    {
        PictureBox box;
        box.resize(200, 100);
        box.setPicture(filled(40, 30, Qt::blue));
        QCOMPARE(box.size(), QSize(200, 100));
        // Switching it on resizes the box at once to the picture it already holds, not just to the
        // next one set.
        box.setAutoSize(true);
        QCOMPARE(box.size(), QSize(40, 30));
        box.setPicture(filled(64, 16, Qt::blue));
        QCOMPARE(box.size(), QSize(64, 16));

        Image image;
        image.resize(10, 10);
        image.setPicture(filled(40, 30, Qt::blue));
        QCOMPARE(image.size(), QSize(40, 30));
        // Without stretch the widget takes its picture's size; with it, the size set by the caller
        // stays.
        image.setStretch(true);
        image.resize(100, 100);
        image.setPicture(filled(20, 20, Qt::red));
        QCOMPARE(image.size(), QSize(100, 100));
    }

    void printedText()
    {
        PictureBox box;
        box.resize(300, 100);
        const double h = box.textHeight();
        QVERIFY(h > 5);
        // The carriage return and line feed together count as one line break, hence two lines and
        // not three.
        QCOMPARE(box.textHeight(QStringLiteral("a\r\nb")), 2 * h);
        box.print(QStringLiteral("Prova"));
        QCOMPARE(box.currentY(), h);
        box.print(QStringLiteral("AB"), false);
        // The position equals the width of this text alone, so the earlier print must have
        // returned to the left edge as well as moved down a line.
        QCOMPARE(box.currentX(), box.textWidth(QStringLiteral("AB")));
        // Something dark was drawn in the first line.
        const QImage shown = box.image();
        bool ink = false;
        for (int x = 0; x < 40 && !ink; ++x)
            for (int y = 0; y < int(h) && !ink; ++y)
                ink = shown.pixelColor(x, y).lightness() < 128;
        QVERIFY(ink);
    }

    void loadPicture()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(filled(12, 8, Qt::red).save(good));
        const QString bad = dir.filePath(QStringLiteral("finto.jpg"));
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The name promises a JPEG but the content is text, so the failure has to come from
        // decoding, not from a missing file.
        f.write("non è un'immagine");
        f.close();

        QCOMPARE(LoadPicture(good).size(), QSize(12, 8));
        // A null path yields a null image instead of an error.
        QVERIFY(LoadPicture(QString()).isNull());
        try {
            LoadPicture(bad);
            QFAIL("no error");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), ErrInvalidPicture);
        }
        try {
            LoadPicture(dir.filePath(QStringLiteral("manca.bmp")));
            QFAIL("no error");
        } catch (const RuntimeError& e) {
            QCOMPARE(e.number(), int(ErrFileNotFound));
        }
        // A link the user made to a picture is the user's own.
        const QString link = dir.filePath(QStringLiteral("collegato.png"));
        QVERIFY(QFile::link(good, link));
        QCOMPARE(LoadPicture(link).size(), QSize(12, 8));
    }

    // A pipe another user put where a picture is read (a logo in a shared
    // folder), or a link to one: told by name, never waited on.
    void pictureNotAFileIsTold_data()
    {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("pipe") << false;
        QTest::newRow("link to a pipe") << true;
    }
    void pictureNotAFileIsTold()
    {
        QFETCH(bool, throughLink);
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("logo.png"));
        // Opening a pipe for reading normally blocks until a writer opens it, which is the wait
        // the loader must avoid.
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0660), 0);
        const QString named = throughLink ? dir.filePath(QStringLiteral("collegato.png")) : pipe;
        if (throughLink)
            QVERIFY(QFile::link(pipe, named));
        // A writer that ends any wait on the pipe, so that a wait fails
        // by the check below rather than holding the test.
        QProcess writer;
        // The pipe's path arrives as $0, and the shell opens it for writing after five seconds,
        // which would release a blocked reader.
        writer.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 5; : > \"$0\""), pipe});
        QElapsedTimer clock;
        clock.start();
        try {
            LoadPicture(named);
            QFAIL("no error");
        } catch (const RuntimeError& e) {
            // The message must carry the path the caller gave, so for a link it is the link's name
            // and not its target's.
            QVERIFY2(e.description().contains(named) && e.description().contains(QStringLiteral("non è un file")),
                     qPrintable(e.description()));
        }
        // The limit sits below the writer's five seconds: a load that waited would end only after
        // about 5000 ms and fail here.
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        // Left running, the shell would itself block on opening a pipe that nobody reads.
        writer.kill();
        writer.waitForFinished();
    }
};

QTEST_MAIN(TstPictureBox)
#include "tst_picturebox.moc"
