// korbly-erkennen [--sprache de|en] [--zeiten] [--grammatik] [--aussprachen DATEI] [--dekoder "-NAME WERT …"] DATEI.wav…
// korbly-erkennen --regeln WORT…
// korbly-erkennen --namen [de|en]
//
// Runs the offline recogniser with the grammar of the default data (standard products and
// categories) over WAV files, fed in 100 ms pieces as from a microphone, and prints per file its
// name, a tab and the recognised text as a voice text field would receive it. With --zeiten, the
// grammar build time and the ratio of decoding time to audio length go to the error output; with
// --grammatik, the grammar and the pronunciation of every word are printed first; --aussprachen
// replaces or adds pronunciations (and the grammar) from a file, for trying them without a rebuild;
// --dekoder gives decoder settings as on PocketSphinx's command line that replace the program's own.
// --regeln prints the pronunciation the German rules give each word (a tab between word and phones);
// --namen prints the names of the default data the grammar is made from (for making phrase sets).

#include "core/models/standard_daten.h"
#include "core/platform/sprache/grammatik.h"
#include "core/platform/sprache/sprach_dekoder.h"
#include "core/text/ui_texte.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

using namespace korbly;
using namespace Qt::StringLiterals;

namespace {

quint32 le32(const QByteArray& d, qsizetype i)
{
    return quint32(quint8(d[i])) | quint32(quint8(d[i + 1])) << 8 | quint32(quint8(d[i + 2])) << 16
           | quint32(quint8(d[i + 3])) << 24;
}

quint16 le16(const QByteArray& d, qsizetype i)
{
    return quint16(quint8(d[i]) | quint8(d[i + 1]) << 8);
}

// The samples of a RIFF WAV file with 16 kHz mono signed 16-bit PCM; none (and `fehler`) otherwise.
std::optional<std::vector<std::int16_t>> leseWav(const QString& pfad, QString& fehler)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) {
        fehler = u"cannot be opened"_s;
        return std::nullopt;
    }
    const QByteArray d = datei.readAll();
    if (d.size() < 12 || !d.startsWith("RIFF") || d.mid(8, 4) != "WAVE") {
        fehler = u"is no RIFF WAV file"_s;
        return std::nullopt;
    }
    bool formatGut = false;
    bool formatGesehen = false;
    for (qsizetype i = 12; i + 8 <= d.size();) {
        const QByteArray id = d.mid(i, 4);
        const qsizetype laenge = le32(d, i + 4);
        const qsizetype inhalt = i + 8;
        if (id == "fmt " && laenge >= 16 && inhalt + 16 <= d.size()) {
            formatGesehen = true;
            formatGut = le16(d, inhalt) == 1 && le16(d, inhalt + 2) == 1 && le32(d, inhalt + 4) == 16000
                        && le16(d, inhalt + 14) == 16;
        } else if (id == "data") {
            if (!formatGesehen || !formatGut) {
                fehler = u"is not 16 kHz mono 16-bit PCM (convert it: sox IN -r 16000 -c 1 -b 16 OUT.wav)"_s;
                return std::nullopt;
            }
            const qsizetype n = std::min(laenge, d.size() - inhalt) / 2;
            std::vector<std::int16_t> proben(static_cast<std::size_t>(n));
            for (qsizetype k = 0; k < n; ++k)
                proben[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(le16(d, inhalt + 2 * k));
            return proben;
        }
        i = inhalt + laenge + (laenge & 1);
    }
    fehler = u"has no audio data"_s;
    return std::nullopt;
}

GrammatikQuellen standardQuellen(const QString& sprache)
{
    GrammatikQuellen q;
    for (const QString& k : standardKategorien())
        q.kategorieNamen << UiTexte::translate(k, sprache);
    const StandardProdukte produkte = StandardProdukte::eingebaut();
    for (const auto& eintrag : produkte.eintraege())
        for (const QString& p : eintrag.produkte)
            q.produktNamen << UiTexte::translate(p, sprache);
    return q;
}

// Replaces or adds pronunciations from a file of lines "token phones…" ("token(2) …" for a second
// one); a line "jsgf FILE" takes the grammar from FILE. For trying pronunciations without a rebuild.
bool ersetzeAussprachen(Grammatik& grammatik, const QString& pfad)
{
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "korbly-erkennen: %s cannot be opened\n", qPrintable(pfad));
        return false;
    }
    while (!datei.atEnd()) {
        const QString zeile = QString::fromUtf8(datei.readLine()).trimmed();
        const qsizetype leer = zeile.indexOf(u' ');
        if (zeile.startsWith(u'#') || leer <= 0)
            continue;
        const QString wort = zeile.left(leer);
        const QString phone = zeile.mid(leer + 1).trimmed();
        if (wort == u"jsgf"_s) {
            QFile jsgf(phone);
            if (!jsgf.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "korbly-erkennen: %s cannot be opened\n", qPrintable(phone));
                return false;
            }
            grammatik.jsgf = QString::fromUtf8(jsgf.readAll());
            continue;
        }
        auto it = std::find_if(grammatik.aussprachen.begin(), grammatik.aussprachen.end(),
                               [&](const auto& e) { return e.first == wort; });
        if (it != grammatik.aussprachen.end())
            it->second = phone;
        else
            grammatik.aussprachen.emplace_back(wort, phone);
    }
    return true;
}

} // namespace

