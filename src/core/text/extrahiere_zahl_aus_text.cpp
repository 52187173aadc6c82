/*
 * Reads a count, an amount per piece, a unit and a name out of one line of a shopping list, such
 * as "3 x 500 g butter" or "zwei packung nudeln". extrahiereZahlAusText lowercases the line and
 * replaces umlauts and ß. It then tries four patterns in a fixed order (multiplier, leading count
 * word, digits with a unit, leading digits) and returns the first that matches; when none does,
 * only the name is set, taken from the untouched line. Number words become values through
 * parseGermanNumber, which looks first in a mutable map of user numbers, then in the word table,
 * then splits compound words. Word tables, unit maps and regular expressions are function-local
 * statics, built on first use and shared by every later call.
 */
#include "core/text/extrahiere_zahl_aus_text.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace korbly {

using namespace Qt::StringLiterals;

namespace {

// Table N (number words of parseGermanNumber), table A (amount words after a unit word) and
// list W (count words at the head of a line), in their order.
// Generated from the tables; one entry per line: word, value.
const QList<std::pair<QString, qint64>>& tabelleNEintraege()
{
    // When zahlwortTabelle loads these pairs into a hash, a word listed twice keeps the value of
    // its later entry.
    static const QList<std::pair<QString, qint64>> t{
        {u"null"_s, 0},
        {u"eins"_s, 1},
        {u"ein"_s, 1},
        {u"eine"_s, 1},
        {u"einer"_s, 1},
        {u"einem"_s, 1},
        {u"zwei"_s, 2},
        {u"drei"_s, 3},
        {u"vier"_s, 4},
        {u"fünf"_s, 5},
        {u"fuenf"_s, 5},
        {u"sechs"_s, 6},
        {u"sieben"_s, 7},
        {u"acht"_s, 8},
        {u"neun"_s, 9},
        {u"zehn"_s, 10},
        {u"elf"_s, 11},
        {u"zwölf"_s, 12},
        {u"zwoelf"_s, 12},
        {u"dreizehn"_s, 13},
        {u"vierzehn"_s, 14},
        {u"fünfzehn"_s, 15},
        {u"fuenfzehn"_s, 15},
        {u"sechzehn"_s, 16},
        {u"siebzehn"_s, 17},
        {u"achtzehn"_s, 18},
        {u"neunzehn"_s, 19},
        {u"zwanzig"_s, 20},
        {u"einundzwanzig"_s, 21},
        {u"zweiundzwanzig"_s, 22},
        {u"dreiundzwanzig"_s, 23},
        {u"vierundzwanzig"_s, 24},
        {u"fünfundzwanzig"_s, 25},
        {u"fuenfundzwanzig"_s, 25},
        {u"sechsundzwanzig"_s, 26},
        {u"siebenundzwanzig"_s, 27},
        {u"achtundzwanzig"_s, 28},
        {u"neunundzwanzig"_s, 29},
        {u"dreißig"_s, 30},
        {u"dreissig"_s, 30},
        {u"einunddreißig"_s, 31},
        {u"zweiunddreißig"_s, 32},
        {u"vierzig"_s, 40},
        {u"fünfzig"_s, 50},
        {u"fuenfzig"_s, 50},
        {u"fünfundfünfzig"_s, 55},
        {u"fuenfundfuenfzig"_s, 55},
        {u"sechzig"_s, 60},
        {u"siebzig"_s, 70},
        {u"achtzig"_s, 80},
        {u"neunzig"_s, 90},
        {u"einhundert"_s, 100},
        {u"zweihundert"_s, 200},
        {u"dreihundert"_s, 300},
        {u"vierhundert"_s, 400},
        {u"fünfhundert"_s, 500},
        {u"fuenfhundert"_s, 500},
        {u"sechshundert"_s, 600},
        {u"siebenhundert"_s, 700},
        {u"achthundert"_s, 800},
        {u"neunhundert"_s, 900},
        {u"tausend"_s, 1000},
        {u"eintausend"_s, 1000},
        {u"zweitausend"_s, 2000},
        {u"dreitausend"_s, 3000},
        {u"viertausend"_s, 4000},
        {u"fünftausend"_s, 5000},
        {u"fuenftausend"_s, 5000},
        {u"einhunderteins"_s, 101},
        {u"einhundertzwei"_s, 102},
        {u"einhundertdrei"_s, 103},
        {u"einhundertvier"_s, 104},
        {u"einhundertfünf"_s, 105},
        {u"einhundertfuenf"_s, 105},
        {u"einhundertsechs"_s, 106},
        {u"einhundertsieben"_s, 107},
        {u"einhundertacht"_s, 108},
        {u"einhundertneun"_s, 109},
        {u"einhundertzehn"_s, 110},
        {u"einhundertelf"_s, 111},
        {u"einhundertzwölf"_s, 112},
        {u"einhundertzwoelf"_s, 112},
        {u"einhundertdreizehn"_s, 113},
        {u"einhundertvierzehn"_s, 114},
        {u"einhundertfünfzehn"_s, 115},
        {u"einhundertfuenfzehn"_s, 115},
        {u"einhundertsechzehn"_s, 116},
        {u"einhundertsiebzehn"_s, 117},
        {u"einhundertachtzehn"_s, 118},
        {u"einhundertneunzehn"_s, 119},
        {u"einhundertzwanzig"_s, 120},
        {u"einhunderteinundzwanzig"_s, 121},
        {u"einhundertzweiundzwanzig"_s, 122},
        {u"einhundertdreiundzwanzig"_s, 123},
        {u"einhundertvierundzwanzig"_s, 124},
        {u"einhundertfünfundzwanzig"_s, 125},
        {u"einhundertfuenfundzwanzig"_s, 125},
        {u"einhundertsechsundzwanzig"_s, 126},
        {u"einhundertsiebenundzwanzig"_s, 127},
        {u"einhundertachtundzwanzig"_s, 128},
        {u"einhundertneunundzwanzig"_s, 129},
        {u"einhundertdreißig"_s, 130},
        {u"einhundertdreissig"_s, 130},
        {u"einhunderteinunddreißig"_s, 131},
        {u"einhunderteinunddreissig"_s, 131},
        {u"einhundertzweiunddreißig"_s, 132},
        {u"einhundertzweiunddreissig"_s, 132},
        {u"einhundertvierzig"_s, 140},
        {u"einhundertfünfzig"_s, 150},
        {u"einhundertfuenfzig"_s, 150},
        {u"einhundertsechzig"_s, 160},
        {u"einhundertsiebzig"_s, 170},
        {u"einhundertachtzig"_s, 180},
        {u"einhundertneunzig"_s, 190},
        {u"einhunderteinhundert"_s, 200},
        {u"zweihundertundeins"_s, 201},
        {u"zweihundertundzwei"_s, 202},
        {u"zweihundertunddrei"_s, 203},
        {u"zweihundertundvier"_s, 204},
        {u"zweihundertundfünf"_s, 205},
        {u"zweihundertundfuenf"_s, 205},
        {u"zweihundertundzehn"_s, 210},
        {u"zweihundertundelf"_s, 211},
        {u"zweihundertundzwölf"_s, 212},
        {u"zweihundertundzwoelf"_s, 212},
        {u"zweihundertundzwanzig"_s, 220},
        {u"zweihunderteinundzwanzig"_s, 221},
        {u"zweihundertzweiundzwanzig"_s, 222},
        {u"zweihundertdreiundzwanzig"_s, 223},
        {u"zweihundertvierundzwanzig"_s, 224},
        {u"zweihundertfünfundzwanzig"_s, 225},
        {u"zweihundertfuenfundzwanzig"_s, 225},
        {u"zweihundertsechsundzwanzig"_s, 226},
        {u"zweihundertsiebenundzwanzig"_s, 227},
        {u"zweihundertachtundzwanzig"_s, 228},
        {u"zweihundertneunundzwanzig"_s, 229},
        {u"zweihundertdreißig"_s, 230},
        {u"zweihundertdreissig"_s, 230},
        {u"zweihundertvierzig"_s, 240},
        {u"zweihundertfünfzig"_s, 250},
        {u"zweihundertfuenfzig"_s, 250},
        {u"zweihundertsechzig"_s, 260},
        {u"zweihundertsiebzig"_s, 270},
        {u"zweihundertachtzig"_s, 280},
        {u"zweihundertneunzig"_s, 290},
        {u"dreihundertundeins"_s, 301},
        {u"dreihundertundfünfzig"_s, 350},
        {u"dreihundertfünfzig"_s, 350},
        {u"dreihundertfuenfzig"_s, 350},
        {u"vierhundertundeins"_s, 401},
        {u"vierhundertundfünfzig"_s, 450},
        {u"vierhundertfünfzig"_s, 450},
        {u"vierhundertfuenfzig"_s, 450},
        {u"fünfhundertundeins"_s, 501},
        {u"fünfhundertundfünfzig"_s, 550},
        {u"fünfhundertfünfzig"_s, 550},
        {u"fuenfhundertundfuenfzig"_s, 550},
        {u"sechshundertundeins"_s, 601},
        {u"sechshundertundfünfzig"_s, 650},
        {u"sechshundertfünfzig"_s, 650},
        {u"sechshundertfuenfzig"_s, 650},
        {u"siebenhundertundeins"_s, 701},
        {u"siebenhundertundfünfzig"_s, 750},
        {u"siebenhundertfünfzig"_s, 750},
        {u"siebenhundertfuenfzig"_s, 750},
        {u"achthundertundeins"_s, 801},
        {u"achthundertundfünfzig"_s, 850},
        {u"achthundertfünfzig"_s, 850},
        {u"achthundertfuenfzig"_s, 850},
        {u"neunhundertundeins"_s, 901},
        {u"neunhundertundfünfzig"_s, 950},
        {u"neunhundertfuenfzig"_s, 950},
        {u"eintausendeins"_s, 1001},
        {u"eintausendfünfzig"_s, 1050},
        {u"eintausendfuenfzig"_s, 1050},
        {u"eintausendfünfhundert"_s, 1500},
        {u"eintausendfuenfhundert"_s, 1500},
        {u"eintausendfünfhundertfünfzig"_s, 1550},
        {u"eintausendfuenfhundertfuenfzig"_s, 1550},
        {u"zweitausendundeins"_s, 2001},
        {u"zweitausendfünfzig"_s, 2050},
        {u"zweitausendfuenfzig"_s, 2050},
        {u"zweitausendfünfhundert"_s, 2500},
        {u"zweitausendfuenfhundert"_s, 2500},
        {u"zweitausendfünfhundertfünfzig"_s, 2550},
        {u"zweitausendfuenfhundertfuenfzig"_s, 2550},
        {u"dreitausendundeins"_s, 3001},
        {u"dreitausendfünfzig"_s, 3050},
        {u"dreitausendfuenfzig"_s, 3050},
        {u"dreitausendfünfhundert"_s, 3500},
        {u"dreitausendfuenfhundert"_s, 3500},
        {u"dreitausendfünfhundertfünfzig"_s, 3550},
        {u"dreitausendfuenfhundertfuenfzig"_s, 3550},
    };
    return t;
}

// Amounts that rule 2 accepts as the word right after a unit word. They are looked up as whole
// words only, through tabelleA, and are never split into parts the way table N words are; "null"
// is not among them.
const QList<std::pair<QString, qint64>>& tabelleAEintraege()
{
    static const QList<std::pair<QString, qint64>> t{
        {u"eins"_s, 1},
        {u"ein"_s, 1},
        {u"eine"_s, 1},
        {u"zwei"_s, 2},
        {u"drei"_s, 3},
        {u"vier"_s, 4},
        {u"fünf"_s, 5},
        {u"fuenf"_s, 5},
        {u"sechs"_s, 6},
        {u"sieben"_s, 7},
        {u"acht"_s, 8},
        {u"neun"_s, 9},
        {u"zehn"_s, 10},
        {u"elf"_s, 11},
        {u"zwölf"_s, 12},
        {u"zwoelf"_s, 12},
        {u"dreizehn"_s, 13},
        {u"vierzehn"_s, 14},
        {u"fünfzehn"_s, 15},
        {u"fuenfzehn"_s, 15},
        {u"sechzehn"_s, 16},
        {u"siebzehn"_s, 17},
        {u"achtzehn"_s, 18},
        {u"neunzehn"_s, 19},
        {u"zwanzig"_s, 20},
        {u"einundzwanzig"_s, 21},
        {u"zweiundzwanzig"_s, 22},
        {u"dreiundzwanzig"_s, 23},
        {u"vierundzwanzig"_s, 24},
        {u"fünfundzwanzig"_s, 25},
        {u"sechsundzwanzig"_s, 26},
        {u"siebenundzwanzig"_s, 27},
        {u"achtundzwanzig"_s, 28},
        {u"neunundzwanzig"_s, 29},
        {u"dreißig"_s, 30},
        {u"dreissig"_s, 30},
        {u"einunddreißig"_s, 31},
        {u"zweiunddreißig"_s, 32},
        {u"vierzig"_s, 40},
        {u"fünfzig"_s, 50},
        {u"fuenfzig"_s, 50},
        {u"fünfundfünfzig"_s, 55},
        {u"fuenfundfuenfzig"_s, 55},
        {u"sechzig"_s, 60},
        {u"siebzig"_s, 70},
        {u"achtzig"_s, 80},
        {u"neunzig"_s, 90},
        {u"einhundert"_s, 100},
        {u"zweihundert"_s, 200},
        {u"dreihundert"_s, 300},
        {u"vierhundert"_s, 400},
        {u"fünfhundert"_s, 500},
        {u"fuenfhundert"_s, 500},
        {u"sechshundert"_s, 600},
        {u"siebenhundert"_s, 700},
        {u"achthundert"_s, 800},
        {u"neunhundert"_s, 900},
        {u"einhundertfünfzig"_s, 150},
        {u"einhundertfuenfzig"_s, 150},
        {u"zweihundertfünfzig"_s, 250},
        {u"zweihundertfuenfzig"_s, 250},
        {u"dreihundertfünfzig"_s, 350},
        {u"dreihundertfuenfzig"_s, 350},
        {u"vierhundertfünfzig"_s, 450},
        {u"vierhundertfuenfzig"_s, 450},
        {u"fünfhundertfünfzig"_s, 550},
        {u"fuenfhundertfuenfzig"_s, 550},
        {u"sechshundertfünfzig"_s, 650},
        {u"sechshundertfuenfzig"_s, 650},
        {u"siebenhundertfünfzig"_s, 750},
        {u"siebenhundertfuenfzig"_s, 750},
        {u"achthundertfünfzig"_s, 850},
        {u"achthundertfuenfzig"_s, 850},
        {u"neunhundertfünfzig"_s, 950},
        {u"neunhundertfuenfzig"_s, 950},
        {u"zweihundertundfünfzig"_s, 250},
        {u"zweihundertundfuenfzig"_s, 250},
        {u"dreihundertundfünfzig"_s, 350},
        {u"dreihundertundfuenfzig"_s, 350},
        {u"vierhundertundfünfzig"_s, 450},
        {u"vierhundertundfuenfzig"_s, 450},
        {u"fünfhundertundfünfzig"_s, 550},
        {u"fuenfhundertundfuenfzig"_s, 550},
        {u"eintausend"_s, 1000},
        {u"tausend"_s, 1000},
        {u"zweitausend"_s, 2000},
        {u"dreitausend"_s, 3000},
        {u"viertausend"_s, 4000},
        {u"fünftausend"_s, 5000},
        {u"fuenftausend"_s, 5000},
        {u"sechstausend"_s, 6000},
        {u"siebentausend"_s, 7000},
        {u"achttausend"_s, 8000},
        {u"neuntausend"_s, 9000},
        {u"eintausendeinhundert"_s, 1100},
        {u"eintausendzweihundert"_s, 1200},
        {u"eintausenddreihundert"_s, 1300},
        {u"eintausendvierhundert"_s, 1400},
        {u"eintausendfünfhundert"_s, 1500},
        {u"eintausendfuenfhundert"_s, 1500},
        {u"eintausendsechshundert"_s, 1600},
        {u"eintausendsiebenhundert"_s, 1700},
        {u"eintausendachthundert"_s, 1800},
        {u"eintausendneunhundert"_s, 1900},
        {u"eintausendeinhundertfünfzig"_s, 1150},
        {u"eintausendeinhundertfuenfzig"_s, 1150},
        {u"eintausendzweihundertfünfzig"_s, 1250},
        {u"eintausendzweihundertfuenfzig"_s, 1250},
        {u"eintausenddreihundertfünfzig"_s, 1350},
        {u"eintausenddreihundertfuenfzig"_s, 1350},
        {u"eintausendvierhundertfünfzig"_s, 1450},
        {u"eintausendvierhundertfuenfzig"_s, 1450},
        {u"eintausendfünfhundertfünfzig"_s, 1550},
        {u"eintausendfuenfhundertfuenfzig"_s, 1550},
        {u"eintausendsechshundertfünfzig"_s, 1650},
        {u"eintausendsechshundertfuenfzig"_s, 1650},
        {u"eintausendsiebenhundertfünfzig"_s, 1750},
        {u"eintausendsiebenhundertfuenfzig"_s, 1750},
        {u"eintausendachthundertfünfzig"_s, 1850},
        {u"eintausendachthundertfuenfzig"_s, 1850},
        {u"eintausendneunhundertfünfzig"_s, 1950},
        {u"eintausendneunhundertfuenfzig"_s, 1950},
        {u"zweitausendfünfhundert"_s, 2500},
        {u"zweitausendfuenfhundert"_s, 2500},
        {u"zweitausendfünfhundertfünfzig"_s, 2550},
        {u"zweitausendfuenfhundertfuenfzig"_s, 2550},
    };
    return t;
}

// Alternatives of the count-word pattern in zahlwort: a line counts as starting with a number word
// only when its first word is exactly one of these. The same list is handed out by zaehlwoerter.
const QStringList& listeW()
{
    static const QStringList w{
        u"ein"_s, u"eine"_s, u"einer"_s, u"einem"_s, u"eins"_s, u"zwei"_s, u"drei"_s, u"vier"_s, u"fünf"_s,
        u"fuenf"_s, u"sechs"_s, u"sieben"_s, u"acht"_s, u"neun"_s, u"zehn"_s, u"elf"_s, u"zwölf"_s,
        u"zwoelf"_s, u"dreizehn"_s, u"vierzehn"_s, u"fünfzehn"_s, u"fuenfzehn"_s, u"sechzehn"_s,
        u"siebzehn"_s, u"achtzehn"_s, u"neunzehn"_s, u"zwanzig"_s, u"einundzwanzig"_s, u"zweiundzwanzig"_s,
        u"dreiundzwanzig"_s, u"vierundzwanzig"_s, u"fünfundzwanzig"_s, u"fuenfundzwanzig"_s,
        u"sechsundzwanzig"_s, u"siebenundzwanzig"_s, u"achtundzwanzig"_s, u"neunundzwanzig"_s, u"dreißig"_s,
        u"dreissig"_s, u"einunddreißig"_s, u"zweiunddreißig"_s, u"vierzig"_s, u"fünfzig"_s, u"fuenfzig"_s,
        u"fünfundfünfzig"_s, u"fuenfundfuenfzig"_s, u"sechzig"_s, u"siebzig"_s, u"achtzig"_s, u"neunzig"_s,
        u"einhundert"_s, u"zweihundert"_s, u"dreihundert"_s, u"vierhundert"_s, u"fünfhundert"_s,
        u"fuenfhundert"_s, u"sechshundert"_s, u"siebenhundert"_s, u"achthundert"_s, u"neunhundert"_s,
        u"tausend"_s, u"eintausend"_s,
    };
    return w;
}

const QHash<QString, qint64>& tabelleA()
{
    // Built once, on the first call; a word listed twice keeps the later value.
    static const QHash<QString, qint64> t = [] {
        QHash<QString, qint64> h;
        for (const auto& [wort, wert] : tabelleAEintraege())
            h.insert(wort, wert);
        return h;
    }();
    return t;
}

// Table U: unit words; the abbreviations come after them and count only in the multiplier form.
const QHash<QString, Mengeneinheit>& einheitWoerter()
{
    // Full unit words. zahlwort accepts only these after a count word, while einheitMitKuerzel
    // also tries the abbreviations. Because "stk" sits in this map, it counts as a unit after a
    // count word too.
    static const QHash<QString, Mengeneinheit> t{
        {u"gramm"_s, Mengeneinheit::gramm},      {u"kilogramm"_s, Mengeneinheit::kilogramm},
        {u"liter"_s, Mengeneinheit::liter},      {u"milliliter"_s, Mengeneinheit::milliliter},
        {u"pfund"_s, Mengeneinheit::pfund},      {u"stück"_s, Mengeneinheit::stueck},
        {u"stueck"_s, Mengeneinheit::stueck},    {u"stk"_s, Mengeneinheit::stueck},
        {u"paar"_s, Mengeneinheit::paar},        {u"bund"_s, Mengeneinheit::bund},
        {u"dutzend"_s, Mengeneinheit::dutzend},  {u"netz"_s, Mengeneinheit::netz},
        {u"schale"_s, Mengeneinheit::schale},    {u"packung"_s, Mengeneinheit::packung},
        {u"kiste"_s, Mengeneinheit::kiste},      {u"kasten"_s, Mengeneinheit::kasten},
    };
    return t;
}

const QHash<QString, Mengeneinheit>& einheitKuerzel()
{
    // These abbreviations are reached only through einheitMitKuerzel, that is, in the multiplier
    // form and in the digits-with-unit form; zahlwort never sees them.
    static const QHash<QString, Mengeneinheit> t{
        {u"g"_s, Mengeneinheit::gramm},
        {u"kg"_s, Mengeneinheit::kilogramm},
        {u"l"_s, Mengeneinheit::liter},
        {u"ml"_s, Mengeneinheit::milliliter},
    };
    return t;
}

std::optional<Mengeneinheit> einheitMitKuerzel(const QString& wort)
{
    // Full words are looked up first. The two maps share no key, so either order gives the same
    // unit.
    if (const auto it = einheitWoerter().constFind(wort); it != einheitWoerter().cend())
        return *it;
    if (const auto it = einheitKuerzel().constFind(wort); it != einheitKuerzel().cend())
        return *it;
    return std::nullopt;
}

// Makes \s in the patterns below match Unicode whitespace such as a no-break space, not only ASCII
// spaces and tabs.
constexpr auto ucp = QRegularExpression::UseUnicodePropertiesOption;

// An optional sign and decimal digits, or "0x" and hexadecimal digits; none beyond 64 bits.
std::optional<qint64> ganzzahl(QStringView s)
{
    // A leading sign is taken off first, so "-0x10" gives -16, while "+" alone leaves an empty
    // view that is rejected below.
    bool negativ = false;
    if (!s.isEmpty() && (s.front() == u'+' || s.front() == u'-')) {
        negativ = s.front() == u'-';
        s = s.mid(1);
    }
    int basis = 10;
    // The prefix counts only when at least one character follows it: "0x" alone stays base 10 and
    // then fails on the x.
    if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        basis = 16;
        s = s.mid(2);
    }
    if (s.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number, which reaches the smallest 64-bit value too.
    qint64 wert = 0;
    constexpr qint64 kleinster = std::numeric_limits<qint64>::min();
    for (const QChar c : s) {
        int ziffer = -1;
        if (c >= u'0' && c <= u'9')
            ziffer = c.unicode() - u'0';
        else if (basis == 16 && c >= u'a' && c <= u'f')
            ziffer = c.unicode() - u'a' + 10;
        else if (basis == 16 && c >= u'A' && c <= u'F')
            ziffer = c.unicode() - u'A' + 10;
        if (ziffer < 0)
            return std::nullopt;
        // Checks before each step that wert * basis - ziffer cannot go below the smallest qint64;
        // input that would do so returns nullopt instead of overflowing.
        if (wert < (kleinster + ziffer) / basis)
            return std::nullopt;
        wert = wert * basis - ziffer;
    }
    if (!negativ) {
        // Negating the smallest value would overflow. So "9223372036854775808" without a minus is
        // rejected, while the same digits with a minus give the smallest qint64.
        if (wert == kleinster)
            return std::nullopt;
        wert = -wert;
    }
    return wert;
}

// Digits with a point as decimal separator and an optional exponent; a comma is no separator.
std::optional<double> dezimalzahl(const QString& s)
{
    // Accepts forms like "12", "1.", ".5" and "2e3". A leading or trailing space, a comma, or
    // words like "inf" do not match.
    static const QRegularExpression muster(uR"(^[+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?$)"_s);
    if (!muster.match(s).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double wert = s.toDouble(&ok);
    // An exponent can still push the value out of the range of a double, as in "1e999"; such
    // results are rejected.
    if (!ok || !std::isfinite(wert))
        return std::nullopt;
    return wert;
}

QStringList woerter(const QString& text)
{
    // Splits on any run of Unicode whitespace and drops empty pieces, so leading or trailing
    // spaces produce no empty word.
    static const QRegularExpression leerraum(uR"(\s+)"_s, ucp);
    return text.split(leerraum, Qt::SkipEmptyParts);
}

QString verbinde(const QStringList& w, qsizetype ab)
{
    // Rejoins the words from index ab with single spaces, so runs of whitespace inside a name
    // shrink to one space; an index past the end gives an empty string.
    return ab >= w.size() ? QString() : w.mid(ab).join(u' ');
}

QString normalisiere(const QString& text)
{
    // Names cut from the patterns come from this text, so "2 x Käse" yields the name "kaese", not
    // "Käse".
    QString t = text.trimmed().toLower();
    t.replace(u"ä"_s, u"ae"_s);
    t.replace(u"ö"_s, u"oe"_s);
    t.replace(u"ü"_s, u"ue"_s);
    t.replace(u"ß"_s, u"ss"_s);
    return t;
}

bool multiplikatorMoeglich(const QString& t)
{
    // A cheap substring test run before the regular expression. It lets through more than the
    // pattern accepts (for example, "normal brot" contains "mal "), and the pattern then decides.
    return t.contains(u" mal "_s) || t.contains(u" x "_s) || t.contains(u"mal "_s) || t.endsWith(u" mal"_s)
           || t.endsWith(u" x"_s);
}

// Rule 1: "<count> mal|x <rest>".
std::optional<ExtrahierteZahl> multiplikator(const QString& t)
{
    if (!multiplikatorMoeglich(t))
        return std::nullopt;
    // The lazy first group takes the shortest count: in "2 x 3 x brot" the count is "2" and the
    // rest is "3 x brot".
    static const QRegularExpression muster(uR"(^(.+?)\s+(?:mal|x)\s+(.+)$)"_s, ucp);
    const auto m = muster.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    const QString c = m.captured(1).trimmed();
    const QString rest = m.captured(2).trimmed();
    ExtrahierteZahl e;
    const auto ziffern = ganzzahl(c);
    // Digits are tried first, and anything else goes through parseGermanNumber. A count of zero or
    // less rejects the rule, so the later rules can still try the line.
    e.anzahl = ziffern ? *ziffern : parseGermanNumber(c);
    if (e.anzahl <= 0)
        return std::nullopt;
    const QStringList w = woerter(rest);
    // The first word that names a unit decides: the word before it is the amount, and only the
    // words after it form the name. "3 x 500 g butter" gives count 3, amount 500, unit gramm and
    // name "butter"; with the unit as the first word, as in "2 mal kg mehl", the amount is 1.
    for (qsizetype i = 0; i < w.size(); ++i) {
        const auto einheit = einheitMitKuerzel(w[i]);
        if (!einheit)
            continue;
        e.einheit = einheit;
        if (i == 0)
            e.menge = 1.0;
        else
            e.menge = dezimalzahl(w[i - 1]).value_or(static_cast<double>(parseGermanNumber(w[i - 1])));
        e.name = verbinde(w, i + 1);
        return e;
    }
    if (w.isEmpty()) {
        e.menge = 1.0;
        return e;
    }
    // Without a unit, a leading decimal or a positive number word is the amount: "2 mal 3 brote"
    // gives amount 3 and name "brote". Otherwise the amount is 1 and every word belongs to the
    // name.
    if (const auto d = dezimalzahl(w.first())) {
        e.menge = *d;
        e.name = verbinde(w, 1);
    } else if (const qint64 n = parseGermanNumber(w.first()); n > 0) {
        e.menge = static_cast<double>(n);
        e.name = verbinde(w, 1);
    } else {
        e.menge = 1.0;
        e.name = verbinde(w, 0);
    }
    return e;
}

// Rule 2: "<count word> [<unit word> [<amount>]] <name>".
std::optional<ExtrahierteZahl> zahlwort(const QString& t)
{
    // The pattern is built once from listeW. The first word must be one of those words followed by
    // whitespace, so "einkauf" is not read as "ein".
    static const QRegularExpression muster(u"^("_s + listeW().join(u'|') + uR"()\s+(.+)$)"_s, ucp);
    const auto m = muster.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    ExtrahierteZahl e;
    // The matched word is read through parseGermanNumber, so a user-defined value for the same
    // word takes precedence over the table; a result of zero or less rejects the rule.
    e.anzahl = parseGermanNumber(m.captured(1));
    if (e.anzahl <= 0)
        return std::nullopt;
    const QString rest = m.captured(2).trimmed();
    const QStringList w = woerter(rest);
    // Only full unit words are accepted here, not g, kg, l or ml. Without one, the whole rest is
    // the name: "zwei brote" gives count 2 and name "brote".
    const auto einheit = w.isEmpty() ? einheitWoerter().cend() : einheitWoerter().constFind(w.first());
    if (einheit == einheitWoerter().cend()) {
        e.name = rest;
        return e;
    }
    e.einheit = *einheit;
    e.menge = 1.0;
    if (w.size() < 2)
        return e;
    // After the unit, a decimal or a word from table A is the amount. "eine kiste zwoelf wasser"
    // gives count 1, unit kiste, amount 12 and name "wasser"; any other word starts the name, and
    // the amount stays 1.
    if (const auto d = dezimalzahl(w[1])) {
        e.menge = *d;
        e.name = verbinde(w, 2);
    } else if (const auto a = tabelleA().constFind(w[1]); a != tabelleA().cend()) {
        e.menge = static_cast<double>(*a);
        e.name = verbinde(w, 2);
    } else {
        e.name = verbinde(w, 1);
    }
    return e;
}

// Digits and a unit: "500 g Butter", "1,5 l Milch", "250 Gramm Käse". The number is the amount of
// one piece, as before a unit in the multiplier form. The unit must stand as a word of its own:
// "2 Flaschen" is no amount of litres.
std::optional<ExtrahierteZahl> zifferUndEinheit(const QString& t)
{
    static const QRegularExpression muster = [] {
        // Built once: every unit word and every abbreviation becomes one alternative of a single
        // pattern.
        QStringList einheiten = einheitWoerter().keys() + einheitKuerzel().keys();
        // Longer words first, so that "kg" is not read as "g" and "milliliter" not as "ml".
        std::sort(einheiten.begin(), einheiten.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
        // The unit must be followed by whitespace or by the end of the line, which is why "500
        // gurken" does not match the unit g.
        return QRegularExpression(uR"(^([0-9]+(?:[.,][0-9]+)?)\s*()"_s + einheiten.join(u'|')
                                      + uR"()(?:\s+(.*))?$)"_s,
                                  ucp);
    }();
    const auto m = muster.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    // The comma is turned into a point before dezimalzahl, so "1,5 l milch" gives amount 1.5 in
    // litres. anzahl keeps its default value in this rule.
    const auto menge = dezimalzahl(m.captured(1).replace(u',', u'.'));
    if (!menge)
        return std::nullopt;
    ExtrahierteZahl e;
    e.einheit = einheitMitKuerzel(m.captured(2));
    e.menge = *menge;
    e.name = m.captured(3).trimmed();
    return e;
}

// Rule 3: "<digits> <name>" and "<digits> mal|x <digits> <name>".
std::optional<ExtrahierteZahl> fuehrendeZiffern(const QString& t)
{
    // Reached only when the multiplier, count-word and digits-with-unit rules have all failed for
    // the line.
    static const QRegularExpression muster(uR"(^([0-9]+)\s+(.*)$)"_s, ucp);
    static const QRegularExpression malMuster(uR"(^([0-9]+)\s*(?:mal|x)\s*([0-9]+)\s+(.+)$)"_s, ucp);
    const auto m = muster.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    ExtrahierteZahl e;
    // This mal form catches spellings that rule 1 misses because the keyword touches a digit: "2
    // x3 brote" gives count 2, amount 3 and name "brote".
    if (const auto mal = malMuster.match(t); mal.hasMatch()) {
        // Digits too long for 64 bits do not fail the rule; the count falls back to 1.
        e.anzahl = ganzzahl(mal.captured(1)).value_or(1);
        e.menge = dezimalzahl(mal.captured(2)).value_or(1.0);
        e.name = mal.captured(3).trimmed();
        return e;
    }
    // A plain leading number: "3 aepfel" gives count 3 and name "aepfel". This rule does not check
    // the value, so "0 brot" keeps count 0.
    e.anzahl = ganzzahl(m.captured(1)).value_or(1);
    e.name = m.captured(2).trimmed();
    return e;
}

} // namespace

const ZahlwortTabelle& zahlwortTabelle()
{
    // Built once from table N; a word listed twice keeps the later value.
    static const ZahlwortTabelle t = [] {
        ZahlwortTabelle h;
        for (const auto& [wort, wert] : tabelleNEintraege())
            h.insert(wort, wert);
        return h;
    }();
    return t;
}

const QStringList& zaehlwoerter()
{
    return listeW();
}

// A sorted copy of the full unit words (including stk), without the abbreviations; each call
// builds a new list.
QStringList einheitWoerterListe()
{
    QStringList w = einheitWoerter().keys();
    w.sort();
    return w;
}

// One process-wide map, handed out by non-const reference so callers can add or change entries.
// parseGermanNumber looks it up by the lowercased, trimmed text before it consults any table.
QHash<QString, double>& benutzerDefinierteZahlen()
{
    static QHash<QString, double> zahlen;
    return zahlen;
}

qint64 _parseGermanSimple(const QString& text, const ZahlwortTabelle& table)
{
    // A word found whole in the table is returned at once.
    if (const auto it = table.constFind(text); it != table.cend())
        return *it;
    QList<qint64> teile;
    QString puffer;
    // Spaces and '+' are skipped. Other characters gather in puffer, which becomes a part as soon
    // as it holds at least four characters and is a table word; shorter words such as "elf" are
    // taken only when they are what remains at the end. For example, "zwei+drei" gives the parts 2
    // and 3.
    for (const QChar c : text) {
        if (c == u' ' || c == u'+')
            continue;
        puffer.append(c);
        if (puffer.size() >= 4) {
            if (const auto it = table.constFind(puffer); it != table.cend()) {
                teile.append(*it);
                puffer.clear();
            }
        }
    }
    // Leftover characters count only when they form a table word as a whole; otherwise they are
    // dropped.
    if (!puffer.isEmpty()) {
        if (const auto it = table.constFind(puffer); it != table.cend())
            teile.append(*it);
    }
    qint64 gesamt = 0;
    qint64 klein = 0;
    // Parts are combined from the last to the first. Values below 100 are summed into klein, and a
    // hundreds value is added on its own. A value of 1000 or more is added times the klein
    // gathered so far (or once when klein is zero); after a hundreds or thousands value, klein
    // restarts at zero.
    for (auto it = teile.crbegin(); it != teile.crend(); ++it) {
        const qint64 v = *it;
        if (v >= 1000) {
            gesamt += v * (klein == 0 ? 1 : klein);
            klein = 0;
        } else if (v >= 100) {
            gesamt += v;
            klein = 0;
        } else {
            klein += v;
        }
    }
    // With the parts 2 and 3, klein reaches 5, gesamt stays 0, and the result is 5.
    return gesamt + klein;
}

qint64 parseGermanNumber(const QString& text)
{
    QString t = text.toLower().trimmed();
    if (t.isEmpty())
        return 0;
    const auto& benutzer = benutzerDefinierteZahlen();
    if (const auto it = benutzer.constFind(t); it != benutzer.cend()) {
        const double gerundet = std::round(*it); // halves away from zero
        // Values at or beyond about ±9.2e18 would not fit a qint64, so they give 0, as NaN and
        // infinity do.
        if (!std::isfinite(gerundet) || std::abs(gerundet) >= 9.2e18)
            return 0;
        return static_cast<qint64>(gerundet);
    }
    // Spaces are removed only after the user lookup, so "zwei hundert" finds the table word
    // "zweihundert".
    t.remove(u' ');
    if (const auto it = zahlwortTabelle().constFind(t); it != zahlwortTabelle().cend())
        return *it;
    // Any "und" splits the text, and the parts are summed. "dreiundvierzig" is not in the table
    // and gives 3 + 40 = 43; empty parts add nothing.
    if (t.contains(u"und"_s)) {
        qint64 summe = 0;
        for (const QString& teil : t.split(u"und"_s))
            summe += teil.isEmpty() ? 0 : _parseGermanSimple(teil, zahlwortTabelle());
        return summe;
    }
    return _parseGermanSimple(t, zahlwortTabelle());
}

ExtrahierteZahl extrahiereZahlAusText(const QString& text)
{
    // Rule order matters because several rules can fit the same line. "2 x 500 g butter" would
    // also fit rule 3, with name "g butter", but rule 1 runs first and yields unit gramm and name
    // "butter".
    const QString t = normalisiere(text);
    if (auto e = multiplikator(t))
        return *e;
    if (auto e = zahlwort(t))
        return *e;
    if (auto e = zifferUndEinheit(t))
        return *e;
    if (auto e = fuehrendeZiffern(t))
        return *e;
    // No rule matched. The name is the trimmed original text, still with its case and umlauts, and
    // the other fields keep their defaults.
    ExtrahierteZahl e;
    e.name = text.trimmed();
    return e;
}

} // namespace korbly
