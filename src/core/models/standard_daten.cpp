/*
 * Provides the data a new store is seeded with: a changeable table from category name to standard
 * products, fixed lists of category names, supermarkets and language codes, and factories that
 * turn these into fresh objects with new UUIDs. erzeugeStandardKategorien walks
 * standardKategorien() and looks each name up in a StandardProdukte by exact text, so only table
 * entries whose names appear in that list are used for seeding. The fixed lists are function-local
 * statics, built on their first call and shared afterwards.
 */
#include "core/models/standard_daten.h"

#include <QUuid>

namespace korbly {

// Linear search in table order; the first entry whose name matches exactly, case included, wins.
// The pointer refers into _eintraege, so it may dangle after a later setze or once the table is
// gone.
const QStringList* StandardProdukte::produkteVon(const QString& kategorie) const
{
    for (const auto& e : _eintraege)
        if (e.kategorie == kategorie)
            return &e.produkte;
    return nullptr;
}

// Keeps one entry per name. setze("Backwaren", {"Brot"}) replaces the fifth entry's products in
// place, while setze("Bio", {...}) appends a fourteenth entry at the end.
void StandardProdukte::setze(const QString& kategorie, const QStringList& produkte)
{
    for (auto& e : _eintraege) {
        if (e.kategorie == kategorie) {
            e.produkte = produkte;
            return;
        }
    }
    _eintraege.append({kategorie, produkte});
}

StandardProdukte StandardProdukte::eingebaut()
{
    StandardProdukte t;
    // The category names here must match standardKategorien() text for text; a name spelled
    // differently leaves that seeded category without products. Product names may repeat across
    // categories, as "Schokolade" does in Snacks and Suessigkeiten.
    t._eintraege = {
        {"Obst & Gemuese",
         {"Aepfel", "Bananen", "Orangen", "Zitronen", "Tomaten", "Gurken", "Salat", "Karotten", "Zwiebeln",
          "Kartoffeln", "Paprika", "Brokkoli", "Spinat", "Avocado", "Erdbeeren", "Trauben", "Melone", "Ananas"}},
        {"Milchprodukte",
         {"Milch", "Joghurt", "Quark", "Kaese", "Butter", "Sahne", "Creme Fraiche", "Frischkaese", "Ricotta",
          "Mozzarella", "Eier"}},
        {"Fleisch & Fisch",
         {"Haehnchenbrust", "Hackfleisch", "Rindersteak", "Schnitzel", "Wurst", "Bacon", "Schinken", "Lachs",
          "Thunfisch", "Garnelen", "Salami"}},
        {"Metzgerei",
         {"Rindfleisch", "Schweinefleisch", "Haehnchen", "Pute", "Lammfleisch", "Kalbfleisch", "Entenfleisch",
          "Wild", "Gefluegel", "Hackfleisch gemischt", "Hackfleisch Rind", "Hackfleisch Schwein", "Steak",
          "Braten", "Gulasch", "Schnitzel", "Kotelett", "Schweinebauch", "Sprosse", "Buletten", "Frikadellen",
          "Mett", "Mettenden", "Bockwurst", "Bratwurst", "Currywurst", "Weisswurst", QString::fromUtf8("Nürnberger"),
          "Kabanos", "Schinkenspeck", "Kassler", "Speck", "Mortadella", "Leberkaese", QString::fromUtf8("Fleischkäse"),
          "Aufschnitt", "Schinken gekocht", "Schinken roh", "Putenschinken", "Truthahn"}},
        {"Backwaren",
         {"Brot", "Broetchen", "Toastbrot", "Knaeckebrot", "Croissant", "Bagel", "Vollkornbrot", "Pita", "Wraps",
          "Baguette"}},
        {"Getraenke",
         {"Wasser", "Orangensaft", "Apfelsaft", "Cola", "Cola Zero", "Bier", "Wein", "Eistee", "Limonade",
          "Sprudel"}},
        {"Snacks",
         {"Chips", "Popcorn", "Nuesse", "Cracker", "Kekse", "Schokolade", "Gummibaeren", "Muesliriegel",
          "Reiswaffeln"}},
        {"Tiefkuehl",
         {"Pizza", "Pommes", "Fischstaebchen", "Gemuese TK", "Spinat TK", "Beeren TK", "Eis", "Aufbackbroetchen"}},
        {"Konserven",
         {"Tomaten (Dose)", "Kidneybohnen", "Mais", "Thunfisch Dose", "Erbsen", "Champignons", "Suppe (Dose)",
          "Linsen", "Kichererbsen"}},
        {"Suessigkeiten", {"Schokolade", "Gummibaeren", "Bonbons", "Kekse", "Marmelade", "Honig", "Nutella"}},
        {"Haushalt",
         {"Toilettenpapier", "Kuechentuecher", "Alufolie", "Muellbeutel", "Spuelmittel", "Waschmittel",
          "Reiniger"}},
        {"Kosmetik & Pflege", {"Zahnpasta", "Zahnbuerste", "Shampoo", "Duschgel", "Deo", "Creme"}},
        {"Sonstiges", {"Batterien", "Kerzen", "Klebeband", "Briefumschlaege", "Blumen"}},
    };
    return t;
}

const QStringList& standardKategorien()
{
    // This order is the order of the categories erzeugeStandardKategorien creates.
    static const QStringList namen{"Obst & Gemuese", "Milchprodukte", "Fleisch & Fisch", "Metzgerei",
                                   "Backwaren",      "Getraenke",     "Snacks",          "Tiefkuehl",
                                   "Konserven",      "Suessigkeiten", "Haushalt",        "Kosmetik & Pflege",
                                   "Sonstiges"};
    return namen;
}

const QList<StandardSupermarkt>& standardSupermaerkte()
{
    // Names and "#RRGGBB" colours are kept as C strings and turned into QString with fromUtf8 only
    // when supermarkets are created.
    static const QList<StandardSupermarkt> liste{
        {"Aldi", "#E31837"},     {"Edeka", "#0066B3"},    {"Lidl", "#00529B"},
        {"Rewe", "#E2000A"},     {"Kaufland", "#E30613"}, {"Netto", "#1E3888"},
    };
    return liste;
}

const QStringList& sprachen()
{
    static const QStringList codes{"de", "pl", "en", "cs", "nl"};
    return codes;
}

QString neueUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QList<Kategorie> erzeugeStandardKategorien(const StandardProdukte& produkte)
{
    QList<Kategorie> result;
    // Reserves one slot per standard name, thirteen here, since the loop appends exactly that
    // many.
    result.reserve(standardKategorien().size());
    for (const QString& name : standardKategorien()) {
        Kategorie k;
        // Each call draws fresh UUIDs, so two seedings never share category ids.
        k.id = neueUuid();
        k.name = name;
        // A name missing from the table yields a category with an empty product list.
        if (const QStringList* p = produkte.produkteVon(name))
            k.produkte = *p;
        result.append(std::move(k));
    }
    return result;
}

QList<Supermarkt> erzeugeStandardSupermaerkte()
{
    QList<Supermarkt> result;
    for (const auto& s : standardSupermaerkte())
        result.append(Supermarkt{neueUuid(), QString::fromUtf8(s.name), QString::fromUtf8(s.farbe), {}, {}});
    return result;
}

Notizbuch erzeugeStandardNotizbuch()
{
    Notizbuch b;
    // Unlike categories and supermarkets, the default notebook gets no UUID but an empty id; both
    // dates come from the member initialisers.
    b.id = QString();
    b.name = QStringLiteral("Standard");
    return b;
}

} // namespace korbly
