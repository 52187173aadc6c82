// Date texts (a note's and a notebook's "erstelltAm", "geaendertAm"), read in a zone with summer
// time: a date read is a valid date-time, and the text the program writes for it reads back as the
// same text.

#include "fuzz_hilfen.h"

#include "core/models/datum.h"

using namespace korbly;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    fuzz::einrichten();
    const QByteArray text = fuzz::eingabe(daten, groesse);
    const auto datum = datumAusText(QString::fromUtf8(text));
    if (!datum)
        return 0;
    if (!datum->isValid())
        fuzz::abweichung("a date was read as an invalid date-time", text);
    const QString geschrieben = datumText(*datum);
    const auto wieder = datumAusText(geschrieben);
    if (!wieder || !wieder->isValid())
        fuzz::abweichung("the written date cannot be read again", text, geschrieben);
    if (datumText(*wieder) != geschrieben)
        fuzz::abweichung("the date read again is written differently", text,
                         geschrieben + QStringLiteral("\n") + datumText(*wieder));
    return 0;
}
