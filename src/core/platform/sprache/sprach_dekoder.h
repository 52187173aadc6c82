#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace korbly {

// The languages the offline recogniser can listen in. Other interface or data languages have no
// acoustic model: the recogniser is then not available.
enum class ErkennungsSprache { deutsch, englisch };

// What may be heard: a JSGF grammar and, for every word it uses, a pronunciation in the acoustic
// model's phone set (space-separated phones, e.g. "M IH L K"). Made by baueGrammatik (grammatik.h).
struct Grammatik
{
    ErkennungsSprache sprache = ErkennungsSprache::deutsch;
    QString jsgf;
    std::vector<std::pair<QString, QString>> aussprachen; // word (lower case) -> phones
    // How recognised words read in a text field: a word or a run of words of the grammar
    // (space-separated, e.g. "obst und gemuese") -> the text as the data spells it ("Obst & Gemüse").
    std::vector<std::pair<QString, QString>> anzeige;
};

// The text a recognised word sequence gives in a text field: the longest runs of words found in
// `grammatik.anzeige` are replaced by their text, other words stay as they are.
QString anzeigeText(const Grammatik& grammatik, const QString& woerter);

// One utterance decoder fed with 16 kHz mono signed 16-bit little-endian samples. Not thread-safe;
// used from one thread at a time. No call raises.
class SprachDekoder
{
public:
    virtual ~SprachDekoder() = default;

    // Replaces what may be heard (between utterances). False when the grammar cannot be used; the
    // previous one then stays.
    virtual bool setzeGrammatik(const Grammatik& grammatik) = 0;

    // Starts an utterance. False when the decoder cannot start one.
    virtual bool beginne() = 0;

    // Feeds samples of the running utterance.
    virtual void verarbeite(std::span<const std::int16_t> proben) = 0;

    // The best hypothesis so far as a text field receives it (anzeigeText: "zwei mal Milch");
    // empty when nothing was recognised yet.
    virtual QString zwischenergebnis() = 0;

    // Whether the samples fed so far contain speech that has not yet been followed by the silence
    // the decoder's voice activity detection waits for (true while someone is speaking).
    virtual bool sprichtGerade() const = 0;

    // Ends the utterance and answers the final hypothesis as a text field receives it (empty when
    // nothing was recognised).
    virtual QString beende() = 0;
};

// Where the PocketSphinx model files are: the acoustic model folder and the pronunciation
// dictionary of the US English model package. Empty strings when the package is not installed.
struct SphinxModell
{
    QString akustischesModell; // e.g. /usr/share/pocketsphinx/model/en-us/en-us
    QString woerterbuch;       // e.g. /usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict
    bool vorhanden() const { return !akustischesModell.isEmpty() && !woerterbuch.isEmpty(); }
};

// Finds the installed model (the environment variable KORBLY_SPHINX_MODELL may name another
// acoustic model folder, for tests).
SphinxModell findeSphinxModell();

// A PocketSphinx decoder for the grammar, or null when the model is missing, the grammar cannot
// be loaded or a setting is refused (`fehler` then says why, if given). `einstellungen` are decoder
// settings as on PocketSphinx's command line ("-pip", "0.5", …) that replace the program's own, for
// tuning with korbly-erkennen. Nothing is logged to the terminal.
std::unique_ptr<SprachDekoder> erzeugeSphinxDekoder(const SphinxModell& modell, const Grammatik& grammatik,
                                                    QString* fehler = nullptr, const QStringList& einstellungen = {});

} // namespace korbly
