#pragma once
// A new card nothing was typed into asks nothing when the program closes
// (ProgramClose.h). An edit begun by a click on "Nuovo..." is a new card;
// one begun otherwise ("Modifica", a double click on a row) is an edit of
// a stored record, whatever the program filled its boxes with. What the
// card's boxes show is kept as the user first gives it input (a key, a
// click, a wheel turn, a drop into the card); a new card given none, or
// one that still shows just that, is untouched: when the program's window
// closes the screen closes at once, reading nothing (its "Annulla" would
// read the record shown before, and wait for any workstation holding the
// database, for a screen that is going away). What the user typed or
// picked, an edit of a stored record, and the screen's own "Chiudi" keep
// the screen's question.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QAbstractButton;
class QWidget;

namespace BRT2Base {

class UntouchedCard : public QObject {
public:
    // Made by screen; card is the widget that holds the card's boxes;
    // add, save: its "Nuovo..." and "Salva"; beyondBoxes, when given: what
    // the card holds that no box shows (the values of a grid's rows other
    // than the one shown).
    UntouchedCard(QWidget* screen, QWidget* card, QAbstractButton* add, QAbstractButton* save,
                  std::function<QString()> beyondBoxes = {});
    ~UntouchedCard() override;

    // The screen closes while the edit is open: true when it is an
    // untouched new card.
    bool untouched() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString shown() const;
    void watchInput(bool on);

    QPointer<QWidget> m_card;
    QPointer<QAbstractButton> m_save;
    std::function<QString()> m_beyondBoxes;
    const QObject* m_watched; // "Salva", as the filter meets it
    bool m_editOpen; // "Salva" turned on
    bool m_openAtPress = false; // the edit open as "Nuovo..." was pressed
    bool m_newAsked = false; // "Nuovo..." clicked, its edit not begun yet
    bool m_newCard = false; // the edit open was begun by "Nuovo..."
    bool m_watching = false;
    std::optional<QString> m_before; // what the card showed as the user first gave it input
};

// screen closes with the program while its edit is open: true when it is
// an untouched new card (of the UntouchedCard screen made).
bool untouchedNewCard(QWidget* screen);

} // namespace BRT2Base
