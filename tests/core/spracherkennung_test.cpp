// The offline recogniser: German pronunciations by rule, the grammar made from the data, the text
// a field receives, and recognition of spoken phrases through the PocketSphinx decoder.

#include "core/models/standard_daten.h"
#include "core/platform/sprache/grammatik.h"
#include "core/platform/sprache/sprach_dekoder.h"
#include "core/text/ui_texte.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

using namespace korbly;
using namespace Qt::StringLiterals;

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

GrammatikQuellen standardQuellen()
{
    GrammatikQuellen q;
    for (const QString& k : standardKategorien())
        q.kategorieNamen << UiTexte::translate(k, u"de"_s);
    const StandardProdukte produkte = StandardProdukte::eingebaut();
    for (const auto& eintrag : produkte.eintraege())
        for (const QString& p : eintrag.produkte)
            q.produktNamen << UiTexte::translate(p, u"de"_s);
    return q;
}

// The phones of the acoustic model (its mdef file) or, without the model, the ARPAbet set the
// US English model uses.
QSet<QString> modellPhone()
{
    QSet<QString> phone;
    const SphinxModell modell = findeSphinxModell();
    QFile mdef(modell.akustischesModell + u"/mdef"_s);
    if (modell.vorhanden() && mdef.open(QIODevice::ReadOnly)) {
        // Lines "PHONE - - - filler|n/a ..." list the context-independent phones.
        static const QRegularExpression ci(uR"(^(\S+)\s+-\s+-\s+-\s)"_s);
        while (!mdef.atEnd()) {
            const auto m = ci.match(QString::fromUtf8(mdef.readLine()));
            if (m.hasMatch())
                phone.insert(m.captured(1));
        }
        if (!phone.isEmpty())
            return phone;
    }
    for (const QString& p : u"AA AE AH AO AW AY B CH D DH EH ER EY F G HH IH IY JH K L M N NG OW OY P R S SH T TH "
                            u"UH UW V W Y Z ZH"_s.split(u' '))
        phone.insert(p);
    return phone;
}

QString phoneText(const Grammatik& g, const QString& wort)
{
    for (const auto& [w, p] : g.aussprachen)
        if (w == wort)
            return p;
    return {};
}

// The words a JSGF grammar uses (everything but rule names, operators and the header).
QStringList jsgfWoerter(const QString& jsgf)
{
    QStringList woerter;
    for (const QString& zeile : jsgf.split(u'\n')) {
        const qsizetype gleich = zeile.indexOf(u'=');
        if (gleich < 0)
            continue;
        QString rumpf = zeile.mid(gleich + 1);
        rumpf.remove(QRegularExpression(u"<[^>]*>"_s));
        for (const QString& w : rumpf.split(QRegularExpression(uR"([\s|\[\]();]+)"_s), Qt::SkipEmptyParts))
            woerter << w;
    }
    return woerter;
}

} // namespace

// ---- Pronunciations by rule ----

struct AusspracheFall
{
    const char* wort;
    const char* phone;
};

void PrintTo(const AusspracheFall& f, std::ostream* os)
{
    *os << f.wort;
}

class DeutscheAussprache : public ::testing::TestWithParam<AusspracheFall>
{
};

TEST_P(DeutscheAussprache, folgtDenRegeln)
{
    EXPECT_EQ(deutscheAussprache(QString::fromUtf8(GetParam().wort)), QString::fromUtf8(GetParam().phone));
}

