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
qsizetype geschuetzterAnfang(const QString& zelle)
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

// One field of the text starting at `i` (which stands at a field start); `i` ends on the delimiter,
// the line end or the end of the text.
QString leseFeld(const QChar* p, qsizetype n, qsizetype& i)
{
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

    if (i < n && p[i].unicode() == anfuehrung) {
        ++i;
        QString feld;
        for (;;) {
            qsizetype j = i;
            while (j < n && p[j].unicode() != anfuehrung)
                ++j;
            feld.append(p + i, j - i);
            if (j >= n) { // no closing quote: the rest of the text is the field's text
                i = n;
                return feld;
            }
            if (j + 1 < n && p[j + 1].unicode() == anfuehrung) {
                feld.append(QChar(anfuehrung));
                i = j + 2;
                continue;
            }
            i = j + 1;
            break;
        }
        // Text after the closing quote (malformed quoting) belongs to the field as it stands.
        const qsizetype k = bisTrenner(i);
        if (k > i)
            feld.append(p + i, k - i);
        i = k;
        return feld;
    }
    const qsizetype k = bisTrenner(i);
    QString feld(p + i, k - i);
    i = k;
    return feld;
}

} // namespace

LeseErgebnis lese(QByteArrayView bytes)
{
    LeseErgebnis ergebnis;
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

    // Room for every row at once (a row ends at LF, CR or CR LF at the most).
    qsizetype zeilenEnden = bytes.count('\n');
    if (zeilenEnden == 0)
        zeilenEnden = bytes.count('\r');
    ergebnis.zeilen.reserve(std::min<qsizetype>(maxZeilen + 1, zeilenEnden + 1));
    const QChar* p = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    qsizetype zellen = 0;
    qsizetype breite = 0; // cells of the previous row: rows of one file mostly have the same number
    Zeile zeile;
    while (i < n) {
        if (zeile.isEmpty() && breite > 0)
            zeile.reserve(breite);
        zeile.append(leseFeld(p, n, i));
        if (++zellen > maxZellen) {
            ergebnis.fehler = LeseFehler::zuVieleZeilen;
            ergebnis.zeilen.clear();
            return ergebnis;
        }
        if (i < n && p[i].unicode() == komma) {
            ++i;
            if (i == n) // a delimiter at the very end: one more, empty cell
                zeile.append(QString());
            continue;
        }
        // The line end (or the end of the text) closes the row.
        if (i < n)
            i += (p[i].unicode() == cr && i + 1 < n && p[i + 1].unicode() == lf) ? 2 : 1;
        breite = zeile.size();
        ergebnis.zeilen.append(std::move(zeile));
        zeile = Zeile();
        if (ergebnis.zeilen.size() > maxZeilen) {
            ergebnis.fehler = LeseFehler::zuVieleZeilen;
            ergebnis.zeilen.clear();
            return ergebnis;
        }
    }
    if (!zeile.isEmpty())
        ergebnis.zeilen.append(std::move(zeile));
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

std::optional<double> leseZahl(const QString& zelle)
{
    const QString t = zelle.trimmed();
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
