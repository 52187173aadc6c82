/*
 * Holds the edit-article page's working state: the article copy from the context, the photo
 * choice, and the save that writes the form back into that copy. The three photo fields are
 * changed by neuesFotoGewaehlt and fotoEntfernen and are read by both fotoAnzeige and _speichern,
 * so what the page shows and what the save stores agree. _speichern checks the form, stores a new
 * photo, updates the article, and hands it to onGespeichert. Only when that succeeds does it
 * delete replaced photos and write copies of the whole list. Standard-product lookups use the
 * context's categories and the article's name in the context, which a save overwrites.
 */
#include "core/state/artikel_bearbeiten_state.h"

#include "core/state/korbly_page_state.h"
#include "core/store/preference_store.h"
#include "core/text/form_eingabe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace korbly {

ArtikelBearbeitenState::ArtikelBearbeitenState(ArtikelBearbeitenKontext kontext)
    : _kontext(std::move(kontext))
{
    // The stored path seeds the photo state; fotoEntfernen clears it, and a save with a new photo
    // replaces it.
    _fotoPfad = _kontext.artikel.fotoPath;
}

ArtikelFormular ArtikelBearbeitenState::startFormular() const
{
    const RavivavIvez& a = _kontext.artikel;
    ArtikelFormular f;
    f.name = a.name;
    // German is held in f.name, so it is skipped here. Every other language gets an entry, with
    // empty text when the article has no translation for it, so the form has one field per
    // language in the order of sprachen().
    for (const QString& sprache : sprachen()) {
        if (sprache == QLatin1String("de"))
            continue;
        f.namen.append({sprache, a.nameTranslations ? a.nameTranslations->value(sprache) : QString()});
    }
    f.bemerkung = a.bemerkung.value_or(QString());
    f.anzahl = QString::number(a.anzahl);
    f.preis = zahlAlsText(a.preis);
    f.menge = zahlAlsText(a.menge);
    // An article without a category opens with "Sonstiges" chosen, so an unchanged save assigns it
    // that category.
    f.kategorie = a.kategorie.value_or(QStringLiteral("Sonstiges"));
    f.einheit = a.einheit;
    return f;
}

void ArtikelBearbeitenState::neuesFotoGewaehlt(const QByteArray& bild)
{
    // A newly chosen picture cancels an earlier removal, so the save stores it instead of clearing
    // the path.
    _neuesFoto = bild;
    _fotoEntfernen = false;
}

void ArtikelBearbeitenState::fotoEntfernen()
{
    // Both the pending picture and the known path are dropped; the flag makes _speichern write no
    // path at all instead of keeping the old one.
    _neuesFoto.reset();
    _fotoPfad.reset();
    _fotoEntfernen = true;
}

ArtikelBearbeitenState::FotoAnzeige ArtikelBearbeitenState::fotoAnzeige() const
{
    // A pending new photo wins even over a standard-product picture. A saved photo counts only
    // while its path names an existing regular file, so a file deleted on disk shows nothing.
    if (_neuesFoto)
        return FotoAnzeige::neuesFoto;
    if (const auto bild = _standardProduktBild(); bild && _istBase64Bild(*bild))
        return FotoAnzeige::standardProduktBild;
    if (_fotoPfad && !_fotoPfad->isEmpty() && QFileInfo(*_fotoPfad).isFile())
        return FotoAnzeige::gespeichertesFoto;
    return FotoAnzeige::keines;
}

bool ArtikelBearbeitenState::_istStandardProdukt() const
{
    // An exact, case-sensitive match, unlike _istAktuellerNameStandardProdukt and
    // _originalKategorie, which ignore case.
    for (const Kategorie& k : _kontext.kategorien)
        if (k.produkte.contains(originalName()))
            return true;
    return false;
}

std::optional<QString> ArtikelBearbeitenState::_standardProduktBild() const
{
    if (!_istStandardProdukt())
        return std::nullopt;
    // The picture is looked up by the exact name; a standard product without an entry answers
    // none.
    const auto it = _kontext.standardProdukteBilder.constFind(originalName());
    if (it == _kontext.standardProdukteBilder.cend())
        return std::nullopt;
    return *it;
}

bool ArtikelBearbeitenState::_istBase64Bild(const QString& text)
{
    return istEingebettetesBild(text);
}

