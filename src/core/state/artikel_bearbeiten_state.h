#pragma once

#include "core/state/artikel_formular.h"
#include "core/state/main_page_seiten.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace korbly {

// The edit-article page's state: the article as it was opened, the photo choices, the derived values
// and the save. GUI-free; the page renders it and hands over the form.
class ArtikelBearbeitenState
{
public:
    explicit ArtikelBearbeitenState(ArtikelBearbeitenKontext kontext);

    const ArtikelBearbeitenKontext& kontext() const { return _kontext; }
    // The name the article had when the page opened.
    const QString& originalName() const { return _kontext.artikel.name; }

    // The form filled from the article: names, remark, count, price and amount in the shortest
    // decimal form with a dot, the article's category ("Sonstiges" without one) and unit.
    ArtikelFormular startFormular() const;

    // ---- The photo ----
    std::optional<QString> _fotoPfad;
    std::optional<QByteArray> _neuesFoto;
    bool _fotoEntfernen = false;

    void neuesFotoGewaehlt(const QByteArray& bild);
    // The close button on the shown picture.
    void fotoEntfernen();

    enum class FotoAnzeige { neuesFoto, standardProduktBild, gespeichertesFoto, keines };
    // What the photo area shows, in order of precedence.
    FotoAnzeige fotoAnzeige() const;

    // ---- Derived values ----
    // The opening name stands exactly in the products of some category.
    bool _istStandardProdukt() const;
    // The picture of that standard product (Base64 text), if it has one.
    std::optional<QString> _standardProduktBild() const;
    // Not empty, decodes as Base64 and longer than 100 characters.
    static bool _istBase64Bild(const QString& text);
    // The German name, trimmed, equals some product of some category ignoring case.
    bool _istAktuellerNameStandardProdukt(const QString& deutscherName) const;
    // The first category holding the opening name (ignoring case); else the chosen category.
    QString _originalKategorie(const std::optional<QString>& ausgewaehlteKategorie) const;

    // ---- Save ----
    // Writes the form into the article (keeping id, done flag and colour), hands it to onGespeichert
    // (which stores the list), then deletes replaced photos that the list no longer names and writes
    // the list to "artikel.json" in the documents folder and under "lestra_" + supermarket id.
    // Answers keiner, kopieNichtGeschrieben (stored, a copy failed) or why nothing was stored.
    FormularFehler _speichern(const ArtikelFormular& formular);
    // The article as last saved (or as opened).
    const RavivavIvez& artikel() const { return _kontext.artikel; }

    // The removal of the opening name from the standard products.
    void standardProduktEntfernen();

    // The file name a product name gets in the standard-product picture folder: no path separators,
    // no "..", no control characters; empty when nothing usable is left.
    static QString sichererDateiname(const QString& name);
    // Copies a stored photo to "standard_produkte_bilder/<name>.jpg" in the documents folder, replacing
    // a file of that name. False when it could not (the caller ignores that).
    static bool kopiereStandardProduktBild(const QString& quelle, const QString& produktName);

private:
    ArtikelBearbeitenKontext _kontext;
    // Photos replaced by a new one, to be deleted once the list that no longer names them is stored.
    QStringList _ersetzteFotos;
};

} // namespace korbly
