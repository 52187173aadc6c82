#include "core/platform/sprache/grammatik.h"

#include "core/text/extrahiere_zahl_aus_text.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <tuple>

namespace korbly {

using namespace Qt::StringLiterals;

namespace {

// The command words of the voice text field as they are spoken. "ok" and "okay" sound alike: the
// grammar hears "okay". The spellings with umlauts written out sound like those with umlauts.
const QStringList& befehlsWoerter()
{
    static const QStringList w{u"okay"_s,      u"fertig"_s,     u"speichern"_s, u"absenden"_s,
                               u"hinzufügen"_s, u"löschen"_s,    u"zurück"_s};
    return w;
}

// A grammar token: lower case ASCII letters, umlauts and ß written out, accents dropped.
QString token(const QString& wort)
{
    QString t;
    for (const QChar c : wort.toLower()) {
        switch (c.unicode()) {
        case u'ä': t += u"ae"_s; continue;
        case u'ö': t += u"oe"_s; continue;
        case u'ü': t += u"ue"_s; continue;
        case u'ß': t += u"ss"_s; continue;
        default: break;
        }
        const QString zerlegt = QString(c).normalized(QString::NormalizationForm_D);
        if (!zerlegt.isEmpty() && zerlegt[0] >= u'a' && zerlegt[0] <= u'z')
            t.append(zerlegt[0]);
        else if (c == u'\'')
            t.append(c);
    }
    return t;
}

// German names of letters, for abbreviations that are spelt ("TK").
QString buchstabiert(const QString& wort)
{
    static const QHash<QChar, QString> namen{
        {u'a', u"AA"_s},     {u'b', u"B EY"_s},   {u'c', u"T S EY"_s}, {u'd', u"D EY"_s},  {u'e', u"EY"_s},
        {u'f', u"EH F"_s},   {u'g', u"G EY"_s},   {u'h', u"HH AA"_s},  {u'i', u"IY"_s},    {u'j', u"Y AO T"_s},
        {u'k', u"K AA"_s},   {u'l', u"EH L"_s},   {u'm', u"EH M"_s},   {u'n', u"EH N"_s},  {u'o', u"OW"_s},
        {u'p', u"P EY"_s},   {u'q', u"K UW"_s},   {u'r', u"EH R"_s},   {u's', u"EH S"_s},  {u't', u"T EY"_s},
        {u'u', u"UW"_s},     {u'v', u"F AW"_s},   {u'w', u"V EY"_s},   {u'x', u"IH K S"_s}, {u'y', u"IY"_s},
        {u'z', u"T S EH T"_s},
    };
    QStringList p;
    for (const QChar c : token(wort)) {
        const auto it = namen.constFind(c);
        if (it == namen.cend())
            return {};
        p << *it;
    }
    return p.join(u' ');
}

bool hatVokal(const QString& wort)
{
    for (const QChar c : wort.toLower())
        if (u"aeiouyäöü"_s.contains(c))
            return true;
    return false;
}

// The words of the model's pronunciation dictionary (first pronunciation of each), read once per file.
const QHash<QString, QString>& englischesWoerterbuch(const QString& pfad)
{
    static QMutex sperre;
    static QHash<QString, QHash<QString, QString>> geladen;
    QMutexLocker locker(&sperre);
    if (const auto it = geladen.constFind(pfad); it != geladen.cend())
        return *it;
    QHash<QString, QString> woerter;
    QFile datei(pfad);
    if (datei.open(QIODevice::ReadOnly)) {
        while (!datei.atEnd()) {
            const QString zeile = QString::fromUtf8(datei.readLine()).trimmed();
            const qsizetype leer = zeile.indexOf(u' ');
            if (leer <= 0)
                continue;
            const QString wort = zeile.left(leer);
            if (wort.endsWith(u')')) // "word(2)": a second pronunciation
                continue;
            woerter.insert(wort, zeile.mid(leer + 1).trimmed());
        }
    }
    return *geladen.insert(pfad, std::move(woerter));
}

// Collects the words, their pronunciations and how they read.
class Bauer
{
public:
    Bauer(ErkennungsSprache sprache, const QString& woerterbuch)
        : _sprache(sprache)
        , _woerterbuch(sprache == ErkennungsSprache::englisch ? &englischesWoerterbuch(woerterbuch) : nullptr)
    {
    }

