#include "gui/widgets/sprach_text_feld.h"

#include "core/platform/notifier.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/material_icons.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace korbly {

namespace {

enum class Befehl { Hinzufuegen, Loeschen, Zurueck };

// The command a word stands for, once normalisiert.
std::optional<Befehl> befehlFuer(const QString& wort)
{
    static const QHash<QString, Befehl> befehle = {
        {QStringLiteral("ok"), Befehl::Hinzufuegen},
        {QStringLiteral("okay"), Befehl::Hinzufuegen},
        {QStringLiteral("okey"), Befehl::Hinzufuegen},
        {QStringLiteral("fertig"), Befehl::Hinzufuegen},
        {QStringLiteral("speichern"), Befehl::Hinzufuegen},
        {QStringLiteral("absenden"), Befehl::Hinzufuegen},
        {QStringLiteral("hinzufügen"), Befehl::Hinzufuegen},
        {QStringLiteral("hinzufuegen"), Befehl::Hinzufuegen},
        {QStringLiteral("löschen"), Befehl::Loeschen},
        {QStringLiteral("loeschen"), Befehl::Loeschen},
        {QStringLiteral("zurück"), Befehl::Zurueck},
        {QStringLiteral("zurueck"), Befehl::Zurueck},
    };
    const auto it = befehle.constFind(wort);
    if (it == befehle.constEnd())
        return std::nullopt;
    return *it;
}

// A word as it is compared with the command words: lower case, without ".", "!" and "?".
QString normalisiert(const QString& wort)
{
    QString w = wort.toLower();
    w.remove(QLatin1Char('.'));
    w.remove(QLatin1Char('!'));
    w.remove(QLatin1Char('?'));
    return w;
}

// The words of a text: split at every single space, so runs of spaces give empty words and a
// trailing space an empty last word.
QStringList woerterVon(const QString& text)
{
    return text.split(QLatin1Char(' '));
}

const QString textSpracheingabe = QStringLiteral("Spracheingabe");
const QString textStop = QStringLiteral("Stop");

// The message bar of the page a widget is on: the first widget among its ancestors' children that
// shows messages. Null when there is none (a field shown on its own).
Notifier* nachrichtenLeisteVon(const QWidget* widget)
{
    for (const QWidget* vorfahr = widget->parentWidget(); vorfahr; vorfahr = vorfahr->parentWidget()) {
        for (QObject* kind : vorfahr->children())
            if (auto* leiste = dynamic_cast<Notifier*>(kind))
                return leiste;
    }
    return nullptr;
}

} // namespace