INSTANTIATE_TEST_SUITE_P(
    Woerter, DeutscheAussprache,
    ::testing::Values(
        // ich-sound after a consonant or a front vowel, ach-sound after a, o, u
        AusspracheFall{"Milch", "M IY L SH"}, AusspracheFall{"Bauch", "B AW HH"},
        AusspracheFall{"Nacht", "N AA HH T"}, AusspracheFall{"Lachs", "L AA K S"},
        // umlauts, long vowels before one consonant, schwa in the last syllable; the front vowels a
        // step closer than the English ones (long e and ü as IY, short e as EY, short i as IY)
        AusspracheFall{"Käse", "K EY Z AH"}, AusspracheFall{"Gemüse", "G AH M IY Z AH"},
        AusspracheFall{"Brötchen", "B R ER T SH AH N"}, AusspracheFall{"Tüte", "T IY T AH"},
        AusspracheFall{"Würfel", "V UH R F L"}, AusspracheFall{"Tee", "T IY"},
        AusspracheFall{"Mehl", "M IY L"}, AusspracheFall{"Bett", "B EY T"},
        AusspracheFall{"Dutzend", "D UH T S AH N T"},
        // "sch", "ng"/"nk", doubled consonants make the vowel short
        AusspracheFall{"Schinken", "SH IY NG K AH N"}, AusspracheFall{"Wasser", "V AA S AH"},
        // "-el", "-eln" after a consonant: the l is the syllable
        AusspracheFall{"Äpfel", "EY P F L"}, AusspracheFall{"Spülmittel", "SH P IY L M IY T L"},
        // "ei", "eu", "ie", the vocalised "-er"
        AusspracheFall{"Eier", "AY AH"}, AusspracheFall{"Zwiebeln", "T S V IY B L N"},
        AusspracheFall{"Eule", "OY L AH"},
        // "sp"/"st" at the start, "z", "tz"
        AusspracheFall{"Spätzle", "SH P EY T S L AH"}, AusspracheFall{"Straße", "SH T R AA S AH"},
        // final devoicing and "-ig"
        AusspracheFall{"Brot", "B R OW T"}, AusspracheFall{"Rind", "R IY N T"}, AusspracheFall{"Tag", "T AA K"},
        AusspracheFall{"Honig", "HH OW N IY SH"},
        // "qu", "v", "w", "j", "ph"
        AusspracheFall{"Quark", "K V AA R K"}, AusspracheFall{"Vogel", "F OW G L"},
        AusspracheFall{"Jacke", "Y AA K AH"}, AusspracheFall{"Pfeffer", "P F EY F AH"},
        // a compound: the second part keeps its "sp" and devoices the first part's end
        AusspracheFall{"Rindfleisch", "R IY N T F L AY SH"}, AusspracheFall{"Schinkenspeck", "SH IY NG K AH N SH P EY K"},
        // a short part only after a consonant: the "-gel" of "Geflügel" is its ending
        AusspracheFall{"Duschgel", "D UH SH G IY L"}, AusspracheFall{"Geflügel", "G AH F L IY G L"},
        // hundreds and thousands inside a number word; "th" at a seam is two sounds
        AusspracheFall{"siebenhundert", "Z IY B AH N HH UH N D ER T"},
        AusspracheFall{"achthundert", "AA HH T HH UH N D ER T"},
        AusspracheFall{"zweitausendfünfhundert", "T S V AY T AW Z AH N T F UH N F HH UH N D ER T"},
        AusspracheFall{"Thunfisch", "T UH N F IY SH"},
        // the exception table
        AusspracheFall{"Joghurt", "Y AO G UH R T"}, AusspracheFall{"okay", "OW K EY"}));

