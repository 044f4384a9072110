#pragma once
// The common controls the screens reach by name: tab strip, date picker,
// masked edit box, progress bar. Global class names, as the controls'.
#include "platform/controls/Controls.h"

#include "platform/work/Guard.h"

#include <QDate>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabBar>
#include <QTime>

class QCalendarWidget;
class QToolButton;

#include <functional>
#include <optional>

// Tabs counted from 1. Selecting a tab, by the user or from code, raises
// Click, even when the tab was already selected. A page attached to a tab
// is shown while that tab is selected.
class TabStrip : public QTabBar {
    Q_OBJECT
    Q_PROPERTY(int SelectedIndex READ selectedIndex WRITE selectTabByName)
    Q_PROPERTY(int TabCount READ count)
public:
    explicit TabStrip(QWidget* parent = nullptr);

    Q_INVOKABLE int AddTab(const QString& caption);
    Q_INVOKABLE QString TabCaption(int index) const { return tabText(index - 1); }
    Q_INVOKABLE void SetTabCaption(int index, const QString& caption) { setTabText(index - 1, caption); }
    Q_INVOKABLE void Clear();
    // Shows page while tab index is selected (hides it otherwise).
    void attachPage(int index, QWidget* page);

    int selectedIndex() const { return currentIndex() + 1; }
    // Error 380 out of range.
    void selectTab(int index);
    BRONTESA_WRITTEN_BY_NAME(selectTab, int)

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showPages();
    QList<QPair<int, QWidget*>> m_pages;
    bool m_fromCode = false;
};

namespace plat::detail {
// What the date box and the time box share: a text box with a mask
// ("  /  /    ", "  :  ") that holds exactly what the user typed, pasted or
// picked until code sets a value: no fix-up of the toolkit touches it
// (select-all typing, focus, Enter, the box hidden with its window, a tab
// or a page). The value is read from that text: the typed value, or a
// refusal naming the field, never another value. Change on every new
// value (a whole date typed, picked, pasted or set; the box emptied);
// Confirmed on Enter alone: leaving the box confirms nothing, so a value
// in error is said only where it is used, never when the user goes to
// another control, button, screen or menu. A key the box cannot place
// where it shows it is refused as it is typed, with one message asking
// the form; the box keeps no note of it. Locked, as a card not being
// edited locks its fields, the box takes no typing, and a date box's
// calendar shows its date but picks none.
class TypedWhen : public QLineEdit, public plat::PasteTaker {
    Q_OBJECT
    Q_PROPERTY(QString Text READ text)
    Q_PROPERTY(bool Required READ isRequired WRITE setRequired)
    Q_PROPERTY(bool Locked READ isLocked WRITE setLocked)
public:
    bool isLocked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }
    // What the box shows, "" while it shows no value at all.
    QString text() const;
    // Whether the box shows no value: no digit at all.
    bool isEmpty() const;
    // Shows no value, until code sets one or the user types one: the
    // record shown has none.
    void setEmpty();
    // The field's name in messages: the property FieldCaption, else the
    // caption drawn beside the box.
    QString fieldCaption() const;
    // A value its record cannot do without: read for a save, the empty
    // box is refused naming the field, unless code showed it empty (a
    // record stored without it, saved back as it was). Any other box may
    // be saved empty.
    void setRequired(bool required) { m_required = required; }
    bool isRequired() const { return m_required; }
    // What the box cannot show of the value stored for the record shown
    // (a text that is no date, a time's day), while the box still shows
    // what was made of it (nothing typed, picked or set since): a save
    // writes it back unchanged. None otherwise, and for a record stored
    // without a value or with one the box shows whole.
    std::optional<QString> keptStored() const;
    // Whether the text reads as a whole value of the box's form.
    bool showsValue() const { return readsAsValue(); }

signals:
    void Change();
    void Confirmed();

protected:
    TypedWhen(const QString& mask, QWidget* parent);
    // Shows text set from code (a value of the box's own form).
    void showValue(const QString& shown);
    // Shows no value for a stored one the box cannot show: the record has
    // a value, so a required box asks for one at the save.
    void showUnreadable();
    // What the box shows now is the record's stored value, whose stored
    // form (ISO) is stored when the box does not show all of it.
    void keepStored(const std::optional<QString>& stored);
    // Whether the text reads as a whole value of the box's form.
    virtual bool readsAsValue() const = 0;
    // The characters typed between the parts, the one the box shows
    // first: "/.-" for a date, ":." for a time.
    virtual QString separators() const = 0;
    // The form a refused key's message asks for ("una data del calendario
    // nella forma 14/12/2026 (giorno/mese/anno)").
    virtual QString formAsked() const = 0;
    // Up and Down step the part under the caret (the first step of an
    // empty box shows the starting value).
    virtual void step(int part, int by) = 0;
    // Raises the refusal of what the box shows, naming the field; once the
    // user has read it the focus comes back with part selected.
    [[noreturn]] void refuse(const QString& message, int part) const;
    // For an empty box: refuses it, naming the field, when its record
    // needs a value the record has (form: how to write one, "una data
    // ... nella forma 14/12/2026").
    void checkNeeded(const QString& form) const;
    // The characters of part (0, 1, 2) of the shown text, blanks trimmed.
    QString partText(int part) const;
    int partAt(int position) const;
    void selectPart(int part);

