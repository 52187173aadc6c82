// The stored name history ("namensVerlauf"): every record read is written back and read again as
// the same record, and the history built from the records keeps its bound and one entry per name.

#include "fuzz_hilfen.h"

#include "core/models/namens_verlauf.h"
#include "core/state/namens_verlauf_liste.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    using namespace korbly;
    fuzz::pruefeDatensatzListe<NamensVerlaufEintrag>(daten, groesse);

    const QByteArray text = fuzz::eingabe(daten, groesse);
    bool fehlerhaft = false;
    const QList<NamensVerlaufEintrag> eintraege =
        fuzz::leseUeberBaum<NamensVerlaufEintrag>(QString::fromUtf8(text).toUtf8(), fehlerhaft);
    NamensVerlauf verlauf(eintraege, 8);
    verlauf.merke(QStringLiteral("Milch"), std::nullopt, std::nullopt, QDate(2026, 1, 1));
    if (verlauf.size() > verlauf.grenze())
        fuzz::abweichung("the history holds more names than its bound", text);
    QSet<QString> schluessel;
    for (const NamensVerlaufEintrag& e : verlauf.eintraege()) {
        if (e.anzahl < 1)
            fuzz::abweichung("a name of the history has a count below one", text, e.name);
        if (!NamensVerlaufEintrag::fromJson(e.toJson()))
            fuzz::abweichung("a name of the history cannot be read again", text, e.name);
        const QString s = vorschlagsSchluessel(e.name.trimmed());
        if (schluessel.contains(s))
            fuzz::abweichung("a name is twice in the history", text, e.name);
        schluessel.insert(s);
    }
    return 0;
}
