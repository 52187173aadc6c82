// Fuzz target: the reader of category CSV files. Any bytes must give categories or a reason, never a
// crash or a hang; names are unique; the categories read, written back, read again with the same
// names, products and Polish translations; and adding that file back to them changes nothing where
// the translations line up with the products.

#include "fuzz_hilfen.h"

#include "core/exchange/kategorie_csv.h"

#include <QSet>

using namespace korbly;

namespace {

// Compares id, icon and both translation maps as well as name and products, so any change the
// import makes is caught.
bool gleich(const Kategorie& a, const Kategorie& b)
{
    return a.id == b.id && a.name == b.name && a.produkte == b.produkte && a.nameTranslations == b.nameTranslations
        && a.produkteTranslations == b.produkteTranslations && a.iconCodePoint == b.iconCodePoint;
}

// Every translation list as long as the products, no product twice.
bool ausgerichtet(const Kategorie& k)
{
    // A duplicate product makes the set smaller than the list. For example, products [A, A] give a
    // set of size 1 against a list size of 2.
    if (QSet<QString>(k.produkte.cbegin(), k.produkte.cend()).size() != k.produkte.size())
        return false;
    // A category without product translations counts as aligned.
    if (k.produkteTranslations)
        for (const QStringList& l : *k.produkteTranslations)
            if (l.size() != k.produkte.size())
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    fuzz::einrichten();
    const QByteArray text = fuzz::eingabe(daten, groesse);
    const KategorieCsv gelesen = leseKategorieCsv(text);
    if (gelesen.fehler != KategorieCsvFehler::keiner) {
        // An error must come alone: no categories beside it.
        if (!gelesen.kategorien.isEmpty())
            fuzz::abweichung("categories beside an error", text);
        return 0;
    }
    QSet<QString> namen;
    for (const Kategorie& k : gelesen.kategorien) {
        // Each category read must have a name with no surrounding blanks, an id, and no icon.
        if (k.name.isEmpty() || k.name != k.name.trimmed() || k.id.isEmpty() || k.iconCodePoint)
            fuzz::abweichung("a category breaks the reading rules", text, k.name);
        namen.insert(k.name);
    }
    // The set collapses equal names, so any name read twice makes it smaller than the list.
    if (namen.size() != gelesen.kategorien.size())
        fuzz::abweichung("a name read twice", text);

    const QByteArray geschrieben = schreibeKategorieCsv(gelesen.kategorien);
    const KategorieCsv wieder = leseKategorieCsv(geschrieben);
    // An empty list written back must be refused with csvLeer, not read as an empty success.
    if (gelesen.kategorien.isEmpty()) {
        if (wieder.fehler != KategorieCsvFehler::csvLeer)
            fuzz::abweichung("an empty list written back is not refused as empty", text);
        return 0;
    }
    if (wieder.fehler != KategorieCsvFehler::keiner || wieder.kategorien.size() != gelesen.kategorien.size())
        fuzz::abweichung("the categories written back cannot be read", text, QString::fromUtf8(geschrieben));
    for (qsizetype i = 0; i < gelesen.kategorien.size(); ++i) {
        const Kategorie& a = gelesen.kategorien[i];
        const Kategorie& b = wieder.kategorien[i];
        // Only the Polish translations are expected to survive the write and read. A Polish name
        // "Owoce" for "Obst" expects {de: Obst, pl: Owoce}. Without a Polish name, no map is
        // expected.
        const QString polnisch = a.nameTranslations ? a.nameTranslations->value(QStringLiteral("pl")) : QString();
        const QStringList polnischeProdukte = a.produkteTranslations ? a.produkteTranslations->value(QStringLiteral("pl")) : QStringList();
        const auto sollNamen = polnisch.isEmpty() ? std::nullopt
                                                  : std::optional<QMap<QString, QString>>({{QStringLiteral("de"), a.name}, {QStringLiteral("pl"), polnisch}});
        // The product translations likewise expect only a pl entry, and no map when it is empty.
        const auto sollProdukte = polnischeProdukte.isEmpty()
            ? std::nullopt : std::optional<QMap<QString, QStringList>>({{QStringLiteral("pl"), polnischeProdukte}});
        if (b.name != a.name || b.produkte != a.produkte || b.nameTranslations != sollNamen
            || b.produkteTranslations != sollProdukte)
            fuzz::abweichung("a category written back reads differently", text, QString::fromUtf8(geschrieben));
    }

    // The file's categories are added onto the ones they came from. Every name already exists, so
    // the number must stay the same.
    const QList<Kategorie> nachher = wendeKategorieImportAn(gelesen.kategorien, wieder.kategorien, KategorieImportModus::hinzufuegen);
    if (nachher.size() != gelesen.kategorien.size())
        fuzz::abweichung("adding the same categories changed their number", text);
    // Only categories whose translations line up with their products must come out unchanged. The
    // others are exempt.
    for (qsizetype i = 0; i < nachher.size(); ++i)
        if (ausgerichtet(gelesen.kategorien[i]) && !gleich(nachher[i], gelesen.kategorien[i]))
            fuzz::abweichung("adding the same categories changed one", text, gelesen.kategorien[i].name);
    return 0;
}
