/*
 * Runs the category editor: per-language text fields for name and products, an icon choice, and
 * the save path that fills in a German name, checks for missing translations and product counts,
 * and hands the finished Kategorie to onGespeichert. Missing languages lead to a dialog that
 * either translates everything online in one pass or walks through one dialog per language; both
 * paths end by running the save checks again. Translations go through the current AnfrageAbbruch,
 * which neuerAbbruch replaces and automatikAbbrechen, produkteStoppen and dispose trigger. After
 * each await, the coroutines check a QPointer to the state, and most also the closed flag, before
 * touching fields.
 */
#include "core/state/kategorie_editor_state.h"

#include "core/platform/http_antwort.h"
#include "core/platform/notifier.h"
#include "core/text/ui_texte.h"
#include "core/text/ui_uebersetzer.h"
#include "core/translate/ml_translator.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QDateTime>
#include <QHostInfo>
#include <QRegularExpression>
#include <QTimer>

namespace korbly {

namespace {

// Texts chosen by the current language: German, Polish, English, Czech, and Dutch for any other.
struct NachSprache
{
    const char* de;
    const char* pl;
    const char* en;
    const char* cs;
    const char* nl;

    // Any code other than de, pl, en and cs picks the nl text, so "fr" gets the Dutch one.
    QString in(const QString& sprache) const
    {
        const char* t = sprache == u"de" ? de : sprache == u"pl" ? pl : sprache == u"en" ? en : sprache == u"cs" ? cs : nl;
        return QString::fromUtf8(t);
    }
};

// Texts chosen between German, Polish and any other language.
QString deplOder(const QString& sprache, const char* de, const char* pl, const char* sonst)
{
    // Example: "cs" gets the third text, as does "en".
    return QString::fromUtf8(sprache == u"de" ? de : sprache == u"pl" ? pl : sonst);
}

// The German fields are the base: their name and products become the category's own name and
// products.
const QString deutsch = QStringLiteral("de");

// The host whose address tells that the internet can be reached.
const QString pruefHost = QStringLiteral("www.google.com");

// Clears a flag when the scope ends (also when the coroutine ends early), while the state lives.
template<typename F>
struct AmEnde
{
    F f;
    ~AmEnde() { f(); }
};
// The deduction guide lets AmEnde{lambda} be written without naming the lambda's type.
template<typename F>
AmEnde(F) -> AmEnde<F>;

} // namespace

KategorieEditorState::KategorieEditorState(KategorieEditorEingabe eingabe, KategorieEditorDienste dienste, QObject* parent)
    : QObject(parent)
    , _eingabe(std::move(eingabe))
    , _dienste(std::move(dienste))
{
    Q_ASSERT(_dienste.notifier);
    // With multilingual off only German is shown and checked, but fields exist for all five
    // languages, so lookups by code never miss.
    _gezeigteSprachen = _eingabe.mehrsprachig ? alleSprachen() : QStringList{deutsch};
    for (const QString& sprache : alleSprachen()) {
        nameControllers.insert(sprache, QString());
        produkteControllers.insert(sprache, QString());
    }
    // An existing category fills German from its name and products and the others from its
    // translation maps; products are joined with ", " here and split again by teile on save.
    if (const auto& k = _eingabe.kategorie) {
        nameControllers[deutsch] = k->name;
        produkteControllers[deutsch] = k->produkte.join(QStringLiteral(", "));
        for (const QString& sprache : alleSprachen()) {
            if (sprache == deutsch)
                continue;
            if (k->nameTranslations)
                nameControllers[sprache] = k->nameTranslations->value(sprache);
            if (k->produkteTranslations)
                produkteControllers[sprache] = k->produkteTranslations->value(sprache).join(QStringLiteral(", "));
        }
        _ausgewaehltesIcon = k->iconCodePoint;
    }
    // The start values are taken after filling, so merely opening a category counts as unchanged
    // in hatAenderungen.
    _startNamen = nameControllers;
    _startProdukte = produkteControllers;
    _startIcon = _ausgewaehltesIcon;
    UiUebersetzer::setCurrentLanguage(_eingabe.aktuelleSprache);
}

KategorieEditorState::~KategorieEditorState()
{
    dispose();
}

const QStringList& KategorieEditorState::alleSprachen()
{
    // This order is the order of the loops over all languages, German first.
    static const QStringList sprachen = {deutsch, QStringLiteral("pl"), QStringLiteral("en"), QStringLiteral("cs"),
                                         QStringLiteral("nl")};
    return sprachen;
}

QString KategorieEditorState::_getSpracheName(const QString& code)
{
    if (code == u"pl")
        return QStringLiteral("Polnisch");
    if (code == u"en")
        return QStringLiteral("Englisch");
    if (code == u"cs")
        return QStringLiteral("Tschechisch");
    if (code == u"nl")
        return QStringLiteral("Niederländisch");
    // German and unknown codes get the empty text; einzelneSpracheTexte then falls back to the
    // code itself.
    return QString();
}

QStringList KategorieEditorState::teile(const QString& feld)
{
    QStringList result;
    // Example: " Milch, ,Brot " gives ["Milch", "Brot"]; empty pieces are dropped, so a field of
    // only commas yields no products.
    for (const QString& teil : feld.split(u',')) {
        const QString t = teil.trimmed();
        if (!t.isEmpty())
            result << t;
    }
    return result;
}

std::optional<QString> KategorieEditorState::bereinigeAntwort(const std::optional<QString>& antwort)
{
    if (!antwort)
        return std::nullopt;
    // Markup goes: tags dropped, entities such as &#39; and &amp; decoded.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // Numeric entities take at most 7 decimal or 6 hex digits and names 2 to 6 letters; anything
    // else stays as written.
    static const QRegularExpression entitaet(QStringLiteral("&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[a-zA-Z]{2,6});"));
    static const QHash<QString, QString> benannt = {
        {QStringLiteral("amp"), QStringLiteral("&")},  {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},   {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")}, {QStringLiteral("nbsp"), QStringLiteral(" ")},
    };
    QString text = *antwort;
    // Tags become spaces rather than nothing, so words on both sides stay apart; simplified later
    // folds the extra spaces.
    text.replace(tag, QStringLiteral(" "));
    QString ergebnis;
    qsizetype bis = 0;
    for (auto it = entitaet.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        ergebnis += QStringView(text).mid(bis, m.capturedStart() - bis);
        const QString name = m.captured(1);
        QString ersatz = m.captured(0);
        if (name.startsWith(u'#')) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            const uint code = (hex ? name.mid(2) : name.mid(1)).toUInt(&ok, hex ? 16 : 10);
            // Zero, values above 0x10FFFF and the surrogate range keep the raw entity text;
            // example: &#65; gives A, while &#xD800; stays as written.
            if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF))
                ersatz = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        } else if (benannt.contains(name)) {
            ersatz = benannt.value(name);
        }
        ergebnis += ersatz;
        bis = m.capturedEnd();
    }
    ergebnis += QStringView(text).mid(bis);
    text = ergebnis;
    // Commas go because product fields are split at commas by teile; a translated product
    // containing one would otherwise become two.
    text.remove(u',');
    text = text.simplified();
    // An answer that is only markup or whitespace counts as no answer.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString KategorieEditorState::ui(const char* key) const
{
    return UiTexte::translate(QString::fromLatin1(key), _eingabe.aktuelleSprache);
}

