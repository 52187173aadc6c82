// Fuzz target: the reader of notebook files. Any bytes must give a notebook or a reason, never a
// crash, a hang or unbounded memory; a notebook read must write back to a text that reads again
// to the same notes.

#include "core/exchange/notizbuch_datei.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString fehler;
    const auto buch = korbly::leseNotizbuchJson(bytes, &fehler);
    if (!buch) {
        if (fehler.isEmpty())
            std::abort(); // a refusal always says why
        return 0;
    }
    const QByteArray wieder = buch->toJsonString().toUtf8();
    const auto zweites = korbly::leseNotizbuchJson(wieder);
    if (!zweites || zweites->notizen.size() != buch->notizen.size() || zweites->name != buch->name)
        std::abort();
    return 0;
}
