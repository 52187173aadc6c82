#include "core/models/artikel_liste_lesen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <cmath>
#include <string_view>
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

    // Values of one article as read. A later duplicate key replaces an earlier value, also one of
    // the wrong type, as in the JSON library's tree: so a field's fault is kept per field.
    struct Werte
    {
        std::optional<QString> id, name, bemerkung, kategorie, farbe, fotoPath;
        std::optional<QMap<QString, QString>> nameTranslations;
        std::optional<qint64> anzahl, einheit;
        std::optional<double> menge, preis;
        std::optional<bool> istErledigt;
        std::uint32_t falscheFelder = 0; // one bit per Feld whose last value has the wrong type
        std::set<std::string> falscheUebersetzungen; // keys in "nameTranslations" whose last value is no text
        bool kaputt() const { return falscheFelder != 0; }
    };

    bool null()
    {
        return wert([&](Feld f) {
            // Null means "absent" for every key.
            richtig(f);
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
            if (f == Feld::istErledigt) {
                _w.istErledigt = b;
                richtig(f);
            } else {
                falsch(f);
            }
        });
    }
    bool number_integer(std::int64_t n) { return ganzzahl(n); }
    bool number_unsigned(std::uint64_t n)
    {
        if (n > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return wert([&](Feld f) {
                if (f == Feld::menge || f == Feld::preis)
                    zahlSetzen(f, static_cast<double>(n));
                else
                    falsch(f);
            });
        return ganzzahl(static_cast<qint64>(n));
    }
    bool number_float(double d, const std::string&)
    {
        return wert([&](Feld f) {
            if (f == Feld::menge || f == Feld::preis)
                zahlSetzen(f, d);
            else
                falsch(f);
        });
    }
    bool string(std::string& s)
    {
        if (_tiefe == 3 && _skip == 0) { // a value inside "nameTranslations"
            _w.nameTranslations->insert(fromStd(_uebersetzungsKey), fromStd(s));
            _w.falscheUebersetzungen.erase(_uebersetzungsKey);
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
            default: falsch(f); return;
            }
            richtig(f);
        });
    }
    bool binary(nlohmann::json::binary_t&) { return wert([&](Feld f) { falsch(f); }); }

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
                _w.falscheUebersetzungen.clear();
                _tiefe = 3;
            } else {
                falsch(_feld);
                _skip = 1;
            }
            return true;
        }
        // An object inside "nameTranslations": not a text.
        falscheUebersetzung();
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
            if (_w.falscheUebersetzungen.empty())
                richtig(Feld::nameTranslations);
            else
                falsch(Feld::nameTranslations);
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
        if (_tiefe == 3)
            falscheUebersetzung();
        else
            falsch(_feld);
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
            falscheUebersetzung();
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
            case Feld::preis: zahlSetzen(f, static_cast<double>(n)); return;
            case Feld::keins: break;
            default: falsch(f); return;
            }
            richtig(f);
        });
    }
    void zahlSetzen(Feld f, double d)
    {
        (f == Feld::menge ? _w.menge : _w.preis) = d;
        richtig(f);
    }
    // The last value of field `f` has the right type (or is null), or has the wrong one.
    void richtig(Feld f) { _w.falscheFelder &= ~bit(f); }
    void falsch(Feld f) { _w.falscheFelder |= bit(f); }
    static std::uint32_t bit(Feld f) { return f == Feld::keins ? 0u : 1u << static_cast<int>(f); }
    // The current key inside "nameTranslations" holds something other than a text.
    void falscheUebersetzung()
    {
        _w.nameTranslations->remove(fromStd(_uebersetzungsKey));
        _w.falscheUebersetzungen.insert(_uebersetzungsKey);
    }
    void abschliessen()
    {
        if (_w.kaputt() || !_w.id || !_w.name) {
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


// ---- The fast path: the exact text the program writes itself ----
//
// Stored lists are the compact text of the article writer: no white space, the twelve keys in their
// order, integers for count and unit. That text is read here in one pass without the JSON library.
// Anything else (white space, other key order, other number forms, invalid UTF-8, a duplicate or
// empty translation map) gives none, and the general reader above takes over — so the result is
// always the same as the general reader's.
class KanonischerLeser
{
public:
    explicit KanonischerLeser(QByteArrayView text)
        : _p(text.data())
        , _ende(text.data() + text.size())
    {
    }

    std::optional<QList<RavivavIvez>> lesen(qsizetype platz)
    {
        QList<RavivavIvez> liste;
        liste.reserve(platz);
        if (!zeichen('['))
            return std::nullopt;
        if (zeichen(']'))
            return _p == _ende ? std::optional(std::move(liste)) : std::nullopt;
        do {
            RavivavIvez a;
            if (!artikel(a))
                return std::nullopt;
            liste.append(std::move(a));
        } while (zeichen(','));
        if (!zeichen(']') || _p != _ende)
            return std::nullopt;
        return liste;
    }

private:
    bool zeichen(char c)
    {
        if (_p < _ende && *_p == c) {
            ++_p;
            return true;
        }
        return false;
    }

    bool wort(std::string_view w)
    {
        if (static_cast<size_t>(_ende - _p) >= w.size() && std::string_view(_p, w.size()) == w) {
            _p += w.size();
            return true;
        }
        return false;
    }

    // "key": — the key must be exactly this one.
    bool schluessel(std::string_view key)
    {
        return zeichen('"') && wort(key) && zeichen('"') && zeichen(':');
    }

    static bool gueltigesUtf8(const unsigned char* s, const unsigned char* e)
    {
        while (s < e) {
            const unsigned char c = *s;
            if (c < 0x80) {
                ++s;
                continue;
            }
            int n;
            char32_t cp;
            if (c >= 0xC2 && c <= 0xDF) {
                n = 1;
                cp = c & 0x1F;
            } else if (c >= 0xE0 && c <= 0xEF) {
                n = 2;
                cp = c & 0x0F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                n = 3;
                cp = c & 0x07;
            } else {
                return false;
            }
            if (e - s <= n)
                return false;
            for (int i = 1; i <= n; ++i) {
                if ((s[i] & 0xC0) != 0x80)
                    return false;
                cp = (cp << 6) | (s[i] & 0x3F);
            }
            if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
                return false;
            s += n + 1;
        }
        return true;
    }

    static int hex(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool vierHex(char16_t& wert)
    {
        if (_ende - _p < 4)
            return false;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const int h = hex(_p[i]);
            if (h < 0)
                return false;
            v = v * 16 + h;
        }
        _p += 4;
        wert = static_cast<char16_t>(v);
        return true;
    }

    // Moves _p over plain string bytes to the next quote or backslash; false at a control character
    // or the end of the text. `hoch`: a byte beyond ASCII was passed.
    bool klartext(bool& hoch)
    {
        hoch = false;
        while (_p < _ende && *_p != '"' && *_p != '\\') {
            const auto c = static_cast<unsigned char>(*_p);
            if (c < 0x20)
                return false;
            hoch = hoch || c >= 0x80;
            ++_p;
        }
        return _p < _ende;
    }

    // A JSON string after its opening quote.
    bool text(QString& out)
    {
        const char* start = _p;
        bool hoch = false;
        if (!klartext(hoch))
            return false;
        if (*_p == '"') {
            if (hoch && !gueltigesUtf8(reinterpret_cast<const unsigned char*>(start),
                                      reinterpret_cast<const unsigned char*>(_p)))
                return false;
            out = hoch ? QString::fromUtf8(start, _p - start) : QString::fromLatin1(start, _p - start);
            ++_p;
            return true;
        }
        // With escapes: collect the text piece by piece. _p stands on the quote or the backslash that
        // ends the plain piece [stueck, _p).
        QString ergebnis;
        const char* stueck = start;
        for (;;) {
            if (stueck < _p) {
                const auto* von = reinterpret_cast<const unsigned char*>(stueck);
                if (hoch && !gueltigesUtf8(von, reinterpret_cast<const unsigned char*>(_p)))
                    return false;
                ergebnis += QString::fromUtf8(stueck, _p - stueck);
            }
            if (*_p == '"') {
                ++_p;
                out = std::move(ergebnis);
                return true;
            }
            ++_p; // the backslash
            if (_p >= _ende)
                return false;
            const char e = *_p++;
            switch (e) {
            case '"': ergebnis += QLatin1Char('"'); break;
            case '\\': ergebnis += QLatin1Char('\\'); break;
            case '/': ergebnis += QLatin1Char('/'); break;
            case 'b': ergebnis += QLatin1Char('\b'); break;
            case 'f': ergebnis += QLatin1Char('\f'); break;
            case 'n': ergebnis += QLatin1Char('\n'); break;
            case 'r': ergebnis += QLatin1Char('\r'); break;
            case 't': ergebnis += QLatin1Char('\t'); break;
            case 'u': {
                char16_t c1 = 0;
                if (!vierHex(c1))
                    return false;
                if (QChar::isHighSurrogate(c1)) {
                    char16_t c2 = 0;
                    if (!wort("\\u") || !vierHex(c2) || !QChar::isLowSurrogate(c2))
                        return false;
                    ergebnis += QChar(c1);
                    ergebnis += QChar(c2);
                } else if (QChar::isLowSurrogate(c1)) {
                    return false;
                } else {
                    ergebnis += QChar(c1);
                }
                break;
            }
            default:
                return false;
            }
            stueck = _p;
            if (!klartext(hoch))
                return false;
        }
    }

    // Recently read values of a field that repeats across articles (categories, colours, pictures):
    // the same text again shares the earlier string instead of allocating a new one.
    struct Geteilt
    {
        static constexpr int groesse = 16;
        std::array<std::pair<QByteArrayView, QString>, groesse> eintraege;
        int anzahl = 0;
        int naechster = 0;
    };

    bool optText(std::optional<QString>& out, Geteilt* geteilt = nullptr)
    {
        if (wort("null")) {
            out.reset();
            return true;
        }
        if (!zeichen('"'))
            return false;
        const char* start = _p;
        if (geteilt) {
            for (int i = 0; i < geteilt->anzahl; ++i) {
                const QByteArrayView roh = geteilt->eintraege[i].first;
                // The raw bytes and the closing quote: the same text, escapes and all.
                if (_ende - _p > roh.size() && _p[roh.size()] == '"' && QByteArrayView(_p, roh.size()) == roh) {
                    out = geteilt->eintraege[i].second;
                    _p += roh.size() + 1;
                    return true;
                }
            }
        }
        QString t;
        if (!text(t))
            return false;
        if (geteilt) {
            geteilt->eintraege[geteilt->naechster] = {QByteArrayView(start, _p - 1 - start), t};
            geteilt->naechster = (geteilt->naechster + 1) % Geteilt::groesse;
            geteilt->anzahl = std::min(geteilt->anzahl + 1, Geteilt::groesse);
        }
        out = std::move(t);
        return true;
    }

    // The end of the integer part at _p (an optional minus, 1 to `hoechstens` digits, no leading
    // zero); null when there is none.
    const char* ganzzahlTeil(int hoechstens = 15) const
    {
        const char* q = _p;
        if (q < _ende && *q == '-')
            ++q;
        const char* ziffern = q;
        while (q < _ende && *q >= '0' && *q <= '9')
            ++q;
        const auto n = q - ziffern;
        if (n == 0 || n > hoechstens || (n > 1 && *ziffern == '0'))
            return nullptr;
        return q;
    }

    // An integer as the writer writes it: any 64-bit value (19 digits at most; a larger one is out
    // of range for from_chars and left to the general reader).
    bool ganzzahl(qint64& out)
    {
        const char* q = ganzzahlTeil(19);
        if (!q || (q < _ende && (*q == '.' || *q == 'e' || *q == 'E')))
            return false;
        const auto r = std::from_chars(_p, q, out);
        if (r.ec != std::errc() || r.ptr != q)
            return false;
        _p = q;
        return true;
    }

    // A JSON number of the writer's kind (digits, an optional fraction and exponent), or null.
    bool optZahl(std::optional<double>& out)
    {
        if (wort("null")) {
            out.reset();
            return true;
        }
        const char* q = ganzzahlTeil();
        if (!q)
            return false;
        const char* ganzEnde = q;
        if (q < _ende && *q == '.') {
            ++q;
            const char* bruch = q;
            while (q < _ende && *q >= '0' && *q <= '9')
                ++q;
            if (q == bruch)
                return false;
        }
        if (q < _ende && (*q == 'e' || *q == 'E')) {
            ++q;
            if (q < _ende && (*q == '+' || *q == '-'))
                ++q;
            const char* exp = q;
            while (q < _ende && *q >= '0' && *q <= '9')
                ++q;
            if (q == exp || q - exp > 3)
                return false;
        }
        double wert = 0;
        const auto r = std::from_chars(_p, q, wert);
        if (r.ec != std::errc() || r.ptr != q || !std::isfinite(wert))
            return false;
        // A number without fraction or exponent is an integer to the JSON library, and "-0" is then
        // plain 0: read it as +0.0 as well ("-0.0" stays −0.0 in both).
        if (q == ganzEnde && wert == 0)
            wert = 0.0;
        _p = q;
        out = wert;
        return true;
    }

    bool uebersetzungen(std::optional<QMap<QString, QString>>& out)
    {
        if (wort("null")) {
            out.reset();
            return true;
        }
        if (!zeichen('{'))
            return false;
        QMap<QString, QString> karte;
        if (zeichen('}')) { // the writer writes an empty map as {}
            out = std::move(karte);
            return true;
        }
        int anzahl = 0;
        do {
            QString key, wert;
            if (!zeichen('"') || !text(key) || !zeichen(':') || !zeichen('"') || !text(wert))
                return false;
            karte.insert(key, wert);
            ++anzahl;
        } while (zeichen(','));
        if (!zeichen('}') || karte.size() != anzahl)
            return false;
        out = std::move(karte);
        return true;
    }

    bool artikel(RavivavIvez& a)
    {
        if (!zeichen('{'))
            return false;
        if (!schluessel("id") || !zeichen('"') || !text(a.id) || !zeichen(','))
            return false;
        if (!schluessel("name") || !zeichen('"') || !text(a.name) || !zeichen(','))
            return false;
        if (!schluessel("nameTranslations") || !uebersetzungen(a.nameTranslations) || !zeichen(','))
            return false;
        if (!schluessel("bemerkung") || !optText(a.bemerkung) || !zeichen(','))
            return false;
        qint64 anzahl = 0;
        if (!schluessel("anzahl") || !ganzzahl(anzahl) || !zeichen(','))
            return false;
        a.anzahl = anzahl;
        if (!schluessel("istErledigt"))
            return false;
        if (wort("true"))
            a.istErledigt = true;
        else if (wort("false"))
            a.istErledigt = false;
        else
            return false;
        if (!zeichen(',') || !schluessel("kategorie") || !optText(a.kategorie, &_kategorien) || !zeichen(','))
            return false;
        if (!schluessel("menge") || !optZahl(a.menge) || !zeichen(','))
            return false;
        if (!schluessel("einheit"))
            return false;
        if (!wort("null")) {
            qint64 einheit = -1;
            if (!ganzzahl(einheit))
                return false;
            a.einheit = mengeneinheitAusPosition(einheit);
            if (!a.einheit)
                return false;
        }
        if (!zeichen(',') || !schluessel("preis") || !optZahl(a.preis) || !zeichen(','))
            return false;
        if (!schluessel("farbe") || !optText(a.farbe, &_farben) || !zeichen(','))
            return false;
        if (!schluessel("fotoPath") || !optText(a.fotoPath, &_fotos))
            return false;
        return zeichen('}');
    }

    const char* _p;
    const char* _ende;
    Geteilt _kategorien;
    Geteilt _farben;
    Geteilt _fotos;
};

} // namespace

std::optional<QList<RavivavIvez>> leseArtikelListeSchnell(QByteArrayView utf8)
{
    return KanonischerLeser(utf8).lesen(std::count(utf8.begin(), utf8.end(), '{'));
}

QList<RavivavIvez> leseArtikelListe(QByteArrayView utf8, bool& fehlerhaft)
{
    if (auto liste = leseArtikelListeSchnell(utf8)) {
        fehlerhaft = false;
        return std::move(*liste);
    }
    return leseArtikelListeAllgemein(utf8, fehlerhaft);
}

QList<RavivavIvez> leseArtikelListeAllgemein(QByteArrayView utf8, bool& fehlerhaft)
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
