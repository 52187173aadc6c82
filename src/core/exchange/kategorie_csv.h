#pragma once

#include "core/exchange/csv.h"
#include "core/models/kategorie.h"

#include <QByteArray>
#include <QList>

namespace korbly {

// The category CSV file: header "Kategorie_DE", "Kategorie_PL", "Produkte_DE", "Produkte_PL", then one
// row per category; read also in the plain form "Kategorie", "Produkte". When reading, every language
// column present ("Kategorie_EN", "Produkte_CS", …, any position) is taken too.

QByteArray schreibeKategorieCsv(const QList<Kategorie>& kategorien);

enum class KategorieCsvFehler { keiner, keinUtf8, zuGross, csvLeer, ungueltig };

struct KategorieCsv
{
    KategorieCsvFehler fehler = KategorieCsvFehler::keiner;
    // One per distinct name, at its first row's place, the last row's content; new ids, no icon.
    QList<Kategorie> kategorien;
};

KategorieCsv leseKategorieCsv(QByteArrayView bytes);

enum class KategorieImportModus { ersetzen, hinzufuegen };

// Applies read categories to a list. "ersetzen": exactly the read ones. "hinzufuegen": a category of
// the same name gets the read products (and its translations move along by product name: a product
// that stays keeps its translations, new ones take the file's); others are appended.
QList<Kategorie> wendeKategorieImportAn(const QList<Kategorie>& vorher, const QList<Kategorie>& gelesen,
                                        KategorieImportModus modus);

} // namespace korbly
