// German letter-to-sound rules that give a German word the phones of the US English acoustic model
// (ARPAbet without stress marks). German sounds the model lacks take the nearest English phone:
// the ach-sound [x] becomes HH, the ich-sound [ç] SH, [ø] ER, the vocalised final "-er" AH. The
// German front vowels are closer and purer than their English neighbours, and the model hears them
// one step up: long [eː] as IY rather than the gliding EY, [ɛ] and [ɛː] (short e, ä) as EY, short
// [ɪ] as IY, and long [yː], a front vowel, as IY; short [ʏ] stays UH. An "r" after a long vowel at
// the end of a syllable is often said as the vowel [ɐ] ("Bier" [biːɐ̯]): such words get that, AH, as
// their second pronunciation (not after a long a, with which it merges).

#include "core/platform/sprache/grammatik.h"

#include <QHash>

#include <array>
#include <utility>

namespace korbly {

using namespace Qt::StringLiterals;

namespace {

// Words the rules get wrong: loan words and a few German words whose spelling hides the sound.
const QHash<QString, QString>& ausnahmen()
{
    static const QHash<QString, QString> t{
        {u"ok"_s, u"OW K EY"_s},
        {u"okay"_s, u"OW K EY"_s},
        {u"joghurt"_s, u"Y AO G UH R T"_s},
        {u"bacon"_s, u"B EY K AH N"_s},
        {u"croissant"_s, u"K R OW AH S AA N T"_s},
        {u"champignons"_s, u"SH AA M P IH N Y AO NG S"_s},
        {u"avocado"_s, u"AA V OW K AA D OW"_s},
        {u"chips"_s, u"CH IH P S"_s},
        {u"shampoo"_s, u"SH AA M P UW"_s},
        {u"steak"_s, u"S T EY K"_s},
        {u"truthahn"_s, u"T R UW T HH AA N"_s},
        {u"creme"_s, u"K R EY M"_s},
        {u"fraiche"_s, u"F R EH SH"_s},
        {u"orange"_s, u"OW R AA NG ZH AH"_s},
        {u"orangen"_s, u"OW R AA NG ZH AH N"_s},
        {u"toilette"_s, u"T OW AA L EY T AH"_s},
        {u"toiletten"_s, u"T OW AA L EY T AH N"_s},
        {u"baguette"_s, u"B AA G EH T"_s},
        {u"kidney"_s, u"K IH D N IY"_s},
        {u"curry"_s, u"K AH R IY"_s},
        {u"toast"_s, u"T OW S T"_s},
        {u"bagel"_s, u"B EY G AH L"_s},
        {u"cracker"_s, u"K R EH K ER"_s},
        {u"popcorn"_s, u"P AO P K AO R N"_s},
        {u"wraps"_s, u"R EH P S"_s},
        {u"zero"_s, u"Z IY R OW"_s},
        {u"cola"_s, u"K OW L AA"_s},
        {u"snacks"_s, u"S N EH K S"_s},
        {u"pizza"_s, u"P IH T S AA"_s},
        {u"pommes"_s, u"P AO M AH S"_s},
        {u"deo"_s, u"D EY OW"_s},
    };
    return t;
}

// Second pronunciations of short names the model often confuses with others: the [ç] of "Milch"
// after a lax vowel, the uvular r of "Brot" as a breath, "Zero" said the German way.
const QHash<QString, QString>& zweiteAussprachen()
{
    static const QHash<QString, QString> t{
        {u"milch"_s, u"M IH L SH"_s},
        {u"brot"_s, u"B HH OW T"_s},
        {u"zero"_s, u"T S EY R OW"_s},
    };
    return t;
}

// The second parts of compound words that the rules must see as a word of their own: a "sp"/"st"
// at their start is said "schp"/"scht", a b/d/g before them is voiceless, their first syllable is
// stressed. Longest first.
const std::array zweiteTeile{
    u"umschläge"_s, u"schinken"_s, u"brötchen"_s, u"stäbchen"_s, u"tücher"_s,
    u"fleisch"_s, u"mittel"_s, u"beutel"_s, u"riegel"_s, u"waffeln"_s, u"bohnen"_s, u"erbsen"_s,
    u"papier"_s, u"bürste"_s, u"steak"_s, u"brust"_s, u"wurst"_s, u"speck"_s, u"kraut"_s,
    u"pasta"_s, u"bauch"_s, u"enden"_s, u"folie"_s, u"beeren"_s, u"saft"_s, u"brot"_s, u"korn"_s,
    u"band"_s, u"käse"_s, u"tee"_s, u"gel"_s, u"eis"_s,
};

// Parts of number words, words of their own wherever they stand ("zweihundertfünfzig",
// "eintausendfünfhundert").
const std::array zahlTeile{u"hundert"_s, u"tausend"_s};

bool istVokal(QChar c)
{
    static const QString vokale = u"aeiouyäöü"_s;
    return vokale.contains(c);
}

// Length of a vowel (by its letters at i, n letters long) from what follows: doubled or with "h"
// long; before two consonants short; before one consonant and a vowel, or at the end, long.
bool istLang(const QString& w, qsizetype i, qsizetype n)
{
    const qsizetype j = i + n;
    if (j >= w.size())
        return true;
    if (w[j] == u'h' && (j + 1 >= w.size() || !istVokal(w[j + 1])))
        return true;
    qsizetype k = j;
    while (k < w.size() && !istVokal(w[k]))
        ++k;
    const QStringView konsonanten = QStringView(w).mid(j, k - j);
    if (konsonanten.size() == 1)
        return true;
    if (konsonanten.size() == 0)
        return true;
    if (konsonanten == u"ch" || konsonanten == u"sch" || konsonanten == u"ck" || konsonanten == u"tz")
        return false;
    // "bl", "br", "gr", "tr", … start the next syllable.
    if (konsonanten.size() == 2 && (konsonanten[1] == u'r' || konsonanten[1] == u'l')
        && QStringView(u"bdgptkf").contains(konsonanten[0]) && k < w.size())
        return true;
    return false;
}

// The rules for one part of a word (no compound split inside); a "sp"/"st" at its start is said
// "schp"/"scht". With `rVokalisiert` an "r" after a long vowel other than a and before a consonant
// or the end is the vowel AH.
QStringList regeln(const QString& w, bool rVokalisiert)
{
    QStringList p;
    const qsizetype n = w.size();
    auto an = [&](qsizetype i, QStringView s) { return QStringView(w).mid(i).startsWith(s); };
    auto zeichen = [&](qsizetype i) { return i >= 0 && i < n ? w[i] : QChar(); };
    // Index of the first vowel: vowels before or in it belong to the first syllable.
    qsizetype ersterVokal = 0;
    while (ersterVokal < n && !istVokal(w[ersterVokal]))
        ++ersterVokal;
    auto ende = [&](qsizetype i) { return i >= n; };
    // Whether a voiced stop at i stands where German speaks it voiceless: at the end or before a
    // consonant other than l, r, n.
    auto stimmlos = [&](qsizetype i) {
        if (ende(i + 1))
            return true;
        const QChar c = w[i + 1];
        return !istVokal(c) && c != u'l' && c != u'r' && c != u'n' && c != w[i] && c != u'j';
    };
    // A schwa: an "e" after the first syllable before at most "l", "n", "r", "s", "m", "t", "d" up
    // to the end ("-e", "-en", "-el", "-eln", "-es", "-em", "-et", "-end").
    auto schwa = [&](qsizetype i) {
        if (i <= ersterVokal + 1)
            return false;
        const QStringView rest = QStringView(w).mid(i + 1);
        if (rest.size() > 2)
            return false;
        for (const QChar c : rest)
            if (!QStringView(u"lnrsmtd").contains(c))
                return false;
        return true;
    };

    qsizetype i = 0;
    bool nachLangemVokal = false; // the sound just spoken is a long vowel
    while (i < n) {
        const QChar c = w[i];
        const bool langDavor = std::exchange(nachLangemVokal, false);
        const QChar vorher = zeichen(i - 1);
        // "-ig" at the end: the ich-sound, the vowel before it raised towards [i] as the tongue
        // moves up for the palatal fricative.
        if (an(i, u"ig") && ende(i + 2) && i > ersterVokal) {
            p << u"IY"_s << u"SH"_s;
            i += 2;
            continue;
        }
        // Vowel groups.
        if (an(i, u"ie")) {
            p << u"IY"_s;
            i += 2;
            nachLangemVokal = true;
            continue;
        }
        if (an(i, u"ei") || an(i, u"ai") || an(i, u"ey") || an(i, u"ay")) {
            p << u"AY"_s;
            i += 2;
            continue;
        }
        if (an(i, u"eu") || an(i, u"äu") || an(i, u"oi")) {
            p << u"OY"_s;
            i += 2;
            continue;
        }
        if (an(i, u"au")) {
            p << u"AW"_s;
            i += 2;
            continue;
        }
        if (istVokal(c)) {
            const bool doppelt = zeichen(i + 1) == c;
            const qsizetype laenge = doppelt ? 2 : 1;
            const bool lang = doppelt || istLang(w, i, 1);
            QString phon;
            switch (c.unicode()) {
            case u'a': phon = u"AA"_s; break;
            case u'e':
                if (!doppelt && an(i, u"er") && (i + 2 >= n || (!istVokal(zeichen(i + 2)) && i > ersterVokal + 1))
                    && i > ersterVokal) {
                    // The vocalised ending [ɐ] is nearer the English schwa than the r-coloured ER.
                    phon = i + 2 >= n ? u"AH"_s : u"ER"_s;
                    i += 2;
                    p << phon;
                    continue;
                }
                // "-el", "-eln" after a consonant: the l is the syllable ("Äpfel" [ˈɛpfl̩]).
                if (!doppelt && schwa(i) && !istVokal(vorher)
                    && (QStringView(w).mid(i + 1) == u"l" || QStringView(w).mid(i + 1) == u"ln")) {
                    ++i;
                    continue;
                }
                if (!doppelt && schwa(i))
                    phon = u"AH"_s;
                else
                    phon = lang ? u"IY"_s : u"EY"_s;
                break;
            case u'i': phon = u"IY"_s; break;
            case u'o': phon = lang ? u"OW"_s : u"AO"_s; break;
            case u'u': phon = lang ? u"UW"_s : u"UH"_s; break;
            case u'ä': phon = u"EY"_s; break;
            case u'ö': phon = u"ER"_s; break;
            case u'ü': phon = lang ? u"IY"_s : u"UH"_s; break;
            case u'y': phon = u"IY"_s; break;
            default: break;
            }
            p << phon;
            i += laenge;
            nachLangemVokal = lang && phon != u"AH"_s;
            // A lengthening "h" is silent.
            if (zeichen(i) == u'h' && !istVokal(zeichen(i + 1))) {
                ++i;
                nachLangemVokal = true;
            }
            continue;
        }
        // Consonant groups.
        if (an(i, u"sch")) {
            p << u"SH"_s;
            i += 3;
            continue;
        }
        if (i == 0 && (an(i, u"sp") || an(i, u"st"))) {
            p << u"SH"_s;
            ++i;
            continue;
        }
        if (an(i, u"chs")) {
            p << u"K"_s << u"S"_s;
            i += 3;
            continue;
        }
        if (an(i, u"ch")) {
            if (i == 0)
                p << u"SH"_s;
            else if (vorher == u'a' || vorher == u'o' || vorher == u'u')
                p << (zeichen(i - 2) == u'e' || zeichen(i - 2) == u'ä' ? u"SH"_s : u"HH"_s);
            else
                p << u"SH"_s;
            i += 2;
            continue;
        }
        if (an(i, u"tion")) {
            p << u"T"_s << u"S"_s << u"Y"_s << u"OW"_s << u"N"_s;
            i += 4;
            continue;
        }
        if (an(i, u"ck")) {
            p << u"K"_s;
            i += 2;
            continue;
        }
        if (an(i, u"tz") || an(i, u"zz")) {
            p << u"T"_s << u"S"_s;
            i += 2;
            continue;
        }
        if (an(i, u"ng")) {
            p << u"NG"_s;
            i += 2;
            continue;
        }
        if (an(i, u"nk")) {
            p << u"NG"_s << u"K"_s;
            i += 2;
            continue;
        }
        if (an(i, u"qu")) {
            p << u"K"_s << u"V"_s;
            i += 2;
            continue;
        }
        if (an(i, u"ph")) {
            p << u"F"_s;
            i += 2;
            continue;
        }
        if (an(i, u"pf")) {
            p << u"P"_s << u"F"_s;
            i += 2;
            continue;
        }
        // "th" is one sound at the start and between vowels ("Thunfisch", "Apotheke"); after a
        // consonant it is the seam of a compound ("achthundert", "Gasthof").
        if (an(i, u"th") && (i == 0 || istVokal(vorher))) {
            p << u"T"_s;
            i += 2;
            continue;
        }
        if (an(i, u"dt")) {
            p << u"T"_s;
            i += 2;
            continue;
        }
        // A doubled consonant is one sound.
        const qsizetype laenge = zeichen(i + 1) == c ? 2 : 1;
        const qsizetype danach = i + laenge;
        switch (c.unicode()) {
        case u'b': p << (laenge == 1 && stimmlos(i) ? u"P"_s : u"B"_s); break;
        case u'd': p << (laenge == 1 && stimmlos(i) ? u"T"_s : u"D"_s); break;
        case u'g': p << (laenge == 1 && stimmlos(i) ? u"K"_s : u"G"_s); break;
        case u'c':
            if (QStringView(u"eiyä").contains(zeichen(danach)))
                p << u"T"_s << u"S"_s;
            else
                p << u"K"_s;
            break;
        case u'f': p << u"F"_s; break;
        case u'h': p << u"HH"_s; break;
        case u'j': p << u"Y"_s; break;
        case u'k': p << u"K"_s; break;
        case u'l': p << u"L"_s; break;
        case u'm': p << u"M"_s; break;
        case u'n': p << u"N"_s; break;
        case u'p': p << u"P"_s; break;
        case u'r':
            if (rVokalisiert && langDavor && p.last() != u"AA"_s && laenge == 1 && !istVokal(zeichen(danach)))
                p << u"AH"_s;
            else
                p << u"R"_s;
            break;
        case u's':
            if (laenge == 1 && istVokal(zeichen(danach)) && (i == 0 || istVokal(vorher) || vorher == u'l'
                                                              || vorher == u'n' || vorher == u'r'))
                p << u"Z"_s;
            else
                p << u"S"_s;
            break;
        case u'ß': p << u"S"_s; break;
        case u't': p << u"T"_s; break;
        case u'v': p << u"F"_s; break;
        case u'w': p << u"V"_s; break;
        case u'x': p << u"K"_s << u"S"_s; break;
        case u'z': p << u"T"_s << u"S"_s; break;
        default: break; // letters without a sound of their own
        }
        i = danach;
    }
    return p;
}

// Splits a compound before a known second part and speaks both parts by the rules.
QStringList aussprachePhone(const QString& w, bool rVokalisiert)
{
    if (const auto it = ausnahmen().constFind(w); it != ausnahmen().cend())
        return it->split(u' ');
    for (const QString& teil : zahlTeile) {
        if (const qsizetype an = w.indexOf(teil); an >= 0 && w.size() > teil.size()) {
            QStringList p;
            if (an > 0)
                p << aussprachePhone(w.left(an), rVokalisiert);
            p << regeln(teil, rVokalisiert);
            if (const qsizetype rest = an + teil.size(); rest < w.size())
                p << aussprachePhone(w.mid(rest), rVokalisiert);
            return p;
        }
    }
    for (const QString& teil : zweiteTeile) {
        // A part of three letters is one only after a consonant: "Duschgel", but not the "-gel" of
        // "Geflügel" or "Riegel".
        if (w.size() >= teil.size() + 3 && w.endsWith(teil)
            && (teil.size() > 3 || !istVokal(w[w.size() - teil.size() - 1]))) {
            QString vorne = w.left(w.size() - teil.size());
            // A linking "s" or "n" stays with the first part.
            return aussprachePhone(vorne, rVokalisiert) + aussprachePhone(teil, rVokalisiert);
        }
    }
    // Unstressed prefixes "be", "ge" before a consonant: the "e" is a schwa.
    if (w.size() > 4 && (w.startsWith(u"ge"_s) || w.startsWith(u"be"_s)) && !istVokal(w[2]) && w[2] != u'h'
        && w[2] != u'l' && w[2] != u'r') {
        QStringList p{w[0] == u'g' ? u"G"_s : u"B"_s, u"AH"_s};
        return p + aussprachePhone(w.mid(2), rVokalisiert);
    }
    return regeln(w, rVokalisiert);
}

// The word in lower case letters without accents (umlauts and ß stay).
QString buchstaben(const QString& wort)
{
    QString w;
    for (const QChar c : wort.toLower()) {
        if (!c.isLetter())
            continue;
        if (c == u'ä' || c == u'ö' || c == u'ü' || c == u'ß') {
            w.append(c);
            continue;
        }
        // Accents of loan words ("fraîche", "crème") go.
        const QString zerlegt = QString(c).normalized(QString::NormalizationForm_D);
        if (!zerlegt.isEmpty() && zerlegt[0].unicode() < 128)
            w.append(zerlegt[0]);
    }
    return w;
}

} // namespace

QString deutscheAussprache(const QString& wort)
{
    const QString w = buchstaben(wort);
    return w.isEmpty() ? QString() : aussprachePhone(w, false).join(u' ');
}

QString zweiteDeutscheAussprache(const QString& wort)
{
    const QString w = buchstaben(wort);
    if (const auto it = zweiteAussprachen().constFind(w); it != zweiteAussprachen().cend())
        return *it;
    if (!w.contains(u'r'))
        return {};
    const QString vokalisiert = aussprachePhone(w, true).join(u' ');
    return vokalisiert != aussprachePhone(w, false).join(u' ') ? vokalisiert : QString();
}

} // namespace korbly