    // The pronunciation of one written word, or empty when it has none.
    QString aussprache(const QString& wort) const
    {
        if (_woerterbuch)
            return _woerterbuch->value(token(wort));
        return kuerzel(wort) ? buchstabiert(wort) : deutscheAussprache(wort);
    }

    // Short words in capitals and words without a vowel are abbreviations: spelt.
    static bool kuerzel(const QString& wort)
    {
        return (wort.size() <= 3 && wort == wort.toUpper() && wort.size() > 1) || !hatVokal(wort);
    }

    // Adds one word with the token `t` (its pronunciation taken from `gesprochen`); false when it
    // has no pronunciation.
    bool neuesWort(const QString& t, const QString& gesprochen)
    {
        if (t.isEmpty())
            return false;
        if (_aussprachen.contains(t))
            return true;
        const QString phone = aussprache(gesprochen);
        if (phone.isEmpty())
            return false;
        _aussprachen.insert(t, phone);
        _reihenfolge << t;
        return true;
    }

    // Gives the word with the token `t` a second pronunciation: that of `gesprochen`.
    void zweiteAussprache(const QString& t, const QString& gesprochen)
    {
        if (const QString phone = aussprache(gesprochen); !phone.isEmpty() && phone != _aussprachen.value(t))
            _zweite.insert(t, phone);
    }

    void anzeige(const QString& tokens, const QString& text)
    {
        if (_anzeige.contains(tokens))
            return;
        _anzeige.insert(tokens, text);
        _anzeigeReihenfolge << tokens;
    }

    // A name of the data as a sequence of tokens, or empty when a word of it cannot be spoken.
    QString name(const QString& name)
    {
        static const QRegularExpression trenner(uR"([\s\-/,;:()\[\]"+.!?]+)"_s,
                                                QRegularExpression::UseUnicodePropertiesOption);
        QStringList tokens;
        QList<std::pair<QString, QString>> teile; // token, written word
        for (const QString& wort : name.split(trenner, Qt::SkipEmptyParts)) {
            if (wort == u"&"_s) {
                const QString und = _sprache == ErkennungsSprache::englisch ? u"and"_s : u"und"_s;
                teile.append({und, und});
                continue;
            }
            for (const QChar c : wort)
                if (!c.isLetter() && c != u'\'')
                    return {};
            const QString t = token(wort);
            if (t.isEmpty())
                return {};
            teile.append({t, wort});
        }
        if (teile.isEmpty())
            return {};
        for (const auto& [t, wort] : teile)
            if (!_aussprachen.contains(t) && aussprache(wort).isEmpty())
                return {};
        for (const auto& [t, wort] : teile) {
            neuesWort(t, wort);
            // German words of names get their second pronunciation by the rules (the number words,
            // said in every count, keep one: a second "vier" cost more than it gained).
            if (!_woerterbuch && !kuerzel(wort) && !_zweite.contains(t))
                if (const QString zweite = zweiteDeutscheAussprache(wort);
                    !zweite.isEmpty() && zweite != _aussprachen.value(t))
                    _zweite.insert(t, zweite);
            tokens << t;
            if (!_wortAnzeige.contains(t))
                _wortAnzeige.insert(t, wort);
        }
        const QString folge = tokens.join(u' ');
        anzeige(folge, name.simplified());
        return folge;
    }

