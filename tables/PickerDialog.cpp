/*
 * Shows a table's rows in a modal list with a card for the chosen row, and copies the confirmed
 * row into the shared selection slots. The static pick runs the whole course: it builds the dialog
 * from its configuration, loads it, shows it and reports whether a row was confirmed. Loading must
 * come before showing, since it fills the list, scales the window and notes where the buttons sit.
 * Choosing a row reads its record again by ID to fill the card, and confirming reads it once more
 * for values that no box shows.
 */
#include "tables/PickerDialog.h"

#include <algorithm>

#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "framework/stretch/FormStretch.h"
#include "framework/records/IdPages.h"
#include "platform/work/Clock.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/work/Guard.h"
#include "platform/controls/ListView.h"
#include "platform/controls/PictureBox.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/Settings.h"
#include "platform/held/HoldingScreens.h"
#include "tables/LookupEditor.h"
#include "tables/SelectResult.h"
#include "platform/work/Handlers.h"

#include <QMouseEvent>

#include <memory>

namespace TabelleBRT2 {

PickerDialog::PickerDialog(const PickerConfig& config, QWidget* parent) : QDialog(parent), m_config(config)
{
    setObjectName(config.dialog);
    setWindowTitle(config.caption);
    // No control box, no minimise or maximise button. A dialog window is
    // transient for the application and gets no taskbar entry; a picker
    // that has one is a plain window, modal all the same.
    const Qt::WindowFlags flags = (config.taskbar ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint |
                                  Qt::WindowTitleHint;
    setWindowFlags(flags);
    setFont(QFont(config.font, 8));
    setFont(plat::controlFont());
    // The control font set just before replaces the configured family. A picker with a family of
    // its own gets it back here, at the control font's size.
    if (config.font != QLatin1String("Microsoft Sans Serif"))
        setFont(QFont(config.font, font().pointSize()));
    resize(config.inner);
    if (!config.sizable)
        setFixedSize(config.inner);
    m_db = new Datovia::DataAccess(this);
    m_buffer = new Datovia::DbRecordset(this);
    m_stretch = new Datovia::FormStretch(this);
    buildLayout();
}

// Object names matter here: the boxes and buttons are later found by name, so each box name must
// match the one used in the configuration's writes and cancelClears.
void PickerDialog::buildLayout()
{
    const PickerConfig& c = m_config;
    m_list = new plat::ListView(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setGeometry(QRect(QPoint(8, 8), c.listSize.isValid() ? c.listSize : QSize(161, 73)));

    m_frame = new FFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setTitle(QStringLiteral("Dettagli"));
    m_frame->setGeometry(c.frame);
    int labelNumber = 1;
    for (const CardBox& b : c.boxes) {
        auto* label = new Label(b.label, m_frame);
        label->setObjectName(QStringLiteral("Label%1").arg(labelNumber++));
        label->adjustSize();
        label->move(b.labelAt);
        auto* box = new FText(m_frame);
        box->setObjectName(b.name);
        box->setMaxLength(b.maxLength);
        box->setGeometry(b.geometry);
    }

    // Never shown, but layoutControls reads its height as the free room under the card.
    auto* spacer = new PictureBox(this);
    spacer->setObjectName(QStringLiteral("Picture1"));
    spacer->setGeometry(c.spacer);
    spacer->hide();
    m_spacer = spacer;

    auto* select = new FCommand(QStringLiteral("Seleziona"), this);
    select->setObjectName(QStringLiteral("BtnSeleziona"));
    select->setGeometry(c.select);
    auto* cancel = new FCommand(QStringLiteral("Annulla"), this);
    cancel->setObjectName(QStringLiteral("BtnAnnulla"));
    cancel->setGeometry(c.cancel);
    for (const char* name : {"Image1", "Image2"}) {
        auto* holder = new PictureBox(this);
        holder->setObjectName(QString::fromLatin1(name));
        holder->hide();
    }

    plat::on(select, &FCommand::Click, this, &PickerDialog::BtnSeleziona_Click);
    plat::on(cancel, &FCommand::Click, this, &PickerDialog::BtnAnnulla_Click);
    // The row number is dropped, because the handler asks the list for its selected row itself.
    plat::on(m_list, &plat::ListView::itemClick, this, [this](int) { ListView1_ItemClick(); });
    plat::on(m_list, &plat::ListView::itemDblClick, this, [this](int) { ListView1_DblClick(); });
    // A double-click off the rows acts on the row the boxes show.
    m_list->viewport()->installEventFilter(this);
}

// Only a double-click where the list has no row is handled and consumed here. One on a row passes
// on to the list, whose own signal calls the same handler, so neither is acted on twice.
bool PickerDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_list->viewport() &&
        !m_list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid()) {
        ListView1_DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// An unknown name gives an empty string, the same as an empty box.
QString PickerDialog::boxText(const QString& name) const
{
    if (auto* box = findChild<FText*>(name))
        return box->text();
    return {};
}

// The first column keeps 100 and the second takes the rest less 30: a list 490 wide gives it 360.
void PickerDialog::setColumnWidths()
{
    m_list->beginRefill();
    m_list->setColumnHeaderWidth(0, 100);
    m_list->setColumnHeaderWidth(1, m_list->width() - 100 - 30);
    m_list->endRefill();
}

void PickerDialog::load()
{
    using plat::ignoreErrors;
    if (m_config.readOnly) {
        LookupEditor::ClearText(this);
        for (FText* box : findChildren<FText*>())
            box->setLocked(true);
    }
    // A page now, the next ones as the user scrolls: a bank list has
    // tens of thousands of branches.
    // A list that cannot be read (another workstation holding the
    // database) is told, and the picker is not shown empty.
    m_listRead = plat::readOrTell([&] {
        m_db->Connect();
        Datovia::fillWithIdsByPages(*m_db, m_list, m_config.listQuery());
        // List rows count from 1; a selected index below 1 means that no row is chosen.
        if (m_list->itemCount() > 0)
            m_list->selectIndex(1);
    });
    ignoreErrors([&] { setColumnWidths(); });
    // Emptied before the first row is read, so the card stays blank if that step fails.
    LookupEditor::ClearText(this);
    ignoreErrors([&] { ListView1_ItemClick(); });
    ignoreErrors([&] {
        const QString section = QStringLiteral("Generale");
        if (const QString p = plat::GetSetting(plat::kAppName, section, QStringLiteral("Sfondo")); !p.isEmpty())
            m_background = plat::LoadPicture(p);
        if (const QString p = plat::GetSetting(plat::kAppName, section, QStringLiteral("ToolBar")); !p.isEmpty())
            m_toolbarPicture = plat::LoadPicture(p);
        readTruth(plat::GetSetting(plat::kAppName, section, QStringLiteral("Mode")), m_tile);
    });
    ignoreErrors([&] { m_stretch->Start(this); });
    sizeToScreen();
    // Set after the scaling: until then a resize event leaves the controls where they are.
    m_loaded = true;
    ignoreErrors([&] { m_stretch->Resize(this); });
    // Notes each button's distance from the bottom edge, measured once the window has its scaled
    // size. A button at 560 in a window 600 high gets 40, and moves to 660 when the height becomes
    // 700.
    for (const char* name : {"BtnSeleziona", "BtnAnnulla"})
        if (auto* b = findChild<FCommand*>(QString::fromLatin1(name)))
            m_strip.append({b, height() - b->y()});
    layoutControls();
}

// Scales the window by the ratio of the screen to the size the picker was laid out for. With the
// 800 by 600 base, 503 by 349 on a 1600 by 1200 screen becomes 1006 by 698, centred at 297, 251.
// The 840 by 640 case scales alike but leaves the position alone.
void PickerDialog::sizeToScreen()
{
    const QSize screen = plat::screenSize();
    const QSize inner = size();
    if (m_config.sizing == PickerSizing::Window840x640) {
        setFixedSize(QSize(qRound(inner.width() * screen.width() / 840.0),
                           qRound(inner.height() * screen.height() / 640.0)));
    } else {
        const QSize scaled(qRound(inner.width() * screen.width() / 800.0),
                           qRound(inner.height() * screen.height() / 600.0));
        setFixedSize(scaled);
        move((screen.width() - scaled.width()) / 2, (screen.height() - scaled.height()) / 2);
    }
    // setFixedSize pins both the minimum and the maximum; releasing them keeps the scaled size but
    // lets the user change it.
    if (m_config.sizable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// Stacks list, card and button strip from the bottom edge up. For a height of 349, a card of 65
// and a spacer of 29, the card goes to 349 - 65 - 5 - 29 = 250. The list, starting at 8, gets 349
// - 8 - 65 - 10 - 29 = 237 and ends at 245, 5 above the card.
void PickerDialog::layoutControls()
{
    const int H = height();
    const int W = width();
    const int s = m_spacer->height();
    m_frame->move(m_frame->x(), H - m_frame->height() - 5 - s);
    m_frame->resize(W - m_frame->x() - 5, m_frame->height());
    m_list->resize(W - m_list->x() - 5, H - m_list->y() - m_frame->height() - 10 - s);
    // The buttons stay in the strip under the card when the user resizes.
    for (const auto& [button, gap] : m_strip)
        button->move(button->x(), H - gap);
    // Must follow the resizing of the list, since the second column is computed from its width.
    plat::ignoreErrors([&] { setColumnWidths(); });
    plat::ignoreErrors([&] { Datovia::FormStretch::PaintPicture(this, m_background, m_tile); });
    plat::ignoreErrors([&] { m_stretch->PaintAllTransparent(this); });
}

void PickerDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (m_loaded)
        layoutControls();
}

// Reads the row of a list entry again by its ID; false when it is gone.
bool PickerDialog::readRecord(int index)
{
    // Emptied first, so a failed read leaves no records and returns false instead of passing off
    // the previous row as this one.
    m_buffer->ClearRecords();
    const qint64 id = Datovia::rowId(m_list, index);
    if (id < 0)
        return false;
    plat::ignoreErrors([&] {
        m_db->Execute(m_config.recordQuery(id), true);
        m_db->GetData(*m_buffer, 1, 1);
    });
    return m_buffer->RecordsCount() > 0;
}

void PickerDialog::ListView1_ItemClick()
{
    if (m_list->itemCount() == 0) {
        LookupEditor::ClearText(this);
        return;
    }
    const int i = m_list->selectedIndex();
    if (i < 1)
        return;
    const bool found = readRecord(i);
    // A row that is gone blanks all the boxes. Each field is read under its own guard, so one that
    // fails blanks only its own box.
    for (const CardBox& b : m_config.boxes) {
        QString value;
        if (found)
            plat::ignoreErrors([&] { value = m_buffer->GetFieldValue(0, b.field); });
        if (auto* box = findChild<FText*>(b.name))
            box->setText(value);
    }
}

void PickerDialog::ListView1_DblClick()
{
    if (m_config.doubleClickConfirms)
        BtnSeleziona_Click();
    else
        ListView1_ItemClick();
}

void PickerDialog::BtnSeleziona_Click()
{
    SelectResult& result = selectResult();
    const int row = m_list->selectedIndex();
    // No row and nothing shown in the boxes (an empty table): there is
    // nothing to hand back, and the caller keeps what its card holds.
    const bool nothingShown = std::all_of(m_config.writes.begin(), m_config.writes.end(), [&](const SlotWrite& w) {
        return w.from != SlotWrite::From::Box || boxText(w.source).trimmed().isEmpty();
    });
    if (row <= 0 && nothingShown) {
        // Closes without setting m_confirmed and without touching the slots.
        accept();
        return;
    }
    const bool found = readRecord(row);
    for (const SlotWrite& w : m_config.writes) {
        // A slot name that the result does not know is skipped.
        QString* slot = result.slot(w.slot);
        if (!slot)
            continue;
        switch (w.from) {
        // Takes the text as it stands in the box, including what the user typed when the boxes are
        // not locked.
        case SlotWrite::From::Box:
            *slot = boxText(w.source);
            break;
        case SlotWrite::From::Field:
            // Without a selected row there is no record to read: left as it was.
            if (found)
                plat::ignoreErrors([&] { *slot = m_buffer->GetFieldValue(0, w.source); });
            break;
        case SlotWrite::From::Empty:
            slot->clear();
            break;
        }
    }
    m_confirmed = true;
    accept();
}

void PickerDialog::BtnAnnulla_Click()
{
    reject();
}

// Also reached with the Escape key, which QDialog turns into a reject, so the boxes are emptied
// then too.
void PickerDialog::reject()
{
    for (const QString& name : m_config.cancelClears)
        if (auto* box = findChild<FText*>(name))
            box->setText(QString());
    QDialog::reject();
}

// Returns false alike for a class without a picker, a list that could not be read and a dialog
// closed without confirming. The shared slots are written only by a confirmation.
bool PickerDialog::pick(const QString& className)
{
    const PickerConfig* config = pickerConfig(className);
    if (!config)
        return false;
    auto dialog = std::make_unique<PickerDialog>(*config);
    dialog->load();
    // The dialog is given up before it is ever shown; the unique_ptr frees it on this path as
    // well.
    if (!dialog->m_listRead) {
        plat::openingStoppedByTheClose(dialog->windowTitle());
        return false;
    }
    plat::showModal(dialog.get());
    return dialog->confirmed();
}

} // namespace TabelleBRT2
