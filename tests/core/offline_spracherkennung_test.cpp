// The offline recogniser with a decoder that hears words in the sample values, fed from buffers and
// from a device the test fills while the dictation runs: partial and final results, the end of a
// dictation (silence after speech, the limits, the end of a file, stopping, a new start, a failing
// recording), the end reported exactly once, and when recognition is not available. Then the same
// with the real decoder on a phrase spoken by espeak-ng.
#include "core/platform/sprache/offline_spracherkennung.h"
#include "core/settings/einstellungen.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace korbly;
using namespace std::chrono_literals;

namespace {

constexpr int proMs = OfflineSpracherkennung::abtastrate / 1000; // samples per millisecond

// A decoder that hears a word in every run of one non-zero sample value: 1 is "zwei", 2 "mal",
// 3 "Milch", 4 "okay". It counts as speaking until 200 ms of zeros followed the last non-zero
// sample. So the results depend on the very samples the recogniser passes on.
class WertDekoder final : public SprachDekoder
{
public:
    struct Protokoll
    {
        int beginnt = 0;
        int beendet = 0;
        qint64 proben = 0; // fed in the last utterance
        std::vector<Grammatik> grammatiken;
    };

    explicit WertDekoder(std::shared_ptr<Protokoll> protokoll)
        : _p(std::move(protokoll))
    {
    }

