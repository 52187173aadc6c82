#pragma once

#include "core/models/enums/mengeneinheit.h"

#include <QString>

#include <optional>

namespace korbly {

// Reading the price and amount fields of the add-article and edit-article pages: German habits
// (decimal comma, thousands dot, "€" or a unit word beside the number) and superscript or subscript
// digits from a keyboard or the speech recogniser. Digits only; number words are not read here.

// Every superscript and subscript digit replaced by its plain digit; nothing else changes.
QString normalizeSuperscript(const QString& text);

// A text that a standard decimal parser can read: ASCII digits and at most one dot, possibly empty.
// "1,5" → "1.5", "12,99 €" → "12.99", "1.234,56" → "1234.56", "1.234.567" → "1234.567", "-3" → "3".
QString parseGermanDouble(const QString& text);
// The edit page's name for the same operation.
QString convertGermanNumber(const QString& text);

// The lenient decimal read: a finite number, or none for the empty text, a lone dot or anything
// else that is not a number. Never fails.
std::optional<double> leseDezimalzahl(const QString& text);
// parseGermanDouble followed by the lenient read: what the price field (and the edit page's amount
// field) becomes; none where nothing can be read.
std::optional<double> leseDeutscheZahl(const QString& text);

struct MengeMitEinheit
{
    std::optional<Mengeneinheit> einheit; // the unit named in the text, if any
    double menge = 0.0;                   // 0.0 where no amount can be read
};

// The add page's amount field: a unit word anywhere in the text (also glued to the number, "500g")
// and the amount. Unit words are tried longest first, so "kg" is never read as "g".
MengeMitEinheit parseMengeMitEinheit(const QString& text);

} // namespace korbly
