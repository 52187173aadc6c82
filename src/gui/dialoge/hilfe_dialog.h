#pragma once

#include "core/text/hilfe_texte.h"
#include "gui/dialoge/dialog_basis.h"

namespace korbly {

// The help dialog: a dark blue header with a help icon and the title, the entries (an icon and one
// sentence each, every other one tinted) scrolling when they do not fit, and a full-width close
// button. 85 % of the window's width, at most 450 wide and 500 high. A click outside, the close
// button and Escape close it.
//
// Object names: the dialog "hilfe_dialog", its title "titel", the entries "eintrag_0", "eintrag_1", …
// (their sentence "text"), the close button "schliessen".
class HilfeDialog final : public OverlayDialog
{
    Q_OBJECT

public:
    HilfeDialog(QWidget* parent, const QString& titel, const QList<HilfeItem>& eintraege, const QString& sprache);

    int kartenBreite() const override;

protected:
    int kartenHoehe(int breite) const override;
};

// Shows the help over the parent's page and returns once it is open; the dialog closes (and deletes)
// itself. `titel` is shown unchanged, the sentences and the close button in `sprache`.
HilfeDialog* zeigeHilfe(QWidget* parent, QString titel, QList<HilfeItem> eintraege, QString sprache);

} // namespace korbly
