/*
 * Shows the category editor's questions as overlay dialogs over the given parent. Each question
 * builds its dialog, awaits `oeffneUndWarte`, and maps the dialog's finish code to an answer.
 * Custom codes tell the choices apart from a plain accept or reject, and any unexpected code
 * becomes `nullopt` or `false`. The single-language dialog is bound live to
 * `KategorieEditorState`: edits in its fields write into the state, and one redraw closure
 * re-reads the state's texts, translation flags and progress whenever the state signals a change.
 * Every connection uses the dialog as its context object, so the connections are dropped together
 * with the dialog.
 */
#include "gui/seiten/kategorie/kategorie_dialoge.h"

#include "core/text/ui_texte.h"
#include "core/text/ui_uebersetzer.h"
#include "gui/dialoge/dialog_basis.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace korbly {

namespace {

// These finish codes are all above `QDialog::Accepted` (1) and `Rejected` (0), so a chosen button
// is never mistaken for a plain accept or reject.
constexpr int codeAutomatisch = 100;
constexpr int codeSchrittweise = 101;
constexpr int codeWeiter = 102;
constexpr int codeSpeichern = 103;

// Uses plain text so that a translated label containing markup characters is shown literally.
QLabel* fettLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setStyleSheet(QStringLiteral("font-weight: 600;"));
    return l;
}

} // namespace

GuiKategorieEditorPrompts::GuiKategorieEditorPrompts(QWidget* parent)
    : _parent(parent)
{
}

QCoro::Task<std::optional<KategorieEditorPrompts::UebersetzungsWeg>>
GuiKategorieEditorPrompts::fehlendeUebersetzungen(FehlendeUebersetzungenDialog dialog)
{
    OverlayDialog* d = titelDialog(_parent, QStringLiteral("uebersetzungen_fehlen_dialog"), dialog.titel, 440);
    QVBoxLayout* l = d->karteLayout();
    l->addWidget(textLabel(dialog.text, d->karte()));
    QLabel* info = untertitelLabel(dialog.info, d->karte());
    info->setObjectName(QStringLiteral("info"));
    l->addWidget(info);
    QPushButton* abbrechen = textKnopf(dialog.abbrechen, QStringLiteral("abbrechen"), d->karte());
    QPushButton* schritt = textKnopf(dialog.schrittweise, QStringLiteral("schrittweise"), d->karte());
    // The automatic path needs a connection. When offline, its button is drawn grey and disabled,
    // and only cancel and step-by-step remain.
    QPushButton* auto_ = gefuellterKnopf(dialog.automatisch, QStringLiteral("automatisch"),
                                         dialog.online ? DialogFarben::primaer : DialogFarben::mittelGrau, d->karte());
    auto_->setEnabled(dialog.online);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(schritt, &QPushButton::clicked, d, [d] { d->done(codeSchrittweise); });
    QObject::connect(auto_, &QPushButton::clicked, d, [d] { d->done(codeAutomatisch); });
    // Two rows: the long texts of the three buttons do not fit beside each other.
    l->addLayout(knopfZeile({abbrechen, schritt}));
    l->addLayout(knopfZeile({auto_}));
    (dialog.online ? auto_ : schritt)->setDefault(true);
    // A reject from "abbrechen", or any other finish, falls through to `nullopt`, which means the
    // user cancelled.
    const int code = co_await oeffneUndWarte(d);
    if (code == codeAutomatisch)
        co_return UebersetzungsWeg::automatisch;
    if (code == codeSchrittweise)
        co_return UebersetzungsWeg::schrittweise;
    co_return std::nullopt;
}