    bool setzeGrammatik(const Grammatik& grammatik) override
    {
        _p->grammatiken.push_back(grammatik);
        return true;
    }
    bool beginne() override
    {
        ++_p->beginnt;
        _p->proben = 0;
        _woerter.clear();
        _letzterWert = 0;
        _stilleSeit = -1;
        return true;
    }
    void verarbeite(std::span<const std::int16_t> proben) override
    {
        static const QStringList namen = {{}, "zwei", "mal", "Milch", "okay"};
        for (const std::int16_t wert : proben) {
            if (wert != 0 && wert != _letzterWert && wert < namen.size())
                _woerter << namen[wert];
            if (wert != 0)
                _stilleSeit = -1;
            else if (_letzterWert != 0)
                _stilleSeit = _p->proben;
            _letzterWert = wert;
            ++_p->proben;
        }
    }
    QString zwischenergebnis() override { return _woerter.join(' '); }
    bool sprichtGerade() const override
    {
        if (_woerter.isEmpty())
            return false;
        return _letzterWert != 0 || _p->proben - _stilleSeit < 200 * proMs;
    }
    QString beende() override
    {
        ++_p->beendet;
        return _woerter.join(' ');
    }

private:
    std::shared_ptr<Protokoll> _p;
    QStringList _woerter;
    std::int16_t _letzterWert = 0;
    qint64 _stilleSeit = -1;
};

// A recording that the test fills while it runs.
class LiveGeraet final : public QIODevice
{
public:
    LiveGeraet() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return _daten.size() + QIODevice::bytesAvailable(); }
    void schiebe(const QByteArray& daten)
    {
        _daten += daten;
        Q_EMIT readyRead();
    }

protected:
    qint64 readData(char* ziel, qint64 max) override
    {
        const qint64 n = std::min<qint64>(max, _daten.size());
        std::memcpy(ziel, _daten.constData(), size_t(n));
        _daten.remove(0, n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray _daten;
};

// Audio of runs of one value each: {value, milliseconds}, little-endian 16-bit.
QByteArray audio(std::initializer_list<std::pair<std::int16_t, int>> stuecke)
{
    QByteArray daten;
    for (const auto& [wert, ms] : stuecke) {
        char probe[2];
        qToLittleEndian<qint16>(wert, probe);
        for (int i = 0; i < ms * proMs; ++i)
            daten.append(probe, 2);
    }
    return daten;
}

// The audio source: a buffer with fixed audio, or a live device; it can refuse or fail.
class TestQuelle final : public AudioQuelle
{
public:
    QByteArray daten;        // what a buffer recording delivers
    bool live = false;       // a LiveGeraet instead of the buffer
    QString nichtBereit;     // bereit() answers false with this key
    bool startScheitert = false;
    int starts = 0;
    int stopps = 0;
    FehlerHandler onFehler;
    // Every recording's device, kept until the end of the test: a stopped one may still deliver.
    std::vector<std::unique_ptr<QIODevice>> geraete;

    bool bereit(QString* fehler) override
    {
        if (fehler)
            *fehler = nichtBereit;
        return nichtBereit.isEmpty();
    }
    QIODevice* starten(FehlerHandler fehlerHandler, QString* fehler) override
    {
        ++starts;
        if (startScheitert) {
            if (fehler)
                *fehler = QString::fromLatin1(aufnahmeFehlgeschlagenSchluessel);
            return nullptr;
        }
        onFehler = std::move(fehlerHandler);
        if (live) {
            geraete.push_back(std::make_unique<LiveGeraet>());
        } else {
            auto puffer = std::make_unique<QBuffer>();
            puffer->setData(daten);
            puffer->open(QIODevice::ReadOnly);
            geraete.push_back(std::move(puffer));
        }
        return geraete.back().get();
    }
    void stoppen() override { ++stopps; }
    bool endlich() const override { return !live; }
    LiveGeraet* liveGeraet() const { return static_cast<LiveGeraet*>(geraete.back().get()); }
};

// What one dictation reported, in order: "~text" for a result that is not final, "=text" for a
// final one, "ende" for its end.
struct Bericht
{
    QStringList ereignisse;
    int enden() const { return int(ereignisse.count(QStringLiteral("ende"))); }
    bool beendet() const { return enden() > 0; }
};

struct Aufbau
{
    AppEinstellungen einstellungen;
    TestQuelle quelle;
    std::shared_ptr<WertDekoder::Protokoll> dekoder = std::make_shared<WertDekoder::Protokoll>();
    bool modell = true;
    GrammatikQuellen daten{{"Milch", "Butter"}, {"Milchprodukte"}, {}};
    int quellenAbfragen = 0;
    std::unique_ptr<OfflineSpracherkennung> erkennung;

    explicit Aufbau(QString sprache = QStringLiteral("de"))
    {
        einstellungen.aktuelleSprache = std::move(sprache);
        ErkennerBausteine b;
        b.modellVorhanden = [this] { return modell; };
        b.baueGrammatik = [](ErkennungsSprache s, const GrammatikQuellen& q) {
            Grammatik g;
            g.sprache = s;
            g.jsgf = (q.produktNamen + q.kategorieNamen + q.artikelNamen).join('|');
            return g;
        };
        b.erzeugeDekoder = [this](const Grammatik& g) {
            auto d = std::make_unique<WertDekoder>(dekoder);
            d->setzeGrammatik(g);
            return d;
        };
        erkennung = std::make_unique<OfflineSpracherkennung>(
            einstellungen, quelle,
            [this](ErkennungsSprache) {
                ++quellenAbfragen;
                return daten;
            },
            b);
    }

    void starte(Bericht& bericht)
    {
        QCoro::waitFor(erkennung->zuhoerenStarten(
            [&bericht](const SpracherkennungsErgebnis& e) {
                bericht.ereignisse << (e.istFinal ? QStringLiteral("=") : QStringLiteral("~")) + e.woerter;
            },
            [&bericht] { bericht.ereignisse << QStringLiteral("ende"); }));
    }
};

// Gives the event loop a moment, so anything still due (a late result, a second end) shows.
void nachlaufen()
{
    test::warteBis([] { return false; }, 50);
}

TEST(OfflineSpracherkennung, EndsAWholeRecordingAtTheRightPoint)
{
    struct Fall
    {
        const char* name;
        QByteArray aufnahme;
        QStringList erwartet;
        qint64 gefuettertMs; // audio fed to the decoder before the end (100 ms pieces)
    };
    const std::vector<Fall> faelle = {
        {"speech, then silence: ends once the decoder has heard silence for a while",
         audio({{0, 300}, {1, 300}, {2, 200}, {3, 400}, {0, 3000}}),
         {"~zwei", "~zwei mal", "~zwei mal Milch", "=zwei mal Milch", "ende"}, 1700},
        {"speech that goes on: ends at the length limit with what was heard",
         audio({{0, 200}, {1, 5000}, {3, 7000}}), {"~zwei", "~zwei Milch", "=zwei Milch", "ende"}, 10000},
        {"no speech: ends at the wait limit, with an empty final result", audio({{0, 8000}}), {"=", "ende"}, 5000},
        {"the file ends while speaking: ends with what was heard", audio({{0, 300}, {2, 250}, {4, 250}}),
         {"~mal", "~mal okay", "=mal okay", "ende"}, 800},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        Aufbau a;
        a.quelle.daten = fall.aufnahme;
        ASSERT_TRUE(QCoro::waitFor(a.erkennung->initialisieren()));
        Bericht bericht;
        a.starte(bericht);
        ASSERT_TRUE(test::warteBis([&] { return bericht.beendet(); }));
        nachlaufen();
        EXPECT_EQ(bericht.ereignisse, fall.erwartet);
        EXPECT_EQ(a.dekoder->proben, fall.gefuettertMs * proMs);
        EXPECT_EQ(a.dekoder->beendet, 1);
        EXPECT_EQ(a.quelle.stopps, 1);
        EXPECT_FALSE(a.erkennung->hoertZu());
        EXPECT_TRUE(a.erkennung->nimmFehlermeldung().isEmpty());
    }
}

TEST(OfflineSpracherkennung, PiecesThatSplitASampleAreJoined)
{
    // A microphone delivers whatever it has: here 3 bytes at a time, so every other piece ends in
    // the middle of a sample. A byte lost or shifted would turn "zwei" (1) into other values.
    Aufbau a;
    a.quelle.live = true;
    ASSERT_TRUE(QCoro::waitFor(a.erkennung->initialisieren()));
    Bericht bericht;
    a.starte(bericht);
    const QByteArray daten = audio({{1, 300}, {0, 800}});
    for (qsizetype pos = 0; pos < daten.size() && !bericht.beendet(); pos += 3)
        a.quelle.liveGeraet()->schiebe(daten.mid(pos, 3));
    EXPECT_EQ(bericht.ereignisse, (QStringList{"~zwei", "=zwei", "ende"}));
}

TEST(OfflineSpracherkennung, StoppingOrANewStartEndsTheRunningDictationWithoutAResult)
{
    for (const bool neuerStart : {false, true}) {
        SCOPED_TRACE(neuerStart ? "new start" : "stop");
        Aufbau a;
        a.quelle.live = true;
        ASSERT_TRUE(QCoro::waitFor(a.erkennung->initialisieren()));
        Bericht erster;
        a.starte(erster);
        LiveGeraet* geraet = a.quelle.liveGeraet();
        geraet->schiebe(audio({{1, 300}}));
        ASSERT_EQ(erster.ereignisse, QStringList{"~zwei"});

        Bericht zweiter;
        if (neuerStart)
            a.starte(zweiter);
        else
            QCoro::waitFor(a.erkennung->zuhoerenStoppen());
        EXPECT_EQ(erster.ereignisse, (QStringList{"~zwei", "ende"}));
        EXPECT_EQ(a.quelle.stopps, 1);
        // The old recording delivers more: nobody hears of it.
        geraet->schiebe(audio({{2, 300}, {0, 500}}));
        // Stopping again, or once more after the end, changes nothing.
        QCoro::waitFor(a.erkennung->zuhoerenStoppen());
        nachlaufen();
        EXPECT_EQ(erster.ereignisse, (QStringList{"~zwei", "ende"}));
        if (neuerStart) {
            // The new dictation starts from nothing: its decoder utterance is a new one.
            EXPECT_EQ(a.dekoder->beginnt, 2);
            EXPECT_EQ(zweiter.ereignisse, QStringList{"ende"}); // stopped by the second stop above
        }
        EXPECT_EQ(a.quelle.stopps, neuerStart ? 2 : 1);
    }
}

TEST(OfflineSpracherkennung, AHandlerMayEndTheDictationFromInside)
{
    Aufbau a;
    a.quelle.daten = audio({{1, 300}, {2, 300}, {0, 1000}});
    ASSERT_TRUE(QCoro::waitFor(a.erkennung->initialisieren()));
    QStringList ereignisse;
    int enden = 0;
    QCoro::waitFor(a.erkennung->zuhoerenStarten(
        [&](const SpracherkennungsErgebnis& e) {
            ereignisse << e.woerter;
            QCoro::waitFor(a.erkennung->zuhoerenStoppen());
        },
        [&] { ++enden; }));
    ASSERT_TRUE(test::warteBis([&] { return enden > 0; }));
    nachlaufen();
    EXPECT_EQ(ereignisse, QStringList{"zwei"});
    EXPECT_EQ(enden, 1);
}

TEST(OfflineSpracherkennung, AFailingRecordingEndsTheDictationAndIsToldOnce)
{
    {
        SCOPED_TRACE("fails while running");
        Aufbau a;
        a.quelle.live = true;
        ASSERT_TRUE(QCoro::waitFor(a.erkennung->initialisieren()));
        Bericht bericht;
        a.starte(bericht);
        a.quelle.liveGeraet()->schiebe(audio({{1, 300}}));
        a.quelle.onFehler(QString::fromLatin1(aufnahmeFehlgeschlagenSchluessel));
        EXPECT_EQ(bericht.ereignisse, (QStringList{"~zwei", "ende"}));
        EXPECT_EQ(a.erkennung->nimmFehlermeldung(), "aufnahme_fehlgeschlagen");
        EXPECT_EQ(a.erkennung->nimmFehlermeldung(), "");
    }
    {
        SCOPED_TRACE("delivers nothing");
        Aufbau a;
        a.quelle.live = true;
        a.erkennung->setStillstandLimit(100ms);
        ASSERT_TRUE(QCoro::waitFor(a.erkennung->initialisieren()));
        Bericht bericht;
        a.starte(bericht);
        ASSERT_TRUE(test::warteBis([&] { return bericht.beendet(); }));
        EXPECT_EQ(bericht.ereignisse, QStringList{"ende"});
        EXPECT_EQ(a.erkennung->nimmFehlermeldung(), "aufnahme_fehlgeschlagen");
    }
    {
        SCOPED_TRACE("cannot start");
        Aufbau a;
        a.quelle.startScheitert = true;
        ASSERT_TRUE(QCoro::waitFor(a.erkennung->initialisieren()));
        Bericht bericht;
        a.starte(bericht);
        EXPECT_EQ(bericht.ereignisse, QStringList{"ende"});
        EXPECT_EQ(a.erkennung->nimmFehlermeldung(), "aufnahme_fehlgeschlagen");
    }
}

TEST(OfflineSpracherkennung, NotAvailableWithoutModelMicrophoneOrALanguageWithAModel)
{
    struct Fall
    {
        const char* sprache;
        bool modell;
        const char* mikrofonFehler;
        bool verfuegbar;
        const char* meldung; // told once
    };
    const std::vector<Fall> faelle = {
        {"de", true, "", true, ""},
        {"en", true, "", true, ""},
        {"pl", true, "", false, ""},
        {"cs", true, "", false, ""},
        {"nl", true, "", false, ""},
        {"de", false, "", false, ""},
        {"de", true, mikrofonFehltSchluessel, false, "mikrofon_fehlt"},
        {"en", true, audioServerFehltSchluessel, false, "audio_server_fehlt"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.sprache) + (fall.modell ? "" : " no model") + " " + fall.mikrofonFehler);
        Aufbau a(QString::fromLatin1(fall.sprache));
        a.modell = fall.modell;
        a.quelle.nichtBereit = QString::fromLatin1(fall.mikrofonFehler);
        EXPECT_EQ(QCoro::waitFor(a.erkennung->initialisieren()), fall.verfuegbar);
        EXPECT_EQ(a.erkennung->nimmFehlermeldung(), fall.meldung);
        // Every field asks on its creation; the reason is told once only.
        EXPECT_EQ(QCoro::waitFor(a.erkennung->initialisieren()), fall.verfuegbar);
        EXPECT_EQ(a.erkennung->nimmFehlermeldung(), "");

        // A start that cannot be served ends at once and records nothing.
        Bericht bericht;
        a.starte(bericht);
        if (!fall.verfuegbar && fall.mikrofonFehler[0] == 0) {
            EXPECT_EQ(bericht.ereignisse, QStringList{"ende"});
            EXPECT_EQ(a.quelle.starts, 0);
        }
        QCoro::waitFor(a.erkennung->zuhoerenStoppen());
        EXPECT_EQ(bericht.enden(), 1);
    }
}

TEST(OfflineSpracherkennung, TheGrammatikFollowsTheDataAndTheLanguage)
{
    Aufbau a;
    a.quelle.daten = audio({{0, 100}});
    const auto diktat = [&a] {
        Bericht bericht;
        a.starte(bericht);
        EXPECT_TRUE(test::warteBis([&] { return bericht.beendet(); }));
    };
    ASSERT_TRUE(QCoro::waitFor(a.erkennung->initialisieren()));
    ASSERT_EQ(a.erkennung->grammatikBauten(), 1);
    diktat();
    diktat();
    EXPECT_EQ(a.erkennung->grammatikBauten(), 1) << "unchanged data: the grammar stays";
    EXPECT_EQ(a.quellenAbfragen, 3);

    a.daten.artikelNamen << "Kaffee";
    diktat();
    EXPECT_EQ(a.erkennung->grammatikBauten(), 2);
    ASSERT_FALSE(a.dekoder->grammatiken.empty());
    EXPECT_EQ(a.dekoder->grammatiken.back().jsgf, "Milch|Butter|Milchprodukte|Kaffee");

    a.einstellungen.aktuelleSprache = QStringLiteral("en");
    diktat();
    EXPECT_EQ(a.erkennung->grammatikBauten(), 3);
    EXPECT_EQ(a.dekoder->grammatiken.back().sprache, ErkennungsSprache::englisch);
}

// The real decoder, counting the samples it is fed.
class ZaehlDekoder final : public SprachDekoder
{
public:
    ZaehlDekoder(std::unique_ptr<SprachDekoder> echt, qint64& proben)
        : _echt(std::move(echt))
        , _proben(proben)
    {
    }
    bool setzeGrammatik(const Grammatik& g) override { return _echt->setzeGrammatik(g); }
    bool beginne() override { return _echt->beginne(); }
    void verarbeite(std::span<const std::int16_t> proben) override
    {
        _proben += qint64(proben.size());
        _echt->verarbeite(proben);
    }
    QString zwischenergebnis() override { return _echt->zwischenergebnis(); }
    bool sprichtGerade() const override { return _echt->sprichtGerade(); }
    QString beende() override { return _echt->beende(); }

private:
    std::unique_ptr<SprachDekoder> _echt;
    qint64& _proben;
};

// A phrase spoken by espeak-ng as raw 16 kHz mono samples, with 0.3 s of silence before and 2 s
// after it and the faint noise a microphone hears under it; empty when espeak-ng or sox is missing.
QByteArray gesprochen(const QString& text, const QTemporaryDir& ordner)
{
    if (QStandardPaths::findExecutable("espeak-ng").isEmpty() || QStandardPaths::findExecutable("sox").isEmpty())
        return {};
    const QString roh = ordner.filePath("roh.wav");
    const QString gepolstert = ordner.filePath("gepolstert.wav");
    const QString pcm = ordner.filePath("phrase.raw");
    if (QProcess::execute("espeak-ng", {"-v", "de", "-s", "150", "-w", roh, text}) != 0)
        return {};
    if (QProcess::execute("sox", {"-q", roh, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", gepolstert,
                                  "pad", "0.3", "2.0"})
        != 0)
        return {};
    if (QProcess::execute("sox", {"-q", "-m", gepolstert, "|sox -R -n -r 16000 -c 1 -p synth 4 pinknoise vol 0.01",
                                  "-b", "16", "-e", "signed-integer", "-t", "raw", pcm, "trim", "0", "3.5"})
        != 0)
        return {};
    QFile datei(pcm);
    return datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
}

TEST(OfflineSpracherkennung, ErkenntEinenGesprochenenSatzMitDemEchtenDekoder)
{
    if (!findeSphinxModell().vorhanden())
        GTEST_SKIP() << "the PocketSphinx model (pocketsphinx-en-us) is not installed";
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    // The decoder's cepstral mean adapts at the end of each utterance, so a new decoder hears its
    // first utterances worse: as in a session, a few dictations come first.
    QList<QByteArray> phrasen;
    for (const QString text : {"Haushalt", "Butter", "drei Äpfel", "zwei mal Milch"}) {
        phrasen << gesprochen(text, ordner);
        if (phrasen.last().isEmpty())
            GTEST_SKIP() << "espeak-ng or sox is missing";
    }
    const QByteArray phrase = phrasen.takeLast();

    AppEinstellungen einstellungen;
    TestQuelle quelle;
    quelle.daten = phrase;
    qint64 gefuettert = 0;
    ErkennerBausteine bausteine = sphinxBausteine();
    const auto echt = bausteine.erzeugeDekoder;
    bausteine.erzeugeDekoder = [&](const Grammatik& g) -> std::unique_ptr<SprachDekoder> {
        auto d = echt(g);
        return d ? std::make_unique<ZaehlDekoder>(std::move(d), gefuettert) : nullptr;
    };
    GrammatikQuellen daten;
    daten.produktNamen = QStringList{"Milch", "Butter", "Käse"};
    daten.kategorieNamen = QStringList{"Milchprodukte"};
    OfflineSpracherkennung erkennung(
        einstellungen, quelle, [&daten](ErkennungsSprache) { return daten; }, bausteine);
    ASSERT_TRUE(QCoro::waitFor(erkennung.initialisieren()));
    for (const QByteArray& vorweg : std::as_const(phrasen)) {
        quelle.daten = vorweg;
        bool vorbei = false;
        QCoro::waitFor(erkennung.zuhoerenStarten([](const SpracherkennungsErgebnis&) {}, [&] { vorbei = true; }));
        ASSERT_TRUE(test::warteBis([&] { return vorbei; }, 10000));
    }
    quelle.daten = phrase;
    gefuettert = 0;

    QStringList zwischen;
    QString final;
    int enden = 0;
    QCoro::waitFor(erkennung.zuhoerenStarten(
        [&](const SpracherkennungsErgebnis& e) {
            if (e.istFinal)
                final = e.woerter;
            else
                zwischen << e.woerter;
        },
        [&] { ++enden; }));
    ASSERT_TRUE(test::warteBis([&] { return enden > 0; }, 10000));
    nachlaufen();
    EXPECT_EQ(final, "zwei mal Milch") << zwischen.join(" | ").toStdString();
    EXPECT_EQ(enden, 1);
    ASSERT_FALSE(zwischen.isEmpty());
    EXPECT_TRUE(zwischen.first().startsWith("zwei")) << zwischen.join(" | ").toStdString();
    EXPECT_EQ(zwischen.last(), "zwei mal Milch");
    // The silence after the phrase ended the dictation, not the end of the recording.
    EXPECT_LT(gefuettert * 2, phrase.size());
}

} // namespace