EinzelneSpracheTexte KategorieEditorState::einzelneSpracheTexte(const QString& sprache) const
{
    EinzelneSpracheTexte t;
    const auto waehle = [&](const char* pl, const char* en, const char* cs, const char* nl, const char* sonst) {
        const char* text = sprache == u"pl" ? pl : sprache == u"en" ? en : sprache == u"cs" ? cs : sprache == u"nl" ? nl : sonst;
        return QString::fromUtf8(text);
    };
    const QString spracheName = _getSpracheName(sprache).isEmpty() ? sprache : _getSpracheName(sprache);
    // Example: a text "Kategorie bearbeiten" lowers to "kategorie bearbeiten" and becomes
    // "bearbeiten", so the title reads "Polnisch bearbeiten"; 10 is the length of "kategorie "
    // with its space, and a text without it stays whole.
    QString bearbeiten = ui("kategorie_bearbeiten").toLower();
    const qsizetype stelle = bearbeiten.indexOf(QStringLiteral("kategorie "));
    if (stelle >= 0)
        bearbeiten.remove(stelle, 10);
    t.titel = spracheName + u' ' + bearbeiten;
    t.nameLabel = waehle("Kategoriename", "Category name", "Název kategorie", "Categorienaam", "Name");
    t.produkteLabel = waehle("Produkte (kommagetrennt)", "Products (comma separated)", "Produkty (oddělené čárkou)",
                             "Producten (kommagescheiden)", "Products");
    t.weiter = waehle("Weiter", "Next", "Další", "Volgende", "Next");
    t.uebersetzen = waehle("Übersetzen", "Translate", "Přeložit", "Vertalen", "Translate");
    t.speichern = waehle("Speichern", "Save", "Uložit", "Opslaan", "Save");
    const QString& a = _eingabe.aktuelleSprache;
    // This label follows the interface language, while the labels above follow the language being
    // edited.
    t.produkteUebersetzen = a == u"de"   ? QStringLiteral("Übersetze Produkte")
                            : a == u"pl" ? QStringLiteral("Tłumacz produkty")
                            : a == u"cs" ? QStringLiteral("Přelož produkty")
                                         : QStringLiteral("Translate products");
    // _deName is the German name set when the step dialog for a language opens.
    t.original = (a == u"de" ? QStringLiteral("Deutsch: ") : QStringLiteral("Original: ")) + _deName;
    return t;
}

