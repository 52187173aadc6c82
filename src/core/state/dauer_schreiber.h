#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdio>

namespace korbly {

class KorblyPageState;

// For the program's crash tests only (started when KORBLY_TEST_SCHREIBTAKT_MS is set): changes the
// shown list on a timer through the same operations as a person's clicks — adds "Artikel <n>",
// ticks an article, deletes the oldest one when the list is long — and after every change whose
// list write the store acknowledged, prints one line to `ausgabe`:
//   gespeichert <n> [["Artikel 1",false],["Artikel 2",true],...]
// the list (names and done flags, in list order) as it now stands in the store.
class DauerSchreiber : public QObject
{
    Q_OBJECT

public:
    DauerSchreiber(KorblyPageState& state, int taktMs, std::FILE* ausgabe = stdout, QObject* parent = nullptr);

    // The number of changes made so far.
    int schritte() const { return _n; }
    // One change (the timer calls it).
    void schritt();

private:
    KorblyPageState& _state;
    std::FILE* _ausgabe;
    QTimer _timer;
    int _n = 0;
    bool _bestaetigt = false;
};

} // namespace korbly
