#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace korbly {

// The texts of the help dialogs: the entry record, every page's entries in the nine help languages,
// the close button's label and the dialog's size rule. The dialog widget itself lives in the GUI.

// The nine help languages in the order an entry holds its sentences: the five data languages and
// "fr", "es", "it", "tr".
const QStringList& hilfeSprachen();

// One help entry: an icon (its name in the Material Icons set) and one sentence per help language.
// Immutable; all ten values are given when it is made.
class HilfeItem
{
public:
    HilfeItem(QString icon, QString de, QString pl, QString en, QString cs, QString nl, QString fr,
              QString es, QString it, QString tr);

    const QString& icon() const { return _icon; }
    // The sentence for "pl", "en", "cs", "nl", "fr", "es", "it" or "tr"; for any other code,
    // "de" included, the German sentence.
    const QString& getText(const QString& sprache) const;

private:
    QString _icon;
    std::array<QString, 9> _texte; // in the order of hilfeSprachen()
};

// The close button's label: "Zamknij", "Close", "Zavřít", "Sluiten", "Fermer", "Cerrar", "Chiudi",
// "Kapat" for "pl" … "tr"; "Schließen" for any other code.
QString _getCloseText(const QString& sprache);

// The pages that offer help. Each page decides the language it passes: the main page, the notebook
// and the category management use the current language, the supermarket management always "de".
enum class HilfeSeite {
    einkaufsliste,
    notizbuch,
    kategorienVerwalten,
    supermaerkteVerwalten,
};

const std::array<HilfeSeite, 4>& alleHilfeSeiten();

// The fixed German title the page passes ("Einkaufsliste", "Notizbuch", "Kategorien verwalten",
// "Supermärkte verwalten"); it is shown unchanged in every language.
QString hilfeTitel(HilfeSeite seite);
// The page's entries in the order they are shown, built anew on each call.
QList<HilfeItem> hilfeEintraege(HilfeSeite seite);

// The dialog is 85 % of the window's width but at most 450 wide, and at most 500 high.
inline constexpr int hilfeDialogMaxBreite = 450;
inline constexpr int hilfeDialogMaxHoehe = 500;
// The dialog's width for a window of the given width (fractions dropped; never negative).
int hilfeDialogBreite(int fensterBreite);
// The dialog's height for content of the given natural height; taller content scrolls.
int hilfeDialogHoehe(int inhaltHoehe);

// The background of the entry at `index` (from 0): the first, third, fifth … entries are tinted
// "#F5F9FF", the others white "#FFFFFF".
QString hilfeEintragHintergrund(qsizetype index);

} // namespace korbly