QString KategorieEditorState::statusZeile() const
{
    // A set status wins; the generic translating text shows only until the automatic pass writes
    // its first status.
    if (!_statusText.isEmpty())
        return _statusText;
    return deplOder(_eingabe.aktuelleSprache, "Wird übersetzt...", "Trwa tłumaczenie...", "Translating...");
}

bool KategorieEditorState::hatAenderungen() const
{
    // After a save handed the category over, nothing counts as changed, so leaving asks nothing.
    if (_gespeichert)
        return false;
    // Values are compared trimmed, so added spaces alone are no change; keys come from the field
    // maps, which hold all five languages.
    const auto gleich = [](const QHash<QString, QString>& a, const QHash<QString, QString>& b) {
        for (auto it = a.cbegin(); it != a.cend(); ++it)
            if (it.value().trimmed() != b.value(it.key()).trimmed())
                return false;
        return true;
    };
    return !gleich(nameControllers, _startNamen) || !gleich(produkteControllers, _startProdukte)
           || _ausgewaehltesIcon != _startIcon;
}

void KategorieEditorState::setName(const QString& sprache, const QString& text)
{
    nameControllers[sprache] = text;
}

void KategorieEditorState::setProdukte(const QString& sprache, const QString& text)
{
    produkteControllers[sprache] = text;
}

void KategorieEditorState::iconWaehlen(qint64 codePoint)
{
    // Choosing the selected icon again clears it, so a tap toggles.
    if (_ausgewaehltesIcon == codePoint)
        _ausgewaehltesIcon.reset();
    else
        _ausgewaehltesIcon = codePoint;
    Q_EMIT felderGeaendert();
}

void KategorieEditorState::neuerAbbruch()
{
    // New requests use the fresh object; the old one is deleted through the event loop, not at
    // once.
    if (_abbruch)
        _abbruch->deleteLater();
    _abbruch = new AnfrageAbbruch(this);
}

void KategorieEditorState::setWarteText(const QString& text)
{
    _warteText = text;
    Q_EMIT wartenGeaendert();
}

QCoro::Task<std::optional<QString>> KategorieEditorState::uebersetze(QString text, QString sprache)
{
    // A closed editor or a run without translator answers none, which callers count as a failure.
    if (!_dienste.translator || _geschlossen)
        co_return std::nullopt;
    // The request keeps the abort object current at its start; an abort triggered after a later
    // neuerAbbruch goes to the newer object, not to this one.
    QPointer<AnfrageAbbruch> abbruch = _abbruch;
    const auto antwort = co_await _dienste.translator->translate(std::move(text), std::move(sprache), abbruch);
    co_return bereinigeAntwort(antwort);
}

QCoro::Task<std::optional<QString>> KategorieEditorState::uebersetzeNachDeutsch(QString text, QString sprache)
{
    if (!_dienste.translator || _geschlossen)
        co_return std::nullopt;
    QPointer<AnfrageAbbruch> abbruch = _abbruch;
    const auto antwort = co_await _dienste.translator->translateToGerman(std::move(text), std::move(sprache), abbruch);
    co_return bereinigeAntwort(antwort);
}

void KategorieEditorState::automatikAbbrechen()
{
    if (!_automatikLaeuft)
        return;
    // The flag is read by the loop after each answer; the abort object ends the request that is
    // waiting now.
    _automatikAbgebrochen = true;
    if (_abbruch)
        _abbruch->abbrechen();
}

void KategorieEditorState::produkteStoppen()
{
    if (!_produkteUebersetzungLaeuft)
        return;
    _produkteGestoppt = true;
    if (_abbruch)
        _abbruch->abbrechen();
}

void KategorieEditorState::dispose()
{
    // A second call, such as from the destructor after the page already called it, does nothing.
    if (_geschlossen)
        return;
    _geschlossen = true;
    // Both stop flags are set so any running loop leaves at its next check, as after a cancel.
    _automatikAbgebrochen = true;
    _produkteGestoppt = true;
    if (_abbruch)
        _abbruch->abbrechen();
}

