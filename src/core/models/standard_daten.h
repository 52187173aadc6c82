#pragma once

#include "core/models/kategorie.h"
#include "core/models/notizbuch.h"
#include "core/models/supermarkt.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korbly {

// The standard products of one category name.
struct StandardProduktEintrag
{
    QString kategorie;
    QStringList produkte;
    bool operator==(const StandardProduktEintrag&) const = default;
};

// Category name → its standard products, in table order. Mutable during a run (the list import adds
// or replaces entries); every start begins with the built-in table.
class StandardProdukte
{
public:
    const QList<StandardProduktEintrag>& eintraege() const { return _eintraege; }
    // The products of a category name; null when the table has no entry for it.
    const QStringList* produkteVon(const QString& kategorie) const;
    // Adds an entry or replaces the products of an existing one (keeping its position).
    void setze(const QString& kategorie, const QStringList& produkte);
    bool operator==(const StandardProdukte&) const = default;

    static StandardProdukte eingebaut();

private:
    QList<StandardProduktEintrag> _eintraege;
};

struct StandardSupermarkt
{
    const char* name;
    const char* farbe;
};

// The thirteen standard category names, in order.
const QStringList& standardKategorien();
// The six default supermarkets (name and colour), in order.
const QList<StandardSupermarkt>& standardSupermaerkte();
// The data languages, in order: "de", "pl", "en", "cs", "nl".
const QStringList& sprachen();

// Seeding: new version-4 UUIDs, products copied from `produkte`, no translations, no icon.
QList<Kategorie> erzeugeStandardKategorien(const StandardProdukte& produkte);
QList<Supermarkt> erzeugeStandardSupermaerkte();
// The default notebook: id "", name "Standard", no notes, both dates now.
Notizbuch erzeugeStandardNotizbuch();

// A new version-4 UUID text without braces.
QString neueUuid();

} // namespace korbly
