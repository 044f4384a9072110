/*
 * Shows each template field as a group of rows in a property grid and carries edits made there
 * back to the field. Form1 owns the template, the boxes on the sheet and the zoom; this window
 * reaches them all through its owner pointer. AddProperty fills the grid, boxClicked refreshes the
 * place rows from a box, and onChange sends an edited row to the template or, for place and size,
 * through geometryChange. The field's name is the key that ties a grid group to its box and its
 * template record.
 */
#include "designer/Form2.h"

#include "designer/FieldBox.h"
#include "designer/Form1.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/work/Handlers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <cmath>

namespace formaro {

namespace {

// Horizontal values go with the width and vertical ones with the height. On a drawing 840 pixels
// wide, 1 cm is 840 / 21 = 40 pixels.
constexpr double kPageWidthCm = 21;
constexpr double kPageHeightCm = 29.75;

// These texts are both the visible row labels and the keys by which rows are found again, so
// adding, editing and comparing must share them.
const QString kX = QStringLiteral("X (cm)");
const QString kY = QStringLiteral("Y (cm)");
const QString kW = QStringLiteral("Larghezza (cm)");
const QString kH = QStringLiteral("Altezza (cm)");

} // namespace

// The owner is used without a null check throughout, so it must be a live Form1; as the Qt parent
// it also deletes this window.
Form2::Form2(Form1* owner) : QWidget(owner, Qt::Tool), m_owner(owner)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Proprietà"));
    // Created before the resize below, because resizeEvent uses the grid unchecked.
    m_grid = new quadrel::Quadrel(this);
    m_grid->setObjectName(QStringLiteral("Quadrel1"));
    resize(202, 304);
    plat::on(m_grid, &quadrel::QuadrelEvents::Change, this, &Form2::onChange);
    connect(m_grid, &quadrel::QuadrelEvents::SelectGroup, this, &Form2::onSelectGroup);
}

// Works on the owner's current field, which must therefore be set before the call. A field with a
// nonzero Image gets only the four place rows.
void Form2::AddProperty()
{
    const report::TemplateField& rec = m_owner->currentField();
    m_grid->AddGroup(rec.Name);
    if (rec.Image == 0) {
        m_grid->AddStringItem({QStringLiteral("Etichetta"), rec.Name, rec.Caption});
        m_grid->AddBooleanItem({QStringLiteral("Bordo"), rec.Name, rec.Border != 0});
        m_grid->AddBooleanItem({QStringLiteral("Allinea a destra"), rec.Name, rec.Right != 0});
        m_grid->AddFontItem({QStringLiteral("Font"), rec.Name, rec.Font});
    }
    const double dw = m_owner->drawingWidth(), dh = m_owner->drawingHeight();
    m_grid->AddStringItem({kX, rec.Name, centimetres(rec.X, dw, kPageWidthCm)});
    m_grid->AddStringItem({kY, rec.Name, centimetres(rec.Y, dh, kPageHeightCm)});
    m_grid->AddStringItem({kW, rec.Name, centimetres(rec.W, dw, kPageWidthCm)});
    m_grid->AddStringItem({kH, rec.Name, centimetres(rec.H, dh, kPageHeightCm)});
}

// Reads the box itself rather than the template, so the rows follow what is on the sheet. An index
// without a box or check box is ignored.
void Form2::boxClicked(int i)
{
    FieldBox* b = m_owner->box(i);
    QCheckBox* c = m_owner->check(i);
    if (!b || !c)
        return;
    const QRect g = b->geometry();
    const double dw = m_owner->drawingWidth(), dh = m_owner->drawingHeight();
    const QString group = c->text();
    m_grid->EditStringItemValue({kX, group, centimetres(g.x(), dw, kPageWidthCm)});
    m_grid->EditStringItemValue({kY, group, centimetres(g.y(), dh, kPageHeightCm)});
    m_grid->EditStringItemValue({kW, group, centimetres(g.width(), dw, kPageWidthCm)});
    m_grid->EditStringItemValue({kH, group, centimetres(g.height(), dh, kPageHeightCm)});
    m_grid->SelectGroup(group);
    m_owner->activateWindow();
}