QCoro::Task<> KategorieEditorState::_speichern()
{
    // A save already running or a closed editor ignores the call, so a double tap saves once.
    if (_speichertGerade || _geschlossen)
        co_return;
    QPointer<KategorieEditorState> self(this);
    _speichertGerade = true;
    Q_EMIT wartenGeaendert();
    // Each save gets a fresh abort object, so an earlier cancel does not end this run's requests.
    neuerAbbruch();
    // The guard captures only the QPointer, so a state destroyed during the save is not written to
    // when the coroutine ends.
    const AmEnde ende{[self] {
        if (self) {
            self->_speichertGerade = false;
            Q_EMIT self->wartenGeaendert();
        }
    }};
    co_await speichernAblauf();
}

QStringList KategorieEditorState::produktAnzahlFehler(const QStringList& sprachen, qsizetype n) const
{
    QStringList zeilen;
    for (const QString& sprache : sprachen) {
        if (sprache == deutsch)
            continue;
        // Example: with 3 German products and the English field "a, b" the line reads "Englisch: 2
        // (3)"; German itself is never checked.
        const qsizetype anzahl = teile(produkteControllers.value(sprache)).size();
        // An empty field of a category without German products is in step; any other count must match.
        if (anzahl != n)
            zeilen << _getSpracheName(sprache) + QStringLiteral(": ") + QString::number(anzahl) + QStringLiteral(" (")
                          + QString::number(n) + u')';
    }
    return zeilen;
}

QString KategorieEditorState::anzahlFehlerText() const
{
    return NachSprache{"Nach der Übersetzung stimmt die Produktanzahl nicht:\n\n",
                       "Po tłumaczeniu liczba produktów się nie zgadza:\n\n",
                       "After translation, product count does not match:\n\n",
                       "Po překladu se počet produktů neshoduje:\n\n",
                       "Na vertaling komt productaantal niet overeen:\n\n"}
        .in(_eingabe.aktuelleSprache);
}

