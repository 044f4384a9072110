// The bare floor of a PDF in a program that does nothing else: the items
// a floor wrote (bench/FloorDump.h) painted by QPdfWriter, each font set
// where it changes and measured once, each text at its place by its
// font's ascent. Prints the milliseconds of the painting (the file is read
// off the clock, a page at a time) and the size of the PDF written.
// Arguments: the items' file, the PDF to write.
#include "bench/FloorDump.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "pdf_minimal ITEMS PDF\n");
        return 2;
    }
    bench::floor::keepHeapTop();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QDataStream in(&file);
    QPageLayout layout;
    if (!bench::floor::readSheet(in, &layout))
        return 1;
    const QString pdf = QString::fromLocal8Bit(argv[2]);
    qint64 ns = 0;
    QElapsedTimer clock;
    clock.start();
    {
        QPdfWriter writer(pdf);
        writer.setPageLayout(layout);
        QPainter painter(&writer);
        const double unit = writer.logicalDpiX() / 1440.0;
        ns += clock.nsecsElapsed();
        QList<QFont> fonts;
        QList<double> ascents;
        bench::floor::PainterState state;
        bool first = true;
        for (bool more = true; more;) {
            // A batch of pages read off the clock, then painted on it.
            QList<QList<bench::floor::Item>> batch;
            QList<bench::floor::Item> items;
            while (batch.size() < bench::floor::kBatchPages && (more = bench::floor::readPage(in, items, fonts)))
                batch.append(items);
            while (ascents.size() < fonts.size())
                ascents.append(QFontMetricsF(fonts[ascents.size()], &writer).ascent());
            clock.restart();
            for (const auto& page : std::as_const(batch)) {
                if (!first)
                    writer.newPage();
                first = false;
                for (const bench::floor::Item& item : page)
                    bench::floor::paint(painter, item, unit, fonts, ascents, state);
            }
            ns += clock.nsecsElapsed();
        }
        clock.restart();
    }
    ns += clock.nsecsElapsed();
    std::printf("%.1f %lld\n", ns / 1e6, QFileInfo(pdf).size());
    return 0;
}
