#include "core/models/artikel_liste_lesen.h"

#include <algorithm>
#include <limits>

namespace korbly {

namespace {

// Which field of the article the next value belongs to.
enum class Feld {
    keins, // an unknown key: its value is skipped
    id,
    name,
    nameTranslations,
    bemerkung,
    anzahl,
    istErledigt,
    kategorie,
    menge,
    einheit,
    preis,
    farbe,
    fotoPath,
};

Feld feldVon(const std::string& key)
{
    static const std::pair<const char*, Feld> felder[] = {
        {"id", Feld::id},           {"name", Feld::name},         {"nameTranslations", Feld::nameTranslations},
        {"bemerkung", Feld::bemerkung}, {"anzahl", Feld::anzahl}, {"istErledigt", Feld::istErledigt},
        {"kategorie", Feld::kategorie}, {"menge", Feld::menge},   {"einheit", Feld::einheit},
        {"preis", Feld::preis},     {"farbe", Feld::farbe},       {"fotoPath", Feld::fotoPath},
    };
    for (const auto& [name, feld] : felder)
        if (key == name)
            return feld;
    return Feld::keins;
}

// The SAX handler: a small state machine over array → article object → (nameTranslations object).
class ListenLeser
{
public:
    QList<RavivavIvez> artikel;
    bool fehlerhaft = false;
    bool keinArray = false;

    // Values of one article as read (a later duplicate key replaces an earlier value).
    struct Werte
    {
        std::optional<QString> id, name, bemerkung, kategorie, farbe, fotoPath;
        std::optional<QMap<QString, QString>> nameTranslations;
        std::optional<qint64> anzahl, einheit;
        std::optional<double> menge, preis;
        std::optional<bool> istErledigt;
        bool kaputt = false;
    };