QCoro::Task<> KategorieEditorState::speichernAblauf()
{
    QPointer<KategorieEditorState> self(this);
    const QString& aktuell = _eingabe.aktuelleSprache;

    // 1.–2. The German name; where it is empty, found from another language's name.
    QString deName = nameControllers.value(deutsch).trimmed();
    // The current language's name is the preferred source, then pl, en, cs and nl in that order;
    // with all empty the name stays empty and step 3 stops the save.
    if (deName.isEmpty()) {
        QString quelle;
        if (aktuell != deutsch && !nameControllers.value(aktuell).trimmed().isEmpty()) {
            quelle = aktuell;
        } else {
            for (const QString& sprache : {QStringLiteral("pl"), QStringLiteral("en"), QStringLiteral("cs"), QStringLiteral("nl")}) {
                if (!nameControllers.value(sprache).trimmed().isEmpty()) {
                    quelle = sprache;
                    break;
                }
            }
        }
        if (!quelle.isEmpty()) {
            const QString text = nameControllers.value(quelle).trimmed();
            setWarteText(ui("deutschen_namen_suchen"));
            // A destroyed or closed editor stops here before any field is touched.
            const auto antwort = co_await uebersetzeNachDeutsch(text, quelle);
            if (!self || _geschlossen)
                co_return;
            setWarteText(QString());
            // A failed translation takes the source name unchanged; example: English "Bakery" with
            // no answer becomes the German name "Bakery".
            deName = antwort.value_or(text);
            nameControllers[deutsch] = deName;
            Q_EMIT felderGeaendert();
        }
    }

    // 3. No name in any language.
    if (deName.isEmpty()) {
        _dienste.notifier->zeigeNachricht(NachSprache{"Bitte geben Sie einen Kategorienamen ein", "Proszę wpisać nazwę kategorii",
                                                      "Please enter a category name", "Prosím zadejte název kategorie",
                                                      "Voer een categorienaam in"}
                                              .in(aktuell));
        co_return;
    }
    // A name another category carries would make two blocks show the same articles.
    if (_eingabe.vergebeneNamen.contains(deName)) {
        _dienste.notifier->zeigeNachricht(ui("kategorie_name_vergeben").replace(QStringLiteral("{name}"), deName), 6000);
        co_return;
    }

    // 4. Name translations of every field that holds text.
    QMap<QString, QString> namen;
    // Only non-empty trimmed names enter the map, German included.
    for (const QString& sprache : alleSprachen()) {
        const QString text = nameControllers.value(sprache).trimmed();
        if (!text.isEmpty())
            namen.insert(sprache, text);
    }

    // 5. German products.
    const QStringList produkte = teile(produkteControllers.value(deutsch));

    // 6. Missing languages: no name, or no products while German products exist.
    QStringList fehlend;
    // Only shown languages are checked, so with multilingual off nothing is missing and the save
    // goes on from German alone.
    for (const QString& sprache : _gezeigteSprachen) {
        if (sprache == deutsch)
            continue;
        const bool ohneName = nameControllers.value(sprache).trimmed().isEmpty();
        // A language without products is missing only when German has products; a category without
        // products needs only names.
        const bool ohneProdukte = !produkte.isEmpty() && produkteControllers.value(sprache).trimmed().isEmpty();
        if (ohneName || ohneProdukte)
            fehlend << sprache;
    }

    // 7. Missing translations: the dialog; the category is not saved yet.
    if (!fehlend.isEmpty()) {
        // Both dialog paths end by calling speichernAblauf again, so this run returns without
        // saving.
        co_await _zeigeUebersetzungsDialog(fehlend, deName, produkte);
        co_return;
    }

    // Every language's products must stand position by position beside the German ones.
    const QStringList zeilen = produktAnzahlFehler(_gezeigteSprachen, produkte.size());
    // Example: a language with 2 products against 3 German ones blocks the save with the error
    // dialog and nothing is handed over.
    if (!zeilen.isEmpty()) {
        if (_dienste.prompts)
            co_await _dienste.prompts->fehler(ui("fehler"), anzahlFehlerText() + zeilen.join(u'\n'));
        co_return;
    }

    // 8. The category. Product lists of languages not shown (multilingual mode off) are kept.
    QMap<QString, QStringList> produktUebersetzungen;
    // Old entries of languages not shown come first; each shown language then adds its list, and a
    // shown language with an empty field loses its old entry.
    if (_eingabe.kategorie && _eingabe.kategorie->produkteTranslations)
        for (auto it = _eingabe.kategorie->produkteTranslations->cbegin(); it != _eingabe.kategorie->produkteTranslations->cend(); ++it)
            if (!_gezeigteSprachen.contains(it.key()))
                produktUebersetzungen.insert(it.key(), it.value());
    for (const QString& sprache : _gezeigteSprachen) {
        const QStringList liste = teile(produkteControllers.value(sprache));
        if (!liste.isEmpty())
            produktUebersetzungen.insert(sprache, liste);
    }

    Kategorie k;
    // A new category's id is the current time in milliseconds as decimal text.
    k.id = _eingabe.kategorie ? _eingabe.kategorie->id : QString::number(QDateTime::currentMSecsSinceEpoch());
    k.name = deName;
    k.produkte = produkte;
    // Name translations are stored only when a language other than German has a name; German alone
    // leaves the map unset.
    if (!namen.isEmpty() && !(namen.size() == 1 && namen.contains(deutsch)))
        k.nameTranslations = namen;
    if (!produktUebersetzungen.isEmpty())
        k.produkteTranslations = produktUebersetzungen;
    k.iconCodePoint = _ausgewaehltesIcon;

    // 9. Hand it over; the page closes.
    _gespeichert = true;
    // The flag is set before the handover, so hatAenderungen already answers false while
    // onGespeichert runs.
    if (_dienste.onGespeichert)
        _dienste.onGespeichert(k);
    // onGespeichert may destroy this state, hence the check before emitting.
    if (self)
        Q_EMIT fertig();
}

QCoro::Task<> KategorieEditorState::_zeigeUebersetzungsDialog(QStringList fehlend, QString deName, QStringList produkte)
{
    const QString& a = _eingabe.aktuelleSprache;
    FehlendeUebersetzungenDialog d;
    d.titel = NachSprache{"Übersetzungen fehlen", "Brak tłumaczeń", "Translations missing", "Chybí překlady",
                          "Vertalingen ontbreken"}
                  .in(a);
    QStringList namen;
    for (const QString& sprache : fehlend)
        namen << _getSpracheName(sprache);
    d.text = NachSprache{"Für folgende Sprachen fehlen Übersetzungen: ", "Brakuje tłumaczeń dla języków: ",
                         "Missing translations for: ", "Chybí překlady pro: ", "Vertalingen ontbreken voor: "}
                 .in(a)
             + namen.join(QStringLiteral(", "));
    d.automatisch = NachSprache{"Alles automatisch übersetzen", "Tłumacz automatycznie", "Translate all automatically",
                                "Přeložit automaticky", "Alles automatisch vertalen"}
                        .in(a);
    d.schrittweise = NachSprache{"Schritt für Schritt", "Krok po kroku", "Step by step", "Krok za krokem", "Stap voor stap"}.in(a);
    d.abbrechen = NachSprache{"Abbrechen", "Anuluj", "Cancel", "Zrušit", "Annuleren"}.in(a);
    // The info line uses the German name as found in speichernAblauf and the number of German
    // products.
    d.info = deplOder(a, "Deutsch: \"", "Niemiecki: \"", "German: \"") + deName
             + deplOder(a, "\"\nProdukte: ", "\"\nProdukty: ", "\"\nProducts: ") + QString::number(produkte.size());
    co_await _pruefeInternetUndZeigeDialog(std::move(d), std::move(fehlend), std::move(deName), std::move(produkte));
}

