// Longer than our rule: one class serves every lookup editor (list, card,
// lock, paging), and its edit states run through all of its handlers.
#include "tables/LookupEditor.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QTimer>
#include <utility>

#include "framework/app/Application.h"
#include "framework/records/ColumnBounds.h"
#include "framework/access/DataAccess.h"
#include "framework/access/Texts.h"
#include "framework/access/DbRecordset.h"
#include "framework/records/DeleteQuestion.h"
#include "framework/stretch/FormStretch.h"
#include "platform/controls/StoredValues.h"
#include "platform/system/Account.h"
#include "platform/work/BusyWait.h"
#include "platform/work/EndingErrors.h"
#include "platform/work/Clock.h"
#include "platform/controls/Controls.h"
#include "platform/text/Italian.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/work/Guard.h"
#include "platform/work/OpeningRead.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/controls/FieldChecks.h"
#include "platform/controls/PictureBox.h"
#include "platform/printing/PrintJob.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/Settings.h"
#include "platform/printing/TextPrint.h"
#include "tables/PrintLists.h"
#include "tables/Statements.h"
#include "platform/work/Handlers.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <algorithm>

namespace TabelleBRT2 {

namespace {

const QString kTitle = QStringLiteral("Brontesa");
const QString kTitle2 = QStringLiteral("Brontesa 2");

// A rate is a percentage, typed as a number.
bool isRate(const CardBox& b)
{
    return b.column.compare(QLatin1String("Iva"), Qt::CaseInsensitive) == 0;
}

// A box's field name in messages: its caption without the colon.
QString fieldName(const CardBox& b)
{
    QString field = b.label.trimmed();
    if (field.endsWith(QLatin1Char(':')))
        field.chop(1);
    return field;
}
constexpr int kPage = 500;

bool isId(const QString& id)
{
    if (id.isEmpty())
        return false;
    for (QChar c : id)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

QString lockDateTime()
{
    return plat::dateText(plat::today()) + plat::timeText(plat::currentTime());
}

void readTruth(const QString& text, bool& flag)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        flag = true;
    else if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        flag = false;
    else if (const auto n = plat::parseNumber(t))
        flag = *n != 0;
}

LookupEditor::LookupEditor(const EditorConfig& config, QWidget* parent)
    : QWidget(parent), m_config(config)
{
    setObjectName(config.screen);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    setFont(plat::controlFont());
    resize(config.size);
    m_db = new Datovia::DataAccess(this);
    m_buffer = new Datovia::DbRecordset(this);
    m_stretch = new Datovia::FormStretch(this);
    buildLayout();
}

LookupEditor::~LookupEditor()
{
    // Unloading ends any edit: its lock must not outlive the screen. Its
    // release waits for the disk and lets events through, which nothing
    // may do while the screen is half destroyed: it goes once it is gone,
    // on a connection of its own.
    if (!m_heldLock.isEmpty()) {
        const auto release = [table = m_config.lockTable, id = std::exchange(m_heldLock, {})](auto steps) {
            steps([&] {
                Datovia::DataAccess db;
                db.Connect();
                db.UnLockRecord(table, id);
            });
        };
        if (QCoreApplication::closingDown())
            release(plat::endingErrors);
        else
            QTimer::singleShot(0, qApp, [release] { release(plat::ignoreErrors); });
    }
    // Nothing of the screen's end may leave it: its error would end the
    // program.
    if (m_config.className == QLatin1String("AliquoteIva"))
        plat::endingErrors([&] { m_db->Disconnect(); });
}

void LookupEditor::closeEvent(QCloseEvent* event)
{
    // Closed (its frame's tab, the program): the edit ends while the
    // screen is whole.
    releaseLock();
    QWidget::closeEvent(event);
}

// ---- Layout ----------------------------------------------------------------

QWidget* LookupEditor::addButton(const QString& name, const QString& caption, int y, bool toolBar)
{
    auto* b = new FCommand(caption, m_picture1);
    b->setObjectName(name);
    b->setGeometry(16, y, 113, 33);
    b->setToolBar(toolBar);
    if (m_config.shadowButtons)
        plat::trySetProperty(b, "shadow", true);
    return b;
}

void LookupEditor::buildLayout()
{
    const EditorConfig& c = m_config;
    setWindowTitle(c.title);

    auto* column = new PictureBox(this);
    column->setObjectName(QStringLiteral("Picture1"));
    column->setGeometry(0, 0, 145, c.size.height());
    m_picture1 = column;

    auto* band = new PictureBox(column);
    band->setObjectName(QStringLiteral("Picture2"));
    band->setGeometry(0, 0, 145, 41);
    band->setBackColor(palette().color(QPalette::Active, QPalette::Highlight));
    auto* title = new Label(c.title, band);
    title->setObjectName(QStringLiteral("Label1"));
    title->setGeometry(c.titleLabel);
    title->setAlignmentCode(2);
    title->setFont(plat::controlFont(9.75));
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, palette().color(QPalette::Active, QPalette::HighlightedText));
    title->setPalette(titlePalette);

