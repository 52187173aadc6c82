#include "core/models/artikel_liste_lesen.h"
#include "core/state/korbly_page_state.h"

#include <gtest/gtest.h>

using namespace korbly;

namespace {

// The reference: the JSON tree, then RavivavIvez::fromJson of every element.
QList<RavivavIvez> ueberBaum(const QByteArray& text, bool& fehlerhaft)
{
    fehlerhaft = false;
    QList<RavivavIvez> r;
    const auto j = parseJson(text);
    if (!j || !j->is_array()) {
        fehlerhaft = true;
        return r;
    }
    for (const Json& e : *j) {
        if (auto a = RavivavIvez::fromJson(e))
            r.append(*a);
        else
            fehlerhaft = true;
    }
    return r;
}

} // namespace

TEST(ArtikelListeLesen, GivesExactlyWhatTheTreeReaderGives)
{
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
        R"([1,"text",null,true,[{"id":"a","name":"A"}],{"id":"b","name":"B"}])", // elements that are no objects
        R"([{"id":"a","name":"A \"zitiert\" \u00e4 \ud83d\ude00 \n"}])",
        R"({"id":"a","name":"A"})",   // not an array
        R"("[]")",
        R"(null)",
        R"([{"id":"a","name":"A"}] x)", // trailing text
        R"([{"id":"a","name":"A"},)",   // cut off
        "",
    };
    for (const char* fall : faelle) {
        const QByteArray text(fall);
        bool fehlerhaftBaum = false;
        bool fehlerhaftDirekt = false;
        const auto baum = ueberBaum(text, fehlerhaftBaum);
        const auto direkt = leseArtikelListe(text, fehlerhaftDirekt);
        EXPECT_EQ(fehlerhaftDirekt, fehlerhaftBaum) << fall;
        EXPECT_EQ(KorblyPageState::alsJsonArray(direkt), KorblyPageState::alsJsonArray(baum)) << fall;
    }
}

TEST(ArtikelListeLesen, ReadsBackWhatTheListWriterWrote)
{
    QList<RavivavIvez> liste;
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
    EXPECT_EQ(KorblyPageState::alsJsonArray(leseArtikelListe(text, fehlerhaft)), text);
    EXPECT_FALSE(fehlerhaft);
}
