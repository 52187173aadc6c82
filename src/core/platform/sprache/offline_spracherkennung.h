#pragma once

#include "core/platform/sprache/audio_quelle.h"
#include "core/platform/sprache/grammatik.h"
#include "core/platform/sprache/sprach_dekoder.h"
#include "core/platform/spracherkennung.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace korbly {

class AppEinstellungen;

// The parts the offline recogniser is made of: the model check, the grammar builder and the decoder
// factory. sphinxBausteine() gives PocketSphinx's; tests give their own.
struct ErkennerBausteine
{
    // Whether the acoustic model is installed.
    std::function<bool()> modellVorhanden;
    // The grammar of what may be heard in a language.
    std::function<Grammatik(ErkennungsSprache, const GrammatikQuellen&)> baueGrammatik;
    // A decoder for a grammar; null when it cannot be made.
    std::function<std::unique_ptr<SprachDekoder>(const Grammatik&)> erzeugeDekoder;
};

// PocketSphinx with the installed US English model (findeSphinxModell).
ErkennerBausteine sphinxBausteine();

// The recognition language of an interface language: German and English have one; the others
// ("pl", "cs", "nl") none.
std::optional<ErkennungsSprache> erkennungsSpracheFuer(const QString& sprachCode);

// The program's speech recogniser: offline, with a grammar made from the current data, listening in
// the interface language (German or English; other languages: not available).
//
// A dictation reads the audio source's device as data arrives, feeds the decoder in pieces of at
// most 100 ms, and sends a result that is not final whenever the hypothesis changes. It ends with a
// final result (the decoder's last hypothesis, possibly empty) when speech was heard and silence
// followed (for `nachlauf`), when the audio reaches the length limit, when no speech began within the wait limit, or
// when a finished recording (AudioQuelle::endlich) has no more data; then onEnde. Stopping, a new start and a
// failing recording end it without a final result. The limits count audio, not wall-clock time; a
// recording that delivers nothing for `stillstandLimit` counts as failed.
//
// The grammar is built from the data when a dictation starts and the data (or the language) has
// changed since the last one, so the data is read only then.
class OfflineSpracherkennung final : public QObject, public Spracherkennung
{
    Q_OBJECT

public:
    using QuellenGeber = std::function<GrammatikQuellen(ErkennungsSprache)>;

    static constexpr std::chrono::milliseconds standardLaengenLimit{10000};
    static constexpr std::chrono::milliseconds standardWarteLimit{5000};
    static constexpr std::chrono::milliseconds standardStillstandLimit{3000};
    static constexpr int abtastrate = 16000;
    // How long the decoder must hear no speech after speech before the dictation ends.
    static constexpr std::chrono::milliseconds nachlauf{300};

    // `einstellungen` gives the interface language; `quellen` the names of the current data. Both
    // and `audio` must outlive this object.
    OfflineSpracherkennung(AppEinstellungen& einstellungen, AudioQuelle& audio, QuellenGeber quellen,
                           ErkennerBausteine bausteine, QObject* parent = nullptr);
    ~OfflineSpracherkennung() override;

    QCoro::Task<bool> initialisieren() override;
    QCoro::Task<> zuhoerenStarten(ErgebnisHandler onErgebnis, EndeHandler onEnde = {}) override;
    QCoro::Task<> zuhoerenStoppen() override;
    QString nimmFehlermeldung() override;

    bool hoertZu() const { return _laeuft; }
    // How often the grammar was built so far.
    int grammatikBauten() const { return _grammatikBauten; }

    void setLaengenLimit(std::chrono::milliseconds dauer) { _laengenLimit = dauer; }
    void setWarteLimit(std::chrono::milliseconds dauer) { _warteLimit = dauer; }
    void setStillstandLimit(std::chrono::milliseconds dauer) { _stillstandLimit = dauer; }

private:
    // The recognition language now; none when the interface language has no model.
    std::optional<ErkennungsSprache> sprache() const;
    // Makes the decoder listen to the current data; false when that is not possible.
    bool bereiteDekoderVor(ErkennungsSprache sprache);
    void lese();
    // Ends the running dictation: with the decoder's final hypothesis, or without a result.
    void beende(bool mitErgebnis);
    void merkeFehler(const QString& schluessel);

    AppEinstellungen& _einstellungen;
    AudioQuelle& _audio;
    QuellenGeber _quellen;
    ErkennerBausteine _bausteine;

    std::unique_ptr<SprachDekoder> _dekoder;
    std::optional<ErkennungsSprache> _grammatikSprache;
    GrammatikQuellen _grammatikQuellen;
    int _grammatikBauten = 0;

    std::chrono::milliseconds _laengenLimit = standardLaengenLimit;
    std::chrono::milliseconds _warteLimit = standardWarteLimit;
    std::chrono::milliseconds _stillstandLimit = standardStillstandLimit;

    // The running dictation.
    bool _laeuft = false;
    int _diktat = 0; // counts dictations; work of an ended one stops
    ErgebnisHandler _onErgebnis;
    EndeHandler _onEnde;
    QPointer<QIODevice> _geraet;
    QMetaObject::Connection _leseVerbindung;
    QByteArray _rest; // an odd byte waiting for its partner
    qint64 _proben = 0;
    bool _spracheGehoert = false;
    qint64 _stilleSeit = -1; // the sample count where the decoder last stopped hearing speech
    QString _zwischenergebnis;
    QTimer _stillstand;

    QString _fehlermeldung;       // waiting to be taken
    QString _letzterInitFehler;   // the key of the last failed initialisation, reported once
};

} // namespace korbly