    // The refusal of a value of another form that the keys typed so far in
    // this run and key begin (a date typed into a time box), naming the
    // field and asking the box's form; empty while they may be the box's.
    virtual QString otherFormRefusal(const QString& typed, QChar key) const
    {
        Q_UNUSED(typed);
        Q_UNUSED(key);
        return {};
    }
    // A space pasted is refused as a space typed.
    void refuseSpace();

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The keys typed one after another since the last other key, click or
    // value set: what the box showed before them, and whether they were
    // refused as a whole.
    struct Run {
        QString before;
        QString keys;
        bool refused;
    };
    std::optional<Run> m_run;
    // A value reached: Change, as the runtime raised it.
    void followText();
    // No value shown, set from code; storedEmpty: the record has none.
    void showNone(bool storedEmpty);
    bool m_required = false;
    bool m_storedEmpty = false; // emptied by code, not by the user
    // A key the box cannot place (a letter, a digit past the end, a date's
    // "/" in a time box): the box stays as it was, and says so naming the
    // field and asking the form.
    void refuseKey(QChar key);
    bool m_wasValue = false;
    QString m_lastValue;
    bool m_keyRefused = false;
    std::optional<QString> m_stored;
    QString m_storedShown;
};
} // namespace plat::detail

// A date box showing dd/MM/yyyy, typed as text with the calendar's
// drop-down button at its right. Value reads as a date (nothing while the
// box is empty) and takes a date, a date-time or Italian text.
// A date is never bent: a day its month does not have (31/02, 31/04)
// typed stays shown as typed and reading the box refuses it naming the
// field; pasted, it is refused at once and the box keeps its value. A
// whole date pasted replaces the box's text. The box takes no drops.
class DTPicker : public plat::detail::TypedWhen {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ value WRITE setValueByName)
public:
    explicit DTPicker(QWidget* parent = nullptr);
    QVariant value() const { return isEmpty() ? QVariant() : QVariant(date()); }
    // The date shown. A text that is no date of the calendar (a day its
    // month lacks, a part missing, an empty box) raises ErrRefused with
    // the message naming the field: no action goes on with another date.
    QDate date() const;
    // The date a save stores: the date shown, or none (a null date)
    // while the box is empty; an empty Required box and a text that is no
    // date are refused naming the field, as date() refuses.
    QDate dateToStore() const;
    // Whether the box shows a day its month does not have.
    bool showsImpossibleDay() const;
    // Error 380 when the value is not a date.
    void setValue(const QVariant& value);
    BRONTESA_WRITTEN_BY_NAME(setValue, const QVariant&)
    void setDate(const QDate& date);
    // A card's box filled from its record's stored value (a date, or text
    // in the stored ISO form, as the engine returned it): that date; none
    // for an empty one; none either for a text that is no date in that
    // form or a year the box cannot hold, never the date shown before.
    void showStored(const QVariant& stored);
    // The calendar the drop-down button opens (made when first asked for).
    QCalendarWidget* calendarWidget() const;

    Taken takePaste(const QString& pasted) override;
    QString formExample() const override;

protected:
    bool readsAsValue() const override;
    QString separators() const override { return QStringLiteral("/.-"); }
    QString formAsked() const override;
    void step(int part, int by) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showCalendar();
    void picked(const QDate& date);
    QToolButton* m_drop;
    mutable QWidget* m_popup = nullptr;
    mutable QCalendarWidget* m_calendar = nullptr;
};

