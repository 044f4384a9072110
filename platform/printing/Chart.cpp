#include "platform/printing/Chart.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/text/Italian.h"
#include "platform/work/LongWork.h"
#include "platform/printing/Printer.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/dialogs/OwnedWindow.h"
#include "platform/printing/ReportPreview.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/SafeFile.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QTimer>
#include <QToolTip>
#include <QValueAxis>
#include <QVBoxLayout>
#include <cmath>

namespace {

const QColor kPanel(180, 179, 175);
const QColor kBackEnd(0, 0, 64);

// The plot area's gradient ends in the back colour, softened so that the
// marks drawn over it stay readable.
QColor softened(const QColor& c, double share)
{
    return QColor::fromRgbF(1 - share * (1 - c.redF()), 1 - share * (1 - c.greenF()), 1 - share * (1 - c.blueF()));
}

} // namespace

TChart::TChart(QWidget* parent) : QWidget(parent)
{
    m_chart = new QChart;
    m_chart->legend()->hide();
    m_chart->setBackgroundBrush(kPanel);
    m_chart->setBackgroundPen(QPen(Qt::black, 1));
    m_chart->setBackgroundRoundness(0);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    QLinearGradient back(0, 0, 0, 1);
    back.setCoordinateMode(QGradient::ObjectMode);
    back.setColorAt(0, Qt::white);
    back.setColorAt(1, softened(kBackEnd, 0.3));
    m_chart->setPlotAreaBackgroundBrush(back);
    m_chart->setPlotAreaBackgroundVisible(true);
    m_chart->setLocalizeNumbers(true);
    m_chart->setLocale(plat::italian());
    m_chart->setAnimationOptions(QChart::NoAnimation);

    m_series = new QLineSeries;
    m_series->setColor(Qt::yellow);
    QPen pen(QColor(Qt::yellow).darker(115), 2);
    m_series->setPen(pen);
    m_series->setPointsVisible(true);
    m_series->setMarkerSize(7);
    // The marks are our own texts: Qt's point labels know neither the
    // Italian format nor the chart's edges.
    m_series->setPointLabelsVisible(false);
    m_chart->addSeries(m_series);

    m_axisX = new QCategoryAxis;
    m_axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_axisX->setGridLineVisible(false);
    m_axisX->setTruncateLabels(false);
    m_axisY = new QValueAxis;
    m_axisY->setLabelFormat(QStringLiteral("%.0f"));
    m_chart->addAxis(m_axisX, Qt::AlignBottom);
    m_chart->addAxis(m_axisY, Qt::AlignLeft);
    m_series->attachAxis(m_axisX);
    m_series->attachAxis(m_axisY);

    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("ChartView"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    m_marksFont = m_series->pointLabelsFont();
    // Every point tells its label and value under the mouse, a point
    // whose mark found no room among the others too.
    connect(m_series, &QXYSeries::hovered, this, [this](const QPointF& at, bool inside) {
        const qsizetype i = qRound64(at.x());
        if (!inside || i < 0 || i >= m_points.size())
            return QToolTip::hideText();
        QToolTip::showText(QCursor::pos(), pointTip(int(i)), m_view);
    });
    connect(m_chart, &QChart::plotAreaChanged, this, [this] { placeMarks(); });
    m_leftFont = m_axisY->labelsFont();
    m_bottomFont = m_axisX->labelsFont();
    m_legendFont = m_chart->legend()->font();
    refresh();
}

TChart::~TChart() = default;

void TChart::Clear()
{
    m_points.clear();
    invalidate();
}

void TChart::Add(double value, const QString& label, const QColor& colour)
{
    m_points.append({value, label, colour});
    invalidate();
}

void TChart::setPoints(QList<Point> points)
{
    plat::freeLater(std::exchange(m_points, std::move(points)));
    m_dirty = true;
    if (!isVisible())
        return invalidate();
    refresh();
    if (QGraphicsLayout* layout = m_chart->layout())
        layout->activate();
    placeMarks();
}

QList<TChart::Point> TChart::takePoints()
{
    QList<Point> points = std::exchange(m_points, {});
    invalidate();
    return points;
}

void TChart::setMarksVisible(bool visible)
{
    m_marks = visible;
    placeMarks();
}

void TChart::setTitle(const QString& title)
{
    m_title = title;
    m_chart->setTitle(m_titleVisible ? title : QString());
}

void TChart::setTitleVisible(bool visible)
{
    m_titleVisible = visible;
    m_chart->setTitle(visible ? m_title : QString());
}

void TChart::setMarksFont(const QFont& font)
{
    m_marksFont = font;
    for (auto* item : m_markItems)
        item->setFont(font);
    placeMarks();
}

void TChart::setLeftAxisFont(const QFont& font)
{
    m_leftFont = font;
    m_axisY->setLabelsFont(font);
}

void TChart::setBottomAxisFont(const QFont& font)
{
    m_bottomFont = font;
    m_axisX->setLabelsFont(font);
    invalidate(); // how many labels fit depends on the font
}

void TChart::setLegendFont(const QFont& font)
{
    m_legendFont = font;
    m_chart->legend()->setFont(font);
}

void TChart::setPrintMargins(const QMarginsF& percent, bool proportional)
{
    m_printMargins = percent;
    m_proportional = proportional;
}

QChart* TChart::chart()
{
    refresh();
    return m_chart;
}

// A run adds its points one by one; the view is rebuilt once, after it,
// and a hidden chart only once it is shown (or asked about).
void TChart::invalidate()
{
    m_dirty = true;
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        if (m_dirty && isVisible())
            refresh();
    });
}

