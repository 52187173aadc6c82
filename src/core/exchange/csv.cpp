#include "core/exchange/csv.h"

#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace korbly::csv {

namespace {

constexpr char16_t komma = u',';
constexpr char16_t anfuehrung = u'"';
constexpr char16_t cr = u'\r';
constexpr char16_t lf = u'\n';

bool istGeschuetztesZeichen(QChar c)
{
    switch (c.unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

// The position of the first character after the leading apostrophes when it is one of the guarded
// characters; -1 otherwise.
qsizetype geschuetzterAnfang(QStringView zelle)
{
    qsizetype i = 0;
    while (i < zelle.size() && zelle[i] == u'\'')
        ++i;
    return i < zelle.size() && istGeschuetztesZeichen(zelle[i]) ? i : -1;
}

bool brauchtAnfuehrung(QStringView zelle)
{
    // A byte-order mark at the start of the file's first cell would be skipped when reading.
    if (zelle.startsWith(QChar(0xFEFF)))
        return true;
    for (const QChar c : zelle) {
        const char16_t u = c.unicode();
        if (u == komma || u == anfuehrung || u == cr || u == lf)
            return true;
    }
    return false;
}

} // namespace

QStringView ZeilenLeser::feld()
{
    const QChar* p = _text.data();
    const qsizetype n = _text.size();
    auto bisTrenner = [&](qsizetype von) {
        qsizetype k = von;
        while (k < n) {
            const char16_t u = p[k].unicode();
            if (u == komma || u == cr || u == lf)
                break;
            ++k;
        }
        return k;
    };

    qsizetype& i = _i;
    if (i < n && p[i].unicode() == anfuehrung) {
        ++i;
        const qsizetype anfang = i;
        QString* eigen = nullptr; // only when doubled quotes or text after the closing quote need a copy
        for (;;) {
            qsizetype j = i;
            while (j < n && p[j].unicode() != anfuehrung)
                ++j;
            if (eigen)
                eigen->append(p + i, j - i);
            if (j >= n) { // no closing quote: the rest of the text is the field's text
                i = n;
                return eigen ? QStringView(*eigen) : QStringView(p + anfang, n - anfang);
            }
            if (j + 1 < n && p[j + 1].unicode() == anfuehrung) {
                if (!eigen) {
                    eigen = &_puffer.emplace_back(p + anfang, j - anfang);
                }
                eigen->append(QChar(anfuehrung));
                i = j + 2;
                continue;
            }
            const qsizetype innenEnde = j;
            i = j + 1;
            // Text after the closing quote (malformed quoting) belongs to the field as it stands.
            const qsizetype k = bisTrenner(i);
            if (k > i) {
                if (!eigen)
                    eigen = &_puffer.emplace_back(p + anfang, innenEnde - anfang);
                eigen->append(p + i, k - i);
            }
            i = k;
            return eigen ? QStringView(*eigen) : QStringView(p + anfang, innenEnde - anfang);
        }
    }
    const qsizetype k = bisTrenner(i);
    const QStringView feld(p + i, k - i);
    i = k;
    return feld;
}

bool ZeilenLeser::naechste(QList<QStringView>& zellen)
{
    zellen.clear();
    // The views of the previous row are given up now; the buffer's texts may go.
    _puffer.clear();
    const qsizetype n = _text.size();
    if (_i >= n || _fehler != LeseFehler::keiner)
        return false;
    const QChar* p = _text.data();
    for (;;) {
        zellen.append(feld());
        if (++_zellen > maxZellen) {
            _fehler = LeseFehler::zuVieleZeilen;
            return false;
        }
        if (_i < n && p[_i].unicode() == komma) {
            ++_i;
            if (_i == n) { // a delimiter at the very end: one more, empty cell
                zellen.append(QStringView());
                break;
            }
            continue;
        }
        // The line end (or the end of the text) closes the row.
        if (_i < n)
            _i += (p[_i].unicode() == cr && _i + 1 < n && p[_i + 1].unicode() == lf) ? 2 : 1;
        break;
    }
    if (++_zeilen > maxZeilen) {
        _fehler = LeseFehler::zuVieleZeilen;
        return false;
    }
    return true;
}

Text dekodiere(QByteArrayView bytes)
{
    Text ergebnis;
    if (bytes.size() > maxDateiBytes) {
        ergebnis.fehler = LeseFehler::zuGross;
        return ergebnis;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    // The decoder would skip a byte-order mark itself; one is already gone, a second one is text.
    // Stateless: a sequence cut off at the end is an error, not a state kept for more bytes.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    // Decoded into a buffer of the size needed at the most, so the text is never moved to grow.
    QString text(decoder.requiredSpace(bytes.size()), Qt::Uninitialized);
    const QChar* textEnde = decoder.appendToBuffer(text.data(), bytes);
    text.truncate(textEnde - text.constData());
    if (decoder.hasError()) {
        ergebnis.fehler = LeseFehler::keinUtf8;
        return ergebnis;
    }
    ergebnis.text = std::move(text);
    return ergebnis;
}

LeseErgebnis lese(QByteArrayView bytes)
{
    LeseErgebnis ergebnis;
    const Text text = dekodiere(bytes);
    if (text.fehler != LeseFehler::keiner) {
        ergebnis.fehler = text.fehler;
        return ergebnis;
    }
    // Room for every row at once (a row ends at LF, CR or CR LF at the most).
    qsizetype zeilenEnden = bytes.count('\n');
    if (zeilenEnden == 0)
        zeilenEnden = bytes.count('\r');
    ergebnis.zeilen.reserve(std::min<qsizetype>(maxZeilen + 1, zeilenEnden + 1));
    ZeilenLeser leser(text.text);
    QList<QStringView> zellen;
    while (leser.naechste(zellen)) {
        Zeile zeile;
        zeile.reserve(zellen.size());
        for (const QStringView zelle : std::as_const(zellen))
            zeile.append(zelle.toString());
        ergebnis.zeilen.append(std::move(zeile));
    }
    if (leser.fehler() != LeseFehler::keiner) {
        ergebnis.fehler = leser.fehler();
        ergebnis.zeilen.clear();
    }
    return ergebnis;
}

void schreibeZeile(QByteArray& out, const Zeile& zeile)
{
    if (!out.isEmpty())
        out += "\r\n";
    bool erste = true;
    for (const QString& zelle : zeile) {
        if (!erste)
            out += ',';
        erste = false;
        if (!brauchtAnfuehrung(zelle)) {
            out += zelle.toUtf8();
            continue;
        }
        out += '"';
        if (zelle.contains(QChar(anfuehrung))) {
            QString verdoppelt = zelle;
            verdoppelt.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            out += verdoppelt.toUtf8();
        } else {
            out += zelle.toUtf8();
        }
        out += '"';
    }
}

QByteArray schreibe(const QList<Zeile>& zeilen)
{
    QByteArray out;
    bool erste = true;
    for (const Zeile& zeile : zeilen) {
        // An empty first row still counts: it is the empty line before the CR LF of the next row.
        if (!erste)
            out += "\r\n";
        erste = false;
        QByteArray teil;
        schreibeZeile(teil, zeile);
        out += teil;
    }
    return out;
}

QString schuetze(const QString& zelle)
{
    return geschuetzterAnfang(zelle) >= 0 ? QStringLiteral("'") + zelle : zelle;
}

QString entschuetze(const QString& zelle)
{
    return geschuetzterAnfang(zelle) > 0 ? zelle.mid(1) : zelle;
}

QStringView entschuetze(QStringView zelle)
{
    return geschuetzterAnfang(zelle) > 0 ? zelle.mid(1) : zelle;
}

QString zahlText(double wert)
{
    if (!std::isfinite(wert))
        return {};
    // The shortest round-trip digits in scientific form: "d[.ddd]e±XX".
    char puffer[64];
    const auto [ende, fehler] = std::to_chars(puffer, puffer + sizeof puffer, wert, std::chars_format::scientific);
    if (fehler != std::errc())
        return {};
    const char* c = puffer;
    QString text;
    if (*c == '-') {
        text += u'-';
        ++c;
    }
    QByteArray ziffern;
    for (; c < ende && *c != 'e'; ++c)
        if (*c != '.')
            ziffern += *c;
    int exponent = 0;
    std::from_chars(c + 1 + (c[1] == '+' ? 1 : 0), ende, exponent);
    const int k = static_cast<int>(ziffern.size());
    const int n = exponent + 1; // the decimal point stands after n digits
    const QString s = QString::fromLatin1(ziffern);
    if (k <= n && n <= 21) {
        text += s + QString(n - k, u'0') + QStringLiteral(".0");
    } else if (0 < n && n <= 21) {
        text += s.left(n) + u'.' + s.mid(n);
    } else if (-6 < n && n <= 0) {
        text += QStringLiteral("0.") + QString(-n, u'0') + s;
    } else {
        text += s.left(1);
        if (k > 1)
            text += u'.' + s.mid(1);
        text += u'e';
        text += n - 1 >= 0 ? u'+' : u'-';
        text += QString::number(std::abs(n - 1));
    }
    return text;
}

std::optional<double> leseZahl(QStringView zelle)
{
    const QStringView t = zelle.trimmed();
    if (t.isEmpty() || t.size() > 400)
        return std::nullopt;
    // The number in the C locale's form, on the stack (at most 400 characters).
    struct Puffer
    {
        char zeichen[416];
        int n = 0;
        Puffer& operator+=(char c)
        {
            zeichen[n++] = c;
            return *this;
        }
    } b;
    qsizetype i = 0;
    if (t[0] == u'+' || t[0] == u'-') {
        if (t[0] == u'-')
            b += '-';
        ++i;
    }
    int ziffern = 0;
    bool punkt = false;
    for (; i < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        if (u >= u'0' && u <= u'9') {
            b += static_cast<char>(u);
            ++ziffern;
        } else if ((u == u'.' || u == u',') && !punkt) {
            b += '.';
            punkt = true;
        } else {
            break;
        }
    }
    if (ziffern == 0)
        return std::nullopt;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        b += 'e';
        ++i;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
            b += static_cast<char>(t[i++].unicode());
        int exponentZiffern = 0;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i, ++exponentZiffern)
            b += static_cast<char>(t[i].unicode());
        if (exponentZiffern == 0)
            return std::nullopt;
    }
    if (i != t.size())
        return std::nullopt;
    double wert = 0;
    const char* anfang = b.zeichen;
    const char* ende = anfang + b.n;
    const auto [p, fehler] = std::from_chars(anfang, ende, wert, std::chars_format::general);
    if (fehler != std::errc() || p != ende || !std::isfinite(wert))
        return std::nullopt;
    return wert;
}

QString verbinde(const QStringList& teile)
{
    return teile.join(u',');
}

QStringList teile(const QString& zelle, bool leereBehalten)
{
    QStringList ergebnis;
    for (QStringView teil : QStringView(zelle).split(u',')) {
        teil = teil.trimmed();
        if (!teil.isEmpty() || leereBehalten)
            ergebnis.append(teil.toString());
    }
    return ergebnis;
}

} // namespace korbly::csv