QCoro::Task<> KategorieEditorState::_pruefeInternetUndZeigeDialog(FehlendeUebersetzungenDialog dialog, QStringList fehlend,
                                                                 QString deName, QStringList produkte)
{
    QPointer<KategorieEditorState> self(this);
    setWarteText(ui("internet_pruefen"));
    // A wait text shows while the check runs; it is cleared afterwards only if the editor is still
    // open.
    const bool online = co_await _hatInternetVerbindung();
    if (!self || _geschlossen)
        co_return;
    setWarteText(QString());
    if (!online) {
        // Offline, the automatic choice is relabelled and later ignored, because it is acted on
        // only while dialog.online holds; step by step still works.
        dialog.online = false;
        dialog.automatisch = NachSprache{"Online nicht verfügbar", "Online niedostępne", "Online not available",
                                         "Online není k dispozici", "Online niet beschikbaar"}
                                 .in(_eingabe.aktuelleSprache);
    }
    if (!_dienste.prompts)
        co_return;
    const auto weg = co_await _dienste.prompts->fehlendeUebersetzungen(dialog);
    // None means the dialog was closed; the category stays unsaved and the fields as they are.
    if (!self || _geschlossen || !weg)
        co_return;
    if (*weg == KategorieEditorPrompts::UebersetzungsWeg::automatisch && dialog.online)
        co_await _fuehreOnlineUebersetzungAus(fehlend, deName, produkte);
    else if (*weg == KategorieEditorPrompts::UebersetzungsWeg::schrittweise)
        co_await _starteSchrittweiseUebersetzung(fehlend, deName, produkte);
}

QCoro::Task<bool> KategorieEditorState::_hatInternetVerbindung()
{
    // An injected check replaces the host lookup, so the outcome can be decided without a network.
    if (_dienste.internetPruefung)
        co_return co_await _dienste.internetPruefung();
    // The timer ends the wait: after 5 seconds, or at once when the lookup has answered.
    QTimer ende;
    ende.setSingleShot(true);
    bool verbunden = false;
    // Both captures refer to locals of this coroutine frame, which wait on the timer; the callback
    // restarts it at 0 so the wait ends right after the answer.
    const int id = QHostInfo::lookupHost(pruefHost, &ende, [&verbunden, &ende](const QHostInfo& info) {
        verbunden = info.error() == QHostInfo::NoError && !info.addresses().isEmpty() && !info.addresses().first().isNull();
        ende.start(0);
    });
    ende.start(5000);
    co_await qCoro(&ende, &QTimer::timeout);
    // The lookup is aborted for the case that the 5 second timeout ended the wait first, so no
    // late answer reaches the finished frame.
    QHostInfo::abortHostLookup(id);
    co_return verbunden;
}