void TChart::refresh()
{
    m_dirty = false;
    const qsizetype n = m_points.size();
    // Every point while they are no more than the pixels across the plot;
    // beyond that, of each two pixels' share of them, the lowest and the
    // highest, which draw the same picture: the toolkit draws each point
    // of its own colour with work that grows as the square of their
    // number, and a chart of 100,000 customers froze the window (its
    // first paint of twice as many points still took over 100 ms).
    const qsizetype pairs = std::max(1, (width() - 60) / 2);
    const qsizetype share = n <= 2 * pairs ? 1 : (n + pairs - 1) / pairs;
    QList<QPointF> xy;
    QHash<int, QHash<QXYSeries::PointConfiguration, QVariant>> colours;
    // Read through a plain pointer: a million points are walked here.
    const Point* points = std::as_const(m_points).constData();
    const auto draw = [&](qsizetype i) {
        colours[int(xy.size())][QXYSeries::PointConfiguration::Color] = points[i].colour;
        xy.append(QPointF(double(i), points[i].value));
    };
    xy.reserve(2 * (n / share + 1));
    double low = 0, high = 0;
    for (qsizetype start = 0; start < n; start += share) {
        qsizetype lowest = start, highest = start;
        double lowValue = points[start].value, highValue = lowValue;
        for (qsizetype i = start + 1, end = std::min(n, start + share); i < end; ++i) {
            const double v = points[i].value;
            if (v < lowValue) {
                lowValue = v;
                lowest = i;
            }
            if (v > highValue) {
                highValue = v;
                highest = i;
            }
        }
        draw(std::min(lowest, highest));
        if (lowest != highest)
            draw(std::max(lowest, highest));
        low = std::min(low, lowValue);
        high = std::max(high, highValue);
    }
    // The series is laid out anew at each change of an axis: emptied
    // first, it takes its points once the axes are set.
    m_series->clearPointsConfiguration();
    m_series->clear();

    // Every label when they fit side by side; else slanted, which takes
    // a line's height each; else every k-th. A category axis wants its
    // labels unique, so a repeated one gets invisible blanks after it.
    for (const QString& old : m_axisX->categoriesLabels())
        m_axisX->remove(old);
    const QFontMetrics metrics(m_bottomFont);
    const int room = std::max(1, width() - 60);
    // Labels are measured only when so few that they might fit: measuring
    // 100,000 of them took longer than the rest of the chart.
    const auto sideBySideFit = [&] {
        if (n * 8 > room)
            return false;
        int widest = 0;
        for (const Point& p : m_points)
            widest = std::max(widest, metrics.horizontalAdvance(p.label));
        return n * (widest + 8) <= room;
    };
    const bool sideBySide = sideBySideFit();
    m_axisX->setLabelsAngle(sideBySide ? 0 : -45);
    const qsizetype fit = sideBySide ? n : std::max<qsizetype>(1, room / (metrics.height() * 3 / 2));
    const qsizetype step = n <= fit ? 1 : (n + fit - 1) / fit;
    QSet<QString> used;
    m_axisX->setStartValue(-0.5);
    for (qsizetype i = 0; i < n; i += step) {
        QString label = m_points[i].label;
        while (used.contains(label))
            label += QChar(0x200B);
        used.insert(label);
        m_axisX->append(label, double(i));
    }
    m_axisX->setRange(-0.5, std::max<double>(0.5, double(n) - 0.5));
    if (high == low)
        high = low + 1;
    m_axisY->setRange(low, high + (high - low) * 0.12);
    m_axisY->applyNiceNumbers();
    // The chart's numbers are Italian (localised): whole values with
    // thousands grouped, others with two decimals.
    // Whether every value is whole is asked once: asked for each mark, a
    // chart of many points took the square of their number.
    const bool whole = wholeValues();
    m_axisY->setLabelFormat(whole && high - low >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
    m_series->replace(xy);
    m_series->setPointsConfiguration(colours);

    // A mark for every point that has room for one, as for the labels:
    // marks closer than they can be read would only cover each other, and
    // drawing tens of thousands of them froze the window.
    qDeleteAll(m_markItems);
    m_markItems.clear();
    m_markPoints.clear();
    for (qsizetype i = 0; i < n; i += step) {
        auto* item = new QGraphicsSimpleTextItem(markText(m_points[i].value, whole), m_chart);
        item->setFont(m_marksFont);
        item->setBrush(Qt::black);
        item->setZValue(10);
        item->setVisible(m_marks);
        m_markItems << item;
        m_markPoints << int(i);
    }
    placeMarks();
}

bool TChart::wholeValues() const
{
    for (const Point& p : m_points)
        if (p.value != std::round(p.value))
            return false;
    return true;
}

QString TChart::markText(double value, bool whole) const
{
    return plat::formatNumber(value, whole ? QStringLiteral("#,0") : QStringLiteral("#,0.00"));
}

QString TChart::pointTip(int point) const
{
    const Point& p = m_points.at(point);
    return p.label + QStringLiteral(": ") + markText(p.value, wholeValues());
}

QRectF TChart::markerRect(int point)
{
    if (m_dirty)
        refresh();
    if (point < 0 || point >= m_points.size())
        return {};
    const QPointF at = m_chart->mapToPosition(QPointF(point, m_points[point].value), m_series);
    const double r = markerRadius();
    return {at.x() - r, at.y() - r, 2 * r, 2 * r};
}

QRectF TChart::plotArea()
{
    if (m_dirty)
        refresh();
    return m_chart->plotArea();
}

QList<QRectF> TChart::markerRects()
{
    if (m_dirty)
        refresh();
    QList<QRectF> out;
    const QList<QPointF> drawn = m_series->points();
    out.reserve(drawn.size());
    const double r = markerRadius();
    for (const QPointF& p : drawn) {
        const QPointF at = m_chart->mapToPosition(p, m_series);
        out << QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r);
    }
    return out;
}

