#pragma once

#include "core/platform/sprache/sprach_dekoder.h"

#include <QString>
#include <QStringList>

namespace korbly {

// What the program knows and a person may say: the names of the current data. The command words,
// count words, numbers and unit words of the quantity reading are always added by baueGrammatik.
struct GrammatikQuellen
{
    QStringList produktNamen;   // standard products of every category, in the recognition language
    QStringList kategorieNamen; // categories, in the recognition language
    QStringList artikelNamen;   // article names on the lists
};

// Builds the grammar and the pronunciation of every word in it. German words get English-model
// phones from the program's own letter-to-sound rules (with a small table of exceptions); English
// words come from the model's dictionary `woerterbuch` (words missing there are left out).
Grammatik baueGrammatik(ErkennungsSprache sprache, const GrammatikQuellen& quellen, const QString& woerterbuch);

// The English-model phones of one German word by the letter-to-sound rules (and the exceptions).
QString deutscheAussprache(const QString& wort);

// A second pronunciation of the German word beside the one by the rules: that with a vocalised "r"
// ("Bier"), or one from a small table for short names that are otherwise heard as other words; empty
// for most words.
QString zweiteDeutscheAussprache(const QString& wort);

} // namespace korbly