    bool null()
    {
        return wert([&](Feld f) {
            // Null means "absent" for every key.
            switch (f) {
            case Feld::id: _w.id.reset(); break;
            case Feld::name: _w.name.reset(); break;
            case Feld::nameTranslations: _w.nameTranslations.reset(); break;
            case Feld::bemerkung: _w.bemerkung.reset(); break;
            case Feld::anzahl: _w.anzahl.reset(); break;
            case Feld::istErledigt: _w.istErledigt.reset(); break;
            case Feld::kategorie: _w.kategorie.reset(); break;
            case Feld::menge: _w.menge.reset(); break;
            case Feld::einheit: _w.einheit.reset(); break;
            case Feld::preis: _w.preis.reset(); break;
            case Feld::farbe: _w.farbe.reset(); break;
            case Feld::fotoPath: _w.fotoPath.reset(); break;
            case Feld::keins: break;
            }
        });
    }
    bool boolean(bool b)
    {
        return wert([&](Feld f) {
            if (f == Feld::istErledigt)
                _w.istErledigt = b;
            else if (f != Feld::keins)
                _w.kaputt = true;
        });
    }
    bool number_integer(std::int64_t n) { return ganzzahl(n); }
    bool number_unsigned(std::uint64_t n)
    {
        if (n > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return wert([&](Feld f) {
                if (f == Feld::menge || f == Feld::preis)
                    zahlSetzen(f, static_cast<double>(n));
                else if (f != Feld::keins)
                    _w.kaputt = true;
            });
        return ganzzahl(static_cast<qint64>(n));
    }
    bool number_float(double d, const std::string&)
    {
        return wert([&](Feld f) {
            if (f == Feld::menge || f == Feld::preis)
                zahlSetzen(f, d);
            else if (f != Feld::keins)
                _w.kaputt = true;
        });
    }
    bool string(std::string& s)
    {
        if (_tiefe == 3 && _skip == 0) { // a value inside "nameTranslations"
            _w.nameTranslations->insert(fromStd(_uebersetzungsKey), fromStd(s));
            return true;
        }
        return wert([&](Feld f) {
            const QString text = fromStd(s);
            switch (f) {
            case Feld::id: _w.id = text; break;
            case Feld::name: _w.name = text; break;
            case Feld::bemerkung: _w.bemerkung = text; break;
            case Feld::kategorie: _w.kategorie = text; break;
            case Feld::farbe: _w.farbe = text; break;
            case Feld::fotoPath: _w.fotoPath = text; break;
            case Feld::keins: break;
            default: _w.kaputt = true;
            }
        });
    }
    bool binary(nlohmann::json::binary_t&) { return wert([&](Feld f) { _w.kaputt = _w.kaputt || f != Feld::keins; }); }

    bool start_object(std::size_t)
    {
        if (_skip > 0) {
            ++_skip;
            return true;
        }
        if (_tiefe == 0) { // the whole value is an object, not an array
            keinArray = true;
            return false;
        }
        if (_tiefe == 1) { // a new article
            _w = Werte{};
            _tiefe = 2;
            return true;
        }
        if (_tiefe == 2) {
            if (_feld == Feld::nameTranslations) {
                _w.nameTranslations = QMap<QString, QString>{};
                _tiefe = 3;
            } else {
                if (_feld != Feld::keins)
                    _w.kaputt = true;
                _skip = 1;
            }
            return true;
        }
        // An object inside "nameTranslations": not a text.
        _w.kaputt = true;
        _skip = 1;
        return true;
    }
    bool key(std::string& k)
    {
        if (_skip > 0)
            return true;
        if (_tiefe == 2)
            _feld = feldVon(k);
        else if (_tiefe == 3)
            _uebersetzungsKey = k;
        return true;
    }
    bool end_object()
    {
        if (_skip > 0) {
            --_skip;
            return true;
        }
        if (_tiefe == 3) {
            _tiefe = 2;
            return true;
        }
        if (_tiefe == 2) {
            _tiefe = 1;
            abschliessen();
        }
        return true;
    }
    bool start_array(std::size_t)
    {
        if (_skip > 0) {
            ++_skip;
            return true;
        }
        if (_tiefe == 0) {
            _tiefe = 1;
            return true;
        }
        if (_tiefe == 1) { // an array where an article should be
            fehlerhaft = true;
            _skip = 1;
            return true;
        }
        // An array as a field value (or inside "nameTranslations"): a wrong type unless the key is unknown.
        if (_tiefe == 3 || _feld != Feld::keins)
            _w.kaputt = true;
        _skip = 1;
        return true;
    }
    bool end_array()
    {
        if (_skip > 0) {
            --_skip;
            return true;
        }
        if (_tiefe == 1)
            _tiefe = 0;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    template<typename F>
    bool wert(F&& setzen)
    {
        if (_skip > 0)
            return true;
        if (_tiefe == 0) { // a plain value at the top: not an array
            keinArray = true;
            return false;
        }
        if (_tiefe == 1) { // a plain value where an article should be
            fehlerhaft = true;
            return true;
        }
        if (_tiefe == 3) { // only texts inside "nameTranslations"; null or any other value is a failure
            _w.kaputt = true;
            return true;
        }
        setzen(_feld);
        return true;
    }
    bool ganzzahl(qint64 n)
    {
        return wert([&](Feld f) {
            switch (f) {
            case Feld::anzahl: _w.anzahl = n; break;
            case Feld::einheit: _w.einheit = n; break;
            case Feld::menge:
            case Feld::preis: zahlSetzen(f, static_cast<double>(n)); break;
            case Feld::keins: break;
            default: _w.kaputt = true;
            }
        });
    }
    void zahlSetzen(Feld f, double d)
    {
        (f == Feld::menge ? _w.menge : _w.preis) = d;
    }
    void abschliessen()
    {
        if (_w.kaputt || !_w.id || !_w.name) {
            fehlerhaft = true;
            return;
        }
        RavivavIvez a;
        a.id = std::move(*_w.id);
        a.name = std::move(*_w.name);
        a.nameTranslations = std::move(_w.nameTranslations);
        a.bemerkung = std::move(_w.bemerkung);
        a.anzahl = _w.anzahl.value_or(1);
        a.istErledigt = _w.istErledigt.value_or(false);
        a.kategorie = std::move(_w.kategorie);
        a.menge = _w.menge;
        if (_w.einheit) {
            a.einheit = mengeneinheitAusPosition(*_w.einheit);
            if (!a.einheit) {
                fehlerhaft = true;
                return;
            }
        }
        a.preis = _w.preis;
        a.farbe = std::move(_w.farbe);
        a.fotoPath = std::move(_w.fotoPath);
        artikel.append(std::move(a));
    }

    int _tiefe = 0; // 0 top, 1 in the array, 2 in an article, 3 in its "nameTranslations"
    int _skip = 0;  // depth inside a value that is skipped
    Feld _feld = Feld::keins;
    std::string _uebersetzungsKey;
    Werte _w;
};

} // namespace

QList<RavivavIvez> leseArtikelListe(QByteArrayView utf8, bool& fehlerhaft)
{
    ListenLeser leser;
    // Every article starts with a brace: room for all of them at once instead of growing the list
    // (and moving the records) again and again.
    leser.artikel.reserve(std::count(utf8.begin(), utf8.end(), '{'));
    const bool ok = Json::sax_parse(utf8.begin(), utf8.end(), &leser);
    if (!ok || leser.keinArray) {
        fehlerhaft = true;
        return {};
    }
    fehlerhaft = leser.fehlerhaft;
    return std::move(leser.artikel);
}

} // namespace korbly
