#include "core/state/sprach_quellen.h"

#include "core/state/korbly_page_state.h"
#include "core/text/ui_uebersetzer.h"

#include <QSet>

namespace korbly {

namespace {

// Appends names not yet in the list (compared as they are), keeping the first order.
class NamensListe
{
public:
    explicit NamensListe(QStringList& ziel)
        : _ziel(ziel)
    {
    }
    void add(const QString& name)
    {
        const QString n = name.trimmed();
        if (!n.isEmpty() && !_gesehen.contains(n)) {
            _gesehen.insert(n);
            _ziel.append(n);
        }
    }

private:
    QStringList& _ziel;
    QSet<QString> _gesehen;
};

} // namespace

GrammatikQuellen grammatikQuellen(const KorblyPageState& state, ErkennungsSprache sprache)
{
    const bool deutsch = sprache == ErkennungsSprache::deutsch;
    // English names are the ones the interface shows; they follow its data language, which is
    // English whenever the recogniser listens in English.
    const auto produkt = [deutsch](const QString& name) {
        return deutsch ? name : UiUebersetzer::translateProduct(name);
    };

    GrammatikQuellen quellen;
    NamensListe produkte(quellen.produktNamen);
    NamensListe kategorien(quellen.kategorieNamen);
    NamensListe artikel(quellen.artikelNamen);
    for (const StandardProduktEintrag& eintrag : state._standardProdukte.eintraege())
        for (const QString& p : eintrag.produkte)
            produkte.add(produkt(p));
    for (const Kategorie& k : state._kategorien) {
        kategorien.add(produkt(k.name));
        for (const QString& p : k.produkte)
            produkte.add(produkt(p));
    }
    for (const RavivavIvez& a : state._artikel)
        artikel.add(deutsch ? a.name : UiUebersetzer::translateArticle(a.name, a.nameTranslations));
    return quellen;
}

} // namespace korbly
