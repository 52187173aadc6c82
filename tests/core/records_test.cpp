// The records and their JSON forms: writers (key order, nulls), readers (defaults, failures), the
// display texts of an article, the photo rule, date texts and the default data.
#include "core/models/datum.h"
#include "core/models/json.h"
#include "core/models/kategorie.h"
#include "core/models/korbly_item.h"
#include "core/models/notiz.h"
#include "core/models/notizbuch.h"
#include "core/models/standard_daten.h"
#include "core/models/supermarkt.h"
#include "core/models/zeilen_menge.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

#include <cstdlib>
#include <ctime>
#include <functional>

// gtest picks up this overload to print QString values in quotes in failure messages.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace korbly;

namespace {

Json parse(const char* text)
{
    // A text that does not parse fails the current test and names the text, but the helper still
    // returns a default Json so the caller's checks run and fail on their own.
    auto j = parseJson(QByteArray(text));
    EXPECT_TRUE(j) << text;
    return j.value_or(Json());
}

QString dump(const Json& j)
{
    // The compact form, with no spaces, is what every writer test below compares against.
    return dumpJson(j);
}

// ---------------------------------------------------------------------------------------------
// Writers: exact text of the compact JSON form, for a record with every field and one with none.

TEST(RecordWriters, ArticleWritesAllTwelveKeysInOrderWithNulls)
{
    // The keys are given out of order, and only two of them. The output still follows the fixed
    // order, with null for each optional field, 1 for anzahl and false for istErledigt.
    const auto nurName = RavivavIvez::fromJson(parse(R"({"name":"Milch","id":"a1"})"));
    ASSERT_TRUE(nurName);
    EXPECT_EQ(dump(nurName->toJson()),
              R"({"id":"a1","name":"Milch","nameTranslations":null,"bemerkung":null,"anzahl":1,)"
              R"("istErledigt":false,"kategorie":null,"menge":null,"einheit":null,"preis":null,"farbe":null,)"
              R"("fotoPath":null})");

    RavivavIvez voll;
    voll.id = "b2";
    voll.name = "Butter";
    voll.nameTranslations = QMap<QString, QString>{{"en", "butter"}, {"pl", QString::fromUtf8("masło")}};
    voll.bemerkung = "irische";
    voll.anzahl = 3;
    voll.istErledigt = true;
    voll.kategorie = "Milchprodukte";
    // 250.0 is written as "250.0", keeping a floating-point form even for a whole number.
    voll.menge = 250.0;
    // The unit is written as its number, and gramm appears as 1 in the expected text.
    voll.einheit = Mengeneinheit::gramm;
    voll.preis = 1.99;
    voll.farbe = "#FF0000";
    voll.fotoPath = "/home/u/Documents/foto_1712345678901.jpg";
    EXPECT_EQ(dump(voll.toJson()),
              QString::fromUtf8(
                  R"({"id":"b2","name":"Butter","nameTranslations":{"en":"butter","pl":"masło"},)"
                  R"("bemerkung":"irische","anzahl":3,"istErledigt":true,"kategorie":"Milchprodukte",)"
                  R"("menge":250.0,"einheit":1,"preis":1.99,"farbe":"#FF0000",)"
                  R"("fotoPath":"/home/u/Documents/foto_1712345678901.jpg"})"));
}

TEST(RecordWriters, CategorySupermarketNoteAndNotebookKeyOrder)
{
    // Brace order of Kategorie: id, name, produkte, produkteTranslations, nameTranslations,
    // iconCodePoint.
    Kategorie leer{"k1", "Obst", {}, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(dump(leer.toJson()),
              R"({"id":"k1","name":"Obst","produkte":[],"produkteTranslations":null,"nameTranslations":null,)"
              R"("iconCodePoint":null})");

    Kategorie voll{"k2",
                   "Milchprodukte",
                   {"Milch", "Kaese"},
                   QMap<QString, QStringList>{{"en", {"milk", "cheese"}}},
                   QMap<QString, QString>{{"en", "Dairy"}},
                   0xe3a5};
    EXPECT_EQ(dump(voll.toJson()),
              R"({"id":"k2","name":"Milchprodukte","produkte":["Milch","Kaese"],)"
              R"("produkteTranslations":{"en":["milk","cheese"]},"nameTranslations":{"en":"Dairy"},)"
              R"("iconCodePoint":58277})");

    // A supermarket read without its two orders writes them back as empty arrays.
    const auto s = Supermarkt::fromJson(parse(R"({"farbe":"#E31837","name":"Aldi","id":"s1"})"));
    ASSERT_TRUE(s);
    EXPECT_EQ(dump(s->toJson()),
              R"({"id":"s1","name":"Aldi","farbe":"#E31837","kategorieReihenfolge":[],"artikelReihenfolge":[]})");

    // A QDateTime without a zone is written as local time with three millisecond digits and no
    // zone suffix.
    const QDateTime t(QDate(2024, 3, 5), QTime(17, 4, 9, 123));
    Notiz n{"n1", "2 mal Milch", t, true};
    EXPECT_EQ(dump(n.toJson()), R"({"id":"n1","text":"2 mal Milch","erstelltAm":"2024-03-05T17:04:09.123","istVerteilt":true})");

    Notizbuch b;
    // An empty id is written as "", not as null.
    b.id = "";
    b.name = "Standard";
    b.notizen = {n};
    b.erstelltAm = t;
    b.geaendertAm = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 0));
    EXPECT_EQ(b.toJsonString(),
              R"({"id":"","name":"Standard","notizen":[{"id":"n1","text":"2 mal Milch",)"
              R"("erstelltAm":"2024-03-05T17:04:09.123","istVerteilt":true}],)"
              R"("erstelltAm":"2024-03-05T17:04:09.123","geaendertAm":"2024-12-31T23:59:59.000"})");
}

// ---------------------------------------------------------------------------------------------
// Round trips: write, read back, write again gives the same text; fields survive.

TEST(RecordRoundTrips, EveryRecordSurvivesWriteAndRead)
{
    RavivavIvez a;
    a.id = "a";
    // Markup characters, an ampersand and quotes must survive the JSON escaping unchanged.
    a.name = QString::fromUtf8("Käse <b>& \"Gouda\"");
    a.nameTranslations = QMap<QString, QString>{{"nl", "kaas"}};
    a.anzahl = 999;
    a.istErledigt = true;
    // A negative fraction and a price of 1e12 must come back as exactly the same doubles.
    a.menge = -0.25;
    a.einheit = Mengeneinheit::kasten;
    a.preis = 1e12;
    a.fotoPath = "x";
    const auto a2 = RavivavIvez::fromJson(*parseJson(dump(a.toJson())));
    ASSERT_TRUE(a2);
    EXPECT_EQ(a2->name, a.name);
    EXPECT_EQ(a2->anzahl, 999);
    EXPECT_TRUE(a2->istErledigt);
    EXPECT_EQ(a2->menge, -0.25);
    EXPECT_EQ(a2->einheit, Mengeneinheit::kasten);
    EXPECT_EQ(a2->preis, 1e12);
    // Writing the read record again must give the same text as the first write.
    EXPECT_EQ(dump(a2->toJson()), dump(a.toJson()));

    // The empty "en" list must survive as an empty list, distinct from a missing language.
    Kategorie k{"k", "Snacks", {"Chips", "Nuesse"}, QMap<QString, QStringList>{{"pl", {"chipsy"}}, {"en", {}}},
                QMap<QString, QString>{{"cs", QString::fromUtf8("Svačiny")}}, 0};
    const auto k2 = Kategorie::fromJson(*parseJson(dump(k.toJson())));
    ASSERT_TRUE(k2);
    EXPECT_EQ(k2->produkte, k.produkte);
    EXPECT_EQ(k2->produkteTranslations, k.produkteTranslations);
    EXPECT_EQ(k2->nameTranslations, k.nameTranslations);
    EXPECT_EQ(k2->iconCodePoint, 0); // zero is an icon, not "none"
    EXPECT_EQ(dump(k2->toJson()), dump(k.toJson()));

    Supermarkt s{"s", "Lidl", "#00529B", {"Snacks", "Obst & Gemuese"}, {"a", "b", "c"}};
    const auto s2 = Supermarkt::fromJson(*parseJson(dump(s.toJson())));
    ASSERT_TRUE(s2);
    EXPECT_EQ(s2->kategorieReihenfolge, s.kategorieReihenfolge);
    EXPECT_EQ(s2->artikelReihenfolge, s.artikelReihenfolge);
    EXPECT_EQ(dump(s2->toJson()), dump(s.toJson()));

    Notizbuch b;
    b.id = "b";
    b.name = "Woche";
    b.erstelltAm = QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5, 6));
    b.geaendertAm = QDateTime(QDate(2024, 7, 8), QTime(9, 10, 11, 999));
    // One note falls on a leap day, and the other has a newline in its text and a time of 1 ms
    // past midnight.
    b.notizen = {Notiz{"n1", "drei mal Milch", QDateTime(QDate(2024, 2, 29), QTime(12, 0)), false},
                 Notiz{"n2", "2 mal 500 g Butter\nBrot", QDateTime(QDate(2024, 3, 1), QTime(0, 0, 0, 1)), true}};
    // This round trip goes through the JSON text form rather than a Json value.
    const auto b2 = Notizbuch::fromJsonString(b.toJsonString());
    ASSERT_TRUE(b2);
    EXPECT_EQ(b2->erstelltAm, b.erstelltAm);
    EXPECT_EQ(b2->geaendertAm, b.geaendertAm);
    ASSERT_EQ(b2->notizen.size(), 2);
    EXPECT_EQ(b2->notizen[1].text, b.notizen[1].text);
    EXPECT_EQ(b2->notizen[1].erstelltAm, b.notizen[1].erstelltAm);
    EXPECT_TRUE(b2->notizen[1].istVerteilt);
    EXPECT_EQ(b2->toJsonString(), b.toJsonString());
}

TEST(RecordRoundTrips, NoteMadeWithoutADateIsStillReadable)
{
    Notiz n;
    n.id = "n";
    n.text = "Brot";
    const auto gelesen = Notiz::fromJson(n.toJson());
    ASSERT_TRUE(gelesen);
    // The dates are compared as written text, so whatever erstelltAm a default Notiz holds must
    // come back in the same written form.
    EXPECT_EQ(datumText(gelesen->erstelltAm), datumText(n.erstelltAm));
}

// ---------------------------------------------------------------------------------------------
// Readers: defaults for missing or null optional keys, extra keys ignored, numbers as read.

TEST(RecordReaders, MissingOrNullOptionalKeysGiveDefaults)
{
    // Leaving a key out and giving it as null must lead to the same defaults.
    for (const char* text : {R"({"id":"a1","name":"Milch"})",
                             R"({"id":"a1","name":"Milch","nameTranslations":null,"bemerkung":null,"anzahl":null,)"
                             R"("istErledigt":null,"kategorie":null,"menge":null,"einheit":null,"preis":null,)"
                             R"("farbe":null,"fotoPath":null})"}) {
        SCOPED_TRACE(text);
        const auto a = RavivavIvez::fromJson(parse(text));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->name, "Milch");
        // anzahl falls back to 1 even when given as null.
        EXPECT_EQ(a->anzahl, 1);
        EXPECT_FALSE(a->istErledigt);
        EXPECT_FALSE(a->nameTranslations || a->bemerkung || a->kategorie || a->menge || a->einheit || a->preis
                     || a->farbe || a->fotoPath);
    }

