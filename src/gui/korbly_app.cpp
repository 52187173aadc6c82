#include "gui/korbly_app.h"

#include "core/settings/fenster_geometrie.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QScreen>
#include <QShortcut>
#include <QStyleFactory>

namespace korbly {

KorblyApp::KorblyApp(AppEinstellungen& einstellungen, PreferenceStore& store, KorblyPageOptionen optionen,
                     QWidget* parent)
    : QMainWindow(parent)
    , _store(store)
{
    setObjectName(QStringLiteral("korbly_app"));
    setWindowTitle(QStringLiteral("korbly"));
    setzeStartGeometrie();
    stelleGespeicherteGeometrieHer();
    _page = new KorblyPage(einstellungen, store, std::move(optionen), this);
    setCentralWidget(_page);

    // Return to the foreground: look for a pending import at once.
    connect(qApp, &QGuiApplication::applicationStateChanged, _page, [this](Qt::ApplicationState zustand) {
        if (zustand == Qt::ApplicationActive)
            _page->state()._checkForNewImport();
    });
    _page->state()._startImportCheck();

    auto* beenden = new QShortcut(QKeySequence::Quit, this);
    connect(beenden, &QShortcut::activated, this, &QWidget::close);
}

void KorblyApp::setzeStartGeometrie()
{
    // The narrow width of a phone-like list, as tall as the screen allows: the window (with the
    // title bar the desktop adds) fits the screen's available area and stands in its middle.
    constexpr int wunschBreite = 480;
    constexpr int wunschHoehe = 820;
    constexpr int schmal = 360;
    constexpr int mindestHoehe = 520;
    constexpr int rahmen = 48; // title bar and frame of a usual desktop, not known before showing
    const QScreen* bildschirm = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!bildschirm) {
        setMinimumSize(schmal, mindestHoehe);
        resize(wunschBreite, wunschHoehe);
        return;
    }
    const QRect frei = bildschirm->availableGeometry();
    const int hoehe = std::max(1, std::min(wunschHoehe, frei.height() - rahmen));
    const int breite = std::max(1, std::min(wunschBreite, frei.width()));
    setMinimumSize(std::min(schmal, breite), std::min(mindestHoehe, hoehe));
    resize(breite, hoehe);
    move(frei.left() + (frei.width() - breite) / 2, frei.top() + std::max(0, (frei.height() - hoehe - rahmen) / 2));
}

bool KorblyApp::stelleGespeicherteGeometrieHer()
{
    const auto gespeichert = fenster_geometrie::lese(_store);
    if (!gespeichert)
        return false;
    const auto rahmen = fenster_geometrie::rahmen(*gespeichert);
    QList<QRect> flaechen;
    for (const QScreen* bildschirm : QGuiApplication::screens())
        flaechen << bildschirm->availableGeometry();
    // A screen taken away or made smaller since: the first-start sizing stays.
    if (!rahmen || !fenster_geometrie::passtAufEinenBildschirm(*rahmen, flaechen))
        return false;
    return restoreGeometry(*gespeichert);
}

void KorblyApp::closeEvent(QCloseEvent* event)
{
    fenster_geometrie::speichere(_store, saveGeometry());
    QMainWindow::closeEvent(event);
}

void KorblyApp::hervorholen(const QStringList& dateien, const QString& aktivierungsToken)
{
    // Wayland grants the focus only with the token of the start that asked for it; Qt's Wayland
    // plugin takes it from this variable when the window asks to be activated.
    if (!aktivierungsToken.isEmpty() && QGuiApplication::platformName() == QLatin1String("wayland"))
        qputenv("XDG_ACTIVATION_TOKEN", aktivierungsToken.toUtf8());
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    if (!dateien.isEmpty())
        Q_EMIT dateienErhalten(dateien);
}

void KorblyApp::richteDarstellungEin()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // A light scheme derived from the seed blue.
    const QColor primaer(0x19, 0x76, 0xD2);
    QPalette p;
    p.setColor(QPalette::Window, QColor(0xF7, 0xF9, 0xFC));
    p.setColor(QPalette::WindowText, QColor(0x1A, 0x1C, 0x1E));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xF1, 0xF4, 0xF9));
    p.setColor(QPalette::Text, QColor(0x1A, 0x1C, 0x1E));
    p.setColor(QPalette::Button, QColor(0xF1, 0xF4, 0xF9));
    p.setColor(QPalette::ButtonText, QColor(0x1A, 0x1C, 0x1E));
    p.setColor(QPalette::Highlight, primaer);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, primaer);
    p.setColor(QPalette::ToolTipBase, QColor(0x32, 0x32, 0x32));
    p.setColor(QPalette::ToolTipText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(0x74, 0x77, 0x7F));
    QApplication::setPalette(p);
    QFont schrift = QApplication::font();
    schrift.setPointSize(std::max(schrift.pointSize(), 10));
    QApplication::setFont(schrift);
}

} // namespace korbly