TEST(DeutscheAussprache, jedesStandardwortHatPhoneDesModells)
{
    const QSet<QString> phone = modellPhone();
    const Grammatik g = baueGrammatik(ErkennungsSprache::deutsch, standardQuellen(), {});
    const GrammatikQuellen quellen = standardQuellen();
    // Every default product and category is in the grammar as a name.
    QSet<QString> anzeigen;
    for (const auto& [tokens, text] : g.anzeige)
        anzeigen.insert(text);
    for (const QString& n : quellen.produktNamen + quellen.kategorieNamen)
        EXPECT_TRUE(anzeigen.contains(n)) << qPrintable(n);
    ASSERT_FALSE(g.aussprachen.empty());
    for (const auto& [wort, p] : g.aussprachen) {
        EXPECT_FALSE(p.isEmpty()) << qPrintable(wort);
        for (const QString& ph : p.split(u' '))
            EXPECT_TRUE(phone.contains(ph)) << qPrintable(wort) << ": " << qPrintable(ph);
    }
    // Unknown words get a pronunciation by rule, with phones of the model only.
    for (const QString& w : {u"Quittengelee"_s, u"Dinkelvollkornbrötchen"_s, u"Rhabarberschorle"_s, u"Ölsardinen"_s}) {
        const QString p = deutscheAussprache(w);
        ASSERT_FALSE(p.isEmpty()) << qPrintable(w);
        for (const QString& ph : p.split(u' '))
            EXPECT_TRUE(phone.contains(ph)) << qPrintable(w) << ": " << qPrintable(ph);
    }
}

// ---- The grammar ----

TEST(Grammatik, enthaeltBefehleZahlenEinheitenUndNamen)
{
    GrammatikQuellen q;
    q.produktNamen = {u"Milch"_s, u"Äpfel"_s, u"Crème Fraîche"_s};
    q.kategorieNamen = {u"Obst & Gemüse"_s};
    // A second "Milch" and a name with digits: once, and left out.
    q.artikelNamen = {u"Milch"_s, u"Vitamin B12"_s, u"Quittengelee"_s};
    const Grammatik g = baueGrammatik(ErkennungsSprache::deutsch, q, {});

    const QStringList woerter = jsgfWoerter(g.jsgf);
    for (const QString& w : {u"okay"_s, u"fertig"_s, u"speichern"_s, u"absenden"_s, u"hinzufuegen"_s,
                             u"loeschen"_s, u"zurueck"_s, u"mal"_s, u"zwei"_s, u"zwanzig"_s, u"eine"_s,
                             u"gramm"_s, u"kilogramm"_s, u"liter"_s, u"packung"_s, u"stueck"_s, u"n500"_s, u"milch"_s,
                             u"aepfel"_s, u"creme"_s, u"fraiche"_s, u"obst"_s, u"und"_s, u"gemuese"_s,
                             u"quittengelee"_s})
        EXPECT_TRUE(woerter.contains(w)) << qPrintable(w);
    EXPECT_FALSE(woerter.contains(u"vitamin"_s));
    EXPECT_EQ(g.jsgf.count(u"| milch |"_s) + g.jsgf.count(u"= milch |"_s), 1);
    // Every word of the grammar is a lower-case ASCII token with a pronunciation.
    static const QRegularExpression tokenForm(u"^[a-z0-9]+$"_s);
    for (const QString& w : woerter) {
        EXPECT_TRUE(tokenForm.match(w).hasMatch()) << qPrintable(w);
        EXPECT_FALSE(phoneText(g, w).isEmpty()) << qPrintable(w);
    }
    // Amounts are said as number words.
    EXPECT_EQ(phoneText(g, u"n500"_s), deutscheAussprache(u"fünfhundert"_s));
    EXPECT_EQ(phoneText(g, u"aepfel"_s), deutscheAussprache(u"Äpfel"_s));
    // A second pronunciation is a dictionary entry "word(2)" after the word's own, different from it;
    // words without one get none.
    qsizetype basis = -1;
    qsizetype zweite = -1;
    for (qsizetype i = 0; i < qsizetype(g.aussprachen.size()); ++i) {
        if (g.aussprachen[std::size_t(i)].first == u"milch"_s)
            basis = i;
        if (g.aussprachen[std::size_t(i)].first == u"milch(2)"_s)
            zweite = i;
        EXPECT_NE(g.aussprachen[std::size_t(i)].first, u"aepfel(2)"_s);
    }
    ASSERT_GE(basis, 0);
    ASSERT_GT(zweite, basis);
    EXPECT_NE(g.aussprachen[std::size_t(zweite)].second, g.aussprachen[std::size_t(basis)].second);
}