    // Missing produkte gives an empty list instead of a failure, and null produkteTranslations
    // gives none.
    const auto k = Kategorie::fromJson(parse(R"({"id":"k","name":"Obst","produkteTranslations":null})"));
    ASSERT_TRUE(k);
    EXPECT_TRUE(k->produkte.isEmpty());
    // An iconCodePoint of zero counts as present, so this only holds when no icon was read at all.
    EXPECT_FALSE(k->produkteTranslations || k->nameTranslations || k->iconCodePoint);

    const auto n = Notiz::fromJson(parse(R"({"id":"n","text":"Brot","erstelltAm":"2024-03-05T17:04:09.123"})"));
    ASSERT_TRUE(n);
    EXPECT_FALSE(n->istVerteilt);

    // A notebook without dates gets the current time, so both times must lie between the readings
    // taken before and after.
    const QDateTime vorher = QDateTime::currentDateTime();
    const auto b = Notizbuch::fromJson(parse(R"({"id":"b","name":"Leer"})"));
    const QDateTime nachher = QDateTime::currentDateTime();
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->notizen.isEmpty());
    for (const QDateTime& t : {b->erstelltAm, b->geaendertAm}) {
        EXPECT_LE(vorher, t);
        EXPECT_LE(t, nachher);
    }
}

