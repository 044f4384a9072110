#pragma once
// The two label sheets, FInv (one article barcode a label) and LClienti
// (the customer's address on every label): one screen class, told apart
// by its kind. Stampiro draws the first page into the screen's preview box
// for the caller to show; PrintLabels prints every page at once. Each
// sheet is one instance per library, loaded hidden on first use.
#include "base/printing/LabelLayout.h"

#include <QDialog>
#include <QMap>
#include <QRectF>
#include <QVariant>
#include <memory>

class Axbarcode;
class PictureBox;

namespace Datovia {
class FormStretch;
}

namespace plat {
class Surface;
struct PageSetup;
}

namespace BRT2Base {

class LabelSheet : public QDialog {
    Q_OBJECT
public:
    enum Kind { Articles, Customers };

    explicit LabelSheet(Kind kind);
    ~LabelSheet() override;

    Kind kind() const { return m_kind; }
    Axbarcode* barcode() const;
    PictureBox* sheet() const;

    void Form_Load();
    // The nine arguments of both operations, in their order.
    void Stampiro(QVariant& Codice, qint16& Start, qint16& Lines, double& LWidth, double& LHeight, double& StepH,
                  double& StepV, double& TopMargin, double& LeftMargin);
    void PrintLabels(QVariant& Codice, qint16& Start, qint16& Lines, double& LWidth, double& LHeight,
                     double& StepH, double& StepV, double& TopMargin, double& LeftMargin);

    // "Chiudi": unloads the screen; the next use loads a fresh one.
    void FCommand1_Click();

private:
    struct Content;
    // Draws one label's content with its top left corner at (x, y);
    // false when the label could not be drawn.
    bool drawLabel(plat::Surface& surface, const Content& content, double x, double y);
    // Label sizes in surface units, unitsPerCm and pointScale to bring the
    // paper layout to the surface, and the label in centimetres.
    Content prepare(QVariant& Codice, double labelWidth, double labelHeight, double unitsPerCm, double pointScale,
                    double widthCm, double heightCm);
    // Article sheet: assigns the code and says what keeps it from giving a
    // barcode with the chosen symbology; "" when it gives one.
    QString codeProblem(const QVariant& Codice);
    // Writes a text over the preview box, broken into lines that fit it.
    void showOnSheet(const QString& text);
    // Greys the preview box right of and below the sheet drawn in it.
    void shadeBeyond(double width, double height);
    // What a label draws, with its top left corner at (x, y).
    QRectF contentRect(const Content& content, double x, double y) const;
    // The labels whose drawing leaves the printable area (twips from the
    // sheet's corner): the rows of the sheet (from 1) by column (from 1).
    QMap<int, QList<int>> cutLabels(const SheetGeometry& g, const Content& content,
                                    const QList<QList<QPointF>>& pages, const QRectF& printable) const;
    // Names the cut labels and asks whether to print them anyway; true
    // when there are none.
    bool acceptCutLabels(const QMap<int, QList<int>>& cut, const plat::PageSetup& paper) const;

    Kind m_kind;
    std::unique_ptr<Datovia::FormStretch> m_stretch;
};

// The library's sheets; load: create and load the screen when it is not
// loaded (hidden). nullptr when not loaded and load is false.
LabelSheet* FInv(bool load = true);
LabelSheet* LClienti(bool load = true);
// Unloads a sheet now.
void unloadSheet(LabelSheet* sheet);

// Tests only: destroys both sheets.
void resetLabelSheets();

} // namespace BRT2Base