TEST(Grammatik, mengenWieSieGesagtWerden)
{
    GrammatikQuellen q;
    q.produktNamen = {u"Milch"_s};
    const Grammatik g = baueGrammatik(ErkennungsSprache::deutsch, q, {});
    // Hundreds and thousands with a leading "ein" are also heard without it; other amounts have a
    // single pronunciation.
    const std::pair<const char16_t*, const char16_t*> ohneEin[] = {
        {u"n100", u"hundert"}, {u"n150", u"hundertfünfzig"}, {u"n1500", u"tausendfünfhundert"}};
    for (const auto& [t, gesprochen] : ohneEin) {
        const QString token = QString::fromUtf16(t);
        EXPECT_EQ(phoneText(g, token + u"(2)"_s), deutscheAussprache(QString::fromUtf16(gesprochen)))
            << qPrintable(token);
        EXPECT_TRUE(phoneText(g, token).startsWith(deutscheAussprache(u"ein"_s) + u' ')) << qPrintable(token);
    }
    for (const QString& t : {u"n500"_s, u"n2"_s, u"n20"_s})
        EXPECT_TRUE(phoneText(g, t + u"(2)"_s).isEmpty()) << qPrintable(t);

    // "ein" goes with masculine and neuter units, "eine" with the feminine ones; every unit with one
    // of them.
    const auto einheitenNach = [&](const QString& artikel) {
        const QRegularExpression gruppe(u"[|\\[(] "_s + artikel + u" \\(([a-z |]+)\\)"_s);
        const QRegularExpressionMatch m = gruppe.match(g.jsgf);
        return m.hasMatch() ? m.captured(1).split(u" | "_s) : QStringList();
    };
    const QStringList mitEin = einheitenNach(u"ein"_s);
    const QStringList mitEine = einheitenNach(u"eine"_s);
    for (const QString& e : {u"kilogramm"_s, u"liter"_s, u"bund"_s, u"stueck"_s, u"netz"_s, u"dutzend"_s}) {
        EXPECT_TRUE(mitEin.contains(e)) << qPrintable(e);
        EXPECT_FALSE(mitEine.contains(e)) << qPrintable(e);
    }
    for (const QString& e : {u"packung"_s, u"schale"_s, u"kiste"_s}) {
        EXPECT_TRUE(mitEine.contains(e)) << qPrintable(e);
        EXPECT_FALSE(mitEin.contains(e)) << qPrintable(e);
    }
    const QRegularExpression einheitRegel(u"<einheit> = ([a-z |]+);"_s);
    const QStringList alle = einheitRegel.match(g.jsgf).captured(1).split(u" | "_s);
    ASSERT_FALSE(alle.isEmpty());
    EXPECT_EQ(mitEin.size() + mitEine.size(), alle.size());
}

TEST(DeutscheAussprache, zweiteMitVokalisiertemR)
{
    // An "r" after a long vowel (not a) before a consonant or the end is also heard as the vowel AH;
    // after a short vowel, before a vowel and after a long a it stays; a compound's parts each
    // follow the rule.
    const std::pair<const char16_t*, const char16_t*> faelle[] = {
        {u"Bier", u"B IY AH"},
        {u"Uhr", u"UW AH"},
        {u"Tür", u"T IY AH"},
        {u"Meer", u"M IY AH"},
        {u"Toilettenpapier", u"T OW AA L EY T AH N P AA P IY AH"},
        {u"Birne", u""},
        {u"Wurst", u""},
        {u"Erdbeeren", u""},
        {u"Paar", u""},
        {u"Quark", u""},
    };
    for (const auto& [wort, zweite] : faelle) {
        const QString w = QString::fromUtf16(wort);
        EXPECT_EQ(zweiteDeutscheAussprache(w), QString::fromUtf16(zweite)) << qPrintable(w);
        // the first pronunciation keeps the consonant
        EXPECT_TRUE(deutscheAussprache(w).split(u' ').contains(u"R"_s)) << qPrintable(w);
    }

    // Names get it in the grammar; the number words, said in every count, keep one pronunciation.
    GrammatikQuellen q;
    q.produktNamen = {u"Bier"_s, u"Birne"_s};
    const Grammatik g = baueGrammatik(ErkennungsSprache::deutsch, q, {});
    EXPECT_EQ(phoneText(g, u"bier(2)"_s), u"B IY AH"_s);
    EXPECT_EQ(phoneText(g, u"bier"_s), u"B IY R"_s);
    for (const QString& t : {u"birne(2)"_s, u"vier(2)"_s, u"n4(2)"_s})
        EXPECT_TRUE(phoneText(g, t).isEmpty()) << qPrintable(t);
}

