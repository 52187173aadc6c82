/*
 * Checks that the list reader `leseArtikelListe`, its fast path `leseArtikelListeSchnell` and its
 * general reader `leseArtikelListeAllgemein` give the same articles and the same error flag as a
 * reference built from the JSON tree. Results are compared by writing them back with
 * `KorblyPageState::alsJsonArray`, so a difference in any written field shows up as different
 * bytes. The cases cover broken text, wrong types, repeated keys and edge numbers, stored fixture
 * files, a round trip through the writer, and texts the fast path must decline. Only the fast path
 * may return an empty optional; the other readers report trouble through their flag.
 */
#include "core/models/artikel_liste_lesen.h"
#include "core/state/korbly_page_state.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <functional>
#include <limits>

using namespace korbly;

namespace {

// The reference: the JSON tree, then RavivavIvez::fromJson of every element.
QList<RavivavIvez> ueberBaum(const QByteArray& text, bool& fehlerhaft)
{
    // The flag is cleared first so an earlier value from the caller cannot survive a clean read.
    // Any failure below sets it, and nothing clears it again.
    fehlerhaft = false;
    QList<RavivavIvez> r;
    const auto j = parseJson(text);
    // A text that does not parse, or whose top level is not an array, gives an empty list with the
    // flag set. Examples are `null`, the bare object case and the cut-off array.
    if (!j || !j->is_array()) {
        fehlerhaft = true;
        return r;
    }
    // Elements are read one by one and each is kept only if `fromJson` gives a value.
    for (const Json& e : *j) {
        // A rejected element is dropped and the flag is set, but later elements are still read. A
        // list can therefore come back partly filled and marked faulty at the same time.
        if (auto a = RavivavIvez::fromJson(e))
            r.append(*a);
        else
            fehlerhaft = true;
    }
    // The returned list and the flag are what every reader under test must reproduce exactly.
    return r;
}

} // namespace