constexpr const char* nutzung = "usage: korbly-erkennen [--sprache de|en] [--zeiten] [--grammatik] [--aussprachen FILE] "
                                "[--dekoder \"-NAME VALUE ...\"] FILE.wav... | --regeln WORD... | --namen [de|en]\n";

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList argumente = app.arguments().mid(1);
    if (!argumente.isEmpty() && argumente.first() == u"--regeln"_s) {
        for (const QString& wort : argumente.mid(1))
            std::printf("%s\t%s\n", wort.toUtf8().constData(), deutscheAussprache(wort).toUtf8().constData());
        return 0;
    }
    if (!argumente.isEmpty() && argumente.first() == u"--namen"_s) {
        // The names of the default data the grammar is made from, one a line: for making phrase sets.
        const GrammatikQuellen q = standardQuellen(argumente.value(1, u"de"_s));
        for (const QString& name : q.kategorieNamen + q.produktNamen)
            std::printf("%s\n", name.toUtf8().constData());
        return 0;
    }
    QString sprache = u"de"_s;
    bool zeiten = false;
    bool grammatikZeigen = false;
    QString ausspracheDatei;
    QStringList einstellungen;
    QStringList dateien;
    for (qsizetype i = 0; i < argumente.size(); ++i) {
        if (argumente[i] == u"--sprache"_s && i + 1 < argumente.size()) {
            sprache = argumente[++i];
        } else if (argumente[i] == u"--zeiten"_s) {
            zeiten = true;
        } else if (argumente[i] == u"--grammatik"_s) {
            grammatikZeigen = true;
        } else if (argumente[i] == u"--aussprachen"_s && i + 1 < argumente.size()) {
            ausspracheDatei = argumente[++i];
        } else if (argumente[i] == u"--dekoder"_s && i + 1 < argumente.size()) {
            einstellungen << argumente[++i].split(u' ', Qt::SkipEmptyParts);
        } else if (argumente[i].startsWith(u"--"_s)) {
            std::fputs(nutzung, stderr);
            return 2;
        } else {
            dateien << argumente[i];
        }
    }
    if ((dateien.isEmpty() && !grammatikZeigen) || (sprache != u"de"_s && sprache != u"en"_s)) {
        std::fputs(nutzung, stderr);
        return 2;
    }
    const SphinxModell modell = findeSphinxModell();
    if (!modell.vorhanden()) {
        std::fprintf(stderr, "korbly-erkennen: no speech model installed (package pocketsphinx-en-us)\n");
        return 1;
    }
    const auto erkennungsSprache = sprache == u"en"_s ? ErkennungsSprache::englisch : ErkennungsSprache::deutsch;
    QElapsedTimer uhr;
    uhr.start();
    Grammatik grammatik = baueGrammatik(erkennungsSprache, standardQuellen(sprache), modell.woerterbuch);
    const qint64 grammatikNs = uhr.nsecsElapsed();
    if (!ausspracheDatei.isEmpty() && !ersetzeAussprachen(grammatik, ausspracheDatei))
        return 1;
    if (grammatikZeigen) {
        std::printf("%s\n", grammatik.jsgf.toUtf8().constData());
        for (const auto& [wort, phone] : grammatik.aussprachen)
            std::printf("%s %s\n", wort.toUtf8().constData(), phone.toUtf8().constData());
        if (dateien.isEmpty())
            return 0;
    }
    QString fehler;
    uhr.restart();
    auto dekoder = erzeugeSphinxDekoder(modell, grammatik, &fehler, einstellungen);
    const qint64 ladenNs = uhr.nsecsElapsed();
    if (!dekoder) {
        std::fprintf(stderr, "korbly-erkennen: %s\n", qPrintable(fehler));
        return 1;
    }

    int ergebnis = 0;
    double audioSekunden = 0;
    qint64 dekodierNs = 0;
    constexpr std::size_t stueck = 1600; // 100 ms
    for (const QString& datei : dateien) {
        QString lesefehler;
        const auto proben = leseWav(datei, lesefehler);
        if (!proben) {
            std::fprintf(stderr, "korbly-erkennen: %s %s\n", qPrintable(datei), qPrintable(lesefehler));
            ergebnis = 1;
            continue;
        }
        uhr.restart();
        dekoder->beginne();
        for (std::size_t i = 0; i < proben->size(); i += stueck) {
            dekoder->verarbeite(std::span(*proben).subspan(i, std::min(stueck, proben->size() - i)));
            dekoder->zwischenergebnis();
        }
        const QString text = dekoder->beende();
        dekodierNs += uhr.nsecsElapsed();
        audioSekunden += static_cast<double>(proben->size()) / 16000.0;
        std::printf("%s\t%s\n", qPrintable(datei), text.toUtf8().constData());
        std::fflush(stdout);
    }
    if (zeiten) {
        std::fprintf(stderr,
                     "grammar: %zu words, built in %.1f ms; decoder loaded in %.1f ms\n"
                     "decoding: %.3f s for %.3f s of audio, ratio %.4f\n",
                     grammatik.aussprachen.size(), static_cast<double>(grammatikNs) / 1e6,
                     static_cast<double>(ladenNs) / 1e6, static_cast<double>(dekodierNs) / 1e9, audioSekunden,
                     audioSekunden > 0 ? static_cast<double>(dekodierNs) / 1e9 / audioSekunden : 0.0);
    }
    return ergebnis;
}