SprachTextFeld::SprachTextFeld(SprachTextFeldOptionen optionen, QWidget* parent)
    : QWidget(parent)
    , _optionen(std::move(optionen))
    , _spracherkennung(_optionen.spracherkennung ? *_optionen.spracherkennung : gemeinsameSpracherkennung())
{
    setObjectName(QStringLiteral("sprach_text_feld"));

    _label = new QLabel(this);
    _label->setObjectName(QStringLiteral("sprach_text_feld_label"));
    _label->setTextFormat(Qt::PlainText);

    _eingabe = new QLineEdit(this);
    _eingabe->setObjectName(QStringLiteral("sprach_text_feld_eingabe"));
    _label->setBuddy(_eingabe);
    setFocusProxy(_eingabe);

    _mikrofon = new QToolButton(this);
    _mikrofon->setObjectName(QStringLiteral("sprach_text_feld_mikrofon"));
    _mikrofon->setAutoRaise(true);
    _mikrofon->setIconSize(QSize(24, 24));
    _mikrofon->setFocusPolicy(Qt::TabFocus);

    auto* zeile = new QHBoxLayout;
    zeile->setContentsMargins(0, 0, 0, 0);
    zeile->setSpacing(4);
    zeile->addWidget(_eingabe, 1);
    zeile->addWidget(_mikrofon);

    _zuhoeren = new QLabel(this);
    _zuhoeren->setObjectName(QStringLiteral("sprach_text_feld_zuhoeren"));
    _zuhoeren->setTextFormat(Qt::PlainText);
    _zuhoeren->setWordWrap(true);
    _zuhoeren->setStyleSheet(QStringLiteral("color: #C62828; font-style: italic;"));
    _zuhoeren->hide();

    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    spalte->setSpacing(2);
    spalte->addWidget(_label);
    spalte->addLayout(zeile);
    spalte->addWidget(_zuhoeren);

    _befehlTimer.setSingleShot(true);
    _befehlTimer.setTimerType(Qt::PreciseTimer);
    _befehlTimer.setInterval(standardBefehlVerzoegerung);
    connect(&_befehlTimer, &QTimer::timeout, this, &SprachTextFeld::_befehlFaellig);

    _freigabeTimer.setSingleShot(true);
    _freigabeTimer.setTimerType(Qt::PreciseTimer);
    _freigabeTimer.setInterval(standardFreigabeVerzoegerung);
    connect(&_freigabeTimer, &QTimer::timeout, this, [this] { _befehlAktiv = false; });

    // What the person types (or pastes) is inspected, and what a dictation adds; text the owner
    // puts into the field (an article loaded for editing, a chip, a scan) never is, so a name such as
    // «Kaffee fertig» is kept as it stands.
    connect(_eingabe, &QLineEdit::textEdited, this, [this] { _onTextChanged(); });
    connect(_eingabe, &QLineEdit::returnPressed, this, [this] {
        if (const auto absenden = _optionen.onAbsenden)
            absenden(_eingabe->text());
    });
    connect(_mikrofon, &QToolButton::clicked, this, [this] { _toggleListening(); });

    setLabel(_optionen.label);
    setHinweis(_optionen.hinweis);
    setAutokorrektur(_optionen.autokorrektur);
    _zeichneMikrofon();

    if (_modusMitMikrofon())
        _initSpeech();
}

SprachTextFeld::~SprachTextFeld()
{
    if (_hoertZu) {
        ++_diktat; // this field takes no more results or notices
        _spracherkennung.zuhoerenStoppen();
    }
}

QString SprachTextFeld::text() const
{
    return _eingabe->text();
}

void SprachTextFeld::setText(const QString& text)
{
    _eingabe->setText(text);
}

void SprachTextFeld::setLabel(const QString& label)
{
    _optionen.label = label;
    _label->setText(label);
    _label->setVisible(!label.isEmpty());
    const QString name = !label.isEmpty()                  ? label
                         : !_optionen.hinweis.isEmpty() ? _optionen.hinweis
                                                        : QStringLiteral("Texteingabe");
    _eingabe->setAccessibleName(name);
    setAccessibleName(name);
}

void SprachTextFeld::setHinweis(const QString& hinweis)
{
    _optionen.hinweis = hinweis;
    _eingabe->setPlaceholderText(hinweis);
    setLabel(_optionen.label); // the accessible name may come from the hint
}

void SprachTextFeld::setAutokorrektur(bool an)
{
    _optionen.autokorrektur = an;
    Qt::InputMethodHints hinweise = _eingabe->inputMethodHints();
    hinweise.setFlag(Qt::ImhNoPredictiveText, !an);
    _eingabe->setInputMethodHints(hinweise);
}

void SprachTextFeld::setSpracheingabeModus(const QString& modus)
{
    if (modus == _optionen.spracheingabeModus)
        return;
    _optionen.spracheingabeModus = modus;
    if (!_modusMitMikrofon() && _hoertZu)
        _toggleListening(); // stops the dictation
    else if (_modusMitMikrofon() && !_spracheVerfuegbar)
        _initSpeech();
    _zeichneMikrofon();
}

void SprachTextFeld::setOnAbsenden(std::function<void(const QString&)> callback)
{
    _optionen.onAbsenden = std::move(callback);
}

void SprachTextFeld::setOnSpracheingabe(std::function<void(const QString&)> callback)
{
    _optionen.onSpracheingabe = std::move(callback);
}