TEST(Grammatik, anzeigeTextSchreibtWieDieDaten)
{
    GrammatikQuellen q;
    q.produktNamen = {u"Milch"_s, u"Äpfel"_s, u"Butter"_s, u"Gemüse TK"_s, u"Tomaten (Dose)"_s};
    q.kategorieNamen = {u"Obst & Gemüse"_s};
    const Grammatik g = baueGrammatik(ErkennungsSprache::deutsch, q, {});
    const std::pair<QString, QString> faelle[] = {
        {u"zwei mal milch"_s, u"zwei mal Milch"_s},
        {u"butter okay"_s, u"Butter okay"_s},
        {u"fuenf aepfel hinzufuegen"_s, u"fünf Äpfel hinzufügen"_s},
        {u"n500 gramm butter"_s, u"500 Gramm Butter"_s},
        {u"zwei stueck butter"_s, u"zwei Stück Butter"_s},
        {u"obst und gemuese"_s, u"Obst & Gemüse"_s},
        {u"gemuese tk loeschen"_s, u"Gemüse TK löschen"_s},
        {u"tomaten dose zurueck"_s, u"Tomaten (Dose) zurück"_s},
        // a partial result that has only part of a name reads word by word
        {u"obst und"_s, u"Obst und"_s},
        {u""_s, u""_s},
    };
    for (const auto& [woerter, text] : faelle)
        EXPECT_EQ(anzeigeText(g, woerter), text) << qPrintable(woerter);
}

TEST(Grammatik, englischNimmtNurWoerterDesWoerterbuchs)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QString pfad = ordner.filePath(u"klein.dict"_s);
    QFile dict(pfad);
    ASSERT_TRUE(dict.open(QIODevice::WriteOnly));
    dict.write("milk M IH L K\nokay OW K EY\nfruit F R UW T\nand AH N D\nvegetables V EH JH T AH B AH L Z\n"
               "apples AE P AH L Z\napples(2) AE P AH L S\n");
    dict.close();
    GrammatikQuellen q;
    q.produktNamen = {u"Milk"_s, u"Apples"_s, u"Quince jelly"_s};
    q.kategorieNamen = {u"Fruit & Vegetables"_s};
    const Grammatik g = baueGrammatik(ErkennungsSprache::englisch, q, pfad);
    const QStringList woerter = jsgfWoerter(g.jsgf);
    for (const QString& w : {u"milk"_s, u"apples"_s, u"fruit"_s, u"and"_s, u"vegetables"_s, u"okay"_s})
        EXPECT_TRUE(woerter.contains(w)) << qPrintable(w);
    EXPECT_FALSE(woerter.contains(u"quince"_s));
    EXPECT_FALSE(woerter.contains(u"mal"_s));
    EXPECT_EQ(phoneText(g, u"apples"_s), u"AE P AH L Z"_s);
    EXPECT_EQ(anzeigeText(g, u"fruit and vegetables okay"_s), u"Fruit & Vegetables okay"_s);
}

