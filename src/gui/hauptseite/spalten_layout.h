#pragma once

#include <QLayout>
#include <QList>

namespace korbly {

// Lays its items out one under the other; where the width holds more than one column of at least
// `mindestSpaltenBreite`, in up to `maxSpalten` columns of equal width. The items keep their order
// reading down the first column, then down the next (as in a newspaper), and the columns are made
// as even in height as that order allows. Hidden items take no room. With one column it is a plain
// vertical stack of the full width, each item as high as it asks to be.
class SpaltenLayout final : public QLayout
{
public:
    static constexpr int mindestSpaltenBreite = 480;
    static constexpr int maxSpalten = 3;

    explicit SpaltenLayout(QWidget* parent = nullptr, int abstand = 8);
    ~SpaltenLayout() override;

    void addItem(QLayoutItem* item) override;
    // Puts a widget at `index` (at the end when out of range).
    void insertWidget(int index, QWidget* widget);
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int breite) const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void invalidate() override;

    // The number of columns for a width of the layout (margins included).
    int spaltenFuer(int breite) const;

private:
    int anordnen(const QRect& rect, bool nurMessen) const;
    int abstand() const; // between blocks and between columns: the layout's spacing

    QList<QLayoutItem*> _items;
    mutable int _hfwBreite = -1;
    mutable int _hfwHoehe = -1;
};

} // namespace korbly
