// The in-place editors: the text pad, the Sì/No list and the font dialog.
// A commit stores the value, rebuilds the rows and raises Change.
#include "propgrid/Shared.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/text/Italian.h"
#include "platform/core/RuntimeError.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace quadrel {

using namespace detail;

namespace {
// Switching to another window or opening a context menu keeps an editor up.
bool leavesTheControl(QEvent* e)
{
    if (e->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}
} // namespace

bool Quadrel::selectedRowName(QString& name) const
{
    if (m_selectedRow < 0 || m_selectedRow >= rowPoolSize())
        return false;
    name = m_names[size_t(m_selectedRow)].text;
    return true;
}

bool Quadrel::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_valuePad) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                userAction("text commit", &Quadrel::textCommit);
                return true;
            }
            // Escape has no meaning of its own: the pad stays up as it is.
            if (key == Qt::Key_Escape)
                return true;
        } else if (leavesTheControl(e)) {
            // What was typed and not confirmed is dropped with the pad.
            m_valuePad->hide();
        }
    } else if (watched == m_list1) {
        if (leavesTheControl(e))
            m_list1->hide();
    } else if (watched == m_list1->viewport()) {
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            // A click on an entry commits it, even the entry already selected.
            const auto* me = static_cast<QMouseEvent*>(e);
            const int r = m_list1->indexAt(me->position().toPoint()).row();
            if (r >= 0) {
                if (r != m_list1->currentRow())
                    m_list1->setCurrentRow(r);
                else
                    userAction("list selection", &Quadrel::listSelection);
            }
            return true;
        }
    }
    return QuadrelEvents::eventFilter(watched, e);
}

void Quadrel::textCommit()
{
    StringItem item;
    if (!selectedRowName(item.Name))
        return;
    item.ParentGroup = selectedGroupText();
    item.Value = m_valuePad->text();
    EditStringItemValue(item);
    Refresh();
    emit Change(item.ParentGroup, item.Name, StringValue);
}

void Quadrel::openList()
{
    if (m_selectedRow < 0 || m_selectedRow >= rowPoolSize())
        return;
    const QRect cell = m_values[size_t(m_selectedRow)].rect;
    const QRect button = m_btnCombo->geometry().translated(-m_picture2->origin());
    m_picture2->place(m_list1, QRect(cell.left(), button.top() + button.height(), cell.width(), ListHeight));
    m_listArmed = false;
    m_list1->setCurrentRow(m_values[size_t(m_selectedRow)].text == yesText() ? 0 : 1);
    m_list1->show();
    m_list1->raise();
    m_list1->setFocus(Qt::OtherFocusReason);
    m_listArmed = true;
}

void Quadrel::listSelection()
{
    if (!m_listArmed)
        return;
    BooleanItem item;
    if (!selectedRowName(item.Name))
        return;
    item.ParentGroup = selectedGroupText();
    const int r = m_list1->currentRow();
    item.Value = r >= 0 && m_list1->item(r)->text() == yesText();
    EditBooleanItemValue(item);
    Refresh();
    QPointer<Quadrel> self(this);
    emit Change(item.ParentGroup, item.Name, BooleanValue);
    if (self)
        m_list1->hide();
}

void Quadrel::fontCommit()
{
    // Every step but the dialog goes on past its own failure.
    FontItem item;
    plat::ignoreErrors([&] { selectedRowName(item.Name); });
    item.ParentGroup = selectedGroupText();
    plat::ignoreErrors([&] { GetFontItemValue(item); });

    plat::FontChoice preset;
    preset.font = font();
    plat::ignoreErrors([&] {
        FontType& f = item.Font;
        preset.font.setFamily(f.Name);
        if (f.Size > 0)
            preset.font.setPointSize(f.Size);
        preset.font.setBold(f.Bold);
        preset.font.setItalic(f.Italic);
        preset.font.setUnderline(f.Underline);
        preset.font.setStrikeOut(f.StrikeThru);
        preset.color = fromWinColor(f.Color);
    });
    // The dialog names the item it sets, under its group.
    const QString title = item.ParentGroup.isEmpty() ? item.Name : item.ParentGroup + QStringLiteral(": ") + item.Name;
    const auto choice = plat::ShowFontDialog(preset, QStringLiteral("Carattere - ") + title);
    if (!choice)
        return;

    FontType& f = item.Font;
    f.Name = choice->font.family();
    const double size = plat::roundHalfEven(choice->font.pointSizeF());
    if (size >= 0.0 && size <= 255.0)
        f.Size = quint8(size);
    // An untouched colour keeps its stored value (a system colour stays one).
    if (choice->color.isValid() && choice->color != preset.color)
        f.Color = toWinColor(choice->color);
    f.Bold = choice->font.bold();
    f.Italic = choice->font.italic();
    f.Underline = choice->font.underline();
    f.StrikeThru = choice->font.strikeOut();
    plat::ignoreErrors([&] { EditFontItemValue(item); });
    plat::ignoreErrors([&] { Refresh(); });
    emit Change(item.ParentGroup, item.Name, FontValue);
}

} // namespace quadrel