// The same box showing the time of day (HH:mm), without the calendar.
// Value reads as a time (nothing while the box is empty) and takes a time,
// a date-time or its text ("21:00", "05/03/2026 21:00", an ISO date-time).
class DTTimePicker : public plat::detail::TypedWhen {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ value WRITE setValueByName)
public:
    explicit DTTimePicker(QWidget* parent = nullptr);
    QVariant value() const { return isEmpty() ? QVariant() : QVariant(time()); }
    // The time shown; a text that is no time of day raises ErrRefused
    // naming the field.
    QTime time() const;
    // The time a save stores: the time shown, or none (a null time) while
    // the box is empty; an empty Required box is refused naming the field.
    QTime timeToStore() const;
    // Error 380 when the value is not a time.
    void setValue(const QVariant& value);
    BRONTESA_WRITTEN_BY_NAME(setValue, const QVariant&)
    void setTime(const QTime& time);
    // As DTPicker::showStored, for a stored time or date-time.
    void showStored(const QVariant& stored);

    Taken takePaste(const QString& pasted) override;
    QString formExample() const override { return QStringLiteral("21:30"); }

protected:
    bool readsAsValue() const override;
    QString separators() const override { return QStringLiteral(":."); }
    QString formAsked() const override { return QStringLiteral("un'ora del giorno nella forma 21:30 (ore:minuti)"); }
    QString otherFormRefusal(const QString& typed, QChar key) const override;
    void step(int part, int by) override;
};

namespace plat {
// After "Annulla" with no record to show, or before a card shows none:
// every date and time box in form shows no value.
void emptyDateBoxes(QWidget* form);

// The boxes of a period that a screen (context) shows the rows of: read
// runs when a date is reached in one while every box shows a date, saying
// nothing while a box is typed or emptied; and on Enter or a day picked in
// a calendar, when what does not read is said once, naming its field.
void followPeriod(QObject* context, const QList<DTPicker*>& boxes, std::function<void()> read);
} // namespace plat

// A masked edit box. Mask in the original's characters: # and 9 digits,
// ? a letter, A and a a letter or digit, & and C any character, > and <
// case, \ takes the next literally; everything else is a literal.
// Text is what the box shows, prompt characters included; ClipText is the
// typed characters alone. An empty mask makes a plain box.
// Format is the display format of a box without mask ("#,#0.0 cm;(#,#0.0
// cm)": a positive and a negative section): out of focus the box shows
// its number through it (FormattedText), while Text stays the plain text.
class MaskEdBox : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QString Text READ maskedText WRITE setMaskedTextByName)
    Q_PROPERTY(QString Format READ format WRITE setFormat)
    Q_PROPERTY(QString FormattedText READ formattedText)
    Q_PROPERTY(QString Mask READ mask WRITE setMask)
    Q_PROPERTY(QString ClipText READ clipText)
    Q_PROPERTY(QString PromptChar READ promptChar WRITE setPromptChar)
    Q_PROPERTY(int MaxLength READ maxLength WRITE setMaxLength)
public:
    explicit MaskEdBox(QWidget* parent = nullptr);

    QString mask() const { return m_mask; }
    void setMask(const QString& mask);
    QString promptChar() const { return m_prompt; }
    void setPromptChar(const QString& c);
    QString maskedText() const;
    void setMaskedText(const QString& text);
    BRONTESA_WRITTEN_BY_NAME(setMaskedText, const QString&)
    QString clipText() const;
    QString format() const { return m_format; }
    void setFormat(const QString& format);
    // What the box shows out of focus: the text through Format when it
    // reads as a number, the text itself otherwise.
    QString formattedText() const;
    // A number through a display format of up to two sections.
    static QString applyFormat(double value, const QString& format);

    // The Qt input mask for one of the original's masks.
    static QString qtMask(const QString& mask, QChar prompt = QLatin1Char('_'));

signals:
    void Change();
    // When the focus leaves the box for another control; Cancel keeps it.
    void Validate(bool& Cancel);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_mask;
    QString m_format;
    QString m_prompt = QStringLiteral("_");
    QList<bool> m_slots; // per shown position: typed (true) or literal
};

class ProgressBar : public QProgressBar {
    Q_OBJECT
    Q_PROPERTY(int Min READ minimum WRITE setMinimum)
    Q_PROPERTY(int Max READ maximum WRITE setMaximum)
    Q_PROPERTY(int Value READ value WRITE setValue)
public:
    explicit ProgressBar(QWidget* parent = nullptr);
};