    Grammatik grammatik(const QString& jsgf) const
    {
        Grammatik g;
        g.sprache = _sprache;
        g.jsgf = jsgf;
        for (const QString& t : _reihenfolge)
            g.aussprachen.emplace_back(t, _aussprachen.value(t));
        // Second pronunciations go into the decoder's dictionary as "word(2)".
        if (_sprache == ErkennungsSprache::deutsch)
            for (const QString& t : _reihenfolge)
                if (const QString zweite = _zweite.value(t); !zweite.isEmpty())
                    g.aussprachen.emplace_back(t + u"(2)"_s, zweite);
        for (const QString& t : _anzeigeReihenfolge)
            g.anzeige.emplace_back(t, _anzeige.value(t));
        // A single word of a longer name reads as written there, unless it is a name itself.
        for (const QString& t : _reihenfolge)
            if (!_anzeige.contains(t) && _wortAnzeige.contains(t))
                g.anzeige.emplace_back(t, _wortAnzeige.value(t));
        return g;
    }

private:
    ErkennungsSprache _sprache;
    const QHash<QString, QString>* _woerterbuch;
    QHash<QString, QString> _aussprachen;
    QStringList _reihenfolge;
    QHash<QString, QString> _anzeige;
    QStringList _anzeigeReihenfolge;
    QHash<QString, QString> _wortAnzeige; // token -> the word as written in the first name with it
    QHash<QString, QString> _zweite;      // token -> second pronunciation
};

QString alternativen(const QStringList& teile)
{
    return teile.join(u" | "_s);
}

} // namespace