QCoro::Task<std::optional<KategorieEditorPrompts::EinzelAntwort>>
GuiKategorieEditorPrompts::einzelneSprache(KategorieEditorState& state, QString sprache, bool letzte)
{
    // `a` is the interface language. It supplies the "stopp" and "abbrechen" captions, which are
    // taken from `UiTexte` rather than from the per-language texts.
    const EinzelneSpracheTexte texte = state.einzelneSpracheTexte(sprache);
    const QString& a = state.aktuelleSprache();
    OverlayDialog* d = titelDialog(_parent, QStringLiteral("einzelne_sprache_dialog"), texte.titel, 460);
    QFrame* karte = d->karte();
    QVBoxLayout* l = d->karteLayout();

    QLabel* nameLabel = fettLabel(texte.nameLabel, karte);
    l->addWidget(nameLabel);
    // The fields start from the state's current text for this language. An empty value shows the
    // German placeholder as the source to translate.
    auto* name = new QLineEdit(state.nameControllers.value(sprache), karte);
    name->setObjectName(QStringLiteral("einzel_name"));
    name->setAccessibleName(texte.nameLabel);
    name->setPlaceholderText(state.deName());
    nameLabel->setBuddy(name);
    l->addWidget(name);
    QPushButton* uebersetzen = textKnopf(texte.uebersetzen, QStringLiteral("uebersetzen"), karte);
    l->addLayout(knopfZeile({uebersetzen}));

    QLabel* produkteLabel = fettLabel(texte.produkteLabel, karte);
    l->addWidget(produkteLabel);
    auto* produkte = new QPlainTextEdit(state.produkteControllers.value(sprache), karte);
    produkte->setObjectName(QStringLiteral("einzel_produkte"));
    produkte->setAccessibleName(texte.produkteLabel);
    produkte->setPlaceholderText(state.deProdukte().join(QStringLiteral(", ")));
    produkte->setTabChangesFocus(true);
    // The field is three text lines high plus padding. For example, a line spacing of 17 px gives
    // 17 × 3 + 16 = 67 px.
    produkte->setFixedHeight(produkte->fontMetrics().lineSpacing() * 3 + 16);
    l->addWidget(produkte);
    QPushButton* produkteKnopf = textKnopf(texte.produkteUebersetzen, QStringLiteral("produkte_uebersetzen"), karte);
    QPushButton* stopp = textKnopf(UiTexte::translate(QStringLiteral("stopp"), a), QStringLiteral("stopp"), karte);
    l->addLayout(knopfZeile({stopp, produkteKnopf}));
    l->addWidget(untertitelLabel(texte.original, karte));

    auto* balken = new QProgressBar(karte);
    balken->setObjectName(QStringLiteral("einzel_fortschritt"));
    // The state's fraction from 0.0 to 1.0 is shown in per-mille. For example, 0.42 becomes 420 in
    // the `setValue` call inside `zeichne`.
    balken->setRange(0, 1000);
    balken->setTextVisible(false);
    balken->setFixedHeight(6);
    l->addWidget(balken);
    QLabel* fortschrittText = untertitelLabel(QString(), karte);
    fortschrittText->setObjectName(QStringLiteral("einzel_fortschritt_text"));
    l->addWidget(fortschrittText);

    QPushButton* abbrechen = textKnopf(UiTexte::translate(QStringLiteral("abbrechen"), a), QStringLiteral("abbrechen"), karte);
    QPushButton* ende = gefuellterKnopf(letzte ? texte.speichern : texte.weiter,
                                        letzte ? QStringLiteral("speichern") : QStringLiteral("weiter"),
                                        DialogFarben::primaer, karte);
    ende->setDefault(true);
    l->addLayout(knopfZeile({abbrechen, ende}));

    // The fields are the state's fields of this language: typing writes them, translations show in them.
    QObject::connect(name, &QLineEdit::textEdited, d, [&state, sprache](const QString& text) { state.setName(sprache, text); });
    // Unlike `textEdited` on the name field, `textChanged` also fires when `zeichne` calls
    // `setPlainText`. In that case it writes the state's own value straight back.
    QObject::connect(produkte, &QPlainTextEdit::textChanged, d, [&state, sprache, produkte] {
        state.setProdukte(sprache, produkte->toPlainText());
    });
    const auto zeichne = [&state, sprache, name, produkte, balken, fortschrittText, abbrechen, uebersetzen, produkteKnopf,
                          stopp, ende] {
        // Text is only replaced when it differs. This way, a redraw while the user types does not
        // reset the cursor, and `zeichne`'s own `setText` does not emit `textEdited` back into the
        // state.
        if (name->text() != state.nameControllers.value(sprache))
            name->setText(state.nameControllers.value(sprache));
        if (produkte->toPlainText() != state.produkteControllers.value(sprache))
            produkte->setPlainText(state.produkteControllers.value(sprache));
        const bool laeuft = state._produkteUebersetzungLaeuft || state._nameUebersetzungLaeuft;
        balken->setVisible(state._produkteUebersetzungLaeuft);
        // A name translation puts the bar into busy mode (range 0–0). The bar itself is only
        // visible while a product translation runs.
        if (state._nameUebersetzungLaeuft)
            balken->setRange(0, 0);
        else
            balken->setRange(0, 1000);
        balken->setValue(static_cast<int>(state._fortschritt * 1000));
        fortschrittText->setText(state._fortschrittText);
        fortschrittText->setVisible(!state._fortschrittText.isEmpty());
        // While either translation runs, every action except "stopp" is disabled and both fields
        // are read-only. This keeps user input from mixing with the translation writing into the
        // same fields.
        for (QPushButton* k : {abbrechen, uebersetzen, produkteKnopf, ende})
            k->setEnabled(!laeuft);
        stopp->setVisible(state._produkteUebersetzungLaeuft);
        name->setReadOnly(laeuft);
        produkte->setReadOnly(laeuft);
    };
    // Draws once before any signal arrives, so the dialog opens with the state's current values.
    zeichne();
    QObject::connect(&state, &KategorieEditorState::felderGeaendert, d, zeichne);
    QObject::connect(&state, &KategorieEditorState::schrittGeaendert, d, zeichne);
    QObject::connect(uebersetzen, &QPushButton::clicked, d, [&state, sprache] { state.nameUebersetzen(sprache); });
    QObject::connect(produkteKnopf, &QPushButton::clicked, d, [&state, sprache] { state.produkteUebersetzen(sprache); });
    QObject::connect(stopp, &QPushButton::clicked, d, [&state] { state.produkteStoppen(); });
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    // The last language finishes with "speichern", and every earlier one finishes with "weiter".
    // `letzte` picks both the caption and the finish code.
    QObject::connect(ende, &QPushButton::clicked, d, [d, letzte] { d->done(letzte ? codeSpeichern : codeWeiter); });
    name->setFocus();

    const int code = co_await oeffneUndWarte(d);
    if (code == codeWeiter)
        co_return EinzelAntwort::weiter;
    if (code == codeSpeichern)
        co_return EinzelAntwort::speichern;
    // Cancel, or any other finish, ends the step-by-step run with `nullopt`.
    co_return std::nullopt;
}

