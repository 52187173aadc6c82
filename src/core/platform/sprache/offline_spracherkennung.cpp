/*
 * Runs one dictation at a time against a decoder whose grammar is rebuilt only when the language
 * or the data names change. zuhoerenStarten ends any running dictation, prepares the decoder,
 * starts the audio device and connects its readyRead to lese, which decodes little-endian 16-bit
 * samples, feeds them in pieces, reports changed hypotheses and checks the silence and length
 * limits. Every way out goes through beende, which raises the dictation counter `_diktat` so that
 * callbacks, timers and readers of an ended dictation do nothing.
 */
#include "core/platform/sprache/offline_spracherkennung.h"

#include "core/settings/einstellungen.h"
#include "core/text/ui_uebersetzer.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <utility>
#include <vector>

namespace korbly {

namespace {

bool gleicheQuellen(const GrammatikQuellen& a, const GrammatikQuellen& b)
{
    return a.produktNamen == b.produktNamen && a.kategorieNamen == b.kategorieNamen
           && a.artikelNamen == b.artikelNamen;
}

// The multiplication comes before the division so short durations keep their precision: 300 ms
// gives 300 * 16000 / 1000 = 4800 samples.
qint64 probenIn(std::chrono::milliseconds dauer)
{
    return dauer.count() * OfflineSpracherkennung::abtastrate / 1000;
}

// The decoder is fed in pieces of at most this many samples (100 ms), so the end of speech and the
// limits are seen as promptly from a device that delivers everything at once as from a microphone.
constexpr qsizetype stueckProben = OfflineSpracherkennung::abtastrate / 10;

} // namespace

std::optional<ErkennungsSprache> erkennungsSpracheFuer(const QString& sprachCode)
{
    if (sprachCode == u"de")
        return ErkennungsSprache::deutsch;
    if (sprachCode == u"en")
        return ErkennungsSprache::englisch;
    return std::nullopt;
}

OfflineSpracherkennung::OfflineSpracherkennung(AppEinstellungen& einstellungen, AudioQuelle& audio,
                                               QuellenGeber quellen, ErkennerBausteine bausteine, QObject* parent)
    : QObject(parent)
    , _einstellungen(einstellungen)
    , _audio(audio)
    , _quellen(std::move(quellen))
    , _bausteine(std::move(bausteine))
{
    // The stall timer is restarted by lese whenever new bytes arrive; if it runs out, the
    // recording counts as failed and ends without a result.
    _stillstand.setSingleShot(true);
    connect(&_stillstand, &QTimer::timeout, this, [this] {
        merkeFehler(QString::fromLatin1(aufnahmeFehlgeschlagenSchluessel));
        beende(false);
    });
}

OfflineSpracherkennung::~OfflineSpracherkennung()
{
    // The handlers belong to fields that may be gone already: they are not called any more.
    if (_laeuft) {
        // The handlers are cleared first, so beende calls neither of them.
        _onErgebnis = {};
        _onEnde = {};
        beende(false);
    }
}

std::optional<ErkennungsSprache> OfflineSpracherkennung::sprache() const
{
    return erkennungsSpracheFuer(_einstellungen.aktuelleSprache);
}

QCoro::Task<bool> OfflineSpracherkennung::initialisieren()
{
    const std::optional<ErkennungsSprache> s = sprache();
    // A missing model check counts the same as a model that is not installed.
    if (!s || !_bausteine.modellVorhanden || !_bausteine.modellVorhanden())
        co_return false;
    QString fehler;
    if (!_audio.bereit(&fehler)) {
        // Every field asks on its creation: the person hears about a missing microphone once, not
        // on every page, until the reason changes.
        if (fehler != _letzterInitFehler) {
            _letzterInitFehler = fehler;
            merkeFehler(fehler);
        }
        co_return false;
    }
    _letzterInitFehler.clear();
    co_return bereiteDekoderVor(*s);
}

bool OfflineSpracherkennung::bereiteDekoderVor(ErkennungsSprache sprache)
{
    // Without a QuellenGeber the grammar is built from empty sources. The names are read on every
    // start, but the grammar is built only when they differ.
    GrammatikQuellen quellen = _quellen ? _quellen(sprache) : GrammatikQuellen{};
    if (_dekoder && _grammatikSprache == sprache && gleicheQuellen(quellen, _grammatikQuellen))
        return true;
    if (!_bausteine.baueGrammatik || !_bausteine.erzeugeDekoder)
        return false;
    const Grammatik grammatik = _bausteine.baueGrammatik(sprache, quellen);
    // This counts each build, including one whose decoder then cannot be made.
    ++_grammatikBauten;
    if (!_dekoder) {
        _dekoder = _bausteine.erzeugeDekoder(grammatik);
        if (!_dekoder)
            return false;
    } else if (!_dekoder->setzeGrammatik(grammatik)) {
        return false; // the decoder keeps the grammar it had; the next start tries again
    }
    // The language and sources are stored only after success, so a failed attempt is retried on
    // the next start.
    _grammatikSprache = sprache;
    _grammatikQuellen = std::move(quellen);
    return true;
}

QCoro::Task<> OfflineSpracherkennung::zuhoerenStarten(ErgebnisHandler onErgebnis, EndeHandler onEnde)
{
    beende(false); // a running dictation ends first
    const std::optional<ErkennungsSprache> s = sprache();
    const bool bereit = s && _bausteine.modellVorhanden && _bausteine.modellVorhanden() && bereiteDekoderVor(*s);
    if (!bereit) {
        if (onEnde)
            onEnde();
        co_return;
    }

    // Each callback captures this number. Because beende raises `_diktat`, an error reported by
    // the device of an earlier dictation is ignored.
    const int diktat = ++_diktat;
    QPointer<OfflineSpracherkennung> self(this);
    QString fehler;
    QIODevice* geraet = _audio.starten(
        [self, diktat](const QString& schluessel) {
            // The QPointer guards against an error arriving after this object is destroyed.
            if (!self || !self->_laeuft || self->_diktat != diktat)
                return;
            self->merkeFehler(schluessel);
            self->beende(false);
        },
        &fehler);
    if (!geraet) {
        merkeFehler(fehler.isEmpty() ? QString::fromLatin1(aufnahmeFehlgeschlagenSchluessel) : fehler);
        if (onEnde)
            onEnde();
        co_return;
    }
    if (!_dekoder->beginne()) {
        // `_laeuft` is still false here, so beende would return early; the device must be stopped
        // directly.
        _audio.stoppen();
        if (onEnde)
            onEnde();
        co_return;
    }

    // The dictation state is set only after both the device and the decoder have started.
    _laeuft = true;
    _onErgebnis = std::move(onErgebnis);
    _onEnde = std::move(onEnde);
    _geraet = geraet;
    _rest.clear();
    _proben = 0;
    _spracheGehoert = false;
    _stilleSeit = -1;
    _zwischenergebnis.clear();
    _leseVerbindung = connect(geraet, &QIODevice::readyRead, this, &OfflineSpracherkennung::lese);
    _stillstand.start(_stillstandLimit);
    // What the device holds already is read once the caller has gone on.
    QTimer::singleShot(0, this, [this, diktat] {
        if (_laeuft && _diktat == diktat)
            lese();
    });
    co_return;
}

void OfflineSpracherkennung::lese()
{
    if (!_laeuft)
        return;
    if (!_geraet) {
        merkeFehler(QString::fromLatin1(aufnahmeFehlgeschlagenSchluessel));
        beende(false);
        return;
    }
    const int diktat = _diktat;
    // A byte left over from the previous read is put back in front of the new data.
    QByteArray daten = _rest + _geraet->readAll();
    // The stall timer is restarted only when the device delivered something new.
    if (daten.size() > _rest.size())
        _stillstand.start(_stillstandLimit);
    // Only whole samples are decoded; from 3201 bytes, 3200 are used and 1 is kept in `_rest`.
    const qsizetype ganze = daten.size() & ~qsizetype(1);
    _rest = daten.mid(ganze);

    const qint64 laengenProben = probenIn(_laengenLimit);
    const qint64 warteProben = probenIn(_warteLimit);
    std::vector<std::int16_t> proben;
    for (qsizetype pos = 0; pos < ganze;) {
        const qsizetype anzahl = std::min<qsizetype>(stueckProben, (ganze - pos) / 2);
        proben.resize(std::size_t(anzahl));
        for (qsizetype i = 0; i < anzahl; ++i)
            proben[std::size_t(i)] = qFromLittleEndian<qint16>(daten.constData() + pos + 2 * i);
        pos += 2 * anzahl;
        _dekoder->verarbeite(proben);
        _proben += anzahl;

        const QString hypothese = _dekoder->zwischenergebnis();
        if (hypothese != _zwischenergebnis) {
            _zwischenergebnis = hypothese;
            if (!hypothese.isEmpty() && _onErgebnis) {
                // The handler is copied because it may call beende, which clears `_onErgebnis`;
                // the counter check after the call detects such an end or restart.
                const ErgebnisHandler handler = _onErgebnis; // it may stop or restart the dictation
                handler(SpracherkennungsErgebnis{hypothese, false});
                if (!_laeuft || _diktat != diktat)
                    return;
            }
        }
        if (_dekoder->sprichtGerade()) {
            _spracheGehoert = true;
            _stilleSeit = -1;
        } else if (_spracheGehoert) {
            // Speech, then silence; the decoder's speech detection may drop for a moment inside a
            // phrase, so the silence must last.
            if (_stilleSeit < 0)
                _stilleSeit = _proben;
            // The silence must be continuous: with `nachlauf` of 300 ms, 4800 samples must pass
            // without speech after `_stilleSeit` was set.
            if (_proben - _stilleSeit >= probenIn(nachlauf)) {
                beende(true);
                return;
            }
        }
        // With the default limits the dictation ends after 160000 samples, or after 80000 if no
        // speech has been heard yet.
        if (_proben >= laengenProben || (!_spracheGehoert && _proben >= warteProben)) {
            beende(true);
            return;
        }
    }
    // Only a finite source ends at atEnd; a microphone device keeps waiting for data.
    if (_geraet && _audio.endlich() && _geraet->atEnd())
        beende(true); // a recording from a buffer or file has ended
}

void OfflineSpracherkennung::beende(bool mitErgebnis)
{
    if (!_laeuft)
        return;
    _laeuft = false;
    // Raising the counter makes pending single-shot reads and device error callbacks of this
    // dictation do nothing.
    ++_diktat;
    QObject::disconnect(_leseVerbindung);
    _stillstand.stop();
    const QString text = _dekoder ? _dekoder->beende().trimmed() : QString();
    _geraet = nullptr;
    _audio.stoppen();
    _rest.clear();
    // The handlers are taken out before they are called, so one that starts a new dictation keeps
    // the handlers it sets.
    const ErgebnisHandler onErgebnis = std::exchange(_onErgebnis, {});
    const EndeHandler onEnde = std::exchange(_onEnde, {});
    if (mitErgebnis && onErgebnis)
        onErgebnis(SpracherkennungsErgebnis{text, true});
    if (onEnde)
        onEnde();
}

QCoro::Task<> OfflineSpracherkennung::zuhoerenStoppen()
{
    beende(false);
    co_return;
}

void OfflineSpracherkennung::merkeFehler(const QString& schluessel)
{
    // An empty key leaves the previous message in place.
    if (!schluessel.isEmpty())
        _fehlermeldung = UiUebersetzer::translate(schluessel);
}

QString OfflineSpracherkennung::nimmFehlermeldung()
{
    // Taking the message clears it, so each message is reported once.
    return std::exchange(_fehlermeldung, {});
}

} // namespace korbly