QCoro::Task<> KategorieEditorState::_fuehreOnlineUebersetzungAus(QStringList fehlend, QString deName, QStringList produkte)
{
    QPointer<KategorieEditorState> self(this);
    const QString& a = _eingabe.aktuelleSprache;
    // 1. A German name is needed; German products only where there are some.
    if (nameControllers.value(deutsch).trimmed().isEmpty()) {
        _dienste.notifier->zeigeNachricht(ui("fehler"));
        co_return;
    }
    const qsizetype n = produkte.size();

    // 2. The real number of requests.
    _gesamt = 0;
    // Example: fehlend pl and en, pl without name or products, en with a name only, 3 German
    // products: 1 + 3 + 3 = 7 requests.
    for (const QString& sprache : fehlend) {
        if (nameControllers.value(sprache).trimmed().isEmpty())
            ++_gesamt;
        if (produkteControllers.value(sprache).trimmed().isEmpty())
            _gesamt += static_cast<int>(n);
    }
    _erledigt = 0;
    _statusText.clear();
    _detailText.clear();
    _automatikAbgebrochen = false;
    neuerAbbruch();

    // 3. The progress dialog.
    _automatikLaeuft = true;
    Q_EMIT automatikGeaendert();
    int fehlgeschlagen = 0;
    // beenden runs once after the loop on every path where the state still lives, a cancel
    // included, so the progress dialog always closes.
    const auto beenden = [self] {
        if (!self)
            return;
        self->_automatikLaeuft = false;
        Q_EMIT self->automatikGeaendert();
        Q_EMIT self->felderGeaendert();
    };

    // 4. Language by language; fields that hold text stay as they are.
    for (const QString& sprache : fehlend) {
        if (nameControllers.value(sprache).trimmed().isEmpty()) {
            _statusText = NachSprache{"Übersetze \"", "Tłumaczenie \"", "Translating \"", "Překládání \"", "Vertalen \""}.in(a)
                          + deName + NachSprache{"\" ins ", "\" na ", "\" to ", "\" do ", "\" naar "}.in(a)
                          + _getSpracheName(sprache) + QStringLiteral("...");
            _detailText = deName;
            // _erledigt counts a request when it starts, so the progress shows the one under way.
            ++_erledigt;
            Q_EMIT automatikGeaendert();
            const auto antwort = co_await uebersetze(deName, sprache);
            if (!self)
                co_return;
            // After a cancel the answer that ended the wait is dropped, even if one arrived.
            if (_automatikAbgebrochen)
                break;
            if (antwort) {
                nameControllers[sprache] = *antwort;
                Q_EMIT felderGeaendert();
            } else {
                ++fehlgeschlagen;
            }
        }
        if (produkteControllers.value(sprache).trimmed().isEmpty() && n > 0) {
            QStringList gesammelt;
            for (qsizetype i = 0; i < n; ++i) {
                const QString& p = produkte[i];
                _statusText = deplOder(a, "Übersetze Produkte...", "Tłumaczenie produktów...", "Translating products...");
                _detailText = (a == deutsch || a == u"pl" ? QStringLiteral("Produkt ") : QStringLiteral("Product "))
                              + QString::number(i + 1) + u'/' + QString::number(n) + QStringLiteral(": ") + p;
                ++_erledigt;
                Q_EMIT automatikGeaendert();
                const auto antwort = co_await uebersetze(p, sprache);
                if (!self)
                    co_return;
                if (_automatikAbgebrochen)
                    break;
                if (!antwort)
                    ++fehlgeschlagen;
                // A failed product keeps its German text without commas, so positions stay aligned
                // with the German list.
                gesammelt << antwort.value_or(QString(p).remove(u','));
            }
            // A cancel inside the product loop leaves the field as it was; nothing gathered so far
            // is written.
            if (_automatikAbgebrochen)
                break;
            produkteControllers[sprache] = gesammelt.join(QStringLiteral(", "));
            Q_EMIT felderGeaendert();
        }
        if (_automatikAbgebrochen)
            break;
    }

    // 5. Close the progress dialog.
    beenden();
    if (_automatikAbgebrochen) {
        // After dispose no message is shown, since the page is closing.
        if (!_geschlossen)
            _dienste.notifier->zeigeNachricht(ui("uebersetzung_abgebrochen"));
        co_return;
    }

    // 6.–7. Failures and counts: with any, nothing is saved; the fields stay for review.
    const QStringList zeilen = produktAnzahlFehler(fehlend, n);
    // Counts are checked only for the languages this pass handled; the failure text pairs the
    // failed number with the request total, such as 2 of 7.
    if (fehlgeschlagen > 0 || !zeilen.isEmpty()) {
        QStringList teileText;
        if (fehlgeschlagen > 0)
            teileText << ui("uebersetzungen_fehlgeschlagen")
                             .replace(QStringLiteral("{anzahl}"), QString::number(fehlgeschlagen))
                             .replace(QStringLiteral("{count}"), QString::number(_gesamt));
        if (!zeilen.isEmpty())
            teileText << anzahlFehlerText() + zeilen.join(u'\n');
        if (_dienste.prompts)
            co_await _dienste.prompts->fehler(ui("fehler"), teileText.join(QStringLiteral("\n\n")));
        co_return;
    }

    // 8. Everything there: save.
    co_await speichernAblauf();
}

QCoro::Task<> KategorieEditorState::_starteSchrittweiseUebersetzung(QStringList fehlend, QString deName, QStringList produkte)
{
    // With no language left the chain ends here, so the last step dialog leads into the save
    // checks.
    if (fehlend.isEmpty()) {
        co_await speichernAblauf();
        co_return;
    }
    // Languages are asked one at a time from the front; the rest travels on to the next dialog.
    const QString erste = fehlend.takeFirst();
    co_await _zeigeEinzelneSpracheDialog(erste, std::move(deName), std::move(produkte), std::move(fehlend));
}