TEST(Grammatik, bauzeitMitZweitausendArtikeln)
{
    GrammatikQuellen q = standardQuellen();
    const QStringList vorne{u"Bio"_s, u"Frische"_s, u"Rote"_s, u"Grüne"_s, u"Große"_s, u"Kleine"_s, u"Weiße"_s,
                            u"Dunkle"_s, u"Helle"_s, u"Süße"_s};
    const QStringList mitte{u"Dinkel"_s, u"Hafer"_s, u"Roggen"_s, u"Mandel"_s, u"Kokos"_s, u"Vanille"_s,
                            u"Erdbeer"_s, u"Kirsch"_s, u"Pfirsich"_s, u"Zimt"_s, u"Nuss"_s, u"Senf"_s,
                            u"Kräuter"_s, u"Tomaten"_s, u"Knoblauch"_s, u"Paprika"_s, u"Honig"_s, u"Kürbis"_s,
                            u"Sesam"_s, u"Linsen"_s};
    const QStringList hinten{u"brot"_s, u"milch"_s, u"joghurt"_s, u"kekse"_s, u"soße"_s, u"creme"_s,
                             u"riegel"_s, u"suppe"_s, u"öl"_s, u"quark"_s};
    for (int i = 0; i < 2000; ++i)
        q.artikelNamen << vorne[i % 10] + u' ' + mitte[(i / 10) % 20] + hinten[(i / 200) % 10];
    QElapsedTimer uhr;
    uhr.start();
    const Grammatik g = baueGrammatik(ErkennungsSprache::deutsch, q, {});
    const double ms = static_cast<double>(uhr.nsecsElapsed()) / 1e6;
    std::printf("grammar of the default data and 2000 articles: %zu words, built in %.1f ms\n",
                g.aussprachen.size(), ms);
    EXPECT_GT(g.aussprachen.size(), 250u);
    EXPECT_LT(ms, 2000.0);

    const SphinxModell modell = findeSphinxModell();
    if (!modell.vorhanden())
        GTEST_SKIP() << "no speech model installed";
    auto dekoder = erzeugeSphinxDekoder(modell, baueGrammatik(ErkennungsSprache::deutsch, standardQuellen(), {}));
    ASSERT_NE(dekoder, nullptr);
    uhr.restart();
    EXPECT_TRUE(dekoder->setzeGrammatik(g));
    std::printf("loading it into the decoder: %.1f ms\n", static_cast<double>(uhr.nsecsElapsed()) / 1e6);
}

// ---- The decoder ----

TEST(SphinxDekoder, ohneModellKeinDekoder)
{
    qputenv("KORBLY_SPHINX_MODELL", "/nonexistent/korbly-model");
    const SphinxModell modell = findeSphinxModell();
    qunsetenv("KORBLY_SPHINX_MODELL");
    EXPECT_FALSE(modell.vorhanden());
    QString fehler;
    const Grammatik g = baueGrammatik(ErkennungsSprache::deutsch, standardQuellen(), {});
    EXPECT_EQ(erzeugeSphinxDekoder(modell, g, &fehler), nullptr);
    EXPECT_FALSE(fehler.isEmpty());
}