double TChart::markerRadius() const
{
    // Qt Charts draws a point's marker with markerSize as its radius.
    return m_series->markerSize() + m_series->pen().widthF() / 2 + 1;
}

// Above its marker, or below it where that is taken, or else above or
// below every marker under it; shifted sideways to stay within the plot. A mark that would cover another mark or any
// marker is not drawn: its value is in the point's tooltip.
void TChart::placeMarks()
{
    // Points added since the last refresh get new marks there.
    if (m_dirty || m_markPoints.value(m_markPoints.size() - 1, -1) >= m_points.size())
        return;
    const QRectF plot = m_chart->plotArea();
    // The markers drawn, from left to right.
    const QList<QRectF> markers = markerRects();
    QList<double> lefts;
    lefts.reserve(markers.size());
    for (const QRectF& m : markers)
        lefts << m.left();
    const double across = 2 * markerRadius();
    const auto coversMarker = [&](const QRectF& r) {
        auto it = std::lower_bound(lefts.cbegin(), lefts.cend(), r.left() - across);
        for (qsizetype k = it - lefts.cbegin(); k < markers.size() && markers[k].left() <= r.right(); ++k)
            if (markers[k].intersects(r))
                return true;
        return false;
    };
    // Marks kept apart by a little more than touching.
    QList<QRectF> taken;
    const auto coversMark = [&](const QRectF& r) {
        const QRectF spaced = r.adjusted(-3, -1, 3, 1);
        for (const QRectF& t : taken)
            if (t.intersects(spaced))
                return true;
        return false;
    };
    for (int i = 0; i < m_markItems.size(); ++i) {
        QGraphicsSimpleTextItem* item = m_markItems[i];
        const QRectF marker = markerRect(m_markPoints[i]);
        const QRectF bounds = item->boundingRect();
        const QSizeF size = bounds.size();
        double x = marker.center().x() - size.width() / 2;
        x = std::max(plot.left() + 1, std::min(x, plot.right() - 1 - size.width()));
        const auto at = [&](double y) {
            y = std::max(plot.top() + 1, std::min(y, plot.bottom() - 1 - size.height()));
            return QRectF(QPointF(x, y), size);
        };
        // Else clear of the markers under its whole width.
        double highest = marker.top(), lowest = marker.bottom();
        auto it = std::lower_bound(lefts.cbegin(), lefts.cend(), x - across);
        for (qsizetype k = it - lefts.cbegin(); k < markers.size() && markers[k].left() <= x + size.width(); ++k) {
            highest = std::min(highest, markers[k].top());
            lowest = std::max(lowest, markers[k].bottom());
        }
        bool fits = false;
        QRectF place;
        for (const QRectF& candidate : {at(marker.top() - 1 - size.height()), at(marker.bottom() + 1),
                                        at(highest - 1 - size.height()), at(lowest + 1)}) {
            if (!coversMark(candidate) && !coversMarker(candidate)) {
                place = candidate;
                fits = true;
                break;
            }
        }
        if (fits) {
            item->setPos(place.topLeft() - bounds.topLeft());
            taken << place;
        }
        item->setVisible(m_marks && fits);
    }
}