// Each case has to agree in both the error flag and the written form of the articles, whatever the
// reader makes of the input.
TEST(ArtikelListeLesen, GivesExactlyWhatTheTreeReaderGives)
{
    // Adjacent raw literals without a comma between them join into a single case. The third case,
    // for example, is one array spread over three source lines.
    const char* faelle[] = {
        R"([])",
        R"([{"id":"a","name":"Milch"}])",
        R"([{"id":"a","name":"Milch","nameTranslations":{"pl":"Mleko","en":"Milk"},"bemerkung":"fettarm","anzahl":3,)"
        R"("istErledigt":true,"kategorie":"Milchprodukte","menge":500,"einheit":1,"preis":1.19,"farbe":"#FFD700",)"
        R"("fotoPath":"/x/foto_1.jpg"}])",
        R"([{"id":"a","name":"A","menge":-2.5e3,"preis":18446744073709551615,"anzahl":9223372036854775807}])",
        R"([{"id":"a","name":"A","anzahl":18446744073709551615}])",          // count too large
        R"([{"id":"a","name":"A","anzahl":2.0}])",                           // count not an integer
        R"([{"id":"a","name":"A","einheit":14},{"id":"b","name":"B","einheit":-1},{"id":"c","name":"C","einheit":13}])",
        R"([{"id":"a"},{"name":"B"},{"id":null,"name":"C"},{"id":"d","name":"D"}])",
        R"([{"id":1,"name":"A"},{"id":"b","name":["B"]},{"id":"c","name":{"x":1}}])",
        R"([{"id":"a","name":"A","nameTranslations":{"pl":1}},{"id":"b","name":"B","nameTranslations":{"pl":null}}])",
        R"([{"id":"a","name":"A","nameTranslations":["pl"]},{"id":"b","name":"B","nameTranslations":"pl"}])",
        R"([{"id":"a","name":"A","nameTranslations":{"pl":{"x":"y"}}},{"id":"b","name":"B","nameTranslations":{}}])",
        R"([{"id":"a","name":"A","nameTranslations":null,"bemerkung":null,"menge":null,"einheit":null}])",
        R"([{"id":"a","name":"A","istErledigt":"true"},{"id":"b","name":"B","istErledigt":1},{"id":"c","name":"C","farbe":5}])",
        R"([{"id":"a","name":"A","unbekannt":{"tief":[1,{"id":"x"},[null]]},"auch":[{"name":"y"}],"zahl":1.5}])",
        R"([{"id":"a","name":"A","name":"B","id":"c"},{"id":"d","name":"D","id":null}])", // duplicate keys: last wins
        R"([{"id":"a","name":"A","nameTranslations":{"pl":"X"},"nameTranslations":{"en":"Y"}}])",
        // A repeated key whose earlier value has the wrong type: the last value decides.
        R"([{"id":"a","name":"A","anzahl":"x","anzahl":1},{"id":"b","name":"B","anzahl":1,"anzahl":"x"}])",
        R"([{"id":"a","name":"A","menge":[1],"menge":2},{"id":"b","name":"B","istErledigt":{},"istErledigt":true}])",
        R"([{"id":1,"id":"a","name":"A"},{"id":"b","name":"B","einheit":99,"einheit":2,"farbe":1,"farbe":null}])",
        R"([{"id":"a","name":"A","nameTranslations":{"pl":1,"pl":"x"}},{"id":"b","name":"B","nameTranslations":{"pl":"x","pl":1}}])",
        R"([{"id":"a","name":"A","nameTranslations":{"pl":{"x":1},"pl":"y","en":["z"]}}])",
        R"([{"id":"a","name":"A","nameTranslations":{"pl":1},"nameTranslations":{"en":"y"}}])",
        R"([{"id":"a","name":"A","nameTranslations":"x","nameTranslations":null}])",
        R"([{"id":"a","name":"A","menge":-0,"preis":-0.0},{"id":"b","name":"B","preis":-0e5}])",
        R"([1,"text",null,true,[{"id":"a","name":"A"}],{"id":"b","name":"B"}])", // elements that are no objects
        R"([{"id":"a","name":"A \"zitiert\" \u00e4 \ud83d\ude00 \n"}])",
        R"({"id":"a","name":"A"})",   // not an array
        R"("[]")",
        R"(null)",
        R"([{"id":"a","name":"A"}] x)", // trailing text
        R"([{"id":"a","name":"A"},)",   // cut off
        "",
    };
    // Both flags start false, so a reader that never sets its flag agrees only with a reference
    // that also found nothing wrong.
    for (const char* fall : faelle) {
        const QByteArray text(fall);
        bool fehlerhaftBaum = false;
        bool fehlerhaftDirekt = false;
        const auto baum = ueberBaum(text, fehlerhaftBaum);
        const auto direkt = leseArtikelListe(text, fehlerhaftDirekt);
        EXPECT_EQ(fehlerhaftDirekt, fehlerhaftBaum) << fall;
        // The articles are compared through the writer's output rather than field by field, so
        // optional fields, number formatting and text escaping all take part in the comparison.
        EXPECT_EQ(KorblyPageState::alsJsonArray(direkt), KorblyPageState::alsJsonArray(baum)) << fall;
    }
}

