#pragma once

// What screen readers see of the article rows. The rows and their controls are painted, so the
// list of rows gets an accessible interface of its own: its children are the rows (list items,
// named with what the row says), and each row's children are the controls it shows — the done box
// and the selection box as check boxes, the photo, the colour swatch and an opened row's edit,
// colour, delete, − and + as buttons, the count as static text — named with their tooltip or what
// the control shows, placed where they are painted, and pressed through the same path as a click.
// The rows of a list that is not shown (a folded block, closed done rows) are not reported.

namespace korbly {

// Registers the interface of the row lists with QAccessible; once is enough, more calls do nothing.
void artikelZugangEinrichten();

} // namespace korbly