void SprachTextFeld::setOnBefehl(std::function<void(const QString&)> callback)
{
    _optionen.onBefehl = std::move(callback);
}

bool SprachTextFeld::mikrofonAngeboten() const
{
    return _spracheVerfuegbar && _modusMitMikrofon();
}

std::chrono::milliseconds SprachTextFeld::befehlVerzoegerung() const
{
    return _befehlTimer.intervalAsDuration();
}

void SprachTextFeld::setBefehlVerzoegerung(std::chrono::milliseconds dauer)
{
    _befehlTimer.setInterval(dauer);
}

std::chrono::milliseconds SprachTextFeld::freigabeVerzoegerung() const
{
    return _freigabeTimer.intervalAsDuration();
}

void SprachTextFeld::setFreigabeVerzoegerung(std::chrono::milliseconds dauer)
{
    _freigabeTimer.setInterval(dauer);
}

void SprachTextFeld::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (_optionen.autofokus && !_autofokusErledigt) {
        _autofokusErledigt = true;
        _eingabe->setFocus(Qt::OtherFocusReason);
    }
}

bool SprachTextFeld::_modusMitMikrofon() const
{
    return _optionen.spracheingabeModus == u"app" || _optionen.spracheingabeModus == u"beide";
}

void SprachTextFeld::_zeichneMikrofon()
{
    const QString text = _hoertZu ? textStop : textSpracheingabe;
    _mikrofon->setIcon(_hoertZu ? MaterialIcons::icon(QStringLiteral("mic"), QColor(0xD3, 0x2F, 0x2F))
                                : MaterialIcons::icon(QStringLiteral("mic_none")));
    _mikrofon->setToolTip(text);
    _mikrofon->setAccessibleName(text);
    _mikrofon->setVisible(mikrofonAngeboten());
    if (!_hoertZu)
        _zeigeZwischenergebnis({}); // the next dictation starts with an empty line
    _zuhoeren->setVisible(_hoertZu);
}

void SprachTextFeld::_zeigeZwischenergebnis(const QString& woerter)
{
    const QString text = woerter.isEmpty()
                             ? UiUebersetzer::translate(QStringLiteral("ich_hoere_zu"))
                             : UiUebersetzer::translate(QStringLiteral("ich_hoere_zu_text")).replace(QStringLiteral("{text}"), woerter);
    _zuhoeren->setText(text);
    _zuhoeren->setAccessibleName(text);
}

void SprachTextFeld::_zeigeFehlermeldung()
{
    const QString meldung = _spracherkennung.nimmFehlermeldung();
    if (meldung.isEmpty())
        return;
    if (Notifier* leiste = nachrichtenLeisteVon(this))
        leiste->zeigeNachricht(meldung);
}

QCoro::Task<> SprachTextFeld::_initSpeech()
{
    QPointer<SprachTextFeld> self(this);
    Spracherkennung& erkennung = _spracherkennung;
    bool verfuegbar = false;
    try {
        verfuegbar = co_await erkennung.initialisieren();
    } catch (...) {
        verfuegbar = false;
    }
    if (!self)
        co_return;
    _spracheVerfuegbar = verfuegbar;
    _zeichneMikrofon();
    if (!verfuegbar)
        _zeigeFehlermeldung();
}

QCoro::Task<> SprachTextFeld::_toggleListening()
{
    QPointer<SprachTextFeld> self(this);
    Spracherkennung& erkennung = _spracherkennung;

    if (_hoertZu) {
        ++_diktat; // results still on their way from the stopped dictation are ignored
        co_await erkennung.zuhoerenStoppen();
        if (!self)
            co_return;
        _hoertZu = false;
        _zeichneMikrofon();
        co_return;
    }

    if (_spracheVerfuegbar) {
        _hoertZu = true;
        const int diktat = ++_diktat;
        _zeichneMikrofon();
        // The handlers are built before the co_await: g++ 12 destroys temporaries inside a co_await
        // expression twice.
        Spracherkennung::ErgebnisHandler onErgebnis = [self, diktat](const SpracherkennungsErgebnis& ergebnis) {
            if (self && self->_diktat == diktat)
                self->_onSpeechResult(ergebnis);
        };
        Spracherkennung::EndeHandler onEnde = [self, diktat] {
            if (self && self->_diktat == diktat)
                self->_onListeningEnded();
        };
        co_await erkennung.zuhoerenStarten(std::move(onErgebnis), std::move(onEnde));
        co_return;
    }

    co_await _initSpeech();
    if (!self)
        co_return;
    if (_spracheVerfuegbar)
        co_await _toggleListening();
}