// Each fixture names a file, the number of articles it holds and a check on the first article that
// shows the point of disagreement.
TEST(ArtikelListeLesen, StoredListsThatSplitTheReadersAreReadAlike)
{
    // Stored lists on which the list reader and the JSON library once disagreed: a repeated key
    // whose first value has the wrong type (the last value wins), and "-0" (plain zero).
    struct Fall
    {
        const char* datei;
        qsizetype artikel;
        // The check runs on the reference result and on each reader's result, so a wrong value
        // fails with the fixture's name in the trace.
        std::function<void(const RavivavIvez&)> pruefe;
    };
    const Fall faelle[] = {
        {"list-duplicate-key-sax-vs-tree.json", 1, [](const RavivavIvez& a) { EXPECT_EQ(a.anzahl, 1); }},
        {"list-negative-zero-fast-vs-json.json", 1,
         [](const RavivavIvez& a) {
             // An `ASSERT` inside the lambda returns from the lambda only, which skips the checks
             // below when no price was read.
             ASSERT_TRUE(a.preis);
             EXPECT_EQ(*a.preis, 0.0);
             // `-0.0 == 0.0` holds, so only the sign bit shows that "-0" was read as plain zero.
             EXPECT_FALSE(std::signbit(*a.preis));
         }},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.datei);
        // `KORBLY_TEST_FIXTURES` is a string literal that is joined to "/" at compile time before
        // it becomes a `QString`.
        QFile datei(QStringLiteral(KORBLY_TEST_FIXTURES "/") + QString::fromLatin1(fall.datei));
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
        // Trimming drops whitespace at the file's ends, such as a final newline. A trailing space
        // is one of the texts the fast path declines further down.
        const QByteArray text = datei.readAll().trimmed();
        // The flag starts true, so the `EXPECT_FALSE` below proves that the reference actually
        // cleared it.
        bool fehlerhaftBaum = true;
        const auto baum = ueberBaum(text, fehlerhaftBaum);
        EXPECT_FALSE(fehlerhaftBaum);
        ASSERT_EQ(baum.size(), fall.artikel);
        fall.pruefe(baum[0]);
        const std::optional<QList<RavivavIvez>> schnell = leseArtikelListeSchnell(text);
        // The flag starts true here as well, so `leseArtikelListeAllgemein` must clear it for the
        // check below to pass.
        bool fehlerhaft = true;
        const auto allgemein = leseArtikelListeAllgemein(text, fehlerhaft);
        EXPECT_FALSE(fehlerhaft);
        // The three results are wrapped into optionals of one type so that a single loop can check
        // the combined reader, the fast path and the general reader.
        for (const auto& gelesen : {std::optional(leseArtikelListe(text, fehlerhaft)), schnell, std::optional(allgemein)}) {
            if (!gelesen)
                continue; // the fast path may decline
            // Each reader that answers must find the same number of articles, pass the same field
            // check and write the same bytes as the reference.
            ASSERT_EQ(gelesen->size(), fall.artikel);
            fall.pruefe(gelesen->at(0));
            EXPECT_EQ(KorblyPageState::alsJsonArray(*gelesen), KorblyPageState::alsJsonArray(baum));
        }
    }
}

// A list written by `alsJsonArray` must read back into articles that write exactly the same bytes
// again.
TEST(ArtikelListeLesen, ReadsBackWhatTheListWriterWrote)
{
    QList<RavivavIvez> liste;
    // The 50 articles vary the optional fields. `menge` is set only for odd `i` (for i = 3 it is
    // 0.3), and `einheit` is left out for multiples of 5.
    for (int i = 0; i < 50; ++i) {
        RavivavIvez a;
        a.id = QString::number(i);
        a.name = QStringLiteral("Artikel %1 – ü").arg(i);
        a.anzahl = i + 1;
        a.istErledigt = i % 3 == 0;
        if (i % 2)
            a.menge = i * 0.1;
        if (i % 5)
            a.einheit = static_cast<Mengeneinheit>(i % 14);
        liste.append(a);
    }
    const QByteArray text = KorblyPageState::alsJsonArray(liste);
    bool fehlerhaft = true;
    // A byte-for-byte equality here means that every field, number format and escape survived the
    // round trip.
    EXPECT_EQ(KorblyPageState::alsJsonArray(leseArtikelListe(text, fehlerhaft)), text);
    EXPECT_FALSE(fehlerhaft);
}