QList<TChart::Mark> TChart::marks()
{
    if (m_dirty)
        refresh();
    QList<Mark> out;
    for (auto* item : m_markItems)
        if (item->isVisible())
            out << Mark{item->text(), item->mapRectToParent(item->boundingRect())};
    return out;
}

QStringList TChart::axisLabels()
{
    if (m_dirty)
        refresh();
    QStringList out;
    for (QString label : m_axisX->categoriesLabels())
        out << label.remove(QChar(0x200B));
    return out;
}

void TChart::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    invalidate();
}

void TChart::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_dirty)
        refresh();
}

void TChart::contextMenuEvent(QContextMenuEvent* event)
{
    plat::OwnedWindow<QMenu> menu(this);
    menu->addAction(QStringLiteral("Anteprima di stampa..."), this, [this] { plat::ignoreErrors([&] { PrintPreview(); }); });
    menu->addAction(QStringLiteral("Salva come PDF..."), this, [this] {
        const QString path = plat::chooseSaveFile({plat::FileDialogKind::Save, QStringLiteral("Salva il grafico come PDF"),
                                                   QStringLiteral("Documenti PDF|*.pdf"), {}, {}});
        if (path.isEmpty())
            return;
        // Written as every PDF is, the window answering to its last byte;
        // stopped, nothing is written.
        plat::LongWork work(plat::workWindow(this), QStringLiteral("Salvataggio del PDF in corso..."));
        // The window paints where the menu and the dialog were before the
        // chart is drawn for the file.
        if (!work.takeEvents())
            return;
        QString error;
        const bool saved = ExportPdf(path, &error);
        work.end();
        if (!saved && !work.stopped())
            plat::MsgBox(plat::saveFailedMessage(path, error), plat::vbCritical);
    });
    menu->exec(event->globalPos());
}

