#pragma once
// The stock gauge: a box whose width stands for the maximum stock, a bar
// for the stock in hand, marks for the minimum stock and the reorder level
// and their captions. It follows the four stock boxes: every change of
// one redraws it. Values the screen sets are kept in order at once (the
// minimum never above the maximum, a stock or reorder level that is no
// number "0"); what the user types stays as typed, and a minimum above
// the maximum is named when its box is left and refused at "Salva".
#include <QObject>
#include <QRect>
#include <QString>

class FText;
class QWidget;

namespace BRT2Base {

// Where a screen draws the gauge's parts, in twips: the captions in the
// gauge's container, the stock text and the maximum's mark in the box.
struct GaugePlaces {
    QRect minimum, maximum, box, stock, reorder;
    int maximumMark = 4200;

    // The captions' row at (left, top), the box under it, as most
    // screens draw it.
    static GaugePlaces row(int left, int top);
    // The stock-movement card's wider, lower gauge.
    static GaugePlaces movementCard();
};

class StockGauge : public QObject {
    Q_OBJECT
public:
    // Builds the gauge on parent at its places, and follows the boxes.
    StockGauge(QWidget* parent, const GaugePlaces& at, FText* maximum, FText* minimum, FText* stock, FText* reorder);
    StockGauge(QWidget* parent, int left, int top, FText* maximum, FText* minimum, FText* stock, FText* reorder)
        : StockGauge(parent, GaugePlaces::row(left, top), maximum, minimum, stock, reorder)
    {
    }

    // Where a value sits on a gauge of width pixels for a maximum: width *
    // value / maximum; 0 when either is 0 or no number.
    static int position(int width, const QString& maximum, const QString& value);

    // Shows the stock as a share of the maximum in box, rounded to two
    // decimals (halves to even); "0" when it cannot be worked out.
    void setPercentBox(FText* box);
    static QString percent(const QString& maximum, const QString& value);

    // The redraw after a resize: minimum, stock, reorder level.
    void redraw();

    // Whether the minimum stays within the maximum; if not, says so under
    // title and, when asked, puts the focus in the minimum's box.
    bool minimumWithinMaximum(const QString& title, bool focus);

    void ScortaMassima_Change();
    void ScortaMinima_Change();
    void Giacenza_Change();
    void Riordino_Change();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The bar as long as the stock, at the box's size of the moment.
    void drawBar();
    QWidget* element(const char* name) const;
    int gaugeWidth() const;
    void setText(FText* box, const QString& text);
    // Whether the change being handled was typed into one of the boxes.
    bool typed() const;

    QWidget* m_parent;
    FText* m_max = nullptr;
    FText* m_min;
    FText* m_stock = nullptr;
    FText* m_reorder;
    FText* m_percent = nullptr;
    QString m_minAtFocus;
};

} // namespace BRT2Base
