#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("korbly");
    QMainWindow window;
    window.setWindowTitle("korbly");
    window.resize(480, 800);
    window.show();
    return app.exec();
}
