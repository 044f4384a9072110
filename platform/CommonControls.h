#pragma once
// The common controls the screens reach by name: tab strip, date picker,
// masked edit box, progress bar. Global class names, as the controls'.
#include <QDateEdit>
#include <QLineEdit>
#include <QProgressBar>
#include <QTabBar>

#include <functional>

// Tabs counted from 1. Selecting a tab, by the user or from code, raises
// Click, even when the tab was already selected. A page attached to a tab
// is shown while that tab is selected.
class TabStrip : public QTabBar {
    Q_OBJECT
    Q_PROPERTY(int SelectedIndex READ selectedIndex WRITE selectTab)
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
// What both pickers share to show no value at all: a card loaded from an
// empty stored date or time shows it blank (the range's first value, shown
// as a blank) until the code sets a value or the user types, steps or
// picks one; typing starts from start's value.
class BlankValue : public QObject {
public:
    BlankValue(QDateTimeEdit* box, std::function<QDateTime()> start);
    bool on() const { return m_on; }
    void show();
    void leave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startTyping();
    QDateTimeEdit* m_box;
    std::function<QDateTime()> m_start;
    bool m_on = false;
    bool m_showing = false;
};
} // namespace plat::detail

// A date picker showing dd/MM/yyyy. Value reads as a date (nothing while
// the picker is empty) and takes a date, a date-time or Italian text;
// Change on every change.
// A date is never bent: a day its month does not have (31/02, 31/04)
// pasted or dropped is refused naming the field, the box keeping its
// value; typed, it stays shown as typed (never made the month's last day)
// and leaving the box, Enter or reading the date refuses it naming the
// field until the user corrects it. Stepping a section with the arrows
// is the toolkit's own (31/01 a month on is 28/02).
class DTPicker : public QDateEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ value WRITE setValue)
public:
    explicit DTPicker(QWidget* parent = nullptr);
    QVariant value() const { return isEmpty() ? QVariant() : QVariant(date()); }
    // The date shown. While the box shows a typed day its month does not
    // have, reading it raises ErrRefused with the message naming the field
    // (none when leaving the box has just said so) and the focus goes back
    // to the box: no action goes on with another date.
    QDate date() const;
    // Whether the box shows a day its month does not have.
    bool showsImpossibleDay() const;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    // Error 380 when the value is not a date.
    void setValue(const QVariant& value);
    // A date set from code ends the empty look.
    void setDate(const QDate& date);
    // Shows no date until one is set or typed; date() is then meaningless.
    void setEmpty() { m_blank->show(); }
    bool isEmpty() const { return m_blank->on(); }

signals:
    void Change();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The refusal of the day shown, naming the field.
    QString impossibleDayMessage() const;
    // Puts the focus back in the box with its day selected, for correction.
    void backToDay() const;
    plat::detail::BlankValue* m_blank;
    // Leaving the box has refused the day shown, and the user has not
    // touched it since: a read (the "Salva" whose click took the focus)
    // refuses without saying it again.
    mutable bool m_told = false;
};

// The same picker showing the time of day (HH:mm). Value reads as a time
// (nothing while the picker is empty) and takes a time, a date-time or its
// text ("21:00", "05/03/2026 21:00", an ISO date-time).
class DTTimePicker : public QTimeEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ value WRITE setValue)
public:
    explicit DTTimePicker(QWidget* parent = nullptr);
    QVariant value() const { return isEmpty() ? QVariant() : QVariant(time()); }
    // Error 380 when the value is not a time.
    void setValue(const QVariant& value);
    // A time set from code ends the empty look.
    void setTime(const QTime& time);
    // Shows no time until one is set or typed; time() is then meaningless.
    void setEmpty() { m_blank->show(); }
    bool isEmpty() const { return m_blank->on(); }

signals:
    void Change();

private:
    plat::detail::BlankValue* m_blank;
};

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
    Q_PROPERTY(QString Text READ maskedText WRITE setMaskedText)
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