Grammatik baueGrammatik(ErkennungsSprache sprache, const GrammatikQuellen& quellen, const QString& woerterbuch)
{
    Bauer bauer(sprache, woerterbuch);
    const bool deutsch = sprache == ErkennungsSprache::deutsch;

    QStringList befehle;
    for (const QString& b : deutsch ? befehlsWoerter() : QStringList{u"okay"_s}) {
        const QString t = token(b);
        if (bauer.neuesWort(t, b)) {
            befehle << t;
            bauer.anzeige(t, b);
        }
    }

    // Names: products, categories, articles; each once.
    QStringList namen;
    QSet<QString> gesehen;
    for (const QStringList* liste : {&quellen.produktNamen, &quellen.kategorieNamen, &quellen.artikelNamen}) {
        for (const QString& n : *liste) {
            const QString folge = bauer.name(n);
            if (folge.isEmpty() || gesehen.contains(folge))
                continue;
            gesehen.insert(folge);
            namen << folge;
        }
    }

    QString jsgf = u"#JSGF V1.0;\ngrammar korbly;\n"_s;
    jsgf += u"<befehl> = "_s + alternativen(befehle) + u";\n"_s;
    QString eintrag;
    if (!namen.isEmpty())
        jsgf += u"<name> = "_s + alternativen(namen) + u";\n"_s;

    if (deutsch && !namen.isEmpty()) {
        // Counts: the count words of the quantity reading up to twenty, of the forms of "one" only
        // "ein" and "eine"; "mal" after them.
        QStringList zaehl;
        QStringList eins;
        QSet<qint64> zaehlWerte;
        for (const QString& w : zaehlwoerter()) {
            const qint64 wert = parseGermanNumber(w);
            if (wert < 1 || wert > 20 || (wert == 1 && w != u"ein"_s && w != u"eine"_s))
                continue;
            // With and without umlauts written out the word sounds the same: the first spelling
            // (the one with umlauts) is kept.
            const QString t = token(w);
            if (zaehl.contains(t) || !bauer.neuesWort(t, w))
                continue;
            zaehl << t;
            bauer.anzeige(t, w);
            zaehlWerte.insert(wert);
            if (wert == 1)
                eins << t;
        }
        // Amounts before a unit read as digits ("500 Gramm Butter"): the number words of the
        // quantity reading from 2 to 20 and the round ones up to 2500 (25, 30, …, 100, 150, …).
        QHash<qint64, QString> betragWort;
        for (auto it = zahlwortTabelle().cbegin(); it != zahlwortTabelle().cend(); ++it) {
            const qint64 wert = it.value();
            const bool rund = wert <= 20 || (wert <= 100 && wert % 5 == 0) || (wert <= 1000 && wert % 50 == 0)
                              || wert % 500 == 0;
            if (wert < 2 || wert > 2500 || !rund)
                continue;
            const QString& w = it.key();
            // Of several words for one value: the one with umlauts and ß, then the shortest ("fünfhundertfünfzig"
            // rather than "fuenfhundertundfuenfzig").
            const auto bisher = betragWort.constFind(wert);
            const auto rang = [](const QString& x) { return std::tuple(token(x) == x, x.size(), x); };
            if (bisher == betragWort.cend() || rang(w) < rang(*bisher))
                betragWort.insert(wert, w);
        }
        QList<qint64> werte = betragWort.keys();
        std::sort(werte.begin(), werte.end());
        QStringList betrag;
        for (const qint64 wert : werte) {
            const QString t = u"n"_s + QString::number(wert);
            if (!bauer.neuesWort(t, betragWort.value(wert)))
                continue;
            betrag << t;
            bauer.anzeige(t, QString::number(wert));
            // "einhundert", "eintausendfünfhundert": said without the "ein" as often as with it.
            const QString& w = betragWort.value(wert);
            if (w.startsWith(u"einhundert"_s) || w.startsWith(u"eintausend"_s))
                bauer.zweiteAussprache(t, w.mid(3));
        }
        QStringList einheiten;
        // The spelling with umlauts first ("stück" before "stueck"): it is the one shown.
        QStringList einheitWoerter = einheitWoerterListe();
        std::stable_sort(einheitWoerter.begin(), einheitWoerter.end(),
                         [](const QString& a, const QString& b) { return token(a) != a && token(b) == b; });
        for (const QString& w : einheitWoerter) {
            const QString t = token(w);
            if (!hatVokal(w) || einheiten.contains(t) || !bauer.neuesWort(t, w))
                continue;
            einheiten << t;
            bauer.anzeige(t, w.left(1).toUpper() + w.mid(1));
        }
        bauer.neuesWort(u"mal"_s, u"mal"_s);
        bauer.anzeige(u"mal"_s, u"mal"_s);
        jsgf += u"<zaehl> = "_s + alternativen(zaehl) + u";\n"_s;
        jsgf += u"<betrag> = "_s + alternativen(betrag) + u";\n"_s;
        jsgf += u"<einheit> = "_s + alternativen(einheiten) + u";\n"_s;
        // "ein" before a masculine or neuter unit, "eine" before a feminine one ("eine Packung",
        // "ein Bund"): the feminine units are the words on "-e" and "-ung".
        QStringList mitEins;
        for (const QString& e : eins) {
            const bool weiblich = e.endsWith(u'e');
            QStringList passend;
            for (const QString& t : std::as_const(einheiten))
                if ((t.endsWith(u'e') || t.endsWith(u"ung"_s)) == weiblich)
                    passend << t;
            if (!passend.isEmpty())
                mitEins << e + u" ("_s + alternativen(passend) + u')';
        }
        QString menge = u"<betrag> <einheit> | "_s;
        if (!mitEins.isEmpty())
            menge += alternativen(mitEins) + u" | "_s;
        eintrag = u"[<zaehl> mal] ["_s + menge + u"<zaehl>] <name>"_s;
    } else if (!namen.isEmpty()) {
        eintrag = u"<name>"_s;
    }
    if (eintrag.isEmpty())
        jsgf += u"public <eingabe> = <befehl>;\n"_s;
    else
        jsgf += u"public <eingabe> = <befehl> | "_s + eintrag + u" [<befehl>];\n"_s;
    return bauer.grammatik(jsgf);
}

QString anzeigeText(const Grammatik& grammatik, const QString& woerter)
{
    QHash<QString, QString> karte;
    qsizetype laengste = 1;
    for (const auto& [tokens, text] : grammatik.anzeige) {
        karte.insert(tokens, text);
        laengste = std::max(laengste, tokens.count(u' ') + 1);
    }
    const QStringList w = woerter.split(u' ', Qt::SkipEmptyParts);
    QStringList aus;
    for (qsizetype i = 0; i < w.size();) {
        qsizetype laenge = std::min(laengste, w.size() - i);
        for (; laenge > 0; --laenge) {
            const auto it = karte.constFind(w.mid(i, laenge).join(u' '));
            if (it != karte.cend()) {
                aus << *it;
                break;
            }
        }
        if (laenge == 0) {
            aus << w[i];
            laenge = 1;
        }
        i += laenge;
    }
    return aus.join(u' ');
}

} // namespace korbly