TEST(RecordReaders, ExtraKeysAreIgnoredAndNumbersKeepTheirValue)
{
    // Whole numbers are accepted for the double fields menge and preis, while the unknown keys
    // "neu" and "zusatz" do not stop the read.
    const auto a = RavivavIvez::fromJson(parse(
        R"({"id":"a","name":"Mehl","menge":500,"preis":-3,"anzahl":0,"neu":{"x":[1,2]},"einheit":1,"zusatz":null})"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->menge, 500.0);
    EXPECT_EQ(a->preis, -3.0);
    EXPECT_EQ(a->anzahl, 0); // only the list's buttons keep the count at 1 or more
    // Written back as floating-point numbers, and without the unknown keys.
    const Json j = a->toJson();
    // A menge that was read as the integer 500 is written back as 500.0.
    EXPECT_TRUE(j["menge"].is_number_float());
    EXPECT_EQ(dump(j["menge"]), "500.0");
    // Exactly the twelve known keys are written, never more.
    EXPECT_EQ(j.size(), 12u);
    EXPECT_FALSE(j.contains("neu"));

    // Each of the other records also ignores a key it does not know.
    EXPECT_TRUE(Supermarkt::fromJson(parse(R"({"id":"s","name":"Rewe","farbe":"#E2000A","logo":1})")));
    EXPECT_TRUE(Notiz::fromJson(parse(R"({"id":"n","text":"t","erstelltAm":"2024-01-01T00:00:00.000","x":1})")));
    EXPECT_TRUE(Kategorie::fromJson(parse(R"({"id":"k","name":"n","farbe":5})")));
}

// Every kind of failure, for every record: the reader gives none and names a reason.
struct LeseFehler
{
    // Names the case in the trace of a failed check.
    const char* was;
    // Wraps a reader so that the table can mix record types. It reports only whether a record came
    // back, and the reason goes into the given text.
    std::function<bool(const Json&, QString*)> lies;
    const char* json;
};

// Each wrapper drops the record and keeps only whether the read succeeded.
bool liesArtikel(const Json& j, QString* f) { return RavivavIvez::fromJson(j, f).has_value(); }
bool liesKategorie(const Json& j, QString* f) { return Kategorie::fromJson(j, f).has_value(); }
bool liesSupermarkt(const Json& j, QString* f) { return Supermarkt::fromJson(j, f).has_value(); }
bool liesNotiz(const Json& j, QString* f) { return Notiz::fromJson(j, f).has_value(); }
bool liesNotizbuch(const Json& j, QString* f) { return Notizbuch::fromJson(j, f).has_value(); }

TEST(RecordReaders, BrokenRecordsAreUnreadable)
{
    // Note that anzahl rejects 2.5 while menge accepts integers, and that einheit 14 and -1 fall
    // outside the fourteen units listed in the MengeString table. One bad note makes the whole
    // notebook unreadable.
    const LeseFehler faelle[] = {
        {"article is an array", liesArtikel, R"([{"id":"a","name":"n"}])"},
        {"article without id", liesArtikel, R"({"name":"n"})"},
        {"article with null id", liesArtikel, R"({"id":null,"name":"n"})"},
        {"article without name", liesArtikel, R"({"id":"a"})"},
        {"article id a number", liesArtikel, R"({"id":7,"name":"n"})"},
        {"article name a number", liesArtikel, R"({"id":"a","name":1})"},
        {"nameTranslations an array", liesArtikel, R"({"id":"a","name":"n","nameTranslations":["x"]})"},
        {"nameTranslations value a number", liesArtikel, R"({"id":"a","name":"n","nameTranslations":{"en":1}})"},
        {"bemerkung a number", liesArtikel, R"({"id":"a","name":"n","bemerkung":5})"},
        {"anzahl a fraction", liesArtikel, R"({"id":"a","name":"n","anzahl":2.5})"},
        {"anzahl a text", liesArtikel, R"({"id":"a","name":"n","anzahl":"3"})"},
        {"istErledigt a number", liesArtikel, R"({"id":"a","name":"n","istErledigt":1})"},
        {"istErledigt a text", liesArtikel, R"({"id":"a","name":"n","istErledigt":"true"})"},
        {"kategorie an object", liesArtikel, R"({"id":"a","name":"n","kategorie":{}})"},
        {"menge a text", liesArtikel, R"({"id":"a","name":"n","menge":"500"})"},
        {"menge a boolean", liesArtikel, R"({"id":"a","name":"n","menge":true})"},
        {"einheit a text", liesArtikel, R"({"id":"a","name":"n","einheit":"gramm"})"},
        {"einheit a fraction", liesArtikel, R"({"id":"a","name":"n","einheit":1.5})"},
        {"einheit 14", liesArtikel, R"({"id":"a","name":"n","einheit":14})"},
        {"einheit -1", liesArtikel, R"({"id":"a","name":"n","einheit":-1})"},
        {"preis a text", liesArtikel, R"({"id":"a","name":"n","preis":"1,99"})"},
        {"farbe a number", liesArtikel, R"({"id":"a","name":"n","farbe":16711680})"},
        {"fotoPath a boolean", liesArtikel, R"({"id":"a","name":"n","fotoPath":false})"},

        {"category without id", liesKategorie, R"({"name":"n"})"},
        {"category without name", liesKategorie, R"({"id":"k"})"},
        {"produkte a text", liesKategorie, R"({"id":"k","name":"n","produkte":"Milch"})"},
        {"produkte holding a number", liesKategorie, R"({"id":"k","name":"n","produkte":["Milch",3]})"},
        {"produkteTranslations an array", liesKategorie, R"({"id":"k","name":"n","produkteTranslations":[]})"},
        {"produkteTranslations value a text", liesKategorie,
         R"({"id":"k","name":"n","produkteTranslations":{"en":"milk"}})"},
        {"produkteTranslations list holding null", liesKategorie,
         R"({"id":"k","name":"n","produkteTranslations":{"en":["milk",null]}})"},
        {"category nameTranslations a text", liesKategorie, R"({"id":"k","name":"n","nameTranslations":"x"})"},
        {"iconCodePoint a text", liesKategorie, R"({"id":"k","name":"n","iconCodePoint":"e3a5"})"},
        {"iconCodePoint a fraction", liesKategorie, R"({"id":"k","name":"n","iconCodePoint":1.5})"},

        {"supermarket without farbe", liesSupermarkt, R"({"id":"s","name":"n"})"},
        {"supermarket farbe a number", liesSupermarkt, R"({"id":"s","name":"n","farbe":1})"},
        {"supermarket without id", liesSupermarkt, R"({"name":"n","farbe":"#000000"})"},
        {"kategorieReihenfolge a text", liesSupermarkt,
         R"({"id":"s","name":"n","farbe":"#000000","kategorieReihenfolge":"Obst"})"},
        {"artikelReihenfolge holding a number", liesSupermarkt,
         R"({"id":"s","name":"n","farbe":"#000000","artikelReihenfolge":[1]})"},

        {"note without text", liesNotiz, R"({"id":"n","erstelltAm":"2024-01-01T00:00:00.000"})"},
        {"note without date", liesNotiz, R"({"id":"n","text":"t"})"},
        {"note date a number", liesNotiz, R"({"id":"n","text":"t","erstelltAm":1709654649123})"},
        {"note date not a date", liesNotiz, R"({"id":"n","text":"t","erstelltAm":"gestern"})"},
        {"note date German style", liesNotiz, R"({"id":"n","text":"t","erstelltAm":"05.03.2024 17:04"})"},
        {"istVerteilt a text", liesNotiz,
         R"({"id":"n","text":"t","erstelltAm":"2024-01-01T00:00:00.000","istVerteilt":"ja"})"},

        {"notebook without name", liesNotizbuch, R"({"id":"b"})"},
        {"notebook id a number", liesNotizbuch, R"({"id":0,"name":"n"})"},
        {"notizen an object", liesNotizbuch, R"({"id":"b","name":"n","notizen":{}})"},
        {"notizen holding a text", liesNotizbuch, R"({"id":"b","name":"n","notizen":["Milch"]})"},
        {"a note with a non-ISO date", liesNotizbuch,
         R"({"id":"b","name":"n","notizen":[{"id":"n1","text":"ok","erstelltAm":"2024-01-01T08:00:00.000"},)"
         R"({"id":"n2","text":"kaputt","erstelltAm":"1. Januar"}]})"},
        {"notebook erstelltAm not a date", liesNotizbuch, R"({"id":"b","name":"n","erstelltAm":"bald"})"},
        {"notebook geaendertAm a number", liesNotizbuch, R"({"id":"b","name":"n","geaendertAm":0})"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.was);
        QString fehler;
        // Every case must fail and also leave a reason that is not empty.
        EXPECT_FALSE(fall.lies(parse(fall.json), &fehler));
        EXPECT_FALSE(fehler.isEmpty());
    }
}

TEST(RecordReaders, NotebookFromJsonTextNeedsOneObject)
{
    EXPECT_TRUE(Notizbuch::fromJsonString(R"({"id":"b","name":"n"})"));
    // The text must parse to a single object. An empty text, prose, a truncated object, an array
    // or a bare null are all refused.
    for (const char* text : {"", "kein json", R"({"id":"b","name":"n")", R"([{"id":"b","name":"n"}])", "null"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Notizbuch::fromJsonString(QString::fromUtf8(text)));
    }
}

// ---------------------------------------------------------------------------------------------
// Date texts.

TEST(DatumTexte, WrittenWithThreeMillisecondDigits)
{
    // The parts are zero-padded: the year 999 gets four digits, 0 ms becomes ".000" and 5 ms
    // becomes ".005".
    EXPECT_EQ(datumText(QDateTime(QDate(2024, 3, 5), QTime(17, 4, 9, 123))), "2024-03-05T17:04:09.123");
    EXPECT_EQ(datumText(QDateTime(QDate(2024, 3, 5), QTime(7, 4, 9, 0))), "2024-03-05T07:04:09.000");
    EXPECT_EQ(datumText(QDateTime(QDate(999, 1, 2), QTime(0, 0, 0, 5))), "0999-01-02T00:00:00.005");
    // A time given in another zone is written as the local time of the same moment.
    const QDateTime utc(QDate(2024, 3, 5), QTime(12, 0), QTimeZone::utc());
    // Only the two texts are compared, so the check holds whatever the local zone of the machine
    // is.
    EXPECT_EQ(datumText(utc), datumText(utc.toLocalTime()));
}

TEST(DatumTexte, ReadWithAndWithoutZone)
{
    const QDate tag(2024, 3, 5);
    struct Fall
    {
        const char* text;
        QDateTime erwartet;
    };
    // Digits after the third are dropped, so ".123456" gives 123 ms, while ".5" means 500 ms. A
    // space may stand for the T, and a date alone means midnight.
    const Fall faelle[] = {
        {"2024-03-05T17:04:09.123", QDateTime(tag, QTime(17, 4, 9, 123))},
        {"2024-03-05T17:04:09.123456", QDateTime(tag, QTime(17, 4, 9, 123))},
        {"2024-03-05T17:04:09", QDateTime(tag, QTime(17, 4, 9))},
        {"2024-03-05 17:04", QDateTime(tag, QTime(17, 4))},
        {"2024-03-05", QDateTime(tag, QTime(0, 0))},
        {"2024-03-05T17:04:09.5", QDateTime(tag, QTime(17, 4, 9, 500))},
        {"2024-03-05T17:04:09.123Z", QDateTime(tag, QTime(17, 4, 9, 123), QTimeZone::utc())},
        {"2024-03-05T17:04:09+01:00", QDateTime(tag, QTime(16, 4, 9), QTimeZone::utc())},
        {"2024-03-05T17:04:09.000-0230", QDateTime(tag, QTime(19, 34, 9), QTimeZone::utc())},
        // Offsets beyond the ±14 h of real zones, up to what the format allows.
        {"2024-03-05T17:04:09+23:59", QDateTime(tag.addDays(-1), QTime(17, 5, 9), QTimeZone::utc())},
        {"2024-03-05T02:03-20:00", QDateTime(tag, QTime(22, 3), QTimeZone::utc())},
    };
    // Example: 17:04:09 at +01:00 is 16:04:09 UTC. At +23:59 the moment falls on the previous day
    // at 17:05:09 UTC, and 02:03 at −20:00 is 22:03 UTC on the same day.
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.text);
        const auto t = datumAusText(QString::fromLatin1(fall.text));
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->isValid());
        EXPECT_EQ(t->toMSecsSinceEpoch(), fall.erwartet.toMSecsSinceEpoch());
        // Whatever zone the text names, the result is given as local time.
        EXPECT_EQ(t->timeSpec(), Qt::LocalTime);
    }

    // Refused: an impossible month, day, hour or minute, the German date order, an offset of 25
    // hours, and trailing words.
    for (const char* text : {"", "gestern", "2024-13-01", "2024-02-30", "2024-03-05T25:00", "2024-03-05T17:60",
                             "05.03.2024", "2024-03-05T17:04:09+25:00", "2024-03-05T17:04:09 Uhr"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(datumAusText(QString::fromLatin1(text)));
    }
    // Digits are ASCII digits; other scripts' digits are no ISO date.
    EXPECT_FALSE(datumAusText(QString::fromUtf8("2024-03-05T\u0661\u0667:04:09")));
    EXPECT_FALSE(datumAusText(QString::fromUtf8("\u0662\u0660\u0662\u0664-03-05")));
}

// Runs a check with the process in a given local time zone, then restores the previous one.
class MitZeitzone
{
public:
    // Both the old value and whether TZ was set at all are saved, so that an unset TZ is restored
    // as unset rather than as empty.
    explicit MitZeitzone(const char* zone)
        : _alt(qgetenv("TZ")), _hatteAlt(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // tzset makes the C library's local-time functions read the new TZ.
        tzset();
    }
    ~MitZeitzone()
    {
        if (_hatteAlt)
            qputenv("TZ", _alt);
        else
            qunsetenv("TZ");
        // tzset is called again so that later tests see the restored zone.
        tzset();
    }

private:
    // Holds the old TZ value, which is only used when one was set.
    QByteArray _alt;
    // Tells an unset TZ apart from an empty one.
    bool _hatteAlt;
};

TEST(DatumTexte, LocalTimeSkippedBySummerTimeStillMakesAReadableNotebook)
{
    MitZeitzone berlin("Europe/Berlin");
    // 02:30 lies in the hour skipped on the summer-time switch day, so a valid result there means
    // no Berlin rules are in effect, and the test skips.
    if (QDateTime(QDate(2024, 3, 31), QTime(2, 30)).isValid())
        GTEST_SKIP() << "no time-zone data for Europe/Berlin";

    const auto t = datumAusText("2024-03-31T02:30:00.000");
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->isValid());
    // A local time inside the skipped hour is read as a valid moment and written as one hour
    // later.
    EXPECT_EQ(datumText(*t), "2024-03-31T03:30:00.000");

    // The notebook's own date of 02:15 also lies in the skipped hour.
    const auto b = Notizbuch::fromJson(parse(R"({"id":"b","name":"n","erstelltAm":"2024-03-31T02:15:00.000",)"
                                             R"("notizen":[{"id":"n","text":"t","erstelltAm":"2024-03-31T02:30:00.000"}]})"));
    ASSERT_TRUE(b);
    // Written and read again, the notebook stays readable.
    EXPECT_TRUE(Notizbuch::fromJsonString(b->toJsonString()));
}

TEST(DatumTexte, NotebookWithAnOffsetBeyondFourteenHoursStaysReadable)
{
    // A stored notebook list whose note was dated with an offset of −20:00, read where summer time
    // applies: it is read, written back with a valid date, and read again as the same moment.
    MitZeitzone berlin("Europe/Berlin");
    // The fixture file comes from the directory named by KORBLY_TEST_FIXTURES.
    QFile datei(QStringLiteral(KORBLY_TEST_FIXTURES "/notizbuch-offset-beyond-14h-Europe-Berlin.json"));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const auto liste = parseJson(datei.readAll());
    ASSERT_TRUE(liste && liste->is_array() && liste->size() == 1);
    const auto b = Notizbuch::fromJson(liste->front());
    ASSERT_TRUE(b);
    ASSERT_EQ(b->notizen.size(), 1);
    // 22:03 UTC is the moment the note's date stands for. In Berlin summer time, at UTC+2, that is
    // 00:03 local time on the next day.
    const QDateTime erwartet(QDate(2024, 3, 31), QTime(22, 3), QTimeZone::utc());
    EXPECT_EQ(b->notizen[0].erstelltAm.toMSecsSinceEpoch(), erwartet.toMSecsSinceEpoch());

    const QString geschrieben = b->toJsonString();
    // An empty erstelltAm text would show a date the writer could not express.
    EXPECT_FALSE(geschrieben.contains(QStringLiteral("\"erstelltAm\":\"\""))) << geschrieben.toStdString();
    const auto wieder = Notizbuch::fromJsonString(geschrieben);
    ASSERT_TRUE(wieder) << geschrieben.toStdString();
    ASSERT_EQ(wieder->notizen.size(), 1);
    EXPECT_EQ(wieder->notizen[0].erstelltAm.toMSecsSinceEpoch(), erwartet.toMSecsSinceEpoch());
}

// ---------------------------------------------------------------------------------------------
// Display texts of an article.

TEST(ArtikelTexte, MengeString)
{
    struct Fall
    {
        std::optional<double> menge;
        std::optional<Mengeneinheit> einheit;
        const char* erwartet;
    };
    using E = Mengeneinheit;
    // Zero or a missing amount with a unit shows 1, while zero without a unit shows "1.0" and a
    // missing amount without a unit shows nothing. Whole-number units cut toward zero, so 2.9 and
    // −2.9 give 2 and −2. kg and ℔ keep two decimals and L keeps one, so 2.4375 gives "2.44 kg"
    // and "2.4 L". Even 1e20 is printed without an exponent.
    const Fall faelle[] = {
        {std::nullopt, std::nullopt, ""},
        {2.5, std::nullopt, "2.5"},
        {0.0, std::nullopt, "1.0"},
        {3.0, std::nullopt, "3.0"},
        {1.5, E::pfund, "1.50 \u2114"},
        {0.0, E::stueck, "1 Stk"},
        {250.0, E::gramm, "250 g"},
        {1.0, E::liter, "1.0 L"},
        {0.5, E::liter, "0.5 L"},
        {1.5, E::kilogramm, "1.50 kg"},
        {2.9, E::stueck, "2 Stk"},
        {-2.9, E::stueck, "-2 Stk"},
        {std::nullopt, E::gramm, "1 g"},
        {1e20, E::milliliter, "100000000000000000000 ml"},
        // Every unit's label and number of decimals, with one amount.
        {2.4375, E::stueck, "2 Stk"},
        {2.4375, E::gramm, "2 g"},
        {2.4375, E::kilogramm, "2.44 kg"},
        {2.4375, E::pfund, "2.44 \u2114"},
        {2.4375, E::liter, "2.4 L"},
        {2.4375, E::milliliter, "2 ml"},
        {2.4375, E::paar, "2 Paar"},
        {2.4375, E::bund, "2 Bund"},
        {2.4375, E::dutzend, "2 Dtz"},
        {2.4375, E::netz, "2 Netz"},
        {2.4375, E::schale, "2 Schale"},
        {2.4375, E::packung, "2 Pkg"},
        {2.4375, E::kiste, "2 Kiste"},
        {2.4375, E::kasten, "2 Kasten"},
    };
    for (const auto& fall : faelle) {
        RavivavIvez a;
        a.menge = fall.menge;
        a.einheit = fall.einheit;
        // −99 marks a missing amount and −1 a missing unit in the trace, while position gives a
        // unit's index.
        SCOPED_TRACE(testing::Message() << fall.menge.value_or(-99) << " / "
                                        << (fall.einheit ? position(*fall.einheit) : -1));
        EXPECT_EQ(a.mengeString(), QString::fromUtf8(fall.erwartet));
        // einheitString is the unit's short label, or empty when there is no unit.
        EXPECT_EQ(a.einheitString(), fall.einheit ? kurzbezeichnung(*fall.einheit) : QString());
    }
}

TEST(ArtikelTexte, PreisString)
{
    // Prices always show two decimals and the euro sign: 0.999 rounds up to "1.00 €", and zero
    // shows "0.00 €" rather than nothing.
    const std::pair<std::optional<double>, const char*> faelle[] = {
        {std::nullopt, ""},       {0.0, "0.00 €"},        {1.99, "1.99 €"},  {2.5, "2.50 €"},
        {1234.5, "1234.50 €"},    {0.999, "1.00 €"},      {-0.5, "-0.50 €"}, {3.0, "3.00 €"},
    };
    for (const auto& [preis, erwartet] : faelle) {
        RavivavIvez a;
        a.preis = preis;
        EXPECT_EQ(a.preisString(), QString::fromUtf8(erwartet)) << preis.value_or(-99);
    }
}

// What an open row (and the printed list) shows of count, amount and unit: the amount with its
// unit wins, a unit alone is shown without a number, and the price never mixes in.
TEST(ArtikelTexte, ZeilenMengeShowsTheAmountElseTheUnitAlone)
{
    struct Fall
    {
        const char* was;
        qint64 anzahl;
        std::optional<double> menge;
        std::optional<Mengeneinheit> einheit;
        std::optional<double> preis;
        const char* titel;
        const char* menge_;
    };
    using E = Mengeneinheit;
    // A unit alone shows just its label. The price never appears, even beside a unit.
    const Fall faelle[] = {
        {"no amount, no unit", 1, std::nullopt, std::nullopt, std::nullopt, "1 x Milch", ""},
        {"amount without unit", 1, 2.5, std::nullopt, std::nullopt, "1 x Milch", "2.5"},
        {"amount 0 without unit", 1, 0.0, std::nullopt, std::nullopt, "1 x Milch", "1.0"},
        {"amount with unit", 1, 1.5, E::kilogramm, std::nullopt, "1 x Milch", "1.50 kg"},
        {"whole-number unit", 1, 250.0, E::gramm, std::nullopt, "1 x Milch", "250 g"},
        {"unit without amount", 1, std::nullopt, E::liter, std::nullopt, "1 x Milch", "L"},
        {"count above one, no amount", 3, std::nullopt, std::nullopt, std::nullopt, "3 x Milch", ""},
        {"count above one with amount and unit", 12, 0.5, E::liter, std::nullopt, "12 x Milch", "0.5 L"},
        {"price only", 2, std::nullopt, std::nullopt, 1.99, "2 x Milch", ""},
        {"price beside a unit", 1, std::nullopt, E::packung, 3.0, "1 x Milch", "Pkg"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        RavivavIvez a;
        // The name set here differs from the one passed to zeilenMenge, and the title must use the
        // one passed in.
        a.name = QStringLiteral("milk");
        a.anzahl = fall.anzahl;
        a.menge = fall.menge;
        a.einheit = fall.einheit;
        a.preis = fall.preis;
        const ZeilenMenge m = zeilenMenge(a, QStringLiteral("Milch"));
        EXPECT_EQ(m.titel, QString::fromUtf8(fall.titel));
        EXPECT_EQ(m.menge, QString::fromUtf8(fall.menge_));
    }
}

TEST(ArtikelTexte, EmbeddedPhotoNeedsMoreThan100Base64Characters)
{
    // Four characters repeated 25 times make exactly 100, and 26 times make 104, the first length
    // above the threshold.
    const QString base64_100 = QString("QUJD").repeated(25);
    const QString base64_104 = QString("QUJD").repeated(26);
    ASSERT_EQ(base64_100.size(), 100);
    ASSERT_FALSE(QByteArray::fromBase64(base64_104.toLatin1()).isEmpty());

    // Besides the length, the text must be whole groups of four standard Base64 characters, with
    // padding only at the end. 102 characters without padding, 101 characters, a foreign letter
    // and the URL alphabet are all refused, as is a long file path.
    const std::pair<QString, bool> faelle[] = {
        {"", false},
        {base64_100, false},
        {base64_104, true},
        {QString("QUJD").repeated(25) + "QQ==", true},                 // padded tail
        {QString("QUJD").repeated(25) + "Q=Q=", false},                // padding inside
        {QString("QUJD").repeated(25) + "QQ", false},                  // 102, unpadded
        {QString("A").repeated(101), false},                           // no whole Base64 group
        {QString("QUJD").repeated(25) + "QU*D", false},                // not a Base64 character
        {QString("QUJD").repeated(25) + QString::fromUtf8("QUJä"), false},
        {QString("QUJD").repeated(25) + "QU-_", false},                // URL alphabet is not standard
        {"/home/benutzer/Documents/" + QString("foto_1712345678901").repeated(5) + ".jpg", false},
    };
    for (const auto& [text, eingebettet] : faelle) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(istEingebettetesBild(text), eingebettet);
    }
}

// ---------------------------------------------------------------------------------------------
// Products of a category in a data language.

TEST(KategorieProdukte, GetTranslatedProdukt)
{
    // Translations are matched by position in produkte. Milch stands both first and fifth, the
    // "en" list has only two entries, and the "de" list is filled with values that must never
    // show.
    Kategorie k{"k",
                "Milchprodukte",
                {"Milch", "Butter", "Kaese", "Quark", "Milch"},
                QMap<QString, QStringList>{
                    {"en", {"milk", "butter"}},
                    {"pl", {"mleko", QString::fromUtf8("masło"), "ser", QString::fromUtf8("twaróg"), "mleko 2"}},
                    {"de", {"FALSCH", "FALSCH", "FALSCH", "FALSCH", "FALSCH"}}},
                std::nullopt,
                std::nullopt};
    // For a product standing twice, the first position decides which translation is used.
    const std::tuple<const char*, const char*, const char*> faelle[] = {
        {"Milch", "en", "milk"},
        {"Quark", "pl", "twaróg"},
        {"Milch", "pl", "mleko"},   // first occurrence
        {"Kaese", "en", "Kaese"},   // position 2, the list has two entries
        {"Milch", "de", "Milch"},   // German never consults the translations
        {"Milch", "cs", "Milch"},   // no list for the language
        {"milch", "en", "milch"},   // exact case
        {"Brot", "pl", "Brot"},     // not a product of the category
    };
    for (const auto& [produkt, sprache, erwartet] : faelle) {
        EXPECT_EQ(k.getTranslatedProdukt(QString::fromUtf8(produkt), QString::fromUtf8(sprache)),
                  QString::fromUtf8(erwartet))
            << produkt << " " << sprache;
    }

    // With produkteTranslations null, every language returns the product unchanged.
    const auto ohne = Kategorie::fromJson(parse(R"({"id":"k","name":"n","produkte":["Milch"],"produkteTranslations":null})"));
    ASSERT_TRUE(ohne);
    for (const QString& sprache : sprachen())
        EXPECT_EQ(ohne->getTranslatedProdukt("Milch", sprache), "Milch");
}

// ---------------------------------------------------------------------------------------------
// Default data and seeding.

bool istUuid4(const QString& id)
{
    // QUuid::Random is version 4. Comparing the braceless text back with the id also refuses
    // braces and upper-case letters, since toString writes lower case.
    const QUuid u(id);
    return !u.isNull() && u.version() == QUuid::Random && u.toString(QUuid::WithoutBraces) == id;
}

TEST(StandardDaten, ThirteenCategoriesWithTheirProducts)
{
    struct Erwartet
    {
        const char* name;
        int anzahl;
        const char* erstes;
        const char* letztes;
    };
    const Erwartet tabelle[] = {
        {"Obst & Gemuese", 18, "Aepfel", "Ananas"},
        {"Milchprodukte", 11, "Milch", "Eier"},
        {"Fleisch & Fisch", 11, "Haehnchenbrust", "Salami"},
        {"Metzgerei", 40, "Rindfleisch", "Truthahn"},
        {"Backwaren", 10, "Brot", "Baguette"},
        {"Getraenke", 10, "Wasser", "Sprudel"},
        {"Snacks", 9, "Chips", "Reiswaffeln"},
        {"Tiefkuehl", 8, "Pizza", "Aufbackbroetchen"},
        {"Konserven", 9, "Tomaten (Dose)", "Kichererbsen"},
        {"Suessigkeiten", 7, "Schokolade", "Nutella"},
        {"Haushalt", 7, "Toilettenpapier", "Reiniger"},
        {"Kosmetik & Pflege", 6, "Zahnpasta", "Creme"},
        {"Sonstiges", 5, "Batterien", "Blumen"},
    };
    // The generated categories and the name list standardKategorien must both have thirteen
    // entries, in the same order.
    const QList<Kategorie> kategorien = erzeugeStandardKategorien(StandardProdukte::eingebaut());
    ASSERT_EQ(kategorien.size(), 13);
    ASSERT_EQ(standardKategorien().size(), 13);

    int eintraege = 0;
    QSet<QString> namen;
    QSet<QString> ids;
    for (int i = 0; i < 13; ++i) {
        const Kategorie& k = kategorien[i];
        SCOPED_TRACE(tabelle[i].name);
        EXPECT_EQ(k.name, tabelle[i].name);
        EXPECT_EQ(standardKategorien()[i], tabelle[i].name);
        ASSERT_EQ(k.produkte.size(), tabelle[i].anzahl);
        EXPECT_EQ(k.produkte.first(), tabelle[i].erstes);
        EXPECT_EQ(k.produkte.last(), tabelle[i].letztes);
        // Freshly made categories carry no translations and no icon.
        EXPECT_FALSE(k.produkteTranslations || k.nameTranslations || k.iconCodePoint);
        EXPECT_TRUE(istUuid4(k.id)) << k.id.toStdString();
        ids.insert(k.id);
        eintraege += static_cast<int>(k.produkte.size());
        for (const QString& p : k.produkte)
            namen.insert(p);
    }
    EXPECT_EQ(ids.size(), 13);
    // 151 entries with 147 distinct names means four names stand twice: Schnitzel, Kekse,
    // Schokolade and Gummibaeren.
    EXPECT_EQ(eintraege, 151);
    EXPECT_EQ(namen.size(), 147);

    // The names standing under two categories, and the two stored with umlauts.
    const auto& metzgerei = kategorien[3].produkte;
    EXPECT_TRUE(kategorien[2].produkte.contains("Schnitzel") && metzgerei.contains("Schnitzel"));
    for (const char* p : {"Kekse", "Schokolade", "Gummibaeren"})
        EXPECT_TRUE(kategorien[6].produkte.contains(p) && kategorien[9].produkte.contains(p)) << p;
    EXPECT_TRUE(metzgerei.contains(QString::fromUtf8("Nürnberger")));
    EXPECT_TRUE(metzgerei.contains(QString::fromUtf8("Fleischkäse")));
    // Fleischkäse must come right after Leberkaese.
    EXPECT_EQ(metzgerei.indexOf(QString::fromUtf8("Fleischkäse")), metzgerei.indexOf("Leberkaese") + 1);
}

TEST(StandardDaten, SeedingUsesTheGivenTableAndNewIdsEachTime)
{
    StandardProdukte tabelle = StandardProdukte::eingebaut();
    // Setting an existing category replaces its list in its place, and a new category is appended,
    // giving 14 entries.
    tabelle.setze("Snacks", {"Brezeln"});
    tabelle.setze("Eigene", {"X"});
    EXPECT_EQ(tabelle.eintraege().size(), 14);
    EXPECT_EQ(tabelle.eintraege()[6].kategorie, "Snacks"); // replaced in place
    EXPECT_EQ(tabelle.eintraege().last().kategorie, "Eigene");

    const QList<Kategorie> a = erzeugeStandardKategorien(tabelle);
    // With an empty table the thirteen categories still appear, but without products.
    const QList<Kategorie> b = erzeugeStandardKategorien(StandardProdukte());
    // The appended "Eigene" entry is not seeded: only the thirteen standard names are.
    ASSERT_EQ(a.size(), 13);
    ASSERT_EQ(b.size(), 13);
    EXPECT_EQ(a[6].produkte, QStringList{"Brezeln"});
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(a[i].name, b[i].name);
        // Each call draws new ids, so the two runs share none.
        EXPECT_NE(a[i].id, b[i].id);
        EXPECT_TRUE(b[i].produkte.isEmpty()) << "a name without table entry has no products";
    }

    const QList<Supermarkt> s1 = erzeugeStandardSupermaerkte();
    const QList<Supermarkt> s2 = erzeugeStandardSupermaerkte();
    const std::pair<const char*, const char*> erwartet[] = {
        {"Aldi", "#E31837"}, {"Edeka", "#0066B3"},    {"Lidl", "#00529B"},
        {"Rewe", "#E2000A"}, {"Kaufland", "#E30613"}, {"Netto", "#1E3888"},
    };
    ASSERT_EQ(s1.size(), 6);
    ASSERT_EQ(s2.size(), 6);
    QSet<QString> ids;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s1[i].name, erwartet[i].first);
        EXPECT_EQ(s1[i].farbe, erwartet[i].second);
        EXPECT_EQ(s2[i].name, erwartet[i].first);
        EXPECT_EQ(s2[i].farbe, erwartet[i].second);
        EXPECT_TRUE(s1[i].kategorieReihenfolge.isEmpty() && s1[i].artikelReihenfolge.isEmpty());
        EXPECT_TRUE(istUuid4(s1[i].id));
        ids << s1[i].id << s2[i].id;
    }
    // Two calls give twelve distinct ids, so no id repeats either within a call or across the two.
    EXPECT_EQ(ids.size(), 12);
}

TEST(StandardDaten, DefaultNotebookAndLanguages)
{
    const QDateTime vorher = QDateTime::currentDateTime();
    const Notizbuch b = erzeugeStandardNotizbuch();
    const QDateTime nachher = QDateTime::currentDateTime();
    // The default notebook has an empty id, and its JSON text begins with "id":"".
    EXPECT_TRUE(b.id.isEmpty());
    EXPECT_EQ(b.name, "Standard");
    EXPECT_TRUE(b.notizen.isEmpty());
    for (const QDateTime& t : {b.erstelltAm, b.geaendertAm}) {
        EXPECT_LE(vorher, t);
        EXPECT_LE(t, nachher);
    }
    EXPECT_TRUE(b.toJsonString().startsWith(R"({"id":"","name":"Standard","notizen":[],)"));
    // The language list has a fixed order, with German first.
    EXPECT_EQ(sprachen(), (QStringList{"de", "pl", "en", "cs", "nl"}));
}

} // namespace
