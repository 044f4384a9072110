#include "base/shared/UntouchedCard.h"

#include "platform/controls/StoredValues.h"
#include "platform/work/ProgramClose.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace BRT2Base {

UntouchedCard::UntouchedCard(QWidget* screen, QWidget* card, QAbstractButton* save, QAbstractButton* cancel)
    : QObject(screen)
    , m_card(card)
    , m_save(save)
    , m_cancel(cancel)
    , m_watched(save)
{
    if (save)
        save->installEventFilter(this);
}

bool UntouchedCard::eventFilter(QObject* watched, QEvent* event)
{
    // Compared as the object it is: the button may be in its destructor.
    if (event->type() == QEvent::EnabledChange && watched == m_watched && m_save) {
        m_began.reset();
        // Taken once the handler that began the edit has filled the card.
        if (m_save->isEnabled())
            QTimer::singleShot(0, this, [this] {
                if (m_save && m_save->isEnabled() && !m_began && !fromARecord())
                    m_began = shown();
            });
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
        else
            continue;
        all << w->objectName() + QLatin1Char('=') + value;
    }
    return all.join(QLatin1Char('\x1f'));
}

// Whether a box of the card shows a record's stored value: an edit of a
// stored record, not a new card.
bool UntouchedCard::fromARecord() const
{
    if (!m_card)
        return false;
    for (QWidget* w : m_card->findChildren<QWidget*>())
        if (plat::showsStoredValue(w))
            return true;
    return false;
}

bool UntouchedCard::endedIfUntouched()
{
    if (!m_began || !m_cancel || !m_save || shown() != *m_began || !m_cancel->isEnabled())
        return false;
    m_cancel->click();
    return !m_save->isEnabled();
}

bool untouchedCardEnded(QWidget* screen)
{
    if (!screen || !plat::programClosing())
        return false;
    for (QObject* child : screen->children())
        if (auto* card = dynamic_cast<UntouchedCard*>(child))
            return card->endedIfUntouched();
    return false;
}

} // namespace BRT2Base
