#include "core/text/form_eingabe.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <utility>

namespace korbly {

namespace {

// The plain digit for a superscript or subscript digit; a null QChar for anything else.
QChar plainDigit(QChar c)
{
    // ¹, ² and ³ sit in the Latin-1 block, apart from the other superscripts, so they need their
    // own cases; ⁰ is U+2070, next to the run that starts at ⁴.
    const char16_t u = c.unicode();
    switch (u) {
    case u'\u2070': return u'0';
    case u'\u00B9': return u'1';
    case u'\u00B2': return u'2';
    case u'\u00B3': return u'3';
    default: break;
    }
    // Both runs are contiguous, so the digit is the offset from the run's start: U+2076 gives '4'
    // + 2 = '6', and U+2083 gives '0' + 3 = '3'.
    if (u >= u'\u2074' && u <= u'\u2079') // ⁴ … ⁹
        return QChar(static_cast<char16_t>(u'4' + (u - u'\u2074')));
    if (u >= u'\u2080' && u <= u'\u2089') // ₀ … ₉
        return QChar(static_cast<char16_t>(u'0' + (u - u'\u2080')));
    // The null QChar tells normalizeSuperscript to leave the character unchanged.
    return QChar();
}

// Lower case with the German letters spelled out, the form in which unit words are compared.
QString falte(const QString& text)
{
    // Lower-casing comes first, so that Ä, Ö and Ü are also caught by the lower-case replacements;
    // "Stück" becomes "stueck".
    QString s = text.toLower();
    s.replace(u'ä', QStringLiteral("ae"));
    s.replace(u'ö', QStringLiteral("oe"));
    s.replace(u'ü', QStringLiteral("ue"));
    s.replace(u'ß', QStringLiteral("ss"));
    return s;
}

// One unit word in folded form, with the unit it names.
struct EinheitWort
{
    QString wort; // folded
    Mengeneinheit einheit;
};

// The unit words in search order: longest first, words of equal length in the order listed here.
const QList<EinheitWort>& einheitWoerter()
{
    // A function-local static is initialised once, on the first call, and C++ guarantees that this
    // first initialisation is thread-safe.
    static const QList<EinheitWort> woerter = [] {
        const std::pair<const char16_t*, Mengeneinheit> tabelle[] = {
            {u"g", Mengeneinheit::gramm},
            {u"gramm", Mengeneinheit::gramm},
            {u"kg", Mengeneinheit::kilogramm},
            {u"kilogramm", Mengeneinheit::kilogramm},
            {u"l", Mengeneinheit::liter},
            {u"liter", Mengeneinheit::liter},
            {u"ml", Mengeneinheit::milliliter},
            {u"pfund", Mengeneinheit::pfund},
            {u"stück", Mengeneinheit::stueck},
            {u"stk", Mengeneinheit::stueck},
            {u"paar", Mengeneinheit::paar},
            {u"bund", Mengeneinheit::bund},
            {u"dutzend", Mengeneinheit::dutzend},
            {u"netz", Mengeneinheit::netz},
            {u"schale", Mengeneinheit::schale},
            {u"packung", Mengeneinheit::packung},
        };
        // The table entries are folded like the input, so "stück" is stored as "stueck" and
        // matches what falte makes of the user's text.
        QList<EinheitWort> l;
        for (const auto& [wort, einheit] : tabelle)
            l.append({falte(QString::fromUtf16(wort)), einheit});
        // stable_sort keeps the table order among words of equal length. Because of the sort, a
        // longer word is tried before a shorter one, so "kilogramm" is tried before "gramm" and
        // "kg" before "g".
        std::stable_sort(l.begin(), l.end(), [](const EinheitWort& a, const EinheitWort& b) {
            return a.wort.size() > b.wort.size();
        });
        return l;
    }();
    return woerter;
}

} // namespace

// Each QChar is replaced in place. Every mapping is one character to one character, so the length
// and all positions in the text stay the same.
QString normalizeSuperscript(const QString& text)
{
    QString s = text;
    for (QChar& c : s) {
        if (const QChar d = plainDigit(c); !d.isNull())
            c = d;
    }
    return s;
}

// For "1.234,56" the loop gives "1.234.56"; with two dots, everything before the last dot loses
// its dots ("1234") and ".56" is added back, giving "1234.56". A minus sign, "€" and letters are
// dropped, and an input with no digits gives "" or only dots.
QString parseGermanDouble(const QString& text)
{
    QString s;
    const QString normal = normalizeSuperscript(text);
    s.reserve(normal.size());
    for (QChar c : normal) {
        if (c == u',')
            c = u'.';
        if (c == u'.' || (c >= u'0' && c <= u'9'))
            s.append(c);
    }
    // With no dot or one dot the text is returned as it is; a single dot is always taken as the
    // decimal point.
    if (s.count(u'.') < 2)
        return s;
    const qsizetype letzterPunkt = s.lastIndexOf(u'.');
    QString vorne = s.left(letzterPunkt);
    vorne.remove(u'.');
    return vorne + s.mid(letzterPunkt);
}

QString convertGermanNumber(const QString& text)
{
    return parseGermanDouble(text);
}

std::optional<double> leseDezimalzahl(const QString& text)
{
    bool ok = false;
    const double wert = text.toDouble(&ok);
    if (!ok || !std::isfinite(wert))
        return std::nullopt;
    return wert;
}

std::optional<double> leseDeutscheZahl(const QString& text)
{
    return leseDezimalzahl(parseGermanDouble(text));
}

MengeMitEinheit parseMengeMitEinheit(const QString& text)
{
    MengeMitEinheit ergebnis;
    QString zahlText = text;
    // The unit search runs on a trimmed, folded copy. zahlText keeps the raw text when no unit is
    // found, which is harmless because parseGermanDouble drops letters anyway.
    const QString kopie = falte(text.trimmed());
    // A unit word counts only as a whole word: bounded by white space, digits or the ends of the
    // text («500g», «2,5 kg»), never inside another word («Flaschen» holds no litre).
    const auto grenze = [](QChar c) { return c.isSpace() || c.isDigit(); };
    for (const EinheitWort& w : einheitWoerter()) {
        QString rest;
        bool gefunden = false;
        qsizetype von = 0;
        // Every occurrence is visited; the search restarts one character after the last hit.
        for (qsizetype i = kopie.indexOf(w.wort); i >= 0; i = kopie.indexOf(w.wort, i + 1)) {
            const qsizetype ende = i + w.wort.size();
            if ((i > 0 && !grenze(kopie.at(i - 1))) || (ende < kopie.size() && !grenze(kopie.at(ende))))
                continue;
            // An occurrence that starts inside a part already cut out is not cut a second time.
            if (i < von)
                continue;
            // The text between the previous cut and this occurrence is kept, and the unit word
            // itself is left out. For "500g", "g" at index 3 has the digit '0' before it and the
            // end of the text after it, so rest becomes "500".
            rest += QStringView(kopie).mid(von, i - von);
            von = ende;
            gefunden = true;
        }
        // The first unit word in search order that has a bounded occurrence decides the unit. Any
        // other unit words stay in zahlText, where parseGermanDouble drops their letters.
        if (gefunden) {
            rest += QStringView(kopie).mid(von);
            ergebnis.einheit = w.einheit;
            zahlText = rest.trimmed();
            break;
        }
    }
    // No readable number gives 0.0, for example a text that holds only a unit word.
    ergebnis.menge = leseDeutscheZahl(zahlText).value_or(0.0);
    return ergebnis;
}

} // namespace korbly