    const bool marks = c.toolbar != ToolbarMarks::None;
    addButton(QStringLiteral("BtnNuovo"), QStringLiteral("Nuovo..."), 56, marks);
    addButton(QStringLiteral("BtnModifica"), QStringLiteral("Modifica"), 96, marks);
    addButton(QStringLiteral("BtnSalva"), QStringLiteral("Salva"), 136, marks)->setEnabled(false);
    addButton(QStringLiteral("BtnAnnulla"), QStringLiteral("Annulla"), 176, marks)->setEnabled(false);
    addButton(QStringLiteral("BtnElimina"), QStringLiteral("Elimina"), 232, marks);
    if (c.print != PrintList::None)
        addButton(c.printButton, QStringLiteral("Stampa..."), c.printY, marks);
    addButton(QStringLiteral("BtnChiudi"), QStringLiteral("Chiudi"), c.closeY, c.toolbar == ToolbarMarks::All);

    m_list = new plat::ListView(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setGeometry(c.list);

    m_frame = new FFrame(this);
    m_frame->setObjectName(QStringLiteral("Frame1"));
    m_frame->setTitle(QStringLiteral("Dettagli"));
    m_frame->setGeometry(c.frame);

    int labelNumber = 2;
    auto addLabel = [&](const QString& caption, QPoint at, const QString& font = {}) {
        auto* l = new Label(caption, m_frame);
        l->setObjectName(QStringLiteral("Label%1").arg(labelNumber++));
        if (!font.isEmpty())
            l->setFont(QFont(font, l->font().pointSize()));
        l->adjustSize();
        l->move(at);
    };
    for (const CardBox& b : c.card) {
        QWidget* parent = b.onScreen ? static_cast<QWidget*>(this) : m_frame;
        plat::TextBoxBase* box = b.kind == BoxKind::Flat ? static_cast<plat::TextBoxBase*>(new FText(parent))
                                                         : static_cast<plat::TextBoxBase*>(new TextBox(parent));
        box->setObjectName(b.name);
        box->setMaxLength(b.maxLength);
        if (isRate(b))
            box->setNumberInput(fieldName(b), kTitle2);
        if (!b.column.isEmpty())
            Datovia::boundByColumn(box, c.table, b.column);
        if (b.geometry.isValid())
            box->setGeometry(b.geometry);
        box->setVisible(b.visible);
        if (!b.visible && b.onScreen)
            box->setText(b.name);  // the design text of a hidden holder
        if (!b.label.isEmpty())
            addLabel(b.label, b.labelAt);
    }
    if (c.kinds) {
        if (!c.kinds->label.isEmpty())
            addLabel(c.kinds->label, c.kinds->labelAt);
        for (int i = 0; i < c.kinds->buttons.size(); ++i) {
            const KindButton& k = c.kinds->buttons[i];
            auto* b = new FCommand(k.caption, m_frame);
            b->setObjectName(k.name);
            b->setGeometry(k.geometry);
            if (!c.kinds->font.isEmpty())
                b->setFont(QFont(c.kinds->font, b->font().pointSize()));
            plat::trySetProperty(b, "stretchimg", true);
            // The chosen kind is the disabled button: its caption is the
            // card's value and must read.
            plat::keepReadableWhenLocked(b);
            b->setEnabled(i != 0);
            plat::on(b, &FCommand::Click, this, [this, i] { Kind_Click(i); });
        }
    }
    if (c.print != PrintList::None) {
        auto* buffer = new TextBox(this);
        buffer->setObjectName(QStringLiteral("Text1"));
        buffer->setMultiLine(true);
        buffer->setFont(QFont(QStringLiteral("Lucida Console"), 8));
        buffer->setGeometry(c.printBuffer);
        buffer->hide();
    }
    for (const char* name : {"Image1", "Image2"}) {
        auto* holder = new PictureBox(this);
        holder->setObjectName(QString::fromLatin1(name));
        holder->hide();
    }

    plat::on(button(QStringLiteral("BtnNuovo")), &FCommand::Click, this, &LookupEditor::BtnNuovo_Click);
    plat::on(button(QStringLiteral("BtnModifica")), &FCommand::Click, this, &LookupEditor::BtnModifica_Click);
    plat::on(button(QStringLiteral("BtnSalva")), &FCommand::Click, this, &LookupEditor::BtnSalva_Click);
    plat::on(button(QStringLiteral("BtnAnnulla")), &FCommand::Click, this, &LookupEditor::BtnAnnulla_Click);
    plat::on(button(QStringLiteral("BtnElimina")), &FCommand::Click, this, &LookupEditor::BtnElimina_Click);
    plat::on(button(QStringLiteral("BtnChiudi")), &FCommand::Click, this, &LookupEditor::BtnChiudi_Click);
    if (c.print != PrintList::None)
        plat::on(button(c.printButton), &FCommand::Click, this, &LookupEditor::Stampa_Click);
    plat::on(m_list, &plat::ListView::itemClick, this, [this](int) { ListView1_Click(); });
    if (!c.itemClick)
        m_list->viewport()->installEventFilter(this);
}

FCommand* LookupEditor::button(const QString& name) const
{
    return findChild<FCommand*>(name);
}

void LookupEditor::setButtons(int nuovo, int modifica, int salva, int annulla, int elimina)
{
    // -1 leaves a button as it is.
    const std::pair<const char*, int> states[] = {{"BtnNuovo", nuovo}, {"BtnModifica", modifica},
                                                  {"BtnSalva", salva}, {"BtnAnnulla", annulla},
                                                  {"BtnElimina", elimina}};
    for (const auto& [name, state] : states)
        if (state >= 0)
            button(QString::fromLatin1(name))->setEnabled(state == 1);
}

QString LookupEditor::boxText(const QString& name) const
{
    if (auto* box = findChild<plat::TextBoxBase*>(name))
        return box->text();
    return {};
}

void LookupEditor::setBox(const QString& name, const QString& text)
{
    if (auto* box = findChild<plat::TextBoxBase*>(name))
        box->setText(text);
}

bool LookupEditor::isEditing() const
{
    return button(QStringLiteral("BtnSalva"))->isEnabled();
}

// ---- Routines over the controls --------------------------------------------

void LookupEditor::ClearText(QWidget* Form)
{
    plat::forgetStored(Form);
    for (QWidget* w : Datovia::FormStretch::Controls(Form)) {
        const QString type = plat::typeName(w);
        if (type == QLatin1String("FText"))
            plat::trySetProperty(w, "Text", QString());
        else if (type == QLatin1String("FCheck") || type == QLatin1String("FOption"))
            plat::trySetProperty(w, "Value", 0);
    }
}

void LookupEditor::LockText()
{
    for (QWidget* w : Datovia::FormStretch::Controls(this)) {
        const QString type = plat::typeName(w);
        if (type == QLatin1String("FText"))
            plat::trySetProperty(w, "Locked", true);
        else if (type == QLatin1String("ComboBox") || type == QLatin1String("FCheck") || type == QLatin1String("FOption"))
            w->setEnabled(false);
    }
}

void LookupEditor::UnLockText()
{
    for (QWidget* w : Datovia::FormStretch::Controls(this)) {
        const QString type = plat::typeName(w);
        if (type == QLatin1String("FText"))
            plat::trySetProperty(w, "Locked", false);
        else if (type == QLatin1String("ComboBox") || type == QLatin1String("FCheck") || type == QLatin1String("FOption"))
            w->setEnabled(true);
    }
}

// ---- Load -------------------------------------------------------------------

void LookupEditor::setColumnWidths()
{
    const int w = m_list->width();
    m_list->beginRefill();
    if (m_config.widths == ColumnWidths::Groups) {
        m_list->setColumnHeaderWidth(0, w / 8);
        m_list->setColumnHeaderWidth(1, w / 2);
    } else {
        m_list->setColumnHeaderWidth(0, 100);
        m_list->setColumnHeaderWidth(1, w - 100 - 30);
    }
    for (int i = 0; i < m_config.headers.size() && i < m_list->columnHeaderCount(); ++i)
        if (!m_config.headers[i].isEmpty())
            m_list->setColumnHeaderText(i, m_config.headers[i]);
    m_list->endRefill();
}

void LookupEditor::readAppearance()
{
    auto loadInto = [](const QString& key, QImage& picture) {
        const QString path = plat::GetSetting(plat::kAppName, QStringLiteral("Generale"), key);
        if (path.isEmpty()) {
            picture = QImage();
            return;
        }
        plat::ignoreErrors([&] { picture = plat::LoadPicture(path); });
    };
    loadInto(QStringLiteral("Sfondo"), m_background);
    loadInto(QStringLiteral("ToolBar"), m_toolbarPicture);
    plat::trySetProperty(findChild<QWidget*>(QStringLiteral("Image2")), "Picture", m_background);
    plat::trySetProperty(findChild<QWidget*>(QStringLiteral("Image1")), "Picture", m_toolbarPicture);
    readTruth(plat::GetSetting(plat::kAppName, QStringLiteral("Generale"), QStringLiteral("Mode")), m_tile);
}

void LookupEditor::load(bool opening)
{
    using plat::ignoreErrors;
    // Once per list: a second call would give the headers their raised
    // look back at every reload.
    if (m_config.flatHeaders && !m_started)
        ignoreErrors([&] { Datovia::Application().FlatListView(m_list); });
    // Rows that cannot be read (another workstation holding the database)
    // are told, once: never an empty list that reads as none stored.
    m_list->clearItems();
    m_buffer->ClearRecords();
    // The connection is part of the read: one it could not make is told
    // as what it is, not as a database that is not connected.
    const auto rows = [&] {
        m_db->Connect();
        m_db->Execute(m_config.listQuery(), true);
        m_db->RetriveData(m_list, 1, kPage);
        if (m_list->itemCount() > 0)
            m_list->selectIndex(1);
        m_db->Execute(m_config.recordQuery(), true);
        m_db->GetData(*m_buffer, 1, kPage);
    };
    // At the opening a read that fails ends it: the next pick reads
    // again, rather than a table shown empty as if it had no rows.
    const bool read = plat::readOrTell(rows, opening);
    if (!read)
        m_list->clearItems();
    ignoreErrors([&] {
        if (!read || m_db->RecordsCount() == 0)
            button(QStringLiteral("BtnModifica"))->setEnabled(false);
    });
    ignoreErrors([&] { setColumnWidths(); });
    ignoreErrors([&] { ListView1_Click(); });
    ignoreErrors([&] { readAppearance(); });
    ignoreErrors([&] {
        m_stretch->Start(this);
        m_started = true;
    });
    if (m_config.lockCardOnLoad)
        LockText();
}

// ---- Card -------------------------------------------------------------------

void LookupEditor::ListView1_Click()
{
    // While an edit is open the card belongs to it: a click elsewhere would
    // make "Salva" write another row than the one locked.
    if (isEditing()) {
        if (m_currentRow > 0)
            m_list->selectIndex(m_currentRow);
        return;
    }
    if (m_list->itemCount() == 0) {
        ClearText(this);
        m_currentRow = 0;
        return;
    }
    const int i = m_list->selectedIndex();
    if (i < 1)
        return;
    const int shownRow = m_currentRow;
    const QString shownId = m_currentId;
    m_currentRow = i;
    m_currentId = m_buffer->GetFieldValue(i - 1, QStringLiteral("ID"));
    // The row as stored now, which a save checks again; the rows read
    // with the list when it is gone.
    bool found = false;
    if (!plat::readOrTell([&] { found = isId(m_currentId) && readCurrent(); })) {
        // Not read (another workstation holds the database): the card
        // keeps the row it shows, and the list goes back to it.
        m_currentRow = shownRow;
        m_currentId = shownId;
        m_list->selectIndex(shownRow);
        return;
    }
    if (!found)
        fillCard(*m_buffer, i - 1);
}

void LookupEditor::fillCard(const Datovia::DbRecordset& rows, int row)
{
    for (const CardBox& b : m_config.card) {
        if (b.field.isEmpty())
            continue;
        QString value;
        plat::ignoreErrors([&] { value = rows.GetFieldValue(row, b.field); });
        setBox(b.name, value);
        if (m_config.kinds && b.name == m_config.kinds->holder)
            applyKindText(value);
    }
}

bool LookupEditor::readCurrent()
{
    Datovia::DbRecordset row;
    // Read apart from the record buffer, which stays in step with the list.
    m_db->Execute(QStringLiteral("select * from %1 where ID=%2;").arg(m_config.table, m_currentId), true);
    m_db->GetData(row, 1, 1);
    // Only once read: a read that fails leaves the card's row as it was.
    m_stored.clear();
    if (row.RecordsCount() == 0)
        return false;
    fillCard(row, 0);
    m_stored.take(*m_db, m_config.table, QStringLiteral("ID"), m_currentId.toLongLong());
    // An unchanged save writes back what was stored, not what is shown.
    for (const CardBox* b : sql::writtenBoxes(m_config))
        m_stored.keepIn(findChild<QWidget*>(b->name), b->column);
    return true;
}

void LookupEditor::Kind_Click(int index)
{
    const KindSet& k = *m_config.kinds;
    for (int i = 0; i < k.buttons.size(); ++i)
        if (auto* b = button(k.buttons[i].name))
            b->setEnabled(i != index);
    setBox(k.holder, k.buttons[index].caption);
}

void LookupEditor::applyKindText(const QString& text)
{
    const KindSet& k = *m_config.kinds;
    for (int i = 0; i < k.buttons.size(); ++i)
        if (k.buttons[i].caption == text) {
            Kind_Click(i);
            return;
        }
    if (k.unknown == KindSet::Unknown::Last)
        Kind_Click(int(k.buttons.size()) - 1);
    else if (k.unknown == KindSet::Unknown::First)
        Kind_Click(0);
}

// ---- Locks ------------------------------------------------------------------

bool LookupEditor::takeLock(QString& refusal)
{
    if (!m_config.hasLock())
        return true;
    // The lock names who holds the row, for the others' refusal.
    refusal = m_db->LockRecord(plat::loginName(), m_config.lockTable, m_currentId, lockDateTime());
    return refusal == QLatin1String("0");
}

void LookupEditor::releaseLock()
{
    if (m_heldLock.isEmpty())
        return;
    const QString id = m_heldLock;
    m_heldLock.clear();
    plat::ignoreErrors([&] { m_db->UnLockRecord(m_config.lockTable, id); });
}

// ---- Buttons ----------------------------------------------------------------

void LookupEditor::BtnNuovo_Click()
{
    // A change abandoned for a new record gives its lock back.
    releaseLock();
    setButtons(m_config.newStaysEnabled ? 1 : 0, 0, 1, 1, 0);
    ClearText(this);
    UnLockText();
    m_newRecord = true;
    if (m_config.frameFollowsEdit)
        m_frame->setEnabled(true);
    if (m_config.kinds)
        Kind_Click(0);
    for (const CardBox& b : m_config.card)
        if (b.kind == BoxKind::Flat && b.visible) {
            if (auto* w = findChild<QWidget*>(b.name))
                w->setFocus();
            break;
        }
}

void LookupEditor::BtnModifica_Click()
{
    try {
        if (m_config.hasLock()) {
            if (!isId(m_currentId))
                return;
            QString refusal;
            if (!takeLock(refusal)) {
                plat::MsgBox(refusal, plat::vbInformation, kTitle);
                return;
            }
            m_heldLock = m_currentId;
        }
    } catch (const plat::RuntimeError& e) {
        if (!plat::isBusyError(e.number()) || plat::mayTellBusy())
            plat::MsgBox(e.description(), plat::errorIcon(e.number()), kTitle2);
        return;
    }
    m_newRecord = false;
    if (m_config.frameFollowsEdit)
        m_frame->setEnabled(true);
    setButtons(-1, 0, 1, 1, 0);
    UnLockText();
}

QStringList LookupEditor::quotedValues() const
{
    QStringList values;
    for (const CardBox* b : sql::writtenBoxes(m_config)) {
        QString text = boxText(b->name);
        if (b->column.compare(QLatin1String("Iva"), Qt::CaseInsensitive) == 0) {
            // The rate is a number, checked before: "22,5" is stored as 22.5.
            if (const auto n = plat::readNumber(text, {}); n.ok && !n.empty)
                text = QString::number(n.value, 'g', 15);
        }
        values << Datovia::DataAccess::quote(text);
    }
    return values;
}

QStringList LookupEditor::keptValues() const
{
    // A box left as loaded writes back what was stored.
    QStringList literals;
    const QStringList typed = quotedValues();
    const QList<const CardBox*> boxes = sql::writtenBoxes(m_config);
    for (int i = 0; i < boxes.size(); ++i)
        literals << m_stored.literal(findChild<QWidget*>(boxes[i]->name), boxes[i]->column,
                                     QLatin1Char('\'') + typed.value(i) + QLatin1Char('\''));
    return literals;
}

bool LookupEditor::isDuplicate()
{
    if (m_config.duplicateColumn.isEmpty())
        return false;
    // A value left as loaded is written back as stored: it is no new
    // duplicate (an empty box may stand for NULL beside a stored '').
    if (!m_newRecord && m_stored.kept(findChild<QWidget*>(m_config.duplicateBox), m_config.duplicateColumn))
        return false;
    const QString key = Datovia::DataAccess::quote(boxText(m_config.duplicateBox));
    if (m_newRecord) {
        m_db->Execute(sql::insertCheck(m_config, key), true);
        return m_db->RecordsCount() != 0;
    }
    m_db->Execute(sql::updateCheck(m_config, key), true);
    // Read apart from the record buffer, which must stay in step with the list.
    Datovia::DbRecordset check;
    m_db->GetData(check, 1, 1);
    return check.RecordsCount() > 0 && check.GetFieldValue(0, 0) != m_currentId;
}

void LookupEditor::BtnSalva_Click()
{
    // A code is stored without the blanks around it (one left as loaded
    // is written back as stored).
    if (!m_config.duplicateBox.isEmpty() && boxText(m_config.duplicateBox) != boxText(m_config.duplicateBox).trimmed()
        && (m_newRecord || !m_stored.kept(findChild<QWidget*>(m_config.duplicateBox), m_config.duplicateColumn)))
        setBox(m_config.duplicateBox, boxText(m_config.duplicateBox).trimmed());
    // A row without its code or its name is of no use to the screens that
    // pick it: refused, naming the first box to fill. (A rate of blanks is
    // the rate's own refusal, below.)
    const QList<const CardBox*> written = sql::writtenBoxes(m_config);
    const bool allRequired = std::all_of(written.begin(), written.end(), [&](const CardBox* b) {
        return !b->visible || m_config.isRequired(b->name);
    });
    // A box left as loaded writes back what was stored: nothing to read.
    const auto kept = [&](const CardBox* b) {
        return !m_newRecord && m_stored.kept(findChild<QWidget*>(b->name), b->column);
    };
    for (const CardBox* b : written) {
        const QString typed = boxText(b->name);
        if (kept(b) || !m_config.isRequired(b->name) || !(isRate(*b) ? typed.isEmpty() : typed.trimmed().isEmpty()))
            continue;
        const QString field = fieldName(*b);
        plat::MsgBox(QStringLiteral("%1\nIl campo \"%2\" è vuoto: inserire un valore e premere \"Salva\".")
                         .arg(allRequired ? QStringLiteral("Compilare tutti i campi.")
                                          : QStringLiteral("Compilare i campi obbligatori."),
                              field.isEmpty() ? b->name : field),
                     plat::vbInformation, kTitle2);
        if (QWidget* box = findChild<QWidget*>(b->name))
            box->setFocus();
        return;
    }
    // A rate is a percentage: read before anything is written.
    for (const CardBox* b : written) {
        // Blanks alone are no rate: refused here, not by the database.
        if (isRate(*b) && !kept(b)
            && !plat::checkNumber(findChild<plat::TextBoxBase*>(b->name), fieldName(*b), plat::NumberRule::percent(),
                                  kTitle2, m_config.isRequired(b->name)))
            return;
    }
    const Datovia::Unsaved unsaved(
        Datovia::Unsaved::record(m_config.duplicateBox.isEmpty() ? QString() : boxText(m_config.duplicateBox)));
    try {
        // The check and the write in one transaction: no other workstation
        // can store the same value in between.
        Datovia::Transaction tx(*m_db);
        if (tx.failed())
            return; // told already: nothing more of this click
        if (!m_newRecord) {
            // Another workstation's change since the card was filled is
            // never written over: the edit and its lock stay.
            const QString conflict = m_stored.conflict(*m_db);
            if (!conflict.isEmpty()) {
                tx.rollback();
                plat::MsgBox(conflict, plat::vbCritical, kTitle2);
                return;
            }
        }
        if (isDuplicate()) {
            tx.rollback();
            plat::MsgBox(m_config.duplicateMessage, plat::vbInformation, kTitle);
            return;
        }
        QString newId;
        if (m_newRecord) {
            if (!m_db->Execute(sql::insert(m_config, quotedValues()), false))
                return;  // refused: the card stays as typed
            newId = QString::number(m_db->LastInsertId());
        } else if (!isId(m_currentId) ||
                   !m_db->ExecuteRecord(sql::updateLiterals(m_config, keptValues(), m_currentId), kTitle2)) {
            return;  // refused or gone: the edit and its lock stay
        }
        // The lock goes with the row's write: one commit, one wait for the disk.
        if (!m_newRecord && !m_heldLock.isEmpty())
            m_db->UnLockRecord(m_config.lockTable, m_heldLock);
        if (!tx.commit())
            return;
        if (m_newRecord)
            m_currentId = newId;
        else
            m_heldLock.clear();
    } catch (const plat::RuntimeError& e) {
        if (!plat::isBusyError(e.number()) || plat::mayTellBusy())
            plat::MsgBox(e.description(), plat::errorIcon(e.number()), kTitle2);
        return;
    }
    setButtons(1, 1, 0, 0, 1);
    // The row just saved stays in view, read again as stored: the next
    // edit starts from what this save wrote.
    LockText();
    if (m_config.frameFollowsEdit)
        m_frame->setEnabled(false);
    reloadShowing(m_currentId);
}

void LookupEditor::endEdit()
{
    LockText();
    if (m_config.frameFollowsEdit)
        m_frame->setEnabled(false);
    load();
}

void LookupEditor::reloadShowing(QString id)
{
    load();
    if (!isId(id))
        return;
    for (int r = 0; r < m_buffer->RecordsCount(); ++r) {
        QString rowId;
        plat::ignoreErrors([&] { rowId = m_buffer->GetFieldValue(r, QStringLiteral("ID")); });
        if (rowId == id && r < m_list->itemCount()) {
            m_list->selectIndex(r + 1);
            plat::ignoreErrors([&] { m_list->scrollToItemIndex(r + 1); });
            plat::ignoreErrors([&] { ListView1_Click(); });
            return;
        }
    }
}

void LookupEditor::BtnAnnulla_Click()
{
    setButtons(1, isId(m_currentId) && m_currentId != QLatin1String("0") ? 1 : -1, 0, 0, 1);
    releaseLock();
    endEdit();
}

void LookupEditor::BtnElimina_Click()
{
    if (m_config.confirmDelete && !Datovia::confirmDelete({m_list->itemText(m_list->selectedIndex())}, kTitle2))
        return;
    if (m_list->selectedIndex() < 1 || !isId(m_currentId))
        return;
    bool deleted = false;
    QString stale;
    plat::reported([&] {
        // The lock, the check and the delete in one transaction, the lock
        // given back before its commit: one wait for the disk, and none
        // when nothing is deleted. Not begun (told already): nothing more
        // is read or said.
        Datovia::Transaction tx(*m_db);
        if (tx.failed())
            return;
        // A row that another edit holds is not taken from under it.
        QString refusal;
        if (!takeLock(refusal)) {
            tx.rollback();
            plat::MsgBox(refusal, plat::vbInformation, kTitle);
            return;
        }
        // Only the row as the card shows it: another workstation's change
        // or delete since leaves it alone.
        stale = m_stored.isTaken() ? m_stored.conflict(*m_db) : QString::fromUtf8(Datovia::kRecordGone);
        if (!stale.isEmpty()) {
            tx.rollback();
            return;
        }
        if (!m_db->ExecuteRecord(sql::remove(m_config, m_currentId), kTitle2))
            return;
        if (m_config.hasLock())
            m_db->UnLockRecord(m_config.lockTable, m_currentId);
        deleted = tx.commit();
    });
    if (!stale.isEmpty()) {
        plat::MsgBox(stale, plat::vbCritical, kTitle2);
        // The card offers the row as stored now.
        reloadShowing(m_currentId);
        return;
    }
    if (!deleted)
        return;
    load();
    if (m_buffer->RecordsCount() == 0) {
        m_currentId = QStringLiteral("0");
        button(QStringLiteral("BtnModifica"))->setEnabled(false);
    }
}

void LookupEditor::BtnChiudi_Click()
{
    releaseLock();
    hide();
    plat::deleteWhenDone(this);
}

void LookupEditor::Stampa_Click()
{
    if (plat::previewInstead(m_config.title, [this] { Stampa_Click(); }))
        return;
    const auto read = [this](int record, const QString& field) {
        QString value;
        plat::ignoreErrors([&] { value = m_buffer->GetFieldValue(record, field); });
        return value;
    };
    const int records = m_buffer->RecordsCount();
    QString text;
    plat::TextPrintFont font;
    if (m_config.print == PrintList::Banks) {
        text = bankListText(records, read);
    } else {
        text = budgetListText(records, read);
        font.size = 10;
    }
    setBox(QStringLiteral("Text1"), text);
    if (!plat::printPlainText(text, font))
        plat::MsgBox(QStringLiteral("Impossibile stampare, controllare le impostazioni della stampante..."),
                     plat::vbCritical, kTitle2);
}

// ---- Resize and painting ----------------------------------------------------

void LookupEditor::paintPictures()
{
    Datovia::FormStretch::PaintPicture(m_picture1, m_toolbarPicture, m_tile);
    Datovia::FormStretch::PaintPicture(this, m_background, m_tile);
}

void LookupEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_started)
        return;
    if (m_config.paintBeforeResize)
        plat::ignoreErrors([&] { paintPictures(); });
    plat::ignoreErrors([&] { m_stretch->Resize(this); });
    if (!m_config.paintBeforeResize)
        plat::ignoreErrors([&] { paintPictures(); });
    plat::ignoreErrors([&] { m_stretch->PaintAllTransparent(this); });
}

bool LookupEditor::eventFilter(QObject* watched, QEvent* event)
{
    // These editors follow a click anywhere in the list, not only on a row.
    if (event->type() == QEvent::MouseButtonRelease && watched == m_list->viewport())
        ListView1_Click();
    return QWidget::eventFilter(watched, event);
}

} // namespace TabelleBRT2
