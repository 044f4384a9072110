#pragma once
// Pages of a report: how many detail rows fit on a page (measured on the
// reference printer whatever the device), how many pages the document
// needs, and the drawing of one page: the header fields (the same on
// every page), pictures, page numbers and the page's slice of the rows.
#include "previewer/FittedLayout.h"
#include "previewer/ReportData.h"

#include <functional>

namespace stampiro {

class PageLayout {
public:
    PageLayout(const report::Template& tpl, const ReportData& data) : m_tpl(tpl), m_data(data) {}

    int GetLineCount(int rowLines) const;
    int GetPageCount() const;
    // Draws page index page (from 0) on the device PrinterObject was set to.
    // PageCount is recomputed only at zoom 100.
    void DrawReport(int page, PrinterObject& device);

    int zoom = 100;
    int RowsPerPage = 0;
    int PageCount = 0;
    // The progress of a drawing on the preview sheet: record i of count.
    std::function<void(int i, int count)> progress;

private:
    // A detail box's height for rows and its line height, reference units.
    struct BoxRoom {
        double usable;
        double line;
    };
    QList<BoxRoom> detailRoom() const;
    // The lines the lowest detail box holds.
    int linesPerPage() const;
    // The lines of a row's cell that a page of a row spanning pages shows.
    QString linesOfPart(const QString& cell, int part) const;
    // The detail columns of the placed template, at their fitted sizes.
    QList<PrintField> detailColumns() const;
    const report::Template& placed() const { return m_measuredFor.isEmpty() ? m_tpl : m_placed; }

    const report::Template& m_tpl;
    const ReportData& m_data;
    // The fields are fitted and the rows measured once, not on every page:
    // again only when the template, the data or the reference sheet change.
    QString m_measuredFor;
    report::Template m_placed;
    QList<FieldPlace> m_places;
    int m_rowLines = 0;
    int m_rowsPerPage = 0;
    int m_pagesPerRow = 1;
    int m_lines = 0;
};

} // namespace stampiro
