// The CSV text rules shared by the list file and the category file: the writer (quoting, CR LF),
// the reader (CR LF, LF and CR row ends, byte-order mark, quoting, malformed quoting, bounds, UTF-8),
// the formula guard, number texts and number reading, list cells.
#include "core/exchange/csv.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <cstring>
#include <limits>

// Lets gtest print QString values in failure messages as quoted UTF-8 text instead of raw bytes.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace korbly;

namespace {

// Shows each row as brackets around angle-bracketed cells, so row boundaries and empty cells are
// visible in failure output. For example, {{"a",""}} gives "[<a><>]".
std::string zeigen(const QList<csv::Zeile>& zeilen)
{
    std::string s;
    for (const csv::Zeile& z : zeilen) {
        s += "[";
        for (const QString& c : z)
            s += "<" + c.toStdString() + ">";
        s += "]";
    }
    return s;
}

// A cell is quoted only if it holds a comma, a quote, CR or LF, or starts with U+FEFF. Inner
// quotes are doubled, while spaces, # and non-ASCII text stay bare.
TEST(CsvSchreiben, QuotesOnlyWhatNeedsIt)
{
    struct Fall
    {
        QList<csv::Zeile> zeilen;
        QByteArray text;
    };
    const Fall faelle[] = {
        {{{"a", "b c", ""}}, "a,b c,"},
        {{{" leading", "trailing "}}, " leading,trailing "},
        {{{"Milch, fettarm"}}, "\"Milch, fettarm\""},
        {{{"sagt \"hallo\""}}, "\"sagt \"\"hallo\"\"\""},
        {{{"\""}}, "\"\"\"\""},
        {{{"zwei\nZeilen", "CR\rallein", "x\r\ny"}}, "\"zwei\nZeilen\",\"CR\rallein\",\"x\r\ny\""},
        {{{QString::fromUtf8("Äpfel 🍎"), "#1"}}, "\xC3\x84pfel \xF0\x9F\x8D\x8E,#1"},
        // A byte-order mark's character at the start of a cell would be skipped at the file's start.
        {{{QString(QChar(0xFEFF)) + "a"}}, "\"\xEF\xBB\xBF" "a\""},
        // Rows are separated by CR LF, an empty row is an empty line, no line break at the end.
        {{{"#ARTIKEL"}, {"Name_DE"}, {""}, {"x", "y"}}, "#ARTIKEL\r\nName_DE\r\n\r\nx,y"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(csv::schreibe(f.zeilen), f.text) << f.text.toStdString();

    // schreibeZeile appends to a buffer. The row separator goes only between rows, so the result
    // matches schreibe on the same three rows, with the empty row giving an empty line.
    QByteArray out;
    csv::schreibeZeile(out, {"a", "b,c"});
    csv::schreibeZeile(out, {""});
    csv::schreibeZeile(out, {"d"});
    EXPECT_EQ(out, "a,\"b,c\"\r\n\r\nd");
}

// CR LF, LF and CR each end a row, even when mixed. A final line end adds no row, but a blank line
// inside the text is a row with one empty cell.
TEST(CsvLesen, RowEndsQuotingAndByteOrderMark)
{
    struct Fall
    {
        const char* was;
        QByteArray text;
        QList<csv::Zeile> zeilen;
    };
    const Fall faelle[] = {
        {"empty text", "", {}},
        {"CR LF", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"LF", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"CR", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
        {"mixed", "a\r\nb\nc\rd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"one line end at the end gives no row", "a\r\n", {{"a"}}},
        {"blank lines are rows with one empty cell", "a\r\n\r\n\nb\r\n\r\n", {{"a"}, {""}, {""}, {"b"}, {""}}},
        {"a blank first line", "\r\na", {{""}, {"a"}}},
        {"empty cells", ",a,,", {{"", "a", "", ""}}},
        {"a single comma", ",", {{"", ""}}},
        {"quoted delimiters and line ends", "\"a,b\",\"c\r\nd\",\"e\nf\",\"g\rh\"\r\nz",
         {{"a,b", "c\r\nd", "e\nf", "g\rh"}, {"z"}}},
        {"doubled quotes", "\"sagt \"\"hi\"\"\",\"\"\"\"", {{"sagt \"hi\"", "\""}}},
        {"an empty quoted cell", "\"\",x", {{"", "x"}}},
        {"a quote inside an unquoted cell is text", "ab\"c,d", {{"ab\"c", "d"}}},
        {"text after the closing quote is kept", "\"ab\"cd,e", {{"abcd", "e"}}},
        {"an unclosed quote runs to the end", "a,\"b,c\r\nd", {{"a", "b,c\r\nd"}}},
        {"spaces are kept", " a , b ", {{" a ", " b "}}},
        {"numbers stay text", "0815,1e3,2.50,0x1F", {{"0815", "1e3", "2.50", "0x1F"}}},
        {"one byte-order mark is skipped", "\xEF\xBB\xBF#ARTIKEL\r\nx", {{"#ARTIKEL"}, {"x"}}},
        {"a second one is text", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", {{QString(QChar(0xFEFF)) + "a"}}},
    };
    // Each case must read without error, and its rows are shown in zeigen's form when they differ.
    for (const Fall& f : faelle) {
        const csv::LeseErgebnis r = csv::lese(f.text);
        EXPECT_EQ(r.fehler, csv::LeseFehler::keiner) << f.was;
        EXPECT_EQ(r.zeilen, f.zeilen) << f.was << ": " << zeigen(r.zeilen);
    }
}

// Whatever schreibe writes, lese must give back unchanged. This covers quotes, every kind of line
// end inside cells, empty rows and cells, and multi-byte text.
TEST(CsvLesen, WhatTheWriterWritesComesBack)
{
    const QList<csv::Zeile> zeilen{
        {"#ARTIKEL"},
        {"Name_DE", "Bemerkung"},
        {"Milch, \"frisch\"", "zwei\r\nZeilen\nund\rmehr"},
        {""},
        {"", "", ""},
        {QString::fromUtf8("żółw 🐢"), " x "},
        {"\"", ",", "\r", "\n"},
    };
    // The first cell of the file starts with U+FEFF. The writer quotes it, so the reader keeps it
    // as text instead of skipping it as a byte-order mark.
    QList<csv::Zeile> mitBom = zeilen;
    mitBom[0][0] = QString(QChar(0xFEFF)) + mitBom[0][0];
    for (const QList<csv::Zeile>& z : {zeilen, mitBom}) {
        const csv::LeseErgebnis r = csv::lese(csv::schreibe(z));
        EXPECT_EQ(r.fehler, csv::LeseFehler::keiner);
        EXPECT_EQ(r.zeilen, z) << zeigen(r.zeilen);
    }
}

// Each byte sequence here is invalid UTF-8. The reader must report keinUtf8 and return no rows at
// all, never a partial result.
TEST(CsvLesen, RefusesWhatIsNotUtf8OrTooLarge)
{
    const QByteArray nichtUtf8[] = {
        "Name_DE\r\nK\xE4se",           // Latin-1
        "a\xC3",                        // cut sequence
        "\xC0\xAF",                     // overlong "/"
        "\xED\xA0\x80",                 // surrogate
        "\xF4\x90\x80\x80",             // beyond U+10FFFF
        "\xFF\xFE" "a\0b",              // UTF-16 byte-order mark
    };
    for (const QByteArray& b : nichtUtf8) {
        const csv::LeseErgebnis r = csv::lese(b);
        EXPECT_EQ(r.fehler, csv::LeseFehler::keinUtf8) << b.toHex().toStdString();
        EXPECT_TRUE(r.zeilen.isEmpty());
    }

    // One byte over maxDateiBytes is refused as zuGross.
    QByteArray gross(csv::maxDateiBytes + 1, 'a');
    EXPECT_EQ(csv::lese(gross).fehler, csv::LeseFehler::zuGross);
    // Frees the large buffer before the next input is built.
    gross.clear();
    gross.squeeze();

    QByteArray zeilen;
    // Every line ends in LF, and a final line end adds no row, so this text has exactly maxZeilen
    // rows.
    for (qsizetype i = 0; i < csv::maxZeilen; ++i)
        zeilen += "x\n";
    EXPECT_EQ(csv::lese(zeilen).zeilen.size(), csv::maxZeilen);
    // The extra "x" without a line end makes maxZeilen + 1 rows. That is refused with no rows
    // returned.
    zeilen += "x";
    const csv::LeseErgebnis zuViele = csv::lese(zeilen);
    EXPECT_EQ(zuViele.fehler, csv::LeseFehler::zuVieleZeilen);
    EXPECT_TRUE(zuViele.zeilen.isEmpty());
}

// schuetze puts an apostrophe before text starting with =, +, -, @, tab or CR. It also does so for
// text that starts with apostrophes followed by one of those characters. entschuetze removes
// exactly that one apostrophe, so each pair round-trips. For example, "''-" becomes "'''-" and
// then "''-" again.
TEST(CsvFormelSchutz, GuardsTextThatASpreadsheetWouldEvaluate)
{
    struct Fall
    {
        QString text;
        QString geschuetzt;
    };
    const Fall faelle[] = {
        {"=1+1", "'=1+1"},
        {"+49 123", "'+49 123"},
        {"-5", "'-5"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tx", "'\tx"},
        {"\rx", "'\rx"},
        // An apostrophe of its own before a guarded character is guarded too, so it comes back.
        {"'=x", "''=x"},
        {"''-", "'''-"},
        // Nothing else.
        {"'abc", "'abc"},
        {"'", "'"},
        {"a=b", "a=b"},
        {" =x", " =x"},
        {"#1", "#1"},
        {"", ""},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(csv::schuetze(f.text), f.geschuetzt);
        EXPECT_EQ(csv::entschuetze(f.geschuetzt), f.text);
    }
    // A "'" is removed only before those characters.
    EXPECT_EQ(csv::entschuetze("'abc"), "'abc");
    EXPECT_EQ(csv::entschuetze("'"), "'");
    EXPECT_EQ(csv::entschuetze("'@x"), "@x");
}

// zahlText gives the shortest digits that read back as the same double. Whole numbers get ".0".
// The exponent form is used from 1e21 upward and below 1e-6, so 1e20 stays plain while 1e21
// becomes "1e+21". NaN and infinity give empty text.
TEST(CsvZahlen, NumberTextsAreShortestWithFractionAndEcmaExponent)
{
    struct Fall
    {
        double wert;
        const char* text;
    };
    const Fall faelle[] = {
        {500, "500.0"},
        {1.5, "1.5"},
        {2.99, "2.99"},
        {0, "0.0"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e20, "100000000000000000000.0"},
        {123456789012345680000.0, "123456789012345680000.0"},
        {1e21, "1e+21"},
        {-1.5e22, "-1.5e+22"},
        {0.000001, "0.000001"},
        {0.0000015, "0.0000015"},
        {1.5e-7, "1.5e-7"},
        {1e-7, "1e-7"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {std::nan(""), ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(csv::zahlText(f.wert), QString::fromLatin1(f.text)) << f.text;
}

TEST(CsvZahlen, EveryNumberTextReadsBackAsTheSameDouble)
{
    // The fixed seed makes every run check the same 20000 bit patterns. Reinterpreted as doubles,
    // these cover all exponents and both signs.
    QRandomGenerator zufall(4711);
    for (int i = 0; i < 20000; ++i) {
        const quint64 bits = zufall.generate64();
        double wert;
        std::memcpy(&wert, &bits, sizeof wert);
        if (!std::isfinite(wert))
            continue;
        const QString text = csv::zahlText(wert);
        const auto wieder = csv::leseZahl(text);
        // Subnormal values are skipped only when reading fails. Any value that does read back must
        // still match exactly.
        if (std::fpclassify(wert) == FP_SUBNORMAL && !wieder)
            continue; // values below the normal range may read as out of range
        ASSERT_TRUE(wieder) << text.toStdString();
        ASSERT_EQ(*wieder, wert) << text.toStdString();
        // == treats 0.0 and -0.0 as equal, so the sign is compared separately.
        ASSERT_EQ(std::signbit(*wieder), std::signbit(wert)) << text.toStdString();
    }
}

// leseZahl accepts a comma as the decimal separator, a leading sign, a bare leading or trailing
// dot, an exponent and surrounding spaces. It refuses NaN, infinity, hex forms, out-of-range
// values such as 1e400, and any extra text.
TEST(CsvZahlen, ReadsPlainDecimalsOnly)
{
    struct Fall
    {
        const char* zelle;
        std::optional<double> wert;
    };
    const Fall faelle[] = {
        {"2.5", 2.5},
        {"2,5", 2.5},
        {"500.0", 500.0},
        {"500", 500.0},
        {"-1.25", -1.25},
        {"+3", 3.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"1E-2", 0.01},
        {"1,5e2", 150.0},
        {" 7 ", 7.0},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"nan", std::nullopt},
        {"NaN", std::nullopt},
        {"inf", std::nullopt},
        {"-Infinity", std::nullopt},
        {"0x1p3", std::nullopt},
        {"0x10", std::nullopt},
        {"1e400", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1e", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"2 kg", std::nullopt},
        {"1_000", std::nullopt},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(csv::leseZahl(QString::fromLatin1(f.zelle)), f.wert) << f.zelle;
}

TEST(CsvListen, ListCellsJoinBareAndSplitTrimmed)
{
    // verbinde joins with bare commas and no quoting. A part that holds a comma, such as "Brot,
    // hell", therefore splits in two when read back.
    EXPECT_EQ(csv::verbinde({"Milch", "Brot, hell", ""}), "Milch,Brot, hell,");
    // teile trims each part. With false, empty parts are dropped. With true they are kept, so "
    // Milch , Brot,, " gives four parts.
    EXPECT_EQ(csv::teile(" Milch , Brot,, ", false), (QStringList{"Milch", "Brot"}));
    EXPECT_EQ(csv::teile(" Milch , Brot,, ", true), (QStringList{"Milch", "Brot", "", ""}));
    EXPECT_EQ(csv::teile("", false), QStringList{});
    // Parts that trim to nothing are dropped, giving an empty list.
    EXPECT_EQ(csv::teile(" , ", false), QStringList{});
}

} // namespace
