/*
 * Builds the category-delete question: a translated title and a confirmation sentence, and, when
 * the category has articles, a count note plus move targets. The targets are the other categories'
 * names, each listed once, with "Sonstiges" proposed when present.
 */
#include "core/state/kategorie_loeschen.h"

#include "core/text/ui_texte.h"

namespace korbly {

KategorieLoeschenFrage kategorieLoeschenFrage(const QList<Kategorie>& kategorien, const QString& id,
                                              const QString& anzeige, int artikelAnzahl, const QString& sprache)
{
    KategorieLoeschenFrage frage;
    frage.titel = UiTexte::translate(QStringLiteral("kategorie_loeschen_title"), sprache);
    frage.text = QStringLiteral("Möchten Sie die Kategorie \"") + anzeige + QStringLiteral("\" wirklich löschen?");
    frage.artikelAnzahl = artikelAnzahl;
    // A count of zero or less leaves the question without targets or proposal.
    if (artikelAnzahl <= 0)
        return frage;
    frage.text += QStringLiteral("\n\n")
                  + UiTexte::translate(QStringLiteral("kategorie_loeschen_artikel"), sprache)
                        .replace(QStringLiteral("{count}"), QString::number(artikelAnzahl));
    QString eigenerName;
    for (const Kategorie& k : kategorien)
        if (k.id == id)
            eigenerName = k.name;
    // Skipping names equal to the deleted category's name keeps duplicates of it out of the
    // targets.
    for (const Kategorie& k : kategorien)
        if (k.id != id && k.name != eigenerName && !frage.ziele.contains(k.name))
            frage.ziele << k.name;
    const QString sonstiges = QStringLiteral("Sonstiges");
    // With no targets, value(0) yields a default-constructed QString.
    frage.vorschlag = frage.ziele.contains(sonstiges) ? sonstiges : frage.ziele.value(0);
    return frage;
}

} // namespace korbly