// A one-button message. The coroutine resumes only after the dialog has closed.
QCoro::Task<> GuiKategorieEditorPrompts::fehler(QString titel, QString text)
{
    OverlayDialog* d = titelDialog(_parent, QStringLiteral("fehler_dialog"), titel, 420);
    QLabel* label = textLabel(text, d->karte());
    label->setObjectName(QStringLiteral("text"));
    d->karteLayout()->addWidget(label);
    // Without a language parameter, the "ok" caption comes from `UiUebersetzer` rather than from
    // `UiTexte::translate` with a language code.
    QPushButton* ok = textKnopf(UiUebersetzer::translate(QStringLiteral("ok")), QStringLiteral("ok"), d->karte());
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    d->karteLayout()->addLayout(knopfZeile({ok}));
    co_await oeffneUndWarte(d);
}

QCoro::Task<bool> GuiKategorieEditorPrompts::aenderungenVerwerfen(QString sprache)
{
    OverlayDialog* d = titelDialog(_parent, QStringLiteral("verwerfen_dialog"),
                                   UiTexte::translate(QStringLiteral("aenderungen_verwerfen"), sprache), 400);
    d->karteLayout()->addWidget(textLabel(UiTexte::translate(QStringLiteral("aenderungen_verwerfen_text"), sprache), d->karte()));
    QPushButton* abbrechen = textKnopf(UiTexte::translate(QStringLiteral("abbrechen"), sprache), QStringLiteral("abbrechen"), d->karte());
    QPushButton* verwerfen = gefuellterKnopf(UiTexte::translate(QStringLiteral("verwerfen"), sprache), QStringLiteral("verwerfen"),
                                             DialogFarben::rot, d->karte());
    // Cancel is the default button, so pressing Enter keeps the changes. Only the red "verwerfen"
    // button accepts.
    abbrechen->setDefault(true);
    QObject::connect(abbrechen, &QPushButton::clicked, d, &QDialog::reject);
    QObject::connect(verwerfen, &QPushButton::clicked, d, &QDialog::accept);
    d->karteLayout()->addLayout(knopfZeile({abbrechen, verwerfen}));
    // `true` only for `Accepted`, which only "verwerfen" produces. Every other finish keeps the
    // changes.
    co_return co_await oeffneUndWarte(d) == QDialog::Accepted;
}

} // namespace korbly