// The writer's own output must be taken by the fast path and must match the general reader, while
// every deviation must be declined.
TEST(ArtikelListeLesen, FastPathTakesOnlyTheWritersOwnTextAndAgreesWithTheGeneralReader)
{
    // Texts the writer produces: the fast path reads them, with the general reader's result.
    QList<RavivavIvez> liste;
    // The names cover the empty text, every short escape, non-ASCII letters and an emoji, control
    // characters including a NUL code unit, and U+2028.
    const QString namen[] = {QStringLiteral("Milch"), QStringLiteral(""), QStringLiteral("\"zitiert\" \\ / \b\f\n\r\t"),
                             QStringLiteral("Äpfel ß € 😀 ł"), QString(QChar(0)) + QStringLiteral("\x01\x1f"),
                             QStringLiteral("a\u2028b")};
    // The values include no value at all, zero, very small and very large magnitudes, and a
    // negative fraction. Each is tried with every name.
    const std::optional<double> zahlen[] = {std::nullopt, 0.0, 0.1, 1e-7, -2.5, 123456.789, 1e21, 9007199254740993.0, 5e-324};
    // Counts of every width the writer can give, the 64-bit ends included.
    const qint64 grosseAnzahlen[] = {199988888888888999LL, std::numeric_limits<qint64>::max(),
                                     std::numeric_limits<qint64>::min(), 1000000000000000LL};
    // The index runs over 6 names times 9 values, so 54 articles with ids "id-0" to "id-53" are
    // built.
    int i = 0;
    for (const QString& name : namen) {
        for (const auto& zahl : zahlen) {
            RavivavIvez a;
            a.id = QStringLiteral("id-%1").arg(i);
            a.name = name;
            a.menge = zahl;
            // `preis` is set only for odd `i`, so half the articles have no price field.
            a.preis = i % 2 ? zahl : std::nullopt;
            // A multiple of 7 takes precedence and gives -3. Otherwise a multiple of 11 picks from
            // `grosseAnzahlen`: i = 11 gives index 1 (the maximum), 22 gives index 2 (the
            // minimum), 33 gives index 3 and 44 gives index 0. All remaining articles count `i`.
            a.anzahl = i % 7 == 0 ? -3 : i % 11 == 0 ? grosseAnzahlen[(i / 11) % 4] : i;
            a.istErledigt = i % 3 == 0;
            // Translations hold two keys when i % 4 == 1, an empty map when i % 4 == 3, and are
            // absent otherwise.
            if (i % 4 == 1)
                a.nameTranslations = QMap<QString, QString>{{"pl", name + "x"}, {"en", QStringLiteral("Milk")}};
            else if (i % 4 == 3)
                a.nameTranslations = QMap<QString, QString>{}; // written as {}
            if (i % 5)
                a.einheit = static_cast<Mengeneinheit>(i % 14);
            if (i % 2)
                a.bemerkung = name;
            if (i % 3)
                a.kategorie = QStringLiteral("Milchprodukte");
            // `farbe` is missing on multiples of 6 and `fotoPath` on multiples of 4, so both forms
            // of each optional field are written.
            a.farbe = i % 6 ? std::optional<QString>(QStringLiteral("#FFD700")) : std::nullopt;
            a.fotoPath = i % 4 ? std::optional<QString>(QStringLiteral("/home/x/foto_1.jpg")) : std::nullopt;
            liste.append(a);
            ++i;
        }
    }
    const QByteArray text = KorblyPageState::alsJsonArray(liste);
    const auto schnell = leseArtikelListeSchnell(text);
    // An empty optional here would mean the fast path refused text that came from the writer
    // itself.
    ASSERT_TRUE(schnell) << "the fast path must take the writer's own text";
    bool fehlerhaft = true;
    const auto allgemein = leseArtikelListeAllgemein(text, fehlerhaft);
    EXPECT_FALSE(fehlerhaft);
    // Writing both results and comparing them covers every field, not only the two checked in the
    // loop below.
    EXPECT_EQ(KorblyPageState::alsJsonArray(*schnell), KorblyPageState::alsJsonArray(allgemein));
    // This equality shows that the fast path loses nothing the writer put in.
    EXPECT_EQ(KorblyPageState::alsJsonArray(*schnell), text);
    for (qsizetype k = 0; k < liste.size(); ++k) {
        // Numbers to the bit, texts to the code unit.
        EXPECT_EQ((*schnell)[k].menge, liste[k].menge) << k;
        EXPECT_EQ((*schnell)[k].name, liste[k].name) << k;
    }
    // An empty array is also writer-shaped text and must be taken by the fast path.
    EXPECT_TRUE(leseArtikelListeSchnell("[]"));

    // Anything else: the fast path declines and the general reader decides (same result, same flag).
    const QByteArray eins = KorblyPageState::alsJsonArray(QList<RavivavIvez>{liste[1]});
    // `eins` is `liste[1]` alone. With i = 1 its fields are the name "Milch", `menge` and `preis`
    // 0.0, count 1, not done, translations en and pl, unit 1, a note, a category, a colour and a
    // photo. Every search string in the replacements below is built from these values.
    QByteArray ungueltig = eins;
    // The name's value is replaced with raw bytes instead of an escape.
    ungueltig.replace("\"name\":\"Milch\"", "\"name\":\"\xC3\x28\"");
    QByteArray ueberlang = eins;
    ueberlang.replace("\"name\":\"Milch\"", "\"name\":\"\xC0\xAF\"");
    // Each variant departs from the writer's form in one way. They include extra whitespace, a
    // written fraction or leading zero, counts out of range, 0 for a bool, swapped keys, a
    // repeated translation key, an out-of-range unit, an overflowing number, an extra key, a lone
    // surrogate escape, an unknown escape, raw bytes, trailing text and a missing end.
    const QByteArray andere[] = {
        "[ " + eins.mid(1),
        QByteArray(eins).replace("\"anzahl\":1", "\"anzahl\":1.0"),
        QByteArray(eins).replace("\"anzahl\":1", "\"anzahl\":01"),
        QByteArray(eins).replace("\"anzahl\":1", "\"anzahl\":9223372036854775808"),
        QByteArray(eins).replace("\"anzahl\":1", "\"anzahl\":-9223372036854775809"),
        QByteArray(eins).replace("\"istErledigt\":false", "\"istErledigt\":0"),
        QByteArray(eins).replace("\"id\":\"id-1\",\"name\":\"Milch\"", "\"name\":\"Milch\",\"id\":\"id-1\""),
        QByteArray(eins).replace("\"nameTranslations\":{", "\"nameTranslations\":{\"pl\":\"a\",\"pl\":\"b\","),
        QByteArray(eins).replace(R"("nameTranslations":{"en":"Milk","pl":"Milchx"})", R"("nameTranslations":{ })"),
        QByteArray(eins).replace("\"einheit\":1", "\"einheit\":14"),
        QByteArray(eins).replace("\"menge\":0.0", "\"menge\":1e400"),
        QByteArray(eins).replace("\"fotoPath\":", "\"extra\":1,\"fotoPath\":"),
        QByteArray(eins).replace("\"name\":\"Milch\"", "\"name\":\"\\ud800\""),
        QByteArray(eins).replace("\"name\":\"Milch\"", "\"name\":\"\\x\""),
        ungueltig,
        ueberlang,
        eins + " ",
        eins.left(eins.size() - 1),
    };
    for (const QByteArray& t : andere) {
        // A replacement whose search text is missing would leave `eins` unchanged. This assertion
        // names that variant instead of letting it pass as writer text.
        ASSERT_NE(t, eins) << "the variant must differ: " << t.toStdString();
        // The fast path must refuse every variant.
        EXPECT_FALSE(leseArtikelListeSchnell(t)) << t.toStdString();
        bool f1 = false, f2 = false;
        // When the fast path refuses, the combined reader must give the same articles and the same
        // flag as the general reader.
        EXPECT_EQ(KorblyPageState::alsJsonArray(leseArtikelListe(t, f1)),
                  KorblyPageState::alsJsonArray(leseArtikelListeAllgemein(t, f2)));
        EXPECT_EQ(f1, f2) << t.toStdString();
    }
}