void SprachTextFeld::_onSpeechResult(const SpracherkennungsErgebnis& result)
{
    if (!result.istFinal) {
        // Shown under the field only: the text itself (and with it the command words) changes
        // with the final result.
        if (_hoertZu)
            _zeigeZwischenergebnis(result.woerter.trimmed());
        return;
    }
    const QString w = result.woerter.trimmed();
    // A final result without words changes nothing: the field keeps listening (the button stays red)
    // until the next press or until the recogniser ends listening.
    if (w.isEmpty())
        return;

    QPointer<SprachTextFeld> self(this);
    const QString bisher = _eingabe->text();
    const QString neu = bisher.isEmpty() ? w : bisher + QLatin1Char(' ') + w;
    _eingabe->setText(neu);
    _eingabe->setCursorPosition(int(neu.size()));
    _onTextChanged(); // a command word at the end of the dictation counts

    if (const auto spracheingabe = _optionen.onSpracheingabe) {
        spracheingabe(neu);
        if (!self)
            return;
    }
    _hoertZu = false;
    _zeichneMikrofon();
}

void SprachTextFeld::_onListeningEnded()
{
    // The recogniser stopped on its own (silence, its limits, an error): the button turns back.
    _hoertZu = false;
    _zeichneMikrofon();
    _zeigeFehlermeldung();
}

void SprachTextFeld::_onTextChanged()
{
    if (_befehlAktiv)
        return;
    const QString letztes = normalisiert(woerterVon(_eingabe->text()).last());
    if (letztes.size() < 2 || !befehlFuer(letztes))
        return;
    _befehlAktiv = true;
    _befehlWort = letztes;
    _befehlTimer.start();
}

void SprachTextFeld::_befehlFaellig()
{
    // Between the moment a command word appeared and now, the text may have changed: the user typed
    // on (the «Ok» of «Okra» fires as soon as its «k» stands at the end), or the owner took and
    // emptied the text. The command is carried out only if the text still ends with the same word,
    // and on the text as it is now, so nothing typed in the meantime is lost. Otherwise it is
    // dropped and the text is looked at afresh: «ok» typed on to «okay» is still a command.
    const QStringList woerter = woerterVon(_eingabe->text());
    if (normalisiert(woerter.last()) != _befehlWort) {
        _befehlAktiv = false;
        _onTextChanged();
        return;
    }
    _processCommand(_befehlWort, woerter);
}

void SprachTextFeld::_processCommand(const QString& word, const QStringList& words)
{
    const std::optional<Befehl> befehl = befehlFuer(word);
    if (!befehl)
        return;
    QPointer<SprachTextFeld> self(this);

    if (*befehl == Befehl::Loeschen) {
        _eingabe->clear();
    } else {
        const QString rest = words.mid(0, words.size() - 1).join(QLatin1Char(' '));
        _eingabe->setText(rest);
        _eingabe->setCursorPosition(int(rest.size()));
        if (const auto onBefehl = _optionen.onBefehl) {
            onBefehl(*befehl == Befehl::Zurueck ? QStringLiteral("zurueck") : QStringLiteral("hinzufuegen"));
            if (!self)
                return;
        }
    }
    _resetCommandState();
}

void SprachTextFeld::_resetCommandState()
{
    _freigabeTimer.start();
}

} // namespace korbly
