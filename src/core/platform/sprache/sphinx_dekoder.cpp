#include "core/platform/sprache/sprach_dekoder.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <vector>

#ifdef KORBLY_HAT_POCKETSPHINX
#include <pocketsphinx.h>
#endif

namespace korbly {

using namespace Qt::StringLiterals;

#ifdef KORBLY_HAT_POCKETSPHINX

namespace {

class SphinxDekoder final : public SprachDekoder
{
public:
    ~SphinxDekoder() override
    {
        if (_ps) {
            if (_laeuft)
                ps_end_utt(_ps);
            ps_free(_ps);
        }
        if (_konfiguration)
            cmd_ln_free_r(_konfiguration);
    }

    bool oeffne(const SphinxModell& modell, const Grammatik& grammatik, const QStringList& einstellungen,
                QString* fehler)
    {
        // The first dictionary holds the words of the first grammar; later grammars add theirs.
        QTemporaryFile woerterbuch(QDir::tempPath() + u"/korbly-woerter-XXXXXX.dict"_s);
        if (!woerterbuch.open()) {
            if (fehler)
                *fehler = u"the temporary pronunciation dictionary cannot be written"_s;
            return false;
        }
        for (const auto& [wort, phone] : grammatik.aussprachen) {
            woerterbuch.write((wort + u' ' + phone + u'\n').toUtf8());
            _bekannt.insert(wort, phone);
        }
        woerterbuch.flush();
        const QByteArray hmm = QFile::encodeName(modell.akustischesModell);
        const QByteArray dict = QFile::encodeName(woerterbuch.fileName());
        // Dither: a perfectly silent input (zeros) would otherwise give the features no floor.
        // A silence probability far above the default keeps the decoder from filling pauses
        // before and after the phrase with short words of the grammar. A phone insertion penalty
        // below the default (1.0) keeps it from taking a long name of the grammar for a short one
        // ("drei mal Brot" heard as "drei mal Ricotta"): with it 218 instead of 208 of 309 phrases of
        // two sets spoken apart from the test set came out exact. A lower word insertion penalty as
        // well gained five more there, but made live dictation through a microphone unsteady.
        QList<QByteArray> argumente{"korbly", "-hmm", hmm, "-dict", dict, "-logfn", "/dev/null", "-dither", "yes",
                                    "-silprob", "0.5", "-pip", "0.35"};
        if (einstellungen.size() % 2 != 0) {
            if (fehler)
                *fehler = u"the decoder setting %1 has no value"_s.arg(einstellungen.last());
            return false;
        }
        // Settings come in pairs of name and value; one given again replaces the program's own.
        for (qsizetype i = 0; i < einstellungen.size(); i += 2) {
            const QByteArray name = einstellungen[i].toUtf8();
            for (qsizetype k = 1; k + 1 < argumente.size(); k += 2) {
                if (argumente[k] == name) {
                    argumente.remove(k, 2);
                    break;
                }
            }
            argumente << name << einstellungen[i + 1].toUtf8();
        }
        std::vector<char*> argv;
        for (QByteArray& a : argumente)
            argv.push_back(a.data());
        _konfiguration = cmd_ln_parse_r(nullptr, ps_args(), int(argv.size()), argv.data(), TRUE);
        if (!_konfiguration) {
            if (fehler)
                *fehler = u"the recogniser's configuration was refused"_s;
            return false;
        }
        _ps = ps_init(_konfiguration);
        if (!_ps) {
            if (fehler)
                *fehler = u"the acoustic model in %1 cannot be loaded"_s.arg(modell.akustischesModell);
            return false;
        }
        if (!setzeGrammatik(grammatik)) {
            if (fehler)
                *fehler = u"the grammar cannot be loaded"_s;
            return false;
        }
        return true;
    }

    bool setzeGrammatik(const Grammatik& grammatik) override
    {
        if (_laeuft)
            return false;
        for (const auto& [wort, phone] : grammatik.aussprachen) {
            if (_bekannt.contains(wort))
                continue;
            if (ps_add_word(_ps, wort.toUtf8().constData(), phone.toUtf8().constData(), FALSE) < 0)
                return false;
            _bekannt.insert(wort, phone);
        }
        const QByteArray name = "korbly" + QByteArray::number(_suchNummer + 1);
        if (ps_set_jsgf_string(_ps, name.constData(), grammatik.jsgf.toUtf8().constData()) < 0)
            return false;
        if (ps_set_search(_ps, name.constData()) < 0) {
            ps_unset_search(_ps, name.constData());
            return false;
        }
        if (_suchNummer > 0)
            ps_unset_search(_ps, ("korbly" + QByteArray::number(_suchNummer)).constData());
        ++_suchNummer;
        _grammatik = grammatik;
        return true;
    }

    bool beginne() override
    {
        if (_laeuft)
            ps_end_utt(_ps);
        _laeuft = ps_start_utt(_ps) >= 0;
        return _laeuft;
    }

    void verarbeite(std::span<const std::int16_t> proben) override
    {
        if (!_laeuft || proben.empty())
            return;
        ps_process_raw(_ps, proben.data(), proben.size(), FALSE, FALSE);
    }

    QString zwischenergebnis() override
    {
        if (!_laeuft)
            return {};
        return hypothese();
    }

    bool sprichtGerade() const override { return _laeuft && ps_get_in_speech(_ps) != 0; }

    QString beende() override
    {
        if (!_laeuft)
            return {};
        ps_end_utt(_ps);
        _laeuft = false;
        return hypothese();
    }

private:
    QString hypothese()
    {
        int32 wertung = 0;
        const char* h = ps_get_hyp(_ps, &wertung);
        if (!h)
            return {};
        return anzeigeText(_grammatik, QString::fromUtf8(h).simplified());
    }

    cmd_ln_t* _konfiguration = nullptr;
    ps_decoder_t* _ps = nullptr;
    QHash<QString, QString> _bekannt; // words in the decoder's dictionary -> phones
    Grammatik _grammatik;
    int _suchNummer = 0;
    bool _laeuft = false;
};

} // namespace

SphinxModell findeSphinxModell()
{
    const QString ordner = qEnvironmentVariableIsSet("KORBLY_SPHINX_MODELL")
                               ? qEnvironmentVariable("KORBLY_SPHINX_MODELL")
                               : QStringLiteral(KORBLY_SPHINX_MODELLE) + u"/en-us/en-us"_s;
    const QString woerterbuch = QStringLiteral(KORBLY_SPHINX_MODELLE) + u"/en-us/cmudict-en-us.dict"_s;
    if (!QFileInfo::exists(ordner + u"/mdef"_s) || !QFileInfo::exists(woerterbuch))
        return {};
    return {ordner, woerterbuch};
}

std::unique_ptr<SprachDekoder> erzeugeSphinxDekoder(const SphinxModell& modell, const Grammatik& grammatik,
                                                    QString* fehler, const QStringList& einstellungen)
{
    if (!modell.vorhanden()) {
        if (fehler)
            *fehler = u"no acoustic model is installed"_s;
        return nullptr;
    }
    auto dekoder = std::make_unique<SphinxDekoder>();
    if (!dekoder->oeffne(modell, grammatik, einstellungen, fehler))
        return nullptr;
    return dekoder;
}

#else

SphinxModell findeSphinxModell()
{
    return {};
}

std::unique_ptr<SprachDekoder> erzeugeSphinxDekoder(const SphinxModell&, const Grammatik&, QString* fehler,
                                                    const QStringList&)
{
    if (fehler)
        *fehler = u"the program was built without PocketSphinx"_s;
    return nullptr;
}

#endif

} // namespace korbly