QCoro::Task<> KategorieEditorState::_zeigeEinzelneSpracheDialog(QString sprache, QString deName, QStringList produkte,
                                                                QStringList rest)
{
    QPointer<KategorieEditorState> self(this);
    // The step dialog reads these through einzelneSpracheTexte and produkteUebersetzen, so they
    // are set before it opens.
    _deName = deName;
    _deProdukte = produkte;
    _fortschritt = 0;
    _fortschrittText.clear();
    if (!_dienste.prompts)
        co_return;
    const auto antwort = co_await _dienste.prompts->einzelneSprache(*this, sprache, rest.isEmpty());
    if (!self || _geschlossen)
        co_return;
    // A translation still running when the dialog closes ends with it.
    produkteStoppen();
    if (!antwort)
        co_return;
    // Weiter with languages left opens the next dialog; any other answer, or Weiter on the last
    // language, runs the save checks.
    if (*antwort == KategorieEditorPrompts::EinzelAntwort::weiter && !rest.isEmpty())
        co_await _starteSchrittweiseUebersetzung(std::move(rest), std::move(deName), std::move(produkte));
    else
        co_await speichernAblauf();
}

QCoro::Task<> KategorieEditorState::nameUebersetzen(QString sprache)
{
    // Only one translation runs in the step dialog at a time; a request while either kind runs is
    // ignored.
    if (_produkteUebersetzungLaeuft || _nameUebersetzungLaeuft)
        co_return;
    QPointer<KategorieEditorState> self(this);
    _nameUebersetzungLaeuft = true;
    Q_EMIT schrittGeaendert();
    const auto antwort = co_await uebersetze(_deName, sprache);
    if (!self)
        co_return;
    _nameUebersetzungLaeuft = false;
    if (antwort) {
        nameControllers[sprache] = *antwort;
        Q_EMIT felderGeaendert();
    } else if (!_geschlossen) {
        // A failed name shows as 1 of 1 failed in the progress line and the field keeps its text.
        _fortschrittText = ui("uebersetzungen_fehlgeschlagen")
                               .replace(QStringLiteral("{anzahl}"), QStringLiteral("1"))
                               .replace(QStringLiteral("{count}"), QStringLiteral("1"));
    }
    Q_EMIT schrittGeaendert();
}

QCoro::Task<> KategorieEditorState::produkteUebersetzen(QString sprache)
{
    if (_produkteUebersetzungLaeuft || _nameUebersetzungLaeuft)
        co_return;
    QPointer<KategorieEditorState> self(this);
    const QString& a = _eingabe.aktuelleSprache;
    const QStringList produkte = _deProdukte;
    const qsizetype n = produkte.size();
    _produkteUebersetzungLaeuft = true;
    _produkteGestoppt = false;
    _fortschritt = 0;
    neuerAbbruch();
    Q_EMIT schrittGeaendert();
    QStringList gesammelt;
    int fehlgeschlagen = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QString& p = produkte[i];
        // Example: with 4 products the bar reads 0.25, 0.5, 0.75 and 1.0, each set before its
        // request starts.
        _fortschritt = static_cast<double>(i + 1) / static_cast<double>(n);
        _fortschrittText = deplOder(a, "Übersetze", "Tłumaczenie", "Translating") + u' ' + QString::number(i + 1) + u'/'
                           + QString::number(n) + QStringLiteral(": ") + p;
        Q_EMIT schrittGeaendert();
        const auto antwort = co_await uebersetze(p, sprache);
        if (!self)
            co_return;
        if (_produkteGestoppt)
            break;
        if (!antwort)
            ++fehlgeschlagen;
        gesammelt << antwort.value_or(QString(p).remove(u','));
    }
    _produkteUebersetzungLaeuft = false;
    if (_produkteGestoppt) {
        // The field keeps what it held; the answers so far stay in the translator's cache.
        _fortschrittText = ui("uebersetzung_gestoppt");
        Q_EMIT schrittGeaendert();
        co_return;
    }
    _fortschritt = 1;
    _fortschrittText = fehlgeschlagen > 0 ? ui("uebersetzungen_fehlgeschlagen")
                                                .replace(QStringLiteral("{anzahl}"), QString::number(fehlgeschlagen))
                                                .replace(QStringLiteral("{count}"), QString::number(n))
                                          : QString();
    // The whole field is replaced by the joined answers, failed ones in German, so its count
    // equals the German count.
    produkteControllers[sprache] = gesammelt.join(QStringLiteral(", "));
    Q_EMIT felderGeaendert();
    Q_EMIT schrittGeaendert();
}

} // namespace korbly
