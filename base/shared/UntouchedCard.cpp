#include "base/shared/UntouchedCard.h"

#include "platform/held/ScreenReady.h"
#include "platform/work/ProgramClose.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include <utility>

namespace BRT2Base {

namespace {

// Input a user gives a box: what may change what it shows.
bool isInput(QEvent::Type type)
{
    return plat::isUserInput(type) || type == QEvent::InputMethod || type == QEvent::Drop;
}

// "Salva" on: turned on itself, whatever a window disabled around it.
bool isOn(const QWidget* save)
{
    return !save->testAttribute(Qt::WA_ForceDisabled);
}

// Every cell of a grid, as it shows them.
QString cells(const QAbstractItemModel* model)
{
    QStringList all;
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex index = model->index(r, c);
            all << index.data(Qt::DisplayRole).toString() + QLatin1Char('\x1e')
                       + index.data(Qt::CheckStateRole).toString();
        }
    return all.join(QLatin1Char('\x1d'));
}

} // namespace

UntouchedCard::UntouchedCard(QWidget* screen, QWidget* card, QAbstractButton* add, QAbstractButton* save,
                             std::function<QString()> beyondBoxes)
    : QObject(screen)
    , m_card(card)
    , m_save(save)
    , m_beyondBoxes(std::move(beyondBoxes))
    , m_watched(save)
    , m_editOpen(save && isOn(save))
{
    if (save)
        save->installEventFilter(this);
    if (add) {
        // The handler that begins the edit may run before this or after:
        // pressed comes before either.
        connect(add, &QAbstractButton::pressed, this, [this] { m_openAtPress = m_editOpen; });
        connect(add, &QAbstractButton::clicked, this, [this] {
            if (!m_editOpen) {
                m_newAsked = true; // the edit begins after this
            } else if (!m_openAtPress) {
                m_newCard = true; // begun by the handler before this
                m_before.reset();
                watchInput(true);
            }
        });
    }
}

UntouchedCard::~UntouchedCard()
{
    watchInput(false);
}

void UntouchedCard::watchInput(bool on)
{
    if (on == m_watching)
        return;
    m_watching = on;
    if (on)
        QCoreApplication::instance()->installEventFilter(this);
    else if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool UntouchedCard::eventFilter(QObject* watched, QEvent* event)
{
    // Compared as the object it is: the button may be in its destructor.
    if (event->type() == QEvent::EnabledChange && watched == m_watched && m_save && isOn(m_save) != m_editOpen) {
        m_editOpen = isOn(m_save);
        // The edit begins ("Salva" on) or ends. Only "Nuovo..." begins a
        // new card; what the program fills its boxes with meanwhile or
        // after makes it no edit of a record.
        m_newCard = isOn(m_save) && m_newAsked;
        m_newAsked = false;
        m_before.reset();
        watchInput(m_newCard);
    } else if (m_watching && !m_before && isInput(event->type()) && watched->isWidgetType() && m_card) {
        auto* w = static_cast<QWidget*>(watched);
        if (w == m_card || m_card->isAncestorOf(w))
            m_before = shown();
    }
    return QObject::eventFilter(watched, event);
}

// What every box of the card shows, in one text.
QString UntouchedCard::shown() const
{
    QStringList all;
    if (!m_card)
        return {};
    for (QWidget* w : m_card->findChildren<QWidget*>()) {
        QString value;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            value = e->text();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            value = QString::number(c->currentIndex()) + QLatin1Char(' ') + c->currentText();
        else if (auto* s = qobject_cast<QAbstractSpinBox*>(w))
            value = s->text();
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            value = t->toPlainText();
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            value = p->toPlainText();
        else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
            value = b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model())
            value = cells(v->model()); // a grid's rows, the ones not shown in its boxes too
        else
            continue;
        all << w->objectName() + QLatin1Char('=') + value;
    }
    if (m_beyondBoxes)
        all << m_beyondBoxes();
    return all.join(QLatin1Char('\x1f'));
}

bool UntouchedCard::untouched() const
{
    return m_newCard && m_save && isOn(m_save) && (!m_before || shown() == *m_before);
}

bool untouchedNewCard(QWidget* screen)
{
    if (!screen || !plat::programClosing())
        return false;
    for (QObject* child : screen->children())
        if (auto* card = dynamic_cast<UntouchedCard*>(child))
            return card->untouched();
    return false;
}

} // namespace BRT2Base
