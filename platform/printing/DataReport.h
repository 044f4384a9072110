#pragma once
// The data-report runtime: a banded report over the rows of a table (the
// scratch table Tmp, or rows given by the caller). Sections in twips:
// report header, page header, detail (once per row), page footer, report
// footer; controls in twips within their section: labels, text boxes bound
// to a field, images, lines and rectangles. A screen builds the report from
// its layout, sets captions by control name and shows the preview.
//
// Label captions may carry the runtime's codes: %p page, %P pages, %d/%D
// date, %t/%T time, %i the report's title, %% a percent sign.
#include "platform/printing/Printer.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <memory>

namespace plat {

class ReportControl {
public:
    enum Kind { Label, TextBox, Image, Line, Shape };
    enum SizeMode { Clip, Stretch, Zoom };

    Kind kind = Label;
    QString name;
    // Place in the section, twips. A line runs from (left, top) to
    // (left + width, top + height).
    double left = 0, top = 0, width = 0, height = 0;
    QString caption;             // label
    QString dataField;           // text box
    QFont font;                  // label and text box
    QColor foreColor{Qt::black};
    Qt::Alignment alignment = Qt::AlignLeft;
    // A text too wide for its box prints smaller, down to the least print
    // size, and then on more lines, the box growing downwards and what lies
    // below it moving down with it. With wordWrap a box two lines tall
    // first wraps at its own size.
    bool wordWrap = true;
    QColor backColor;            // valid: an opaque background
    QColor borderColor{Qt::black};
    bool borderVisible = true;   // shape outline
    QColor fillColor;            // valid: a filled shape
    QImage picture;
    SizeMode sizeMode = Clip;
    bool visible = true;

    void setCaption(const QString& text) { caption = text; }
    void setWidth(double twips) { width = twips; }
    void setLeft(double twips) { left = twips; }
    QRectF rect() const { return {left, top, width, height}; }
};

class ReportSection {
public:
    enum Kind { ReportHeader, PageHeader, Detail, PageFooter, ReportFooter };

    Kind kind = Detail;
    QString name;
    double height = 0;
    bool visible = true;
    // Stable: references stay valid as controls are added.
    std::deque<ReportControl> controls;

    ReportControl* control(const QString& name);
    ReportControl& addLabel(const QString& name, double left, double top, double width, double height,
                            const QString& caption);
    ReportControl& addTextBox(const QString& name, double left, double top, double width, double height,
                              const QString& dataField);
    ReportControl& addImage(const QString& name, double left, double top, double width, double height,
                            const QImage& picture = {});
    ReportControl& addLine(const QString& name, double x1, double y1, double x2, double y2);
    ReportControl& addShape(const QString& name, double left, double top, double width, double height);

private:
    friend class DataReport;
    ReportControl& add(ReportControl::Kind kind, const QString& name, double left, double top, double width,
                       double height);
    QFont m_font;
};

// Where each section of each page goes: the section's index, the data row
// it shows (-1: none) and its top on the sheet in twips.
struct PlacedSection {
    int section = 0;
    int row = -1;
    double top = 0;
    // Its texts print as designed: none shrinks, breaks or grows, so it is
    // drawn again without measuring them.
    bool asDesigned = false;
};
using ReportPageLayout = QList<PlacedSection>;

// How many report pages have been drawn from their layout so far (for
// tests and benchmarks).
qint64 reportPagesDrawn();

// Rows that come while a report is laid out, a slice at a time (a long
// book read and copied for its print): its preview shows the first page
// as soon as that page's rows have come.
class ReportRowFeed {
public:
    virtual ~ReportRowFeed() = default;
    // Up to count more rows appended to rows; false once none is left
    // (every row has come). A failure is raised.
    virtual bool read(QList<QStringList>& rows, int count) = 0;
    // How far the rows have come, in thousandths.
    virtual qint64 thousandths() const = 0;
};

class DataReport {
public:
    explicit DataReport(QString name = {});
    DataReport(const DataReport&) = default;
    DataReport(DataReport&&) = default;
    DataReport& operator=(const DataReport&) = default;
    DataReport& operator=(DataReport&&) = default;
    ~DataReport();

