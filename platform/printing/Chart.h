#pragma once
// The chart control the statistics screens host: series 1 is a line
// series whose points each carry a value, a label (shown under the point
// on the bottom axis) and a colour of their own; series 0 is an inactive
// bar series that is never drawn. Marks (the values written at the
// points), the fonts of marks, axis labels and legend, the title and the
// visibility are set from code. The chart prints itself on the printer
// object, previews itself and writes itself as a PDF file. Drawing is
// Qt Charts'.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPicture>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <QWidget>

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
class QCategoryAxis;
class QGraphicsSimpleTextItem;

namespace plat {
class Printer;
}

class TChart : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool MarksVisible READ marksVisible WRITE setMarksVisible)
    Q_PROPERTY(QString Title READ title WRITE setTitle)
    Q_PROPERTY(bool TitleVisible READ titleVisible WRITE setTitleVisible)
public:
    struct Point {
        double value = 0;
        QString label;
        QColor colour;
    };

    explicit TChart(QWidget* parent = nullptr);
    ~TChart() override;

    // Series 1: removes every point / adds one at the next position.
    Q_INVOKABLE void Clear();
    Q_INVOKABLE void Add(double value, const QString& label, const QColor& colour);
    Q_INVOKABLE int Count() const { return int(m_points.size()); }
    // Every point of series 1 at once, in place of those it had: a run of
    // a million points is laid out once, here, not once a point later.
    void setPoints(QList<Point> points);
    const QList<Point>& points() const { return m_points; }
    // Every point handed over, none left: the caller frees a million of
    // them as it can; the view empties at the next turn of events.
    QList<Point> takePoints();
    // Whether a series is drawn: series 0 never is.
    Q_INVOKABLE bool Active(int series) const { return series == 1; }

    bool marksVisible() const { return m_marks; }
    void setMarksVisible(bool visible);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    bool titleVisible() const { return m_titleVisible; }
    void setTitleVisible(bool visible);

    QFont marksFont() const { return m_marksFont; }
    void setMarksFont(const QFont& font);
    QFont leftAxisFont() const { return m_leftFont; }
    void setLeftAxisFont(const QFont& font);
    QFont bottomAxisFont() const { return m_bottomFont; }
    void setBottomAxisFont(const QFont& font);
    QFont legendFont() const { return m_legendFont; }
    void setLegendFont(const QFont& font);

    // The printed chart stands inside these margins, in per cent of the
    // printable area (left, top, right, bottom); proportional keeps the
    // chart's shape on the page.
    void setPrintMargins(const QMarginsF& percent, bool proportional);
    QMarginsF printMargins() const { return m_printMargins; }
    bool printProportional() const { return m_proportional; }

    // The chart as drawn now, at its size on screen (scale times sharper).
    QImage picture(double scale = 1.0);
    // The same as drawing commands, its bounding rectangle the chart's size.
    QPicture drawing();
    // Draws the chart on the printer object as one document; false when
    // the printer failed (the open document is then dropped).
    bool PrintChart(plat::Printer& device);
    bool PrintChart();
    // Shows the printout in the preview window (print and PDF from there).
    void PrintPreview();
    // Writes the printout as a PDF file, replacing it only when complete.
    bool ExportPdf(const QString& path, QString* error = nullptr);

    // The marks as drawn: each value's text (the Italian format, two
    // decimals unless every value is whole) and its place in the chart.
    // None covers another or a marker; a value with no room for its mark
    // is read in the point's tooltip.
    struct Mark {
        QString text;
        QRectF rect;
    };
    QList<Mark> marks();
    // The inner area the series is drawn in, in the same coordinates.
    QRectF plotArea();
    // Where a point's marker is drawn, in the same coordinates.
    QRectF markerRect(int point);
    // Every marker drawn (of many points, the few that draw them all).
    QList<QRectF> markerRects();

    // Labels on the bottom axis: the ones drawn (every k-th when they do
    // not all fit), as the axis shows them.
    QStringList axisLabels();
    // The view's chart (tests and screenshots read it).
    QChart* chart();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void invalidate();
    void refresh();
    // Lays the chart out at its size and puts the marks beside their points.
    void placeMarks();
    // Lays the chart out at its size (never under 200 x 120) and returns it.
    QSize laidOut();
    QString markText(double value, bool whole) const;
    // What the mouse over a point shows: its label and its value.
    QString pointTip(int point) const;
    double markerRadius() const;
    bool wholeValues() const;

    QChartView* m_view = nullptr;
    QChart* m_chart = nullptr;
    QLineSeries* m_series = nullptr;
    QValueAxis* m_axisY = nullptr;
    QCategoryAxis* m_axisX = nullptr;
    QList<QGraphicsSimpleTextItem*> m_markItems;
    QList<int> m_markPoints; // the point each mark stands by
    QList<Point> m_points;
    bool m_dirty = false;
    bool m_scheduled = false;
    bool m_marks = true;
    QString m_title;
    bool m_titleVisible = false;
    QFont m_marksFont, m_leftFont, m_bottomFont, m_legendFont;
    QMarginsF m_printMargins{15, 35, 15, 35};
    bool m_proportional = true;
};

// Points move as plain bytes when a long list of them grows.
Q_DECLARE_TYPEINFO(TChart::Point, Q_RELOCATABLE_TYPE);
