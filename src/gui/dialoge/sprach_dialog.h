#pragma once

#include "core/state/sprach_wechsel.h"
#include "gui/dialoge/dialog_basis.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace korbly {

class SprachZeile;

// The language dialog: a row per data language (or, while multilingual mode is off, the one row
// "German only"), the switch for multilingual mode and, while that is on, the switch for the language
// button in the title bar; "abbrechen" and "speichern". All its texts are in the language selected
// inside it, and change as soon as another language is selected.
//
// Object names: the dialog "sprach_dialog", the title "titel", the rows "sprache_de", "sprache_pl",
// "sprache_en", "sprache_cs", "sprache_nl" and "sprache_nur_deutsch", the switches "mehrsprachig" and
// "sprache_toggle_sichtbar", the buttons "abbrechen" and "speichern".
class SprachDialog final : public OverlayDialog
{
    Q_OBJECT

public:
    SprachDialog(QWidget* parent, SprachDialogWerte start);

    const QString& ausgewaehlteSprache() const { return _werte.sprache; }
    bool mehrsprachig() const { return _werte.mehrsprachig; }
    bool spracheToggleSichtbar() const { return _werte.spracheToggleSichtbar; }

    // The answer for a dialog that closed with `code`: the selected language when it was saved.
    SprachDialogAntwort antwort(int code) const;

private:
    QString t(const QString& key) const;
    void waehle(const QString& code);
    void aktualisieren();

    SprachDialogWerte _werte;
    QLabel* _titel;
    QList<SprachZeile*> _zeilen; // the five languages
    SprachZeile* _nurDeutsch;
    SchalterZeile* _mehrsprachig;
    QFrame* _toggleLinie;
    SchalterZeile* _toggle;
    QPushButton* _abbrechen;
    QPushButton* _speichern;
};

// Opens the language dialog over the parent's window with the working values copied from the
// settings, and answers how it closed.
QCoro::Task<SprachDialogAntwort> zeigeSprachDialog(QWidget* parent, SprachDialogWerte start);

} // namespace korbly