bool ArtikelBearbeitenState::_istAktuellerNameStandardProdukt(const QString& deutscherName) const
{
    const QString name = deutscherName.trimmed().toLower();
    // An empty name never matches, even when some category holds an empty product.
    if (name.isEmpty())
        return false;
    for (const Kategorie& k : _kontext.kategorien)
        for (const QString& p : k.produkte)
            if (p.compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QString ArtikelBearbeitenState::_originalKategorie(const std::optional<QString>& ausgewaehlteKategorie) const
{
    // Categories are searched in their order, and the first case-insensitive match wins. With no
    // match it falls back to the chosen category, or to empty text when none is chosen.
    for (const Kategorie& k : _kontext.kategorien)
        for (const QString& p : k.produkte)
            if (p.compare(originalName(), Qt::CaseInsensitive) == 0)
                return k.name;
    return ausgewaehlteKategorie.value_or(QString());
}

QString ArtikelBearbeitenState::sichererDateiname(const QString& name)
{
    QString ergebnis;
    ergebnis.reserve(name.size());
    // Each separator or control character is replaced one for one by an underscore, for example
    // "a/b\nc" becomes "a_b_c".
    for (const QChar c : name) {
        const bool trenner = c == QLatin1Char('/') || c == QLatin1Char('\\');
        const bool steuerzeichen = c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
                                   || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        ergebnis += (trenner || steuerzeichen) ? QLatin1Char('_') : c;
    }
    // A run of dots could name the parent folder: keep a single dot of it.
    while (ergebnis.contains(QLatin1String("..")))
        ergebnis.replace(QLatin1String(".."), QLatin1String("."));
    // Trimming comes after the dot collapse, so " .. " becomes " . " and then ".", which is
    // refused below. "..." also collapses to "." over two passes of the loop.
    ergebnis = ergebnis.trimmed();
    if (ergebnis == QLatin1String("."))
        return {};
    return ergebnis;
}

bool ArtikelBearbeitenState::kopiereStandardProduktBild(const QString& quelle, const QString& produktName)
{
    // An empty cleaned name gives no target, so nothing is read or written.
    const QString dateiname = sichererDateiname(produktName);
    if (dateiname.isEmpty())
        return false;
    const QString ordner = dokumenteOrdner() + QStringLiteral("/standard_produkte_bilder");
    if (!QDir().mkpath(ordner))
        return false;
    // The target always ends in ".jpg", whatever the source file holds.
    const QString ziel = ordner + QLatin1Char('/') + dateiname + QStringLiteral(".jpg");
    // The name is already cleaned; this guards the rule itself.
    if (QFileInfo(ziel).absoluteDir().canonicalPath() != QDir(ordner).canonicalPath())
        return false;
    QFile datei(quelle);
    // A missing or unreadable source answers false before the target is touched.
    if (!datei.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inhalt = datei.readAll();
    // QSaveFile replaces the target only on commit, so a failed or short write leaves an existing
    // picture of that name as it was.
    QSaveFile aus(ziel);
    if (!aus.open(QIODevice::WriteOnly) || aus.write(inhalt) != inhalt.size())
        return false;
    return aus.commit();
}

FormularFehler ArtikelBearbeitenState::_speichern(const ArtikelFormular& formular)
{
    const QString deutsch = formular.name.trimmed();
    const auto namen = gesammelteNamen(formular);
    // A name is required either in German or in at least one other language; text that is only
    // blank counts as missing.
    if (deutsch.isEmpty() && namen.isEmpty())
        return FormularFehler::nameFehlt;
    // Both checks come before any photo is written, so a rejected form leaves no file behind.
    if (!formular.kategorie)
        return FormularFehler::kategorieFehlt;

    // The photo.
    std::optional<QString> neuerPfad;
    if (_neuesFoto) {
        neuerPfad = _fotoSpeichern(*_neuesFoto);
        if (!neuerPfad)
            return FormularFehler::fotoNichtGespeichert;
        // The photo it replaces goes once a stored list no longer names it; a save that fails and is
        // tried again keeps it in mind.
        if (_fotoPfad && !_fotoPfad->isEmpty() && !_ersetzteFotos.contains(*_fotoPfad))
            _ersetzteFotos.append(*_fotoPfad);
        // Without a German name, the first other-language name in form order names the product;
        // namen is not empty here because of the check above.
        const QString produktName = !deutsch.isEmpty() ? deutsch : namen.first().second;
        bool istProdukt = false;
        for (const StandardProduktEintrag& e : _kontext.standardProdukte.eintraege())
            istProdukt = istProdukt || e.produkte.contains(produktName);
        if (!produktName.isEmpty() && istProdukt)
            kopiereStandardProduktBild(*neuerPfad, produktName); // a failure is of no concern here
    } else if (!_fotoEntfernen) {
        neuerPfad = _fotoPfad;
    }

    RavivavIvez& a = _kontext.artikel;
    // Both branches write the same translation map; only the main name differs. For example, an
    // empty German name with [("en","Milk")] gives the name "Milk" and the map {en: Milk}.
    if (!deutsch.isEmpty()) {
        a.name = deutsch;
        a.nameTranslations = alsUebersetzungen(namen);
    } else {
        a.name = namen.first().second;
        a.nameTranslations = alsUebersetzungen(namen);
    }
    a.kategorie = formular.kategorie;
    // leseAnzahl gives 1 for text that is not a whole number, for example "2,5" is stored as 1.
    a.anzahl = leseAnzahl(formular.anzahl);
    a.preis = leseDeutscheZahl(formular.preis);
    a.menge = leseDeutscheZahl(formular.menge);
    a.einheit = formular.einheit;
    const QString bemerkung = formular.bemerkung.trimmed();
    a.bemerkung = bemerkung.isEmpty() ? std::nullopt : std::optional<QString>(bemerkung);
    a.fotoPath = neuerPfad;
    // The new photo is stored now; a second save must not store it again.
    _neuesFoto.reset();
    // The stored path becomes the known one, so fotoAnzeige and a later save both see the stored
    // photo.
    _fotoPfad = neuerPfad;
    _fotoEntfernen = false;

    // The list under "korbly_" is the record: it is stored first. When the store fails, the change
    // stays with the owner (to be stored with its next write) and here, to be saved again.
    if (_kontext.onGespeichert && !_kontext.onGespeichert(a))
        return FormularFehler::artikelNichtGespeichert;

    // Without an alleArtikel callback the list starts empty and holds only this article, so the
    // copies below then contain only it.
    QList<RavivavIvez> liste = _kontext.alleArtikel ? _kontext.alleArtikel() : QList<RavivavIvez>{};
    ersetzeOderHaengeAn(liste, a);

    // Replaced photos go now that the stored list no longer names them; one that some article of the
    // list still names stays.
    QStringList bleiben;
    for (const QString& pfad : std::as_const(_ersetzteFotos)) {
        const bool benannt = std::any_of(liste.cbegin(), liste.cend(),
                                         [&](const RavivavIvez& x) { return x.fotoPath == pfad; });
        if (!benannt)
            _fotoLoeschen(pfad);
    }
    // Reached only after onGespeichert succeeded; the list is cleared whether or not each deletion
    // worked, so a deletion that fails is not tried again.
    _ersetzteFotos.clear();

    // The copies of the whole list, as a file and under "lestra_". A failure is reported; the list
    // itself is stored.
    const QByteArray text = KorblyPageState::alsJsonArray(liste, 2);
    const QString ordner = dokumenteOrdner();
    QSaveFile datei(ordner + QStringLiteral("/artikel.json"));
    // The steps short-circuit: a failed folder or open skips the write, and a short write skips
    // the commit, leaving the previous artikel.json.
    bool kopienGeschrieben = QDir().mkpath(ordner) && datei.open(QIODevice::WriteOnly)
                             && datei.write(text) == text.size() && datei.commit();
    // The store copy is still tried when the file copy failed, and either failure alone gives
    // kopieNichtGeschrieben.
    if (_kontext.store
        && !_kontext.store->setStringUtf8(QStringLiteral("lestra_") + _kontext.supermarktId, text))
        kopienGeschrieben = false;
    return kopienGeschrieben ? FormularFehler::keiner : FormularFehler::kopieNichtGeschrieben;
}

void ArtikelBearbeitenState::standardProduktEntfernen()
{
    // Without a callback nothing happens. The name passed is the article's current name, which an
    // earlier save may have changed.
    if (_kontext.onStandardproduktEntfernt)
        _kontext.onStandardproduktEntfernt(originalName());
}

} // namespace korbly