void Form2::onChange(const QString& group, const QString& item, quadrel::ItemType)
{
    const int i = m_owner->fieldIndexOf(group);
    report::Template& tpl = m_owner->tpl();
    if (i < 0 || i >= tpl.Fields.size())
        return;
    // A reference, so the assignments below change the owner's template directly.
    report::TemplateField& rec = tpl.Fields[i];
    if (item == QStringLiteral("Etichetta")) {
        quadrel::StringItem s{item, group, {}};
        m_grid->GetStringItemValue(s);
        rec.Caption = s.Value;
        m_owner->RefreshField(i);
    } else if (item == QStringLiteral("Bordo") || item == QStringLiteral("Allinea a destra")) {
        quadrel::BooleanItem b{item, group, false};
        m_grid->GetBooleanItemValue(b);
        (item == QStringLiteral("Bordo") ? rec.Border : rec.Right) = b.Value ? 1 : 0;
    } else if (item == QStringLiteral("Font")) {
        quadrel::FontItem f{item, group, {}};
        m_grid->GetFontItemValue(f);
        rec.Font = f.Font;
        m_owner->RefreshField(i);
    } else if (item == kX || item == kY || item == kW || item == kH) {
        geometryChange(i, item);
    }
}

void Form2::geometryChange(int i, const QString& item)
{
    FieldBox* b = m_owner->box(i);
    if (!b)
        return;
    quadrel::StringItem s{item, m_owner->check(i)->text(), {}};
    m_grid->GetStringItemValue(s);
    const bool horizontal = item == kX || item == kW;
    const bool size = item == kW || item == kH;
    const double drawing = horizontal ? m_owner->drawingWidth() : m_owner->drawingHeight();
    const double pageCm = horizontal ? kPageWidthCm : kPageHeightCm;
    double pixels = 0;
    bool computed = false;
    if (!pixelsFromCentimetres(s.Value, drawing, pageCm, pixels, computed))
        return;
    // A width or height below 1 cm, negatives and the absurdly negative
    // included, is taken as 1 cm.
    if (size && pixels < drawing / pageCm) {
        pixels = drawing / pageCm;
        // Lets the 1 cm minimum pass the next test even when the conversion had left this false.
        computed = true;
    }
    // Bounded as a template file is read: a box larger than any sheet
    // would make every repaint allocate gigabytes.
    const double design = pixels * 100.0 / m_owner->ZoomPercent;
    // The limit applies to pixels at 100% zoom: 400 sheet pixels at 50% count as 400 * 100 / 50 =
    // 800.
    const double limit = report::kMaxBoxPixels;
    if (!computed || design > limit || design < (size ? 0 : -limit)) {
        // The bounds in whole centimetres, as the user types them.
        const double bound = std::floor(limit * m_owner->ZoomPercent / 100.0 * pageCm / drawing);
        plat::MsgBox(QStringLiteral("Il valore \"%1\" di \"%2\" del campo \"%3\" è fuori dai limiti del foglio.\n"
                                    "Scrivere un numero di centimetri tra %4 e %5.")
                         .arg(s.Value, item, s.ParentGroup)
                         .arg(size ? 0.0 : -bound)
                         .arg(bound),
                     plat::vbExclamation, kProgramTitle);
        // The refused text is replaced by the box's present value, as neither box nor template has
        // changed yet.
        const QRect g = b->geometry();
        const int current = item == kX ? g.x() : item == kY ? g.y() : item == kW ? g.width() : g.height();
        m_grid->EditStringItemValue({item, s.ParentGroup, centimetres(current, drawing, pageCm)});
        return;
    }
    // In each branch the box changes first, since storeGeometry is given only the index and the
    // part, not the value. Naming one part keeps the other three as the template holds them, free
    // of rounding at the current zoom.
    const int value = plat::evenInt(pixels);
    if (item == kX) {
        b->move(value, b->y());
        m_owner->storeGeometry(i, Form1::PartX);
    } else if (item == kY) {
        b->move(b->x(), value);
        m_owner->storeGeometry(i, Form1::PartY);
    } else if (item == kW) {
        b->resize(value, b->height());
        m_owner->storeGeometry(i, Form1::PartW);
    } else {
        b->resize(b->width(), value);
        m_owner->storeGeometry(i, Form1::PartH);
    }
}

void Form2::onSelectGroup(const QString& group)
{
    // An unknown group does nothing, because box() returns null for an index out of range.
    if (FieldBox* b = m_owner->box(m_owner->fieldIndexOf(group)))
        b->raise();
}

void Form2::closeForGood()
{
    // Set before close(), which runs closeEvent at once and would otherwise only hide the window.
    m_closing = true;
    close();
}

void Form2::closeEvent(QCloseEvent* e)
{
    if (m_closing) {
        e->accept();
        return;
    }
    // A close by the user only hides the window, keeping the grid's contents, and clears the
    // owner's property check to match.
    e->ignore();
    hide();
    m_owner->setPropertyCheck(false);
}

void Form2::resizeEvent(QResizeEvent*)
{
    m_grid->setGeometry(0, 0, width(), height());
}

} // namespace formaro
