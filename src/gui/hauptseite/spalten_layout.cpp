/*
 * Lays out a widget's items newspaper-style. anordnen measures every visible item at the column
 * width, teile picks where each column starts so the tallest column is as short as possible, and
 * the items are then placed top to bottom, column by column. The same anordnen pass serves
 * measuring in heightForWidth, cached per width, and placing in setGeometry. Every change to the
 * item list goes through invalidate, which drops that cache.
 */
#include "gui/hauptseite/spalten_layout.h"

#include <QWidget>

#include <algorithm>
#include <limits>
#include <vector>

namespace korbly {

namespace {

// Height an item takes at a given width: its height-for-width answer if it has one, otherwise its
// size hint held between its minimum and maximum. The std::max keeps clamp's upper bound from
// falling below its lower one.
int hoeheBei(QLayoutItem* item, int breite)
{
    if (item->hasHeightForWidth())
        return item->heightForWidth(breite);
    const int min = item->minimumSize().height();
    return std::clamp(item->sizeHint().height(), min, std::max(min, item->maximumSize().height()));
}

// Splits the heights, in order, into at most `spalten` runs so that the highest run (heights plus the
// gaps between them) is as low as possible. Answers the index where each run after the first starts.
std::vector<int> teile(const std::vector<int>& hoehen, int spalten, int abstand)
{
    const int n = static_cast<int>(hoehen.size());
    // Prefix sums: summe[k] is the height of the first k items, so a run's height is one
    // subtraction plus its gaps.
    std::vector<long long> summe(n + 1, 0);
    for (int i = 0; i < n; ++i)
        summe[i + 1] = summe[i] + hoehen[i];
    const auto lauf = [&](int von, int bis) { // the height of items [von, bis)
        return bis <= von ? 0LL : summe[bis] - summe[von] + static_cast<long long>(abstand) * (bis - von - 1);
    };
    constexpr long long unendlich = std::numeric_limits<long long>::max();
    // beste[j][i]: the lowest highest run when the first i items fill j runs; start[j][i] its last run's start.
    std::vector<std::vector<long long>> beste(spalten + 1, std::vector<long long>(n + 1, unendlich));
    std::vector<std::vector<int>> start(spalten + 1, std::vector<int>(n + 1, 0));
    // Zero items in zero runs cost nothing; every other entry starts unreachable. Runs may be
    // empty, so a start may repeat, be 0 or be n, which leaves a column empty. Example: heights
    // 100, 50, 50, 100, gap 8, two columns. A second column starting at 2 gives max(158, 158) =
    // 158, which beats 216 for a start at 1 or 3, so the answer is {2}.
    beste[0][0] = 0;
    for (int j = 1; j <= spalten; ++j) {
        for (int i = 0; i <= n; ++i) {
            for (int m = 0; m <= i; ++m) {
                if (beste[j - 1][m] == unendlich)
                    continue;
                const long long wert = std::max(beste[j - 1][m], lauf(m, i));
                // Ties keep the earlier columns full: the larger start wins.
                if (wert <= beste[j][i]) {
                    beste[j][i] = wert;
                    start[j][i] = m;
                }
            }
        }
    }
    std::vector<int> anfaenge;
    // Walks back from all n items through the recorded starts, filling anfaenge front to back; the
    // first column's start is not listed.
    int i = n;
    for (int j = spalten; j > 1; --j) {
        i = start[j][i];
        anfaenge.insert(anfaenge.begin(), i);
    }
    return anfaenge;
}

} // namespace

SpaltenLayout::SpaltenLayout(QWidget* parent, int abstand)
    : QLayout(parent)
{
    setSpacing(abstand);
}

int SpaltenLayout::abstand() const
{
    // A negative spacing counts as no gap.
    return std::max(0, spacing());
}

SpaltenLayout::~SpaltenLayout()
{
    // The layout owns its items: each one is taken out and deleted.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void SpaltenLayout::addItem(QLayoutItem* item)
{
    _items.append(item);
    invalidate();
}

void SpaltenLayout::insertWidget(int index, QWidget* widget)
{
    // addChildWidget makes the widget a child of the layout's parent widget before it is wrapped
    // in an item.
    addChildWidget(widget);
    auto* item = new QWidgetItemV2(widget);
    if (index < 0 || index > _items.size())
        index = static_cast<int>(_items.size());
    _items.insert(index, item);
    invalidate();
}

int SpaltenLayout::count() const
{
    return static_cast<int>(_items.size());
}

QLayoutItem* SpaltenLayout::itemAt(int index) const
{
    return index >= 0 && index < _items.size() ? _items.at(index) : nullptr;
}

QLayoutItem* SpaltenLayout::takeAt(int index)
{
    if (index < 0 || index >= _items.size())
        return nullptr;
    QLayoutItem* item = _items.takeAt(index);
    invalidate();
    return item;
}

Qt::Orientations SpaltenLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool SpaltenLayout::hasHeightForWidth() const
{
    return true;
}

int SpaltenLayout::heightForWidth(int breite) const
{
    // A full measuring pass runs only for a new width; the result is kept until invalidate resets
    // _hfwBreite to -1.
    if (breite != _hfwBreite) {
        _hfwBreite = breite;
        _hfwHoehe = anordnen(QRect(0, 0, breite, 0), true);
    }
    return _hfwHoehe;
}

void SpaltenLayout::invalidate()
{
    _hfwBreite = -1;
    QLayout::invalidate();
}

void SpaltenLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    anordnen(rect, false);
}

QSize SpaltenLayout::sizeHint() const
{
    QSize groesse(0, 0);
    bool erstes = true;
    for (const QLayoutItem* item : _items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        groesse.setWidth(std::max(groesse.width(), s.width()));
        groesse.setHeight(groesse.height() + s.height() + (erstes ? 0 : abstand()));
        erstes = false;
    }
    const QMargins m = contentsMargins();
    return groesse + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize SpaltenLayout::minimumSize() const
{
    QSize groesse(0, 0);
    for (const QLayoutItem* item : _items)
        if (!item->isEmpty())
            groesse = groesse.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return groesse + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int SpaltenLayout::spaltenFuer(int breite) const
{
    const QMargins m = contentsMargins();
    const int innen = breite - m.left() - m.right();
    // Counts the columns of at least mindestSpaltenBreite that fit, with one gap fewer than
    // columns, held to 1..maxSpalten. With no margins and gap 8, a width of 1000 gives (1000 + 8)
    // / 488 = 2 columns, and 967 gives 975 / 488 = 1.
    return std::clamp((innen + abstand()) / (mindestSpaltenBreite + abstand()), 1, maxSpalten);
}

int SpaltenLayout::anordnen(const QRect& rect, bool nurMessen) const
{
    const QMargins m = contentsMargins();
    const QRect innen = rect.marginsRemoved(m);
    std::vector<QLayoutItem*> sichtbar;
    for (QLayoutItem* item : _items)
        if (!item->isEmpty())
            sichtbar.push_back(item);
    // Never more columns than visible items, and at least one even when none are visible.
    const int spalten = std::min(spaltenFuer(rect.width()), std::max(1, static_cast<int>(sichtbar.size())));
    // Equal column widths from the inner width less the gaps: 1000 inner, two columns and gap 8
    // give 496 each.
    const int spaltenBreite = std::max(0, (innen.width() - (spalten - 1) * abstand()) / spalten);

    std::vector<int> hoehen;
    hoehen.reserve(sichtbar.size());
    for (QLayoutItem* item : sichtbar)
        hoehen.push_back(hoeheBei(item, spalten == 1 ? innen.width() : spaltenBreite));
    const std::vector<int> anfaenge = spalten > 1 ? teile(hoehen, spalten, abstand()) : std::vector<int>{};

    int hoechste = 0;
    int spalte = 0;
    int y = innen.y();
    bool spaltenAnfang = true;
    for (size_t i = 0; i < sichtbar.size(); ++i) {
        // A while rather than an if, so repeated starts (empty columns) are stepped over at once.
        while (spalte < static_cast<int>(anfaenge.size()) && static_cast<int>(i) == anfaenge[spalte]) {
            ++spalte;
            y = innen.y();
            spaltenAnfang = true;
        }
        if (!spaltenAnfang)
            y += abstand();
        spaltenAnfang = false;
        if (!nurMessen) {
            const int x = innen.x() + spalte * (spaltenBreite + abstand());
            const int breite = spalten == 1 ? innen.width() : spaltenBreite;
            sichtbar[i]->setGeometry(QRect(x, y, breite, hoehen[i]));
        }
        y += hoehen[i];
        // The layout's height is that of its tallest column.
        hoechste = std::max(hoechste, y - innen.y());
    }
    return hoechste + m.top() + m.bottom();
}

} // namespace korbly