    QString name() const { return m_name; }
    // The preview window's caption and size in twips (0: a default size).
    QString caption = QStringLiteral("Anteprima di stampa");
    double windowWidth = 0, windowHeight = 0;
    // The report's title, printed by %i.
    QString title;
    double leftMargin = 1440, rightMargin = 1440, topMargin = 1440, bottomMargin = 1440;
    double reportWidth = 0;
    // The face controls take when added.
    QFont font;
    // The window the print is asked from: reading the rows and laying out
    // the pages show their bar there, and the preview belongs to it. None:
    // the active window.
    QPointer<QWidget> window;

    ReportSection& addSection(ReportSection::Kind kind, const QString& name, double height);
    ReportSection* section(const QString& name);
    ReportSection* section(int index);  // from 1, in the order added
    ReportSection* section(ReportSection::Kind kind);
    int sectionCount() const { return int(m_sections.size()); }
    // A control of any section by name, regardless of case.
    ReportControl* control(const QString& name);

    // The rows shown: field names and one list of values per row.
    void setData(const QStringList& fields, const QList<QStringList>& rows);
    // Reads every row of Tmp from the scratch database (tmp.db in the
    // program folder unless a path is given); fails when it cannot be read.
    // Stopped by the user, the report has no rows and show() shows nothing.
    void loadTmp(const QString& databasePath = {});
    // The rows come from feed while show() lays the report out, once:
    // fields are their names. Without a feed every row is held first.
    void setRowFeed(const QStringList& fields, std::shared_ptr<ReportRowFeed> feed);
    // Rows a slice of a feed holds (tests make it small).
    static int feedSlice();
    static void setFeedSlice(int rows);
    const QStringList& fields() const { return m_fields; }
    int rowCount() const { return int(m_rows.size()); }
    // A row's value of a field named regardless of case; fails when no
    // field has that name.
    QString value(int row, const QString& field) const;

    // Pages on a sheet of the given height (twips).
    QList<ReportPageLayout> layout(double sheetHeight) const;
    // Draws every page on the printer (without ending its document), laid
    // out a page at a time: each page is a step of the current long work,
    // and stopping the work stops the drawing.
    void render(Printer& printer) const;
    // The finished document on a sheet of this setup, every page drawn.
    PrintDocument document(const PageSetup& setup = {}) const;
    // Shows the preview as soon as its first page is laid out; the other
    // pages follow into it while the preview's window shows the progress.
    // Stopped there, nothing is shown. Modal waits until the user closes it.
    // The preview keeps where each band of each page goes, and draws a
    // page when it shows, prints or saves it.
    void show(bool modal = true) const;

private:
    class Pager;
    class Pages;

    // A control as it prints in a section: its box moved down by the texts
    // above that grew, and its own text fitted.
    struct Placed {
        const ReportControl* control;
        QRectF box;
        QString text;
        QFont font;
        int flags = 0;
    };
    // A section on a page: where it goes, how tall it prints, and its
    // controls as placed at that height (page numbers not yet known).
    struct Band {
        PlacedSection where;
        double height = 0;
        QList<Placed> controls;
    };
    // measure: the texts are fitted to their boxes; else each prints as
    // designed. asDesigned: set when fitting changed none of them.
    QList<Placed> place(const ReportSection& section, int row, int page, int pages, double* grown = nullptr,
                        bool measure = true, bool* asDesigned = nullptr) const;
    Band band(int section, int row) const;
    // pageCodes: the band prints page numbers (its texts are fitted again).
    void drawBand(Printer& printer, const PlacedSection& where, bool pageCodes, int page, int pages) const;
    QString expandCodes(const QString& caption, int page, int pages) const;
    // Whether a visible label of the section prints this code (p, P).
    bool printsCode(const ReportSection& section, QChar code) const;

    QString m_name;
    std::deque<ReportSection> m_sections;
    QStringList m_fields;
    QList<QStringList> m_rows;
    // Taken by the layout that reads it (show()).
    mutable std::shared_ptr<ReportRowFeed> m_feed;
    bool m_loadStopped = false;
};

} // namespace plat
