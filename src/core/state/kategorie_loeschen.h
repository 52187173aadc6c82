#pragma once

#include "core/models/kategorie.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korbly {

// The data of the category-delete dialog (the main page's block and the category management ask the
// same question).
struct KategorieLoeschenFrage
{
    QString titel;
    QString text;
    // Articles of this category on all lists; with none the dialog offers no choice.
    int artikelAnzahl = 0;
    // The categories the articles may move to (stored names), and the one offered first.
    QStringList ziele;
    QString vorschlag;
};

// The answer of the category-delete dialog.
struct KategorieLoeschenAntwort
{
    // Where the category's articles go; none: they are deleted with it.
    std::optional<QString> ziel;
};

// The question for deleting the category `id` of `kategorien`, shown as `anzeige`, with `artikelAnzahl`
// articles on all lists: the targets are the other categories' names (each once), "Sonstiges" offered
// first when it is one of them.
KategorieLoeschenFrage kategorieLoeschenFrage(const QList<Kategorie>& kategorien, const QString& id,
                                              const QString& anzeige, int artikelAnzahl, const QString& sprache);

} // namespace korbly