namespace {

// A phrase spoken by espeak-ng as 16 kHz mono samples, with silence around it and the faint noise of
// a quiet room under it as from a microphone (an empty text gives one second of that noise alone);
// no samples when espeak-ng or sox is missing.
std::vector<std::int16_t> gesprochen(const QString& text, const QString& stimme, int tempo, const QTemporaryDir& ordner)
{
    if (QStandardPaths::findExecutable(u"espeak-ng"_s).isEmpty() || QStandardPaths::findExecutable(u"sox"_s).isEmpty())
        return {};
    const QString roh = ordner.filePath(u"roh.wav"_s);
    const QString sprache = ordner.filePath(u"sprache.wav"_s);
    const QString rauschen = ordner.filePath(u"rauschen.wav"_s);
    const QString pcm = ordner.filePath(u"phrase.raw"_s);
    const QStringList format{u"-r"_s, u"16000"_s, u"-c"_s, u"1"_s, u"-b"_s, u"16"_s, u"-e"_s, u"signed-integer"_s};
    double sekunden = 1.0;
    if (!text.isEmpty()) {
        if (QProcess::execute(u"espeak-ng"_s, {u"-v"_s, stimme, u"-s"_s, QString::number(tempo), u"-w"_s, roh, text}) != 0
            || QProcess::execute(u"sox"_s, QStringList{u"-q"_s, roh} + format
                                               + QStringList{sprache, u"pad"_s, u"0.3"_s, u"0.8"_s})
                   != 0)
            return {};
        sekunden = static_cast<double>(QFileInfo(sprache).size() - 44) / 32000.0;
    }
    if (QProcess::execute(u"sox"_s, QStringList{u"-q"_s, u"-R"_s, u"-n"_s} + format
                                        + QStringList{rauschen, u"synth"_s, QString::number(sekunden, 'f', 4),
                                                      u"pinknoise"_s, u"vol"_s, u"0.01"_s})
        != 0)
        return {};
    const QStringList eingaben = text.isEmpty() ? QStringList{rauschen} : QStringList{u"-m"_s, sprache, rauschen};
    if (QProcess::execute(u"sox"_s, QStringList{u"-q"_s} + eingaben + QStringList{u"-t"_s, u"raw"_s} + format
                                        + QStringList{pcm})
        != 0)
        return {};
    QFile f(pcm);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray d = f.readAll();
    std::vector<std::int16_t> proben(static_cast<std::size_t>(d.size() / 2));
    std::memcpy(proben.data(), d.constData(), proben.size() * 2);
    return proben;
}

class SphinxErkennung : public ::testing::Test
{
protected:
    void SetUp() override
    {
        modell = findeSphinxModell();
        if (!modell.vorhanden())
            GTEST_SKIP() << "no speech model installed (pocketsphinx-en-us)";
        ASSERT_TRUE(ordner.isValid());
        grammatik = baueGrammatik(ErkennungsSprache::deutsch, standardQuellen(), modell.woerterbuch);
        QString fehler;
        dekoder = erzeugeSphinxDekoder(modell, grammatik, &fehler);
        ASSERT_NE(dekoder, nullptr) << qPrintable(fehler);
    }

    // Feeds a phrase in 100 ms pieces as from a microphone; answers the final text and notes what
    // the partial results and the speech detection said on the way.
    QString erkenne(const std::vector<std::int16_t>& proben)
    {
        zwischenergebnisse.clear();
        sprachGesehen = false;
        EXPECT_TRUE(dekoder->beginne());
        for (std::size_t i = 0; i < proben.size(); i += 1600) {
            dekoder->verarbeite(std::span(proben).subspan(i, std::min<std::size_t>(1600, proben.size() - i)));
            sprachGesehen = sprachGesehen || dekoder->sprichtGerade();
            const QString z = dekoder->zwischenergebnis();
            if (!z.isEmpty() && (zwischenergebnisse.isEmpty() || zwischenergebnisse.last() != z))
                zwischenergebnisse << z;
        }
        sprichtAmEnde = dekoder->sprichtGerade();
        return dekoder->beende();
    }

    SphinxModell modell;
    QTemporaryDir ordner;
    Grammatik grammatik;
    std::unique_ptr<SprachDekoder> dekoder;
    QStringList zwischenergebnisse;
    bool sprachGesehen = false;
    bool sprichtAmEnde = true;
};

} // namespace

