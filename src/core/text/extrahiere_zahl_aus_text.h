#pragma once

#include "core/models/enums/mengeneinheit.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace korbly {

// What one line of free text says: how many pieces, of what amount in which unit, and of what.
struct ExtrahierteZahl
{
    qint64 anzahl = 1;                    // 1 where the text names no count
    std::optional<Mengeneinheit> einheit; // only ever set together with menge
    std::optional<double> menge;          // the amount per piece
    QString name;                         // what is left of the line

    bool operator==(const ExtrahierteZahl&) const = default;
};

// Reads count, unit, amount and name out of one line of German free text ("drei mal Milch",
// "2 mal 500 g Butter", "500 g Butter"). Pure; every text gives a result. Every result except the
// fallback (the text trimmed, count 1) takes its name from the lower-cased text with umlauts and ß
// written out ("Äpfel" → "aepfel").
ExtrahierteZahl extrahiereZahlAusText(const QString& text);

// The integer value of a German number word or of number words written together ("dreiunddreißig"
// → 33, "zweitausendfünfhundert" → 2500); 0 where the text is no number.
qint64 parseGermanNumber(const QString& text);

// The table of number words that parseGermanNumber reads (word → value).
using ZahlwortTabelle = QHash<QString, qint64>;
const ZahlwortTabelle& zahlwortTabelle();

// Cuts a run of letters into known number words of `table` and combines their values.
qint64 _parseGermanSimple(const QString& text, const ZahlwortTabelle& table);

// Number words defined by the user, looked up first by parseGermanNumber. Empty at the start and
// shared by the whole process.
QHash<QString, double>& benutzerDefinierteZahlen();

// The count words the reading takes at the head of a line ("ein", "zwei", …, "tausend"), lower case,
// each with and without umlauts written out.
const QStringList& zaehlwoerter();

// The unit words the reading knows after a count or an amount ("gramm", "packung", …), lower case,
// without the abbreviations ("g", "kg", "l", "ml").
QStringList einheitWoerterListe();

} // namespace korbly