QSize TChart::laidOut()
{
    if (m_dirty)
        refresh();
    // A chart never shown still has its size laid out before it is drawn.
    QSize size = this->size().expandedTo(QSize(200, 120));
    if (m_view->size() != size)
        m_view->resize(size);
    m_chart->resize(size);
    if (QGraphicsLayout* layout = m_chart->layout())
        layout->activate();
    placeMarks();
    return size;
}

QPicture TChart::drawing()
{
    const QSize size = laidOut();
    QPicture drawing;
    QPainter painter(&drawing);
    painter.setRenderHint(QPainter::Antialiasing);
    m_view->scene()->render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    painter.end();
    drawing.setBoundingRect(QRect(QPoint(0, 0), size));
    return drawing;
}

QImage TChart::picture(double scale)
{
    const QSize size = laidOut();
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    m_view->scene()->render(&painter, QRectF(QPointF(0, 0), image.size()), QRectF(QPointF(0, 0), size));
    painter.end();
    return image;
}

bool TChart::PrintChart(plat::Printer& device)
{
    const bool ok = plat::ignoreErrors([&] {
        const QImage image = picture(4.0);
        const double w = device.scaleWidth(), h = device.scaleHeight();
        QRectF box(w * m_printMargins.left() / 100, h * m_printMargins.top() / 100,
                   w * (1 - (m_printMargins.left() + m_printMargins.right()) / 100),
                   h * (1 - (m_printMargins.top() + m_printMargins.bottom()) / 100));
        if (m_proportional && !image.isNull()) {
            // The chart keeps its shape, centred in the box.
            const double ratio = double(image.width()) / image.height();
            QSizeF fitted(box.width(), box.width() / ratio);
            if (fitted.height() > box.height())
                fitted = QSizeF(box.height() * ratio, box.height());
            box = QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        }
        // Drawn from its commands, so its labels stay text on paper.
        device.paintDrawing(drawing(), image, box.left(), box.top(), box.width(), box.height());
        device.endDoc();
    });
    if (!ok)
        plat::ignoreErrors([&] { device.killDoc(); });
    return ok;
}

bool TChart::PrintChart()
{
    return PrintChart(plat::printer());
}

namespace {

// The printout drawn on a printer object that keeps it in memory.
plat::PrintDocument printout(TChart& chart, bool& ok)
{
    auto memory = std::make_shared<plat::MemoryPrinterBackend>();
    plat::Printer device(memory);
    ok = chart.PrintChart(device) && !memory->documents().isEmpty();
    return ok ? memory->documents().last() : plat::PrintDocument{};
}

} // namespace

void TChart::PrintPreview()
{
    bool ok = false;
    const plat::PrintDocument document = printout(*this, ok);
    if (ok)
        plat::ReportPreview::present(document, QStringLiteral("Anteprima del grafico"), QSizeF(), true);
}

bool TChart::ExportPdf(const QString& path, QString* error)
{
    bool ok = false;
    const plat::PrintDocument document = printout(*this, ok);
    if (!ok && error)
        *error = QStringLiteral("impossibile preparare il contenuto del file");
    return ok && plat::writePdf(path, document, error);
}