TEST_F(SphinxErkennung, erkenntGesprocheneSaetze)
{
    struct Fall
    {
        QString text;
        QString stimme;
        int tempo;
        QString erwartet;
    };
    const Fall faelle[] = {
        {u"zwei mal Milch"_s, u"de+f2"_s, 180, u"zwei mal Milch"_s},
        {u"Butter okay"_s, u"de+m1"_s, 160, u"Butter okay"_s},
        {u"fünfhundert Gramm Butter"_s, u"de+f4"_s, 160, u"500 Gramm Butter"_s},
        {u"zurück"_s, u"de"_s, 150, u"zurück"_s},
        {u"Obst und Gemüse"_s, u"de+f4"_s, 130, u"Obst & Gemüse"_s},
        {u"Käse speichern"_s, u"de+m5"_s, 130, u"Käse speichern"_s},
    };
    // The decoder's cepstral mean starts from the model's value and adapts at the end of each
    // utterance; the first utterances of a new decoder are heard worse. As in a session, a few
    // come first.
    for (const QString& vorweg : {u"Haushalt"_s, u"Milch fertig"_s, u"drei Äpfel"_s}) {
        const auto proben = gesprochen(vorweg, u"de"_s, 150, ordner);
        if (proben.empty())
            GTEST_SKIP() << "espeak-ng or sox is missing";
        erkenne(proben);
    }
    // The recogniser hears most of these exactly (not all: the synthetic German voices on an
    // English acoustic model miss about a quarter of the spoken test set).
    int richtig = 0;
    for (const Fall& f : faelle) {
        const QString text = erkenne(gesprochen(f.text, f.stimme, f.tempo, ordner));
        std::printf("%s -> %s\n", qPrintable(f.text), qPrintable(text));
        richtig += text == f.erwartet ? 1 : 0;
        EXPECT_TRUE(sprachGesehen) << qPrintable(f.text);
        EXPECT_FALSE(sprichtAmEnde) << "the silence after the phrase ends the speech: " << qPrintable(f.text);
    }
    EXPECT_GE(richtig, 4);
    // Partial results arrive while the audio comes in, in the field's spelling.
    erkenne(gesprochen(u"zwei mal fünfhundert Gramm Hackfleisch"_s, u"de+f2"_s, 160, ordner));
    ASSERT_GE(zwischenergebnisse.size(), 2);
    // An early word of the phrase shows before the phrase is complete.
    EXPECT_TRUE(zwischenergebnisse.contains(u"zwei mal"_s)) << qPrintable(zwischenergebnisse.join(u'|'));
    EXPECT_TRUE(zwischenergebnisse.last().contains(u"500 Gramm"_s)) << qPrintable(zwischenergebnisse.join(u'|'));
}

TEST_F(SphinxErkennung, neueGrammatikBringtNeueArtikel)
{
    const auto proben = gesprochen(u"Quittengelee"_s, u"de+f2"_s, 150, ordner);
    if (proben.empty())
        GTEST_SKIP() << "espeak-ng or sox is missing";
    EXPECT_NE(erkenne(proben), u"Quittengelee"_s);
    GrammatikQuellen q = standardQuellen();
    q.artikelNamen << u"Quittengelee"_s;
    ASSERT_TRUE(dekoder->setzeGrammatik(baueGrammatik(ErkennungsSprache::deutsch, q, modell.woerterbuch)));
    EXPECT_EQ(erkenne(proben), u"Quittengelee"_s);
    // A grammar that cannot be read is refused and the previous one stays.
    Grammatik kaputt = grammatik;
    kaputt.jsgf = u"#JSGF V1.0;\ngrammar x;\npublic <a> = ( milch ;\n"_s;
    EXPECT_FALSE(dekoder->setzeGrammatik(kaputt));
    EXPECT_EQ(erkenne(proben), u"Quittengelee"_s);
}

TEST_F(SphinxErkennung, stilleGibtKeinenText)
{
    const auto stille = gesprochen({}, {}, 0, ordner);
    if (stille.empty())
        GTEST_SKIP() << "sox is missing";
    EXPECT_EQ(erkenne(stille), QString());
    // beende without an utterance answers nothing.
    EXPECT_EQ(dekoder->beende(), QString());
}
