#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace korbly::csv {

// The CSV text rules shared by the list file and the category file.
//
// Writing: UTF-8 without byte-order mark, "," between fields, CR LF between rows, no line break after
// the last row. A field holding a comma, a double quote, a CR or an LF (or starting with the character
// of a byte-order mark) is quoted with inner quotes doubled; every other field is written bare. Every
// value is text.
//
// Reading: one leading byte-order mark is skipped; CR LF, a lone LF and a lone CR all end a row outside
// quotes; a field that begins with a double quote runs to the next undoubled quote; malformed quoting
// is taken as text. A blank line is a row with one empty cell; a line end at the very end gives no row.
// Cells stay text: nothing is converted to a number.

using Zeile = QStringList;

// Bounds for outside files.
inline constexpr qint64 maxDateiBytes = 256LL * 1024 * 1024;
inline constexpr qsizetype maxZeilen = 2'000'000;
// Cells of the whole file (a row padded with millions of commas must not exhaust memory).
inline constexpr qsizetype maxZellen = 32'000'000;

enum class LeseFehler {
    keiner,
    keinUtf8,   // the bytes are not valid UTF-8
    zuGross,    // more than maxDateiBytes
    zuVieleZeilen, // more than maxZeilen rows or maxZellen cells
};

struct LeseErgebnis
{
    QList<Zeile> zeilen;
    LeseFehler fehler = LeseFehler::keiner;
};

// Reads CSV bytes. On any error `zeilen` is empty.
LeseErgebnis lese(QByteArrayView bytes);

// The text of CSV bytes: one leading byte-order mark skipped, the rest decoded as UTF-8.
struct Text
{
    QString text;
    LeseFehler fehler = LeseFehler::keiner; // keinUtf8 or zuGross; then `text` is empty
};
Text dekodiere(QByteArrayView bytes);

// Reads decoded CSV text row by row without copying its cells (the reading rules above, with the
// same bounds): every cell is a view into the text, or, for a quoted cell whose quotes had to be
// undone, into the reader's own buffer. The views of a row hold until the next call of naechste
// and as long as the text lives.
class ZeilenLeser
{
public:
    explicit ZeilenLeser(QStringView text)
        : _text(text)
    {
    }

    // The cells of the next row; false at the end of the text or when a bound is passed (fehler).
    bool naechste(QList<QStringView>& zellen);
    LeseFehler fehler() const { return _fehler; }

private:
    QStringView feld();

    QStringView _text;
    qsizetype _i = 0;
    qsizetype _zeilen = 0;
    qsizetype _zellen = 0;
    LeseFehler _fehler = LeseFehler::keiner;
    QList<QString> _puffer; // unquoted cells of the current row
};

// Writes rows with the writing rules (no formula guard: see schuetze).
QByteArray schreibe(const QList<Zeile>& zeilen);
// Appends one row (with a leading CR LF when `out` is not empty; so the first row written this way
// must not be an empty one).
void schreibeZeile(QByteArray& out, const Zeile& zeile);

// Formula guard for text cells: a cell starting with =, +, -, @, TAB or CR gets a leading "'" so a
// spreadsheet shows it as text. entschuetze removes one leading "'" only when it stands before one of
// those characters. Numbers and Base64 are written unguarded.
// So that every text comes back as written, a text that itself starts with apostrophes followed by
// one of those characters ("'=x") is guarded as well ("''=x"), and entschuetze removes one "'" from
// any run of apostrophes standing before one of them.
QString schuetze(const QString& zelle);
QString entschuetze(const QString& zelle);
QStringView entschuetze(QStringView zelle);

// The number text of amounts and prices: the shortest decimal that reads back as the same double,
// with "." and always a fractional part (500 → "500.0", 2.99 → "2.99"); magnitudes ≥ 1e21 or < 1e-6
// in ECMAScript exponent form ("1e+21", "1.5e-7"). Non-finite values have no number text (empty).
QString zahlText(double wert);

// Reads an amount or price cell: "," taken as ".", a plain decimal with optional fraction and
// exponent; none for anything else, including "nan", "inf" and hex floats.
std::optional<double> leseZahl(QStringView zelle);

// A list cell: the parts joined with a bare ","; and the reverse (split at ",", each part trimmed;
// `leereBehalten` keeps empty parts).
QString verbinde(const QStringList& teile);
QStringList teile(const QString& zelle, bool leereBehalten);

} // namespace korbly::csv
